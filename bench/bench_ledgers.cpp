// The ledger lists on a large company: from "Sorgula" until the grid shows its first rows, the
// footer's totals after that, and the ratio against the bare statement (run, first block of
// rows read). The company is what `rozuza-dbinit --fill` makes (products, accounts, stock
// movements), plus account and cash movements and one busy product and account.
// Usage: bench_ledgers [products=200000] [accounts=20000] [stock movements=1000000]
//                      [account movements=200000] [cash movements=100000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kasa_hareket.h"
#include "ledgers/ledgersql.h"
#include "ledgers/stok_bakiye.h"
#include "ledgers/stok_hareket.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/backgroundread.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <type_traits>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::timed;

// The statement alone: executed and its first block of rows fetched.
double bare(data::Database* db, data::Transaction* tr, const QString& sql, const QVariantMap& params, int runs, int* rows = nullptr)
{
    // Prepared once; each run binds, executes and reads at most 200 rows. When rows is given, it
    // gets the count from the last run.
    data::Query q(db, tr, sql);
    return median(timed(runs, [&] {
        q.setParams(params);
        q.exec();
        int n = 0;
        while (n < 200 && q.next())
            ++n;
        if (rows)
            *rows = n;
        q.close();
    }));
}

// Unlike bare, every row of the totals statement is fetched, since a footer needs the whole
// result.
double totalsOnly(data::Database* db, data::Transaction* tr, const ledgers::Statement& s, int runs)
{
    data::Query q(db, tr, s.totalsSql);
    return median(timed(runs, [&] {
        q.setParams(s.params);
        q.exec();
        q.fetchAll();
        q.close();
    }));
}

// Every date the fill writes is an offset from 1 January 2026.
const QDate kStart(2026, 1, 1);

// Account movements spread over the accounts and the year, cash movements over three boxes, and
// a busy product (200 movements) and account (2,000 movements, a year) to look up.
void addMovements(const QString& path, int accountMoves, int cashMoves, int* busyProduct, int* busyAccount)
{
    // One transaction carries all inserts. It is committed every 50,000 account or cash movements
    // and after each kind.
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int first = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    const int last = data::Query::scalar(&db, &tr, "select max(id) from cari").toInt();
    // Held to at least 1 so the modulo below cannot divide by zero.
    const int span = std::max(1, last - first + 1);
    data::Query ins(&db, &tr,
                    "insert into cari_hareket (id, cari_id, borc_alacak, islem_yeri, tipi, borc, alacak, tutar, tarih, evrak_no) "
                    "values (gen_id(gen_cari_hareket_id, 1), :C, :T, 1, :K, :B, :A, :U, :D, :E)");
    // Two movements in three (i%3 != 0) are debits with borc_alacak 1 and tipi 1; the others are
    // credits with 2 and 3. For i=5 the amount is 10 + 185 + 0.05 = 195.05, and the date steps 13
    // days per i around the year.
    auto account = [&](int cari, int i) {
        const bool debit = i % 3 != 0;
        const double amount = 10 + (i * 37) % 900 + (i % 100) / 100.0;
        ins.setParams({{"C", cari}, {"T", debit ? 1 : 2}, {"K", debit ? 1 : 3}, {"B", debit ? amount : 0.0},
                       {"A", debit ? 0.0 : amount}, {"U", amount}, {"D", kStart.addDays((i * 13) % 365)},
                       {"E", QStringLiteral("E%1").arg(i)}});
        ins.exec();
    };
    for (int i = 0; i < accountMoves; ++i) {
        // Consecutive movements are scattered over the accounts by the prime 7919.
        account(first + (i * 7919) % span, i);
        if (i % 50000 == 49999)
            tr.commit();
    }
    *busyAccount = first + span / 2;
    // The busy account is the one in the middle of the id range. Its 2,000 movements use i from 0,
    // so their dates (13i mod 365) cover the whole year.
    for (int i = 0; i < 2000; ++i)
        account(*busyAccount, i);
    tr.commit();

    // Two named boxes are added; the movements below use box ids 1 to 3 in turn.
    data::Query::execute(&db, &tr, "insert into kasa (id, kasa) values (gen_id(gen_kasa_id, 1), 'ŞUBE KASA')");
    data::Query::execute(&db, &tr, "insert into kasa (id, kasa) values (gen_id(gen_kasa_id, 1), 'BANKA')");
    data::Query cins(&db, &tr,
                     "insert into kasa_hareket (id, kasa_id, tarih, saat, evrak_no, tipi, giris_cikis, tutar, gelir_tutar, "
                     "gider_tutar, islem_sekli) values (gen_id(gen_kasa_hareket_id, 1), :K, :D, '12:00', :E, :T, :G, :U, :GE, :GI, 'NAKİT')");
    for (int i = 0; i < cashMoves; ++i) {
        // Three movements in four are incomes (tipi 92, giris_cikis 1, gelir_tutar set) and one in
        // four are expenses (93, 2, gider_tutar set). Amounts run from 5 to 404.
        const bool in = i % 4 != 0;
        const double amount = 5 + (i * 17) % 400;
        cins.setParams({{"K", 1 + i % 3}, {"D", kStart.addDays(i % 365)}, {"E", QStringLiteral("K%1").arg(i)},
                        {"T", in ? 92 : 93}, {"G", in ? 1 : 2}, {"U", amount}, {"GE", in ? amount : 0.0}, {"GI", in ? 0.0 : amount}});
        cins.exec();
        if (i % 50000 == 49999)
            tr.commit();
    }
    tr.commit();

    *busyProduct = data::Query::scalar(&db, &tr, "select min(id) from stok where stok_kodu starting with 'U'").toInt() + 4321;
    // The busy product is the one 4,321 ids past the lowest product whose code starts with U.
    data::Query sins(&db, &tr,
                     "insert into stok_hareket (id, stok_id, depo_id, tipi, giris_cikis, giris, cikis, miktar, fiyat, tarih, islem_yeri) "
                     "values (gen_id(gen_stok_hareket_id, 1), :S, 1, :T, :G, :I, :O, :M, 2.5, :D, 1)");
    // Writes one movement a day from 1 January for 200 days. Every fourth is an input of 8 and the
    // rest are outputs of 2, so the product ends at 50×8 − 150×2 = 100 in warehouse 1.
    for (int i = 0; i < 200; ++i) {
        const bool in = i % 4 == 0;
        sins.setParams({{"S", *busyProduct}, {"T", in ? 1 : 2}, {"G", in ? 1 : 2}, {"I", in ? 8.0 : 0.0}, {"O", in ? 0.0 : 2.0},
                        {"M", in ? 8.0 : 2.0}, {"D", kStart.addDays(i)}});
        sins.exec();
    }
    tr.commit();
    db.close();
}

