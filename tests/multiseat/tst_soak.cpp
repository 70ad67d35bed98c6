// The short soak: two tills, a headless one and a bookkeeper on one server for a minute (bench_soak runs the
// long one). No sale lost or doubled, stock and cash boxes as the sales say, every parked
// sale paid once or still parked, and the garbage collector never held back for long.
#include "../../bench/soak.h"
#include "fbserver.h"
#include "till.h"

#include <QTest>

using namespace multiseat;

class TstSoak : public QObject {
    Q_OBJECT
private slots:
    void twoTills();
};

void TstSoak::twoTills()
{
    if (!FbServer::installed())
        QSKIP("no Firebird server installed (Debian: firebird3.0-server-core)");
    QString why;
    FbServer* server = multiseat::server(&why);
    QVERIFY2(server, qPrintable(why));
    Shop shop;
    soak::Setup s;
    s.tills = 2;
    s.headless = 1;
    s.seconds = qEnvironmentVariableIntValue("ROZUZA_SOAK_SECONDS") > 0 ? qEnvironmentVariableIntValue("ROZUZA_SOAK_SECONDS") : 60;
    s.company = server->remote(shop.company());
    s.program = QCoreApplication::applicationFilePath();
    {
        auto db = shop.connect(s.company);
        data::Transaction tr(db.get());
        data::Query q(db.get(), &tr, QStringLiteral("select barkod from stok s where char_length(barkod) = 13 and not exists "
                                                    "(select 1 from ozel_barkod o where o.isaret_kodu = cast(substring(s.barkod from 1 for 2) as integer))"));
        q.exec();
        while (q.next())
            s.barcodes << q.value(0).toString();
        q.close();
        tr.commit();
    }
    QVERIFY(s.barcodes.size() >= 5);
    const soak::Result r = soak::run(s);
    qInfo("%s", qPrintable(soak::summary(s, r)));
    QVERIFY2(r.faults.isEmpty(), qPrintable(r.faults.join(u'\n')));
    QVERIFY(r.sales > 20);
    QVERIFY2(r.held > 0 && r.resumed > 0, "nothing was parked and taken up again");
    QVERIFY(r.report.count > 10);
    // Every payment says how long it held the receipt number's lock.
    QCOMPARE(r.hold.count, r.sales);
    QVERIFY(r.hold.median >= 0);
    // Nothing the tills or the bookkeeper keep open may hold the collector back: while they
    // run, the oldest active transaction stays close behind the next one (a payment's worth).
    QVERIFY2(r.gcGapLate < 500, qPrintable(QStringLiteral("%1 transactions behind, held by %2").arg(r.gcGapLate).arg(r.gcHolder)));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ROZUZA_SOAK_ROLE"))
        return soak::childMain(argc, argv);
    QApplication app(argc, argv);
    TstSoak t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_soak.moc"
