// A window's grid layout kept in Ayarlar between runs: what the column chooser hid comes back,
// a filter never does, Shift skips a step, and a missing or damaged file gives the design.
#include "store/settings.h"
#include "ui/columnchooser.h"
#include "ui/datagrid.h"
#include "ui/gridlayout.h"

#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace ui;

namespace {

// A list window as the ledgers build one: a grid whose layout is kept under a name.
struct ListWindow : QWidget {
    // Parented to the window, so it goes with the window.
    DataGrid* grid;
    explicit ListWindow(QStandardItemModel* model)
    {
        grid = new DataGrid(this);
        // Used as the section name inside the layout file; the damaged rows below write
        // [grid_kasa_hareket], and a [grid_cari] section does not apply.
        grid->setObjectName(QStringLiteral("grid_kasa_hareket"));
        grid->setColumns({GridColumn("TARIH", "Tarih", ColumnFormat::Date), GridColumn("EVRAK_NO", "Evrak No"),
                          GridColumn("ACIKLAMA", "Açıklama"), GridColumn("GELIR_TUTAR", "Gelir Tutar", ColumnFormat::Money),
                          GridColumn("GIDER_TUTAR", "Gider Tutar", ColumnFormat::Money), GridColumn("ID", "ID", ColumnFormat::Int).hidden()});
        grid->setModel(model);
        // The filter row is on so a filter can be typed; hiddenColumnStaysHidden checks it is not
        // kept.
        grid->setFilterRowVisible(true);
        (new QVBoxLayout(this))->addWidget(grid);
        // Ties the layout to the name "KasaHareket", the same name file() passes to
        // gridLayoutFile; the tests see it read at show and written at close.
        keepGridLayout(this, grid, QStringLiteral("KasaHareket"));
        resize(700, 300);
    }
};

// Lists the fields of the visible columns in on-screen order, which can differ from model order.
QStringList shown(const DataGrid* g)
{
    QStringList out;
    for (const GridColumn& c : g->visibleColumnsInViewOrder())
        out << c.field;
    return out;
}

// The designed order of the visible columns; hidden ID is left out.
const QStringList kDesigned = {"TARIH", "EVRAK_NO", "ACIKLAMA", "GELIR_TUTAR", "GIDER_TUTAR"};

// Sent to the platform window so the Shift state is current when the layout code looks at it
// during show or close.
void holdShift(QWidget* w, bool down)
{
    if (down)
        QTest::keyPress(w->windowHandle(), Qt::Key_Shift, Qt::ShiftModifier);
    else
        QTest::keyRelease(w->windowHandle(), Qt::Key_Shift, Qt::NoModifier);
}

} // namespace

class TstGridLayout : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void hiddenColumnStaysHidden();
    void shiftWhileClosingLeavesTheFileAlone();
    void shiftWhileOpeningShowsTheDesign();
    void damagedFileGivesTheDesign_data();
    void damagedFileGivesTheDesign();
    void insaneWidthsTakeTheDesign();

private:
    // The path follows the settings directory that init points at a fresh temporary folder.
    QString file() const { return gridLayoutFile(QStringLiteral("KasaHareket")); }
    // Opens a window, lets `act` change it, closes it.
    void run(const std::function<void(ListWindow&)>& act, bool shiftAtClose = false)
    {
        // Each run builds a new window on the shared model, so a later run reads what an earlier
        // one saved on close.
        ListWindow w(&m_model);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        act(w);
        // Shift is held only around close, then released so the next run starts without it.
        if (shiftAtClose)
            holdShift(&w, true);
        w.close();
        if (shiftAtClose)
            holdShift(&w, false);
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Three rows and six columns, one for each GridColumn field.
    QStandardItemModel m_model{3, 6};
};

