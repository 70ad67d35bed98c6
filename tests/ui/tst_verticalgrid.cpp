/*
 * Checks VerticalGrid, which shows one source row as a list of (caption, value) rows, one per
 * GridColumn, formatted by column kind and, for key fields, resolved through a Lookup. init builds
 * a fresh two-row model, a group Lookup and a shown grid before each test. cleanup deletes them
 * and leaves the shared money format at 3 decimals. Edits made in the grid's editors are written
 * back to the source row, while locked columns and read-only mode refuse them.
 */
#include "ui/verticalgrid.h"

#include <QApplication>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>

using store::NumberFormat;
using namespace ui;

class TstVerticalGrid : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void showsOneRowFormatted();
    void editsReachTheRow_data();
    void editsReachTheRow();
    void lockedAndReadOnly();

private:
    // Created in init and deleted in cleanup, so each test gets fresh objects.
    QStandardItemModel* m_model = nullptr;
    Lookup* m_groups = nullptr;
    VerticalGrid* m_grid = nullptr;
};

void TstVerticalGrid::init()
{
    // Two decimals, so the price shows as 89,90 below.
    NumberFormat::money()->setDecimals(2);
    m_model = new QStandardItemModel(0, 5);
    const QStringList fields = {"ID", "STOK_ADI", "SATIS_FIYAT", "TARIH", "STOK_GRUP_ID"};
    for (int c = 0; c < fields.size(); ++c)
        m_model->setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    auto add = [&](const QVariantList& values) {
        QList<QStandardItem*> items;
        for (const QVariant& v : values) {
            auto* item = new QStandardItem;
            item->setData(v, Qt::EditRole);
            items << item;
        }
        m_model->appendRow(items);
    };
    add({1, QStringLiteral("Çay 500 g"), 89.9, QDate(2024, 5, 1), 2});
    add({2, QStringLiteral("Şeker 1 kg"), 1234.5, QVariant(), 1});
    // Group key 1 and key 2 map to names; row 0 is in group 2 and row 1 in group 1.
    m_groups = new Lookup({{1, QStringLiteral("Gıda")}, {2, QStringLiteral("İçecek")}});

    m_grid = new VerticalGrid;
    m_grid->setSourceModel(m_model);
    // Fields are named by the UserRole header text; the captions are what the grid shows in its
    // column 0.
    m_grid->setFields({
        GridColumn("ID", "No", ColumnFormat::Int).locked(),
        GridColumn("STOK_ADI", "Ürün Adı"),
        GridColumn("SATIS_FIYAT", "Satış Fiyatı", ColumnFormat::Money),
        GridColumn("TARIH", "Tarih", ColumnFormat::Date),
        GridColumn("STOK_GRUP_ID", "Grup").withLookup(m_groups),
    });
    m_grid->resize(400, 300);
    m_grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_grid));
}

void TstVerticalGrid::cleanup()
{
    // The grid is deleted before the Lookup and the model it refers to.
    delete m_grid;
    delete m_groups;
    delete m_model;
    NumberFormat::money()->setDecimals(3);
}

void TstVerticalGrid::showsOneRowFormatted()
{
    QAbstractItemModel* shown = m_grid->model();
    // Five fields give five shown rows in setFields order, so row 2 is the price caption.
    QCOMPARE(shown->rowCount(), 5);
    QCOMPARE(shown->index(2, 0).data().toString(), QStringLiteral("Satış Fiyatı"));
    // The grid starts on source row 0.
    QCOMPARE(m_grid->displayText("SATIS_FIYAT"), QStringLiteral("89,90 "));
    QCOMPARE(m_grid->displayText("TARIH"), QStringLiteral("01.05.2024"));
    QCOMPARE(m_grid->displayText("STOK_GRUP_ID"), QStringLiteral("İçecek"));
    // Changing the shared format redraws the money cell with no call made on the grid.
    NumberFormat::money()->setDecimals(4);
    QCOMPARE(m_grid->displayText("SATIS_FIYAT"), QStringLiteral("89,9000 "));

    m_grid->setSourceRow(1);
    QCOMPARE(m_grid->displayText("STOK_ADI"), QStringLiteral("Şeker 1 kg"));
    // A null date shows as empty text.
    QCOMPARE(m_grid->displayText("TARIH"), QString());
    // value returns the stored double, not the formatted text.
    QCOMPARE(m_grid->value("SATIS_FIYAT"), QVariant(1234.5));
}

void TstVerticalGrid::editsReachTheRow_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QVariant>("stored");

    QTest::newRow("money") << "SATIS_FIYAT" << "1250,75" << QVariant(1250.75);
    // Typed as digits only, 02012025 is expected to be stored as 2 January 2025.
    QTest::newRow("date") << "TARIH" << "02012025" << QVariant(QDate(2025, 1, 2));
    QTest::newRow("text") << "STOK_ADI" << "Cay" << QVariant(QStringLiteral("Cay"));
}

void TstVerticalGrid::editsReachTheRow()
{
    QFETCH(QString, field);
    QFETCH(QString, keys);
    QFETCH(QVariant, stored);

    m_grid->editField(field);
    // The editor is taken from the focus widget, or else from a QLineEdit child of the viewport.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    if (!editor)
        editor = m_grid->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // Select all and Backspace clear the old value before typing.
    editor->selectAll();
    QTest::keyClick(editor, Qt::Key_Backspace);
    QTest::keyClicks(editor, keys);
    QTest::keyClick(editor, Qt::Key_Return);
    const int column = Lookup::columnOfField(m_model, field);
    // QTRY_COMPARE retries because the commit to the model can arrive through queued events.
    QTRY_COMPARE(m_model->item(0, column)->data(Qt::EditRole), stored);
}

void TstVerticalGrid::lockedAndReadOnly()
{
    QAbstractItemModel* shown = m_grid->model();
    // In the shown model, column 0 holds captions and column 1 holds values; row 0 is the locked
    // ID.
    QVERIFY(!(shown->flags(shown->index(0, 1)) & Qt::ItemIsEditable)); // ID locked
    QVERIFY(shown->flags(shown->index(1, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(shown->flags(shown->index(1, 0)) & Qt::ItemIsEditable)); // captions never
    // setValue refuses a locked field and returns false.
    QVERIFY(!m_grid->setValue("ID", 5));
    m_grid->setReadOnly(true);
    QVERIFY(!(shown->flags(shown->index(1, 1)) & Qt::ItemIsEditable));
    QVERIFY(!m_grid->setValue("STOK_ADI", QStringLiteral("x")));
    m_grid->setReadOnly(false);
    // A lookup field takes the key, and the shown name follows from the Lookup.
    QVERIFY(m_grid->setValue("STOK_GRUP_ID", 1));
    QCOMPARE(m_grid->displayText("STOK_GRUP_ID"), QStringLiteral("Gıda"));
}

QTEST_MAIN(TstVerticalGrid)
#include "tst_verticalgrid.moc"
