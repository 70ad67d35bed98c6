#pragma once
#include "report/barcode.h"
#include "report/datasource.h"
#include "report/format.h"
#include "report/model.h"

#include <QDateTime>
#include <QImage>
#include <QPicture>
#include <functional>
#include <memory>
#include <vector>

class QPainter;
class QPrinter;

namespace report {

using VariableResolver = std::function<QVariant(const QString& name)>;

// One drawing instruction of a laid-out page; coordinates in millimetres from the
// paper's top-left corner. Style comes from the template item it was made from.
struct Op {
    enum Kind { Text, Line, Rect, Picture, Barcode };
    Kind kind = Text;
    const Item* item = nullptr;
    QRectF rect;
    QString text;
    QImage image;
    std::shared_ptr<const BarcodeShape> barcode;
};

struct RenderedPage {
    QSizeF sizeMm;
    std::vector<Op> ops;
};

// The laid-out report: pages of drawing instructions that any paint device can replay.
class Document {
public:
    int pageCount() const { return int(pages_.size()); }
    QSizeF pageSizeMm(int index) const;
    QString title() const { return title_; }

    // The painter's origin is the paper's corner; pxPerMm is the device's scale.
    void paintPage(QPainter& painter, int index, double pxPerMm) const;
    QImage pageImage(int index, double dpi) const;
    QPicture pagePicture(int index) const;
    bool writePdf(const QString& path, QString* error = nullptr) const;
    bool print(QPrinter& printer, QString* error = nullptr) const;

    const RenderedPage& page(int index) const { return pages_.at(size_t(index)); }
    // The template the pages were laid out from; every Op::item points into it.
    const Template* reportTemplate() const { return template_.get(); }

private:
    friend class Layouter;
    std::shared_ptr<const Template> template_;
    std::vector<RenderedPage> pages_;
    QString title_;
};

struct RenderOptions {
    NumberFormats numbers;
    VariableResolver variables;
    QDateTime now = QDateTime::currentDateTime();
    QString baseDir; // relative picture paths start here
};

// Fills a template from the bound sources and lays it out on pages.
Document render(const Template& tpl, const SourceRegistry& sources, const RenderOptions& options,
                QStringList* warnings = nullptr);

// Draws one instruction; op.rect is in millimetres from the painter's origin.
void paintOp(QPainter& painter, const Op& op, double pxPerMm, const QString& pages = {});

// Height in mm that text needs inside width mm with this item's font and wrapping.
double measureTextHeight(const Item& item, const QString& text, double widthMm);

} // namespace report
