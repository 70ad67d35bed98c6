/*
 * Builds the shared list window and runs its searches and card actions. The constructor lays out a
 * heading, a filter grid, a button row that ends in a stretch, and a read-only grid over a model
 * of the result dataset. Subclasses fill the filters through filterLayout(), add buttons with
 * addCardButtons() and addClosingButtons(), and load rows with runSearch() or runKeyed(). Both of
 * those set m_searched, and every row action waits for it. The card buttons first pass haveRow(),
 * then hand off to the subclass's openCard(). Sil asks inUse() in a transaction of its own,
 * deletes from table(), and then calls refreshResult().
 */
#include "master/listwindow.h"

#include "data/dataset.h"
#include "data/datasetkeys.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "data/transaction.h"
#include "master/cardwindow.h"
#include "master/usage.h"
#include "store/datamodule.h"
#include "ui/connectguarded.h"
#include "ui/datagrid.h"
#include "ui/exportgrid.h"
#include "ui/messageservice.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace master {

// m_ds is a QPointer, so the destructor can tell whether the dataset still exists; the model and
// the grid are children of this window.
ListWindow::ListWindow(data::DataSet* result, const QString& heading, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ds(result)
    , m_model(new data::DataSetModel(result, this))
    , m_grid(new ui::DataGrid(this))
{
    auto* title = new QLabel(heading, this);
    title->setObjectName(QStringLiteral("lb_baslik"));
    QFont f = title->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    title->setFont(f);

    auto* filterBox = new QWidget(this);
    filterBox->setObjectName(QStringLiteral("pn_filtre"));
    m_filters = new QGridLayout(filterBox);
    m_filters->setContentsMargins(0, 0, 0, 0);

    m_buttons = new QWidget(this);
    m_buttons->setObjectName(QStringLiteral("pn_butonlar"));
    auto* bl = new QHBoxLayout(m_buttons);
    bl->setContentsMargins(0, 0, 0, 0);
    // The stretch stays the last item: addButton() inserts at count() - 1, so buttons line up on
    // the left in the order they are added (with two buttons, count is 3 and the third goes in at
    // 2).
    bl->addStretch();

    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);

    auto* top = new QHBoxLayout;
    top->addWidget(filterBox, 1);
    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addLayout(top);
    main->addWidget(m_buttons);
    main->addWidget(m_grid, 1);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);
}

ListWindow::~ListWindow()
{
    // Skipped when the dataset is already destroyed, because the QPointer is then null.
    if (m_ds)
        m_ds->close();
}

QPushButton* ListWindow::addButton(const char* name, const QString& text)
{
    auto* b = new QPushButton(text, m_buttons);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    // The cast relies on the constructor having given m_buttons a QHBoxLayout.
    auto* layout = static_cast<QHBoxLayout*>(m_buttons->layout());
    layout->insertWidget(layout->count() - 1, b);
    return b;
}

void ListWindow::addCardButtons()
{
    ui::connectGuarded(addButton("bt_yeni", QStringLiteral("Yeni")), &QPushButton::clicked, this, &ListWindow::bt_yeniClick);
    ui::connectGuarded(addButton("bt_kopyala", QStringLiteral("Kopyala")), &QPushButton::clicked, this, &ListWindow::bt_kopyalaClick);
    ui::connectGuarded(addButton("bt_duzenle", QStringLiteral("Düzenle")), &QPushButton::clicked, this, &ListWindow::bt_duzenleClick);
    ui::connectGuarded(addButton("bt_incele", QStringLiteral("İncele")), &QPushButton::clicked, this, &ListWindow::bt_inceleClick);
    ui::connectGuarded(addButton("bt_sil", QStringLiteral("Sil")), &QPushButton::clicked, this, &ListWindow::bt_silClick);
}

void ListWindow::addClosingButtons()
{
    ui::connectGuarded(addButton("bt_excele_aktar", QStringLiteral("Excel'e Aktar >>")), &QPushButton::clicked, this,
            &ListWindow::bt_excele_aktarClick);
    // KAPAT is connected directly, without the guard the other buttons use.
    connect(addButton("bt_kapat", QStringLiteral("KAPAT")), &QPushButton::clicked, this, &QWidget::close);
}

