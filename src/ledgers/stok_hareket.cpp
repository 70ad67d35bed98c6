/*
 * Implements the product movement list: a filter panel, a result grid with totals, and buttons
 * that open the document behind the current row. filter() reads the panel into a
 * StokHareketFilter, and bt_sorgulaClick turns that into SQL through stokHareketSql and runs it.
 * showProduct presets the panel and searches. Beyond the widgets, m_stokId is the only state.
 * showProduct sets it and editing the code or name box clears it, and while it is set it pins the
 * search to one product's key. Opening a row first resolves its document reference and sends an
 * invoiced dispatch note to its invoice, then re-runs the search after an edit.
 */
#include "ledgers/stok_hareket.h"

#include "data/query.h"
#include "ledgers/captions.h"
#include "ledgers/documentlink.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

using ledgers::CodeNames;

TFrm_Stok_Hareket* TFrm_Stok_Hareket::open(QWidget* mainWindow)
{
    // instance.open calls the factory only when no list exists and reports that through created.
    bool created = false;
    TFrm_Stok_Hareket* w = instance.open([] { return new TFrm_Stok_Hareket; }, &created);
    // Only a window made just now is shown here; an existing one is returned as it is.
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Stok_Hareket::TFrm_Stok_Hareket(QWidget* parent)
    : LedgerWindow(QStringLiteral("TFrm_Stok_Hareket"), QStringLiteral("Ürün Hareket Listesi"),
                   QStringLiteral("ÜRÜN HAREKET LİSTESİ"), parent)
{
    m_evrakNo = lineEdit("ed_evrak_no", 50);
    m_cari = lineEdit("ed_cari", 200);
    m_kodu = lineEdit("ed_urun_kodu", 50);
    m_barkod = lineEdit("ed_barkod", 30);
    m_adi = lineEdit("ed_urun_adi", 250);
    m_depo = lookupCombo("cb_depo", QStringLiteral("select id, depo_adi from depo order by depo_adi"), QStringLiteral("DEPO_ADI"));
    m_tipi = new ui::KindChooser(codes::stokHareketKinds(), filterPanel());
    m_tipi->setObjectName(QStringLiteral("cb_islem_tipi"));
    // The "Tümü" entry carries a null QVariant, which filter() turns into 0 through toInt.
    m_girisCikis = choiceCombo("cb_giris_cikis", {{QVariant(), QStringLiteral("Tümü")},
                                                  {codes::GirisCikis::Giris, codes::urunGirisCikisCaption(codes::GirisCikis::Giris)},
                                                  {codes::GirisCikis::Cikis, codes::urunGirisCikisCaption(codes::GirisCikis::Cikis)}});
    addFilterRow(0, 0, QStringLiteral("Evrak No "), m_evrakNo);
    addFilterRow(1, 0, QStringLiteral("Evrak Tarihi"), dateRange("ed_ftarih", "ed_etarih", &m_ftarih, &m_etarih));
    addFilterRow(2, 0, QStringLiteral("Cari Hesap"), m_cari);
    addFilterRow(0, 1, QStringLiteral("Depo"), m_depo);
    addFilterRow(1, 1, QStringLiteral("İşlem Tipi"), m_tipi);
    addFilterRow(2, 1, QStringLiteral("Giriş/Çıkış"), m_girisCikis);
    // Code and barcode share one panel cell, so each gets a minimum width instead of being
    // squeezed.
    m_kodu->setMinimumWidth(110);
    m_barkod->setMinimumWidth(110);
    addFilterRow(0, 2, QStringLiteral("Kodu/Barkod "), row({m_kodu, m_barkod}));
    addFilterRow(1, 2, QStringLiteral("Ürün Adı"), m_adi);
    // Grid columns 1, 3 and 5 share the spare width equally; the others keep their natural size.
    for (int c : {1, 3, 5})
        filterLayout()->setColumnStretch(c, 1);
    // A product chosen by key stays chosen only while its boxes show it.
    for (QLineEdit* e : {m_kodu, m_adi})
        connect(e, &QLineEdit::textEdited, this, [this] { m_stokId = QVariant(); });

    addSearchButton();
    connect(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &TFrm_Stok_Hareket::bt_duzenleClick);
    connect(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &TFrm_Stok_Hareket::bt_inceleClick);
    addClosingButtons();

    using ui::ColumnFormat;
    using ui::GridColumn;
    // ISLEM_YERI, TIPI and GIRIS_CIKIS hold codes that are shown as names through lookups built
    // from the code name tables and parented to this window.
    grid()->setColumns({
        GridColumn("ISLEM_YERI", QStringLiteral(" ")).withLookup(ledgers::lookupOf(ledgers::stokOriginNames(), this)).withWidth(40),
        GridColumn("TIPI", QStringLiteral("İşlem Tipi")).withLookup(ledgers::lookupOf(ledgers::stokHareketKindNames(), this)).withWidth(170),
        GridColumn("TARIH", QStringLiteral("Evrak Tarihi"), ColumnFormat::Date),
        GridColumn("EVRAK_NO", QStringLiteral("Evrak No")),
        GridColumn("BARKOD", QStringLiteral("Barkod")).withWidth(110),
        GridColumn("STOK_KODU", QStringLiteral("Ürün Kodu")),
        GridColumn("STOK_ADI", QStringLiteral("Ürün Adı")).withWidth(220),
        GridColumn("BIRIM", QStringLiteral("Birim")),
        GridColumn("GIRIS", QStringLiteral("Giriş Miktar"), ColumnFormat::Quantity),
        GridColumn("CIKIS", QStringLiteral("Çıkış Miktar"), ColumnFormat::Quantity),
        GridColumn("GIRIS_TUTAR", QStringLiteral("Giriş Tutar"), ColumnFormat::Money),
        GridColumn("CIKIS_TUTAR", QStringLiteral("Çıkış Tutar"), ColumnFormat::Money),
        GridColumn("UNVANI", QStringLiteral("Cari Hesap")).withWidth(180),
        GridColumn("DEPO_ADI", QStringLiteral("Depo")),
        GridColumn("GIRIS_CIKIS", QStringLiteral("Giriş/Çıkış")).withLookup(ledgers::lookupOf(ledgers::stokGirisCikisNames(), this)),
    });
    // N is not a grid column; it is totalled as an integer under "Kayıt" beside the four quantity
    // and amount sums.
    setTotals({{QStringLiteral("N"), QStringLiteral("Kayıt"), ui::ColumnFormat::Int},
               {QStringLiteral("GIRIS"), QStringLiteral("Giriş Miktar"), ui::ColumnFormat::Quantity},
               {QStringLiteral("CIKIS"), QStringLiteral("Çıkış Miktar"), ui::ColumnFormat::Quantity},
               {QStringLiteral("GIRIS_TUTAR"), QStringLiteral("Giriş Tutar"), ui::ColumnFormat::Money},
               {QStringLiteral("CIKIS_TUTAR"), QStringLiteral("Çıkış Tutar"), ui::ColumnFormat::Money}});
    // Activating a row acts like İncele and opens its document in View mode.
    connect(grid(), &ui::DataGrid::rowActivated, this, [this] { bt_inceleClick(); });
    resize(1200, 640);
}

ledgers::StokHareketFilter TFrm_Stok_Hareket::filter() const
{
    ledgers::StokHareketFilter f;
    f.evrakNo = m_evrakNo->text();
    f.from = m_ftarih->date();
    f.to = m_etarih->date();
    f.cari = m_cari->text();
    f.depoId = m_depo->key();
    f.kinds = m_tipi->chosen();
    f.girisCikis = m_girisCikis->currentData().toInt();
    f.urunKodu = m_kodu->text();
    f.barkod = m_barkod->text();
    f.urunAdi = m_adi->text();
    // This stays null unless showProduct set it and neither the code box nor the name box has been
    // edited since.
    f.stokId = m_stokId;
    return f;
}

void TFrm_Stok_Hareket::showProduct(const QVariant& stokId, const QString& kodu, const QString& adi)
{
    m_kodu->setText(kodu);
    m_barkod->clear();
    m_adi->setText(adi);
    // The key is set after the boxes are filled, and textEdited fires only on typing, so setText
    // never clears it.
    m_stokId = stokId;
    // The search runs at once, by the same path as the search button.
    bt_sorgulaClick();
}

void TFrm_Stok_Hareket::bt_sorgulaClick()
{
    // Each search rebuilds the statement from the panel as it stands, m_stokId included.
    runStatement(ledgers::stokHareketSql(filter()));
}

void TFrm_Stok_Hareket::bt_duzenleClick()
{
    // The whole open, including the irsaliye query in openRowDocument, runs inside ui::guarded.
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::Edit); });
}

