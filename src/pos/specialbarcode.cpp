/*
 * Reads scale and label barcodes: a two-digit prefix picks the layout, whose lengths cut the text
 * into a PLU and a digit number that is split into whole and decimal parts.
 */
#include "specialbarcode.h"

namespace pos {

bool SpecialBarcodeLayout::isValid() const
{
    // Decimals range from 0 to 3 and must leave at least one whole digit.
    return pluUzunluk >= 1 && pluUzunluk <= 9 && fmUzunluk >= 1 && fmUzunluk <= 9 && ondalikUzunluk >= 0
           && ondalikUzunluk <= 3 && ondalikUzunluk < fmUzunluk;
}

SpecialBarcode decodeSpecialBarcode(const QString& text, const QVector<SpecialBarcodeLayout>& layouts)
{
    SpecialBarcode r;
    const QString prefix = text.left(2);
    if (prefix.isEmpty())
        return r;
    for (const QChar c : prefix)
        if (c < u'0' || c > u'9')
            return r;
    // A one-character text passes the digit check but matches no layout, since the prefix must
    // have two characters.
    const int p = prefix.toInt();
    const SpecialBarcodeLayout* layout = nullptr;
    for (const auto& l : layouts)
        if (l.isaretKodu == p && prefix.size() == 2) {
            layout = &l;
            break;
        }
    if (!layout)
        return r;
    r.kind = SpecialBarcode::WrongLength;
    if (!layout->isValid() || text.size() != layout->codeLength())
        return r;
    const QString number = text.mid(2 + layout->pluUzunluk, layout->fmUzunluk);
    // Only digits make a number; anything else is treated like a code of the wrong shape.
    for (const QChar c : number)
        if (c < u'0' || c > u'9')
            return r;
    const int wholeLen = layout->fmUzunluk - layout->ondalikUzunluk;
    const QString whole = number.left(wholeLen);
    const QString decimals = number.mid(wholeLen);
    r.kind = SpecialBarcode::Decoded;
    r.plu = text.mid(2, layout->pluUzunluk);
    r.fiyatMiktar = layout->fiyatMiktar;
    // With fmUzunluk 5 and ondalikUzunluk 3, the number 01234 becomes 01.234, read as 1.234;
    // without decimals it becomes 01234.0, giving 1234.
    r.value = QString(whole + u'.' + (decimals.isEmpty() ? QStringLiteral("0") : decimals)).toDouble();
    return r;
}

} // namespace pos
