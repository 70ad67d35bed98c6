/*
 * Builds SQL text around the database function kdvli_fiyat. vatInclusiveSql lower-cases the two
 * column names and qualifies them, and the kdv column, with the table alias. The sales and
 * quick-sale helpers only fix the column names, and labelQueueSql splices their fragments into one
 * select over the label queue joined to its products.
 */
#include "store/prices.h"

namespace store::prices {

QString vatInclusiveSql(const QString& price, const QString& state, const QString& table)
{
    // ("SATIS_FIYAT", "SATIS_KDV_DURUM", "s") gives "kdvli_fiyat(s.satis_fiyat, s.satis_kdv_durum,
    // s.kdv)"; the alias itself is not lower-cased.
    return QStringLiteral("kdvli_fiyat(%1.%2, %1.%3, %1.kdv)").arg(table, price.toLower(), state.toLower());
}

QString salesVatInclusiveSql(const QString& table)
{
    return vatInclusiveSql(QStringLiteral("satis_fiyat"), QStringLiteral("satis_kdv_durum"), table);
}

QString quickSaleVatInclusiveSql(const QString& table)
{
    return vatInclusiveSql(QStringLiteral("hizli_satis_fiyat"), QStringLiteral("hizli_satis_kdv_durum"), table);
}

QString labelQueueSql()
{
    // Units that say the price is per kilogram or litre, upper-cased the Turkish way.
    const QString kg = QStringLiteral("('KG', 'KİLO', 'KILO', 'KİLOGRAM', 'KILOGRAM', 'KGR')");
    const QString lt = QStringLiteral("('LT', 'L', 'LİTRE', 'LITRE')");
    // %1 appears three times, so the sales-price expression is repeated wherever it is needed. The
    // multi-argument arg fills %1 to %4 in one pass, so substituted text is not scanned again.
    const QString withVat = salesVatInclusiveSql();
    // The per-kilogram price is null for kilogram or litre units and for a missing or non-positive
    // weight. Otherwise it divides the VAT-inclusive price by agirlik as doubles: 50 with agirlik
    // 0.25 gives 200.
    return QStringLiteral(
               "select barkod.id, barkod.stok_kart_id, barkod.basim_adedi, barkod.ozelalan1, barkod.ozelalan2, barkod.ozelalan3, "
               "stok.stok_grup_id, stok.stok_tipi, stok.stok_kodu, stok.barkod, stok.uretici_kodu, stok.stok_adi, stok.marka, "
               "stok.model, stok.uretici, stok.birim, stok.kdv, stok.alis_fiyat, stok.satis_fiyat, stok.hizli_satis_fiyat, "
               "stok.fiyat_1, stok.fiyat_2, stok.fiyat_3, stok.alis_kdv_durum, stok.satis_kdv_durum, stok.hizli_satis_kdv_durum, "
               "stok.fiyat_1_kdv_durum, stok.fiyat_2_kdv_durum, stok.fiyat_3_kdv_durum, stok.agirlik, stok.ozelkod1, "
               "stok.ozelkod2, stok.ozelkod3, stok.goz, stok.raf, stok.\"MINIMUM\", stok.maksimum, "
               "%1 as kdv_dahil_fiyat, %4 as hizli_kdv_dahil_fiyat, "
               "cast(iif(upper(stok.birim) in %2, 'KG', iif(upper(stok.birim) in %3, 'LT', null)) as varchar(2)) as fiyat_birimi, "
               "iif(upper(stok.birim) in %2 or upper(stok.birim) in %3 or coalesce(stok.agirlik, 0) <= 0, null, "
               "cast(%1 as double precision) / cast(stok.agirlik as double precision)) as birim_fiyat, "
               "cast(iif(upper(stok.birim) in %2 or upper(stok.birim) in %3 or coalesce(stok.agirlik, 0) <= 0, null, 'KG') as varchar(2)) "
               "as birim_fiyat_birimi "
               "from barkod inner join stok on barkod.stok_kart_id = stok.id order by barkod.id")
        .arg(withVat, kg, lt, quickSaleVatInclusiveSql());
}

} // namespace store::prices
