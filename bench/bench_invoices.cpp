// The two invoice lists on a large company: the invoice list for one month and the line list
// for one product over a year, from "Sorgula" until the grid shows its first rows. Prints
// medians and the ratio against the plain SQL they run (statement run, first block read).
// Usage: bench_invoices [invoices=100000] [products=200000] [accounts=20000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program).
#include "data/query.h"
#include "data/transaction.h"
#include "documents/fatura_liste.h"
#include "documents/fatura_liste_sql.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

std::vector<double> timed(int runs, const std::function<void()>& step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return ms;
}

double plainSql(data::Database* db, data::Transaction* tr, const documents::ListQuery& q, int runs)
{
    data::Query s(db, tr, q.sql());
    return median(timed(runs, [&] {
        s.setParams(q.params());
        s.exec();
        for (int i = 0; i < 200 && s.next(); ++i) {
        }
        s.close();
    }));
}

// Invoices of the year 2026 with two or three lines each, written as the editor writes them,
// amounts and movements by the database's rules. One line in forty is of the "hot" product.
void addInvoices(const QString& path, int invoices, int hotProduct)
{
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int firstCari = data::Query::scalar(&db, &tr, "select min(id) from cari").toInt();
    const int cariSpan = std::max(1, data::Query::scalar(&db, &tr, "select max(id) from cari").toInt() - firstCari + 1);
    const int stokSpan = std::max(1, data::Query::scalar(&db, &tr, "select max(id) from stok").toInt());
    data::Query head(&db, &tr,
                     "insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no, teslim_eden) "
                     "values (:ID, :T, :G, :C, :D, '10:00:00', :E, 'DEPO')");
    data::Query line(&db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, "
                     "fiyat, kdv_orani, kdv_durum) values (gen_id(gen_fatura_satir_id, 1), :F, :T, :G, :D, :C, :S, 1, :M, :P, :K, 1)");
    int n = 0;
    for (int i = 0; i < invoices; ++i) {
        const int id = data::Query::scalar(&db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
        const bool sale = i % 4 != 0;
        const int tipi = sale ? codes::Tipi::SatisFatura : codes::Tipi::AlisFatura;
        const int gc = sale ? 2 : 1;
        const QDate d = QDate(2026, 1, 1).addDays(i % 365);
        const int cari = firstCari + int((qint64(i) * 7919) % cariSpan);
        head.setParams({{"ID", id}, {"T", tipi}, {"G", gc}, {"C", cari}, {"D", d},
                        {"E", QStringLiteral("F%1").arg(i, 7, 10, QLatin1Char('0'))}});
        head.exec();
        for (int l = 0; l < 2 + i % 2; ++l, ++n) {
            const int stok = n % 40 == 0 ? hotProduct : 1 + int((qint64(n) * 104729) % stokSpan);
            line.setParams({{"F", id}, {"T", tipi}, {"G", gc}, {"D", d}, {"C", cari}, {"S", stok}, {"M", 1 + n % 5},
                            {"P", 10.0 + n % 300}, {"K", n % 3 ? 20 : 10}});
            line.exec();
        }
        if (i % 5000 == 4999) {
            tr.commit();
            std::printf("  %d invoices\r", i + 1);
            std::fflush(stdout);
        }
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
    store::buildDatabase(path, "company", schema);
    store::fillCompany(path, products, accounts, 0);
    const int hot = products / 2;
    addInvoices(path, invoices, hot);
    std::printf("filled %d products, %d accounts, %d invoices in %.0f s\n", products, accounts, invoices, fill.elapsed() / 1000.0);

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    {
        data::Transaction tr(dm.IBDatabase);
        std::printf("%d invoice lines, %d of the product U%07d\n",
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura_satir").toInt(),
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura_satir where stok_id = :S", {{"S", hot}}).toInt(),
                    hot);
    }

    std::printf("\ninvoice list, one month (median of %d runs):\n", runs);
    {
        TFrm_Fatura_Liste w;
        w.resize(1280, 800);
        w.show();
        QCoreApplication::processEvents();
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 3, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 3, 31));
        auto* sorgula = w.findChild<QPushButton*>("bt_sorgula");
        const double window = median(timed(runs, [&] {
            sorgula->click();
            QCoreApplication::processEvents();
        }));
        const double sql = plainSql(dm.IBDatabase, dm.Tr_List, documents::faturaListQuery(w.filter()), runs);
        std::printf("  March: %6.1f ms until shown (%d rows read), plain SQL %6.1f ms, ratio %.2f\n", window,
                    w.result()->rowCount(), sql, window / sql);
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
        for (const bool byCode : {true, false}) {
            auto* code = w.findChild<QLineEdit*>("ed_urun_kodu");
            auto* name = w.findChild<QLineEdit*>("ed_stok");
            code->setText(byCode ? QStringLiteral("U%1").arg(hot, 7, 10, QLatin1Char('0')) : QString());
            {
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
            const double scan = plainSql(dm.IBDatabase, dm.Tr_List, products, runs);
            std::printf("  by %s: %6.1f ms until shown (%d rows read), plain SQL %6.1f ms, ratio %.2f; "
                        "the products' contains test alone %6.1f ms\n",
                        byCode ? "code" : "name", window, w.result()->rowCount(), sql, window / sql, scan);
        }
    }
    return 0;
}
