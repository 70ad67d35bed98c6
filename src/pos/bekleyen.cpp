/*
 * Lists the company's held sales in a grid on the left and the chosen sale's lines on the right.
 * Held sales this till has already claimed into its open sale are hidden by a filter proxy.
 * Selecting a row moves Tbl_Beklet's current row, which the lines grid follows. "Bekleyen Çağır"
 * (F2, double-click) asks QuickSale to resume the sale and closes the window; "Bekleyen İptal"
 * (F5) drops it; "Kapat" (F3) rejects.
 */
#include "bekleyen.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "pos/keypreview.h"
#include "pos/quicksale.h"
#include "store/datamodule.h"
#include "ui/datagrid.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QVBoxLayout>

namespace {

// Shown when resuming or dropping finds that another till already took the held sale.
const QString kTaken = QStringLiteral("Seçili bekleyen satış başka bir kasada çağrıldı.");

// Hides the held sales this till has already taken into its open sale.
class ClaimedFilter : public QSortFilterProxyModel {
public:
    ClaimedFilter(pos::QuickSale* sale, QObject* parent) : QSortFilterProxyModel(parent), m_sale(sale) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex&) const override
    {
        const data::DataSet* b = m_sale->dataModule()->Tbl_Beklet;
        // The row number is read straight from Tbl_Beklet, which relies on the heads model having
        // the same rows in the same order as the dataset.
        return !m_sale->isClaimed(b->value(row, QStringLiteral("ID")));
    }

private:
    pos::QuickSale* m_sale;
};

} // namespace

