/*
 * Decides how a product code is printed as a barcode and encodes it once with libzint into a
 * resolution-free shape of rectangles and texts. paintBarcode() then paints that shape scaled into
 * any rectangle. encodeBarcode() relies on chooseSymbology(), which relies on checkDigitRight().
 * paintBarcode() reads only the shape, so one encoding can be drawn many times.
 */
#include "report/barcode.h"

#include <zint.h>

namespace report {

bool checkDigitRight(QStringView digits)
{
    // A single digit has nothing before it to weigh, so it never counts as carrying a check digit.
    if (digits.size() < 2)
        return false;
    int sum = 0;
    // Weights 3, 1, 3, … from the digit before the check digit leftwards.
    for (qsizetype i = digits.size() - 2, w = 3; i >= 0; --i, w = 4 - w) {
        const int d = digits.at(i).digitValue();
        if (d < 0)
            return false;
        sum += d * int(w);
    }
    // For 12345670 the weighted sum is 60, so the check digit must be (10 - 0) % 10 = 0 and the
    // code is right; the outer % 10 turns a 10 into 0.
    return digits.last().digitValue() == (10 - sum % 10) % 10;
}

SymbologyChoice chooseSymbology(const QString& code)
{
    SymbologyChoice c;
    const QString t = code.trimmed();
    // An empty or blank code is not digits-only, so it stays Code 128 without a warning.
    bool digitsOnly = !t.isEmpty();
    for (QChar ch : t)
        digitsOnly = digitsOnly && ch >= u'0' && ch <= u'9';
    if (!digitsOnly || (t.size() != 8 && t.size() != 12 && t.size() != 13))
        return c;
    if (!checkDigitRight(t)) {
        c.badCheckDigit = true;
        return c;
    }
    c.symbology = t.size() == 13 ? Symbology::Ean13 : t.size() == 8 ? Symbology::Ean8 : Symbology::UpcA;
    return c;
}

QString symbologyName(Symbology s)
{
    switch (s) {
    case Symbology::Ean13: return QStringLiteral("EAN-13");
    case Symbology::Ean8: return QStringLiteral("EAN-8");
    case Symbology::UpcA: return QStringLiteral("UPC-A");
    case Symbology::Code128: break;
    }
    return QStringLiteral("Code 128");
}

std::shared_ptr<const BarcodeShape> encodeBarcode(BarcodeType type, const QString& data, bool showText)
{
    auto shape = std::make_shared<BarcodeShape>();
    const QString input = data.trimmed();
    if (input.isEmpty()) {
        shape->error = QStringLiteral("boş barkod");
        return shape;
    }
    // A Code 128 element never looks at the digits; an EAN element drops to Code 128 when the code
    // is not a valid retail code.
    shape->symbology = type == BarcodeType::Code128 ? Symbology::Code128 : chooseSymbology(input).symbology;
    int symbology = BARCODE_CODE128;
    switch (shape->symbology) {
    case Symbology::Ean13:
    case Symbology::Ean8: symbology = BARCODE_EANX_CHK; break; // the check digit is the code's own
    case Symbology::UpcA: symbology = BARCODE_UPCA_CHK; break;
    case Symbology::Code128: break;
    }

    zint_symbol* sym = ZBarcode_Create();
    sym->symbology = symbology;
    sym->input_mode = UNICODE_MODE;
    sym->show_hrt = showText ? 1 : 0;
    const QByteArray bytes = input.toUtf8();
    const int rc = ZBarcode_Encode_and_Buffer_Vector(sym, reinterpret_cast<const unsigned char*>(bytes.constData()),
                                                     int(bytes.size()), 0);
    // Results below ZINT_ERROR are warnings and still give a symbol; errors keep zint's own
    // message in the shape.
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
    // The shape holds its own copies, so the zint symbol is freed here on both paths.
    ZBarcode_Delete(sym);
    return shape;
}

void paintBarcode(QPainter& painter, const BarcodeShape& shape, const QRectF& target)
{
    if (!shape.isValid() || shape.size.isEmpty())
        return;
    // The two axes scale separately, so the bars fill the target even when its proportions differ.
    const double sx = target.width() / shape.size.width();
    const double sy = target.height() / shape.size.height();
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    for (const QRectF& r : shape.bars)
        painter.drawRect(QRectF(target.left() + r.x() * sx, target.top() + r.y() * sy, r.width() * sx, r.height() * sy));
    if (!shape.texts.empty()) {
        // Text scales by the smaller factor so that it does not outgrow the narrower axis.
        const double s = std::min(sx, sy);
        QFont font(QStringLiteral("DejaVu Sans"));
        const int dpi = painter.device() ? painter.device()->logicalDpiY() : 96;
        painter.setPen(Qt::black);
        for (const BarcodeShape::Text& t : shape.texts) {
            // Symbol font size to points: size 7 at scale 4 on a 96 dpi device gives 7 × 4 × 0.9 ×
            // 72 / 96 = 18.9 pt, and never less than 1 pt.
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
