/*
 * Implements one table-driven dialog for nine simple definition lists. tanimVariants holds one row
 * per kind, naming the data module's dataset, the captions, the name field and the usage check,
 * and the constructor builds the grid and buttons from that row. Rows are added, edited in place
 * and deleted inside the dataset's own transaction. Only "Kaydet" commits and only "İptal" rolls
 * back, and both go through leave, which re-reads the other definition lists on that transaction
 * and closes the datasets this window opened. Escape and the close box do nothing until leave has
 * run.
 */
#include "master/tanim.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/transaction.h"
#include "master/usage.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/datagrid.h"
#include "ui/enterastab.h"
#include "ui/lookup.h"
#include "ui/messageservice.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QVBoxLayout>

namespace master {

// The list is a function-local static, built once on the first call and shared by every window.
// Its order matters: tanimVariant falls back to the first row, and leave walks every row's dataset
// name.
const QList<TanimVariant>& tanimVariants()
{
    using U = TanimVariant::UseCheck;
    static const QList<TanimVariant> variants = {
        {TanimKind::Birim, "TFrm_Birim", "Birim Tanımları", "Tbl_Birim", "BIRIM", "BIRIM", "Birim", U::None},
        {TanimKind::Marka, "TFrm_Marka", "Marka Tanımları", "Tbl_Marka", "MARKA", "MARKA", "Marka", U::None},
        {TanimKind::Raf, "TFrm_Raf", "Raf Tanımları", "Tbl_Raf", "RAF", "RAF", "Raf", U::None},
        {TanimKind::Uretici, "TFrm_Uretici", "Üretici Tanımları", "Tbl_Uretici", "URETICI", "URETICI", "Üretici", U::None},
        {TanimKind::Urun_Tipi, "TFrm_Urun_Tipi", "Ürün Tipi Tanımları", "Tbl_Stok_Tipi", "STOK_TIPI", "STOK_TIPI", "Ürün Tipi",
         U::None},
        {TanimKind::Depo_Tipi, "TFrm_Depo_Tipi", "Depo Tipi Tanımları", "Tbl_Depo_Tipi", "DEPO_TIPI", "DEPO_TIPI", "Depo Tipi",
         U::None},
        {TanimKind::Kasa_Islem_Turu, "TFrm_Kasa_Islem_Turu", "Kasa İşlem Türü Tanımları", "Tbl_Kasa_Islem_Turu",
         "KASA_ISLEM_TURU", "ISLEM_TURU", "Kasa İşlem Türü", U::None},
        {TanimKind::Kasa_Kart, "TFrm_Kasa_Kart", "Kasa Tanımları", "Tbl_Kasa", "KASA", "KASA", "Kasa Adı", U::Kasa},
        {TanimKind::Depo, "TFrm_Depo", "Depo Tanımları", "Tbl_Depo", "DEPO", "DEPO_ADI", "Depo Adı", U::Depo},
    };
    return variants;
}

const TanimVariant& tanimVariant(TanimKind kind)
{
    for (const TanimVariant& v : tanimVariants()) {
        if (v.kind == kind)
            return v;
    }
    // A kind with no row gets the first row (Birim) rather than a failure, so callers always
    // receive a usable variant.
    return tanimVariants().first();
}

} // namespace master

using master::TanimKind;

int TFrm_Tanim::open(TanimKind kind, QWidget* parent)
{
    // The window lives on the stack for the modal run. exec returns the Accepted or Rejected code
    // that leave passes to done.
    TFrm_Tanim w(kind, parent);
    return w.exec();
}

