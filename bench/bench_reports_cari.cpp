// The account reports on a large company, from "Raporla" until the preview shows its first
// page: the statement of one account over a year, and the balance list of every account.
// The company is what `rozuza-dbinit --fill` makes, plus account movements spread over the
// accounts and the year and one busy account (2,000 movements).
// Usage: bench_reports_cari [accounts=20000] [account movements=1000000] [products=20000]
//                           [stock movements=1000000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "report/previewdialog.h"
#include "reports/cari_rapor.h"
#include "reports/datamodul_rapor.h"
#include "reports/kasa_rapor.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

// Every generated movement is dated kStart plus 0 to 364 days, so all of them fall within 2026.
const QDate kStart(2026, 1, 1);

void addAccountMovements(const QString& path, int moves, int* busyAccount)
{
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int first = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    const int last = data::Query::scalar(&db, &tr, "select max(id) from cari").toInt();
    // The span is never below 1, which keeps the modulo below defined even when cari yields equal
    // or empty bounds.
    const int span = std::max(1, last - first + 1);
    data::Query ins(&db, &tr,
                    "insert into cari_hareket (id, cari_id, borc_alacak, islem_yeri, tipi, borc, alacak, tutar, tarih, evrak_no) "
                    "values (gen_id(gen_cari_hareket_id, 1), :C, :T, 1, :K, :B, :A, :U, :D, :E)");
    auto account = [&](int cari, int i) {
        // Two indices in three are debits (type 1, kind 1) and every third is a credit (type 2,
        // kind 3). For i = 5 the amount is 10 + 185 + 0.05 = 195.05, and the date is kStart plus
        // 65 days.
        const bool debit = i % 3 != 0;
        const double amount = 10 + (i * 37) % 900 + (i % 100) / 100.0;
        ins.setParams({{"C", cari}, {"T", debit ? 1 : 2}, {"K", debit ? 1 : 3}, {"B", debit ? amount : 0.0},
                       {"A", debit ? 0.0 : amount}, {"U", amount}, {"D", kStart.addDays((i * 13) % 365)},
                       {"E", QStringLiteral("E%1").arg(i)}});
        ins.exec();
    };
    for (int i = 0; i < moves; ++i) {
        // Multiplying by 7919 before the modulo scatters consecutive movements over the accounts
        // instead of filling them in order: with a span of 20,000, i = 1, 2, 3 land at offsets
        // 7919, 15838 and 3757.
        account(first + (i * 7919) % span, i);
        // Commits every 50,000 inserts, so no single transaction holds the whole million rows.
        if (i % 50000 == 49999)
            tr.commit();
    }
    *busyAccount = first + span / 2;
    for (int i = 0; i < 2000; ++i)
        account(*busyAccount, i);
    data::Query::execute(&db, &tr, "update cari set unvani = 'YOĞUN HESAP ÇİKOLATA LTD.' where id = :I", {{"I", *busyAccount}});
    tr.commit();
    db.close();
}

// Clicks "Raporla" and stops the clock when the preview is shown with its first page; the
// preview is closed at once.
struct PreviewClock : QObject {
    QElapsedTimer timer;
    double shownMs = -1;
    int pages = 0;
    // Runs for every event in the application and never consumes one, because it always returns
    // false.
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Show) {
            if (auto* d = qobject_cast<report::PreviewDialog*>(o)) {
                // Repainting inside the Show handler paints the first page before the time is
                // read. Reject is queued with a zero timer so the dialog closes once event
                // processing resumes.
                d->repaint(); // the first page on screen
                shownMs = timer.nsecsElapsed() / 1e6;
                pages = d->document().pageCount();
                QTimer::singleShot(0, d, &QDialog::reject);
            }
        }
        return false;
    }
};

