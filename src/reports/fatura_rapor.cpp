/*
 * Builds the invoice report window and the SQL behind its four modes. The constructor lays out
 * three criteria pages and shows the one the mode uses; plan() turns the mode and the filled-in
 * Criteria into a template name plus one or two statements. Each statement's values are gathered
 * in a Params that a Conditions object fills while it writes the where clause.
 */
#include "reports/fatura_rapor.h"


using namespace reports;

namespace {

// The invoices a list mode selects; `kdv` is the VAT page's narrower set.
QString invoiceConditions(Conditions& w, const Criteria& c, bool kdv)
{
    // The VAT page has no title or type fields, so with kdv set only the date range and the
    // direction filter.
    if (!kdv)
        w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.range(QStringLiteral("fatura.tarih"), c.ftarih, c.etarih);
    if (!kdv)
        w.types(QStringLiteral("fatura.tipi"), c.tipler);
    w.equals(QStringLiteral("fatura.giris_cikis"), c.giris_cikis);
    return w.joined(QStringLiteral(" where "));
}

const QString kInvoiceFrom = QStringLiteral(" from fatura left join cari on cari.id = fatura.cari_id");

// The account's title under its own name: the header's UNVANI is what was printed on the
// invoice, the account's may have changed since.
Statement invoices(const Criteria& c, bool kdv)
{
    Params p;
    Conditions w(&p);
    const QString where = invoiceConditions(w, c, kdv);
    // where is built on the line above, so p already holds the conditions' values when p.values()
    // is read here.
    return {QStringLiteral("SELECT fatura.*, cari.kodu as cari_kodu, coalesce(cari.unvani, fatura.unvani) as cari_unvani, ")
                + typeCaptionSql(QStringLiteral("fatura.tipi"), TypeList::Fatura) + QStringLiteral(" as tip_adi") + kInvoiceFrom + where + QStringLiteral(" order by fatura.tarih, fatura.id"),
            p.values()};
}

// Lines of every invoice mode 2 lists, tied to their invoice by FATURA_ID.
Statement invoiceLines(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    // Always the list conditions (kdv false), so the lines belong exactly to the invoices mode 2
    // lists; ordering by fatura_id keeps each invoice's lines together.
    const QString where = invoiceConditions(w, c, false);
    // A join from the chosen invoices, not "in (select ...)": the lines are reached through
    // their invoice's key instead of every line being tested against the invoices.
    return {QStringLiteral("SELECT fatura_satir.*, stok.stok_kodu, stok.barkod, stok.birim, stok.stok_adi")
                + kInvoiceFrom
                + QStringLiteral(" join fatura_satir on fatura_satir.fatura_id = fatura.id"
                                 " left join stok on stok.id = fatura_satir.stok_id")
                + where + QStringLiteral(" order by fatura_satir.fatura_id, fatura_satir.id"),
            p.values()};
}

Statement vatDetail(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    // Mode 4's page asks only for dates, so only the date range, on the view's own tarih column,
    // filters it.
    w.range(QStringLiteral("tarih"), c.ftarih, c.etarih);
    return {QStringLiteral("SELECT * from AYLIKKDVDETAY") + w.joined(QStringLiteral(" where "))
                + QStringLiteral(" order by tarih, fatura_id, kdv_orani"),
            p.values()};
}

} // namespace

QString TFrm_Fatura_Rapor::title(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("Fatura Listesi");
    case 2: return QStringLiteral("Fatura Listesi (Detaylı)");
    case 3: return QStringLiteral("Kdv Raporu -1");
    case 4: return QStringLiteral("Kdv Raporu -2");
    default: return {};
    }
}

ReportPlan TFrm_Fatura_Rapor::plan(int mode, const Criteria& c)
{
    switch (mode) {
    // Only mode 2 supplies a second statement, for the lines; an unknown mode gives an empty plan,
    // as title() gives an empty title.
    case 1: return {QStringLiteral("Rp70.fr3"), invoices(c, false), {}};
    case 2: return {QStringLiteral("Rp71.fr3"), invoices(c, false), invoiceLines(c)};
    case 3: return {QStringLiteral("Rp72.fr3"), invoices(c, true), {}};
    case 4: return {QStringLiteral("Rp73.fr3"), vatDetail(c), {}};
    default: return {};
    }
}

TFrm_Fatura_Rapor::TFrm_Fatura_Rapor(int mode, QWidget* parent)
    : CriteriaWindow(QStringLiteral("TFrm_Fatura_Rapor"), QStringLiteral("Fatura Sorgula"), mode, parent)
{
    // Shared by all three pages; each binds its date fields to the same Criteria members ftarih
    // and etarih.
    const auto dates = [](Page& pg) {
        pg.date(QStringLiteral("Başlangıç Tarihi"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
        pg.date(QStringLiteral("Bitiş Tarihi"), QStringLiteral("ed_etarih"), &Criteria::etarih);
    };
    Page liste = addPage(QStringLiteral("fatura_listesi"));
    liste.text(QStringLiteral("Cari Ünvanı"), QStringLiteral("ed_unvani"), &Criteria::UNVANI, width::UNVANI);
    dates(liste);
    liste.types(QStringLiteral("Fatura Türü"), QStringLiteral("cl_tipler"), TypeList::Fatura);
    liste.choice(QStringLiteral("Giriş/Çıkış"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
                 choiceEntries(ChoiceList::FaturaYon));

    Page kdv = addPage(QStringLiteral("fatura_kdv"));
    dates(kdv);
    // Same widget name and Criteria field as on the list page, but offering the KdvTaraf entries.
    kdv.choice(QStringLiteral("Alış/Satış"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
               choiceEntries(ChoiceList::KdvTaraf));

    Page kdv2 = addPage(QStringLiteral("fatura_kdv2"));
    dates(kdv2);

    // Modes 1 and 2 share the list page; only their plans differ.
    switch (mode) {
    case 1:
    case 2: showPage(QStringLiteral("fatura_listesi")); break;
    case 3: showPage(QStringLiteral("fatura_kdv")); break;
    case 4: showPage(QStringLiteral("fatura_kdv2")); break;
    default: break;
    }
    resize(460, sizeHint().height());
}

void TFrm_Fatura_Rapor::applyPageDefaults()
{
    // Mode 3 starts with giris_cikis at 1, so the one-sided VAT report has a side chosen from the
    // start.
    if (mode() == 3)
        criteria().giris_cikis = 1;
}
