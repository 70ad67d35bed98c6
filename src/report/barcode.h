#pragma once
#include "report/model.h"

#include <QPainter>
#include <QRectF>
#include <memory>
#include <vector>

namespace report {

// A symbol encoded once by libzint and kept as vectors, so that it stays sharp at
// printer resolution and can be drawn many times (label sheets).
struct BarcodeShape {
    struct Text {
        QPointF pos; // baseline point, in symbol units
        double size = 0;
        int halign = 0; // 0 centre, 1 left, 2 right
        QString text;
    };
    QSizeF size;
    std::vector<QRectF> bars;
    std::vector<Text> texts;
    QString error; // set when the data cannot be encoded

    bool isValid() const { return error.isEmpty() && !bars.empty(); }
};

std::shared_ptr<const BarcodeShape> encodeBarcode(BarcodeType type, const QString& data, bool showText);

// Stretches the symbol over target (device coordinates of the painter).
void paintBarcode(QPainter& painter, const BarcodeShape& shape, const QRectF& target);

} // namespace report
