/*
 * Builds the delivery-note report window and the SQL for its two modes, both filled from one
 * criteria page. noteConditions gives the note list and the line list the same filters, so mode
 * 2's lines belong exactly to the notes it lists.
 */
#include "reports/irsaliye_rapor.h"


using namespace reports;

namespace {

QString noteConditions(Conditions& w, const Criteria& c)
{
    // All five filters apply in every mode; unlike the invoice list there is no narrower variant.
    w.contains(QStringLiteral("cari.unvani"), c.UNVANI, width::UNVANI);
    w.range(QStringLiteral("irsaliye.tarih"), c.ftarih, c.etarih);
    w.equals(QStringLiteral("irsaliye.fatura_irsaliye"), c.irs_if);
    w.types(QStringLiteral("irsaliye.tipi"), c.tipler);
    w.equals(QStringLiteral("irsaliye.giris_cikis"), c.giris_cikis);
    return w.joined(QStringLiteral(" where "));
}

const QString kNoteFrom = QStringLiteral(" from irsaliye left join cari on cari.id = irsaliye.cari_id");

Statement notes(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    const QString where = noteConditions(w, c);
    // coalesce falls back to the note's own unvani when the left join finds no account; notes are
    // ordered by id only, not by date.
    return {QStringLiteral("SELECT irsaliye.*, cari.kodu as cari_kodu, coalesce(cari.unvani, irsaliye.unvani) as cari_unvani, ")
                + typeCaptionSql(QStringLiteral("irsaliye.tipi"), TypeList::Irsaliye) + QStringLiteral(" as tip_adi") + kNoteFrom + where + QStringLiteral(" order by irsaliye.id"),
            p.values()};
}

// Lines of every listed note, tied to their note by IRSALIYE_ID.
Statement noteLines(const Criteria& c)
{
    Params p;
    Conditions w(&p);
    const QString where = noteConditions(w, c);
    // The inner join on irsaliye_satir leaves notes without lines out of this set, while depot and
    // stock are left joins, so a line lacking either still appears with nulls. Ordering by
    // irsaliye_id keeps each note's lines together.
    return {QStringLiteral("SELECT irsaliye_satir.*, depo.depo_adi, stok.stok_kodu, stok.barkod, stok.birim, stok.stok_adi")
                + kNoteFrom
                + QStringLiteral(" join irsaliye_satir on irsaliye_satir.irsaliye_id = irsaliye.id"
                                 " left join depo on depo.id = irsaliye_satir.depo_id"
                                 " left join stok on stok.id = irsaliye_satir.stok_id")
                + where + QStringLiteral(" order by irsaliye_satir.irsaliye_id, irsaliye_satir.id"),
            p.values()};
}

} // namespace

QString TFrm_Irsaliye_Rapor::title(int mode)
{
    switch (mode) {
    case 1: return QStringLiteral("İrsaliye Listesi");
    case 2: return QStringLiteral("İrsaliye Listesi (Detaylı)");
    default: return {};
    }
}

ReportPlan TFrm_Irsaliye_Rapor::plan(int mode, const Criteria& c)
{
    switch (mode) {
    case 1: return {QStringLiteral("Rp50.fr3"), notes(c), {}};
    // Mode 2 adds the lines as a second statement; any other mode gives an empty plan.
    case 2: return {QStringLiteral("Rp51.fr3"), notes(c), noteLines(c)};
    default: return {};
    }
}

TFrm_Irsaliye_Rapor::TFrm_Irsaliye_Rapor(int mode, QWidget* parent)
    : CriteriaWindow(QStringLiteral("TFrm_Irsaliye_Rapor"), QStringLiteral("İrsaliye Sorgula"), mode, parent)
{
    // This is the only page, so every mode shows it.
    Page liste = addPage(QStringLiteral("irsaliye_liste"));
    liste.text(QStringLiteral("Cari Ünvanı"), QStringLiteral("ed_unvani"), &Criteria::UNVANI, width::UNVANI);
    liste.date(QStringLiteral("Başlangıç Tarihi"), QStringLiteral("ed_ftarih"), &Criteria::ftarih);
    liste.date(QStringLiteral("Bitiş Tarihi"), QStringLiteral("ed_etarih"), &Criteria::etarih);
    liste.choice(QStringLiteral("Faturalama"), QStringLiteral("cb_irs_if"), &Criteria::irs_if,
                 choiceEntries(ChoiceList::FaturalamaDurumu));
    liste.types(QStringLiteral("İrsaliye Türü"), QStringLiteral("cl_tipler"), TypeList::Irsaliye);
    liste.choice(QStringLiteral("Giriş/Çıkış"), QStringLiteral("cb_giris_cikis"), &Criteria::giris_cikis,
                 choiceEntries(ChoiceList::FaturaYon));
    showPage(QStringLiteral("irsaliye_liste"));
    resize(460, sizeHint().height());
}
