// Dispatch notes and orders on a large company: the invoice editor's open-notes tab of one
// account, ten notes of fifty lines taken into one invoice, and the product-based order
// tracking list of one product. Prints medians and the ratio against the plain SQL each runs.
// Usage: bench_orders [notes=50000] [orders=20000] [products=20000] [accounts=5000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/fatura_liste_sql.h"
#include "documents/registration.h"
#include "documents/siparis_liste.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::timed;

// Prepares the statement once, then on each run binds the parameters, executes, reads at most 200
// rows and closes; returns the median.
double plainSql(data::Database* db, data::Transaction* tr, const QString& sql, const QVariantMap& params, int runs)
{
    data::Query s(db, tr, sql);
    return median(timed(runs, [&] {
        s.setParams(params);
        s.exec();
        for (int i = 0; i < 200 && s.next(); ++i) {
        }
        s.close();
    }));
}

// Carries what the measurements need from the fill: the account and product the timed windows look
// at, and the ids of the notes to transfer.
struct Filled {
    int hotAccount = 0;
    int hotProduct = 0;
    QList<QVariant> bigNotes; // ten open notes of fifty lines of the hot account
};

// Notes of 2026 with two lines each, spread over the accounts; the hot account gets 30 open
// notes of its own and the ten big ones.
void addNotes(data::Database* db, int notes, Filled* f)
{
    data::Transaction tr(db);
    // Ids are taken as a range from the lowest to the highest, and max(1, ...) keeps the modulo
    // below from dividing by zero; stock ids drawn run from 1 to the highest stock id.
    const int firstCari = data::Query::scalar(db, &tr, "select min(id) from cari").toInt();
    const int cariSpan = std::max(1, data::Query::scalar(db, &tr, "select max(id) from cari").toInt() - firstCari + 1);
    const int stokSpan = std::max(1, data::Query::scalar(db, &tr, "select max(id) from stok").toInt());
    data::Query head(db, &tr,
                     "insert into irsaliye (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no) "
                     "values (:ID, :T, :G, :C, :D, '10:00:00', :E)");
    data::Query line(db, &tr,
                     "insert into irsaliye_satir (id, irsaliye_id, tipi, giris_cikis, tarih, cari_id, evrak_no, stok_id, depo_id, "
                     "miktar) values (gen_id(gen_irsaliye_satir_id, 1), :I, :T, :G, :D, :C, :E, :S, 1, :M)");
    // Draws the head id from the generator first so every line can carry it. Three notes in four
    // are sales (direction 2) and the rest purchases (direction 1), dated over 365 days from the
    // start of 2026 and numbered like I0000042 for i = 42.
    const auto note = [&](int i, int cari, int lines) {
        const QVariant id = data::Query::scalar(db, &tr, "select gen_id(gen_irsaliye_id, 1) from rdb$database");
        const bool sale = i % 4 != 0;
        const int tipi = sale ? codes::Tipi::SatisIrsaliye : codes::Tipi::AlisIrsaliye;
        const int gc = sale ? 2 : 1;
        const QDate d = QDate(2026, 1, 1).addDays(i % 365);
        const QString evrak = QStringLiteral("I%1").arg(i, 7, 10, QLatin1Char('0'));
        head.setParams({{"ID", id}, {"T", tipi}, {"G", gc}, {"C", cari}, {"D", d}, {"E", evrak}});
        head.exec();
        for (int l = 0; l < lines; ++l) {
            // Line stock ids are scattered by the two multipliers, and quantities run from 1 to 5;
            // the qint64 keeps i * 131 from overflowing int.
            line.setParams({{"I", id}, {"T", tipi}, {"G", gc}, {"D", d}, {"C", cari}, {"E", evrak},
                            {"S", 1 + int((qint64(i) * 131 + l * 7919) % stokSpan)}, {"M", 1 + (i + l) % 5}});
            line.exec();
        }
        return id;
    };
    // The hot account sits in the middle of the id range; first id 1 and span 5000, for example,
    // give 2501. main works it out the same way when it reuses a kept file.
    f->hotAccount = firstCari + cariSpan / 2;
    for (int i = 0; i < notes; ++i) {
        note(i, firstCari + int((qint64(i) * 7919) % cariSpan), 2);
        // Commits every 5000 notes and rewrites one progress line in place with a carriage return.
        if (i % 5000 == 4999) {
            tr.commit();
            std::printf("  %d notes\r", i + 1);
            std::fflush(stdout);
        }
    }
    // 4 * i + 1 always leaves remainder 1 when divided by 4, so every extra hot-account note is a
    // sale, which is the type the open-notes tab and its plain SQL select.
    for (int i = 0; i < 30; ++i)
        note(4 * i + 1, f->hotAccount, 3);
    // The ten big notes are written last, so they get the ten highest note ids; the reuse branch
    // in main depends on this.
    for (int i = 0; i < 10; ++i)
        f->bigNotes << note(4 * i + 1, f->hotAccount, 50);
    tr.commit();
}

