// The stock reports on a large company: the stock statement of one product for a year from
// "Raporla" until the preview has painted its first page, and five days of stock movements
// (over 200 pages) written to PDF. The company is what `rozuza-dbinit --fill` makes, plus one busy product with
// movements over two years (so the statement starts with a carried-over row).
// Usage: bench_stok_rapor [products=200000] [stock movements=1000000] [runs=7]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program), the
// templates from ROZUZA_TEMPLATE_DIR (else the Rapor folder beside the program).
// ROZUZA_BENCH_DB names a database file to fill once and reuse on later runs.
#include "data/query.h"
#include "data/transaction.h"
#include "report/previewdialog.h"
#include "reports/datamodul_rapor.h"
#include "reports/stok_rapor.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;

// 400 movements of one product, half of them in the year before the one reported.
QString addBusyProduct(const QString& path)
{
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    const int id = data::Query::scalar(&db, &tr, "select min(id) from stok").toInt() + 4321;
    data::Query ins(&db, &tr,
                    "insert into stok_hareket (id, stok_id, depo_id, tipi, giris_cikis, giris, cikis, miktar, fiyat,"
                    " giris_tutar, cikis_tutar, tarih, evrak_no, islem_yeri) values (gen_id(gen_stok_hareket_id, 1), :S, 1,"
                    " :T, :G, :I, :O, :M, 2.5, :IT, :OT, :D, :E, 1)");
    for (int i = 0; i < 400; ++i) {
        const bool in = i % 4 == 0;
        const double q = in ? 8.0 : 2.0;
        ins.setParams({{"S", id}, {"T", in ? 1 : 2}, {"G", in ? 1 : 2}, {"I", in ? q : 0.0}, {"O", in ? 0.0 : q}, {"M", q},
                       {"IT", in ? q * 2.5 : 0.0}, {"OT", in ? 0.0 : q * 2.5}, {"D", QDate(2025, 1, 1).addDays(i * 365 / 200)},
                       {"E", QStringLiteral("B%1").arg(i)}});
        ins.exec();
    }
    tr.commit();
    const QString code = data::Query::scalar(&db, &tr, "select stok_kodu from stok where id = :I", {{"I", id}}).toString();
    db.close();
    return code;
}

// From the click on "Raporla" until the preview has painted page 1.
double toFirstPage(TFrm_Stok_Rapor& w, int* pages)
{
    QElapsedTimer t;
    double ms = -1;
    QTimer poll;
    poll.setInterval(0);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* d = qobject_cast<report::PreviewDialog*>(QApplication::activeModalWidget());
        if (!d)
            return;
        poll.stop();
        d->repaint();
        QCoreApplication::processEvents();
        ms = t.nsecsElapsed() / 1e6;
        *pages = d->document().pageCount();
        d->accept();
    });
    poll.start();
    t.start();
    w.findChild<QPushButton*>("bt_raporla")->click();
    return ms;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int moves = argc > 2 ? atoi(argv[2]) : 1000000;
    const int runs = argc > 3 ? atoi(argv[3]) : 7;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QTemporaryDir dir;
    const QString kept = qEnvironmentVariable("ROZUZA_BENCH_DB");
    const QString path = kept.isEmpty() ? dir.filePath("BENCH.FDB") : kept;
    QString busy;
    if (kept.isEmpty() || !QFile::exists(kept)) {
        QElapsedTimer fill;
        fill.start();
        store::buildDatabase(path, "company", schema);
        store::fillCompany(path, products, 1000, moves);
        busy = addBusyProduct(path);
        std::printf("filled %d products and %d stock movements in %.0f s\n", products, moves, fill.elapsed() / 1000.0);
    }

    ui::ScriptedResponder noBoxes;
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    if (busy.isEmpty())
        busy = data::Query::scalar(dm.IBDatabase, dm.Tr_List, "select stok_kodu from stok where id = (select min(id) from stok) + 4321")
                   .toString();
    TFrm_DataModule_Rapor rp;
    if (!qEnvironmentVariableIsEmpty("ROZUZA_TEMPLATE_DIR"))
        rp.setTemplateFolder(qEnvironmentVariable("ROZUZA_TEMPLATE_DIR"));
    std::printf("\nmedians of %d runs:\n", runs);

    {
        TFrm_Stok_Rapor w(5);
        w.show();
        QCoreApplication::processEvents();
        w.currentPage()->findChild<QLineEdit*>("ed_stok_kodu")->setText(busy);
        w.currentPage()->findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 1, 1));
        w.currentPage()->findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 12, 31));
        std::vector<double> ms;
        int pages = 0;
        for (int i = 0; i < runs; ++i)
            ms.push_back(toFirstPage(w, &pages));
        std::printf("  stock statement, one product, a year (%d rows, %d pages): %7.1f ms to the first page\n",
                    w.Tbl_Rapor1->rowCount(), pages, median(ms));
        if (!noBoxes.boxes().isEmpty())
            std::printf("  message: %s\n", qPrintable(noBoxes.texts().join(" / ")));
    }
    {
        // Five days of movements of every product: some eight thousand rows, over 200 pages.
        TFrm_Stok_Rapor w(4);
        const reports::ReportPlan plan = TFrm_Stok_Rapor::plan(4, [] {
            reports::Criteria c;
            c.ftarih = QDate(2026, 1, 1);
            c.etarih = QDate(2026, 1, 5);
            return c;
        }());
        std::vector<double> sqlMs, pdfMs;
        int pages = 0;
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            w.Tbl_Rapor1->close();
            w.Tbl_Rapor1->setSelectSql(plan.main.sql);
            for (auto it = plan.main.params.cbegin(); it != plan.main.params.cend(); ++it)
                w.Tbl_Rapor1->setParam(it.key(), it.value());
            w.Tbl_Rapor1->open();
            w.Tbl_Rapor1->fetchAllRows();
            sqlMs.push_back(t.nsecsElapsed() / 1e6);
            t.restart();
            const QString pdf = dir.filePath("hareket.pdf");
            rp.exportPdf(plan.templateName, {rp.company(), {QStringLiteral("R1"), w.Tbl_Rapor1}}, pdf);
            pdfMs.push_back(t.nsecsElapsed() / 1e6);
            QProcess info;
            info.start("pdfinfo", {pdf});
            info.waitForFinished();
            const QString out = QString::fromUtf8(info.readAllStandardOutput());
            pages = out.section("Pages:", 1).trimmed().section('\n', 0, 0).toInt();
        }
        std::printf("  stock movements to PDF (%d rows, %d pages): rows %7.1f ms, layout and PDF %7.1f ms\n",
                    w.Tbl_Rapor1->rowCount(), pages, median(sqlMs), median(pdfMs));
    }
    return 0;
}
