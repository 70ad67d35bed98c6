/*
 * Builds the SQL text and bound parameters of the invoice list and of the invoice line list. Each
 * ListQuery helper turns one filled filter into a condition with numbered parameters, and adds
 * nothing for an empty value. sql() then joins the conditions with "where" and "and" between the
 * fixed select part and the order. satirListQuery may wrap a second ListQuery, prefixed "S", as a
 * driving subquery, and copies that subquery's parameters into the outer statement. When
 * findLineProducts has filled stokIds beforehand, the subquery names product ids instead of
 * matching product names. The kind functions map codes to the labels and choices the lists show.
 */
#include "documents/fatura_liste_sql.h"

#include "master/search.h"
#include "store/codes.h"
#include "store/productsearch.h"

namespace documents {

void ListQuery::contains(const QString& column, const QString& typed, int maxLength)
{
    if (typed.isEmpty())
        return;
    // A character the databases cannot store is in no stored text.
    if (!master::fitsWin1254(typed)) {
        // Conditions are joined with "and", so this one condition makes the whole statement return
        // no rows.
        m_conditions << QStringLiteral("1 = 0");
        return;
    }
    // The name comes from the current parameter count, so it is taken just before its own insert:
    // with two parameters already stored it is P3.
    const QString p = nextParam();
    // The text is cut to the box length before the pattern is built. The cast below is sized to
    // the finished pattern, so the wildcard and escape characters it adds still fit.
    const QString pattern = containsPattern(typed.left(maxLength));
    // Cast into the column's character set and collation the parameter is upper-cased the
    // Turkish way (i -> İ); left in the connection's UTF8 it would become I.
    m_conditions << QStringLiteral("upper(%1) LIKE upper(cast(:%2 as varchar(%3) character set win1254) collate pxw_turk) "
                                   "ESCAPE '\\'")
                        .arg(column, p)
                        .arg(pattern.size());
    m_params.insert(p, pattern);
}

void ListQuery::equals(const QString& column, const QVariant& value)
{
    // An invalid or null value, such as an unset group id, leaves the column unfiltered.
    if (!value.isValid() || value.isNull())
        return;
    const QString p = nextParam();
    m_conditions << QStringLiteral("%1 = :%2").arg(column, p);
    m_params.insert(p, value);
}

void ListQuery::between(const QString& column, const QDate& from, const QDate& to)
{
    // With only one end given, no date condition is added at all, not even an open-ended one.
    if (!from.isValid() || !to.isValid())
        return;
    // Each name is taken after the previous insert, so the two ends get different names, e.g. P1
    // and P2. Taking both names first would bind both ends to one name.
    const QString a = nextParam();
    m_params.insert(a, from);
    const QString b = nextParam();
    m_params.insert(b, to);
    m_conditions << QStringLiteral("%1 between :%2 and :%3").arg(column, a, b);
}

void ListQuery::in(const QString& column, const QList<int>& codes)
{
    if (codes.isEmpty())
        return;
    QStringList groups;
    // Each group of at most 1,000 codes becomes its own in-list: 2,500 codes give lists of 1,000,
    // 1,000 and 500, joined by "or".
    constexpr int kGroup = 1000;
    for (int from = 0; from < codes.size(); from += kGroup) {
        QStringList marks;
        for (int i = from; i < std::min<int>(int(codes.size()), from + kGroup); ++i) {
            const QString p = nextParam();
            m_params.insert(p, codes[i]);
            marks << QLatin1Char(':') + p;
        }
        groups << QStringLiteral("%1 in (%2)").arg(column, marks.join(QStringLiteral(", ")));
    }
    // Several groups are wrapped in parentheses so that the "or" chain stays one condition when
    // sql() joins the conditions with "and".
    m_conditions << (groups.size() == 1 ? groups.first() : u'(' + groups.join(QStringLiteral(" or ")) + u')');
}

QString ListQuery::sql() const
{
    QString s = m_select;
    // Without conditions the select part runs unfiltered.
    for (int i = 0; i < m_conditions.size(); ++i)
        s += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + m_conditions[i];
    if (!m_order.isEmpty())
        s += QStringLiteral(" order by ") + m_order;
    return s;
}

ListQuery faturaListQuery(const FaturaFilter& f)
{
    // NOTLAR, a memo, stays out: the list never shows it and blobs cost a round trip each.
    ListQuery q(QStringLiteral(
        "select fatura.id, fatura.tipi, fatura.giris_cikis, fatura.islem_yeri, fatura.cari_id, fatura.tarih, fatura.saat, "
        "fatura.evrak_no, fatura.fis_no, fatura.vade_tarihi, fatura.unvani, fatura.teslim_eden, fatura.teslim_alan, "
        "fatura.aciklama, fatura.toplam, fatura.iskonto_toplam, fatura.matrah, fatura.kdv_toplam, fatura.tevkifat, "
        "fatura.genel_toplam, fatura.kapali_fatura, fatura.yazdirildi, fatura.kullanici, cari.unvani as cari_unvani, "
        "fatura.efatura_no, fatura.ettn, fatura.efatura_tarihi, fatura.efatura_dosya "
        "from fatura left join cari on cari.id = fatura.cari_id"));
    q.contains(QStringLiteral("fatura.evrak_no"), f.evrakNo, kKodLength);
    q.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
    q.between(QStringLiteral("fatura.tarih"), f.ftarih, f.etarih);
    q.in(QStringLiteral("fatura.tipi"), f.tipi);
    // 0, or any other value, adds no direction condition.
    if (f.girisCikis == codes::GirisCikis::Giris || f.girisCikis == codes::GirisCikis::Cikis)
        q.equals(QStringLiteral("fatura.giris_cikis"), f.girisCikis);
    q.contains(QStringLiteral("fatura.teslim_eden"), f.teslimEden, kMetinLength);
    q.contains(QStringLiteral("fatura.teslim_alan"), f.teslimAlan, kMetinLength);
    // Any efatura value other than 1 or 2 leaves the e-document state unfiltered.
    if (f.efatura == 1)
        q.require(QStringLiteral("fatura.efatura_no is null"));
    else if (f.efatura == 2)
        q.require(QStringLiteral("fatura.efatura_no is not null"));
    // The id after the date keeps invoices of the same day in a fixed order.
    q.setOrder(QStringLiteral("fatura.tarih, fatura.id"));
    return q;
}

ListQuery satirListQuery(const SatirFilter& f)
{
    // With both product and account filters the products drive the query, and the account
    // conditions then go into the outer where clause.
    const bool byProduct = !f.stok.isEmpty() || !f.urunKodu.isEmpty() || !f.grupId.isNull();
    const bool byAccount = !f.cari.isEmpty() || !f.cariGrupId.isNull();
    // Left to choose, the engine read every line (or every invoice) of the company and joined
    // the products to them: seconds on a large company. A product filter therefore starts from
    // the products that pass it (a subquery, filtered before anything is joined) and reaches
    // their lines through the line's product index; an account filter from the accounts, their
    // invoices and lines. Outer joins keep that order; conditions on the later tables stay in
    // the where clause, which drops the rows the outer joins add without a match.
    ListQuery drive(byProduct ? QStringLiteral("select stok.id as rz_id from stok")
                              : QStringLiteral("select cari.id as rz_id from cari"),
                    QStringLiteral("S"));
    QString from;
    if (byProduct) {
        // Found ids replace the name, code and group conditions, because the group was already
        // part of the product search that found them.
        if (f.stokIds) {
            drive.in(QStringLiteral("stok.id"), *f.stokIds);
            // in() adds nothing for an empty list, which would let every product through; finding
            // no product must mean no line.
            if (f.stokIds->isEmpty())
                drive.require(QStringLiteral("1 = 0"));
        } else {
            drive.contains(QStringLiteral("stok.stok_adi"), f.stok, kMetinLength);
            drive.contains(QStringLiteral("stok.stok_kodu"), f.urunKodu, kKodLength);
            drive.equals(QStringLiteral("stok.stok_grup_id"), f.grupId);
        }
        // The subquery's parameters are named S1, S2 ..., so they cannot collide with the outer
        // P1, P2 ... they are merged with.
        from = QStringLiteral("from (%1) rz left join fatura_satir on fatura_satir.stok_id = rz.rz_id "
                              "left join fatura on fatura.id = fatura_satir.fatura_id "
                              "left join cari on cari.id = fatura.cari_id left join stok on stok.id = fatura_satir.stok_id")
                   .arg(drive.sql());
    } else if (byAccount) {
        drive.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
        drive.equals(QStringLiteral("cari.cari_grup_id"), f.cariGrupId);
        from = QStringLiteral("from (%1) rz left join fatura on fatura.cari_id = rz.rz_id "
                              "left join fatura_satir on fatura_satir.fatura_id = fatura.id "
                              "left join cari on cari.id = fatura.cari_id left join stok on stok.id = fatura_satir.stok_id")
                   .arg(drive.sql());
    } else {
        // With no product or account filter, the lines themselves are read and there is no driving
        // subquery.
        from = QStringLiteral("from fatura_satir left join fatura on fatura.id = fatura_satir.fatura_id "
                              "left join cari on cari.id = fatura.cari_id left join stok on stok.id = fatura_satir.stok_id");
    }
    ListQuery q(QStringLiteral(
                    "select fatura_satir.id, fatura_satir.fatura_id, fatura_satir.tipi, fatura_satir.giris_cikis, "
                    "fatura_satir.stok_id, fatura_satir.depo_id, fatura_satir.miktar, fatura_satir.fiyat, "
                    "fatura_satir.kdv_durum, fatura_satir.kdv_orani, fatura_satir.iskonto_orani, fatura_satir.tutar, "
                    "fatura_satir.isk_tutar, fatura_satir.indirim_tutari, fatura_satir.matrah, fatura_satir.kdv_tutari, "
                    "fatura_satir.kdvli_matrah, fatura_satir.satir_fiyat, fatura_satir.satir_tutar, fatura_satir.net_fiyat, "
                    "fatura_satir.irsaliye_id, fatura_satir.aciklama, "
                    "cari.kodu, cari.unvani, fatura.cari_id, fatura.evrak_no, fatura.tarih, fatura.tipi as fatura_tipi, "
                    "stok.stok_kodu, stok.stok_adi, stok.birim ")
                + from);
    if (byProduct || byAccount) {
        q.addParams(drive.params());
        // Drops the driving rows that the outer joins keep without a line, e.g. a matching product
        // that was never invoiced.
        q.require(QStringLiteral("fatura_satir.id is not null"));
    }
    q.contains(QStringLiteral("fatura.evrak_no"), f.evrakNo, kKodLength);
    // The account conditions are added here unless the account subquery has already applied them.
    if (!byAccount || byProduct) {
        q.contains(QStringLiteral("cari.unvani"), f.cari, kMetinLength);
        q.equals(QStringLiteral("cari.cari_grup_id"), f.cariGrupId);
    }
    // Filters on the line's own date, not the invoice's date.
    q.between(QStringLiteral("fatura_satir.tarih"), f.ftarih, f.etarih);
    // The invoice's kind: a line taken over from a dispatch note keeps the note's kind.
    q.in(QStringLiteral("fatura.tipi"), f.tipi);
    if (f.girisCikis == codes::GirisCikis::Giris || f.girisCikis == codes::GirisCikis::Cikis)
        q.equals(QStringLiteral("fatura_satir.giris_cikis"), f.girisCikis);
    // Newest lines come first; the id orders lines of the same date.
    q.setOrder(QStringLiteral("fatura_satir.tarih desc, fatura_satir.id desc"));
    return q;
}

void findLineProducts(data::Database* db, SatirFilter* f)
{
    // A group alone triggers no search; it stays a condition of the subquery.
    if (f->stok.isEmpty() && f->urunKodu.isEmpty())
        return;
    store::ProductQuery q;
    q.adi = f->stok.left(kMetinLength);
    q.kodu = f->urunKodu.left(kKodLength);
    q.grupId = f->grupId;
    const QList<int> ids = store::findProducts(db, q);
    // More hits than kMaxNamedProducts leave stokIds unset, so the statement matches names itself.
    // An empty result is still stored, and then yields no lines.
    if (ids.size() <= kMaxNamedProducts)
        f->stokIds = ids;
}

QString faturaTipiText(int tipi)
{
    // A code missing from the choices, e.g. 72 or 73, gives an empty string.
    for (const auto& [code, text] : faturaTipiChoices())
        if (code == tipi)
            return text;
    return {};
}

QString satirTipiText(int tipi)
{
    using namespace codes::Tipi;
    switch (tipi) {
    case AlisFatura: return QStringLiteral("Alış");
    case AlisIadeFatura: return QStringLiteral("Alış İade");
    case SatisFatura: return QStringLiteral("Satış");
    case SatisIadeFatura: return QStringLiteral("Satış İade");
    case HizliSatis: return QStringLiteral("Hızlı Satış");
    case HizliSatisIade: return QStringLiteral("Hızlı Satış İade");
    default: return {};
    }
}

QList<std::pair<int, QString>> faturaTipiChoices()
{
    using namespace codes::Tipi;
    // The order here is the order the Tipi box offers.
    return {{AlisFatura, QStringLiteral("Alış (Fatura-Fiş)")},
            {SatisFatura, QStringLiteral("Satış (Fatura-Fiş)")},
            {AlisIadeFatura, QStringLiteral("Alış İade (Fatura-Fiş)")},
            {SatisIadeFatura, QStringLiteral("Satış İade (Fatura-Fiş)")},
            {HizliSatis, QStringLiteral("Hızlı Satış")},
            {HizliSatisIade, QStringLiteral("Hızlı Satış İade")}};
}

QList<std::pair<int, QString>> satirTipiChoices()
{
    using namespace codes::Tipi;
    // The same six codes as faturaTipiChoices, with the line list's own labels.
    return {{AlisFatura, QStringLiteral("Alış Faturası")},
            {SatisFatura, QStringLiteral("Satış Faturası")},
            {AlisIadeFatura, QStringLiteral("Alış İade Faturası")},
            {SatisIadeFatura, QStringLiteral("Satış İade Faturası")},
            {HizliSatis, QStringLiteral("Hızlı Satış")},
            {HizliSatisIade, QStringLiteral("Hızlı Satış İade")}};
}

} // namespace documents