TFrm_Tanim::TFrm_Tanim(TanimKind kind, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_variant(master::tanimVariant(kind))
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    setObjectName(QLatin1String(m_variant.className));
    setWindowTitle(QString::fromUtf8(m_variant.caption));
    setModal(true);
    ui::EnterAsTab::install(this);

    m_ds = dm->dataSet(QLatin1String(m_variant.dataSet));
    // Only datasets that were closed on entry go into m_opened. A dataset already open belongs to
    // another window and is left open when this one leaves.
    QList<data::DataSet*> needed{m_ds};
    if (kind == TanimKind::Depo)
        needed.prepend(dm->Tbl_Depo_Tipi);
    for (data::DataSet* ds : needed) {
        if (!ds->isOpen()) {
            ds->open();
            m_opened.append(ds);
        }
    }
    m_model = new data::DataSetModel(m_ds, this);

    m_grid = new ui::DataGrid(this);
    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    // ID is hidden and locked. The name column narrows from 300 to 220 for warehouses to make room
    // for the 160-wide type column.
    QList<ui::GridColumn> columns{ui::GridColumn("ID", QStringLiteral("Kodu"), ui::ColumnFormat::Int).hidden().locked(),
                                  ui::GridColumn(QLatin1String(m_variant.nameField), QString::fromUtf8(m_variant.nameCaption))
                                      .withWidth(kind == TanimKind::Depo ? 220 : 300)};
    QPushButton* depoTipi = nullptr;
    if (kind == TanimKind::Depo) {
        auto* tipler = new ui::Lookup(this);
        // The lookup is built on a model over Tbl_Depo_Tipi with ID and DEPO_TIPI, and the grid
        // column shows it for the warehouse's DEPO_TIPI value.
        tipler->setModel(new data::DataSetModel(dm->Tbl_Depo_Tipi, this), QStringLiteral("ID"), QStringLiteral("DEPO_TIPI"));
        columns.append(ui::GridColumn("DEPO_TIPI", QStringLiteral("Depo Tipi")).withLookup(tipler).withWidth(160));
        depoTipi = new QPushButton(QStringLiteral("Depo Tipi Ekle"), this);
        depoTipi->setObjectName(QStringLiteral("bt_depo_tipi_ekle"));
        ui::connectGuarded(depoTipi, &QPushButton::clicked, this, &TFrm_Tanim::bt_depo_tipi_ekleClick);
    }
    if (kind == TanimKind::Birim)
        columns.append(ui::GridColumn("UNECE_KODU", QStringLiteral("UN/ECE Kodu (e-Fatura)")).withWidth(150));
    m_grid->setColumns(columns);
    m_grid->setReadOnly(false);
    m_grid->addSummary(QLatin1String(m_variant.nameField), ui::DataGrid::SummaryKind::Count);
    // The filter on the grid's view catches the Down key on the last row; see eventFilter.
    m_grid->view()->installEventFilter(this);

    auto* ekle = new QPushButton(QStringLiteral("Kayıt Ekle"), this);
    ekle->setObjectName(QStringLiteral("bt_kayit_ekle"));
    auto* sil = new QPushButton(QStringLiteral("Kayıt Sil"), this);
    sil->setObjectName(QStringLiteral("bt_kayit_sil"));
    auto* kaydet = new QPushButton(QStringLiteral("Kaydet"), this);
    kaydet->setObjectName(QStringLiteral("bt_kaydet"));
    auto* iptal = new QPushButton(QStringLiteral("İptal"), this);
    iptal->setObjectName(QStringLiteral("bt_iptal"));
    ui::connectGuarded(ekle, &QPushButton::clicked, this, &TFrm_Tanim::bt_kayit_ekleClick);
    ui::connectGuarded(sil, &QPushButton::clicked, this, &TFrm_Tanim::bt_kayit_silClick);
    ui::connectGuarded(kaydet, &QPushButton::clicked, this, &TFrm_Tanim::bt_kaydetClick);
    ui::connectGuarded(iptal, &QPushButton::clicked, this, &TFrm_Tanim::bt_iptalClick);

    auto* buttons = new QHBoxLayout;
    // depoTipi is null for every kind except Depo, and the null check skips it.
    for (QPushButton* b : {ekle, sil, depoTipi}) {
        if (b) {
            // With auto-default off, no button becomes the dialog's default, so Enter in the grid
            // does not press "Kaydet" or "Kayıt Ekle".
            b->setAutoDefault(false);
            buttons->addWidget(b);
        }
    }
    buttons->addStretch();
    for (QPushButton* b : {kaydet, iptal}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    auto* main = new QVBoxLayout(this);
    main->addWidget(m_grid, 1);
    main->addLayout(buttons);
    // The kinds that carry a third column (Depo and Birim) get 520 pixels instead of 420.
    resize(kind == TanimKind::Depo || kind == TanimKind::Birim ? 520 : 420, 420);
}

TFrm_Tanim::~TFrm_Tanim()
{
    // This closes whatever leave did not already close. leave clears m_opened, and a QPointer that
    // has gone null is skipped.
    for (const QPointer<data::DataSet>& ds : std::as_const(m_opened)) {
        if (ds)
            ds->close();
    }
}

void TFrm_Tanim::focusName(int sourceRow)
{
    // The dataset row is mapped to the grid's sorted and filtered row. A row that is not shown
    // gives a negative value, and nothing is focused.
    const int row = m_grid->rowOfSource(sourceRow);
    if (row < 0)
        return;
    m_grid->setCurrentRow(row);
    const int column = m_model->columnOf(QLatin1String(m_variant.nameField));
    const QModelIndex cell = m_grid->proxy()->index(row, column);
    m_grid->view()->setCurrentIndex(cell);
    m_grid->view()->setFocus(Qt::OtherFocusReason);
    // The editor opens straight on the name cell, so the user can type the new definition at once.
    m_grid->view()->edit(cell);
}

void TFrm_Tanim::bt_kayit_ekleClick()
{
    // Any edit in progress is posted first, so that append does not discard it.
    if (m_ds->isEditing())
        m_ds->post();
    m_ds->last();
    m_ds->append();
    // The blank row is posted at once, so it exists in the dataset and the transaction before
    // anything is typed. "İptal" rolls it back along with everything else.
    m_ds->post();
    focusName(m_ds->currentRow());
}

bool TFrm_Tanim::inUse()
{
    using U = master::TanimVariant::UseCheck;
    // The ID of the dataset's current row is checked. The query runs in the dataset's own
    // transaction, so references posted but not yet committed in it count as well.
    const QVariant id = m_ds->value(QStringLiteral("ID"));
    switch (m_variant.useCheck) {
    case U::Kasa: return master::usage::kasa(m_ds->database(), m_ds->transaction(), id);
    case U::Depo: return master::usage::depo(m_ds->database(), m_ds->transaction(), id);
    case U::None: break;
    }
    return false;
}

void TFrm_Tanim::bt_kayit_silClick()
{
    if (m_ds->isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Silinecek kayıt bulunamadı !"), this);
        return;
    }
    // The grid may be sorted, so the dataset's current row is first moved to the row selected in
    // the grid before the usage check and the delete.
    const int row = m_grid->currentSourceRow();
    if (row >= 0)
        m_ds->setCurrentRow(row);
    if (inUse()) {
        ui::MessageService::info(master::usage::refusal(), this);
        return;
    }
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz?"), this))
        return;
    m_ds->remove();
    // After the delete, refresh re-reads the list inside the same uncommitted transaction.
    m_ds->refresh();
}

void TFrm_Tanim::bt_kaydetClick()
{
    // A pending edit must be posted before the commit, or it would not be part of what is
    // committed.
    if (m_ds->isEditing())
        m_ds->post();
    // commitRetaining commits but keeps the transaction context open. Other datasets on the same
    // transaction stay usable.
    m_ds->transaction()->commitRetaining();
    leave(QDialog::Accepted);
}

void TFrm_Tanim::bt_iptalClick()
{
    m_ds->cancel();
    // cancel drops only the unposted edit. rollbackRetaining also undoes posted rows, including
    // blank rows appended by "Kayıt Ekle".
    m_ds->transaction()->rollbackRetaining();
    leave(QDialog::Rejected);
}

void TFrm_Tanim::bt_depo_tipi_ekleClick()
{
    // Stored first: the types window saves or cancels the shared transaction, these rows with it.
    if (m_ds->isEditing())
        m_ds->post();
    // When the nested types window leaves, its refresh loop also re-reads this window's list, as
    // long as the list shares the transaction and is not being edited.
    TFrm_Depo_Tipi::open(this);
}

void TFrm_Tanim::leave(int result)
{
    // The transaction may have carried other definitions windows' rows too (the warehouse
    // window under its warehouse types): every definitions list on it re-reads.
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    QStringList names;
    for (const master::TanimVariant& v : master::tanimVariants())
        names << QLatin1String(v.dataSet);
    // The two group tables are not definition kinds, but they are re-read the same way when they
    // are open on this transaction.
    names << QStringLiteral("Tbl_Stok_Grup") << QStringLiteral("Tbl_Cari_Grup");
    for (const QString& n : std::as_const(names)) {
        data::DataSet* ds = dm->dataSet(n);
        // Datasets being edited are skipped, so a refresh cannot throw away an edit in progress in
        // another window.
        if (ds && ds->isOpen() && !ds->isEditing() && ds->transaction() == m_ds->transaction())
            ds->refresh();
    }
    for (const QPointer<data::DataSet>& ds : std::as_const(m_opened)) {
        if (ds)
            ds->close();
    }
    // m_opened is cleared so the destructor does not close the same datasets a second time.
    m_opened.clear();
    // The flag is set before done, so closeEvent lets any close that follows go through.
    m_leaving = true;
    done(result);
}

void TFrm_Tanim::reject()
{
    // No close box and no Escape: "Kaydet" or "İptal" leaves the window.
}

void TFrm_Tanim::closeEvent(QCloseEvent* event)
{
    // Until leave sets m_leaving, every close request is ignored.
    if (!m_leaving)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool TFrm_Tanim::eventFilter(QObject* watched, QEvent* event)
{
    // Moving down past the last row appends a new one, as in the grid of the definitions.
    if (watched == m_grid->view() && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // This fires only on a plain Down press on the last visible row. Returning true consumes
        // the key, so the view does not also move.
        if (key->key() == Qt::Key_Down && key->modifiers() == Qt::NoModifier && m_grid->currentRow() == m_grid->rowCount() - 1) {
            ui::guarded(this, [this] { bt_kayit_ekleClick(); });
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
