/*
 * Base window for the read-only ledger lists. It stacks a heading, a grid of filters, a button
 * row, the result grid and a footer of sums. Subclasses build their filters and buttons with the
 * helpers here, then call setTotals once and hand each search to runStatement. runStatement opens
 * the dataset and starts the footer sums off the window's thread; showTotals writes m_totalValues
 * into the labels setTotals made. A document saved or deleted in another window reloads the open
 * result through refreshResult, and its sums are started again.
 */
#include "ledgers/ledgerwindow.h"

#include "data/dataset.h"
#include "data/datasetmodel.h"
#include "data/query.h"
#include "documents/opener.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "ui/backgroundread.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/exportgrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ledgers {

// The dataset reads through the data module's list transaction. The model wraps the dataset and
// the grid shows the model, so all three see the same rows.
LedgerWindow::LedgerWindow(const QString& objectName, const QString& caption, const QString& heading, QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_ds(new data::DataSet(TFrm_DataModule::instance()->IBDatabase, TFrm_DataModule::instance()->Tr_List, this))
    , m_model(new data::DataSetModel(m_ds, this))
    , m_grid(new ui::DataGrid(this))
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_ds->setReadOnly(true);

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
    // The stretch stays last: addButton inserts before it, so buttons line up on the left in the
    // order they are added.
    bl->addStretch();

    m_grid->setObjectName(QStringLiteral("grid"));
    m_grid->setModel(m_model);
    m_grid->setReadOnly(true);

    m_footer = new QWidget(this);
    m_footer->setObjectName(QStringLiteral("pn_toplam"));
    auto* fl = new QHBoxLayout(m_footer);
    fl->setContentsMargins(4, 0, 4, 0);
    // The reader goes first in the footer, then a stretch. setTotals appends its labels after the
    // stretch, so the sums sit on the right.
    m_reader = new ui::BackgroundRead(TFrm_DataModule::instance()->IBDatabase, m_footer);
    fl->addWidget(m_reader);
    fl->addStretch();

    auto* main = new QVBoxLayout(this);
    main->addWidget(title);
    main->addWidget(filterBox);
    main->addWidget(m_buttons);
    main->addWidget(m_grid, 1);
    main->addWidget(m_footer);

    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(esc, &QShortcut::activated, this, &QWidget::close);

    // Whatever another window saved or deleted (a receipt, an invoice, a sale at the counter)
    // shows here at once.
    documents::onDocumentsChanged(this, [this](store::DocumentTable) {
        // The changed table is not checked: every change reloads the result, and refreshResult
        // does nothing before a search.
        ui::guarded(this, [this] { refreshResult(); });
    });
}

LedgerWindow::~LedgerWindow()
{
    if (m_ds)
        m_ds->close();
}

QWidget* LedgerWindow::filterPanel() const { return m_filters->parentWidget(); }

QPushButton* LedgerWindow::addButton(const char* name, const QString& text)
{
    auto* b = new QPushButton(text, m_buttons);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false);
    b->setMinimumHeight(b->sizeHint().height());
    auto* layout = static_cast<QHBoxLayout*>(m_buttons->layout());
    // Inserting at count() - 1 keeps the stretch last. With only the stretch, count is 1 and the
    // button goes to index 0; the next one goes to index 1.
    layout->insertWidget(layout->count() - 1, b);
    return b;
}

void LedgerWindow::addSearchButton()
{
    connect(addButton("bt_sorgula", QStringLiteral("Sorgula")), &QPushButton::clicked, this,
            [this] { ui::guarded(this, [this] { bt_sorgulaClick(); }); });
}

void LedgerWindow::addClosingButtons()
{
    connect(addButton("bt_excele_aktar", QStringLiteral("Excel'e Aktar >>")), &QPushButton::clicked, this,
            &LedgerWindow::bt_excele_aktarClick);
    connect(addButton("bt_kapat", QStringLiteral("KAPAT")), &QPushButton::clicked, this, &QWidget::close);
}

void LedgerWindow::bt_excele_aktarClick()
{
    ui::guarded(this, [this] { ui::exportGrid(m_grid, this); });
}

