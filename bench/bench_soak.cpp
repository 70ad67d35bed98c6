// Several tills on one server for minutes (see soak.h): per number of tills the scan and
// payment medians and p99, sales per minute, the books checked, and how far the oldest active
// transaction trails the next one; against one till on the embedded engine.
// Usage: eval "$(scripts/fbserver start /tmp/fb)"; export ISC_USER ISC_PASSWORD
//        ROZUZA_SCHEMA_DIR=src/store/schema FB_PORT=$FB_PORT bench_soak [seconds=600] [tills=e,2,4,8]
//        ("e": one till on the embedded engine, without the bookkeeper; "2+6": two tills with
//        windows and six headless ones). Each line ends with how long payments held the
//        receipt number's lock.
#include "soak.h"

#include "store/dbbuilder.h"
#include "store/settings.h"

#include <QTemporaryDir>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsSet("ROZUZA_SOAK_ROLE"))
        return soak::childMain(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int seconds = argc > 1 ? atoi(argv[1]) : 600;
    const QStringList counts = QString::fromLatin1(argc > 2 ? argv[2] : "e,2,4,8").split(u',');
    const int port = qEnvironmentVariableIntValue("FB_PORT");
    if (port <= 0) {
        std::fprintf(stderr, "FB_PORT, ISC_USER and ISC_PASSWORD of a running server are needed (scripts/fbserver start DIR)\n");
        return 2;
    }

    // One demo company built once; every run starts from a fresh copy of it.
    QTemporaryDir dir;
    store::BuildOptions o;
    o.demo = true;
    o.adminUser = QStringLiteral("YONETICI");
    o.adminPassword = QStringLiteral("x");
    store::buildFolder(dir.filePath(QStringLiteral("built")), o);
    const QString built = store::companyPath(dir.filePath(QStringLiteral("built")), QStringLiteral("DEMO"));
    QStringList barcodes;
    {
        data::Database db;
        db.setDatabaseName(built);
        db.open();
        data::Transaction tr(&db);
        data::Query q(&db, &tr, QStringLiteral("select barkod from stok s where char_length(barkod) = 13 and not exists "
                                               "(select 1 from ozel_barkod o where o.isaret_kodu = cast(substring(s.barkod from 1 for 2) as integer))"));
        q.exec();
        while (q.next())
            barcodes << q.value(0).toString();
        q.close();
        tr.commit();
    }
    std::printf("%lld products to sell\n", qlonglong(barcodes.size()));

    auto once = [&](int tills, int headless, bool embedded) {
        const QString file = dir.filePath(QStringLiteral("run%1%2.Fdb").arg(tills).arg(embedded ? "e" : "s"));
        QFile::copy(built, file);
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        soak::Setup s;
        s.tills = tills;
        s.headless = headless;
        s.seconds = seconds;
        s.bookkeeper = !embedded; // the embedded engine serves one process only
        s.company = embedded ? file : QStringLiteral("127.0.0.1/%1:%2").arg(port).arg(file);
        s.program = QCoreApplication::applicationFilePath();
        s.barcodes = barcodes;
        const soak::Result r = soak::run(s);
        std::printf("%s%s\n", embedded ? "embedded, " : "server, ", qPrintable(soak::summary(s, r)));
        for (const QString& f : r.faults)
            std::printf("  FAULT: %s\n", qPrintable(f));
        std::fflush(stdout);
        QFile::remove(file);
        return r.faults.isEmpty();
    };
    bool ok = true;
    for (const QString& n : counts)
        ok = (n == QLatin1String("e") ? once(1, 0, true) : once(n.section(u'+', 0, 0).toInt(), n.section(u'+', 1).toInt(), false)) && ok;
    return ok ? 0 : 1;
}