void ListWindow::runSearch(const QString& sql, const QVariantMap& params)
{
    // Dropping m_find makes refreshResult() use the dataset's own refresh; clearKeys() removes the
    // keys left by an earlier runKeyed().
    m_find = nullptr;
    data::clearKeys(m_ds);
    m_ds->setSelectSql(sql);
    for (auto it = params.cbegin(); it != params.cend(); ++it)
        m_ds->setParam(it.key(), it.value());
    // Rows are fetched as the grid scrolls rather than all at once.
    m_ds->setFetchAll(false);
    m_ds->open();
    m_searched = true;
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
}

void ListWindow::runKeyed(const QString& sql, std::function<QList<int>()> find)
{
    // find is called before it is moved into m_find, and its keys set both which rows appear and
    // their order.
    const QList<int> keys = find();
    m_find = std::move(find);
    m_ds->setSelectSql(sql);
    data::setKeys(m_ds, keys);
    m_ds->setFetchAll(false);
    m_ds->open();
    m_searched = true;
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
}

void ListWindow::refreshResult()
{
    // Does nothing before the first search, or when the dataset is gone or closed.
    if (!m_searched || !m_ds || !m_ds->isOpen())
        return;
    // The id is taken before reloading, because the reload moves the current row.
    const QVariant id = currentId();
    // Keyed results ask find again, so rows whose keys have appeared since the last run are shown.
    if (m_find) {
        data::setKeys(m_ds, m_find());
        m_ds->open();
    } else {
        m_ds->refresh();
    }
    focusRow(id);
}

void ListWindow::focusRow(const QVariant& id)
{
    // With a null id, or an id no longer present (for example after a delete), the row stays where
    // the reload left it.
    if (id.isNull() || !m_ds->locate(QStringLiteral("ID"), id))
        return;
    // The dataset's row is mapped to the grid's row, since the two can differ.
    m_grid->setCurrentRow(m_grid->rowOfSource(m_ds->currentRow()));
}

QVariant ListWindow::currentId() const
{
    return currentValue(QStringLiteral("ID"));
}

QVariant ListWindow::currentValue(const QString& field) const
{
    const int row = m_grid->currentSourceRow();
    // No current row gives an invalid QVariant, which counts as null for currentId().
    return row < 0 ? QVariant() : m_ds->value(row, field);
}

bool ListWindow::haveRow(const QString& emptyMessage)
{
    // Before the first search it fails silently; the message appears only for an empty result.
    if (!m_searched)
        return false;
    if (m_ds->isEmpty() || currentId().isNull()) {
        ui::MessageService::info(emptyMessage, this);
        return false;
    }
    return true;
}

void ListWindow::bt_yeniClick()
{
    openCard(CardMode::New, {});
}

void ListWindow::bt_kopyalaClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunamadı !")))
        return;
    openCard(CardMode::Copy, currentId());
}

void ListWindow::bt_duzenleClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    openCard(CardMode::Edit, currentId());
}

void ListWindow::bt_inceleClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    openCard(CardMode::View, currentId());
}

void ListWindow::bt_silClick()
{
    if (!haveRow(QStringLiteral("Kayıt bulunumadı !")))
        return;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    const QVariant id = currentId();
    // A short transaction of its own: Tr_Edit carries the counter's open sale, which a
    // deletion here must neither commit nor roll back.
    data::Transaction tr(dm->IBDatabase);
    // Rows that other tables still use are refused before the user is asked anything.
    if (inUse(&tr, id)) {
        ui::MessageService::info(usage::refusal(), this);
        return;
    }
    tr.commit(); // nothing held while the question is open
    if (!ui::MessageService::confirmDelete(QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"), this))
        return;
    // The table name is formatted into the statement; the id goes in as a bound parameter.
    data::Query::execute(dm->IBDatabase, &tr, QStringLiteral(" delete from %1 where ID =:PR_ID").arg(table()),
                         {{QStringLiteral("PR_ID"), id}});
    tr.commit();
    // The deleted id can no longer be located, so focusRow() leaves the row where the reload put
    // it.
    refreshResult();
}

void ListWindow::bt_excele_aktarClick()
{
    ui::exportGrid(m_grid, this);
}

} // namespace master