void LedgerWindow::setTotals(const QList<Total>& totals)
{
    m_totals = totals;
    auto* layout = static_cast<QHBoxLayout*>(m_footer->layout());
    for (const Total& t : totals) {
        auto* caption = new QLabel(t.caption + QStringLiteral(" :"), m_footer);
        auto* value = new QLabel(m_footer);
        // Each total's value label is stored under its upper-cased field name. Every lookup
        // upper-cases too, so "Bakiye" and "BAKIYE" find the same label. The totals row is read
        // with the upper-cased name as well, so its columns must come back upper-case to be found.
        // Each call appends new labels.
        value->setObjectName(QStringLiteral("lb_toplam_") + t.field.toLower());
        value->setMinimumWidth(90);
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QFont f = value->font();
        f.setBold(true);
        value->setFont(f);
        layout->addWidget(caption);
        layout->addWidget(value);
        layout->addSpacing(16);
        m_totalLabels.insert(t.field.toUpper(), value);
        m_totalCaptions.insert(t.field.toUpper(), caption);
    }
}

void LedgerWindow::setTotalVisible(const QString& field, bool visible)
{
    if (QLabel* l = m_totalLabels.value(field.toUpper()))
        l->setVisible(visible);
    if (QLabel* l = m_totalCaptions.value(field.toUpper()))
        l->setVisible(visible);
}

void LedgerWindow::runStatement(const Statement& s)
{
    m_ds->setSelectSql(s.sql);
    for (auto it = s.params.cbegin(); it != s.params.cend(); ++it)
        m_ds->setParam(it.key(), it.value());
    // Only the first rows are fetched for the grid; the sums come from totalsSql over the whole
    // result.
    m_ds->setFetchAll(false);
    m_last = s;
    // The old sums are blanked before the new rows appear, so they never stand beside a different
    // result until the new ones arrive.
    m_totalValues.clear();
    showTotals();
    m_ds->open();
    // Set only after the open succeeds. refreshResult, haveRow and the totals all check this flag.
    m_searched = true;
    if (m_grid->rowCount() > 0)
        m_grid->setCurrentRow(0);
    startTotals();
}

// The footer sums every row of the search (seconds on a million movements), the grid shows
// only its first ones: the sums run off the window's thread, so the rows can be used meanwhile.
void LedgerWindow::startTotals()
{
    m_totalValues.clear();
    showTotals();
    // Nothing to sum before a search or when the list has no totals statement; any read still
    // running is stopped so its late result is dropped.
    if (!m_searched || m_last.totalsSql.isEmpty()) {
        m_reader->stop();
        return;
    }
    // The callback takes the single totals row and fills the labels when the read finishes.
    m_reader->start(m_last.totalsSql, m_last.params, [this](const ui::BackgroundRead::Rows& rows) {
        m_totalValues = rows.first();
        showTotals();
    });
}

void LedgerWindow::updateTotals()
{
    // The background read is stopped first so it cannot overwrite the sums read here on the
    // window's thread. An empty result leaves the labels blank.
    m_reader->stop();
    if (!m_searched || m_last.totalsSql.isEmpty())
        return;
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    data::Query q(dm->IBDatabase, dm->Tr_List, m_last.totalsSql);
    q.setParams(m_last.params);
    q.exec();
    const QList<QVariantMap> rows = q.fetchAll();
    q.close();
    m_totalValues = rows.isEmpty() ? QVariantMap{} : rows.first();
    showTotals();
}

void LedgerWindow::showTotals()
{
    for (const Total& t : std::as_const(m_totals)) {
        QLabel* label = m_totalLabels.value(t.field.toUpper());
        const QVariant v = m_totalValues.value(t.field.toUpper());
        QString text;
        // A missing value gives empty text, which is how a pending or failed sum shows. Money and
        // quantity use the shared formats; anything else is grouped with no decimals.
        if (v.isValid()) {
            switch (t.format) {
            case ui::ColumnFormat::Money:
                text = store::NumberFormat::money()->format(v.toDouble());
                break;
            case ui::ColumnFormat::Quantity:
                text = store::NumberFormat::quantity()->format(v.toDouble());
                break;
            default:
                text = store::NumberFormat::formatPattern(v.toDouble(), u",0");
                break;
            }
        }
        label->setText(text.trimmed());
    }
}

QString LedgerWindow::totalText(const QString& field) const
{
    const QLabel* l = m_totalLabels.value(field.toUpper());
    return l ? l->text() : QString();
}

