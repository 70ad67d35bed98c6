#include "report/barcode.h"

#include <zint.h>

namespace report {

std::shared_ptr<const BarcodeShape> encodeBarcode(BarcodeType type, const QString& data, bool showText)
{
    auto shape = std::make_shared<BarcodeShape>();
    QString input = data.trimmed();
    if (input.isEmpty()) {
        shape->error = QStringLiteral("boş barkod");
        return shape;
    }
    int symbology = BARCODE_CODE128;
    if (type != BarcodeType::Code128) {
        for (QChar c : input)
            if (!c.isDigit()) {
                shape->error = QStringLiteral("EAN yalnız rakam alır: %1").arg(input);
                return shape;
            }
        // Full-length codes carry their check digit and zint verifies it; shorter ones get
        // zeros in front and a computed check digit. A 5-digit EAN input would otherwise
        // become an add-on symbol.
        const int full = type == BarcodeType::Ean13 ? 13 : 8;
        if (input.size() > full) {
            shape->error = QStringLiteral("EAN-%1 için fazla hane: %2").arg(full).arg(input);
            return shape;
        }
        if (input.size() == full) {
            symbology = BARCODE_EANX_CHK;
        } else {
            symbology = BARCODE_EANX;
            input = input.rightJustified(full - 1, QLatin1Char('0'));
        }
    }

    zint_symbol* sym = ZBarcode_Create();
    sym->symbology = symbology;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = input.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    if (rc >= ZINT_ERROR || !sym->vector) {
        shape->error = QString::fromUtf8(sym->errtxt);
    } else {
        shape->size = QSizeF(sym->vector->width, sym->vector->height);
        for (const zint_vector_rect* r = sym->vector->rectangles; r; r = r->next)
            shape->bars.emplace_back(r->x, r->y, r->width, r->height);
        for (const zint_vector_string* s = sym->vector->strings; s; s = s->next)
            shape->texts.push_back({QPointF(s->x, s->y), s->fsize, s->halign,
                                    QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length)});
    }
    ZBarcode_Delete(sym);
    return shape;
}

void paintBarcode(QPainter& painter, const BarcodeShape& shape, const QRectF& target)
{
    if (!shape.isValid() || shape.size.isEmpty())
        return;
    const double sx = target.width() / shape.size.width();
    const double sy = target.height() / shape.size.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& r : shape.bars)
        painter.drawRect(QRectF(target.left() + r.x() * sx, target.top() + r.y() * sy, r.width() * sx, r.height() * sy));
    if (!shape.texts.empty()) {
        const double s = std::min(sx, sy);
        QFont font(QStringLiteral("DejaVu Sans"));
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
        painter.setPen(Qt::black);
        for (const BarcodeShape::Text& t : shape.texts) {
            font.setPointSizeF(std::max(1.0, t.size * s * 0.9 * 72.0 / dpi));
            painter.setFont(font);
            const QPointF base(target.left() + t.pos.x() * sx, target.top() + t.pos.y() * sy);
            const double w = QFontMetricsF(font, painter.device()).horizontalAdvance(t.text);
            const double x = t.halign == 1 ? base.x() : t.halign == 2 ? base.x() - w : base.x() - w / 2;
            painter.drawText(QPointF(x, base.y()), t.text);
        }
    }
    painter.restore();
}

} // namespace report
