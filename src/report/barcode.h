#pragma once
#include "report/model.h"

#include <QPainter>
#include <QRectF>
#include <memory>
#include <vector>

namespace report {

// What a product code prints as, chosen from the code itself so that the printed symbol
// scans back as exactly the stored code: 13 digits with a right check digit EAN-13, 8 such
// digits EAN-8, 12 UPC-A, and anything else Code 128 (a short in-house code, letters, or a
// retail-length code whose check digit is wrong: padding or recomputing it would print
// another article's code).
enum class Symbology { Ean13, Ean8, UpcA, Code128 };
struct SymbologyChoice {
    Symbology symbology = Symbology::Code128;
    // 8, 12 or 13 digits with a check digit that does not add up: printed as Code 128 and
    // worth a warning before printing.
    bool badCheckDigit = false;
};
SymbologyChoice chooseSymbology(const QString& code);
// The GS1 check digit of the digits before it (EAN-8, UPC-A, EAN-13): true when the last
// digit of `digits` is right.
bool checkDigitRight(QStringView digits);
QString symbologyName(Symbology s); // "EAN-13", "EAN-8", "UPC-A", "Code 128"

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
    Symbology symbology = Symbology::Code128;

    bool isValid() const { return error.isEmpty() && !bars.empty(); }
};

// An EAN element (BarcodeType::Ean13 or Ean8, the product's barcode on a label) prints in
// the symbology chooseSymbology() picks; a Code 128 element always as Code 128.
std::shared_ptr<const BarcodeShape> encodeBarcode(BarcodeType type, const QString& data, bool showText);

// Stretches the symbol over target (device coordinates of the painter).
void paintBarcode(QPainter& painter, const BarcodeShape& shape, const QRectF& target);

} // namespace report
