// The error edge's variants: what reaches the standard box, and what a window's own reading
// of a database error keeps from it; slots wired through the edge.
#include "data/dberror.h"
#include "ui/connectguarded.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"

#include <QAction>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace ui;

class TstErrorBox : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { QApplication::setApplicationName(QStringLiteral("Rozuza")); }
    void variants_data();
    void variants();
    void connectedSlots();
};

namespace {
// Nothing lets the body finish; each other value picks one kind of exception to throw.
enum Thrown { Nothing, LockConflict, OtherDbError, PlainError };
// Each value picks a guarded overload: the body alone, a lead sentence put before the message, or
// a reader for database errors.
enum Variant { Plain, Lead, ReaderTakesLocks };

// Declared noreturn, so even Nothing has to throw; the body calls raise only when thrown is not
// Nothing.
[[noreturn]] void raise(Thrown t)
{
    switch (t) {
    // The reader below expects isLockConflict to be true for this error and false for
    // OtherDbError.
    case LockConflict: throw data::DbError(QStringLiteral("lock conflict on no wait transaction"), -901, 335544345);
    case OtherDbError: throw data::DbError(QStringLiteral("Kasa arızalı"), -836, 335544517);
    case PlainError: throw std::runtime_error("disk dolu");
    case Nothing: break;
    }
    throw std::logic_error("unreachable");
}
} // namespace

// Registering the enums lets them serve as QTest data columns.
Q_DECLARE_METATYPE(Thrown)
Q_DECLARE_METATYPE(Variant)

void TstErrorBox::variants_data()
{
    QTest::addColumn<Variant>("variant");
    QTest::addColumn<Thrown>("thrown");
    QTest::addColumn<bool>("result");
    QTest::addColumn<QStringList>("boxes");

    // In the Lead rows the box text is this sentence, a newline, and then the error's own message.
    const QString lead = QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı.");
    QTest::newRow("plain, nothing") << Plain << Nothing << true << QStringList{};
    QTest::newRow("plain, db error") << Plain << OtherDbError << false << QStringList{"Kasa arızalı"};
    QTest::newRow("plain, other error") << Plain << PlainError << false << QStringList{"disk dolu"};
    QTest::newRow("lead, nothing") << Lead << Nothing << true << QStringList{};
    QTest::newRow("lead, db error") << Lead << OtherDbError << false << QStringList{lead + "\nKasa arızalı"};
    QTest::newRow("lead, other error") << Lead << PlainError << false << QStringList{lead + "\ndisk dolu"};
    // The reader tells of a lock in its own words; what it declines gets the standard box.
    QTest::newRow("reader, lock") << ReaderTakesLocks << LockConflict << false << QStringList{"Başka kasada"};
    QTest::newRow("reader, declined") << ReaderTakesLocks << OtherDbError << false << QStringList{"Kasa arızalı"};
    QTest::newRow("reader, not a db error") << ReaderTakesLocks << PlainError << false << QStringList{"disk dolu"};
}

void TstErrorBox::variants()
{
    QFETCH(Variant, variant);
    QFETCH(Thrown, thrown);
    QFETCH(bool, result);
    QFETCH(QStringList, boxes);
    // Collects the message boxes asked for during this test function, so they can be compared with
    // the expected boxes.
    ScriptedResponder answers;
    // Set only when the body runs to its end, so it must match guarded's result.
    bool after = false;
    const auto body = [&] {
        if (thrown != Nothing)
            raise(thrown);
        after = true;
    };
    bool ok = false;
    switch (variant) {
    case Plain: ok = guarded(nullptr, body); break;
    case Lead: ok = guarded(nullptr, QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı."), body); break;
    case ReaderTakesLocks:
        // Returning true means the reader has told the user itself; false hands the error on to
        // the standard box.
        ok = guarded(nullptr, body, [](const data::DbError& e) {
            if (!e.isLockConflict())
                return false;
            MessageService::warning(QStringLiteral("Başka kasada"));
            return true;
        });
        break;
    }
    // guarded returns true only when the body completed without throwing.
    QCOMPARE(ok, result);
    QCOMPARE(after, result);
    QCOMPARE(answers.texts(), boxes);
    for (const MessageRequest& box : answers.boxes()) {
        const bool own = box.text == QStringLiteral("Başka kasada");
        // The reader's own warning has the "Uyarı" caption and Warning icon; standard boxes have
        // the application name and Critical icon.
        QCOMPARE(box.caption, own ? QStringLiteral("Uyarı") : QStringLiteral("Rozuza"));
        QCOMPARE(box.icon, own ? MessageIcon::Warning : MessageIcon::Critical);
    }
}

namespace {
// Each slot counts its call and then throws, so the test can see that connectGuarded still ran
// every connection.
struct Window : QWidget {
    int calls = 0;
    void slot()
    {
        ++calls;
        ::raise(OtherDbError);
    }
    void slotWithArgument(bool checked)
    {
        // Adds 10 when checked and 100 when not. The checkable button starts unchecked, so one
        // click checks it: 1 from slot plus 10 here gives 11.
        calls += checked ? 10 : 100;
        ::raise(PlainError);
    }
};
} // namespace

// Each click below would end the test program if the throw left the slot.
void TstErrorBox::connectedSlots()
{
    ScriptedResponder answers;
    Window w;
    auto* button = new QPushButton(&w);
    button->setCheckable(true);
    connectGuarded(button, &QPushButton::clicked, &w, &Window::slot);             // a member without the argument
    connectGuarded(button, &QPushButton::clicked, &w, &Window::slotWithArgument); // a member with it
    QList<bool> seen;
    // The lambda gets the clicked(bool) argument, which is true after the first click.
    connectGuarded(button, &QPushButton::clicked, &w, [&](bool checked) { seen << checked; });
    button->click();
    QCOMPARE(w.calls, 11);
    QCOMPARE(seen, QList<bool>{true});
    // One box for each throwing slot, in connection order: the DbError text, then the
    // runtime_error text.
    QCOMPARE(answers.texts(), (QStringList{"Kasa arızalı", "disk dolu"}));
    QCOMPARE(answers.last().caption, QStringLiteral("Rozuza"));

    QAction action(&w);
    // This lambda takes no argument though triggered carries a bool. With no reader, a lock
    // conflict gets the standard box with its raw message.
    connectGuarded(&action, &QAction::triggered, &w, [] { raise(LockConflict); });
    action.trigger();
    // The third box, after the two from the button.
    QCOMPARE(answers.boxes().size(), 3);
    QVERIFY(answers.last().text.contains(QStringLiteral("lock conflict")));

    // Nothing thrown, nothing shown.
    answers.clear();
    QPushButton plain(&w);
    int quiet = 0;
    // A slot that does not throw leaves the responder empty.
    connectGuarded(&plain, &QPushButton::clicked, &w, [&] { ++quiet; });
    plain.click();
    QCOMPARE(quiet, 1);
    QVERIFY(answers.boxes().isEmpty());
}

QTEST_MAIN(TstErrorBox)
#include "tst_errorbox.moc"
