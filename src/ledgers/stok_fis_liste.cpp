/*
 * Builds and drives the stock receipt list window: a filter panel whose values become a
 * StokFisFilter, a read-only result DataSet shown in a grid, and buttons that open, copy, delete
 * or export the selected receipt. bt_sorgulaClick turns the filters into SQL and parameters
 * through stokFisSearch and sets m_searched; refreshResult, haveRow and currentId all check that
 * flag and that the result set is open, so no row action does anything before the first search.
 * For new and copy, transfer rows go to the transfer window and the other kinds to the receipt
 * window, while edit and view pass through documents::openDocument for the StokFis table. A
 * documents-changed subscription re-reads the result whenever a StokFis document changes and keeps
 * the selected ID where it still exists.
 */
#include "ledgers/stok_fis_liste.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "documents/document.h"
#include "documents/opener.h"
#include "ledgers/depo_transfer.h"
#include "ledgers/stok_fis.h"
#include "ledgers/stok_fis_rules.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/kindchooser.h"
#include "ui/lookup.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Creates a line edit owned by parent, with an object name set and input capped at maxLength
// characters.
QLineEdit* textBox(const char* name, int maxLength, QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setMaxLength(maxLength);
    return e;
}

// autoDefault is turned off so a focused button does not take on default-button behaviour for the
// Enter key.
QPushButton* button(const QString& text, const char* name, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    return b;
}

// Reads TIPI from the given dataset row; this decides whether copying opens the transfer window or
// the receipt window.
bool isTransferRow(data::DataSet* ds, int row)
{
    return ds->value(row, QStringLiteral("TIPI")).toInt() == codes::StokFisTipi::DepoTransfer;
}

} // namespace

// WindowRef keeps a single window: instance.open builds one only when none exists and reports that
// through created. Only a newly built window is shown modeless, so later calls return the existing
// window without showing it again.
TFrm_Stok_Fis_Liste* TFrm_Stok_Fis_Liste::open(QWidget* mainWindow)
{
    bool created = false;
    TFrm_Stok_Fis_Liste* w = instance.open([] { return new TFrm_Stok_Fis_Liste; }, &created);
    if (created)
        ui::showModeless(w, mainWindow);
    return w;
}

