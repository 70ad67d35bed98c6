/*
 * Builds the SQL for the cash reports and the criteria window that fills their Criteria. plan()
 * picks a template and one of three statements by mode. movements lists the filtered kasa_hareket
 * rows. statement adds a carried-over row per box and a running balance from a window sum.
 * balances sums each box's income and expense, with an optional sign filter. Each builder makes a
 * Params and Conditions bound to it, so the values bound by the conditions and casts come back
 * with the text as p.values().
 */
#include "reports/kasa_rapor.h"

#include <QTime>

using reports::Conditions;
using reports::Criteria;
using reports::Params;
using reports::ReportPlan;
using reports::Statement;
namespace width = reports::width;

namespace {

// The aliases cari, kasa and kasa_islem_turu used in every select list and condition come from
// here; the leading space lets it follow "from kasa_hareket kh" directly.
const QString kJoins = QStringLiteral(" left join cari on kh.cari_id = cari.id left join kasa on kh.kasa_id = kasa.id "
                                      "left join kasa_islem_turu on kh.islem_turu = kasa_islem_turu.id");

// Every criterion of the movement page except the dates. The statement applies them to its
// opening rows too, so the carried-over balance belongs to the same movements.
void movementConditions(Conditions& w, const Criteria& c)
{
    // Each call appends to w and binds into the caller's Params; the statement calls this twice
    // with one Params, so the opening rows and the movement rows each bind their own copies of
    // these values.
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.types(QStringLiteral("kh.tipi"), c.tipler);
    w.equals(QStringLiteral("kh.giris_cikis"), c.giris_cikis);
    w.equals(QStringLiteral("kh.islem_sekli"), c.islem_sekli);
    w.equals(QStringLiteral("kh.kasa_id"), c.kasa);
    w.equals(QStringLiteral("kh.islem_turu"), c.islem_turu);
    w.contains(QStringLiteral("kh.aciklama"), c.aciklama, width::aciklama);
}

// The range is on kh.tarih. Rows are sorted by box name and then id, so two boxes with the same
// name stay apart, and within a box by date, time and entry id.
Statement movements(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.range(QStringLiteral("kh.tarih"), c.ftarih, c.etarih);
    movementConditions(w, c);
    return {QStringLiteral("select kh.*, cari.kodu as KODU, cari.unvani as UNVANI, kasa.kasa as KASA, "
                           "kasa_islem_turu.islem_turu as ISLEM_TURU_ADI, ")
                + reports::typeCaptionSql(QStringLiteral("kh.tipi"), reports::TypeList::Kasa)
                + QStringLiteral(" as TIP_ADI from kasa_hareket kh") + kJoins + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" order by kasa.kasa, kh.kasa_id, kh.tarih, kh.saat, kh.id"),
            p.values()};
}

