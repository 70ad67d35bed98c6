/*
 * Builds the parameterised SQL for the account (cari) reports and the criteria window that gathers
 * their filters. Each report builder copies fields from a Criteria into one or more Conditions.
 * Those bind their values into one shared Params, and the builder returns the query text and
 * p.values() together as a Statement. plan maps a report mode to a template file name, a main
 * statement and, for modes 7 and 8, a second statement; title gives the caption for the same
 * modes. The constructor adds one criteria page per report, binding each control to a Criteria
 * field, and shows the page that matches the mode. applyPageDefaults sets mode-specific starting
 * values in the criteria.
 */
#include "reports/cari_rapor.h"

#include <QCheckBox>

using reports::Conditions;
using reports::Criteria;
using reports::Params;
using reports::ReportPlan;
using reports::Statement;
namespace width = reports::width;

namespace {

// The movement conditions a statement's opening rows and its movement rows share, so that
// the carried-over balance is the balance of exactly the movements the page selects.
void movementConditions(Conditions& w, const Criteria& c)
{
    // No date condition is added here, because callers need different ones: the opening rows take
    // movements before the start date, while the movement rows and invoice lines take the
    // start-to-end range.
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    w.types(QStringLiteral("ch.tipi"), c.tipler);
    w.equals(QStringLiteral("ch.borc_alacak"), c.giris_cikis);
    w.contains(QStringLiteral("ch.aciklama"), c.aciklama, width::aciklama);
}

// The sign of a balance: 1 credit (< 0), 2 debit (> 0), 3 zero.
QString balanceSign(const QString& expression, const QVariant& choice)
{
    // A null or invalid choice, or any value other than 1 to 3, gives an empty string, which
    // callers treat as no balance condition. Example: choice 2 with "coalesce(m.tborc - m.talacak,
    // 0)" gives "coalesce(m.tborc - m.talacak, 0) > 0".
    if (choice.isNull() || !choice.isValid())
        return {};
    switch (choice.toInt()) {
    case 1: return expression + QStringLiteral(" < 0");
    case 2: return expression + QStringLiteral(" > 0");
    case 3: return expression + QStringLiteral(" = 0");
    default: return {};
    }
}

Statement accountList(const Criteria& c)
{
    // Every Conditions built on p writes its bound values into p, and p.values() is returned with
    // the text so that placeholders and values stay paired.
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("cari.kodu"), c.KODU, width::KODU);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.contains(QStringLiteral("cari.sehir"), c.SEHIR, width::SEHIR);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    // SIRALA 2 sorts by title; any other value, including the constructor's default of 1, sorts by
    // code. cari.id breaks ties, so accounts with equal keys keep a fixed order.
    const QString order = c.SIRALA.toInt() == 2 ? QStringLiteral(" order by cari.unvani collate pxw_turk, cari.id")
                                                : QStringLiteral(" order by cari.kodu collate pxw_turk, cari.id");
    // The left join keeps accounts that have no group; their PR_NAME is null.
    return {QStringLiteral("select cari.*, cari_grup.pr_name as PR_NAME from cari "
                           "left join cari_grup on cari.cari_grup_id = cari_grup.pr_id")
                + w.joined(QStringLiteral(" where ")) + order,
            p.values()};
}

Statement receiptList(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("cari_fis.evrak_no"), c.evrak_no, width::evrak_no);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.range(QStringLiteral("cari_fis.tarih"), c.ftarih, c.etarih);
    w.types(QStringLiteral("cari_fis.tipi"), c.tipler);
    w.equals(QStringLiteral("cari_fis.borc_alacak"), c.giris_cikis);
    w.contains(QStringLiteral("cari_fis.aciklama"), c.aciklama, width::aciklama);
    // cari is left-joined, so a receipt whose cari_id matches no account still yields a row, with
    // null KODU and UNVANI.
    return {QStringLiteral("select cari_fis.*, cari.kodu as KODU, cari.unvani as UNVANI, ")
                + reports::typeCaptionSql(QStringLiteral("cari_fis.tipi"), reports::TypeList::CariFis)
                + QStringLiteral(" as TIP_ADI from cari_fis "
                           "left join cari on cari_fis.cari_id = cari.id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" order by cari_fis.tarih, cari_fis.id"),
            p.values()};
}