TFrm_Stok_Fis_Liste::TFrm_Stok_Fis_Liste(QWidget* parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TFrm_Stok_Fis_Liste"));
    setWindowTitle(QStringLiteral("Ürün Fiş Listesi"));
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // The result set is read-only and is given SQL only by a search; until then it stays unopened.
    m_ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_ds->setReadOnly(true);
    m_model = new data::DataSetModel(m_ds, this);
    // The depot lookup is loaded at once, ordered by id, to feed the Depo filter combo.
    m_depoLkp = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    m_depoLkp->setSelectSql(QStringLiteral("select id, depo_adi from depo order by id"));
    m_depoLkp->setReadOnly(true);
    m_depoModel = new data::DataSetModel(m_depoLkp, this);
    ui::guarded(parent, [&] { m_depoLkp->open(); });

    auto* title = new QLabel(QStringLiteral("ÜRÜN FİŞ LİSTESİ"), this);
    title->setObjectName(QStringLiteral("lb_baslik"));
    QFont tf = title->font();
    tf.setBold(true);
    tf.setPointSize(tf.pointSize() + 4);
    title->setFont(tf);

    auto* filters = new QWidget(this);
    filters->setObjectName(QStringLiteral("pn_filtre"));
    auto* f = new QGridLayout(filters);
    f->setContentsMargins(0, 0, 0, 0);
    m_evrakNo = textBox("ed_evrak_no", 50, filters);
    m_ftarih = new ui::DateEdit(filters);
    m_ftarih->setObjectName(QStringLiteral("de_ftarih"));
    m_etarih = new ui::DateEdit(filters);
    m_etarih->setObjectName(QStringLiteral("de_etarih"));
    // Both date boxes get the same fixed width so the From–To pair lines up.
    for (ui::DateEdit* d : {m_ftarih, m_etarih})
        d->setFixedWidth(120);
    m_cari = textBox("ed_cari", 200, filters);
    m_depo = new ui::LookupCombo(filters);
    m_depo->setObjectName(QStringLiteral("lc_depo"));
    m_depo->setLookupModel(m_depoModel, QStringLiteral("ID"), QStringLiteral("DEPO_ADI"));
    // Clearable, so the depot filter can be emptied; key() then gives the filter no depot.
    m_depo->setClearable(true);
    ui::KindChooser::Kinds kinds;
    // Every kind from StokGiris through DepoTransfer is listed, so this loop relies on those codes
    // being consecutive; the Yeni menu and the grid lookup use the same range.
    for (int t = codes::StokFisTipi::StokGiris; t <= codes::StokFisTipi::DepoTransfer; ++t)
        kinds.append({t, codes::stokFisMenuCaption(t)});
    m_tipler = new ui::KindChooser(kinds, filters);
    m_tipler->setObjectName(QStringLiteral("cb_islem_tipi"));
    m_tipler->setCountCaption(QStringLiteral("%1 işlem tipi"));
    m_girisCikis = new QComboBox(filters);
    m_girisCikis->setObjectName(QStringLiteral("cb_giris_cikis"));
    // Data 0 stands for all directions; bt_sorgulaClick passes it into filter.girisCikis
    // unchanged.
    m_girisCikis->addItem(QStringLiteral("Tümü"), 0);
    m_girisCikis->addItem(QStringLiteral("Ürün Giriş"), codes::GirisCikis::Giris);
    m_girisCikis->addItem(QStringLiteral("Ürün Çıkış"), codes::GirisCikis::Cikis);
    m_teslimEden = textBox("ed_teslim_eden", 200, filters);
    m_teslimAlan = textBox("ed_teslim_alan", 200, filters);

    auto* dates = new QHBoxLayout;
    dates->addWidget(m_ftarih);
    dates->addWidget(new QLabel(QStringLiteral("-"), filters));
    dates->addWidget(m_etarih);
    dates->addStretch();
    f->addWidget(new QLabel(QStringLiteral("Evrak No "), filters), 0, 0);
    f->addWidget(m_evrakNo, 0, 1);
    f->addWidget(new QLabel(QStringLiteral("Evrak Tarihi"), filters), 1, 0);
    f->addLayout(dates, 1, 1);
    f->addWidget(new QLabel(QStringLiteral("Cari Hesap"), filters), 2, 0);
    f->addWidget(m_cari, 2, 1);
    f->addWidget(new QLabel(QStringLiteral("Depo"), filters), 0, 2);
    f->addWidget(m_depo, 0, 3);
    f->addWidget(new QLabel(QStringLiteral("İşlem Tipi"), filters), 1, 2);
    f->addWidget(m_tipler, 1, 3);
    f->addWidget(new QLabel(QStringLiteral("Giriş/Çıkış"), filters), 2, 2);
    f->addWidget(m_girisCikis, 2, 3);
    f->addWidget(new QLabel(QStringLiteral("Teslim Eden"), filters), 0, 4);
    f->addWidget(m_teslimEden, 0, 5);
    f->addWidget(new QLabel(QStringLiteral("Teslim Alan"), filters), 1, 4);
    f->addWidget(m_teslimAlan, 1, 5);
    f->setColumnStretch(1, 2);
    f->setColumnStretch(3, 2);
    f->setColumnStretch(5, 2);

    auto* buttons = new QHBoxLayout;
    auto* sorgula = button(QStringLiteral("Sorgula"), "bt_sorgula", this);
    auto* yeni = new QToolButton(this);
    yeni->setObjectName(QStringLiteral("bt_yeni"));
    yeni->setText(QStringLiteral("Yeni"));
    yeni->setPopupMode(QToolButton::InstantPopup);
    yeni->setMinimumWidth(80);
    auto* yeniMenu = new QMenu(yeni);
    for (int t = codes::StokFisTipi::StokGiris; t <= codes::StokFisTipi::DepoTransfer; ++t) {
        QAction* a = yeniMenu->addAction(codes::stokFisMenuCaption(t));
        a->setObjectName(QStringLiteral("mi_yeni_%1").arg(t));
        // t is captured by value, so each menu action opens a receipt of its own kind.
        connect(a, &QAction::triggered, this, [this, t] { newReceipt(t); });
    }
    yeni->setMenu(yeniMenu);
    auto* kopyala = button(QStringLiteral("Kopyala"), "bt_kopyala", this);
    auto* duzenle = button(QStringLiteral("Düzenle"), "bt_duzenle", this);
    auto* incele = button(QStringLiteral("İncele"), "bt_incele", this);
    auto* sil = button(QStringLiteral("Sil"), "bt_sil", this);
    auto* excel = button(QStringLiteral("Excel'e Aktar >>"), "bt_excele_aktar", this);
    auto* kapat = button(QStringLiteral("KAPAT"), "bt_kapat", this);
    buttons->addStretch();
    buttons->addWidget(sorgula);
    buttons->addWidget(yeni);
    for (QPushButton* b : {kopyala, duzenle, incele, sil, excel, kapat})
        buttons->addWidget(b);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);
    // The grid shows TIPI through a lookup of stokFisCaption names, while the filter and the Yeni
    // menu use stokFisMenuCaption.
    QList<QPair<QVariant, QString>> kindNames;
    for (int t = codes::StokFisTipi::StokGiris; t <= codes::StokFisTipi::DepoTransfer; ++t)
        kindNames.append({t, codes::stokFisCaption(t)});
    auto* kindLookup = new ui::Lookup(kindNames, this);
    using ui::ColumnFormat;
    using ui::GridColumn;
    m_grid->setColumns({
        GridColumn(QStringLiteral("EVRAK_NO"), QStringLiteral("Evrak No")).withWidth(110),
        GridColumn(QStringLiteral("TARIH"), QStringLiteral("Evrak Tarihi"), ColumnFormat::Date).withWidth(95),
        GridColumn(QStringLiteral("TIPI"), QStringLiteral("İşlem Tipi")).withLookup(kindLookup).withWidth(150),
        GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Cari Hesap")).withWidth(160),
        GridColumn(QStringLiteral("DEPO_ADI"), QStringLiteral("Depo")).withWidth(110),
        GridColumn(QStringLiteral("TRANSFER_DEPO_ADI"), QStringLiteral("Giriş Depo")).withWidth(110).hidden(),
        GridColumn(QStringLiteral("TESLIM_EDEN"), QStringLiteral("Teslim Eden")).withWidth(120),
        GridColumn(QStringLiteral("TESLIM_ALAN"), QStringLiteral("Teslim Alan")).withWidth(120),
        GridColumn(QStringLiteral("TESLIM_TARIHI"), QStringLiteral("Teslim Tarihi"), ColumnFormat::Date).withWidth(95),
        GridColumn(QStringLiteral("TESLIM_SEKLI"), QStringLiteral("Teslim Şekli")).withWidth(110),
        GridColumn(QStringLiteral("TESLIM_YERI"), QStringLiteral("Teslim Yeri")).withWidth(120),
    });
    m_grid->setStretchField(QStringLiteral("UNVANI"));
    // Activating a row takes the same path as Düzenle, opening it for editing.
    connect(m_grid, &ui::DataGrid::rowActivated, this, [this] { bt_duzenleClick(); });

    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(filters);
    main->addLayout(buttons);
    main->addWidget(m_grid, 1);

    connect(sorgula, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_sorgulaClick);
    connect(kopyala, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_kopyalaClick);
    connect(duzenle, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_duzenleClick);
    connect(incele, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_inceleClick);
    connect(sil, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_silClick);
    connect(excel, &QPushButton::clicked, this, &TFrm_Stok_Fis_Liste::bt_excele_aktarClick);
    connect(kapat, &QPushButton::clicked, this, &QWidget::close);
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    // Escape closes the window just as KAPAT does.
    connect(esc, &QShortcut::activated, this, &QWidget::close);
    // Only changes to the StokFis table trigger a re-read; refreshResult itself returns early if
    // no search has been run.
    documents::onDocumentsChanged(this, [this](store::DocumentTable t) {
        if (t == store::DocumentTable::StokFis)
            ui::guarded(this, [&] { refreshResult(); });
    });
    resize(1100, 600);
}

