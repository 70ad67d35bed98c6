// The stock list and the account list on a large company: from "Sorgula" until the grid shows its
// rows. Prints medians and the ratio against the plain SQL they wrap (statement run, first block
// of rows read).
// Usage: bench_lists [products=200000] [accounts=20000] [stock movements=1000000]
//                    [account movements=200000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "master/cari_liste.h"
#include "master/search.h"
#include "master/stok_liste.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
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
    data::Query q(db, tr, sql);
    return median(timed(runs, [&] {
        q.setParams(params);
        q.exec();
        for (int i = 0; i < 200 && q.next(); ++i) {
        }
        q.close();
    }));
}

void addAccountMovements(const QString& path, int accounts, int movements)
{
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int first = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    const int last = data::Query::scalar(&db, &tr, "select max(id) from cari").toInt();
    const int span = std::max(1, std::min(accounts, last - first + 1));
    data::Query ins(&db, &tr,
                    "insert into cari_hareket (id, cari_id, borc_alacak, borc, alacak, tarih) "
                    "values (gen_id(gen_cari_hareket_id, 1), :C, :T, :B, :A, :D)");
    for (int i = 0; i < movements; ++i) {
        const bool debit = i % 3 != 0;
        const double amount = 10 + (i * 37) % 900;
        ins.setParams({{"C", first + (i * 7919) % span},
                       {"T", debit ? 1 : 2},
                       {"B", debit ? amount : 0.0},
                       {"A", debit ? 0.0 : amount},
                       {"D", QDate(2026, 1, 1).addDays(i % 300)}});
        ins.exec();
        if (i % 50000 == 49999)
            tr.commit();
    }
    tr.commit();
    db.close();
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
    const int runs = argc > 5 ? atoi(argv[5]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QTemporaryDir dir;
    const QString path = dir.filePath("BENCH.FDB");
    QElapsedTimer fill;
    fill.start();
    store::buildDatabase(path, "company", schema);
    store::fillCompany(path, products, accounts, stockMoves);
    addAccountMovements(path, accounts, accountMoves);
    std::printf("filled %d products, %d stock movements, %d accounts, %d account movements in %.0f s\n", products, stockMoves,
                accounts, accountMoves, fill.elapsed() / 1000.0);

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});

    // Stock list: a three-letter fragment of the name, ordered by name.
    std::printf("\nstock list, name contains a fragment, ordered by name (median of %d runs):\n", runs);
    {
        TFrm_Stok_Liste w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        auto* name = w.findChild<QLineEdit*>("ed_stok_adi");
        w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        for (const QString& fragment : {QStringLiteral("ŞEK"), QStringLiteral("çay"), QStringLiteral("rmu"), QStringLiteral("ZZZ")}) {
            name->setText(fragment);
            const double window = median(timed(runs, [&] {
                sorgula->click();
                QCoreApplication::processEvents(); // the grid lays out and paints its first rows
            }));
            master::SearchSql s = master::stokSearch();
            s.contains(QStringLiteral("stok_adi"), fragment, 250);
            s.setOrderBy(QStringLiteral("stok_adi"));
            // The plan the window takes, and what choosing it costs.
            const double probe = median(timed(runs, [&] { master::chooseOrderPlan(dm.IBDatabase, dm.Tr_List, s); }));
            const bool walk = s.orderPlan() == master::SearchSql::OrderPlan::IndexWalk;
            const double sql = plainSql(dm.IBDatabase, dm.Tr_List, s.sql(), s.params(), runs);
            const double open = median(timed(runs, [&] { w.result()->open(); }));
            // The rows come in Turkish order by name.
            bool ordered = true;
            const QCollator collator = ui::turkishCollator();
            for (int r = 1; r < w.grid()->rowCount(); ++r)
                ordered = ordered && collator.compare(w.grid()->displayText(r - 1, "STOK_ADI"), w.grid()->displayText(r, "STOK_ADI")) <= 0;
            std::printf("  \"%s\": %6.1f ms until shown (%d rows read of the result; the dataset's open %6.1f ms), "
                        "plan %s chosen in %5.1f ms, plain SQL %6.1f ms, ratio %.2f%s\n",
                        qPrintable(fragment), window, w.result()->rowCount(), open, walk ? "index walk" : "sort", probe, sql,
                        window / (sql + probe), ordered ? "" : ", OUT OF ORDER");
        }
        // Every product, by name: the worst order a user can ask for.
        name->clear();
        const double all = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        std::printf("  no filter: %6.1f ms until shown\n", all);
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
            w.findChild<QRadioButton*>(byTitle ? "rb_unvana_gore" : "rb_koda_gore")->setChecked(true);
            const double window = median(timed(runs, [&] {
                sorgula->click();
                QCoreApplication::processEvents();
            }));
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
            w.result()->fetchAllRows();
            QCoreApplication::processEvents();
        }));
        std::printf("  all %d rows read: %6.1f ms\n", w.result()->rowCount(), everything);
    }
    return 0;
}