// Orders of 2026 with three lines each; one line in forty is of the hot product.
void addOrders(data::Database* db, int orders, int hotProduct)
{
    data::Transaction tr(db);
    const int firstCari = data::Query::scalar(db, &tr, "select min(id) from cari").toInt();
    const int cariSpan = std::max(1, data::Query::scalar(db, &tr, "select max(id) from cari").toInt() - firstCari + 1);
    const int stokSpan = std::max(1, data::Query::scalar(db, &tr, "select max(id) from stok").toInt());
    data::Query head(db, &tr,
                     "insert into siparis (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no) "
                     "values (:ID, :T, :G, :C, :D, '10:00:00', :E)");
    data::Query line(db, &tr,
                     "insert into siparis_satir (id, siparis_id, tipi, giris_cikis, tarih, cari_id, evrak_no, stok_id, depo_id, "
                     "miktar, fiyat, kdv_orani, kdv_durum, teslim_tarihi) values (gen_id(gen_siparis_satir_id, 1), :I, :T, :G, :D, "
                     ":C, :E, :S, 1, :M, :P, 20, 1, :TD)");
    // n counts lines across all orders, so the one-in-forty rule and the stock scatter run over
    // lines, not orders.
    int n = 0;
    for (int i = 0; i < orders; ++i) {
        const QVariant id = data::Query::scalar(db, &tr, "select gen_id(gen_siparis_id, 1) from rdb$database");
        // Two orders in three are received (direction 2), the rest given (direction 1).
        const bool received = i % 3 != 0;
        const int tipi = received ? codes::Tipi::AlinanSiparis : codes::Tipi::VerilenSiparis;
        const int gc = received ? 2 : 1;
        const QDate d = QDate(2026, 1, 1).addDays(i % 365);
        const int cari = firstCari + int((qint64(i) * 7919) % cariSpan);
        const QString evrak = QStringLiteral("S%1").arg(i, 7, 10, QLatin1Char('0'));
        head.setParams({{"ID", id}, {"T", tipi}, {"G", gc}, {"C", cari}, {"D", d}, {"E", evrak}});
        head.exec();
        for (int l = 0; l < 3; ++l, ++n) {
            const int stok = n % 40 == 0 ? hotProduct : 1 + int((qint64(n) * 104729) % stokSpan);
            // Quantity runs from 1 to 9, price from 10 to 309, the VAT rate is 20, and delivery is
            // due a week after the order date.
            line.setParams({{"I", id}, {"T", tipi}, {"G", gc}, {"D", d}, {"C", cari}, {"E", evrak}, {"S", stok},
                            {"M", 1 + n % 9}, {"P", 10.0 + n % 300}, {"TD", d.addDays(7)}});
            line.exec();
        }
        if (i % 5000 == 4999) {
            tr.commit();
            std::printf("  %d orders\r", i + 1);
            std::fflush(stdout);
        }
    }
    tr.commit();
}

} // namespace

