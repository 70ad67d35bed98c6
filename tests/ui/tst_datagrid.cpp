/*
 * Tests DataGrid over a QStandardItemModel holding nine Turkish rows whose model column order
 * differs from the grid's designed column order. init builds a fresh model and grid before every
 * test function, with money fixed at two decimals and quantity at none, and cleanup deletes both
 * and puts the shared formats back. Tests drive the grid through its own calls or through
 * simulated mouse and key input, then read back display text, raw values, footer summaries, sort
 * state and layout files. The column() helper reads display text row by row in the grid's current
 * order, so filtering and sorting show in what it returns.
 */
#include "ui/columnchooser.h"
#include "ui/datagrid.h"
#include "ui/numberedit.h"

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QSortFilterProxyModel>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include "keys.h"

using store::NumberFormat;
using namespace ui;

namespace {

// One source row; its members map in order onto the model columns ID, ADI, TUTAR, MIKTAR and
// TARIH.
struct Row {
    int id;
    const char* name;
    double amount;
    double quantity;
    QDate date;
};

// Source order is deliberately not sorted by any column.
const Row kRows[] = {
    {1, "Şeker Evi", 10.0, 3, QDate(2024, 3, 1)},
    {2, "Isparta Deposu", 1234.5, 12, QDate(2023, 12, 31)},
    {3, "İstanbul Şubesi", 9.0, 1, QDate(2024, 1, 15)},
    {4, "Cevizli Market", -25.25, 7, QDate(2022, 6, 30)},
    {5, "ılık Su", 0.5, 2, QDate(2024, 3, 2)},
    {6, "Sabun Dünyası", 100.0, 5, QDate(2021, 1, 1)},
    {7, "Çiçek Pazarı", 1234.0, 4, QDate(2024, 2, 29)},
    {8, "Işık Ltd", 77.0, 9, QDate(2020, 5, 5)},
    {9, "Sabunluk", 5.0, 6, QDate(2024, 7, 7)},
};

// Model column order; it puts TUTAR at logical index 2 and TARIH at 4, unlike the designed order,
// so logical and visual indices differ.
const QStringList kFields = {"ID", "ADI", "TUTAR", "MIKTAR", "TARIH"};

// Each value is stored raw under EditRole (int, QString, double, QDate), so all formatting the
// tests see comes from the grid.
QList<QStandardItem*> itemsOf(const Row& r)
{
    const QVariant values[] = {r.id, QString::fromUtf8(r.name), r.amount, r.quantity, r.date};
    QList<QStandardItem*> items;
    for (const QVariant& v : values) {
        auto* item = new QStandardItem;
        item->setData(v, Qt::EditRole);
        items << item;
    }
    return items;
}

// clear() also drops the header data, so the field names are set again under Qt::UserRole after
// every reset; layoutSurvivesModelReset calls this on a live grid to act as a re-run query.
void fill(QStandardItemModel& model)
{
    model.clear();
    model.setColumnCount(int(kFields.size()));
    for (int c = 0; c < kFields.size(); ++c)
        model.setHeaderData(c, Qt::Horizontal, kFields[c], Qt::UserRole);
    for (const Row& r : kRows)
        model.appendRow(itemsOf(r));
}

// Designed order ID, ADI, TARIH, MIKTAR, TUTAR; ADI's width of 160 is checked again after a model
// reset.
QList<GridColumn> designedColumns()
{
    return {
        GridColumn("ID", "No", ColumnFormat::Int),
        GridColumn("ADI", "Cari Adı/Ünvanı").withWidth(160),
        GridColumn("TARIH", "Tarih", ColumnFormat::Date),
        GridColumn("MIKTAR", "Miktar", ColumnFormat::Quantity),
        GridColumn("TUTAR", "Tutar", ColumnFormat::Money),
    };
}

QStringList column(const DataGrid& grid, const QString& field)
{
    QStringList out;
    for (int r = 0; r < grid.rowCount(); ++r)
        out << grid.displayText(r, field);
    return out;
}

QStringList fieldsOf(const QList<GridColumn>& columns)
{
    QStringList out;
    for (const GridColumn& c : columns)
        out << c.field;
    return out;
}

} // namespace

class TstDataGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void columnsAndFormats();
    void numberColumnsFollowTheSharedFormat();
    void footerFollowsModelAndFilter();
    void filterRow_data();
    void filterRow();
    void filterTypedInTheFilterRow();
    void sortByHeaderClick_data();
    void sortByHeaderClick();
    void headerClicksCycleAndSkipUnsortable();
    void incrementalSearch_data();
    void incrementalSearch();
    void layoutRoundTrip();
    void layoutSurvivesModelReset();
    void missingLayoutKeepsDesign();
    void columnChooserHidesAtOnce();
    void editedCellReachesTheModel();
    void stretchedColumnTakesTheRest();

private:
    // Created in init and deleted in cleanup, the grid first and then the model it shows.
    QStandardItemModel* m_model = nullptr;
    DataGrid* m_grid = nullptr;
};

// Every expected money text such as "1.234,50 " assumes the two decimals set here. Waiting for
// exposure gives the header real section geometry for the click tests.
void TstDataGrid::init()
{
    NumberFormat::money()->setDecimals(2);
    NumberFormat::quantity()->setDecimals(0);
    m_model = new QStandardItemModel;
    fill(*m_model);
    m_grid = new DataGrid;
    m_grid->setObjectName(QStringLiteral("grid_cari"));
    m_grid->setColumns(designedColumns());
    m_grid->setModel(m_model);
    m_grid->resize(800, 400);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
}

// The number formats are shared through static accessors, so a test's applySetting would otherwise
// leak into the next test function.
void TstDataGrid::cleanup()
{
    delete m_grid;
    delete m_model;
    NumberFormat::money()->setDecimals(3);
    NumberFormat::quantity()->setDecimals(0);
}

