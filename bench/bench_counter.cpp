// The counter's hot paths in the real window (offscreen): scan to line and total shown, for a
// new line and for a merge, and paying a 100-line sale in cash; against the bare indexed
// lookup plus line insert the scan wraps.
// Usage: ROZUZA_SCHEMA_DIR=src/store/schema bench_counter [products=200000] [movements=1000000] [scans=1000] [company file]
// ROZUZA_BENCH_GECMIS=0 makes the change log's triggers inactive in the company used (1 makes
// them active again), to weigh what the log costs the counter.
#include "data/database.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "pos/hizli_satis.h"
#include "pos/nakit_satis.h"
#include "pos/quicksale.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "ui/messageservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdlib>
#include <ctime>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Stats {
    double median = 0, p95 = 0;
};

Stats stats(std::vector<double> v)
{
    if (v.empty())
        return {};
    std::sort(v.begin(), v.end());
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)]};
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// CPU time of the whole process (engine threads included): what a scan costs when the
// machine is not shared with other work, unlike wall time on a loaded box.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Enter in the barcode box, as the scanner sends it, then everything the event loop does
// before the cashier sees the line and the total (layout, painting).
double scanOnce(QLineEdit* box, const QString& code, double* handlerOnly, double* cpu)
{
    const double cpu0 = cpuMs();
    box->setText(code);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    QElapsedTimer t;
    t.start();
    QApplication::sendEvent(box, &press);
    QApplication::sendEvent(box, &release);
    *handlerOnly = ms(t);
    // The grid row, the total and the footer are repainted as Qt does it: their dirty
    // regions on the next turn of the event loop.
    QApplication::processEvents();
    *cpu = cpuMs() - cpu0;
    return ms(t);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int movements = argc > 2 ? atoi(argv[2]) : 1000000;
    const int scans = argc > 3 ? atoi(argv[3]) : 1000;

    // A fourth argument names a company file to keep and use again (building takes minutes).
    QTemporaryDir dir;
    const QString path = argc > 4 ? QString::fromLocal8Bit(argv[4]) : dir.filePath(QStringLiteral("BENCH.FDB"));
    if (!QFile::exists(path)) {
        QElapsedTimer build;
        build.start();
        store::buildDatabase(path, QStringLiteral("company"), store::defaultSchemaDir(), false);
        store::fillCompany(path, products, 1000, movements);
        std::printf("company: %d products, %d stock movements, built in %.1f s\n", products, movements, build.elapsed() / 1000.0);
    }
    {
        // The sales of earlier runs go, so every run starts from the same company.
        data::Database db;
        db.setDatabaseName(path);
        db.open();
        data::Transaction tr(&db);
        data::Query::execute(&db, &tr, QStringLiteral("delete from fatura"));
        data::Query::execute(&db, &tr, QStringLiteral("update tanimlar set hizli_satis_no = null"));
        tr.commit();
        const QByteArray gecmis = qgetenv("ROZUZA_BENCH_GECMIS");
        if (!gecmis.isEmpty()) {
            QStringList triggers;
            data::Query q(&db, &tr, QStringLiteral("select trim(rdb$trigger_name) from rdb$triggers where rdb$trigger_name like '%\\_GECMIS' escape '\\'"));
            q.exec();
            while (q.next())
                triggers << q.value(0).toString();
            q.close();
            tr.commit();
            for (const QString& t : triggers)
                data::Query::execute(&db, &tr, QStringLiteral("alter trigger %1 %2").arg(t, gecmis == "0" ? QStringLiteral("inactive") : QStringLiteral("active")));
            tr.commit();
            std::printf("change log triggers (%lld) %s\n", qlonglong(triggers.size()), gecmis == "0" ? "off" : "on");
        }
        std::printf("company: %s products, %s stock movements\n",
                    qPrintable(data::Query::scalar(&db, &tr, QStringLiteral("select count(*) from stok")).toString()),
                    qPrintable(data::Query::scalar(&db, &tr, QStringLiteral("select count(*) from stok_hareket")).toString()));
        tr.commit();
        db.close();
    }

    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    ui::ScriptedResponder answers; // nothing should ask; counted below

    // Barcodes of products spread over the whole table.
    std::vector<QString> codes;
    {
        data::Transaction tr(dm.IBDatabase);
        data::Query q(dm.IBDatabase, &tr, QStringLiteral("select barkod from stok where id = :ID"));
        QRandomGenerator rnd(42);
        while (int(codes.size()) < scans) {
            q.setParam(QStringLiteral("ID"), 13 + int(rnd.bounded(products)));
            q.exec();
            if (q.next())
                codes.push_back(q.value(0).toString());
            q.close();
        }
        tr.commit();
    }

    TFrm_Hizli_Satis w;
    w.sale()->setUser(QStringLiteral("Kasa 1"));
    w.sale()->start(80, false);
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("Ed_Barkod"));

    // New lines: sales of 100 lines each, every scan a product not yet on the sale.
    std::vector<double> newLine, newLineHandler, newLineCpu, pay;
    std::vector<QString> lastSale;
    for (int i = 0; i < scans; ++i) {
        double handler = 0;
        double cpu = 0;
        newLine.push_back(scanOnce(box, codes[i], &handler, &cpu));
        newLineHandler.push_back(handler);
        newLineCpu.push_back(cpu);
        lastSale.push_back(codes[i]);
        if (dm.Tbl_Fatura_Satir->rowCount() == 100) {
            // A 100-line sale paid in cash: the window's "Tamam" to the next sale shown.
            TFrm_Nakit_Satis cash(w.sale(), &w);
            QElapsedTimer t;
            t.start();
            cash.findChild<QPushButton*>(QStringLiteral("bt_tamam"))->click();
            w.saleChanged();
            QApplication::processEvents();
            pay.push_back(ms(t));
            if (i + 1 < scans)
                lastSale.clear();
        }
    }
    // Merges: the same sale's products scanned again, at random.
    if (dm.Tbl_Fatura_Satir->rowCount() == 0)
        for (int i = 0; i < 100; ++i) {
            double handler = 0, cpu = 0;
            scanOnce(box, codes[i], &handler, &cpu);
            lastSale.push_back(codes[i]);
        }
    std::vector<double> merge, mergeHandler, mergeCpu;
    QRandomGenerator rnd(7);
    for (int i = 0; i < scans; ++i) {
        double handler = 0, cpu = 0;
        merge.push_back(scanOnce(box, lastSale[rnd.bounded(int(lastSale.size()))], &handler, &cpu));
        mergeHandler.push_back(handler);
        mergeCpu.push_back(cpu);
    }
    const double shownTotal = dm.Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM")).toDouble();
    const QString shownText = w.findChild<QLineEdit*>(QStringLiteral("Ed_Toplam"))->text();
    w.findChild<QPushButton*>(QStringLiteral("bt_kapat"))->click();

    // The bare work a scan wraps: one indexed lookup and one line insert (with the database's
    // rules) through prepared statements, no window and no re-read.
    std::vector<double> bare;
    {
        data::Transaction tr(dm.IBDatabase);
        data::Query header(dm.IBDatabase, &tr,
                           QStringLiteral("insert into fatura (id, tipi, giris_cikis, islem_yeri, cari_id, tarih) "
                                          "values (gen_id(gen_fatura_id, 1), 80, 2, 2, 1, current_date) returning id"));
        header.exec();
        QVariant head = header.value(0);
        data::Query lookup(dm.IBDatabase, &tr, QStringLiteral("select id, hizli_satis_fiyat from stok where barkod = :B"));
        data::Query insert(dm.IBDatabase, &tr,
                           QStringLiteral("insert into fatura_satir (id, fatura_id, tipi, giris_cikis, cari_id, stok_id, depo_id, miktar, fiyat) "
                                          "values (gen_id(gen_fatura_satir_id, 1), :F, 80, 2, 1, :S, 1, 1, :P)"));
        for (int i = 0; i < scans; ++i) {
            QElapsedTimer t;
            t.start();
            lookup.setParam(QStringLiteral("B"), codes[i]);
            lookup.exec();
            lookup.next();
            const QVariant id = lookup.value(0), price = lookup.value(1);
            lookup.close();
            insert.setParams({{QStringLiteral("F"), head}, {QStringLiteral("S"), id}, {QStringLiteral("P"), price}});
            insert.exec();
            bare.push_back(ms(t));
            if (i % 100 == 99) { // sales of 100 lines, like the window's
                tr.rollback();
                header.exec();
                head = header.value(0);
            }
        }
        tr.rollback();
    }

    const Stats n = stats(newLine), nh = stats(newLineHandler), m = stats(merge), mh = stats(mergeHandler), b = stats(bare), p = stats(pay),
                nc = stats(newLineCpu), mc = stats(mergeCpu);
    double load[3] = {0, 0, 0};
    getloadavg(load, 3);
    std::printf("load average during the run: %.1f (CPU cores: %d)\n", load[0], QThread::idealThreadCount());
    std::printf("messages shown: %d (expected 0); last total %.2f shown as \"%s\"\n", int(answers.boxes().size()), shownTotal,
                qPrintable(shownText.trimmed()));
    std::printf("%-44s %9s %9s\n", "", "median", "p95");
    std::printf("%-44s %7.2f ms %6.2f ms\n", "scan, new line, to line and total shown", n.median, n.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "  of which the Enter handler", nh.median, nh.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "  CPU time of the process", nc.median, nc.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "scan, merge, to line and total shown", m.median, m.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "  of which the Enter handler", mh.median, mh.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "  CPU time of the process", mc.median, mc.p95);
    std::printf("%-44s %7.2f ms %6.2f ms\n", "bare lookup + line insert", b.median, b.p95);
    std::printf("%-44s %7.2f ms %6.2f ms   (%d sales)\n", "100-line sale paid in cash, to next sale", p.median, p.p95, int(pay.size()));
    std::printf("ratio new line / bare %.1f, merge / bare %.1f\n", n.median / b.median, m.median / b.median);
    dm.IBDatabase->close();
    return 0;
}