// The ratio divides the time until shown by the bare statement's time; the footer is reported
// separately.
void report(const char* what, double window, double footer, double sql, int rows)
{
    std::printf("  %-48s %7.1f ms until shown (%3d rows), footer %7.1f ms, bare SQL %7.1f ms, ratio %.2f\n", what, window, rows,
                footer, sql, window / sql);
}

// Clicks "Sorgula" and lets the grid paint its first rows; the footer is read after that.
template <class W>
void measure(const char* what, W& w, const std::function<void()>& search, int runs)
{
    // Each run times the search plus a forced repaint. The footer and the event queue are then
    // handled outside the timed span, so the next run starts idle.
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        search();
        // repaint paints at once rather than waiting for the event loop, so the clock stops as
        // soon as the first rows are on screen.
        w.grid()->view()->viewport()->repaint(); // the first rows painted; the footer's call waits in the queue
        ms.push_back(t.nsecsElapsed() / 1e6);
        w.updateTotals(); // the footer now, outside the time above (timed alone below)
        QCoreApplication::processEvents();
    }
    const double window = median(ms);
    // The row count is the grid's count after the last run.
    const int rows = w.grid()->rowCount();
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    // if constexpr picks, at compile time, the statement builder that matches the window's type.
    // Any other type gets the cash movement statement.
    const ledgers::Statement s = [&] {
        if constexpr (std::is_same_v<W, TFrm_Stok_Hareket>)
            return ledgers::stokHareketSql(w.filter());
        else if constexpr (std::is_same_v<W, TFrm_Stok_Bakiye>)
            return ledgers::stokDurumSql(w.filter());
        else if constexpr (std::is_same_v<W, TFrm_Cari_Hareket>)
            return ledgers::cariHareketSql(w.filter());
        else if constexpr (std::is_same_v<W, TFrm_Cari_Bakiye>)
            return ledgers::cariBakiyeSql(w.filter());
        else
            return ledgers::kasaHareketSql(w.filter());
    }();
    // Both figures use the window's filter as it stands after the last run, on the list
    // transaction.
    const double footer = totalsOnly(dm->IBDatabase, dm->Tr_List, s, runs);
    const double sql = bare(dm->IBDatabase, dm->Tr_List, s.sql, s.params, runs);
    report(what, window, footer, sql, rows);
}

// The footer as the window reads it: off the window's thread. From "Sorgula" until the footer
// shows, and the window's longest pause between two rounds of events meanwhile (what the user
// feels); against the footer's statement run alone on the window's connection.
template <class W>
void measureBackground(const char* what, W& w, const std::function<void()>& search, double footerAlone, int runs)
{
    // Each run measures from the search until the footer's reader stops running, handing events to
    // the loop in slices of at most 5 ms.
    std::vector<double> shown, pause;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        search();
        QElapsedTimer gap;
        gap.start();
        double worst = 0;
        // If the reader has already finished when search returns, the loop is skipped and the
        // pause is 0.
        while (w.totalsReader()->isRunning()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            // The time since the previous check is a pause during which the window could not
            // respond; the largest one per run is kept.
            worst = std::max(worst, gap.nsecsElapsed() / 1e6);
            gap.restart();
        }
        shown.push_back(t.nsecsElapsed() / 1e6);
        pause.push_back(worst);
    }
    std::printf("  %-48s footer off the thread shown after %7.1f ms (alone %7.1f ms, ratio %.2f), longest pause %5.1f ms\n",
                what, median(shown), footerAlone, median(shown) / footerAlone, median(pause));
}