TFrm_Bekleyen::TFrm_Bekleyen(pos::QuickSale* sale, QWidget* parent)
    : QDialog(parent)
    , m_sale(sale)
{
    setObjectName(QStringLiteral("TFrm_Bekleyen"));
    setWindowTitle(QStringLiteral("Bekleyen Satışlar"));
    TFrm_DataModule* dm = sale->dataModule();
    // An already open dataset is refreshed, so sales parked since it was last read appear too.
    if (dm->Tbl_Beklet->isOpen())
        dm->Tbl_Beklet->refresh();
    else
        dm->Tbl_Beklet->open();

    m_heads = new data::DataSetModel(dm->Tbl_Beklet, this);
    // Chain: Tbl_Beklet, then m_heads, then the claim filter, then the grid. Grid row numbers are
    // the filter's rows, not the dataset's.
    m_visible = new ClaimedFilter(sale, this);
    m_visible->setSourceModel(m_heads);
    m_lines = new data::DataSetModel(dm->Tbl_Beklet_Stok, this);

    grid_beklet = new ui::DataGrid(this);
    grid_beklet->setObjectName(QStringLiteral("grid_beklet"));
    grid_beklet->setColumns({ui::GridColumn(QStringLiteral("TARIH"), QStringLiteral("İşlem Zamanı"), ui::ColumnFormat::DateTime).withWidth(150),
                             ui::GridColumn(QStringLiteral("UNVANI"), QStringLiteral("Ünvanı")).withWidth(200)});
    grid_beklet->setModel(m_visible);
    // Sorting is off, so the grid keeps the filter's row order.
    grid_beklet->setSortingEnabled(false);
    grid_beklet_stok = new ui::DataGrid(this);
    grid_beklet_stok->setObjectName(QStringLiteral("grid_beklet_stok"));
    grid_beklet_stok->setColumns({ui::GridColumn(QStringLiteral("STOK_ADI"), QStringLiteral("Ürün Adı")).withWidth(220),
                                  ui::GridColumn(QStringLiteral("MIKTAR"), QStringLiteral("Miktar"), ui::ColumnFormat::Quantity),
                                  ui::GridColumn(QStringLiteral("FIYAT"), QStringLiteral("Fiyat"), ui::ColumnFormat::Money)});
    grid_beklet_stok->setModel(m_lines);

    auto* call = new QPushButton(QStringLiteral("Bekleyen Çağır\n(F2)"), this);
    call->setObjectName(QStringLiteral("bt_cagir"));
    auto* close = new QPushButton(QStringLiteral("Kapat\n(F3)"), this);
    close->setObjectName(QStringLiteral("bt_kapat"));
    auto* drop = new QPushButton(QStringLiteral("Bekleyen İptal\n(F5)"), this);
    drop->setObjectName(QStringLiteral("bt_iptal"));
    for (QPushButton* b : {call, close, drop}) {
        b->setAutoDefault(false);
        b->setMinimumHeight(52);
    }
    auto* grids = new QHBoxLayout;
    grids->addWidget(grid_beklet, 1);
    grids->addWidget(grid_beklet_stok, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(call);
    buttons->addWidget(drop);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* root = new QVBoxLayout(this);
    root->addLayout(grids, 1);
    root->addLayout(buttons);
    resize(860, 480);

    connect(call, &QPushButton::clicked, this, &TFrm_Bekleyen::bt_cagirClick);
    // Closing only rejects. resumed() stays false.
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(drop, &QPushButton::clicked, this, &TFrm_Bekleyen::bt_iptalClick);
    connect(grid_beklet, &ui::DataGrid::currentRowChanged, this, &TFrm_Bekleyen::follow);
    connect(grid_beklet, &ui::DataGrid::rowActivated, this, [this](int) { bt_cagirClick(); });
    // Only plain F-keys are taken; with Ctrl or Alt held the key passes on. Returning true
    // consumes the key.
    pos::KeyPreview::install(this, [this](QKeyEvent* e) {
        if (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
            return false;
        switch (e->key()) {
        case Qt::Key_F2:
            bt_cagirClick();
            return true;
        case Qt::Key_F3:
            reject();
            return true;
        case Qt::Key_F5:
            bt_iptalClick();
            return true;
        default:
            return false;
        }
    });
    // The first row is selected at the start, so the dataset's current row and the lines grid
    // match what is highlighted.
    if (grid_beklet->rowCount() > 0) {
        grid_beklet->setCurrentRow(0);
        follow(grid_beklet->currentSourceRow());
    }
}

// Grid rows are those of the filter; the held sale's lines follow the one chosen.
void TFrm_Bekleyen::follow(int row)
{
    // A row outside the filter's range gives an invalid index, and the dataset's position is left
    // unchanged.
    const QModelIndex src = m_visible->mapToSource(m_visible->index(row, 0));
    if (src.isValid())
        m_sale->dataModule()->Tbl_Beklet->setCurrentRow(src.row());
}

QVariant TFrm_Bekleyen::selectedId() const
{
    if (grid_beklet->rowCount() == 0)
        return {};
    // With no current row (-1), the first visible row is used. An empty grid gives a null id.
    const QModelIndex src = m_visible->mapToSource(m_visible->index(std::max(0, grid_beklet->currentRow()), 0));
    return src.isValid() ? m_sale->dataModule()->Tbl_Beklet->value(src.row(), QStringLiteral("ID")) : QVariant();
}

void TFrm_Bekleyen::bt_cagirClick()
{
    const QVariant id = selectedId();
    if (id.isNull()) {
        // With nothing to resume, the window just closes as rejected.
        reject();
        return;
    }
    const bool ok = ui::guarded(this, [&] {
        // Only Done marks the window as resumed. Taken warns, and Missing is silent. In every case
        // the list is re-read so it shows the held sales as they now are.
        switch (m_sale->resume(id)) {
        case pos::QuickSale::Resume::Done:
            m_resumed = true;
            break;
        case pos::QuickSale::Resume::Taken:
            ui::MessageService::warning(kTaken, this);
            break;
        case pos::QuickSale::Resume::Missing:
            break;
        }
        m_sale->dataModule()->Tbl_Beklet->refresh();
    });
    // The window closes after Taken and Missing too. It stays open only when the guarded call
    // reports failure.
    if (ok)
        accept();
}

void TFrm_Bekleyen::bt_iptalClick()
{
    const QVariant id = selectedId();
    if (id.isNull())
        return;
    if (ui::MessageService::show(QStringLiteral("Uyarı"), QStringLiteral("Seçili Beklemeyi İptal Etmek İstiyor musunuz ?"),
                                 ui::MessageIcon::Warning, ui::MessageButton::Yes | ui::MessageButton::No, this)
        != ui::MessageButton::Yes)
        return;
    ui::guarded(this, [&] {
        // dropHeld returning false is treated as the sale having been taken elsewhere.
        if (!m_sale->dropHeld(id))
            ui::MessageService::warning(kTaken, this);
    });
    // The refresh runs in its own guarded call, so the list is re-read even when the drop failed.
    ui::guarded(this, [this] { m_sale->dataModule()->Tbl_Beklet->refresh(); });
    // Claims may have changed, so the filter is re-run against the refreshed rows.
    m_visible->invalidate();
}