// The view's model keeps model column order, so index 2 is TUTAR; its header shows the designed
// caption and its cells are right-aligned. Money texts use a dot for thousands, a comma for
// decimals and a trailing space, while rawValue returns the unformatted double.
void TstDataGrid::columnsAndFormats()
{
    QCOMPARE(fieldsOf(m_grid->visibleColumnsInViewOrder()), QStringList({"ID", "ADI", "TARIH", "MIKTAR", "TUTAR"}));
    QCOMPARE(m_grid->rowCount(), 9);
    QCOMPARE(m_grid->displayText(1, "TUTAR"), QStringLiteral("1.234,50 "));
    QCOMPARE(m_grid->displayText(3, "TUTAR"), QStringLiteral("-25,25 "));
    QCOMPARE(m_grid->displayText(1, "TARIH"), QStringLiteral("31.12.2023"));
    QCOMPARE(m_grid->displayText(1, "MIKTAR"), QStringLiteral("12 "));
    QCOMPARE(m_grid->rawValue(1, "TUTAR"), QVariant(1234.5));
    const QAbstractItemModel* shown = m_grid->view()->model();
    const int amount = int(kFields.indexOf("TUTAR"));
    QCOMPARE(shown->headerData(amount, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("Tutar"));
    QCOMPARE(Qt::Alignment(shown->index(0, amount).data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
}

// The sum of all nine amounts is 2644.75. With zero decimals 1234.5 shows as "1.235 " and the sum
// as "2.645 ". The filter "1.23" then matches "1.235 " and "1.234 " (ids 2 and 7), and with one
// decimal the same two rows show "1.234,5 " and "1.234,0 ".
void TstDataGrid::numberColumnsFollowTheSharedFormat()
{
    m_grid->addSummary("TUTAR", DataGrid::SummaryKind::Sum);
    QCOMPARE(m_grid->summaryText("TUTAR"), QStringLiteral("2.644,75 "));
    QVERIFY(NumberFormat::money()->applySetting(0));
    QCOMPARE(m_grid->displayText(1, "TUTAR"), QStringLiteral("1.235 "));
    QCOMPARE(m_grid->summaryText("TUTAR"), QStringLiteral("2.645 "));
    QVERIFY(NumberFormat::quantity()->applySetting(3));
    QCOMPARE(m_grid->displayText(1, "MIKTAR"), QStringLiteral("12,000 "));
    // A filter on the money column sees the new texts at once.
    m_grid->setFilterText("TUTAR", QStringLiteral("1.23"));
    QCOMPARE(m_grid->rowCount(), 2);
    QVERIFY(NumberFormat::money()->applySetting(1));
    QCOMPARE(column(*m_grid, "TUTAR"), QStringList({"1.234,5 ", "1.234,0 "}));
}

// The count footer with format "Satır : ,0" reads "Satır : 9"; the quantities 3+12+1+7+2+5+4+9+6
// sum to 49. Appending 1000 gives 3644.75, and changing 10 to 20 gives 3654.75.
void TstDataGrid::footerFollowsModelAndFilter()
{
    m_grid->addSummary("ID", DataGrid::SummaryKind::Count, QStringLiteral("Satır : ,0"));
    m_grid->addSummary("TUTAR", DataGrid::SummaryKind::Sum);
    m_grid->addSummary("MIKTAR", DataGrid::SummaryKind::Sum);
    QCOMPARE(m_grid->summaryText("ID"), QStringLiteral("Satır : 9"));
    QCOMPARE(m_grid->summaryValue("TUTAR"), 2644.75);
    QCOMPARE(m_grid->summaryText("MIKTAR"), QStringLiteral("49 "));

    m_model->appendRow(itemsOf({10, "Yeni", 1000.0, 1, QDate(2024, 1, 1)}));
    QCOMPARE(m_grid->summaryText("ID"), QStringLiteral("Satır : 10"));
    QCOMPARE(m_grid->summaryText("TUTAR"), QStringLiteral("3.644,75 "));

    // Model column 2 is TUTAR.
    m_model->item(0, 2)->setData(20.0, Qt::EditRole); // 10 -> 20
    QCOMPARE(m_grid->summaryValue("TUTAR"), 3654.75);

    // "sabun" keeps Sabun Dünyası (100) and Sabunluk (5), so the footer shows 105,00; the
    // summaries follow the filtered rows, not the model.
    m_grid->setFilterText("ADI", QStringLiteral("sabun"));
    QCOMPARE(m_grid->summaryText("ID"), QStringLiteral("Satır : 2"));
    QCOMPARE(m_grid->summaryText("TUTAR"), QStringLiteral("105,00 "));

    // Row index 5 is id 6; after the filter is cleared, ten rows less this one leave nine.
    m_model->removeRow(5); // Sabun Dünyası
    QCOMPARE(m_grid->summaryText("TUTAR"), QStringLiteral("5,00 "));
    m_grid->clearFilter();
    QCOMPARE(m_grid->summaryText("ID"), QStringLiteral("Satır : 9"));

    // The footer strip paints after the event loop runs; it must not need the accessors.
    QTRY_VERIFY(m_grid->findChild<QWidget*>("footer")->isVisible());
}

void TstDataGrid::filterRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("i finds İ and i, not I") << "ADI" << "i" << QStringList{"1", "3", "4", "7"};
    QTest::newRow("İ the same") << "ADI" << "İ" << QStringList{"1", "3", "4", "7"};
    QTest::newRow("ı finds I and ı") << "ADI" << "ı" << QStringList{"2", "5", "6", "7", "8"};
    QTest::newRow("I the same") << "ADI" << "I" << QStringList{"2", "5", "6", "7", "8"};
    QTest::newRow("ş in any case") << "ADI" << "ŞUB" << QStringList{"3"};
    QTest::newRow("is is not ıs") << "ADI" << "is" << QStringList{"3"};
    QTest::newRow("ış") << "ADI" << "ış" << QStringList{"8"};
    QTest::newRow("ç") << "ADI" << "çiç" << QStringList{"7"};
    QTest::newRow("shown money text") << "TUTAR" << "1.234" << QStringList{"2", "7"};
    QTest::newRow("shown date text") << "TARIH" << ".03.2024" << QStringList{"1", "5"};
    QTest::newRow("nothing") << "ADI" << "xyz" << QStringList{};
    QTest::newRow("blank is no filter") << "ADI" << "  " << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9"};
}

void TstDataGrid::filterRow()
{
    QFETCH(QString, field);
    QFETCH(QString, text);
    m_grid->setFilterText(field, text);
    QTEST(column(*m_grid, "ID"), "ids");
}

// The boxes are found by the name "filter_" plus the field. typeText is needed for non-ASCII
// letters. Typed text applies after a pause unless Return is pressed.
void TstDataGrid::filterTypedInTheFilterRow()
{
    m_grid->setFilterRowVisible(true);
    auto* adi = m_grid->findChild<QLineEdit*>("filter_ADI");
    auto* tutar = m_grid->findChild<QLineEdit*>("filter_TUTAR");
    QVERIFY(adi && tutar);
    QTRY_VERIFY(adi->isVisible());
    typeText(adi, QStringLiteral("şub"));
    QTRY_COMPARE(column(*m_grid, "ID"), QStringList({"3"})); // applied after a short pause
    // Two columns filter together; Enter applies at once.
    adi->clear();
    typeText(adi, QStringLiteral("s"));
    QTest::keyClick(adi, Qt::Key_Return);
    // "s" matches Isparta, İstanbul, ılık Su, Sabun Dünyası and Sabunluk; Ş in Şeker and ş in Işık
    // do not count as s.
    QCOMPARE(column(*m_grid, "ID"), QStringList({"2", "3", "5", "6", "9"}));
    typeText(tutar, QStringLiteral(",00"));
    QTest::keyClick(tutar, Qt::Key_Return);
    // Of those five, only 9,00, 100,00 and 5,00 contain ",00".
    QCOMPARE(column(*m_grid, "ID"), QStringList({"3", "6", "9"}));
    QCOMPARE(m_grid->filterText("TUTAR"), QStringLiteral(",00"));
    // Escape empties the box and the filter.
    QTest::keyClick(tutar, Qt::Key_Escape);
    // Escape clears only TUTAR, so ADI's "s" still leaves five rows.
    QCOMPARE(m_grid->rowCount(), 5);
}

void TstDataGrid::sortByHeaderClick_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QStringList>("ids");

    // Turkish order: C Ç ... I (ı) İ ... S Ş; case does not split the letters.
    QTest::newRow("names") << "ADI" << QStringList{"4", "7", "5", "2", "8", "3", "6", "9", "1"};
    // Sorted by value: -25.25, 0.5, 5, 9, 10, 77, 100, 1234, 1234.5. Sorting the shown texts would
    // not give this order.
    QTest::newRow("money as numbers") << "TUTAR" << QStringList{"4", "5", "9", "3", "1", "8", "6", "7", "2"};
    QTest::newRow("dates") << "TARIH" << QStringList{"8", "6", "4", "2", "3", "7", "1", "5", "9"};
}

// Clicks the middle of the section, 5 pixels from the top of the header viewport; the logical
// index is the model column. A single click is expected to sort ascending.
void TstDataGrid::sortByHeaderClick()
{
    QFETCH(QString, field);
    QHeaderView* header = m_grid->view()->horizontalHeader();
    const int logical = int(kFields.indexOf(field));
    const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, 5);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QCOMPARE(m_grid->sortField(), field);
    QCOMPARE(m_grid->sortOrder(), Qt::AscendingOrder);
    QTEST(column(*m_grid, "ID"), "ids");
}

