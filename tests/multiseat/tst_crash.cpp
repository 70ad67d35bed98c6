// A till paying sales is killed (SIGKILL) at each database call of the payment and at random
// moments; after the restart every sale is whole or absent, no receipt number is used twice,
// the counter stands at the last one, and the till sells on.
#include "consistency.h"
#include "fbserver.h"
#include "till.h"

#include "store/codes.h"

#include <QRandomGenerator>
#include <QTest>

using namespace multiseat;

namespace {

// The child: sells two products and pays cash, ROZUZA_TILL_SALES times (0: until killed),
// printing "PAID <receipt>" after each commit.
int payMain(int argc, char** argv)
{
    QApplication app(argc, argv);
    store::setRuntimeDir(testsupport::binDir());
    const QStringList barcodes = qEnvironmentVariable("ROZUZA_TILL_BARCODES").split(u',', Qt::SkipEmptyParts);
    const int count = qEnvironmentVariableIntValue("ROZUZA_TILL_SALES");
    TFrm_DataModule_Firma firma;
    TFrm_DataModule dm;
    const store::DbSettings s = store::readDbSettings();
    dm.openCompany({store::companyPath(s.folder, QStringLiteral("DEMO")), s.user, s.password, {}});
    dm.openSettings();
    const QVariant kasa = dm.Tbl_Tanimlar->value(QStringLiteral("NAKIT_KASA"));
    pos::QuickSale sale(&dm);
    sale.setUser(QStringLiteral("Kasa"));
    say("READY");
    for (int i = 0; count == 0 || i < count; ++i) {
        sale.start(codes::Tipi::HizliSatis, false);
        for (const QString& b : barcodes)
            sale.scan(b, QVariant(), 1);
        say("PAID " + sale.pay({pos::PaymentPart{codes::OdemeTipi::Nakit, kasa, {}}}).toUtf8());
    }
    return 0;
}

QStringList barcodesOf(const Shop& shop, const QString& path = {})
{
    QStringList r;
    for (int i = 0; i < 2; ++i)
        r << shop.scalar(QStringLiteral("select barkod from stok where barkod is not null and char_length(barkod) = 13 "
                                        "order by id rows %1 to %1")
                             .arg(i + 1),
                         {}, path)
                 .toString();
    return r;
}

} // namespace

class TstCrash : public QObject {
    Q_OBJECT
private slots:
    void atEachStep();
    void atRandom_data();
    void atRandom();

private:
    // Runs the child to its end or its death; the receipts it reported.
    QStringList run(const Shop& shop, const QStringList& scanned, const QProcessEnvironment& env, int killAfterMs, bool* killed);
    void check(const Shop& shop, const QString& path, int baseline, const QStringList& reported, bool maybeOneMore, int* known);
};

QStringList TstCrash::run(const Shop& shop, const QStringList& scanned, const QProcessEnvironment& env, int killAfterMs, bool* killed)
{
    Till till;
    till.start(shop, "pay", scanned, env);
    if (till.waitFor("READY").isNull())
        return {QStringLiteral("!no start")};
    if (killAfterMs >= 0) {
        QTest::qWait(killAfterMs);
        till.p.kill();
    }
    till.p.waitForFinished(60000);
    for (const QByteArray& l : till.p.readAllStandardOutput().split('\n'))
        till.lines << QString::fromUtf8(l).trimmed();
    *killed = till.p.exitStatus() == QProcess::CrashExit;
    QStringList paid;
    for (const QString& l : std::as_const(till.lines))
        if (l.startsWith(QLatin1String("PAID ")))
            paid << l.mid(5);
    return paid;
}

// Every reported receipt is there; at most one more committed just before the kill.
void TstCrash::check(const Shop& shop, const QString& path, int baseline, const QStringList& reported, bool maybeOneMore, int* known)
{
    auto db = shop.connect(path);
    const Audit a = audit(db.get(), baseline);
    db->close();
    QVERIFY2(a.faults.isEmpty(), qPrintable(a.faults.join(u'\n')));
    for (const QString& r : reported)
        QVERIFY2(a.receipts.contains(r), qPrintable(r + QStringLiteral(" was paid but is not there")));
    const int added = a.sales - *known;
    QVERIFY2(added == reported.size() || (maybeOneMore && added == reported.size() + 1),
             qPrintable(QStringLiteral("%1 sales reported, %2 found").arg(reported.size()).arg(added)));
    *known = a.sales;
}

