/*
 * Builds the account statement window: filters for document number, document and due date ranges,
 * account, debit or credit side, kinds and description, then a button row, a grid and totals.
 * filter() reads each box into a CariHareketFilter, and bt_sorgulaClick turns it into SQL through
 * cariHareketSql and runs it. Düzenle, İncele and a row activation map the current row to its
 * source document through cariHareketDocument and open it there. m_cariId, set by showAccount,
 * travels with the filter until the user edits the account box.
 */
#include "ledgers/cari_hareket.h"

#include "ledgers/captions.h"
#include "ledgers/documentlink.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/kindchooser.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

// Returns the single window. It is shown modeless only on the call that created it; a later call
// hands back the open window without showing it again.
TFrm_Cari_Hareket* TFrm_Cari_Hareket::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Cari_Hareket* w = instance.open([] { return new TFrm_Cari_Hareket; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Cari_Hareket::TFrm_Cari_Hareket(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Cari_Hareket"), QStringLiteral("Cari Hareket Listesi"),
                   QStringLiteral("CARİ HAREKET LİSTESİ"), parent)
{
    m_evrakNo = lineEdit("ed_evrak_no", 50);
    m_cari = lineEdit("ed_cari", 200);
    m_aciklama = lineEdit("ed_aciklama", 250);
    m_borcAlacak = choiceCombo("cb_hareket_tipi", {{QVariant(), QStringLiteral("Tümü")},
                                                   {codes::BorcAlacak::Borc, codes::borcAlacakCaption(codes::BorcAlacak::Borc)},
                                                   {codes::BorcAlacak::Alacak, codes::borcAlacakCaption(codes::BorcAlacak::Alacak)}});
    m_tipi = new ui::KindChooser(codes::cariHareketKinds(), filterPanel());
    m_tipi->setObjectName(QStringLiteral("cb_islem_tipi"));
    addFilterRow(0, 0, QStringLiteral("Evrak No "), m_evrakNo);
    addFilterRow(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));
    addFilterRow(2, 0, QStringLiteral("Cari Hesap"), m_cari);
    addFilterRow(0, 1, QStringLiteral("Hareket  Tipi"), m_borcAlacak);
    addFilterRow(1, 1, QStringLiteral("İşlem Türü"), m_tipi);
    addFilterRow(2, 1, QStringLiteral("Açıklama"), m_aciklama);
    addFilterRow(0, 2, QStringLiteral("Vade Tarihi"), dateRange("ed_fvtarih", "ed_evtarih", &m_fvtarih, &m_evtarih));
    // Columns 1 and 3 of the filter grid take all spare width, since the other columns keep the
    // default stretch of 0.
    for (int c : {1, 3})
        filterLayout()->setColumnStretch(c, 1);
    // textEdited fires only on user input, not on setText. So showAccount keeps its key, while
    // typing in the box drops it and leaves only the typed text.
    connect(m_cari, &QLineEdit::textEdited, this, [this] { m_cariId = QVariant(); });

    addSearchButton();
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Cari_Hareket::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Cari_Hareket::bt_inceleClick);
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    grid()->setColumns({
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date),
        GridColumn("KODU", QStringLiteral("Cari Kodu")),
        GridColumn("UNVANI", QStringLiteral("Cari Adı/Ünvanı")).withWidth(220),
        GridColumn("BORC", QStringLiteral("Borç Tutar"), ColumnFormat::Money),
        GridColumn("ALACAK", QStringLiteral("Alacak Tutar"), ColumnFormat::Money),
        GridColumn("BAKIYE", QStringLiteral("Bakiye"), ColumnFormat::Money),
        GridColumn("VADE_TARIHI", QStringLiteral("Vade Tarihi"), ColumnFormat::Date),
        GridColumn("ISLEM_YERI", QStringLiteral(" ")).withLookup(ledgers::lookupOf(ledgers::cariOriginNames(), this)).withWidth(40),
        GridColumn("TIPI", QStringLiteral("İşlem Türü")).withLookup(ledgers::lookupOf(ledgers::cariHareketKindNames(), this)).withWidth(150),
        GridColumn("ACIKLAMA", QStringLiteral("Açıklama")).withWidth(220),
    });
    // The statement's order is the balance's order; a header click must not reshuffle it.
    grid()->setSortingEnabled(false);
    setTotals({{QStringLiteral("N"), QStringLiteral("Kayıt"), ui::ColumnFormat::Int},
               {QStringLiteral("BORC"), QStringLiteral("Borç"), ui::ColumnFormat::Money},
               {QStringLiteral("ALACAK"), QStringLiteral("Alacak"), ui::ColumnFormat::Money},
               {QStringLiteral("FARK"), QStringLiteral("Borç - Alacak"), ui::ColumnFormat::Money}});
    // Activating a row opens its document read-only, as İncele does.
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_inceleClick(); });
    resize(1200, 640);
}

ledgers::CariHareketFilter TFrm_Cari_Hareket::filter() const
{
    ledgers::CariHareketFilter f;
    f.evrakNo = m_evrakNo->text();
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    f.cari = m_cari->text();
    f.cariId = m_cariId;
    // Tümü carries an empty QVariant, which toInt turns into 0. The other two entries carry their
    // debit and credit codes.
    f.borcAlacak = m_borcAlacak->currentData().toInt();
    f.kinds = m_tipi->chosen();
    f.aciklama = m_aciklama->text();
    f.vadeFrom = m_fvtarih->date();
    f.vadeTo = m_evtarih->date();
    return f;
}

void TFrm_Cari_Hareket::showAccount(const QVariant& cariId, const QString& unvani)
{
    // The title only shows which account is meant. The key set next travels in the filter
    // alongside it, so two accounts sharing a title are not mixed up.
    m_cari->setText(unvani);
    m_cariId = cariId;
    // Runs the search at once, so the statement for that account appears without a click.
    bt_sorgulaClick();
}

void TFrm_Cari_Hareket::bt_sorgulaClick()
{
    runStatement(ledgers::cariHareketSql(filter()));
}

void TFrm_Cari_Hareket::bt_duzenleClick()
{
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::Edit); });
}

void TFrm_Cari_Hareket::bt_inceleClick()
{
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::View); });
}

void TFrm_Cari_Hareket::openRowDocument(documents::OpenMode mode)
{
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    // A row with no ID is the balance carried in, which has no source document.
    if (currentValue(QStringLiteral("ID")).isNull()) {
        ui::MessageService::info(QStringLiteral("Devir satırı bir belgeden gelmez; açılacak belge yok !"), this);
        return;
    }
    // The origin column picks which of the three keys counts. For example, an origin of 2 looks
    // only at FATURA_ID and ignores the other two.
    const auto doc =
        ledgers::cariHareketDocument(currentValue(QStringLiteral("ISLEM_YERI")), currentValue(QStringLiteral("CARI_FIS_ID")),
                                     currentValue(QStringLiteral("FATURA_ID")), currentValue(QStringLiteral("KASA_FIS_ID")));
    // Empty when the origin matches none of the cases, or when its key is null or zero.
    if (!doc) {
        ui::MessageService::info(QStringLiteral("Bu hareketin belgesi bulunamadı !"), this);
        return;
    }
    // Only a successful open in Edit mode re-queries the list, because viewing cannot change the
    // rows.
    if (ledgers::openDocument(*doc, mode, this) && mode == documents::OpenMode::Edit)
        refreshResult();
}
