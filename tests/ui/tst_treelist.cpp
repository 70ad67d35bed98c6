// The tree over a (key, parent, name) table: where rows hang, and names edited in place.
#include "ui/treelist.h"

#include <QLineEdit>
#include <QStandardItemModel>
#include <QtTest>

using namespace ui;

namespace {

// Builds a three-column model whose PR_ID, PR_PARENT and PR_NAME field names are stored under
// Qt::UserRole. Each tuple becomes one row with its values set under EditRole, so keys stay ints
// and a missing parent stays a null QVariant. The model is owned by parent.
QStandardItemModel* table(const QList<std::tuple<QVariant, QVariant, QString>>& rows, QObject* parent)
{
    auto* m = new QStandardItemModel(0, 3, parent);
    const QStringList fields{"PR_ID", "PR_PARENT", "PR_NAME"};
    for (int c = 0; c < 3; ++c)
        m->setHeaderData(c, Qt::Horizontal, fields[c], Qt::UserRole);
    for (const auto& [key, parentKey, name] : rows) {
        QList<QStandardItem*> r;
        // The name is wrapped in a QVariant so all three cells go through one loop.
        for (const QVariant& v : {key, parentKey, QVariant(name)}) {
            auto* i = new QStandardItem;
            i->setData(v, Qt::EditRole);
            r << i;
        }
        m->appendRow(r);
    }
    return m;
}

} // namespace

class TstTreeList : public QObject {
    Q_OBJECT
private slots:
    void whereRowsHang();
    void followsTheTableAndKeepsTheCurrentNode();
    void namesEditedInPlaceGoBack();
};

void TstTreeList::whereRowsHang()
{
    // owner deletes the model when the test ends.
    QObject owner;
    QStandardItemModel* m = table({{1, -1, "ÜST"},
                                   {2, QVariant(), "BOŞ"},
                                   {3, 1, "ALT 1"},
                                   {4, 3, "ALT ALT"},
                                   {5, 1, "ALT 2"},
                                   {6, 99, "YETİM"},   // its parent is not in the table
                                   {7, 8, "DÖNGÜ A"},  // 7 and 8 are each other's parent
                                   {8, 7, "DÖNGÜ B"},
                                   {9, 9, "KENDİ"}},
                                  &owner);
    TreeList t;
    t.setSourceModel(m, "PR_ID", "PR_PARENT", "PR_NAME");
    // Six top-level nodes: 1 and 6 (parent keys -1 and 99 are not in the table), 2 (null parent),
    // 7 and 8 (a cycle), and 9 (its own parent). Such rows hang at the top instead of being
    // dropped.
    QCOMPARE(t.topLevelCount(), 6);
    for (int top : {1, 2, 6, 7, 8, 9})
        QVERIFY2(t.nodeParent(top).isNull() && t.nodeParent(top).isValid(), qPrintable(QString::number(top)));
    QCOMPARE(t.nodeParent(3).toInt(), 1);
    QCOMPARE(t.nodeParent(4).toInt(), 3);
    QCOMPARE(t.nodeParent(5).toInt(), 1);
    QCOMPARE(t.nodeName(4), QStringLiteral("ALT ALT"));
    QVERIFY(!t.nodeParent(42).isValid());
    // Children keep the table's order.
    const QModelIndex ust = t.model()->index(0, 0);
    // Index 0 at the top level is "ÜST", the first top-level row in table order.
    QCOMPARE(t.model()->index(0, 0, ust).data().toString(), QStringLiteral("ALT 1"));
    QCOMPARE(t.model()->index(1, 0, ust).data().toString(), QStringLiteral("ALT 2"));
}

void TstTreeList::followsTheTableAndKeepsTheCurrentNode()
{
    QObject owner;
    // Key 2 hangs under key 1.
    QStandardItemModel* m = table({{1, -1, "A"}, {2, 1, "B"}}, &owner);
    TreeList t;
    t.setSourceModel(m, "PR_ID", "PR_PARENT", "PR_NAME");
    QVERIFY(t.setCurrentKey(2));
    QSignalSpy changed(&t, &TreeList::currentKeyChanged);
    // The new row's parent text "-1" matches no key, so row C joins A at the top level. Its key
    // cell is then changed to the int 3.
    m->appendRow({new QStandardItem("3"), new QStandardItem("-1"), new QStandardItem("C")});
    m->item(2, 0)->setData(3, Qt::EditRole);
    QCOMPARE(t.topLevelCount(), 2);
    // Appending rows leaves the current node on key 2, still at source row 1.
    QCOMPARE(t.currentKey().toInt(), 2);
    QCOMPARE(t.currentSourceRow(), 1);
    // A rename made in the source table shows through nodeName.
    m->item(1, 2)->setData("B2", Qt::EditRole);
    QCOMPARE(t.nodeName(2), QStringLiteral("B2"));
    // Removing the current row drops key 2 from the tree, so its name is empty and
    // currentKeyChanged fires as the current node moves.
    m->removeRow(1);
    QVERIFY(t.nodeName(2).isEmpty());
    QVERIFY(changed.count() > 0);
}

void TstTreeList::namesEditedInPlaceGoBack()
{
    QObject owner;
    QStandardItemModel* m = table({{1, -1, "ESKİ"}, {2, 1, "ÇOCUK"}}, &owner);
    TreeList t;
    t.setSourceModel(m, "PR_ID", "PR_PARENT", "PR_NAME");
    // Shown so the view can open an editor in its viewport.
    t.show();
    QVERIFY(t.setCurrentKey(2));
    t.editCurrent();
    QLineEdit* editor = t.viewport()->findChild<QLineEdit*>();
    QVERIFY(editor);
    // The text is set directly, and Return then commits it to key 2's name cell in the source
    // table.
    editor->setText("YENİ AD");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the delegate commits on Return through a queued call
    QCOMPARE(m->item(1, 2)->data(Qt::EditRole).toString(), QStringLiteral("YENİ AD"));
    // The committed rename does not move the current node.
    QCOMPARE(t.currentKey().toInt(), 2);
    // Not editable: no editor opens.
    t.setEditable(false);
    QVERIFY(t.setCurrentKey(1));
    t.editCurrent();
    // qWait(0) lets any queued editor opening run before the check.
    QTest::qWait(0);
    bool open = false;
    // Only visible editors count, since the earlier one can remain as a hidden child.
    for (QLineEdit* e : t.viewport()->findChildren<QLineEdit*>())
        open = open || e->isVisible();
    QVERIFY(!open);
}

QTEST_MAIN(TstTreeList)
#include "tst_treelist.moc"
