#include "tools/labelqueue.h"

#include "data/query.h"

namespace tools::labels {

QString queueSql()
{
    // Units that say the price is per kilogram or litre, upper-cased the Turkish way.
    const QString kg = QStringLiteral("('KG', 'KİLO', 'KILO', 'KİLOGRAM', 'KILOGRAM', 'KGR')");
    const QString lt = QStringLiteral("('LT', 'L', 'LİTRE', 'LITRE')");
    const QString withVat = QStringLiteral(
        "iif(stok.satis_kdv_durum = 1, cast(stok.satis_fiyat as double precision) * (1 + cast(coalesce(stok.kdv, 0) as double precision) / 100), "
        "cast(stok.satis_fiyat as double precision))");
    return QStringLiteral(
               "select barkod.id, barkod.stok_kart_id, barkod.basim_adedi, barkod.ozelalan1, barkod.ozelalan2, barkod.ozelalan3, "
               "stok.stok_grup_id, stok.stok_tipi, stok.stok_kodu, stok.barkod, stok.uretici_kodu, stok.stok_adi, stok.marka, "
               "stok.model, stok.uretici, stok.birim, stok.kdv, stok.alis_fiyat, stok.satis_fiyat, stok.hizli_satis_fiyat, "
               "stok.fiyat_1, stok.fiyat_2, stok.fiyat_3, stok.alis_kdv_durum, stok.satis_kdv_durum, stok.hizli_satis_kdv_durum, "
               "stok.fiyat_1_kdv_durum, stok.fiyat_2_kdv_durum, stok.fiyat_3_kdv_durum, stok.agirlik, stok.ozelkod1, "
               "stok.ozelkod2, stok.ozelkod3, stok.goz, stok.raf, stok.\"MINIMUM\", stok.maksimum, "
               "%1 as kdv_dahil_fiyat, "
               "cast(iif(upper(stok.birim) in %2, 'KG', iif(upper(stok.birim) in %3, 'LT', null)) as varchar(2)) as fiyat_birimi, "
               "iif(upper(stok.birim) in %2 or upper(stok.birim) in %3 or coalesce(stok.agirlik, 0) <= 0, null, "
               "%1 / cast(stok.agirlik as double precision)) as birim_fiyat, "
               "cast(iif(upper(stok.birim) in %2 or upper(stok.birim) in %3 or coalesce(stok.agirlik, 0) <= 0, null, 'KG') as varchar(2)) "
               "as birim_fiyat_birimi "
               "from barkod inner join stok on barkod.stok_kart_id = stok.id order by barkod.id")
        .arg(withVat, kg, lt);
}

void addProducts(data::Database* db, data::Transaction* tr, const QList<int>& productIds)
{
    data::Query q(db, tr, QStringLiteral("insert into barkod (id, stok_kart_id, basim_adedi) values (gen_id(gen_barkod_id, 1), :S, 1)"));
    for (int id : productIds) {
        q.setParam(QStringLiteral("S"), id);
        q.exec();
    }
}

QString templateFile(int n)
{
    return QStringLiteral("Barkod/%1.fr3").arg(n);
}

QString templateCaption(int n)
{
    return QStringLiteral("Etiket Şablon - %1").arg(n);
}

} // namespace tools::labels