Statement movementList(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    w.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    w.types(QStringLiteral("ch.tipi"), c.tipler);
    w.equals(QStringLiteral("ch.borc_alacak"), c.giris_cikis);
    w.contains(QStringLiteral("ch.aciklama"), c.aciklama, width::aciklama);
    // The inner join lists only movements that have an account row. Ordering by cari_id first
    // keeps each account's movements together, by date and then by entry id.
    return {QStringLiteral("select ch.*, cari.kodu as KODU, cari.unvani as UNVANI, ")
                + reports::typeCaptionSql(QStringLiteral("ch.tipi"), reports::TypeList::CariHareket)
                + QStringLiteral(" as TIP_ADI from cari_hareket ch "
                           "join cari on ch.cari_id = cari.id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" order by ch.cari_id, ch.tarih, ch.id"),
            p.values()};
}

// Opening row ("DEVİR", when a start date is given) and movements per account. The accounts
// stay together; inside one the opening row comes first, then the movements by date and
// entry, and BAKIYE runs over them in that order, whatever order they were entered in.
Statement statement(const Criteria& c)
{
    // The opening rows and the movement rows both bind into this one p, because they end up in a
    // single union query.
    Params p;
    QString opening;
    // Without a valid start date there is no opening row, and BAKIYE starts from zero at each
    // account's first movement.
    if (c.ftarih.isValid()) {
        Conditions o(&p);
        o.before(QStringLiteral("ch.tarih"), c.ftarih);
        movementConditions(o, c);
        // The opening branch gives one row per account that has matching earlier movements; an
        // account without any gets no opening row. Its date is the start date, the document fields
        // are typed nulls so that both union branches agree in type, and TIPI, FATURA_ID, SIRA and
        // HAREKET_ID are 0.
        opening = QStringLiteral("select ch.cari_id, cast(%1 as date), cari.kodu, cari.unvani, "
                                 "cast(null as varchar(50) character set win1254), cast(null as date), 0, 0, "
                                 "cast('DEVİR' as varchar(250) character set win1254), sum(ch.borc), sum(ch.alacak), 0, 0 "
                                 "from cari_hareket ch join cari on ch.cari_id = cari.id")
                      .arg(p.bind(c.ftarih))
                  + o.joined(QStringLiteral(" where "))
                  + QStringLiteral(" group by ch.cari_id, cari.kodu, cari.unvani union all ");
    }
    Conditions m(&p);
    m.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    movementConditions(m, c);
    // Movement rows carry SIRA 1, so inside an account they sort after the SIRA 0 opening row even
    // when dated on the start date itself.
    const QString rows =
        opening
        + QStringLiteral("select ch.cari_id, ch.tarih, cari.kodu, cari.unvani, ch.evrak_no, ch.vade_tarihi, ch.tipi, "
                         "ch.fatura_id, ch.aciklama, ch.borc, ch.alacak, 1, ch.id "
                         "from cari_hareket ch join cari on ch.cari_id = cari.id")
        + m.joined(QStringLiteral(" where "));
    // The windowed sum gives a running balance per account in SIRA, TARIH, HAREKET_ID order.
    // Example: an opening row with borc 100 and alacak 40 gives 60; a next movement with alacak 20
    // gives 40; then borc 5 gives 45. The column list names the 13 values that each union branch
    // supplies in this order. The outer sort puts UNVANI before CARI_ID, so two accounts with the
    // same title stay apart.
    return {QStringLiteral("select x.*, sum(x.BORC - x.ALACAK) over (partition by x.CARI_ID order by x.SIRA, x.TARIH, "
                           "x.HAREKET_ID) as BAKIYE, ")
                + reports::typeCaptionSql(QStringLiteral("x.TIPI"), reports::TypeList::CariHareket)
                + QStringLiteral(" as TIP_ADI from (")
                + rows
                + QStringLiteral(") x (CARI_ID, TARIH, KODU, UNVANI, EVRAK_NO, VADE_TARIHI, TIPI, FATURA_ID, ACIKLAMA, "
                                 "BORC, ALACAK, SIRA, HAREKET_ID) "
                                 "order by x.UNVANI, x.CARI_ID, x.SIRA, x.TARIH, x.HAREKET_ID"),
            p.values()};
}

// The lines of every invoice the statement lists, for the template to hang under their rows.
Statement statementLines(const Criteria& c)
{
    Params p;
    Conditions m(&p);
    m.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    movementConditions(m, c);
    // The subquery uses the same range and movement conditions as the statement's movement rows,
    // so only invoices behind listed movements contribute lines. Opening rows carry FATURA_ID 0
    // and play no part here. Sorting by fatura_id groups each invoice's lines.
    return {QStringLiteral("select fs.*, stok.stok_kodu as STOK_KODU, stok.stok_adi as STOK_ADI, stok.birim as BIRIM "
                           "from fatura_satir fs left join stok on stok.id = fs.stok_id "
                           "where fs.fatura_id in (select ch.fatura_id from cari_hareket ch "
                           "join cari on ch.cari_id = cari.id where ch.fatura_id is not null")
                + m.joined() + QStringLiteral(") order by fs.fatura_id, fs.id"),
            p.values()};
}

// An account's movements are summed in one pass over the movements, then joined to the
// accounts (a look-up per account reads the movements in index order: seconds on a million).
// A date or type condition keeps only accounts with a matching movement, as it does when it
// restricts the joined movements; without one every account shows, with zeros.
Statement balanceList(const Criteria& c)
{
    // m limits the movements inside the per-account sum, and w limits the accounts outside it;
    // both bind into the same p.
    Params p;
    Conditions m(&p);
    m.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    m.types(QStringLiteral("ch.tipi"), c.tipler);
    Conditions w(&p);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    // coalesce turns the null sums of an account without movements into 0, so under the left join
    // a zero-balance choice (3) matches such accounts too.
    const QString bakiye = QStringLiteral("coalesce(m.tborc - m.talacak, 0)");
    if (const QString sign = balanceSign(bakiye, c.diger); !sign.isEmpty())
        w.add(sign);
    return {QStringLiteral("select cari.id as ID, cari_grup.pr_name as PR_NAME, cari.kodu as KODU, cari.unvani as UNVANI, "
                           "cari.telefon_1 as TELEFON_1, coalesce(m.tborc, 0) as TBORC, coalesce(m.talacak, 0) as TALACAK, ")
                + bakiye
                + QStringLiteral(" as BAKIYE from cari left join cari_grup on cari.cari_grup_id = cari_grup.pr_id ")
                + (m.isEmpty() ? QStringLiteral("left join") : QStringLiteral("join"))
                + QStringLiteral(" (select ch.cari_id, sum(ch.borc) as tborc, sum(ch.alacak) as talacak from cari_hareket ch")
                + m.joined(QStringLiteral(" where ")) + QStringLiteral(" group by ch.cari_id) m on m.cari_id = cari.id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" order by cari.unvani, cari.id"),
            p.values()};
}

// Every account with its balance up to and including the date (all movements without one);
// summed in one pass like the balance list.
Statement reconciliation(const Criteria& c)
{
    Params p;
    QString upTo;
    // Only the start date is used, as the cut-off date, and it includes that day; the
    // reconciliation page labels it "Tarih".
    if (c.ftarih.isValid())
        upTo = QStringLiteral(" where ch.tarih <= ") + p.bind(c.ftarih);
    Conditions w(&p);
    w.contains(QStringLiteral("t.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("t.cari_grup_id"), c.GRUP_ID);
    const QString bakiye = QStringLiteral("coalesce(m.bakiye, 0)");
    if (const QString sign = balanceSign(bakiye, c.diger); !sign.isEmpty())
        w.add(sign);
    // The left join is unconditional, so every account that passes w is listed; TBAKIYE is borc
    // minus alacak, or 0 for an account without movements.
    return {QStringLiteral("select t.id as ID, t.kodu as KODU, t.unvani as UNVANI, t.adres as ADRES, "
                           "t.adres_devami as ADRES_DEVAMI, t.sehir as SEHIR, t.telefon_1 as TELEFON_1, t.i_faks as I_FAKS, "
                           "t.vergi_dairesi as VERGI_DAIRESI, t.vergi_no as VERGI_NO, ")
                + bakiye
                + QStringLiteral(" as TBAKIYE from cari t left join (select ch.cari_id, sum(ch.borc - ch.alacak) as bakiye "
                                 "from cari_hareket ch")
                + upTo + QStringLiteral(" group by ch.cari_id) m on m.cari_id = t.id") + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" order by t.unvani, t.id"),
            p.values()};
}

Statement monthly(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    w.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    // This gives one row per account per month and year. group by 4, 5 names AY_DEGER and
    // YIL_DEGER by position, and order by 5, 4 sorts year before month, so December comes before
    // the following January. Without dates, an account with no movements still gives one row with
    // null month and year and totals of zero; a where condition on ch.tarih cannot hold for those
    // null rows, so with dates they drop out.
    return {QStringLiteral("select cari.kodu as KODU, cari.unvani as UNVANI, cari.id as ID, "
                           "extract(month from ch.tarih) as AY_DEGER, extract(year from ch.tarih) as YIL_DEGER, "
                           "coalesce(sum(ch.borc), 0) as TBORC, coalesce(sum(ch.alacak), 0) as TALACAK, "
                           "coalesce(sum(ch.borc - ch.alacak), 0) as BAKIYE, max(ch.tarih) as TARIH "
                           "from cari left join cari_hareket ch on ch.cari_id = cari.id")
                + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" group by 4, 5, cari.kodu, cari.unvani, cari.id order by cari.unvani, cari.id, 5, 4"),
            p.values()};
}

Statement monthlyTotals(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.equals(QStringLiteral("cari.cari_grup_id"), c.GRUP_ID);
    w.range(QStringLiteral("ch.tarih"), c.ftarih, c.etarih);
    // This uses the same account and date filters as monthly, summed over all accounts per month.
    // The inner join counts only accounts that have movements, and group by 1, 2 then order by 2,
    // 1 give month and year rows sorted by year, then month.
    return {QStringLiteral("select extract(month from ch.tarih) as AY_DEGER, extract(year from ch.tarih) as YIL_DEGER, "
                           "coalesce(sum(ch.borc), 0) as TBORC, coalesce(sum(ch.alacak), 0) as TALACAK, "
                           "coalesce(sum(ch.borc - ch.alacak), 0) as BAKIYE "
                           "from cari join cari_hareket ch on ch.cari_id = cari.id")
                + w.joined(QStringLiteral(" where ")) + QStringLiteral(" group by 1, 2 order by 2, 1"),
            p.values()};
}

} // namespace

// Modes 4 and 7 share the statement query; 7 adds the invoice lines and 8 adds the monthly totals
// as the second statement. Any other mode returns a default-constructed ReportPlan.
ReportPlan TFrm_Cari_Rapor::plan(int mode, const Criteria& c)
{
    switch (mode) {
    case 1: return {QStringLiteral("Rp1.fr3"), accountList(c), {}};
    case 2: return {QStringLiteral("Rp2.fr3"), receiptList(c), {}};
    case 3: return {QStringLiteral("Rp3.fr3"), movementList(c), {}};
    case 4: return {QStringLiteral("Rp4.fr3"), statement(c), {}};
    case 7: return {QStringLiteral("Rp7.fr3"), statement(c), statementLines(c)};
    case 5: return {QStringLiteral("Rp5.fr3"), balanceList(c), {}};
    case 6: return {QStringLiteral("Rp6.fr3"), reconciliation(c), {}};
    case 8: return {QStringLiteral("Rp8.fr3"), monthly(c), monthlyTotals(c)};
    default: return {};
    }
}

// Uses the same mode numbers as plan; an unknown mode gives an empty caption.
QString TFrm_Cari_Rapor::title(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Cari Hesap Listesi");
    case 2: return QStringLiteral("Cari Fiş Listesi");
    case 3: return QStringLiteral("Cari Hareket Listesi");
    case 4: return QStringLiteral("Cari Hesap Ekstresi");
    case 7: return QStringLiteral("Cari Hesap Ekstresi(Stoklu)");
    case 5: return QStringLiteral("Bakiye Listesi");
    case 6: return QStringLiteral("Cari Mutabakat Mektubu");
    case 8: return QStringLiteral("Cari Hesap Özeti");
    default: return {};
    }
}

