// The bulk tools on a large company: importing products from .xlsx and .xls, a formula price
// change over every product, and labels to PDF.
// Usage: bench_tools [import rows=50000] [products for the price change=200000] [labels=1000]
// The schema comes from ROZUZA_SCHEMA_DIR (else the folder beside the program), the label
// templates from ROZUZA_RAPOR_DIR (else resources/runtime/Rapor under the current folder).
#include "data/query.h"
#include "data/transaction.h"
#include "reports/datamodul_rapor.h"
#include "sheet/reader.h"
#include "sheet/writer.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "tools/barkod_yazdir.h"
#include "tools/bulkupdate.h"
#include "tools/importer.h"
#include "tools/labelqueue.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace {

// Processor time of the whole process (the embedded database engine runs in it): on a machine
// shared with other builds the wall-clock figures say more about the neighbours.
double cpuMs()
{
    // Only the difference between two calls is used, since the starting point of std::clock is
    // implementation-defined; the product with 1000 before the division keeps the result in
    // milliseconds.
    return double(std::clock()) * 1000.0 / CLOCKS_PER_SEC;
}

// Builds a 13-digit EAN barcode: the body is left-padded with zeros to 12 digits, the digits are
// weighted 1, 3, 1, 3… from the first one, and the check digit brings the weighted sum up to a
// multiple of ten.
QString ean13(qint64 body12)
{
    const QString s = QStringLiteral("%1").arg(body12, 12, 10, QChar(u'0'));
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += (s.at(i).digitValue()) * (i % 2 ? 3 : 1);
    // Example: for 869000000000 the sum is 8·1 + 6·3 + 9·1 = 35, so the check digit is (10 − 5) %
    // 10 = 5. The outer % 10 turns a sum that is already a multiple of ten into 0 instead of 10.
    return s + QString::number((10 - sum % 10) % 10);
}