TFrm_Stok_Fis_Liste::~TFrm_Stok_Fis_Liste()
{
    // Closes the result set before its owner goes away.
    m_ds->close();
}

QList<int> TFrm_Stok_Fis_Liste::chosenKinds() const
{
    return m_tipler->chosen();
}

void TFrm_Stok_Fis_Liste::setChosenKinds(const QList<int>& kinds)
{
    m_tipler->setChosen(kinds);
}

// Collects every filter widget into a StokFisFilter; stokFisSearch returns both the SQL text and
// its named parameters, so no SQL is built here.
void TFrm_Stok_Fis_Liste::bt_sorgulaClick()
{
    ledgers::StokFisFilter filter;
    filter.evrakNo = m_evrakNo->text();
    filter.ftarih = m_ftarih->value().toDate();
    filter.etarih = m_etarih->value().toDate();
    filter.cari = m_cari->text();
    filter.depoId = m_depo->key();
    filter.tipler = chosenKinds();
    filter.girisCikis = m_girisCikis->currentData().toInt();
    filter.teslimEden = m_teslimEden->text();
    filter.teslimAlan = m_teslimAlan->text();
    const ledgers::SearchStatement s = ledgers::stokFisSearch(filter);
    ui::guarded(this, [&] {
        // The set is closed before its SQL and parameters change, then each parameter from the
        // statement is bound by name before opening.
        m_ds->close();
        m_ds->setSelectSql(s.sql);
        for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
            m_ds->setParam(it.key(), it.value());
        m_ds->open();
        // m_searched is set only after open returns, so row actions stay inert until a search has
        // produced a result.
        m_searched = true;
        // Selecting the first row gives Düzenle, İncele, Kopyala and Sil a current ID straight
        // after a search.
        if (m_grid->rowCount() > 0)
            m_grid->setCurrentRow(0);
    });
}

