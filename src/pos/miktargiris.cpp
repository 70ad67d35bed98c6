/*
 * Quantity entry on the shared line dialog. Cancelling a dialog opened on a just-added line
 * removes that line.
 */
#include "miktargiris.h"

#include "pos/quicksale.h"
#include "store/numberformat.h"

TFrm_MiktarGiris::TFrm_MiktarGiris(pos::QuickSale* sale, Mod mod, QWidget* parent)
    : pos::LineEntryDialog(sale, pos::QuickSale::LineField::Quantity, store::NumberFormat::quantity(), QStringLiteral("Miktar Giriş"),
                           QStringLiteral("YENİ MİKTAR GİRİŞ :"), parent)
    , m_mod(mod)
{
    setObjectName(QStringLiteral("TFrm_MiktarGiris"));
}

void TFrm_MiktarGiris::cancelled()
{
    // Lines that existed before the dialog opened are kept.
    if (m_mod == Mod::YeniSatir)
        m_sale->removeCurrentLine();
}