// ID is made unsortable. Clicks on ADI go ascending, then descending, then back to no sort in
// source order; a click on ID changes nothing and leaves no sort indicator (-1).
void TstDataGrid::headerClicksCycleAndSkipUnsortable()
{
    QList<GridColumn> columns = designedColumns();
    columns[0].unsortable();
    m_grid->setColumns(columns);
    QHeaderView* header = m_grid->view()->horizontalHeader();
    auto click = [&](int logical) {
        const QPoint at(header->sectionViewportPosition(logical) + header->sectionSize(logical) / 2, 5);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    };
    const QStringList sourceOrder = {"1", "2", "3", "4", "5", "6", "7", "8", "9"};
    click(1);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), 1);
    click(1);
    QCOMPARE(m_grid->sortOrder(), Qt::DescendingOrder);
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
    QCOMPARE(column(*m_grid, "ID").first(), QStringLiteral("1")); // Şeker last ascending, first descending
    click(1);
    QCOMPARE(m_grid->sortField(), QString());
    QCOMPARE(column(*m_grid, "ID"), sourceOrder);
    click(0);
    QCOMPARE(m_grid->sortField(), QString());
    QCOMPARE(header->sortIndicatorSection(), -1);
}

// Each row gives the typed keys, the ID expected at the current row, and the search text the grid
// keeps.
void TstDataGrid::incrementalSearch_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("kept");

    QTest::newRow("ş") << "şe" << "1" << "şe";
    QTest::newRow("i is İ") << "ist" << "3" << "ist";
    // Both Isparta (row 2) and ılık Su (row 5) start with ı under Turkish folding; the unsorted
    // view shows Isparta first.
    QTest::newRow("ı is I, first in view order") << "ı" << "2" << "ı";
    QTest::newRow("ış") << "ış" << "8" << "ış";
    QTest::newRow("ç") << "Ç" << "7" << "Ç";
    // No name starts with "sabx", so the x is dropped and the cursor stays on Sabun Dünyası.
    QTest::newRow("dead end key dropped") << "sabx" << "6" << "sab";
    QTest::newRow("longer prefix moves on") << "sabunl" << "9" << "sabunl";
}