// Only the stock status window gets its own statement; every other type is read with the account
// balance statement. That fits the two windows measured in the background.
template <class W>
double footerAlone(W& w, int runs)
{
    TFrm_DataModule* dm = TFrm_DataModule::instance();
    if constexpr (std::is_same_v<W, TFrm_Stok_Bakiye>)
        return totalsOnly(dm->IBDatabase, dm->Tr_List, ledgers::stokDurumSql(w.filter()), runs);
    else
        return totalsOnly(dm->IBDatabase, dm->Tr_List, ledgers::cariBakiyeSql(w.filter()), runs);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int accounts = argc > 2 ? atoi(argv[2]) : 20000;
    const int stockMoves = argc > 3 ? atoi(argv[3]) : 1000000;
    const int accountMoves = argc > 4 ? atoi(argv[4]) : 200000;
    const int cashMoves = argc > 5 ? atoi(argv[5]) : 100000;
    const int runs = argc > 6 ? atoi(argv[6]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QTemporaryDir dir;
    const QString path = dir.filePath("BENCH.FDB");
    QElapsedTimer fill;
    fill.start();
    store::buildDatabase(path, "company", schema);
    store::fillCompany(path, products, accounts, stockMoves);
    int busyProduct = 0, busyAccount = 0;
    addMovements(path, accountMoves, cashMoves, &busyProduct, &busyAccount);
    std::printf("filled %d products, %d stock movements, %d accounts, %d account movements, %d cash movements in %.0f s\n",
                products, stockMoves, accounts, accountMoves, cashMoves, fill.elapsed() / 1000.0);

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    std::printf("\nmedians of %d runs:\n", runs);

    {
        TFrm_Stok_Hareket w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        // Reads the busy product's code, which is needed both to show the product by key and to
        // type it.
        const QString code = data::Query::scalar(dm.IBDatabase, dm.Tr_List, "select stok_kodu from stok where id = :I",
                                                 {{"I", busyProduct}})
                                 .toString();
        // Opens the product by its id, with the code alongside.
        measure("movements of one product (200), by key", w, [&] { w.showProduct(busyProduct, code, {}); }, runs);
        auto* kodu = w.findChild<QLineEdit*>("ed_urun_kodu");
        kodu->setText(code);
        // Emitting textEdited, as typing would, makes the window drop the key, so the next search
        // goes by the code text.
        QMetaObject::invokeMethod(kodu, "textEdited", Q_ARG(QString, code)); // typed: the key is dropped
        measure("movements of one product (200), typed code", w, [&] { w.bt_sorgulaClick(); }, runs);
    }
    {
        TFrm_Stok_Bakiye w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        // Uses warehouse 1, where the busy product's movements were written, over the first half
        // of 2026.
        w.findChild<ui::LookupCombo*>("cb_depo")->setKey(1);
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(kStart);
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 6, 30));
        measure("status, all products, one warehouse, a period", w, [&] { w.bt_sorgulaClick(); }, runs);
        measureBackground("status, all products, one warehouse, a period", w, [&] { w.bt_sorgulaClick(); },
                          footerAlone(w, runs), runs);
        // With both dates cleared, the status is for today rather than for a period.
        w.findChild<ui::DateEdit*>("ed_ftarih")->clearDate();
        w.findChild<ui::DateEdit*>("ed_etarih")->clearDate();
        measure("status, all products, one warehouse, today", w, [&] { w.bt_sorgulaClick(); }, runs);
        measureBackground("status, all products, one warehouse, today", w, [&] { w.bt_sorgulaClick(); },
                          footerAlone(w, runs), runs);
    }
    {
        TFrm_Cari_Hareket w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(kStart);
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 12, 31));
        const QString title =
            data::Query::scalar(dm.IBDatabase, dm.Tr_List, "select unvani from cari where id = :I", {{"I", busyAccount}}).toString();
        // The year covers every one of the busy account's 2,000 movements.
        measure("statement of one account (2,000 rows), a year", w, [&] { w.showAccount(busyAccount, title); }, runs);
    }
    {
        TFrm_Cari_Bakiye w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        // No filter is set, so every account is listed.
        measure("balance list, every account", w, [&] { w.bt_sorgulaClick(); }, runs);
        measureBackground("balance list, every account", w, [&] { w.bt_sorgulaClick(); }, footerAlone(w, runs), runs);
    }
    {
        TFrm_Kasa_Hareket w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        // Box 2 on 10 March, which is day 68. A cash movement lands there when i%365 is 68 and i%3
        // is 1, which is one i in 1,095, about 91 of the default 100,000.
        w.findChild<ui::LookupCombo*>("cb_kasa")->setKey(2);
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 3, 10));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 3, 10));
        measure("one cash box, one day", w, [&] { w.bt_sorgulaClick(); }, runs);
    }
    return 0;
}