int main(int argc, char** argv)
{
    // Falls back to the offscreen platform so the windows can be shown without a display, unless a
    // platform is already set.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    const int notes = argc > 1 ? atoi(argv[1]) : 50000;
    const int orders = argc > 2 ? atoi(argv[2]) : 20000;
    const int products = argc > 3 ? atoi(argv[3]) : 20000;
    const int accounts = argc > 4 ? atoi(argv[4]) : 5000;
    const int runs = argc > 5 ? atoi(argv[5]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QTemporaryDir dir;
    // BENCH_DB keeps the filled company for a look at plans afterwards (not filled again).
    const QString kept = qEnvironmentVariable("BENCH_DB");
    // A temporary path never exists yet, so the fill is skipped only for a kept file that is
    // already there; the fill time then covers only reading back the hot account and notes.
    const QString path = kept.isEmpty() ? dir.filePath("BENCH.FDB") : kept;
    const bool refill = !QFileInfo::exists(path);
    QElapsedTimer fill;
    fill.start();
    Filled f;
    // The hot product is half the product count in both branches, so a kept file must be run with
    // the products argument it was filled with.
    f.hotProduct = products / 2;
    if (refill) {
    store::buildDatabase(path, "company", schema);
    // Stock movements are left at 0; notes and orders are added below.
    store::fillCompany(path, products, accounts, 0);
    {
        // This connection lives only inside the block, which ends before the data module opens the
        // company.
        data::Database db;
        db.setDatabaseName(path);
        db.open();
        addNotes(&db, notes, &f);
        addOrders(&db, orders, f.hotProduct);
    }
    } else {
        data::Database db;
        db.setDatabaseName(path);
        db.open();
        data::Transaction tr(&db);
        const int firstCari = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
        const int cariSpan = data::Query::scalar(&db, &tr, "select max(id) from cari").toInt() - firstCari + 1;
        f.hotAccount = firstCari + cariSpan / 2;
        // The ten highest note ids of the hot account are the big notes. Reading them in
        // descending order and prepending each puts them back in ascending order, as they were
        // filled.
        data::Query big(&db, &tr, "select first 10 id from irsaliye where cari_id = :C order by id desc");
        big.setParam("C", f.hotAccount);
        big.exec();
        while (big.next())
            f.bigNotes.prepend(big.value("ID"));
    }
    std::printf("filled %d products, %d accounts, %d dispatch notes, %d orders in %.0f s\n", products, accounts, notes, orders,
                fill.elapsed() / 1000.0);

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    // The document windows are registered before any editor is opened.
    documents::registerWindows();

    // 1. The open-notes tab of the hot account, from switching to it until it is painted.
    std::printf("\nopen-notes tab of one account (median of %d runs):\n", runs);
    {
        double window = 0;
        int rows = 0;
        // The timing body is queued on the event loop before openNew, so it runs once the editor's
        // modal loop spins. If no modal TFrm_Fatura is active it returns, and the window time
        // stays 0.
        QTimer::singleShot(0, [&] {
            auto* e = qobject_cast<TFrm_Fatura*>(QApplication::activeModalWidget());
            if (!e)
                return;
            QTabWidget* tabs = e->tabs();
            int open = -1;
            // The tab is found by its title; if no tab carries that title, open stays -1.
            for (int i = 0; i < tabs->count(); ++i)
                if (tabs->tabText(i) == QStringLiteral("Faturalandırılacak İrsaliyeler"))
                    open = i;
            std::vector<double> ms;
            for (int r = 0; r < runs; ++r) {
                // Each run shows tab 0 first and lets it settle, so switching back re-enters the
                // notes tab; repaint paints it at once, inside the timed span.
                tabs->setCurrentIndex(0);
                QCoreApplication::processEvents();
                QElapsedTimer t;
                t.start();
                tabs->setCurrentIndex(open); // re-reads the notes
                tabs->currentWidget()->repaint();
                ms.push_back(t.nsecsElapsed() / 1e6);
            }
            window = median(ms);
            rows = e->findChild<ui::DataGrid*>("grd_irsaliye_aktar")->rowCount();
            // Cancelling closes the editor, which ends its modal loop and lets openNew return.
            e->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Fatura::openNew(codes::Tipi::SatisFatura, nullptr, f.hotAccount);
        // The plain SQL is the tab's statement written out: the account's sale notes still flagged
        // 'I', taking the account's title whenever the note's own title is empty or blank.
        const double sql = plainSql(dm.IBDatabase, dm.Tr_List,
                                    "select irsaliye.*, coalesce(nullif(trim(irsaliye.unvani), ''), cari.unvani) as cari_unvani "
                                    "from irsaliye left join cari on cari.id = irsaliye.cari_id where irsaliye.cari_id = :P1 "
                                    "and irsaliye.fatura_irsaliye = :P3 and irsaliye.tipi = :P2 order by irsaliye.id",
                                    {{"P1", f.hotAccount}, {"P2", codes::Tipi::SatisIrsaliye}, {"P3", QStringLiteral("I")}}, runs);
        std::printf("  %6.1f ms until shown (%d notes), plain SQL %6.1f ms, ratio %.2f (target 300 ms)\n", window, rows, sql,
                    window / sql);
    }

    // 2. Ten notes of fifty lines into one new invoice; rolled back after each run.
    std::printf("\nten notes of fifty lines into one invoice (median of %d runs):\n", runs);
    {
        int added = 0;
        std::vector<double> ms;
        for (int r = 0; r < runs; ++r) {
            // A fresh invoice for the hot account is started each run, and only
            // transferDispatchNotes is timed.
            documents::Document inv(&dm, store::DocumentTable::Fatura);
            inv.start(codes::Tipi::SatisFatura);
            inv.setHeaderValue("CARI_ID", f.hotAccount);
            QElapsedTimer t;
            t.start();
            // added keeps the line count from the last run, 500 for ten notes of fifty lines.
            added = inv.transferDispatchNotes(f.bigNotes);
            ms.push_back(t.nsecsElapsed() / 1e6);
            inv.cancel();
        }
        // The same claims and inserts as plain statements.
        const double sql = median(timed(runs, [&] {
            // The plain version runs in its own transaction and rolls it back, so the notes stay
            // open for the next run. The claim only takes a note still flagged 'I' with no
            // invoice; each of its lines is then copied into an invoice line that points back at
            // the note and line.
            data::Transaction tr(dm.IBDatabase);
            const QVariant id = data::Query::scalar(dm.IBDatabase, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database");
            data::Query::execute(dm.IBDatabase, &tr,
                                 "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 74, 2, :C, current_date)",
                                 {{"ID", id}, {"C", f.hotAccount}});
            data::Query claim(dm.IBDatabase, &tr,
                              "update irsaliye set fatura_id = :F, fatura_irsaliye = 'F' where id = :ID and fatura_irsaliye = 'I' "
                              "and fatura_id is null");
            data::Query src(dm.IBDatabase, &tr, "select id, stok_id, miktar, depo_id, tipi, stok_isle from irsaliye_satir "
                                                "where irsaliye_id = :ID order by id");
            data::Query ins(dm.IBDatabase, &tr,
                            "insert into fatura_satir (id, fatura_id, giris_cikis, tarih, cari_id, stok_id, irsaliye_id, "
                            "irsaliye_satir_id, miktar, depo_id, tipi, stok_isle) values (gen_id(gen_fatura_satir_id, 1), :F, 2, "
                            "current_date, :C, :S, :I, :IS, :M, :D, :TP, :SI)");
            for (const QVariant& n : f.bigNotes) {
                claim.setParams({{"F", id}, {"ID", n}});
                claim.exec();
                src.setParam("ID", n);
                src.exec();
                // Each line is read as a map keyed by upper-case column names, which is how its
                // values are picked out below.
                for (const QVariantMap& r : src.fetchAll()) {
                    ins.setParams({{"F", id}, {"C", f.hotAccount}, {"S", r.value("STOK_ID")}, {"I", n}, {"IS", r.value("ID")},
                                   {"M", r.value("MIKTAR")}, {"D", r.value("DEPO_ID")}, {"TP", r.value("TIPI")},
                                   {"SI", r.value("STOK_ISLE")}});
                    ins.exec();
                }
            }
            tr.rollback();
        }));
        std::printf("  %6.1f ms (%d lines), plain SQL %6.1f ms, ratio %.2f (target 1000 ms)\n", median(ms), added, sql,
                    median(ms) / sql);
    }

    // 3. The tracking list of the hot product, by its name, from "Sorgula" until shown.
    std::printf("\norder tracking list of one product (median of %d runs):\n", runs);
    {
        TFrm_Siparis_Liste_Stok w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        {
            data::Transaction tr(dm.IBDatabase);
            // The search text is the hot product's name in lower case, so the window's contains
            // filter has to match regardless of case.
            w.findChild<QLineEdit*>("ed_stok")->setText(
                data::Query::scalar(dm.IBDatabase, &tr, "select stok_adi from stok where id = :S", {{"S", f.hotProduct}})
                    .toString()
                    .toLower());
        }
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        const double window = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        // The plain SQL is built from the window's own filter by the same list query builder, so
        // it is the statement the list runs.
        const documents::ListQuery q = documents::siparisSatirListQuery(w.filter());
        const double sql = plainSql(dm.IBDatabase, dm.Tr_List, q.sql(), q.params(), runs);
        std::printf("  %6.1f ms until shown (%d rows read), plain SQL %6.1f ms, ratio %.2f (target 300 ms)\n", window,
                    w.result()->rowCount(), sql, window / sql);
        // Where the time goes: the contains test over every product name (no index serves a
        // contains), and the product's order lines once the product is known.
        documents::ListQuery products(QStringLiteral("select stok.id from stok"));
        // The contains test uses the window's product text on the product table alone.
        products.contains(QStringLiteral("stok.stok_adi"), w.filter().stok, 200);
        const double scan = plainSql(dm.IBDatabase, dm.Tr_List, products.sql(), products.params(), runs);
        // An empty filter plus an equality on stok_id gives the same list limited to the product's
        // key.
        documents::ListQuery byKey = documents::siparisSatirListQuery({});
        byKey.equals(QStringLiteral("siparis_satir.stok_id"), f.hotProduct);
        const double lines = plainSql(dm.IBDatabase, dm.Tr_List, byKey.sql(), byKey.params(), runs);
        std::printf("  of that: the products' contains test alone %6.1f ms; the product's lines by its key %6.1f ms\n", scan, lines);
    }
    return 0;
}