void TFrm_Stok_Hareket::bt_inceleClick()
{
    ui::guarded(this, [this] { openRowDocument(documents::OpenMode::View); });
}

void TFrm_Stok_Hareket::openRowDocument(documents::OpenMode mode)
{
    // haveRow is given the message to show for an empty grid; with no current row there is nothing
    // to open.
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    // The document is chosen from the row's origin and its three reference columns; an empty
    // optional means none of them applies.
    std::optional<ledgers::DocumentRef> doc =
        ledgers::stokHareketDocument(currentValue(QStringLiteral("ISLEM_YERI")), currentValue(QStringLiteral("STOK_REF")),
                                     currentValue(QStringLiteral("IRSALIYE_REF")), currentValue(QStringLiteral("FATURA_REF")));
    if (!doc) {
        ui::MessageService::info(QStringLiteral("Bu hareketin belgesi bulunamadı !"), this);
        return;
    }
    if (doc->table == store::DocumentTable::Irsaliye) {
        // An invoiced dispatch note is changed through its invoice only.
        TFrm_DataModule* dm = TFrm_DataModule::instance();
        // fatura_id is read from the database, not from the grid, so an invoice made after the
        // search still redirects.
        const QVariant fatura = data::Query::scalar(dm->IBDatabase, dm->Tr_List,
                                                    QStringLiteral("select fatura_id from irsaliye where id = :ID"),
                                                    {{QStringLiteral("ID"), doc->id}});
        // A NULL or 0 fatura_id means the note is not invoiced, and it opens as itself.
        if (!fatura.isNull() && fatura.toLongLong() != 0) {
            ui::MessageService::info(QStringLiteral("İrsaliye faturalandırılmış !"), this);
            const QVariant ref = currentValue(QStringLiteral("FATURA_REF"));
            // The row's FATURA_REF wins, and the fatura_id just read is used only when FATURA_REF
            // is NULL or 0. For example, FATURA_REF 0 with fatura_id 57 opens invoice 57. The
            // notice is shown in View mode too.
            doc = ledgers::DocumentRef{store::DocumentTable::Fatura, ref.isNull() || ref.toLongLong() == 0 ? fatura : ref};
        }
    }
    // Only an Edit open that openDocument reports as true re-runs the search; viewing never
    // refreshes.
    if (ledgers::openDocument(*doc, mode, this) && mode == documents::OpenMode::Edit)
        refreshResult();
}