// Opening row per box ("DEVİR", when a start date is given), then the movements by date,
// time and entry; BAKIYE runs over them in that order.
Statement statement(const Criteria& c)
{
    // One Params for both halves of the union, so the returned values cover the placeholders of
    // the opening select and of the movement select.
    Params p;
    QString opening;
    // Without a start date nothing lies before the range, so opening stays empty and rows is just
    // the movement select.
    if (c.ftarih.isValid()) {
        Conditions o(&p);
        // Example: start 1 March, and box A has 500 in and 200 out in February. The DEVİR row
        // carries GELIR 500 and GIDER 200, so A's first March movement continues from 300.
        o.before(QStringLiteral("kh.tarih"), c.ftarih);
        movementConditions(o, c);
        // For union all, each column must match the movement select in position and type. The
        // casts give the NULLs and 'DEVİR' concrete win1254 types. The row carries the start date,
        // the current time, SIRA 0 and HAREKET_ID 0.
        opening = QStringLiteral("select kh.kasa_id, cast(%1 as date), cast(%2 as time), "
                                 "cast('DEVİR' as varchar(50) character set win1254), "
                                 "cast(null as varchar(50) character set win1254), "
                                 "cast(null as varchar(250) character set win1254), kasa.kasa, "
                                 "cast(null as varchar(100) character set win1254), "
                                 "cast(null as varchar(50) character set win1254), 0, "
                                 "cast('DEVİR' as varchar(250) character set win1254), "
                                 "sum(kh.gelir_tutar), sum(kh.gider_tutar), 0, 0 from kasa_hareket kh")
                      .arg(p.bind(c.ftarih), p.bind(QTime::currentTime()))
                  + kJoins + o.joined(QStringLiteral(" where "))
                  + QStringLiteral(" group by kh.kasa_id, kasa.kasa union all ");
    }
    Conditions m(&p);
    m.range(QStringLiteral("kh.tarih"), c.ftarih, c.etarih);
    movementConditions(m, c);
    // SIRA is 1 here, against 0 on the opening row; kh.id becomes HAREKET_ID, the last tie-break.
    const QString rows = opening
                         + QStringLiteral("select kh.kasa_id, kh.tarih, kh.saat, kh.evrak_no, cari.kodu, cari.unvani, "
                                          "kasa.kasa, kasa_islem_turu.islem_turu, kh.islem_sekli, kh.tipi, kh.aciklama, "
                                          "kh.gelir_tutar, kh.gider_tutar, 1, kh.id from kasa_hareket kh")
                         + kJoins + m.joined(QStringLiteral(" where "));
    // The column list after x names the union's columns for the window sum. Ordering by SIRA puts
    // DEVİR before every movement of its box. The outer order by repeats the window's keys, so the
    // printed rows follow the order the balance was summed in. Example: DEVİR 300, then +100, then
    // −50 gives BAKIYE 300, 400, 350.
    return {QStringLiteral("select x.*, sum(x.GELIR_TUTAR - x.GIDER_TUTAR) over (partition by x.KASA_ID order by x.SIRA, "
                           "x.TARIH, x.SAAT, x.HAREKET_ID) as BAKIYE, ")
                + reports::typeCaptionSql(QStringLiteral("x.TIPI"), reports::TypeList::Kasa)
                + QStringLiteral(" as TIP_ADI from (") + rows
                + QStringLiteral(") x (KASA_ID, TARIH, SAAT, EVRAK_NO, KODU, UNVANI, KASA, ISLEM_TURU_ADI, ISLEM_SEKLI, "
                                 "TIPI, ACIKLAMA, GELIR_TUTAR, GIDER_TUTAR, SIRA, HAREKET_ID) "
                                 "order by x.KASA_ID, x.SIRA, x.TARIH, x.SAAT, x.HAREKET_ID"),
            p.values()};
}

// Per box up to and including the date (one as-of date; every movement without it).
Statement balances(const Criteria& c)
{
    // Starts from kasa and left joins its movements; the box filter is on kasa.id, not kh.kasa_id.
    Params p;
    Conditions w(&p);
    w.equals(QStringLiteral("kasa.id"), c.kasa);
    // One as-of date: with ftarih set, movements up to and including that day count; otherwise all
    // count. etarih is not read.
    if (c.ftarih.isValid())
        w.add(QStringLiteral("kh.tarih <= ") + p.bind(c.ftarih));
    w.types(QStringLiteral("kh.tipi"), c.tipler);
    w.equals(QStringLiteral("kh.giris_cikis"), c.giris_cikis);
    w.equals(QStringLiteral("kh.islem_sekli"), c.islem_sekli);
    w.equals(QStringLiteral("kh.islem_turu"), c.islem_turu);
    QString having;
    // The same expression serves both the BAKIYE column and the having clause, so the filter tests
    // exactly the balance shown. coalesce turns a sum of nulls into 0.
    const QString bakiye = QStringLiteral("coalesce(sum(kh.gelir_tutar - kh.gider_tutar), 0)");
    // diger is the BakiyeIsareti choice: 1 keeps negative balances, 2 positive, 3 zero. Any other
    // value, or an unset choice, adds no having clause.
    if (c.diger.isValid() && !c.diger.isNull()) {
        switch (c.diger.toInt()) {
        case 1: having = QStringLiteral(" having ") + bakiye + QStringLiteral(" < 0"); break;
        case 2: having = QStringLiteral(" having ") + bakiye + QStringLiteral(" > 0"); break;
        case 3: having = QStringLiteral(" having ") + bakiye + QStringLiteral(" = 0"); break;
        default: break;
        }
    }
    return {QStringLiteral("select kasa.id as ID, kasa.kasa as KASA, coalesce(sum(kh.gelir_tutar), 0) as TGELIR, "
                           "coalesce(sum(kh.gider_tutar), 0) as TGIDER, ")
                + bakiye + QStringLiteral(" as BAKIYE from kasa left join kasa_hareket kh on kh.kasa_id = kasa.id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" group by kasa.kasa, kasa.id") + having
                + QStringLiteral(" order by kasa.kasa, kasa.id"),
            p.values()};
}

} // namespace

