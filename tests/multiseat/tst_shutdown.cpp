// A till told to stop (SIGTERM at shutdown or logout, SIGINT, SIGHUP) or losing its display
// ends within 5 s with status 0; the open sale leaves nothing, the paid one stays whole.
#include "till.h"

#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace multiseat;

namespace {

// Holds the row counts of the three sale tables and the receipt counter as text; the defaulted ==
// lets the idle case compare all four in one check.
struct Counts {
    int fatura = 0, satir = 0, kapali = 0;
    QString counter;
    bool operator==(const Counts&) const = default;
};

// Each value is a separate scalar query; the counter comes from the tanimlar row with the lowest
// id.
Counts counts(const Shop& shop)
{
    Counts c;
    c.fatura = shop.scalar(QStringLiteral("select count(*) from fatura")).toInt();
    c.satir = shop.scalar(QStringLiteral("select count(*) from fatura_satir")).toInt();
    c.kapali = shop.scalar(QStringLiteral("select count(*) from kapali_fatura")).toInt();
    c.counter = shop.scalar(QStringLiteral("select first 1 hizli_satis_no from tanimlar order by id")).toString();
    return c;
}

// Opens its own connection and commits before returning, so no transaction is left open while the
// till runs; it yields fewer than two barcodes if stock has fewer, which table() checks.
QStringList twoBarcodes(const Shop& shop)
{
    auto db = shop.connect();
    data::Transaction t(db.get());
    data::Query q(db.get(), &t, QStringLiteral("select first 2 barkod from stok where barkod is not null and char_length(barkod) = 13 order by id"));
    q.exec();
    QStringList r;
    while (q.next())
        r << q.value(0).toString();
    q.close();
    t.commit();
    return r;
}

// The handler is in place once the kernel lists the signal as caught.
bool catches(qint64 pid, int sig)
{
    // The file exists only on Linux; if it cannot be read the answer is false, so the QTRY loop in
    // programAtLogin simply retries.
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("SigCgt:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) >> (sig - 1)) & 1;
    return false;
}

} // namespace

class TstShutdown : public QObject {
    Q_OBJECT
private slots:
    void table_data();
    void table();
    void displayLost();
    void programAtLogin();
};

void TstShutdown::table_data()
{
    QTest::addColumn<int>("sig");
    QTest::addColumn<QByteArray>("mode");
    // Three signals times three modes give nine rows.
    const QList<std::pair<const char*, int>> sigs = {{"TERM", SIGTERM}, {"INT", SIGINT}, {"HUP", SIGHUP}};
    for (const auto& [name, sig] : sigs)
        for (const char* mode : {"idle", "sale", "modal"})
            QTest::addRow("%s %s", name, mode) << sig << QByteArray(mode);
}

void TstShutdown::table()
{
    QFETCH(int, sig);
    QFETCH(QByteArray, mode);
    Shop shop;
    // Idle: the main window alone, as a bookkeeping machine starts.
    shop.execute(QStringLiteral("update tanimlar set acilis_hizlisatis = :A"), {{QStringLiteral("A"), mode == "idle" ? "False" : "True"}});
    const QStringList scanned = twoBarcodes(shop);
    QCOMPARE(scanned.size(), 2);
    const Counts before = counts(shop);

    Till till;
    till.start(shop, mode, scanned);
    // In the other modes the till reports PAID before READY; its receipt number is kept to check
    // the counter and the closed record afterwards.
    const QString fisNo = mode == "idle" ? QString() : till.waitFor("PAID");
    QVERIFY2(mode == "idle" || !fisNo.isEmpty(), qPrintable(till.lines.join(u'\n')));
    QVERIFY2(!till.waitFor("READY").isNull(), qPrintable(till.lines.join(u'\n')));

    ::kill(pid_t(till.p.processId()), sig);
    // A negative result means the till was still running at the 5 s limit.
    const qint64 ms = till.waitEnd(5000);
    QVERIFY2(ms >= 0, "the till did not end within 5 s");
    QCOMPARE(till.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(till.p.exitCode(), 0);

    const Counts after = counts(shop);
    // With no sale paid, every count and the counter must match the values taken before the start.
    if (mode == "idle") {
        QCOMPARE(after, before);
        return;
    }
    // The paid sale whole, its number used; the open one gone without a trace.
    QCOMPARE(after.fatura, before.fatura + 1);
    QCOMPARE(after.satir, before.satir + 1);
    QCOMPARE(after.kapali, before.kapali + 1);
    // The counter equals the paid receipt, so the open sale took no number.
    QCOMPARE(after.counter, fisNo);
    // The join finds one header and one closed record sharing that receipt number.
    QCOMPARE(shop.scalar(QStringLiteral("select count(*) from fatura f join kapali_fatura k on k.fatura_id = f.id "
                                        "where f.fis_no = :N and k.fis_no = :N"),
                         {{QStringLiteral("N"), fisNo}})
                 .toInt(),
             1);
}

void TstShutdown::displayLost()
{
    if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty())
        QSKIP("Xvfb is not installed");
    QProcess x;
    // -displayfd 1 makes Xvfb write the display number it chose to stdout; the read below turns it
    // into a DISPLAY value.
    x.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(x.waitForReadyRead(20000));
    const QString display = u':' + QString::fromLatin1(x.readLine()).trimmed();

    Shop shop;
    shop.execute(QStringLiteral("update tanimlar set acilis_hizlisatis = 'True'"));
    const QStringList scanned = twoBarcodes(shop);
    const Counts before = counts(shop);
    QProcessEnvironment env;
    // xcb forces the till onto this X server, so ending Xvfb takes its display away.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("DISPLAY"), display);
    Till till;
    till.start(shop, "sale", scanned, env);
    const QString fisNo = till.waitFor("PAID");
    QVERIFY2(!fisNo.isEmpty(), qPrintable(till.lines.join(u'\n')));
    QVERIFY(!till.waitFor("READY").isNull());

    // Ending Xvfb is the only stop the till gets; it must end by itself.
    x.terminate();
    QVERIFY(x.waitForFinished(10000));
    QVERIFY2(till.waitEnd(5000) >= 0, "the till did not end within 5 s of losing its display");
    QCOMPARE(till.p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(till.p.exitCode(), 0);
    const Counts after = counts(shop);
    QCOMPARE(after.fatura, before.fatura + 1);
    QCOMPARE(after.satir, before.satir + 1);
    QCOMPARE(after.counter, fisNo);
}

// The program itself, at its login window: the handler is installed by main().
void TstShutdown::programAtLogin()
{
    const QString program = testsupport::binDir() + QStringLiteral("/rozuza");
    if (!QFile::exists(program))
        QSKIP("the program is not built");
    Shop shop;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ROZUZA_AYARLAR"), shop.ayarlar());
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::ForwardedChannels);
    p.start(program, {});
    QVERIFY(p.waitForStarted());
    // Sending SIGTERM before the handler is installed would end the process with CrashExit, so
    // this waits up to 30 s for /proc to list it as caught.
    QTRY_VERIFY_WITH_TIMEOUT(catches(p.processId(), SIGTERM), 30000);
    QTest::qWait(1000); // into the login window's event loop
    ::kill(pid_t(p.processId()), SIGTERM);
    QVERIFY2(p.waitForFinished(5000), "the program did not end within 5 s");
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
}

int main(int argc, char** argv)
{
    // With ROZUZA_TILL set this binary runs as a till child through tillMain instead of the tests.
    if (qEnvironmentVariableIsSet("ROZUZA_TILL"))
        return tillMain(argc, argv);
    QApplication app(argc, argv);
    TstShutdown t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_shutdown.moc"
