// The invoice editor and the two invoice lists on a large company: opening an invoice of 500
// lines until the window is shown and painted, adding a line by barcode, the invoice list for
// one month and the line list for one product over a year, from "Sorgula" until the grid shows
// its first rows. Prints medians and the ratio against the plain SQL they run.
// Usage: bench_invoices [invoices=100000] [products=200000] [accounts=20000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "documents/fatura.h"
#include "documents/fatura_liste.h"
#include "documents/fatura_liste_sql.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;
using bench::timed;

// Prepares the statement once. Each run binds the list's parameters, executes, reads at most 200
// rows and closes. The median of those runs in milliseconds is returned, and each window time is
// divided by it.
double plainSql(data::Database* db, data::Transaction* tr, const documents::ListQuery& q, int runs)
{
    data::Query s(db, tr, q.sql());
    return median(timed(runs, [&] {
        s.setParams(q.params());
        s.exec();
        // Stops after 200 rows or when the result ends, whichever comes first.
        for (int i = 0; i < 200 && s.next(); ++i) {
        }
        s.close();
    }));
}

// Invoices of the year 2026 with two or three lines each, written as the editor writes them,
// amounts and movements by the database's rules. One line in forty is of the "hot" product.
void addInvoices(const QString& path, int invoices, int hotProduct)
{
    // Everything goes through one connection and one transaction, committed every 5,000 invoices
    // and again at the end.
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int firstCari = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    // Held to at least 1 so the modulo below never divides by zero.
    const int cariSpan = std::max(1, data::Query::scalar(&db, &tr, "select max(id) from cari").toInt() - firstCari + 1);
    // Product ids are taken as running from 1, so lines pick ids from 1 to the largest id.
    const int stokSpan = std::max(1, data::Query::scalar(&db, &tr, "select max(id) from stok").toInt());
    data::Query head(&db, &tr,
                     "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no, teslim_eden) "
                     "values (:ID, :T, :G, :C, :D, '10:00:00', :E, 'DEPO')");
    data::Query line(&db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, "
                     "fiyat, kdv_orani, kdv_durum) values (gen_id(gen_fatura_satir_id, 1), :F, :T, :G, :D, :C, :S, 1, :M, :P, :K, 1)");
    int n = 0;
    for (int i = 0; i < invoices; ++i) {
        // The header id comes from the generator first so that its lines can point at it. That
        // costs one extra round trip per invoice.
        const int id = data::Query::scalar(&db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
        // One invoice in four (i%4==0) is a purchase with giris_cikis 1; the rest are sales with
        // 2.
        const bool sale = i % 4 != 0;
        const int tipi = sale ? codes::Tipi::SatisFatura : codes::Tipi::AlisFatura;
        const int gc = sale ? 2 : 1;
        // Dates cycle through 2026 by i%365, so invoice 400 falls on day 35, 5 February. With
        // 100,000 invoices each day gets 273 or 274.
        const QDate d = QDate(2026, 1, 1).addDays(i % 365);
        // Multiplying by a prime scatters consecutive invoices over the accounts. The 64-bit
        // product keeps i*7919 from overflowing for large counts.
        const int cari = firstCari + int((qint64(i) * 7919) % cariSpan);
        head.setParams({{"ID", id}, {"T", tipi}, {"G", gc}, {"C", cari}, {"D", d},
                        {"E", QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0'))}});
        head.exec();
        // Even invoices get two lines and odd ones three, 2.5 on average. n counts lines over the
        // whole fill and drives their values.
        for (int l = 0; l < 2 + i % 2; ++l, ++n) {
            // Every fortieth line (n = 0, 40, 80, …) is the hot product. The others are scattered
            // by another prime: n=1 with 200,000 products gives product 104,730.
            const int stok = n % 40 == 0 ? hotProduct : 1 + int((qint64(n) * 104729) % stokSpan);
            line.setParams({{"F", id}, {"T", tipi}, {"G", gc}, {"D", d}, {"C", cari}, {"S", stok}, {"M", 1 + n % 5},
                            {"P", 10.0 + n % 300}, {"K", n % 3 ? 20 : 10}});
            line.exec();
        }
        // The running count is overwritten in place on the terminal.
        if (i % 5000 == 4999) {
            tr.commit();
            std::printf("  %d invoices\r", i + 1);
            std::fflush(stdout);
        }
    }
    tr.commit();
    db.close();
}

// A sales invoice of `lines` lines of different products, written as the editor writes them.
int addLongInvoice(data::Database* db, int lines)
{
    // Header and all lines go in one transaction, using the first account and 15 June 2026. The
    // new invoice id is returned.
    data::Transaction tr(db);
    const int cari = data::Query::scalar(db, &tr, "select min(id) from cari").toInt();
    const int id = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    const QDate d(2026, 6, 15);
    data::Query::execute(db, &tr,
                         "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no, teslim_eden) "
                         "values (:ID, :T, 2, :C, :D, '10:00:00', 'UZUN-500', 'DEPO')",
                         {{"ID", id}, {"T", codes::Tipi::SatisFatura}, {"C", cari}, {"D", d}});
    data::Query line(db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, "
                     "fiyat, kdv_orani, kdv_durum) values (gen_id(gen_fatura_satir_id, 1), :F, :T, 2, :D, :C, :S, 1, :M, :P, 20, 1)");
    for (int n = 0; n < lines; ++n) {
        // Line n takes product 1+37n, so 500 lines reach product 18,464, which must exist.
        // Quantity and price follow the same pattern as in addInvoices.
        line.setParams({{"F", id}, {"T", codes::Tipi::SatisFatura}, {"D", d}, {"C", cari}, {"S", 1 + n * 37}, {"M", 1 + n % 5},
                        {"P", 10.0 + n % 300}});
        line.exec();
    }
    tr.commit();
    return id;
}

// Runs `act` on the invoice editor as soon as its modal loop turns.
void onEditor(const std::function<void(TFrm_Fatura*)>& act)
{
    // A zero-interval timer fires on every turn of the event loop, including the modal loop that
    // openExisting runs. Each time it checks whether the active modal widget is the invoice
    // editor.
    auto* poll = new QTimer;
    poll->setInterval(0);
    QObject::connect(poll, &QTimer::timeout, [poll, act] {
        auto* w = qobject_cast<TFrm_Fatura*>(QApplication::activeModalWidget());
        if (!w)
            return;
        poll->stop();
        // The timer is deleted later rather than at once, because this code is running inside its
        // own timeout.
        poll->deleteLater();
        // Runs once: the timer is stopped just before, so later turns never call act again.
        act(w);
    });
    poll->start();
}

void benchEditor(TFrm_DataModule& dm, int invoiceId, int runs)
{
    std::printf("\ninvoice editor, an invoice of 500 lines (median of %d runs):\n", runs);
    // open gets one value per run; add is filled only in the first run, with one value per
    // barcode.
    std::vector<double> open, add;
    QStringList barcodes;
    {
        data::Transaction tr(dm.IBDatabase);
        // Takes the fifty products with the highest ids that carry a barcode.
        data::Query q(dm.IBDatabase, &tr, "select first 50 barkod from stok where barkod is not null order by id desc");
        q.exec();
        while (q.next())
            barcodes << q.value(0).toString();
    }
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer t;
        t.start();
        // t and r are captured by reference. That holds because openExisting below does not return
        // until the editor closes, and the timer fires during that time.
        onEditor([&](TFrm_Fatura* w) {
            // Rendering the widget to a pixmap forces the layout and paint of every row and the
            // totals, so the time runs until the window is painted.
            w->grab(); // every row and the totals painted
            open.push_back(t.nsecsElapsed() / 1e6);
            if (r == 0) {
                // Only the first run times adding lines; every run ends on the cancel button.
                auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
                for (const QString& b : barcodes) {
                    box->setText(b);
                    QElapsedTimer a;
                    a.start();
                    // sendEvent delivers the Return key synchronously, so the measured time covers
                    // the whole handling of the barcode.
                    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                    QApplication::sendEvent(box, &press);
                    add.push_back(a.nsecsElapsed() / 1e6);
                }
            }
            // Cancelling closes the editor, which ends the modal loop and lets openExisting return
            // for the next run.
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // The poll set up just above must already be waiting, because this call blocks in the
        // editor's modal loop.
        TFrm_Fatura::openExisting(invoiceId, documents::OpenMode::Edit, nullptr);
    }

    // The same work in plain SQL: header, lines and VAT summary read; a line written and read back.
    data::Transaction tr(dm.IBDatabase);
    const double openSql = median(timed(runs, [&] {
        // Runs each of the three data sets' own statements with both parameter names bound,
        // reading every row.
        for (data::DataSet* ds : {dm.Tbl_Fatura, dm.Tbl_Fatura_Satir, dm.Tbl_Kdv_Toplam}) {
            data::Query q(dm.IBDatabase, &tr, ds->selectSql());
            q.setParams({{"ID", invoiceId}, {"FATURA_ID", invoiceId}});
            q.exec();
            while (q.next()) {
            }
        }
    }));
    // Looks up the product of the first barcode; with no barcodes, value(0) gives an empty string.
    const int stok = data::Query::scalar(dm.IBDatabase, &tr, "select id from stok where barkod = :B", {{"B", barcodes.value(0)}}).toInt();
    // Runs fifty rounds, each taking a line id, inserting the line and reading back the amount the
    // database works out for it.
    const double addSql = median(timed(50, [&] {
        const int lineId = data::Query::scalar(dm.IBDatabase, &tr, "select gen_id(gen_fatura_satir_id, 1) from rdb$database").toInt();
        data::Query::execute(dm.IBDatabase, &tr,
                             "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, stok_id, depo_id, miktar) "
                             "values (:L, :F, :T, 2, current_date, :S, 1, 1)",
                             {{"L", lineId}, {"F", invoiceId}, {"T", codes::Tipi::SatisFatura}, {"S", stok}});
        data::Query::scalar(dm.IBDatabase, &tr, "select tutar from fatura_satir where id = :L", {{"L", lineId}});
    }));
    // Rolling back drops the fifty lines written for the plain SQL figure.
    tr.rollback();
    std::printf("  open: %6.1f ms until shown and painted, plain SQL %6.1f ms, ratio %.2f\n", median(open), openSql,
                median(open) / openSql);
    std::printf("  add a line by barcode: median %5.2f ms, max %5.2f ms (%zu lines), plain SQL %5.2f ms, ratio %.2f\n",
                median(add), *std::max_element(add.begin(), add.end()), add.size(), addSql, median(add) / addSql);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Set up before any window is created.
    ui::setupTurkishLocale(&app);
    const int invoices = argc > 1 ? atoi(argv[1]) : 100000;
    const int products = argc > 2 ? atoi(argv[2]) : 200000;
    const int accounts = argc > 3 ? atoi(argv[3]) : 20000;
    const int runs = argc > 4 ? atoi(argv[4]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QTemporaryDir dir;
    const QString path = dir.filePath("BENCH.FDB");
    QElapsedTimer fill;
    fill.start();
    // The stock movement count of 0 leaves the movements to the invoices written next.
    store::buildDatabase(path, "company", schema);
    store::fillCompany(path, products, accounts, 0);
    // The hot product sits in the middle of the id range: 100,000 for 200,000 products.
    const int hot = products / 2;
    addInvoices(path, invoices, hot);
    std::printf("filled %d products, %d accounts, %d invoices in %.0f s\n", products, accounts, invoices, fill.elapsed() / 1000.0);

    // Lives for the whole of main, so it covers every window below.
    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    {
        data::Transaction tr(dm.IBDatabase);
        // With the defaults, 250,000 lines are written and one in forty of them, 6,250, is of the
        // hot product. The 500-line invoice is added after this count.
        std::printf("%d invoice lines, %d of the product U%07d\n",
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura_satir").toInt(),
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura_satir where stok_id = :S", {{"S", hot}}).toInt(),
                    hot);
    }

    // The 500-line invoice is added just before the editor is measured.
    benchEditor(dm, addLongInvoice(dm.IBDatabase, 500), runs);

    std::printf("\ninvoice list, one month (median of %d runs):\n", runs);
    {
        TFrm_Fatura_Liste w;
        // A fixed size keeps the number of visible rows the same over every run.
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        // March covers days 59 to 89 of 2026. With 100,000 invoices each of those days gets 274,
        // so the list matches 31 × 274 = 8,494 invoices.
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 3, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 3, 31));
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        const double window = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        // Built from the window's own filter and run on the same list transaction, so both figures
        // come from the same statement.
        const double sql = plainSql(dm.IBDatabase, dm.Tr_List, documents::faturaListQuery(w.filter()), runs);
        std::printf("  March: %6.1f ms until shown (%d rows read), plain SQL %6.1f ms, ratio %.2f\n", window,
                    w.result()->rowCount(), sql, window / sql);
        // The account filter is added on top of the same March range.
        w.findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("şeker"));
        const double named = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        const double namedSql = plainSql(dm.IBDatabase, dm.Tr_List, documents::faturaListQuery(w.filter()), runs);
        std::printf("  March, account contains \"şeker\": %6.1f ms until shown, plain SQL %6.1f ms, ratio %.2f\n", named, namedSql,
                    named / namedSql);
    }

    std::printf("\ninvoice line list, one product over the year (median of %d runs):\n", runs);
    {
        TFrm_Fatura_Liste_Stok w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 1, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 12, 31));
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        // The first pass searches by the hot product's code. The second searches by its lowercased
        // name with the code cleared.
        for (const bool byCode : {true, false}) {
            auto* code = w.findChild<QLineEdit*>("ed_urun_kodu");
            auto* name = w.findChild<QLineEdit*>("ed_stok");
            // For hot product 100,000 the code is U0100000.
            code->setText(byCode ? QStringLiteral("U%1").arg(hot, 7, 10, QLatin1Char('0')) : QString());
            {
                // A short transaction used only to read the product's name.
                data::Transaction tr(dm.IBDatabase);
                name->setText(byCode ? QString()
                                     : data::Query::scalar(dm.IBDatabase, &tr, "select stok_adi from stok where id = :S", {{"S", hot}})
                                           .toString()
                                           .toLower());
            }
            const double window = median(timed(runs, [&] {
                sorgula->click();
                QCoreApplication::processEvents();
            }));
            const double sql = plainSql(dm.IBDatabase, dm.Tr_List, documents::satirListQuery(w.filter()), runs);
            // Of that, the contains test over every product alone.
            documents::ListQuery products(QStringLiteral("select stok.id from stok"));
            products.contains(byCode ? QStringLiteral("stok.stok_kodu") : QStringLiteral("stok.stok_adi"),
                              byCode ? code->text() : name->text(), 200);
            // Set against the full statement, this shows how much of that time goes to matching
            // the product.
            const double scan = plainSql(dm.IBDatabase, dm.Tr_List, products, runs);
            std::printf("  by %s: %6.1f ms until shown (%d rows read), plain SQL %6.1f ms, ratio %.2f; "
                        "the products' contains test alone %6.1f ms\n",
                        byCode ? "code" : "name", window, w.result()->rowCount(), sql, window / sql, scan);
        }
    }
    return 0;
}
