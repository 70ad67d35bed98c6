// Cost of the company database's rules on the counter's hot path.
//
//   bench_rules [invoices=1000] [lines=20] [movements=1000000]
//
// 1. Writes invoices of quick-sale shape line by line through the data layer; each line
//    write is followed by the re-read of the header total, as the sale window does. Prints
//    lines per second and the median and 95th percentile of one line write with its re-read.
// 2. Adds generated stock movements and times the stock balance of one product (median over
//    200 products), against the plain count of that product's rows.
// The schema comes from ROZUZA_SCHEMA_DIR, else from the dev build beside this program.
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/dbbuilder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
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

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int invoices = args.size() > 1 ? args[1].toInt() : 1000;
    const int linesPer = args.size() > 2 ? args[2].toInt() : 20;
    const int movements = args.size() > 3 ? args[3].toInt() : 1000000;
    QString schema = qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    if (schema.isEmpty())
        schema = QDir(app.applicationDirPath()).filePath(QStringLiteral("../../dev/bin/schema"));

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    store::buildDatabase(path, QStringLiteral("company"), schema);
    const int products = 20000;  // the balance query then reads about 50 rows per product
    store::fillCompany(path, products, 10, 0);

    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    data::Query gen(&db, &tr, "select gen_id(gen_fatura_satir_id, 1) from rdb$database");
    data::Query header(&db, &tr,
                       "insert into fatura (id, tipi, giris_cikis, islem_yeri, cari_id, tarih, saat, kullanici) "
                       "values (gen_id(gen_fatura_id, 1), 80, 2, 2, 1, :T, :S, 'BENCH') returning id");
    data::Query line(&db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, fiyat, kullanici) "
                     "values (:ID, :F, 80, 2, :T, 1, :S, 1, :M, :P, 'BENCH')");
    data::Query reread(&db, &tr, "select genel_toplam, kdv_toplam from fatura where id = :F");

    std::vector<double> perLine;
    perLine.reserve(size_t(invoices) * size_t(linesPer));
    QElapsedTimer all, one;
    all.start();
    for (int i = 0; i < invoices; ++i) {
        header.setParams({{"T", QDate(2026, 1, 1).addDays(i % 300)}, {"S", QTime(9, 0)}});
        header.exec();
        header.next();
        const int f = header.value(0).toInt();
        header.close();
        for (int l = 0; l < linesPer; ++l) {
            one.start();
            gen.exec();
            gen.next();
            const int id = gen.value(0).toInt();
            gen.close();
            line.setParams({{"ID", id}, {"F", f}, {"T", QDate(2026, 1, 1)}, {"S", 1 + (i * 31 + l * 7) % 200},
                            {"M", 1 + l % 3}, {"P", 9.99 + l}});
            line.exec();
            reread.setParam("F", f);
            reread.exec();
            reread.next();
            reread.close();
            perLine.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        tr.commit();
    }
    const double secs = double(all.nsecsElapsed()) / 1e9;
    std::printf("lines: %zu in %.2f s, %.0f lines/s (commit per invoice included)\n", perLine.size(), secs,
                double(perLine.size()) / secs);
    std::printf("line write + header re-read: median %.3f ms, p95 %.3f ms\n", percentile(perLine, 0.5),
                percentile(perLine, 0.95));
    const int rows = data::Query::scalar(&db, &tr, "select count(*) from stok_hareket").toInt();
    std::printf("stock rows written by the rules: %d\n", rows);
    tr.commit();
    db.close();

    if (movements > 0) {
        QElapsedTimer fill;
        fill.start();
        store::fillCompany(path, 0, 0, movements);
        std::printf("%d generated movements added in %.1f s\n", movements, double(fill.nsecsElapsed()) / 1e9);
        db.open();
        data::Query bal(&db, &tr, "select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S");
        data::Query cnt(&db, &tr, "select count(*) from stok_hareket where stok_id = :S");
        std::vector<double> tb, tc;
        for (int k = 0; k < 200; ++k) {
            const int s = 1 + (k * 37) % products;
            one.start();
            bal.setParam("S", s);
            bal.exec();
            bal.next();
            bal.close();
            tb.push_back(double(one.nsecsElapsed()) / 1e6);
            one.start();
            cnt.setParam("S", s);
            cnt.exec();
            cnt.next();
            cnt.close();
            tc.push_back(double(one.nsecsElapsed()) / 1e6);
        }
        const int total = data::Query::scalar(&db, &tr, "select count(*) from stok_hareket").toInt();
        std::printf("stock balance of one product over %d movements (%d per product): median %.3f ms (plain count %.3f ms)\n",
                    total, total / products, percentile(tb, 0.5), percentile(tc, 0.5));
        tr.commit();
        db.close();
    }
    return 0;
}