void TstDataGrid::incrementalSearch()
{
    QFETCH(QString, typed);
    m_grid->setIncrementalSearchField("ADI");
    QTableView* view = m_grid->view();
    view->setFocus();
    // typeText is used because keyClicks cannot send letters such as ş or ı.
    typeText(view, typed);
    QTEST(m_grid->displayText(m_grid->currentRow(), "ID"), "id");
    QTEST(m_grid->incrementalSearchText(), "kept");
    // A move of the cursor starts a new search.
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(m_grid->incrementalSearchText(), QString());
}

// Logical 2 is TUTAR, moved to the front; logical 1 is ADI, widened to 222. After MIKTAR is hidden
// and TUTAR is sorted descending, the layout is saved and restored into a new grid with the same
// object name and design. Descending TUTAR puts id 2 (1234.5) first.
void TstDataGrid::layoutRoundTrip()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("KasaHareket"));
    QHeaderView* header = m_grid->view()->horizontalHeader();
    header->moveSection(header->visualIndex(2), 0); // TUTAR first
    header->resizeSection(1, 222);                  // ADI
    m_grid->setColumnVisible("MIKTAR", false);
    m_grid->sortBy("TUTAR", Qt::DescendingOrder);
    const QStringList shownOrder = {"TUTAR", "ID", "ADI", "TARIH"};
    QCOMPARE(fieldsOf(m_grid->visibleColumnsInViewOrder()), shownOrder);
    QVERIFY(m_grid->saveLayout(file));

    DataGrid again;
    again.setObjectName(QStringLiteral("grid_cari"));
    again.setColumns(designedColumns());
    again.setModel(m_model);
    QCOMPARE(fieldsOf(again.visibleColumnsInViewOrder()), QStringList({"ID", "ADI", "TARIH", "MIKTAR", "TUTAR"}));
    QVERIFY(again.restoreLayout(file));
    QCOMPARE(fieldsOf(again.visibleColumnsInViewOrder()), shownOrder);
    QCOMPARE(again.view()->horizontalHeader()->sectionSize(1), 222);
    QVERIFY(!again.isColumnVisible("MIKTAR"));
    QCOMPARE(again.sortField(), QStringLiteral("TUTAR"));
    QCOMPARE(again.sortOrder(), Qt::DescendingOrder);
    QCOMPARE(column(again, "ID").first(), QStringLiteral("2"));

    // A column designed after the file was written is added at the end.
    QList<GridColumn> more = designedColumns();
    more.insert(1, GridColumn("KOD", "Kod"));
    m_model->insertColumn(5);
    m_model->setHeaderData(5, Qt::Horizontal, QStringLiteral("KOD"), Qt::UserRole);
    DataGrid later;
    later.setObjectName(QStringLiteral("grid_cari"));
    later.setColumns(more);
    later.setModel(m_model);
    QVERIFY(later.restoreLayout(file));
    QCOMPARE(fieldsOf(later.visibleColumnsInViewOrder()), QStringList({"TUTAR", "ID", "ADI", "TARIH", "KOD"}));
}

// Moves ADI to the last visual place, hides TARIH and sorts by ADI; after fill() resets the model,
// the order, hidden columns, sort (Cevizli, id 4, first) and ADI's designed width of 160 must all
// remain.
void TstDataGrid::layoutSurvivesModelReset()
{
    QHeaderView* header = m_grid->view()->horizontalHeader();
    header->moveSection(header->visualIndex(1), 4); // ADI last
    m_grid->setColumnVisible("TARIH", false);
    m_grid->sortBy("ADI");
    const QList<GridColumn> before = m_grid->visibleColumnsInViewOrder();
    fill(*m_model); // a re-run query: the model resets
    QCOMPARE(fieldsOf(m_grid->visibleColumnsInViewOrder()), fieldsOf(before));
    QCOMPARE(m_grid->sortField(), QStringLiteral("ADI"));
    QCOMPARE(column(*m_grid, "ID").first(), QStringLiteral("4"));
    QCOMPARE(header->sectionSize(1), 160);
}

