// The stock list, the product picker and the account list on a large company: from "Sorgula"
// until the grid shows its rows. Prints medians and the ratio against the plain SQL they wrap
// (statement run, first block of rows read); for the product searches against the
// contains-statement they ran before the product index, and against the index's own search.
// Usage: bench_lists [products=200000] [accounts=20000] [stock movements=1000000]
//                    [account movements=200000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "master/cari_liste.h"
#include "master/search.h"
#include "master/stok_liste.h"
#include "master/stok_sec.h"
#include "store/productsearch_p.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::timed;

// The statement alone: executed and its first block of rows fetched.
double plainSql(data::Database* db, data::Transaction* tr, const QString& sql, const QVariantMap& params, int runs)
{
    // The statement is prepared once outside the timed body, so each run measures only binding the
    // parameters, executing, reading at most 200 rows and closing the cursor; the median of the
    // runs is returned.
    data::Query q(db, tr, sql);
    return median(timed(runs, [&] {
        q.setParams(params);
        q.exec();
        for (int i = 0; i < 200 && q.next(); ++i) {
        }
        q.close();
    }));
}

// Adds account movements on a connection of its own, spread over the accounts already in the file,
// committing in batches.
void addAccountMovements(const QString& path, int accounts, int movements)
{
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int first = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    const int last = data::Query::scalar(&db, &tr, "select max(id) from cari").toInt();
    // The accounts used are the lowest ids up to min(accounts, id range), and max(1, ...) keeps
    // the modulo below from dividing by zero on an empty or one-id range. For example, ids
    // 1..20000 with accounts = 20000 give a span of 20000.
    const int span = std::max(1, std::min(accounts, last - first + 1));
    data::Query ins(&db, &tr,
                    "insert into cari_hareket (id, cari_id, borc_alacak, borc, alacak, tarih) "
                    "values (gen_id(gen_cari_hareket_id, 1), :C, :T, :B, :A, :D)");
    // Two movements in three are debits (type 1, amount in borc) and every third is a credit (type
    // 2, amount in alacak). The amount runs from 10 to 909; i = 3, for example, is a credit of 10
    // + 111 = 121. Stepping by 7919 scatters consecutive movements over the accounts, and the
    // dates cycle over 300 days from the start of 2026.
    for (int i = 0; i < movements; ++i) {
        const bool debit = i % 3 != 0;
        const double amount = 10 + (i * 37) % 900;
        ins.setParams({{"C", first + (i * 7919) % span},
                       {"T", debit ? 1 : 2},
                       {"B", debit ? amount : 0.0},
                       {"A", debit ? 0.0 : amount},
                       {"D", QDate(2026, 1, 1).addDays(i % 300)}});
        ins.exec();
        // Commits after every 50000 rows so no single transaction carries the whole load; the
        // commit after the loop takes the remainder.
        if (i % 50000 == 49999)
            tr.commit();
    }
    tr.commit();
    db.close();
}

