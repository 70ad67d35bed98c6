// The one kind chooser: what it reads for what is ticked, that the list stays open while the
// user ticks, and when the choice counts as taken.
#include "ui/kindchooser.h"

#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using ui::KindChooser;

class TstKindChooser : public QObject {
    Q_OBJECT
private slots:
    void reads_data();
    void reads();
    void staysOpenWhileTicking();
};

namespace {
const KindChooser::Kinds kKinds{{1, QStringLiteral("Borç Dekontu")}, {2, QStringLiteral("Alacak Dekontu")},
                                {3, QStringLiteral("Tahsilat")}, {4, QStringLiteral("Ödeme")}};
}

void TstKindChooser::reads_data()
{
    QTest::addColumn<QList<int>>("chosen");
    QTest::addColumn<QString>("countCaption");
    QTest::addColumn<QString>("text");
    QTest::newRow("none") << QList<int>{} << QString() << "Tümü";
    QTest::newRow("one") << QList<int>{3} << QString() << "Tahsilat";
    QTest::newRow("two, list order") << QList<int>{4, 1} << QString() << "Borç Dekontu, Ödeme";
    QTest::newRow("three, counted") << QList<int>{1, 2, 3} << QString() << "3 tip seçili";
    QTest::newRow("three, own count") << QList<int>{1, 2, 4} << "%1 işlem tipi" << "3 işlem tipi";
    QTest::newRow("unknown code ignored") << QList<int>{9} << QString() << "Tümü";
}

void TstKindChooser::reads()
{
    QFETCH(QList<int>, chosen);
    QFETCH(QString, countCaption);
    QFETCH(QString, text);
    KindChooser c(kKinds);
    if (!countCaption.isEmpty())
        c.setCountCaption(countCaption);
    QSignalSpy changed(&c, &KindChooser::chosenChanged);
    QSignalSpy taken(&c, &KindChooser::choiceTaken);
    c.setChosen(chosen);
    QCOMPARE(c.text(), text);
    QStringList names;
    for (const auto& [code, name] : kKinds)
        if (chosen.contains(code))
            names << name;
    QCOMPARE(c.names(), names);
    QCOMPARE(c.toolTip(), names.join(u'\n')); // every name, however many
    QCOMPARE(changed.count(), 1);
    QCOMPARE(taken.count(), 1);
}

void TstKindChooser::staysOpenWhileTicking()
{
    KindChooser c(kKinds);
    c.show();
    QVERIFY(QTest::qWaitForWindowExposed(&c));
    QSignalSpy changed(&c, &KindChooser::chosenChanged);
    QSignalSpy taken(&c, &KindChooser::choiceTaken);
    QMenu* menu = c.menu();
    bool openAfterTicks = false;
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(menu->isVisible());
        // Down to "Alacak Dekontu", Space; down to "Ödeme", Return: both ticked, the list open.
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Space);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Down);
        QTest::keyClick(menu, Qt::Key_Return);
        openAfterTicks = menu->isVisible();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    c.showMenu(); // returns when the list closes
    QVERIFY(openAfterTicks);
    QCOMPARE(c.chosen(), (QList<int>{2, 4}));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(taken.count(), 1);
    QCOMPARE(taken.first().first().value<QList<int>>(), (QList<int>{2, 4}));

    // Opened and closed again without a change: nothing is taken anew.
    QTimer::singleShot(0, [&] {
        QTRY_VERIFY(menu->isVisible());
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    c.showMenu();
    QCOMPARE(taken.count(), 1);
}

QTEST_MAIN(TstKindChooser)
#include "tst_kindchooser.moc"
