// The shop's server set-up as docs/several-tills.md describes it: rozuza-dbinit --owner
// builds a folder whose databases belong to a Firebird user of the shop's own, tills sign in
// as that user (not SYSDBA), another user gets nothing, and a gbak backup restored over the
// company database is opened by the program afterwards with the sale in it.
#include "consistency.h"
#include "data/dberror.h"
#include "fbserver.h"
#include "till.h"

#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <csignal>

using namespace multiseat;

namespace {

QString randomPassword()
{
    QString s;
    for (int i = 0; i < 16; ++i)
        s += QChar(u'a' + QRandomGenerator::global()->bounded(26));
    return s;
}

// Runs a tool with the given server credentials; its exit code, output on failure in *out.
int run(const QString& program, const QStringList& args, const QString& user, const QString& password, QString* out)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ISC_USER"), user);
    env.insert(QStringLiteral("ISC_PASSWORD"), password);
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    if (!p.waitForFinished(120000))
        return -1;
    *out = QString::fromUtf8(p.readAll());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TstServerLayout : public QObject {
    Q_OBJECT
private slots:
    void ownUserAndBackup();
};

void TstServerLayout::ownUserAndBackup()
{
    if (!FbServer::installed())
        QSKIP("no Firebird server installed (Debian: firebird3.0-server-core)");
    const QString gbak = QStandardPaths::findExecutable(QStringLiteral("gbak"));
    if (gbak.isEmpty())
        QSKIP("gbak is not installed (Debian: firebird3.0-utils)");
    QString why;
    FbServer* server = multiseat::server(&why);
    QVERIFY2(server, qPrintable(why));

    // The shop's user and a stranger, made by the administrator.
    const QString password = randomPassword();
    const QString strangerPassword = randomPassword();
    {
        QTemporaryDir scratch;
        data::Database db;
        data::ConnectParams p;
        p.path = server->remote(scratch.filePath(QStringLiteral("x.fdb")));
        db.setParams(p);
        db.create();
        data::Transaction t(&db);
        data::Query::execute(&db, &t, QStringLiteral("create or alter user ROZUZA password '%1' using plugin Srp").arg(password));
        data::Query::execute(&db, &t, QStringLiteral("create or alter user YABANCI password '%1' using plugin Srp").arg(strangerPassword));
        t.commit();
        db.drop();
    }

    // The folder as the set-up builds it, with the program's own tool.
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("rozuza"));
    QString out;
    QCOMPARE(run(testsupport::binDir() + QStringLiteral("/rozuza-dbinit"),
                 {QStringLiteral("--demo"), QStringLiteral("--admin-user"), kUser, QStringLiteral("--admin-password"), kPassword,
                  QStringLiteral("--owner"), QStringLiteral("rozuza"), folder},
                 {}, {}, &out),
             0);
    const QString company = server->remote(store::companyPath(folder, QStringLiteral("DEMO")));

    // A till signs in as the shop's user, named in its Db_Ayar.ini.
    Shop shop; // only its Ayarlar folder is used
    shop.setFolder(server->remote(folder), QStringLiteral("ROZUZA"), password);
    {
        data::Database db;
        db.setParams({company, QStringLiteral("ROZUZA"), password, {}});
        db.open();
        data::Transaction t(&db);
        data::Query::execute(&db, &t, QStringLiteral("update tanimlar set acilis_hizlisatis = 'True'"));
        t.commit();
    }
    QStringList scanned;
    int baseline = 0;
    {
        data::Database db;
        db.setParams({company, QStringLiteral("ROZUZA"), password, {}});
        db.open();
        data::Transaction t(&db);
        for (int i = 1; i <= 2; ++i)
            scanned << data::Query::scalar(&db, &t, QStringLiteral("select barkod from stok where char_length(barkod) = 13 order by id rows %1 to %1").arg(i)).toString();
        baseline = data::Query::scalar(&db, &t, QStringLiteral("select coalesce(max(id), 0) from fatura")).toInt();
        t.commit();
    }
    QProcessEnvironment asShop;
    asShop.insert(QStringLiteral("ISC_USER"), QStringLiteral("ROZUZA"));
    asShop.insert(QStringLiteral("ISC_PASSWORD"), password);
    QString first;
    {
        Till till;
        till.start(shop, "sale", scanned, asShop);
        first = till.waitFor("PAID");
        QVERIFY2(!first.isEmpty(), qPrintable(till.lines.join(u'\n')));
        QVERIFY(!till.waitFor("READY").isNull());
        ::kill(pid_t(till.p.processId()), SIGTERM);
        QVERIFY(till.waitEnd(5000) >= 0);
    }

    // Another user of the same server reads nothing of the shop.
    {
        data::Database db;
        db.setParams({company, QStringLiteral("YABANCI"), strangerPassword, {}});
        db.open();
        data::Transaction t(&db);
        try {
            data::Query::scalar(&db, &t, QStringLiteral("select count(*) from fatura"));
            QFAIL("a stranger read the sales");
        } catch (const data::DbError& e) {
            QVERIFY2(e.message().contains(QLatin1String("no permission"), Qt::CaseInsensitive), qPrintable(e.message()));
        }
    }

    // The nightly backup as the shop's user, a restore over the company by the administrator.
    const QString backup = dir.filePath(QStringLiteral("DEMO.fbk"));
    const QString service = QStringLiteral("127.0.0.1/%1:service_mgr").arg(server->port());
    const QString localCompany = store::companyPath(folder, QStringLiteral("DEMO"));
    QVERIFY2(run(gbak, {QStringLiteral("-b"), QStringLiteral("-se"), service, localCompany, backup}, QStringLiteral("ROZUZA"), password, &out) == 0,
             qPrintable(out));
    QVERIFY(QFileInfo(backup).size() > 0);
    QVERIFY2(run(gbak, {QStringLiteral("-c"), QStringLiteral("-rep"), QStringLiteral("-se"), service, backup, localCompany},
                 server->user(), server->password(), &out)
                 == 0,
             qPrintable(out));

    // The program opens the restored company: the sale is there, the next one follows it.
    Till again;
    again.start(shop, "sale", scanned, asShop);
    const QString second = again.waitFor("PAID");
    QVERIFY2(!second.isEmpty(), qPrintable(again.lines.join(u'\n')));
    QCOMPARE(second.toInt(), first.toInt() + 1);
    QVERIFY(!again.waitFor("READY").isNull());
    ::kill(pid_t(again.p.processId()), SIGTERM);
    QVERIFY(again.waitEnd(5000) >= 0);
    data::Database db;
    db.setParams({company, QStringLiteral("ROZUZA"), password, {}});
    db.open();
    const Audit a = audit(&db, baseline);
    QVERIFY2(a.faults.isEmpty(), qPrintable(a.faults.join(u'\n')));
    QVERIFY(a.receipts.contains(first));
    QVERIFY(a.receipts.contains(second));
}

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ROZUZA_TILL"))
        return tillMain(argc, argv);
    QApplication app(argc, argv);
    TstServerLayout t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_serverlayout.moc"
