#pragma once
#include <QString>

// The VAT-inclusive price of a product, one rule for every place that shows one: the
// database's KDVLI_FIYAT, which works a till line of quantity 1 out with SATIR_HESAPLA (a
// price without a VAT state is VAT-exclusive). Labels, the price check and the product lists
// select it through these helpers; the till's own lines come from the same procedure.
namespace store::prices {

// SQL for the VAT-inclusive unit price of the STOK price column `price` (e.g. "SATIS_FIYAT")
// with its VAT state column ("SATIS_KDV_DURUM"), of the STOK row aliased `table`.
QString vatInclusiveSql(const QString& price, const QString& state, const QString& table = QStringLiteral("stok"));
// Of the sales price and of the quick-sale price.
QString salesVatInclusiveSql(const QString& table = QStringLiteral("stok"));
QString quickSaleVatInclusiveSql(const QString& table = QStringLiteral("stok"));

// The label queue (table BARKOD) in order, with every product column a template needs (the
// product's own ID stays out: the row's ID is the queue row's) and, worked out for the
// templates: KDV_DAHIL_FIYAT (the sales price as the till charges it, VAT included),
// HIZLI_KDV_DAHIL_FIYAT (the quick-sale price likewise), FIYAT_BIRIMI ("KG" or "LT" when
// the product is sold by weight or volume, else empty) and, for a packed product with a
// weight, BIRIM_FIYAT (the VAT-inclusive price per kilogram) with BIRIM_FIYAT_BIRIMI. The
// label window and the template designer bind the same rows.
QString labelQueueSql();

} // namespace store::prices
