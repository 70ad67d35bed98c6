/*
 * Tests the single-instance window reference and the modal runner. One test opens a form twice and
 * expects the same live object, then expects a fresh one after closing or deleting it. The other
 * expects execModal to show a widget as modal and return once it is closed or hidden.
 */
#include "ui/windows.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

using namespace ui;

class TFrm_Deneme : public QWidget {
public:
    static inline WindowRef<TFrm_Deneme> instance;
    // Counts constructions, so the test can tell reuse from a rebuild.
    static inline int made = 0;
    TFrm_Deneme() { ++made; }
};

class TstWindows : public QObject {
    Q_OBJECT
private slots:
    void oneInstancePerClass();
    void execModalReturnsWhenClosed();
};

void TstWindows::oneInstancePerClass()
{
    bool created = false;
    TFrm_Deneme* first = TFrm_Deneme::instance.open([] { return new TFrm_Deneme; }, &created);
    QVERIFY(created);
    first->show();
    TFrm_Deneme* again = TFrm_Deneme::instance.open([] { return new TFrm_Deneme; }, &created);
    QVERIFY(!created);
    QCOMPARE(again, first);
    QCOMPARE(TFrm_Deneme::made, 1);

    first->close(); // freed on close, which empties the reference
    // Polls while events run, giving a deferred deletion time to finish.
    QTRY_VERIFY(!TFrm_Deneme::instance);
    TFrm_Deneme::instance.open([] { return new TFrm_Deneme; }, &created);
    QVERIFY(created);
    QCOMPARE(TFrm_Deneme::made, 2);
    delete TFrm_Deneme::instance.get();
    QVERIFY(!TFrm_Deneme::instance);
}

void TstWindows::execModalReturnsWhenClosed()
{
    QPointer<QWidget> freed = new QWidget;
    freed->setAttribute(Qt::WA_DeleteOnClose);
    bool wasModal = false;
    // A zero-delay timer fires only after execModal starts its loop, so the lambda sees the modal
    // state.
    QTimer::singleShot(0, freed, [&] {
        wasModal = freed->isModal();
        freed->close();
    });
    execModal(freed);
    QVERIFY(wasModal);
    QTRY_VERIFY(!freed);

    QWidget kept;
    // The widget is only hidden, not closed or deleted, yet execModal must still return, and with
    // a true result.
    QTimer::singleShot(0, &kept, [&] { kept.hide(); });
    QVERIFY(execModal(&kept));
}

QTEST_MAIN(TstWindows)
#include "tst_windows.moc"