void TstCrash::atEachStep()
{
    Shop shop;
    const QStringList scanned = barcodesOf(shop);
    const int baseline = shop.scalar(QStringLiteral("select coalesce(max(id), 0) from fatura")).toInt();
    int known = 0;
    // Two payments a run: the death at step n of the second comes after a committed first.
    bool survived = false;
    int step = 1;
    for (; step < 40 && !survived; ++step) {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ROZUZA_TILL_SALES"), QStringLiteral("2"));
        env.insert(QStringLiteral("ROZUZA_TEST_KILL_AT"), QString::number(step));
        bool killed = false;
        const QStringList paid = run(shop, scanned, env, -1, &killed);
        survived = !killed;
        check(shop, {}, baseline, paid, true, &known);
        if (QTest::currentTestFailed()) {
            qWarning("at step %d", step);
            return;
        }
    }
    QVERIFY2(survived, "the payment never got past its seam");
    qInfo("killed at each of %d database calls of two payments", step - 2);
    QVERIFY(step > 4); // the seam was hit at all
    // The till starts again and sells on, numbers continuing.
    bool killed = false;
    QProcessEnvironment env;
    env.insert(QStringLiteral("ROZUZA_TILL_SALES"), QStringLiteral("1"));
    const QStringList paid = run(shop, scanned, env, -1, &killed);
    QVERIFY(!killed);
    QCOMPARE(paid.size(), 1);
    check(shop, {}, baseline, paid, false, &known);
}

void TstCrash::atRandom_data()
{
    QTest::addColumn<bool>("onServer");
    QTest::addColumn<int>("runs");
    // ROZUZA_KILL_RUNS raises the count (50 for the full table); CI keeps it short.
    const int runs = qEnvironmentVariableIntValue("ROZUZA_KILL_RUNS");
    QTest::newRow("embedded") << false << (runs > 0 ? runs : 12);
    QTest::newRow("server") << true << (runs > 0 ? runs : 6);
}

void TstCrash::atRandom()
{
    QFETCH(bool, onServer);
    QFETCH(int, runs);
    Shop shop;
    QString path;
    if (onServer) {
        if (!FbServer::installed())
            QSKIP("no Firebird server installed (Debian: firebird3.0-server-core)");
        QString why;
        FbServer* s = server(&why);
        QVERIFY2(s, qPrintable(why));
        shop.setFolder(s->remote(shop.data()));
        path = s->remote(shop.company());
    }
    const QStringList scanned = barcodesOf(shop, path);
    const int baseline = shop.scalar(QStringLiteral("select coalesce(max(id), 0) from fatura"), {}, path).toInt();
    int known = 0;
    // How long a sale takes here decides the spread of the kills.
    QElapsedTimer t;
    t.start();
    bool killed = false;
    {
        QProcessEnvironment env;
        env.insert(QStringLiteral("ROZUZA_TILL_SALES"), QStringLiteral("3"));
        const QStringList paid = run(shop, scanned, env, -1, &killed);
        QCOMPARE(paid.size(), 3);
        check(shop, path, baseline, paid, false, &known);
    }
    const int spread = int(std::clamp<qint64>(t.elapsed(), 200, 3000));
    for (int i = 0; i < runs; ++i) {
        const int delay = int(QRandomGenerator::global()->bounded(spread));
        const QStringList paid = run(shop, scanned, {}, delay, &killed);
        check(shop, path, baseline, paid, true, &known);
        if (QTest::currentTestFailed()) {
            qWarning("run %d, killed after %d ms", i, delay);
            return;
        }
    }
    QVERIFY2(known > 3, "no sale was paid between the kills");
    qInfo("%d kills within %d ms of the start, %d sales paid", runs, spread, known);
}

int main(int argc, char** argv)
{
    if (qgetenv("ROZUZA_TILL") == "pay")
        return payMain(argc, argv);
    QApplication app(argc, argv);
    TstCrash t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_crash.moc"
