// A read off the window's thread against a real database: rows arrive, "Durdur" stops a
// statement that would run for a long time and the window goes on working, closing the window
// in the middle neither hangs nor crashes, and an engine error reaches the standard box.
#include "support/testdb.h"

#include "data/query.h"
#include "data/transaction.h"
#include "ui/backgroundread.h"
#include "ui/messageservice.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest>

namespace {

// Tens of millions of rows counted: far longer than any test waits.
const QString kSlow = QStringLiteral("select count(*) from rdb$relation_fields a, rdb$relation_fields b, "
                                     "rdb$relation_fields c, rdb$relation_fields d");

// Owns a shown top-level widget with a BackgroundRead laid out inside it; the reader is a child of
// the widget, so deleting the widget deletes the reader too.
struct Window {
    QPointer<QWidget> w = new QWidget;
    ui::BackgroundRead* reader = nullptr;
    explicit Window(data::Database* db)
    {
        auto* l = new QVBoxLayout(w);
        reader = new ui::BackgroundRead(db, w);
        l->addWidget(reader);
        w->show();
    }
    // The QPointer turns to null if the widget was already destroyed, and deleting a null pointer
    // does nothing, so the destructor is harmless after an early close.
    ~Window() { delete w.data(); }
};

} // namespace

class TstBackgroundRead : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void rowsArrive();
    void stopEndsTheStatementAndTheWindowGoesOn();
    void closingDuringARead();
    void errorReachesTheErrorEdge();

private:
    std::unique_ptr<testsupport::ScratchDb> db_;
};

// The error test expects this application name as the message box caption. The three rows are
// inserted out of n order so that the reads' order by is what puts them in sequence.
void TstBackgroundRead::initTestCase()
{
    QApplication::setApplicationName(QStringLiteral("Rozuza"));
    db_ = std::make_unique<testsupport::ScratchDb>(QStringLiteral(
        "create table t (n integer, ad varchar(20));\n"
        "insert into t values (2, 'İKİ');\ninsert into t values (1, 'BİR');\ninsert into t values (3, 'ÜÇ');\n"));
}

// Binding EN_AZ to 2 keeps rows 2 and 3. The test expects field names in upper case even though
// the statement wrote them in lower case, one callback call, the reader shown only while it runs,
// and no message boxes.
void TstBackgroundRead::rowsArrive()
{
    ui::ScriptedResponder answers;
    Window win(db_->db.get());
    ui::BackgroundRead::Rows got;
    int calls = 0;
    win.reader->start(QStringLiteral("select n, ad from t where n >= :EN_AZ order by n"), {{"EN_AZ", 2}},
                      [&](const ui::BackgroundRead::Rows& r) {
                          got = r;
                          ++calls;
                      });
    QVERIFY(win.reader->isRunning());
    QVERIFY(win.reader->isVisible());
    QVERIFY(win.reader->wait());
    QCOMPARE(calls, 1);
    QCOMPARE(got.fields, (QStringList{"N", "AD"}));
    QCOMPARE(got.rows, (QList<QVariantList>{{2, QStringLiteral("İKİ")}, {3, QStringLiteral("ÜÇ")}}));
    // first() is expected to give the first row with its values reachable by field name.
    QCOMPARE(got.first().value("AD").toString(), QStringLiteral("İKİ"));
    QVERIFY(!win.reader->isVisible());
    QVERIFY(answers.boxes().isEmpty());
}

