/*
 * The focused line's price dialog: LineEntryDialog bound to the sale's Price field, with money
 * format and these captions; this class adds only its object name.
 */
#include "fiyatgiris.h"

#include "store/numberformat.h"

TFrm_FiyatGiris::TFrm_FiyatGiris(pos::QuickSale* sale, QWidget* parent)
    : pos::LineEntryDialog(sale, pos::QuickSale::LineField::Price, store::NumberFormat::money(), QStringLiteral("Fiyat Giriş"),
                           QStringLiteral("YENİ FİYAT GİRİŞ :"), parent)
{
    setObjectName(QStringLiteral("TFrm_FiyatGiris"));
}