// Both the code and the barcode come from barcodeBase + i, so two calls with bases at least `rows`
// apart give products that share neither.
void writeProducts(const QString& path, int rows, qint64 barcodeBase)
{
    sheet::Table t;
    t.columns = {{"Kod", {}}, {"Ad", {}}, {"Barkod", {}}, {"Birim", {}}, {"KDV", {}}, {"Alış", {}}, {"Satış", {}}, {"Marka", {}}};
    t.rows.reserve(rows);
    for (int i = 0; i < rows; ++i)
        t.rows << QVariantList{QStringLiteral("U%1").arg(barcodeBase + i), QStringLiteral("ÜRÜN ÇEŞİT %1 ŞİŞE").arg(i),
                               ean13(barcodeBase + i), QStringLiteral("ADET"), 20.0, 10.0 + i % 500 * 0.25,
                               QStringLiteral("%1").arg(12.5 + i % 700 * 0.3, 0, 'f', 2).replace(u'.', u','),
                               QStringLiteral("Marka %1").arg(i % 97)};
    QString error;
    if (!sheet::exportTable(path, t, &error))
        qFatal("%s", qPrintable(error));
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ui::setupTurkishLocale(&app);
    const int rows = argc > 1 ? atoi(argv[1]) : 50000;
    const int products = argc > 2 ? atoi(argv[2]) : 200000;
    const int labels = argc > 3 ? atoi(argv[3]) : 1000;
    const QString schema = qEnvironmentVariableIsEmpty("ROZUZA_SCHEMA_DIR") ? store::defaultSchemaDir()
                                                                             : qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    const QString rapor = qEnvironmentVariableIsEmpty("ROZUZA_RAPOR_DIR") ? QDir::current().filePath("resources/runtime/Rapor")
                                                                           : qEnvironmentVariable("ROZUZA_RAPOR_DIR");
    ui::ScriptedResponder noBoxes;
    QTemporaryDir dir;

    // ---- import
    {
        const QString path = dir.filePath("IMPORT.FDB");
        store::buildDatabase(path, "company", schema, false);
        TFrm_DataModule dm;
        dm.openCompany({path, {}, {}, {}});
        std::printf("import of %d products (8 columns, new products, duplicate-barcode check):\n", rows);
        // Moving the base on by `rows` after each file keeps the .xls products from repeating the
        // barcodes that the .xlsx import has already written into the same database.
        qint64 base = 869000000000LL;
        for (const char* suffix : {"xlsx", "xls"}) {
            const QString file = dir.filePath(QStringLiteral("urunler.%1").arg(QLatin1String(suffix)));
            writeProducts(file, rows, base);
            base += rows;
            QElapsedTimer t;
            t.start();
            const double cpu0 = cpuMs();
            QString error;
            std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(file, &error);
            if (!book)
                qFatal("%s", qPrintable(error));
            // Only the opening of the workbook falls in readMs. The dry run and the writing are
            // then taken as the time elapsed since that point, so the three parts add up to the
            // total.
            const double readMs = t.nsecsElapsed() / 1e6;
            tools::ImportOptions o;
            // The numbers are 1-based column positions. They follow the order of t.columns in
            // writeProducts.
            o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"BARKOD", 3}, {"BIRIM", 4},
                         {"KDV", 5},       {"ALIS_FIYAT", 6}, {"SATIS_FIYAT", 7}, {"MARKA", 8}};
            // The data sits under the title row, so for 50000 rows the import reads sheet rows 2
            // to 50001.
            o.firstRow = 2;
            o.lastRow = rows + 1;
            // The callback returns true on every call and processes events between steps.
            const auto progress = [](int, int) {
                QCoreApplication::processEvents();
                return true;
            };
            // The window's two steps: the dry run, then writing what it listed.
            const tools::ImportPlan plan = tools::planProducts(dm.IBDatabase, *book, o, progress);
            const double planMs = t.nsecsElapsed() / 1e6 - readMs;
            const tools::ImportResult r = tools::writePlan(dm.IBDatabase, plan, progress);
            const double ms = t.nsecsElapsed() / 1e6;
            const double cpu = cpuMs() - cpu0;
            std::printf("  .%-4s %7.0f ms (reading %5.0f ms, dry run %5.0f ms, writing %6.0f ms), %6.0f rows/s; processor %6.0f ms, "
                        "%6.0f rows/s; created %d, skipped %d  [%.1f MB file]\n",
                        suffix, ms, readMs, planMs, ms - readMs - planMs, rows / (ms / 1000.0), cpu, rows / (cpu / 1000.0), r.created,
                        int(r.skipped.size()), QFileInfo(file).size() / 1e6);
        }
    }

    // ---- price change and labels
    const QString path = dir.filePath("BENCH.FDB");
    store::buildDatabase(path, "company", schema, false);
    store::fillCompany(path, products, 0, 0);
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    // Both the price change and the labels below run with two money decimals.
    store::NumberFormat::money()->setDecimals(2);
    QList<int> ids;
    {
        // The ids are ordered by barcode; the commit ends the read before the update starts. The
        // labels use the first `labels` entries of this same list.
        data::Query q(dm.IBDatabase, dm.Tr_List, "select id from stok order by barkod");
        q.exec();
        while (q.next())
            ids << q.value(0).toInt();
        dm.Tr_List->commit();
    }
    {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMs();
        const int changed = tools::bulk::updatePrices(dm.IBDatabase, ids, 1, 1, 7.5);
        std::printf("\nformula price change (+7,5 %%, rounded) over %d products: %.0f ms (processor %.0f ms), %d changed\n",
                    int(ids.size()), t.nsecsElapsed() / 1e6, cpuMs() - cpu0, changed);
    }
    {
        TFrm_DataModule_Rapor rp;
        rp.setTemplateFolder(rapor);
        // The queued products are written through Tr_Edit1. commitRetaining makes them visible to
        // the label window while keeping that transaction open.
        tools::labels::addProducts(dm.IBDatabase, dm.Tr_Edit1, ids.mid(0, labels));
        dm.Tr_Edit1->commitRetaining();
        TFrm_Barkod_Yazdir w;
        // Each template writes its own file, so the size printed for it is the size of that
        // template's PDF alone.
        for (int n : {2, 4, 10}) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = cpuMs();
            const QString pdf = dir.filePath(QStringLiteral("etiket-%1.pdf").arg(n));
            const bool ok = w.labelsToPdf(n, pdf);
            std::printf("%d labels to PDF, template %2d: %.0f ms (processor %.0f ms)%s [%.1f MB]\n", labels, n,
                        t.nsecsElapsed() / 1e6, cpuMs() - cpu0, ok ? "" : " FAILED", QFileInfo(pdf).size() / 1e6);
        }
    }
    return 0;
}
