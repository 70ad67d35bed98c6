// Saving a stock receipt of many lines on a large company.
//
//   bench_stokfis [products=200000] [movements=1000000] [lines=200] [runs=7] [company.fdb]
//
// 1. A receipt written as the editor writes it: the header at start, each line through the
//    document (price read from the product, line written, the database's amount and movement,
//    lines and header read back), then "Kaydet". Timed: the whole entry, each line (median,
//    95th percentile) and the save itself.
// 2. The same rows as bare SQL: one header insert and one prepared line insert per line (the
//    triggers still write the movements), one commit. The ratio of 1 to 2 is the core's cost.
// 3. "Kopyala" of the receipt and its save.
// A fifth argument names a company file to keep and use again (building takes minutes).
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "ledgers/stok_fis_document.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/messageservice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

double percentile(std::vector<double> v, double p)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, size_t(p * double(v.size())))];
}

double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int movements = argc > 2 ? atoi(argv[2]) : 1000000;
    const int lines = argc > 3 ? atoi(argv[3]) : 200;
    const int runs = argc > 4 ? atoi(argv[4]) : 7;
    QTemporaryDir dir;
    const QString path = argc > 5 ? QString::fromLocal8Bit(argv[5]) : dir.filePath(QStringLiteral("BENCH.FDB"));
    if (!QFile::exists(path)) {
        QElapsedTimer build;
        build.start();
        store::buildDatabase(path, QStringLiteral("company"), store::defaultSchemaDir(), false);
        store::fillCompany(path, products, 1000, movements);
        std::printf("company: %d products, %d stock movements, built in %.1f s\n", products, movements, build.elapsed() / 1000.0);
    }

    ui::ScriptedResponder answers; // nothing should ask
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();

    // Products spread over the whole table.
    std::vector<QVariant> ids;
    {
        data::Query q(dm.IBDatabase, dm.Tr_List, QStringLiteral("select id from stok order by id"));
        q.exec();
        std::vector<QVariant> all;
        while (q.next())
            all.push_back(q.value(0));
        q.close();
        for (int i = 0; i < lines; ++i)
            ids.push_back(all[size_t(i) * all.size() / size_t(lines)]);
    }
    std::printf("company: %zu products in use, %s stock movements\n", ids.size(),
                qPrintable(data::Query::scalar(dm.IBDatabase, dm.Tr_List, QStringLiteral("select count(*) from stok_hareket")).toString()));

    std::vector<double> entry, save, perLine, bare, copy;
    QVariant lastId;
    for (int run = 0; run < runs; ++run) {
        // 1. Through the document.
        {
            ledgers::StockReceipt doc(&dm);
            QElapsedTimer all;
            all.start();
            doc.start(codes::StokFisTipi::StokGiris);
            doc.setHeaderValue(QStringLiteral("EVRAK_NO"), QStringLiteral("BENCH-%1").arg(run));
            for (const QVariant& id : ids) {
                QElapsedTimer one;
                one.start();
                doc.addProduct(id, 3);
                perLine.push_back(ms(one));
            }
            QElapsedTimer s;
            s.start();
            doc.saveReceipt();
            save.push_back(ms(s));
            entry.push_back(ms(all));
            lastId = doc.id();
        }
        // 2. Bare SQL, same rows.
        {
            data::Transaction tr(dm.IBDatabase);
            QElapsedTimer all;
            all.start();
            const QVariant id = data::Query::scalar(dm.IBDatabase, &tr, QStringLiteral("select gen_id(gen_stok_fis_id, 1) from rdb$database"));
            data::Query::execute(dm.IBDatabase, &tr,
                                 QStringLiteral("insert into stok_fis (id, tipi, giris_cikis, tarih, saat, evrak_no, depo_id) "
                                                "values (:ID, 1, 1, current_date, current_time, :N, 1)"),
                                 {{QStringLiteral("ID"), id}, {QStringLiteral("N"), QStringLiteral("BARE-%1").arg(run)}});
            data::Query ins(dm.IBDatabase, &tr,
                            QStringLiteral("insert into stok_fis_satir (id, fis_id, stok_id, miktar, fiyat, giris_cikis, tipi, tarih, "
                                           "evrak_no, cari_id, depo_id) select gen_id(gen_stok_fis_satir_id, 1), :F, s.id, 3, "
                                           "coalesce(s.alis_fiyat, 0), 1, 1, current_date, :N, 0, 1 from stok s where s.id = :S"));
            for (const QVariant& s : ids) {
                ins.setParams({{QStringLiteral("F"), id}, {QStringLiteral("N"), QStringLiteral("BARE-%1").arg(run)}, {QStringLiteral("S"), s}});
                ins.exec();
            }
            tr.commit();
            bare.push_back(ms(all));
        }
        // 3. A copy of the receipt, saved.
        {
            ledgers::StockReceipt doc(&dm);
            QElapsedTimer all;
            all.start();
            doc.startCopy(lastId);
            doc.saveReceipt();
            copy.push_back(ms(all));
        }
    }
    const double e = percentile(entry, 0.5), b = percentile(bare, 0.5);
    std::printf("\n%d-line stock receipt, median of %d runs:\n", lines, runs);
    std::printf("  entry through the document (start, %d lines, save): %8.1f ms\n", lines, e);
    std::printf("    one line, median / p95:                            %8.2f / %.2f ms\n", percentile(perLine, 0.5),
                percentile(perLine, 0.95));
    std::printf("    save (commit):                                     %8.1f ms\n", percentile(save, 0.5));
    std::printf("  bare SQL, same rows and triggers, one commit:        %8.1f ms\n", b);
    std::printf("  ratio document / bare:                               %8.1f\n", b > 0 ? e / b : 0.0);
    std::printf("  Kopyala + save of the receipt:                       %8.1f ms\n", percentile(copy, 0.5));
    std::printf("  message boxes: %lld\n", qlonglong(answers.boxes().size()));
    return 0;
}