void TstGridLayout::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A new folder for each test function, so no layout file is carried from one test to the next.
    store::setSettingsDir(m_dir->path());
    const QStringList fields = {"TARIH", "EVRAK_NO", "ACIKLAMA", "GELIR_TUTAR", "GIDER_TUTAR", "ID"};
    for (int c = 0; c < fields.size(); ++c)
        m_model.setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    for (int r = 0; r < 3; ++r) {
        // EVRAK_NO becomes K-0 to K-2, GELIR_TUTAR 0, 10 and 20, and ID 1 to 3, so the filter
        // "K-1" below leaves one row.
        m_model.setData(m_model.index(r, 1), QStringLiteral("K-%1").arg(r));
        m_model.setData(m_model.index(r, 3), 10.0 * r);
        m_model.setData(m_model.index(r, 5), r + 1);
    }
}

void TstGridLayout::cleanup() { store::setSettingsDir(QString()); }

void TstGridLayout::hiddenColumnStaysHidden()
{
    int width = 0;
    run([&](ListWindow& w) {
        // Unchecking item 2 of the chooser hides Açıklama in the grid straight away.
        TFrm_Kolon_Ayarla chooser(w.grid, &w);
        chooser.list()->item(2)->setCheckState(Qt::Unchecked); // Açıklama
        // Section 1 is EVRAK_NO, counted by model column.
        w.grid->view()->horizontalHeader()->resizeSection(1, 190);
        w.grid->sortBy("GELIR_TUTAR", Qt::DescendingOrder);
        w.grid->setFilterText("EVRAK_NO", "K-1");
        QCOMPARE(w.grid->rowCount(), 1);
    });
    QVERIFY(QFile::exists(file()));
    run([&](ListWindow& w) {
        QCOMPARE(shown(w.grid), QStringList({"TARIH", "EVRAK_NO", "GELIR_TUTAR", "GIDER_TUTAR"}));
        width = w.grid->view()->horizontalHeader()->sectionSize(1);
        // The sort field comes back with the layout.
        QCOMPARE(w.grid->sortField(), QStringLiteral("GELIR_TUTAR"));
        // The user's filter was not carried over.
        QCOMPARE(w.grid->filterText("EVRAK_NO"), QString());
        // All three rows are back because the "K-1" filter was not restored.
        QCOMPARE(w.grid->rowCount(), 3);
    });
    QCOMPARE(width, 190);
    // Without the file, the designed columns.
    QVERIFY(QFile::remove(file()));
    run([](ListWindow& w) { QCOMPARE(shown(w.grid), kDesigned); });
}

void TstGridLayout::shiftWhileClosingLeavesTheFileAlone()
{
    // Shift at close keeps this change from being written, and no file existed before, so none
    // exists after.
    run([](ListWindow& w) { w.grid->setColumnVisible("GIDER_TUTAR", false); }, true);
    QVERIFY(!QFile::exists(file()));
    run([](ListWindow& w) {
        QCOMPARE(shown(w.grid), kDesigned);
        // Closed without Shift, so this run saves TARIH as hidden.
        w.grid->setColumnVisible("TARIH", false);
    });
    // Showing TARIH again is not saved because Shift is held, so the next run still reads it as
    // hidden.
    run([](ListWindow& w) { w.grid->setColumnVisible("TARIH", true); }, true);
    run([](ListWindow& w) { QVERIFY(!w.grid->isColumnVisible("TARIH")); });
}

void TstGridLayout::shiftWhileOpeningShowsTheDesign()
{
    run([](ListWindow& w) { w.grid->setColumnVisible("EVRAK_NO", false); });
    ListWindow w(&m_model);
    // winId creates the platform window, so windowHandle in holdShift is not null before the first
    // show.
    w.winId(); // the platform window, to press Shift on before the first show
    holdShift(&w, true);
    w.show();
    holdShift(&w, false);
    // With Shift held at opening, the saved file that hides EVRAK_NO is ignored.
    QCOMPARE(shown(w.grid), kDesigned);
}