// A missing layout file returns false and leaves the current state alone, so TUTAR stays hidden;
// resetLayout returns to the design with every column shown.
void TstDataGrid::missingLayoutKeepsDesign()
{
    QTemporaryDir dir;
    m_grid->setColumnVisible("TUTAR", false);
    QVERIFY(!m_grid->restoreLayout(dir.filePath(QStringLiteral("Yok"))));
    QVERIFY(!m_grid->isColumnVisible("TUTAR"));
    m_grid->resetLayout();
    QVERIFY(m_grid->isColumnVisible("TUTAR"));
}

// The chooser lists captions in designed order. Changing a check state hides or shows the column
// at once, with no accept step.
void TstDataGrid::columnChooserHidesAtOnce()
{
    ColumnChooser chooser(m_grid);
    QListWidget* list = chooser.list();
    QStringList captions;
    for (int i = 0; i < list->count(); ++i)
        captions << list->item(i)->text();
    QCOMPARE(captions, QStringList({"No", "Cari Adı/Ünvanı", "Tarih", "Miktar", "Tutar"}));
    list->item(2)->setCheckState(Qt::Unchecked);
    QVERIFY(!m_grid->isColumnVisible("TARIH"));
    QCOMPARE(fieldsOf(m_grid->visibleColumnsInViewOrder()), QStringList({"ID", "ADI", "MIKTAR", "TUTAR"}));
    list->item(2)->setCheckState(Qt::Checked);
    QVERIFY(m_grid->isColumnVisible("TARIH"));
}

// Locking ID makes its cells read-only while ADI stays editable. Model column 2 is TUTAR, whose
// editor is a NumberEdit; "1500,5" uses the comma decimal and is ASCII, so keyClicks is enough.
void TstDataGrid::editedCellReachesTheModel()
{
    m_grid->setReadOnly(false);
    QTableView* view = m_grid->view();
    QList<GridColumn> columns = designedColumns();
    columns[0].locked();
    m_grid->setColumns(columns);
    QVERIFY(!(view->model()->flags(view->model()->index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(view->model()->flags(view->model()->index(0, 1)) & Qt::ItemIsEditable);
    view->setCurrentIndex(view->model()->index(0, 2));
    view->edit(view->model()->index(0, 2)); // TUTAR
    auto* editor = view->findChild<NumberEdit*>();
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, QStringLiteral("1500,5"));
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(m_model->item(0, 2)->data(Qt::EditRole).toDouble(), 1500.5); // the view commits queued
    QCOMPARE(m_grid->displayText(0, "TUTAR"), QStringLiteral("1.500,50 "));
}

// The stretched column takes what the others leave, whatever the grid's width and the other
// columns' widths, so nothing scrolls sideways.
void TstDataGrid::stretchedColumnTakesTheRest()
{
    m_grid->setStretchField("ADI");
    QHeaderView* header = m_grid->view()->horizontalHeader();
    QTableView* view = m_grid->view();
    // processEvents lets pending resizes apply. The visible section widths must add up to exactly
    // the viewport width, with no horizontal scroll range left.
    auto fits = [&] {
        QApplication::processEvents();
        int total = 0;
        for (int c = 0; c < header->count(); ++c)
            if (!header->isSectionHidden(c))
                total += header->sectionSize(c);
        return total == view->viewport()->width() && view->horizontalScrollBar()->maximum() == 0;
    };
    // The widths grow, shrink, then grow again, so the stretched column has to follow in both
    // directions.
    for (int width : {900, 600, 750}) {
        m_grid->resize(width, 400);
        QTRY_VERIFY2(fits(), qPrintable(QString::number(width)));
    }
    // Visual position 4 is TUTAR in the designed order; widening it must shrink the stretched
    // column rather than scroll.
    header->resizeSection(header->logicalIndex(4), 200); // another column widened by the user
    QTRY_VERIFY(fits());
    // Hiding a column frees width that the stretched column must take up.
    m_grid->setColumnVisible("TARIH", false);
    QTRY_VERIFY(fits());
}

QTEST_MAIN(TstDataGrid)
#include "tst_datagrid.moc"