void TFrm_Stok_Fis_Liste::refreshResult()
{
    if (!m_searched || !m_ds->isOpen())
        return;
    // The current ID is taken before the refresh so the same receipt can be found again
    // afterwards.
    const QVariant id = currentId();
    m_ds->refresh();
    // locate moves the dataset to the row with that ID; rowOfSource maps it to the grid's row. If
    // the receipt is gone, for example after a delete, the selection is not restored.
    if (!id.isNull() && m_ds->locate(QStringLiteral("ID"), id))
        m_grid->setCurrentRow(m_grid->rowOfSource(m_ds->currentRow()));
}

QVariant TFrm_Stok_Fis_Liste::currentId() const
{
    // currentSourceRow gives the dataset row behind the grid's current row; a negative row or a
    // closed set yields a null ID.
    const int row = m_grid->currentSourceRow();
    return row < 0 || !m_ds->isOpen() ? QVariant() : m_ds->value(row, QStringLiteral("ID"));
}

// Returns false silently before any search. With an empty result or no current row it shows
// emptyMessage only if one is given: Sil passes a text, the other actions pass an empty string and
// fail quietly.
bool TFrm_Stok_Fis_Liste::haveRow(const QString& emptyMessage)
{
    if (!m_searched || !m_ds->isOpen())
        return false;
    if (m_ds->isEmpty() || currentId().isNull()) {
        if (!emptyMessage.isEmpty())
            ui::MessageService::info(emptyMessage, this);
        return false;
    }
    return true;
}

void TFrm_Stok_Fis_Liste::newReceipt(int tipi)
{
    // Transfers open in the transfer window; every other kind opens in the receipt window with its
    // kind passed on.
    if (tipi == codes::StokFisTipi::DepoTransfer)
        TFrm_Depo_Transfer::openNew(this);
    else
        TFrm_Stok_Fis::openNew(tipi, this);
}

void TFrm_Stok_Fis_Liste::bt_kopyalaClick()
{
    // With no result, nothing happens.
    if (!haveRow({}))
        return;
    const QVariant id = currentId();
    // The kind of the current row, not the filter, picks which window makes the copy.
    if (isTransferRow(m_ds, m_grid->currentSourceRow()))
        TFrm_Depo_Transfer::openCopy(id, this);
    else
        TFrm_Stok_Fis::openCopy(id, this);
}

void TFrm_Stok_Fis_Liste::bt_duzenleClick()
{
    if (!haveRow({}))
        return;
    // Edit and view do not branch on kind; openDocument receives only the StokFis table, the ID
    // and the mode.
    documents::openDocument({store::DocumentTable::StokFis, currentId(), documents::OpenMode::Edit, this});
}

void TFrm_Stok_Fis_Liste::bt_inceleClick()
{
    if (!haveRow({}))
        return;
    documents::openDocument({store::DocumentTable::StokFis, currentId(), documents::OpenMode::View, this});
}

void TFrm_Stok_Fis_Liste::bt_silClick()
{
    if (!haveRow(QStringLiteral("Silinecek kayıt bulunumadı !")))
        return;
    // Deletion needs both a current row and the user's confirmation.
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    const QVariant id = currentId();
    // The document deletes its header in a transaction of its own; the database takes the lines
    // and their movements with it.
    ui::guarded(this, [&] {
        documents::Document doc(TFrm_DataModule::instance(), store::DocumentTable::StokFis);
        // The document is opened in edit mode before remove; if opening fails nothing is removed,
        // but the result is still refreshed.
        if (doc.open(id, documents::OpenMode::Edit))
            doc.remove();
        refreshResult();
    });
}

void TFrm_Stok_Fis_Liste::bt_excele_aktarClick()
{
    // Exports the grid, not the dataset, as the user currently sees it.
    ui::exportGrid(m_grid, this);
}
