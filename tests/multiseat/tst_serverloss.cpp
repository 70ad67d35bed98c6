// The server goes away under a till, in the middle of a sale and in the middle of a payment:
// the till says so in Turkish and stays up, nothing half is written, it still ends cleanly
// when told to, and once the server is back a restarted till sells on with nothing paid lost.
#include "consistency.h"
#include "fbserver.h"
#include "till.h"

#include <QTest>

#include <csignal>

using namespace multiseat;

class TstServerLoss : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void lost_data();
    void lost();

private:
    FbServer* m_server = nullptr;
};

void TstServerLoss::initTestCase()
{
    if (!FbServer::installed())
        QSKIP("no Firebird server installed (Debian: firebird3.0-server-core)");
    QString why;
    m_server = server(&why);
    QVERIFY2(m_server, qPrintable(why));
}

void TstServerLoss::lost_data()
{
    QTest::addColumn<bool>("crash");
    QTest::addColumn<bool>("inPayment");
    QTest::newRow("stopped during a sale") << false << false;
    QTest::newRow("stopped during a payment") << false << true;
    QTest::newRow("crashed during a sale") << true << false;
    QTest::newRow("crashed during a payment") << true << true;
}

void TstServerLoss::lost()
{
    QFETCH(bool, crash);
    QFETCH(bool, inPayment);
    Shop shop;
    shop.execute(QStringLiteral("update tanimlar set acilis_hizlisatis = 'True'"));
    const QString company = m_server->remote(shop.company());
    shop.setFolder(m_server->remote(shop.data()));
    QStringList scanned;
    for (int i = 1; i <= 3; ++i)
        scanned << shop.scalar(QStringLiteral("select barkod from stok where char_length(barkod) = 13 order by id rows %1 to %1").arg(i), {}, company).toString();
    const int baseline = shop.scalar(QStringLiteral("select coalesce(max(id), 0) from fatura"), {}, company).toInt();

    // The first sale is paid at start (8 steps); the second payment waits with its rows written
    // and the receipt number's lock held.
    const QString pauseFile = shop.dir.filePath(QStringLiteral("pause"));
    QProcessEnvironment env;
    env.insert(QStringLiteral("ROZUZA_TEST_PAUSE_AT"), QStringLiteral("14"));
    env.insert(QStringLiteral("ROZUZA_TEST_PAUSE_FILE"), pauseFile);
    Till till;
    till.start(shop, "sale", scanned, env);
    const QString first = till.waitFor("PAID");
    QVERIFY2(!first.isEmpty(), qPrintable(till.lines.join(u'\n')));
    QVERIFY(!till.waitFor("READY").isNull());

    if (inPayment) {
        till.p.write("PAY\n");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(pauseFile), 20000);
    }
    if (crash)
        m_server->kill();
    else
        m_server->stop();
    if (inPayment) {
        QFile::remove(pauseFile);
        QVERIFY2(!till.waitFor("UNPAID").isNull(), qPrintable(till.lines.join(u'\n')));
    } else {
        till.p.write(("SCAN " + scanned.value(2) + u'\n').toUtf8());
        QVERIFY2(!till.waitFor("DONE").isNull(), qPrintable(till.lines.join(u'\n')));
    }
    // Told in Turkish, and still running.
    QString told;
    for (const QString& l : std::as_const(till.lines))
        if (told.isEmpty() && l.startsWith(QLatin1String("MSG ")) && l.contains(QStringLiteral("sunucusuyla bağlantı kesildi")))
            told = l.mid(4);
    QVERIFY2(!told.isEmpty(), qPrintable(till.lines.join(u'\n')));
    qInfo("%s", qPrintable(told));
    QCOMPARE(till.p.state(), QProcess::Running);
    till.p.write("LINES\n");
    QVERIFY(!till.waitFor("LINES").isNull());

    // Shutdown or logout now: the dead connection does not keep it from ending.
    ::kill(pid_t(till.p.processId()), SIGTERM);
    QVERIFY2(till.waitEnd(5000) >= 0, "the till did not end within 5 s");
    QCOMPARE(till.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(till.p.exitCode(), 0);

    QCOMPARE(m_server->start(), QString());
    {
        auto db = shop.connect(company);
        const Audit a = audit(db.get(), baseline);
        QVERIFY2(a.faults.isEmpty(), qPrintable(a.faults.join(u'\n')));
        QCOMPARE(a.receipts, QStringList{first});
    }

    // A till started again sells on; the numbers continue.
    Till again;
    again.start(shop, "sale", scanned);
    const QString second = again.waitFor("PAID");
    QVERIFY2(!second.isEmpty(), qPrintable(again.lines.join(u'\n')));
    QCOMPARE(second.toInt(), first.toInt() + 1);
    QVERIFY(!again.waitFor("READY").isNull());
    ::kill(pid_t(again.p.processId()), SIGTERM);
    QVERIFY(again.waitEnd(5000) >= 0);
    auto db = shop.connect(company);
    const Audit a = audit(db.get(), baseline);
    QVERIFY2(a.faults.isEmpty(), qPrintable(a.faults.join(u'\n')));
    QCOMPARE(a.receipts, (QStringList{first, second}));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ROZUZA_TILL"))
        return tillMain(argc, argv);
    QApplication app(argc, argv);
    TstServerLoss t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_serverloss.moc"