// The raw summed value, which stays invalid until the sums have arrived.
QVariant LedgerWindow::totalValue(const QString& field) const { return m_totalValues.value(field.toUpper()); }

void LedgerWindow::refreshResult()
{
    if (!m_searched || !m_ds || !m_ds->isOpen())
        return;
    // The current row's ID is kept across the reload. A row without an ID, such as a
    // carried-balance row, is not looked for again, so the grid stays on whatever row the reload
    // leaves current.
    const QVariant id = currentValue(QStringLiteral("ID"));
    m_ds->refresh();
    if (!id.isNull() && m_ds->locate(QStringLiteral("ID"), id))
        m_grid->setCurrentRow(m_grid->rowOfSource(m_ds->currentRow()));
    startTotals();
}

QVariant LedgerWindow::currentValue(const QString& field) const
{
    const int row = m_grid->currentSourceRow();
    // An empty QVariant when no row is selected, the dataset is closed or the field is not in the
    // result.
    if (row < 0 || !m_ds->isOpen() || !m_ds->hasField(field))
        return {};
    return m_ds->value(row, field);
}

bool LedgerWindow::haveRow(const QString& emptyMessage)
{
    // Shows the given message and returns false when there is no search, no rows or no selected
    // row, so actions on a row can stop early.
    if (!m_searched || m_ds->isEmpty() || m_grid->currentSourceRow() < 0) {
        ui::MessageService::info(emptyMessage, this);
        return false;
    }
    return true;
}

QLineEdit* LedgerWindow::lineEdit(const char* name, int maxLength)
{
    auto* e = new QLineEdit(filterPanel());
    e->setObjectName(QLatin1String(name));
    // The limit matches the filter's column width, e.g. 50 for a document number.
    e->setMaxLength(maxLength);
    return e;
}

ui::DateEdit* LedgerWindow::dateEdit(const char* name)
{
    auto* e = new ui::DateEdit(filterPanel());
    e->setObjectName(QLatin1String(name));
    e->setMaximumWidth(110);
    return e;
}

ui::LookupCombo* LedgerWindow::lookupCombo(const char* name, const QString& select, const QString& nameField)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // Each lookup gets its own read-only dataset opened here, so its choices are the rows the
    // select returned when the box was built; ID is the value and nameField the text.
    auto* ds = new data::DataSet(dm->IBDatabase, dm->Tr_List, this);
    ds->setSelectSql(select);
    ds->setReadOnly(true);
    ds->open();
    auto* box = new ui::LookupCombo(filterPanel());
    box->setObjectName(QLatin1String(name));
    box->setClearable(true);
    box->setLookupModel(new data::DataSetModel(ds, this), QStringLiteral("ID"), nameField);
    return box;
}

QComboBox* LedgerWindow::choiceCombo(const char* name, const QList<std::pair<QVariant, QString>>& items)
{
    auto* box = new QComboBox(filterPanel());
    box->setObjectName(QLatin1String(name));
    // The value is stored as the item's data and the text is shown.
    for (const auto& [value, text] : items)
        box->addItem(text, value);
    return box;
}

QWidget* LedgerWindow::dateRange(const char* fromName, const char* toName, ui::DateEdit** from, ui::DateEdit** to)
{
    *from = dateEdit(fromName);
    *to = dateEdit(toName);
    auto* dash = new QLabel(QStringLiteral("-"), filterPanel());
    return row({*from, dash, *to});
}

QWidget* LedgerWindow::row(const QList<QWidget*>& editors)
{
    auto* w = new QWidget(filterPanel());
    auto* l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    for (QWidget* e : editors) {
        // The editors are moved into the row widget so the row can be placed as one editor.
        e->setParent(w);
        l->addWidget(e);
    }
    l->addStretch();
    return w;
}

void LedgerWindow::addFilterRow(int row, int column, const QString& label, QWidget* editor, int span)
{
    auto* l = new QLabel(label, filterPanel());
    l->setBuddy(editor);
    // Each logical column takes two grid cells. The label goes at column*2 and the editor spans
    // span*2 - 1 cells: column 1 with span 2 puts the label in cell 2 and the editor in cells 3 to
    // 5.
    m_filters->addWidget(l, row, column * 2);
    m_filters->addWidget(editor, row, column * 2 + 1, 1, span * 2 - 1);
}

} // namespace ledgers