TFrm_Cari_Rapor::TFrm_Cari_Rapor(int mode, QWidget* parent)
    : CriteriaWindow(QStringLiteral("TFrm_Cari_Rapor"), QStringLiteral("Cari Sorgula"), mode, parent)
{
    using reports::ChoiceList;
    using reports::TypeList;
    const QString groups = QStringLiteral("select * from cari_grup order by pr_name");
    // Each of these lambdas adds the same control to whatever page it is given. Pages therefore
    // share object names and Criteria fields; for example, every ed_ftarih writes
    // Criteria::ftarih.
    auto unvan = [](Page& pg) { pg.text(QStringLiteral("Ünvanı :"), QStringLiteral("ed_unvani"), &Criteria::UNVANI, width::UNVANI); };
    // groups is captured by reference; the lambda is called only inside this constructor, while
    // groups is in scope.
    auto grup = [&](Page& pg) {
        pg.lookup(QStringLiteral("Cari Grubu :"), QStringLiteral("cb_grup"), &Criteria::GRUP_ID, groups,
                  QStringLiteral("PR_ID"), QStringLiteral("PR_NAME"));
    };
    auto dates = [](Page& pg) {
        pg.date(QStringLiteral("Başlangıç Tarihi :"), QStringLiteral("ed_ftarih"), &Criteria::ftarih, false);
        pg.date(QStringLiteral("Bitiş Tarihi :"), QStringLiteral("ed_etarih"), &Criteria::etarih, false);
    };
    auto yon = [](Page& pg) {
        pg.choice(QStringLiteral("Borç / Alacak :"), QStringLiteral("cb_borc_alacak"), &Criteria::giris_cikis,
                  reports::choiceEntries(ChoiceList::CariYon));
    };
    auto aciklama = [](Page& pg) {
        pg.text(QStringLiteral("Açıklama :"), QStringLiteral("ed_aciklama"), &Criteria::aciklama, width::aciklama);
    };
    auto sign = [](Page& pg) {
        pg.choice(QStringLiteral("Bakiye :"), QStringLiteral("cb_bakiye"), &Criteria::diger,
                  reports::choiceEntries(ChoiceList::BakiyeIsareti));
    };

    Page liste = addPage(QStringLiteral("cari_liste"));
    liste.text(QStringLiteral("Cari Kodu :"), QStringLiteral("ed_kodu"), &Criteria::KODU, width::KODU);
    unvan(liste);
    liste.text(QStringLiteral("Şehir :"), QStringLiteral("ed_sehir"), &Criteria::SEHIR, width::SEHIR);
    grup(liste);
    liste.choice(QStringLiteral("Sıralama :"), QStringLiteral("cb_sirala"), &Criteria::SIRALA,
                 reports::choiceEntries(ChoiceList::CariSirala));

    Page fis = addPage(QStringLiteral("cari_fis"));
    fis.text(QStringLiteral("Evrak No :"), QStringLiteral("ed_evrak_no"), &Criteria::evrak_no, width::evrak_no);
    unvan(fis);
    dates(fis);
    fis.types(QStringLiteral("Fiş Tipi :"), QStringLiteral("cl_tip"), TypeList::CariFis);
    yon(fis);
    aciklama(fis);

    // The movement-list and statement pages get identical controls; only cari_ekstre also gets the
    // page-break check box.
    for (const char* name : {"cari_hareket", "cari_ekstre"}) {
        Page pg = addPage(QString::fromLatin1(name));
        unvan(pg);
        grup(pg);
        dates(pg);
        pg.types(QStringLiteral("İşlem Tipi :"), QStringLiteral("cl_tip"), TypeList::CariHareket);
        yon(pg);
        aciklama(pg);
        if (QLatin1String(name) == QLatin1String("cari_ekstre"))
            pg.check(QStringLiteral("Cariler arasında sayfa atla"), QStringLiteral("cb_sayfa_atla"), &Criteria::sayfa_atla);
    }

    Page bakiye = addPage(QStringLiteral("cari_bakiye"));
    unvan(bakiye);
    grup(bakiye);
    dates(bakiye);
    bakiye.types(QStringLiteral("İşlem Tipi :"), QStringLiteral("cl_tip"), TypeList::CariHareket);
    sign(bakiye);

    Page mutabakat = addPage(QStringLiteral("cari_mutabakat"));
    unvan(mutabakat);
    grup(mutabakat);
    // A single date bound to ftarih, which reconciliation reads as the cut-off date.
    mutabakat.date(QStringLiteral("Tarih :"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
    sign(mutabakat);

    Page ozet = addPage(QStringLiteral("cari_hesap_ozeti"));
    unvan(ozet);
    grup(ozet);
    dates(ozet);

    // Modes 4 and 7 both show cari_ekstre, since both reports read the same criteria; an unknown
    // mode shows no page here.
    switch (mode) {
    case 1: showPage(QStringLiteral("cari_liste")); break;
    case 2: showPage(QStringLiteral("cari_fis")); break;
    case 3: showPage(QStringLiteral("cari_hareket")); break;
    case 4:
    case 7: showPage(QStringLiteral("cari_ekstre")); break;
    case 5: showPage(QStringLiteral("cari_bakiye")); break;
    case 6: showPage(QStringLiteral("cari_mutabakat")); break;
    case 8: showPage(QStringLiteral("cari_hesap_ozeti")); break;
    default: break;
    }
    // With SIRALA at 1, accountList sorts by code until the user picks title ordering.
    criteria().SIRALA = 1;
    resize(460, 320);
}

void TFrm_Cari_Rapor::applyPageDefaults()
{
    // The statement modes set the page-break option back to the string "False".
    if (mode() == 4 || mode() == 7)
        criteria().sayfa_atla = QStringLiteral("False");
    if (mode() == 6) {
        // Reconciliation starts at today's date as the cut-off; etarih is cleared because
        // reconciliation reads only ftarih.
        criteria().ftarih = QDate::currentDate();
        criteria().etarih = QDate();
    }
}