// Resident memory of this process.
qint64 residentKb()
{
    // Reads the statm line that Linux provides for the process; if it cannot be opened the size is
    // 0, and the growth printed later is then only the other sample.
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = f.readAll().split(' ');
    // The second field is the resident page count; multiplying by 4 turns pages into kilobytes for
    // 4 KiB pages.
    return parts.size() > 1 ? parts[1].toLongLong() * 4 : 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so windows can be shown and painted without a display,
    // while an explicit setting still wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    // Arguments are positional, and atoi gives 0 for text that is not a number.
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int accounts = argc > 2 ? atoi(argv[2]) : 20000;
    const int stockMoves = argc > 3 ? atoi(argv[3]) : 1000000;
    const int accountMoves = argc > 4 ? atoi(argv[4]) : 200000;
    const int runs = argc > 5 ? atoi(argv[5]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    // The database file lives in a temporary directory that is removed when dir goes out of scope
    // at the end of main.
    QTemporaryDir dir;
    const QString path = dir.filePath("BENCH.FDB");
    // The printed fill time covers building the schema, filling the company and adding the account
    // movements.
    QElapsedTimer fill;
    fill.start();
    store::buildDatabase(path, "company", schema);
    store::fillCompany(path, products, accounts, stockMoves);
    addAccountMovements(path, accounts, accountMoves);
    std::printf("filled %d products, %d stock movements, %d accounts, %d account movements in %.0f s\n", products, stockMoves,
                accounts, accountMoves, fill.elapsed() / 1000.0);

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    // The bare statements below run on this module's IBDatabase and Tr_List.
    dm.openCompany({path, {}, {}, {}});

    // Stock list and picker: a fragment of the name, ordered by name, found by the program's
    // product index; against the contains-statement the lists ran before (bare SQL: the
    // statement run and its first block read) and the index's own scan (bare scan).
    std::printf("\nproduct index: first search loads it\n");
    {
        // The resident size is sampled around the first search, so the printed growth covers
        // everything that search allocates, not only the index.
        const qint64 rssBefore = residentKb();
        QElapsedTimer t;
        t.start();
        store::ProductQuery warm;
        warm.adi = QStringLiteral("ZZZ");
        store::findProducts(dm.IBDatabase, warm);
        // The index's own figures (product count, load time, byte size) are printed next to the
        // wall time of the whole first search.
        const store::ProductIndex::Stats st = store::ProductIndex::of(dm.IBDatabase)->stats();
        std::printf("  %d products loaded in %.0f ms (first search %.0f ms), index %.1f MB, process grew %.1f MB\n", st.products,
                    st.loadMs, t.nsecsElapsed() / 1e6, st.bytes / 1048576.0, (residentKb() - rssBefore) / 1024.0);
    }
    std::printf("\nstock list, name contains a fragment, ordered by name (median of %d runs):\n", runs);
    {
        TFrm_Stok_Liste w;
        w.resize(1280, 800);
        w.show();
        // Lets the window lay out before the first timed click, so that cost is not charged to the
        // first run.
        QCoreApplication::processEvents();
        // Controls are found by object name; a renamed widget gives a null pointer here.
        auto* name = w.findChild<QLineEdit*>("ed_stok_adi");
        w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        // The fragments mix Turkish letters in upper and lower case, a single common letter, and %
        // and _, which are wildcards in SQL LIKE.
        const QStringList fragments{QStringLiteral("ŞEK"), QStringLiteral("çay"), QStringLiteral("rmu"), QStringLiteral("ZZZ"),
                                    QStringLiteral("a"), QStringLiteral("%"), QStringLiteral("_")};
        for (const QString& fragment : fragments) {
            name->setText(fragment);
            // Each run clicks Sorgula and then drains the event queue, so the time includes the
            // grid's first layout and paint.
            const double window = median(timed(runs, [&] {
                sorgula->click();
                QCoreApplication::processEvents(); // the grid lays out and paints its first rows
            }));
            store::ProductQuery q;
            q.adi = fragment;
            q.order = store::ProductQuery::Order::Adi;
            int found = 0;
            // The index search alone, with the same fragment and name order, is what the window
            // time is set against; found counts the products it returns, while the window's row
            // count is the rows it read.
            const double scan = median(timed(runs, [&] { found = int(store::findProducts(dm.IBDatabase, q).size()); }));
            master::SearchSql s = master::stokSearch();
            // The earlier statement is rebuilt from the same search helper, ordered by name and
            // given an order plan, then timed bare on at most three runs.
            s.contains(QStringLiteral("stok_adi"), fragment, 250);
            s.setOrderBy(QStringLiteral("stok_adi"));
            master::chooseOrderPlan(dm.IBDatabase, dm.Tr_List, s);
            const double sql = plainSql(dm.IBDatabase, dm.Tr_List, s.sql(), s.params(), std::min(runs, 3));
            // The rows come in Turkish order by name.
            bool ordered = true;
            const QCollator collator = ui::turkishCollator();
            // Compares each neighbouring pair of rows the grid holds with the Turkish collator; a
            // single pair out of order marks the whole fragment OUT OF ORDER.
            for (int r = 1; r < w.grid()->rowCount(); ++r)
                ordered = ordered && collator.compare(w.grid()->displayText(r - 1, "STOK_ADI"), w.grid()->displayText(r, "STOK_ADI")) <= 0;
            // Divisors are floored at 0.01 ms so a near-zero time cannot divide by zero.
            std::printf("  \"%s\": %6.1f ms until shown (%d found, %d rows read), index search %5.1f ms (ratio shown/search %.1f), "
                        "contains-statement before %6.1f ms (ratio before/now %.1f)%s\n",
                        qPrintable(fragment), window, found, w.result()->rowCount(), scan, window / std::max(0.01, scan), sql,
                        sql / std::max(0.01, window), ordered ? "" : ", OUT OF ORDER");
        }
        // With the name field empty, the list is timed with no filter at all.
        name->clear();
        const double all = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        std::printf("  no filter: %6.1f ms until shown\n", all);

        // Another till adds a product: the next search fetches it and finds it.
        data::Database other;
        // A second Database on the same file plays the other till, and its insert is committed
        // before the next search.
        other.setDatabaseName(path);
        {
            // The embedded engine serves this process's connections alike.
            other.open();
            data::Transaction tr(&other);
            data::Query::execute(&other, &tr,
                                 "insert into stok (id, stok_kodu, stok_adi) values (gen_id(gen_stok_id, 1), 'YENI-1', 'YEPYENİ ÜRÜN')");
            tr.commit();
            other.close();
        }
        // The lower-case fragment has to match 'YEPYENİ ÜRÜN' by Turkish case rules, where İ
        // lowers to i; lastFetched then reports how many changed rows the index pulled in for this
        // search.
        name->setText(QStringLiteral("yepyeni"));
        QElapsedTimer t;
        t.start();
        sorgula->click();
        QCoreApplication::processEvents();
        std::printf("  a product added by another connection: found %d row(s) in %.1f ms (%d changed row(s) fetched)\n",
                    w.result()->rowCount(), t.nsecsElapsed() / 1e6, store::ProductIndex::of(dm.IBDatabase)->stats().lastFetched);
    }

    std::printf("\nproduct picker, name contains a fragment, ordered by name (median of %d runs):\n", runs);
    {
        TFrm_Stok_Sec w(5);
        w.resize(640, 520);
        w.show();
        QCoreApplication::processEvents();
        auto* name = w.findChild<QLineEdit*>("ed_stok_adi");
        w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
        for (const QString& fragment : {QStringLiteral("ŞEK"), QStringLiteral("ZZZ"), QStringLiteral("a")}) {
            name->setText(fragment);
            const double window = median(timed(runs, [&] {
                // The picker's search is timed by calling bt_sorgulaClick directly rather than
                // through a button.
                w.bt_sorgulaClick();
                QCoreApplication::processEvents();
            }));
            master::SearchSql s = master::stokSearch();
            s.contains(QStringLiteral("stok_adi"), fragment, 250);
            s.setOrderBy(QStringLiteral("stok_adi"));
            // Unlike the stock list, no order plan is chosen for this statement before it is
            // timed.
            const double sql = plainSql(dm.IBDatabase, dm.Tr_List, s.sql(), s.params(), std::min(runs, 3));
            std::printf("  \"%s\": %6.1f ms until shown (%d rows read), its statement before (sorted) %6.1f ms, ratio before/now %.1f\n",
                        qPrintable(fragment), window, w.result()->rowCount(), sql, sql / std::max(0.01, window));
        }
    }

    // Account list with balances, every account, by code and by title.
    std::printf("\naccount list with balances, all accounts (median of %d runs):\n", runs);
    {
        TFrm_Cari_Liste w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        for (const bool byTitle : {false, true}) {
            // The radio button picks the sort: by code on the first pass, by title on the second.
            w.findChild<QRadioButton*>(byTitle ? "rb_unvana_gore" : "rb_koda_gore")->setChecked(true);
            const double window = median(timed(runs, [&] {
                sorgula->click();
                QCoreApplication::processEvents();
            }));
            // The plain SQL is the window's own select with the same order column, run with no
            // parameters, and it reads the first 200 rows.
            master::SearchSql s(TFrm_Cari_Liste::searchSelect());
            s.setOrderBy(byTitle ? QStringLiteral("UNVANI") : QStringLiteral("kodu"));
            const QString sql = s.sql();
            const double plain = plainSql(dm.IBDatabase, dm.Tr_List, sql, {}, runs);
            std::printf("  by %s: %6.1f ms until shown, plain SQL %6.1f ms, ratio %.2f\n", byTitle ? "title" : "code ", window,
                        plain, window / plain);
        }
        // A balance scrolled to the end: every account read.
        const double everything = median(timed(std::max(1, runs / 2), [&] {
            sorgula->click();
            // fetchAllRows reads every remaining row before the paint. This is timed half as many
            // times as the rest, but at least once: 3 runs for 7, for example.
            w.result()->fetchAllRows();
            QCoreApplication::processEvents();
        }));
        // The row count after the last run is the number of accounts read in total.
        std::printf("  all %d rows read: %6.1f ms\n", w.result()->rowCount(), everything);
    }
    return 0;
}