// First it times the click through to the first page over the given number of runs, then the
// report's main query alone.
void measure(const char* what, reports::CriteriaWindow& w, int runs)
{
    PreviewClock clock;
    qApp->installEventFilter(&clock);
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        clock.shownMs = -1;
        clock.timer.start();
        w.findChild<QPushButton*>("bt_raporla")->click();
        // shownMs is read right after click returns, so only a preview shown within the click
        // counts; a run without one keeps -1 and is left out of the medians.
        if (clock.shownMs >= 0)
            ms.push_back(clock.shownMs);
    }
    qApp->removeEventFilter(&clock);
    // The statement alone: run and every row read, as the report needs them all.
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    const reports::ReportPlan plan = w.plan();
    // One query object is prepared once and rerun. Each run binds params, fetches every row and
    // closes, so the time covers the database side without layout.
    data::Query q(dm->IBDatabase, dm->Tr_List, plan.main.sql);
    std::vector<double> sql;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        q.setParams(plan.main.params);
        q.exec();
        q.fetchAll();
        q.close();
        sql.push_back(t.nsecsElapsed() / 1e6);
    }
    // The statement-only runs have already been made at this point, even when no preview appeared
    // and nothing is printed for them.
    if (ms.empty()) {
        std::printf("  %-50s no preview\n", what);
        return;
    }
    std::printf("  %-50s %8.1f ms to the first page (%d rows, %d pages; min %.1f, max %.1f), statement alone %.1f ms\n",
                what, median(ms), w.Tbl_Rapor1->rowCount(), clock.pages, *std::min_element(ms.begin(), ms.end()),
                *std::max_element(ms.begin(), ms.end()), median(sql));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    const int accounts = argc > 1 ? atoi(argv[1]) : 20000;
    const int accountMoves = argc > 2 ? atoi(argv[2]) : 1000000;
    const int products = argc > 3 ? atoi(argv[3]) : 20000;
    const int stockMoves = argc > 4 ? atoi(argv[4]) : 1000000;
    const int runs = argc > 5 ? atoi(argv[5]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    // BENCH_DB names a company kept between runs (filled when it does not exist yet).
    QTemporaryDir dir;
    // When BENCH_DB is set, that file is reused as it stands and filled only if missing; otherwise
    // the company lives in a temporary folder and is rebuilt on every run.
    const QString path = qEnvironmentVariableIsSet("BENCH_DB") ? qEnvironmentVariable("BENCH_DB") : dir.filePath("BENCH.FDB");
    if (!QFile::exists(path)) {
        QElapsedTimer fill;
        fill.start();
        store::buildDatabase(path, "company", schema);
        store::fillCompany(path, products, accounts, stockMoves);
        int busy = 0;
        addAccountMovements(path, accountMoves, &busy);
        std::printf("filled %d accounts, %d account movements, %d products, %d stock movements in %.0f s\n", accounts,
                    accountMoves + 2000, products, stockMoves, fill.elapsed() / 1000.0);
    }

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    store::NumberFormat::money()->setDecimals(2);
    TFrm_DataModule_Rapor rp;
    // A template folder beside the program is used when present, and ROZUZA_TEMPLATE_DIR, set
    // after it, takes precedence.
    const QString templates = QDir(QCoreApplication::applicationDirPath()).filePath("../bin/Rapor");
    if (QDir(templates).exists())
        rp.setTemplateFolder(templates);
    if (qEnvironmentVariableIsSet("ROZUZA_TEMPLATE_DIR"))
        rp.setTemplateFolder(qEnvironmentVariable("ROZUZA_TEMPLATE_DIR"));
    std::printf("\nmedians of %d runs:\n", runs);
    {
        TFrm_Cari_Rapor w(4);
        w.show();
        QCoreApplication::processEvents();
        // The name given here is the one addAccountMovements sets on the busy account, and the
        // dates limit its statement to April through December.
        w.criteria().UNVANI = QStringLiteral("yoğun hesap");
        w.criteria().ftarih = QDate(2026, 4, 1);
        w.criteria().etarih = QDate(2026, 12, 31);
        measure("statement of one account (2,000 rows), Apr-Dec", w, runs);
    }
    {
        TFrm_Cari_Rapor w(5);
        w.show();
        QCoreApplication::processEvents();
        measure("balance list, every account", w, runs);
    }
    // Only the last message is printed, and the exit code stays 0 whether or not any box was
    // shown.
    if (noBoxes.boxes().size())
        std::printf("messages: %s\n", qPrintable(noBoxes.boxes().last().text));
    return 0;
}
