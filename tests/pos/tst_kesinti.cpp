// A till that dies in the middle of a sale (power cut, killed process) leaves nothing of that
// sale behind: no document, no movement, no receipt number used up, the held sale it had
// taken still held. The till is this test program itself, started again in a child mode.
#include "pos/counterfixture.h"

#include "data/dberror.h"
#include "ui/messageservice.h"

#include <QProcess>
#include <QThread>
#include <QtTest>

#include <csignal>

namespace {
const char* kChildDb = "ROZUZA_KESINTI_DB";
const char* kChildHeld = "ROZUZA_KESINTI_BEKLET";
} // namespace

class TstKesinti : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void killedMidSale();
    // The dying till, run only as the child of killedMidSale.
    void childSale();

private:
    counter::Fixture f;
};

void TstKesinti::initTestCase()
{
    if (qEnvironmentVariableIsSet(kChildDb))
        return;
    f.build();
    f.fresh();
}

void TstKesinti::killedMidSale()
{
    if (qEnvironmentVariableIsSet(kChildDb))
        QSKIP("child");
    // A held sale from earlier in the day, and one paid sale so the counter has a value.
    {
        ui::ScriptedResponder quiet;
        auto w = counter::openCounter();
        counter::scan(w.get(), "8690000000012");
        counter::button(w.get(), "bt_beklet")->click();
        counter::scan(w.get(), "8690000000029");
        QCOMPARE(w->sale()->pay({pos::PaymentPart{1, 1, std::nullopt}}), QStringLiteral("000001"));
        counter::button(w.get(), "bt_kapat")->click();
    }
    const QVariant held = f.scalar("select id from beklet");
    const int movements = f.scalar("select count(*) from stok_hareket").toInt();
    QVERIFY(movements > 0);
    f.dm->IBDatabase->close();

    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kChildDb), f.company);
    env.insert(QString::fromLatin1(kChildHeld), held.toString());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("childSale")});
    QVERIFY(child.waitForStarted());
    QByteArray out;
    while (!out.contains("HAZIR") && child.state() == QProcess::Running && child.waitForReadyRead(60000))
        out += child.readAllStandardOutput();
    QVERIFY2(out.contains("HAZIR"), out.constData());
    ::kill(pid_t(child.processId()), SIGKILL);
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitStatus(), QProcess::CrashExit);

    // The program starts again on the same company.
    f.dm->openCompany({f.company, {}, {}, {}});
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from fatura_satir").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from kapali_fatura").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from stok_hareket").toInt(), movements);
    QCOMPARE(f.scalar("select hizli_satis_no from tanimlar").toString(), QStringLiteral("000001"));
    QCOMPARE(f.scalar("select count(*) from beklet where id = :ID", {{"ID", held}}).toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from beklet_stok").toInt(), 1);
    // And sells on: the next receipt number is the one the dead till had taken.
    ui::ScriptedResponder quiet;
    auto w = counter::openCounter();
    counter::scan(w.get(), "8690000000067");
    QCOMPARE(w->sale()->pay({pos::PaymentPart{1, 1, std::nullopt}}), QStringLiteral("000002"));
    counter::button(w.get(), "bt_kapat")->click();
}

void TstKesinti::childSale()
{
    const QString db = qEnvironmentVariable(kChildDb);
    if (db.isEmpty())
        QSKIP("only as the child of killedMidSale");
    TFrm_DataModule dm;
    dm.openCompany({db, {}, {}, {}});
    ui::ScriptedResponder quiet;
    auto w = counter::openCounter();
    // Resumes the held sale, sells more, and is paying when the power goes.
    QCOMPARE(w->sale()->resume(qEnvironmentVariable(kChildHeld).toInt()), pos::QuickSale::Resume::Done);
    for (const char* code : {"8690000000029", "8690000000036", "8690000000043", "8690000000029"})
        counter::scan(w.get(), QString::fromLatin1(code));
    QCOMPARE(dm.Tbl_Fatura_Satir->rowCount(), 4);
    QCOMPARE(pos::takeReceiptNumber(dm.IBDatabase, dm.Tr_Edit), QStringLiteral("000002"));
    data::Query::execute(dm.IBDatabase, dm.Tr_Edit,
                         QStringLiteral("insert into kapali_fatura (id, fatura_id, tipi, kasa_id, tutar) "
                                        "values (gen_id(gen_kapali_fatura_id, 1), :F, 1, 1, 10)"),
                         {{QStringLiteral("F"), dm.Tbl_Fatura->value(QStringLiteral("ID"))}});
    fputs("HAZIR\n", stdout);
    fflush(stdout);
    for (;;)
        QThread::sleep(1);
}

QTEST_MAIN(TstKesinti)
#include "tst_kesinti.moc"