void TstGridLayout::damagedFileGivesTheDesign_data()
{
    QTest::addColumn<QByteArray>("content");
    // The explicit length keeps the embedded zero bytes that a plain C-string literal would cut
    // off.
    QTest::newRow("not text") << QByteArray("\x00\xff\xfe\x01garbage\x00\x00", 14);
    QTest::newRow("another grid") << QByteArray("[grid_cari]\nversion=1\ncolumns=ADI\nwidths=100\nvisible=1\n");
    QTest::newRow("unknown columns") << QByteArray("[grid_kasa_hareket]\nversion=1\ncolumns=YOK, HIC\nwidths=10, 20\nvisible=1, 1\n");
    // Every column is hidden and there is no version key; the design is used instead.
    QTest::newRow("nothing visible") << QByteArray("[grid_kasa_hareket]\ncolumns=TARIH, EVRAK_NO\nwidths=80, 80\nvisible=0, 0\n");
    QTest::newRow("cut short") << QByteArray("[grid_kasa_hareket]\nversion=1\ncolum");
    QTest::newRow("broken section") << QByteArray("[grid_kasa_hareket\ncolumns=TARIH\n");
}

void TstGridLayout::damagedFileGivesTheDesign()
{
    QFETCH(QByteArray, content);
    QStringList designedWidths;
    {
        // The designed widths are measured from a window opened with no layout file in this test's
        // fresh folder.
        ListWindow fresh(&m_model);
        fresh.show();
        for (int c = 0; c < 5; ++c)
            designedWidths << QString::number(fresh.grid->view()->horizontalHeader()->sectionSize(c));
    }
    // Removes whatever file that window may have left, so only the damaged content is read.
    QFile::remove(file());
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    ListWindow w(&m_model);
    w.show();
    QCOMPARE(shown(w.grid), kDesigned);
    QStringList widths;
    for (int c = 0; c < 5; ++c)
        widths << QString::number(w.grid->view()->horizontalHeader()->sectionSize(c));
    QCOMPARE(widths, designedWidths);
}

// Widths that are not widths fall back to their column's designed width; the rest of the
// file holds, and the chooser shows it.
void TstGridLayout::insaneWidthsTakeTheDesign()
{
    QFile f(file());
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The file puts GIDER_TUTAR first and hides ACIKLAMA and ID. Its widths "abc", -5 and 99999
    // are not usable and fall back to the designed width.
    f.write("[grid_kasa_hareket]\ncolumns=GIDER_TUTAR, TARIH, EVRAK_NO, ACIKLAMA, GELIR_TUTAR, ID\n"
            "widths=abc, -5, 99999, 150, 120, 40\nvisible=1, 1, 1, 0, 1, 0\n");
    f.close();
    ListWindow w(&m_model);
    w.show();
    QCOMPARE(shown(w.grid), QStringList({"GIDER_TUTAR", "TARIH", "EVRAK_NO", "GELIR_TUTAR"}));
    QHeaderView* header = w.grid->view()->horizontalHeader(); // by model column
    // Section 3, GELIR_TUTAR, keeps its valid 120; section 1, EVRAK_NO, does not take 99999;
    // section 4, GIDER_TUTAR, does not keep "abc".
    QCOMPARE(header->sectionSize(3), 120);
    QVERIFY(header->sectionSize(1) < 1000);
    QVERIFY(header->sectionSize(4) >= 24);
    TFrm_Kolon_Ayarla chooser(w.grid, &w);
    QCOMPARE(chooser.objectName(), QStringLiteral("TFrm_Kolon_Ayarla"));
    QCOMPARE(chooser.windowTitle(), QStringLiteral("Kolon Gizle/Göster"));
    QStringList items;
    for (int i = 0; i < chooser.list()->count(); ++i)
        items << chooser.list()->item(i)->text() + (chooser.list()->item(i)->checkState() == Qt::Checked ? "+" : "-");
    // The chooser lists captions in the file's order, with + for checked and - for unchecked.
    QCOMPARE(items, QStringList({"Gider Tutar+", "Tarih+", "Evrak No+", "Açıklama-", "Gelir Tutar+", "ID-"}));
    // Ticking Açıklama in the chooser shows its column at once.
    chooser.list()->item(3)->setCheckState(Qt::Checked);
    QVERIFY(w.grid->isColumnVisible("ACIKLAMA"));
}

QTEST_MAIN(TstGridLayout)
#include "tst_gridlayout.moc"
