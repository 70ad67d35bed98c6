/*
 * Paints laid-out report pages, each a list of ops with rectangles in millimetres, onto any Qt
 * paint device: images, recorded pictures, PDF files and printers. Every output goes through
 * paintPage, which scales millimetres to device pixels with a single pxPerMm factor and hands most
 * ops to paintOp. Text fonts are scaled against the device's dpi so a point keeps its paper size.
 * measureTextHeight measures on a fixed high-resolution image, so text heights do not depend on
 * the screen. PDF and print output change the page layout only when a page's size differs from the
 * one before it.
 */
#include "report/document.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>

namespace report {

namespace {

// Text ops may hold this character as a marker; at paint time each one is replaced by the total
// page count.
constexpr char16_t kPagesMark = 0xE000;
constexpr double kPadding = 0.5; // mm between a text and its frame

// Fonts are sized so that a point is a point on paper whatever the device's dpi.
QFont makeFont(const Font& f, double pxPerMm, const QPaintDevice* device)
{
    QFont font(f.family);
    const int dpi = device ? device->logicalDpiY() : 96;
    // Example: size 10 painted at 1200/25.4 px per mm on the 1200 dpi measuring image gives 10 *
    // 1200 / 1200 = 10 points; at twice the pixels per mm on the same device it gives 20. The
    // floor of 0.5 keeps tiny or zero sizes valid.
    font.setPointSizeF(std::max(0.5, f.size * pxPerMm * 25.4 / dpi));
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    // Unhinted glyphs scale linearly, so screen and paper break lines alike.
    font.setHintingPreference(QFont::PreferNoHinting);
    return font;
}

int alignFlags(const Item& it)
{
    int flags = 0;
    switch (it.halign) {
    case HAlign::Left: flags |= Qt::AlignLeft; break;
    case HAlign::Center: flags |= Qt::AlignHCenter; break;
    case HAlign::Right: flags |= Qt::AlignRight; break;
    case HAlign::Justify: flags |= Qt::AlignJustify; break;
    }
    switch (it.valign) {
    case VAlign::Top: flags |= Qt::AlignTop; break;
    case VAlign::Center: flags |= Qt::AlignVCenter; break;
    case VAlign::Bottom: flags |= Qt::AlignBottom; break;
    }
    if (it.wordWrap)
        flags |= Qt::TextWordWrap;
    return flags;
}

QPen makePen(const Item& it, double pxPerMm)
{
    QPen pen(it.lineColor);
    // A negative width is clamped to 0, which Qt draws as a one-pixel cosmetic pen, so a
    // zero-width line or frame still shows; the Rect case checks lineWidth itself to draw no
    // outline instead.
    pen.setWidthF(std::max(0.0, it.lineWidth) * pxPerMm);
    pen.setCapStyle(Qt::FlatCap);
    switch (it.lineStyle) {
    case LineStyle::Solid: break;
    case LineStyle::Dash: pen.setStyle(Qt::DashLine); break;
    case LineStyle::Dot: pen.setStyle(Qt::DotLine); break;
    }
    return pen;
}

const QPaintDevice* measureDevice()
{
    // Built once on first use and shared by every later measurement.
    static QImage device = [] {
        QImage img(1, 1, QImage::Format_Mono);
        img.setDotsPerMeterX(47244); // 1200 dpi
        img.setDotsPerMeterY(47244);
        return img;
    }();
    return &device;
}

QPageLayout layoutFor(QSizeF mm)
{
    // Give QPageSize portrait dimensions; a wide page is a landscape layout of it.
    const bool wide = mm.width() > mm.height();
    // Example: 297 x 210 mm becomes a 210 x 297 page size with Landscape orientation.
    const QSizeF portrait = wide ? mm.transposed() : mm;
    return QPageLayout(QPageSize(portrait, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       wide ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(), QPageLayout::Millimeter);
}

} // namespace

double measureTextHeight(const Item& item, const QString& text, double widthMm)
{
    const QPaintDevice* device = measureDevice();
    const double pxPerMm = 1200 / 25.4;
    const QFont font = makeFont(item.font, pxPerMm, device);
    const QFontMetricsF fm(font, device);
    // Example: a 20 mm wide item leaves 19 mm after padding on both sides, about 897.6 px at 1200
    // dpi; the width never drops below 1 px.
    const double w = std::max(1.0, (widthMm - 2 * kPadding) * pxPerMm);
    // Vertical alignment is masked out and the box is made very tall so only the wrapped text's
    // own height is measured.
    const QRectF r = fm.boundingRect(QRectF(0, 0, w, 1e7), alignFlags(item) & ~Qt::AlignVertical_Mask, text);
    return r.height() / pxPerMm + 0.4; // a little air so unlike devices never clip the last line
}

QSizeF Document::pageSizeMm(int index) const
{
    // An out-of-range index yields an empty size, which pageImage treats as "no image".
    return index >= 0 && index < pageCount() ? pages_[size_t(index)].sizeMm : QSizeF();
}

void paintOp(QPainter& p, const Op& op, double pxPerMm, const QString& pages)
{
    const Item& it = *op.item;
    // All op geometry is in millimetres and is scaled to device pixels here.
    const QRectF r(op.rect.x() * pxPerMm, op.rect.y() * pxPerMm, op.rect.width() * pxPerMm, op.rect.height() * pxPerMm);
    switch (op.kind) {
    case Op::Text: {
        if (it.fill.isValid())
            p.fillRect(r, it.fill);
        if (!op.text.isEmpty()) {
            p.setFont(makeFont(it.font, pxPerMm, p.device()));
            p.setPen(it.color);
            QString text = op.text;
            if (text.contains(QChar(kPagesMark)))
                text.replace(QChar(kPagesMark), pages);
            const double pad = kPadding * pxPerMm;
            p.drawText(r.adjusted(pad, 0, -pad, 0), alignFlags(it), text);
        }
        // The frame is drawn after the fill and the text, so it stays on top of both.
        if (it.frame) {
            p.setPen(makePen(it, pxPerMm));
            if (it.frame & FrameLeft) p.drawLine(r.topLeft(), r.bottomLeft());
            if (it.frame & FrameTop) p.drawLine(r.topLeft(), r.topRight());
            if (it.frame & FrameRight) p.drawLine(r.topRight(), r.bottomRight());
            if (it.frame & FrameBottom) p.drawLine(r.bottomLeft(), r.bottomRight());
        }
        break;
    }
    case Op::Line:
        p.setPen(makePen(it, pxPerMm));
        // A line runs from the rect's top-left to its bottom-right corner, so a horizontal line is
        // a rect of zero height.
        p.drawLine(r.topLeft(), r.bottomRight());
        break;
    case Op::Rect:
        p.setPen(it.lineWidth > 0 ? makePen(it, pxPerMm) : QPen(Qt::NoPen));
        p.setBrush(it.fill.isValid() ? QBrush(it.fill) : QBrush(Qt::NoBrush));
        p.drawRect(r);
        // The brush is reset so later ops painted with this painter do not inherit the fill.
        p.setBrush(Qt::NoBrush);
        break;
    case Op::Picture: {
        QRectF target = r;
        if (it.keepAspect && !op.image.isNull()) {
            const QSizeF s = QSizeF(op.image.size()).scaled(r.size(), Qt::KeepAspectRatio);
            // Example: a 200 x 100 image in a 50 x 50 rect scales to 50 x 25 and is centred 12.5
            // units below the rect's top.
            target = QRectF(r.center().x() - s.width() / 2, r.center().y() - s.height() / 2, s.width(), s.height());
        }
        p.drawImage(target, op.image);
        break;
    }
    case Op::Barcode:
        if (op.barcode)
            paintBarcode(p, *op.barcode, r);
        break;
    }
}

void Document::paintPage(QPainter& p, int index, double pxPerMm) const
{
    if (index < 0 || index >= pageCount())
        return;
    const QString pages = QString::number(pageCount());
    // save/restore keeps the caller's painter state untouched by the hints, pens and fonts set
    // here.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    // Fonts are built once per item and page: building them is the dear part of a text.
    QHash<const Item*, QFont> fonts;
    const Item* lastFontItem = nullptr;
    for (const Op& op : pages_[size_t(index)].ops) {
        if (op.kind == Op::Text && !op.text.isEmpty()) {
            const Item& it = *op.item;
            auto f = fonts.find(&it);
            if (f == fonts.end())
                f = fonts.insert(&it, makeFont(it.font, pxPerMm, p.device()));
            // setFont runs only when the item changes, so consecutive ops of one item reuse the
            // font already set.
            if (lastFontItem != &it) {
                p.setFont(*f);
                lastFontItem = &it;
            }
            const QRectF r(op.rect.x() * pxPerMm, op.rect.y() * pxPerMm, op.rect.width() * pxPerMm,
                           op.rect.height() * pxPerMm);
            if (it.fill.isValid())
                p.fillRect(r, it.fill);
            p.setPen(it.color);
            QString text = op.text;
            if (text.contains(QChar(kPagesMark)))
                text.replace(QChar(kPagesMark), pages);
            const double pad = kPadding * pxPerMm;
            p.drawText(r.adjusted(pad, 0, -pad, 0), alignFlags(it), text);
            if (it.frame) {
                // A copy of the item with an invalid fill and an op with no text make paintOp draw
                // only the frame; the copy lives on the stack for the whole call.
                Op frameOnly = op;
                frameOnly.text.clear();
                QColor none;
                // Fill was drawn above; draw the frame alone.
                Item bare = it;
                bare.fill = none;
                frameOnly.item = &bare;
                paintOp(p, frameOnly, pxPerMm, pages);
            }
            continue;
        }
        // After any other op, the next text op sets its font again instead of relying on the
        // painter's current font.
        lastFontItem = nullptr;
        paintOp(p, op, pxPerMm, pages);
    }
    p.restore();
}

QImage Document::pageImage(int index, double dpi) const
{
    const QSizeF mm = pageSizeMm(index);
    if (mm.isEmpty())
        return {};
    const double pxPerMm = dpi / 25.4;
    // Sizes are rounded up so a partial pixel at the edge is kept: 210 mm at 96 dpi is about 793.7
    // px, giving 794.
    QImage img(QSize(qCeil(mm.width() * pxPerMm), qCeil(mm.height() * pxPerMm)), QImage::Format_RGB32);
    // Storing the dpi in the image makes its logicalDpiY match pxPerMm, which makeFont relies on
    // for correct point sizes.
    img.setDotsPerMeterX(qRound(dpi / 0.0254));
    img.setDotsPerMeterY(qRound(dpi / 0.0254));
    // RGB32 images start uninitialised, so the white background is painted explicitly.
    img.fill(Qt::white);
    QPainter p(&img);
    paintPage(p, index, pxPerMm);
    return img;
}

QPicture Document::pagePicture(int index) const
{
    QPicture picture;
    QPainter p(&picture);
    // Using the picture's own logical dpi maps one millimetre to the right number of recorded
    // units.
    paintPage(p, index, picture.logicalDpiX() / 25.4);
    p.end();
    return picture;
}

bool Document::writePdf(const QString& path, QString* error) const
{
    if (pages_.empty()) {
        if (error)
            *error = QStringLiteral("Yazdırılacak sayfa yok.");
        return false;
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Rozuza"));
    writer.setTitle(title_);
    // The first page's layout must be set before painting begins; later pages change it only when
    // their size differs.
    writer.setPageLayout(layoutFor(pages_.front().sizeMm));
    QPainter p;
    if (!p.begin(&writer)) {
        if (error)
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    for (int i = 0; i < pageCount(); ++i) {
        if (i > 0) {
            // The new layout is set before newPage so the page being opened takes it.
            if (pages_[size_t(i)].sizeMm != pages_[size_t(i - 1)].sizeMm)
                writer.setPageLayout(layoutFor(pages_[size_t(i)].sizeMm));
            writer.newPage();
        }
        paintPage(p, i, writer.resolution() / 25.4);
    }
    // Errors in writing the file show up when the painter ends, so the result is checked here too.
    if (!p.end()) {
        if (error)
            *error = QStringLiteral("PDF dosyası yazılamadı: %1").arg(path);
        return false;
    }
    return true;
}

bool Document::print(QPrinter& printer, QString* error) const
{
    if (pages_.empty()) {
        if (error)
            *error = QStringLiteral("Yazdırılacak sayfa yok.");
        return false;
    }
    // Full-page mode puts the origin at the paper's corner, matching the millimetre coordinates of
    // the ops.
    printer.setFullPage(true);
    printer.setDocName(title_.isEmpty() ? QStringLiteral("Rozuza") : title_);
    printer.setPageLayout(layoutFor(pages_.front().sizeMm));
    QPainter p;
    if (!p.begin(&printer)) {
        if (error)
            *error = QStringLiteral("Yazıcı açılamadı: %1").arg(printer.printerName());
        return false;
    }
    // A print range chosen in the print dialog limits the pages.
    int from = 0, to = pageCount() - 1;
    // Dialog pages are 1-based and 0 means no range. Example: 5 pages and a range of 2 to 9 give
    // from = 1 and to = clamp(8, 1, 4) = 4, so pages 2 to 5 are printed.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::clamp(printer.fromPage() - 1, 0, to);
        to = std::clamp(printer.toPage() - 1, from, to);
    }
    for (int i = from; i <= to; ++i) {
        if (i > from) {
            if (pages_[size_t(i)].sizeMm != pages_[size_t(i - 1)].sizeMm)
                printer.setPageLayout(layoutFor(pages_[size_t(i)].sizeMm));
            printer.newPage();
        }
        paintPage(p, i, printer.resolution() / 25.4);
    }
    p.end();
    return true;
}

} // namespace report
