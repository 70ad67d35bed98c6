/*
 * The account receipt list builds its filter editors and result columns on the shared list window.
 * It turns those filters into a parameterised search over cari_fis joined to cari, and hands new,
 * existing and copied receipts to the account receipt window. open keeps one window through
 * instance and shows it modeless only when it has just been built. The base class calls
 * buildSearch when Sorgula is pressed and calls the three open methods from its buttons.
 */
#include "ledgers/cari_fis_liste.h"

#include "documents/opener.h"
#include "ledgers/cari_fis.h"
#include "ledgers/cari_fis_kit.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/gridcolumn.h"
#include "ui/kindchooser.h"
#include "ui/lookup.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

TFrm_Cari_Fis_Liste* TFrm_Cari_Fis_Liste::open(QWidget* mainWindow)
{
    // created is set by instance.open only when the factory ran; a list that is already open is
    // returned without showModeless being called again.
    bool created = false;
    TFrm_Cari_Fis_Liste* w = instance.open([] { return new TFrm_Cari_Fis_Liste; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Cari_Fis_Liste::TFrm_Cari_Fis_Liste(QWidget* parent)
    : ReceiptListWindow(store::DocumentTable::CariFis, QStringLiteral("TFrm_Cari_Fis_Liste"), QStringLiteral("Cari Fiş Listesi"),
                        QStringLiteral("CARİ FİŞ LİSTESİ"), parent)
{
    m_evrakNo = lineEdit("ed_evrak_no", 50);
    m_cari = lineEdit("ed_cari", 200);
    m_aciklama = lineEdit("ed_aciklama", 250);
    // Tümü carries an invalid QVariant, so ReceiptSearch::equals adds no borc_alacak condition for
    // it; 1 and 2 limit the list to one side.
    m_yon = choice("cb_hareket_tipi", {{QVariant(), QStringLiteral("Tümü")}, {1, QStringLiteral("Borç")}, {2, QStringLiteral("Alacak")}});
    m_tipler = kindList("lb_tipler");
    // addFilter takes logical columns, and each one spans two grid columns. Column 0 uses grid
    // columns 0 and 1, and column 1 uses grid columns 2 and 3, which leaves grid column 4 for the
    // kind list.
    addFilter(0, 0, QStringLiteral("Evrak No "), m_evrakNo);
    addFilter(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("de_ftarih", "de_etarih", &m_ftarih, &m_etarih));
    addFilter(2, 0, QStringLiteral("Cari Hesap"), m_cari);
    addFilter(3, 0, QStringLiteral("Açıklama"), m_aciklama);
    addFilter(0, 1, QStringLiteral("Hareket  Tipi"), m_yon);
    addFilter(1, 1, QStringLiteral("Vade Tarihi"), dateRange("de_fvtarih", "de_evtarih", &m_fvtarih, &m_evtarih));
    // The filters stay together at the top beside the taller kind list.
    filterLayout()->addWidget(m_tipler, 0, 4, 5, 1);
    // Rows 0..3 hold the filters, so row 4 is the empty bottom row of the kind list's span and
    // takes the spare height.
    filterLayout()->setRowStretch(4, 1);
    filterLayout()->setColumnStretch(1, 1);

    // Kind codes are paired with their menu texts so the TIPI column shows a text such as "Borç
    // Dekontu" instead of 1.
    QList<QPair<QVariant, QString>> names;
    for (const ledgers::ReceiptKind& k : ledgers::accountReceiptKinds())
        names.append({k.tipi, k.menu});
    auto* kinds = new ui::Lookup(names, this);
    grid()->setColumns({
        ui::GridColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No")).withWidth(100),
        ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("Evrak Tarihi"), ui::ColumnFormat::Date).withWidth(90),
        ui::GridColumn(QStringLiteral("KODU"), QStringLiteral("Cari Kodu")).withWidth(90),
        ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Cari Adı/Ünvanı")).withWidth(220),
        ui::GridColumn(QStringLiteral("TUTAR"), QStringLiteral("İşlem Tutarı"), ui::ColumnFormat::Money).withWidth(110),
        ui::GridColumn(QStringLiteral("VADE_TARIHI"), QStringLiteral("Vade Tarihi"), ui::ColumnFormat::Date).withWidth(90),
        ui::GridColumn(QStringLiteral("TIPI"), QStringLiteral("İşlem Türü")).withLookup(kinds).withWidth(120),
        ui::GridColumn(QStringLiteral("ACIKLAMA"), QStringLiteral("Açıklama")).withWidth(200),
    });
    // ACIKLAMA takes whatever width the fixed-width columns leave.
    grid()->setStretchField(QStringLiteral("ACIKLAMA"));
    resize(1100, 640);
}

void TFrm_Cari_Fis_Liste::buildSearch(ledgers::ReceiptSearch& s, QString& select) const
{
    // select carries no conditions; the search appends its where part and the base class appends "
    // order by id". The left join keeps receipts with no matching account, with null kodu and
    // unvani.
    select = QStringLiteral("SELECT cari_fis.*, cari.kodu,cari.unvani from cari_fis "
                            "left outer join cari on (cari_fis.cari_id = cari.id)");
    s.contains(QStringLiteral("evrak_no"), m_evrakNo->text(), 50);
    // The account filter matches the account's title only, not its code.
    s.contains(QStringLiteral("cari.unvani"), m_cari->text(), 200);
    s.between(QStringLiteral("tarih"), m_ftarih->date(), m_etarih->date());
    s.between(QStringLiteral("vade_tarihi"), m_fvtarih->date(), m_evtarih->date());
    s.in(QStringLiteral("tipi"), m_tipler->chosen());
    // For Tümü, currentData is the invalid QVariant, so no condition is added.
    s.equals(QStringLiteral("borc_alacak"), m_yon->currentData());
    s.contains(QStringLiteral("cari_fis.aciklama"), m_aciklama->text(), 250);
}

// Each opener passes this list as the parent of the receipt window.
void TFrm_Cari_Fis_Liste::openNew(int tipi) { TFrm_Cari_Fis::openNew(tipi, this); }
void TFrm_Cari_Fis_Liste::openExisting(const QVariant& id, int mode)
{
    // The mode crosses the base class's virtual as an int and is converted back to
    // documents::OpenMode here.
    TFrm_Cari_Fis::openExisting(id, documents::OpenMode(mode), this);
}
void TFrm_Cari_Fis_Liste::openCopy(const QVariant& id) { TFrm_Cari_Fis::openCopy(id, this); }