// Each mode pairs a template with its statement, and the third member is left empty; an unknown
// mode returns an empty plan.
ReportPlan TFrm_Kasa_Rapor::plan(int mode, const Criteria& c)
{
    switch (mode) {
    case 1: return {QStringLiteral("Rp90.fr3"), movements(c), {}};
    case 2: return {QStringLiteral("Rp91.fr3"), statement(c), {}};
    case 3: return {QStringLiteral("Rp92.fr3"), balances(c), {}};
    default: return {};
    }
}

// Uses the same captions as the catalogue entries; an unknown mode returns an empty string.
QString TFrm_Kasa_Rapor::title(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Kasa Hareket");
    case 2: return QStringLiteral("Kasa Ekstresi");
    case 3: return QStringLiteral("Kasa Bakiye");
    default: return {};
    }
}

TFrm_Kasa_Rapor::TFrm_Kasa_Rapor(int mode, QWidget* parent)
    : CriteriaWindow(QStringLiteral("TFrm_Kasa_Rapor"), QStringLiteral("Kasa Sorgula"), mode, parent)
{
    using reports::ChoiceList;
    using reports::TypeList;
    const QString boxes = QStringLiteral("select * from kasa order by kasa");
    const QString kinds = QStringLiteral("select * from kasa_islem_turu order by islem_turu");

    Page hareket = addPage(QStringLiteral("kasa_hareket"));
    hareket.lookup(QStringLiteral("Kasa :"), QStringLiteral("cb_kasa"), &Criteria::kasa, boxes, QStringLiteral("ID"),
                   QStringLiteral("KASA"));
    hareket.text(QStringLiteral("Cari Ünvanı :"), QStringLiteral("ed_unvani"), &Criteria::UNVANI, width::UNVANI);
    hareket.date(QStringLiteral("Başlangıç Tarihi :"), QStringLiteral("ed_ftarih"), &Criteria::ftarih, false);
    hareket.date(QStringLiteral("Bitiş Tarihi :"), QStringLiteral("ed_etarih"), &Criteria::etarih, false);
    hareket.types(QStringLiteral("İşlem Tipi :"), QStringLiteral("cl_tip"), TypeList::Kasa);
    hareket.choice(QStringLiteral("Gelir / Gider :"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
                   reports::choiceEntries(ChoiceList::KasaYon));
    hareket.choice(QStringLiteral("İşlem Şekli :"), QStringLiteral("cb_islem_sekli"), &Criteria::islem_sekli,
                   reports::choiceEntries(ChoiceList::OdemeSekli));
    hareket.lookup(QStringLiteral("İşlem Türü :"), QStringLiteral("cb_islem_turu"), &Criteria::islem_turu, kinds,
                   QStringLiteral("ID"), QStringLiteral("ISLEM_TURU"));
    hareket.text(QStringLiteral("Açıklama :"), QStringLiteral("ed_aciklama"), &Criteria::aciklama, width::aciklama);

    Page bakiye = addPage(QStringLiteral("kasa_bakiye"));
    bakiye.lookup(QStringLiteral("Kasa :"), QStringLiteral("cb_kasa"), &Criteria::kasa, boxes, QStringLiteral("ID"),
                  QStringLiteral("KASA"));
    bakiye.date(QStringLiteral("Tarih :"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
    bakiye.types(QStringLiteral("İşlem Tipi :"), QStringLiteral("cl_tip"), TypeList::Kasa);
    bakiye.choice(QStringLiteral("Gelir / Gider :"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
                  reports::choiceEntries(ChoiceList::KasaYon));
    bakiye.choice(QStringLiteral("İşlem Şekli :"), QStringLiteral("cb_islem_sekli"), &Criteria::islem_sekli,
                  reports::choiceEntries(ChoiceList::OdemeSekli));
    bakiye.lookup(QStringLiteral("İşlem Türü :"), QStringLiteral("cb_islem_turu"), &Criteria::islem_turu, kinds,
                  QStringLiteral("ID"), QStringLiteral("ISLEM_TURU"));
    bakiye.choice(QStringLiteral("Bakiye :"), QStringLiteral("cb_bakiye"), &Criteria::diger,
                  reports::choiceEntries(ChoiceList::BakiyeIsareti));

    // Mode 3 shows the balance page; every other mode shows the movement page.
    showPage(mode == 3 ? QStringLiteral("kasa_bakiye") : QStringLiteral("kasa_hareket"));
    resize(460, 360);
}
