/*
 * Pure helpers for stock receipts that touch no database. They cover the direction caption for a
 * kind, the default unit price of a new line, the refusal text for a transfer's warehouses, and
 * the list's search statement. The search is built from a filter through data::Conditions, which
 * collects SQL fragments and binds each typed value into one parameter map. The first three return
 * an empty value when nothing applies.
 */
#include "ledgers/stok_fis_rules.h"

#include "data/conditions.h"
#include "store/codes.h"

#include <QStringList>

namespace ledgers {

QString directionCaption(int tipi)
{
    // Any direction value other than Giris or Cikis falls to the empty caption.
    switch (codes::stokFisDirection(tipi)) {
    case codes::GirisCikis::Giris: return QStringLiteral("GİRİŞ");
    case codes::GirisCikis::Cikis: return QStringLiteral("ÇIKIŞ");
    default: return {};
    }
}

QVariant linePrice(int girisCikis, const QVariant& alisFiyat, const QVariant& satisFiyat)
{
    // Both a null and an invalid variant become 0.0; any other value, a zero included, is returned
    // as it is.
    const auto orZero = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(0.0) : v; };
    if (girisCikis == codes::GirisCikis::Giris)
        return orZero(alisFiyat);
    if (girisCikis == codes::GirisCikis::Cikis)
        return orZero(satisFiyat);
    // Any other girisCikis yields an invalid QVariant, which is a NULL price.
    return {};
}

QString transferRefusal(const QVariant& cikisDepo, const QVariant& girisDepo)
{
    // Zero or negative ids count as not chosen, as null ones do. The checks run in order, so cikis
    // 3 and giris 3 pass the first three and are refused as the same warehouse.
    const auto missing = [](const QVariant& v) { return v.isNull() || !v.isValid() || v.toLongLong() <= 0; };
    if (missing(cikisDepo) && missing(girisDepo))
        return QStringLiteral("Depo Seçiniz.");
    if (missing(cikisDepo))
        return QStringLiteral("Çıkış Depo seçiniz.");
    if (missing(girisDepo))
        return QStringLiteral("Giriş Depo seçiniz.");
    if (cikisDepo.toLongLong() == girisDepo.toLongLong())
        return QStringLiteral("Çıkış Depo ile Giriş Depo aynı olamaz. Farklı iki depo seçiniz.");
    return {};
}

SearchStatement stokFisSearch(const StokFisFilter& f)
{
    data::SqlParams params;
    data::Conditions c(&params);
    c.contains(QStringLiteral("stok_fis.evrak_no"), f.evrakNo, 50);
    c.contains(QStringLiteral("cari.unvani"), f.cari, 200);
    // The warehouse key is bound, not spliced in: bind returns the placeholder that goes into the
    // fragment.
    if (!f.depoId.isNull() && f.depoId.isValid())
        c.add(QStringLiteral("stok_fis.depo_id = %1").arg(c.bind(f.depoId)));
    c.between(QStringLiteral("stok_fis.tarih"), f.ftarih, f.etarih);
    c.in(QStringLiteral("stok_fis.tipi"), f.tipler);
    // Only the in or out code adds a condition; 0 or any other value leaves the direction open.
    if (f.girisCikis == codes::GirisCikis::Giris || f.girisCikis == codes::GirisCikis::Cikis)
        c.add(QStringLiteral("stok_fis.giris_cikis = %1").arg(c.bind(f.girisCikis)));
    c.contains(QStringLiteral("stok_fis.teslim_eden"), f.teslimEden, 200);
    c.contains(QStringLiteral("stok_fis.teslim_alan"), f.teslimAlan, 200);
    // Left outer joins keep receipts that have no warehouse, no transfer warehouse or no account.
    // Ordering by id keeps the result order stable from one search to the next.
    return {QStringLiteral("select stok_fis.*, depo.depo_adi, tdepo.depo_adi as transfer_depo_adi, cari.unvani "
                           "from stok_fis "
                           "left outer join depo on (stok_fis.depo_id = depo.id) "
                           "left outer join depo tdepo on (stok_fis.transfer_depo_id = tdepo.id) "
                           "left outer join cari on (stok_fis.cari_id = cari.id)")
                + c.joined(QStringLiteral(" where ")) + QStringLiteral(" order by stok_fis.id"),
            params.values()};
}

} // namespace ledgers