void TstBackgroundRead::stopEndsTheStatementAndTheWindowGoesOn()
{
    ui::ScriptedResponder answers;
    Window win(db_->db.get());
    QSignalSpy stopped(win.reader, &ui::BackgroundRead::stopped);
    bool slowDone = false;
    win.reader->start(kSlow, {}, [&](const ui::BackgroundRead::Rows&) { slowDone = true; });

    // Meanwhile the window's thread runs its events and its own connection answers.
    int ticks = 0;
    // A 10 ms timer over a 300 ms wait could tick about 30 times; asking for at least 5 still
    // proves the window's event loop is not blocked by the count.
    QTimer tick;
    connect(&tick, &QTimer::timeout, [&] { ++ticks; });
    tick.start(10);
    QTest::qWait(300);
    QVERIFY(ticks >= 5);
    // A separate transaction on the window's own connection must answer while the count runs
    // elsewhere.
    data::Transaction tr(db_->db.get());
    QCOMPARE(data::Query::scalar(db_->db.get(), &tr, QStringLiteral("select count(*) from t")).toInt(), 3);
    tr.commit();
    QVERIFY(win.reader->isRunning());
    QVERIFY(win.w->findChild<QProgressBar*>("pb_okuma")->isVisible());

    QElapsedTimer clock;
    clock.start();
    // The clock starts before the click, so the later 5 second limit covers both stopping and the
    // next read. The checks right after the click run with no wait, so stopping must take effect
    // at once.
    QTest::mouseClick(win.w->findChild<QPushButton*>("bt_durdur"), Qt::LeftButton);
    QVERIFY(!win.reader->isRunning());
    QVERIFY(!win.reader->isVisible());
    QCOMPARE(stopped.count(), 1);

    // The next read waits for the stopped statement's connection to go: promptly, not the
    // minutes the count would take.
    QList<QVariantList> rows;
    win.reader->start(QStringLiteral("select n from t order by n"), {},
                      [&](const ui::BackgroundRead::Rows& r) { rows = r.rows; });
    QVERIFY(win.reader->wait());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QCOMPARE(rows, (QList<QVariantList>{{1}, {2}, {3}}));
    // Gives any late result from the stopped count a chance to be delivered before checking that
    // its callback never ran.
    QTest::qWait(50);
    QVERIFY(!slowDone);
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join(u'\n')));
}

// WA_DeleteOnClose makes close() delete the widget, and the reader with it, while a long count is
// running; QTRY_VERIFY waits for the QPointer to become null and the clock bounds how long that
// takes.
void TstBackgroundRead::closingDuringARead()
{
    ui::ScriptedResponder answers;
    QPointer<QWidget> w = new QWidget;
    w->setAttribute(Qt::WA_DeleteOnClose);
    auto* reader = new ui::BackgroundRead(db_->db.get(), w);
    bool done = false;
    w->show();
    reader->start(kSlow, {}, [&](const ui::BackgroundRead::Rows&) { done = true; });
    // Lets the statement actually start on the engine before the window is closed.
    QTest::qWait(200);
    QElapsedTimer clock;
    clock.start();
    w->close();
    QTRY_VERIFY(w.isNull());
    QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
    QTest::qWait(50);
    QVERIFY(!done);
    QVERIFY(answers.boxes().isEmpty());

    // Hidden by the program (a dialog's Cancel): the read stops too.
    Window win(db_->db.get());
    win.reader->start(kSlow, {}, [&](const ui::BackgroundRead::Rows&) { done = true; });
    win.w->hide();
    // Checked right after hide() with no wait: hiding must stop the read at once.
    QVERIFY(!win.reader->isRunning());
}

// The unknown table makes the engine fail. wait() is still expected to return true, with no rows
// callback, one failed signal and exactly one box whose caption is the application name and whose
// text names the table in upper case.
void TstBackgroundRead::errorReachesTheErrorEdge()
{
    ui::ScriptedResponder answers;
    Window win(db_->db.get());
    QSignalSpy failed(win.reader, &ui::BackgroundRead::failed);
    bool done = false;
    win.reader->start(QStringLiteral("select * from yok_boyle_tablo"), {}, [&](const ui::BackgroundRead::Rows&) { done = true; });
    QVERIFY(win.reader->wait());
    QVERIFY(!done);
    QCOMPARE(failed.count(), 1);
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Rozuza"));
    QVERIFY2(answers.last().text.contains(QStringLiteral("YOK_BOYLE_TABLO")), qPrintable(answers.last().text));
}

QTEST_MAIN(TstBackgroundRead)
#include "tst_backgroundread.moc"
