#include "ledgers/stok_fis_rules.h"

#include "master/search.h"
#include "store/codes.h"

#include <QStringList>

namespace ledgers {

QString directionCaption(int tipi)
{
    switch (codes::stokFisDirection(tipi)) {
    case codes::GirisCikis::Giris: return QStringLiteral("GİRİŞ");
    case codes::GirisCikis::Cikis: return QStringLiteral("ÇIKIŞ");
    default: return {};
    }
}

QVariant linePrice(int girisCikis, const QVariant& alisFiyat, const QVariant& satisFiyat)
{
    const auto orZero = [](const QVariant& v) { return v.isNull() || !v.isValid() ? QVariant(0.0) : v; };
    if (girisCikis == codes::GirisCikis::Giris)
        return orZero(alisFiyat);
    if (girisCikis == codes::GirisCikis::Cikis)
        return orZero(satisFiyat);
    return {};
}

QString transferRefusal(const QVariant& cikisDepo, const QVariant& girisDepo)
{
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

namespace {

class Conditions {
public:
    void add(const QString& condition) { m_list << condition; }
    QString bind(const QVariant& v)
    {
        const QString p = QStringLiteral("P%1").arg(m_params.size() + 1);
        m_params.insert(p, v);
        return QLatin1Char(':') + p;
    }
    // Typed text matched anywhere, its '%', '_' and '\' taken literally.
    void contains(const QString& column, const QString& typed, int maxLength)
    {
        if (typed.isEmpty())
            return;
        if (!master::fitsWin1254(typed)) {
            add(QStringLiteral("1 = 0"));
            return;
        }
        QString escaped = typed.left(maxLength);
        escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"))
            .replace(QLatin1Char('%'), QStringLiteral("\\%"))
            .replace(QLatin1Char('_'), QStringLiteral("\\_"));
        const QString p = bind(QLatin1Char('%') + escaped + QLatin1Char('%'));
        // Cast into the column's character set and collation, the parameter is upper-cased the
        // Turkish way (i -> İ), as the stored text is.
        add(QStringLiteral("upper(%1) like upper(cast(%2 as varchar(%3) character set win1254) collate pxw_turk) escape '\\'")
                .arg(column, p)
                .arg(2 * maxLength + 2));
    }
    QString where() const
    {
        QString w;
        for (int i = 0; i < m_list.size(); ++i)
            w += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + m_list[i];
        return w;
    }
    const QVariantMap& params() const { return m_params; }

private:
    QStringList m_list;
    QVariantMap m_params;
};

} // namespace

SearchStatement stokFisSearch(const StokFisFilter& f)
{
    Conditions c;
    c.contains(QStringLiteral("stok_fis.evrak_no"), f.evrakNo, 50);
    c.contains(QStringLiteral("cari.unvani"), f.cari, 200);
    if (!f.depoId.isNull() && f.depoId.isValid())
        c.add(QStringLiteral("stok_fis.depo_id = %1").arg(c.bind(f.depoId)));
    if (f.ftarih.isValid() && f.etarih.isValid())
        c.add(QStringLiteral("stok_fis.tarih between %1 and %2").arg(c.bind(f.ftarih), c.bind(f.etarih)));
    if (!f.tipler.isEmpty()) {
        QStringList marks;
        for (int t : f.tipler)
            marks << c.bind(t);
        c.add(QStringLiteral("stok_fis.tipi in (%1)").arg(marks.join(QStringLiteral(", "))));
    }
    if (f.girisCikis == codes::GirisCikis::Giris || f.girisCikis == codes::GirisCikis::Cikis)
        c.add(QStringLiteral("stok_fis.giris_cikis = %1").arg(c.bind(f.girisCikis)));
    c.contains(QStringLiteral("stok_fis.teslim_eden"), f.teslimEden, 200);
    c.contains(QStringLiteral("stok_fis.teslim_alan"), f.teslimAlan, 200);
    return {QStringLiteral("select stok_fis.*, depo.depo_adi, tdepo.depo_adi as transfer_depo_adi, cari.unvani "
                           "from stok_fis "
                           "left outer join depo on (stok_fis.depo_id = depo.id) "
                           "left outer join depo tdepo on (stok_fis.transfer_depo_id = tdepo.id) "
                           "left outer join cari on (stok_fis.cari_id = cari.id)")
                + c.where() + QStringLiteral(" order by stok_fis.id"),
            c.params()};
}

} // namespace ledgers
