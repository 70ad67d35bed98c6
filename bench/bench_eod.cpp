// End of day and the sales reports over a year of quick sales.
//
//   bench_eod [sales=100000] [lines=10] [runs=5]
//
// Lays out a demo folder with 2,000 products, 1,000 accounts and purchase history, then
// writes `sales` quick sales of `lines` lines each (one in ten a return) with their payment
// rows, spread over 365 days, with EXECUTE BLOCK. The rules that derive movements are switched
// off while filling (the reports read only documents, lines and payment rows), the columns
// the rules would compute are written directly, and the index statistics are refreshed.
// Then it times, as medians over `runs`:
//   - end of day ("Sorgula" of the window, both grids) for a day, a month and the whole year;
//   - each report kind: the query into a dataset, the template laid out and its first page
//     drawn (what the preview waits for), for a day (the window's default), a month and,
//     where the rows are sums, the whole year.
// BENCH_EOD_DIR keeps the generated folder there and reuses it on the next run.
// The schema comes from ROZUZA_SCHEMA_DIR, else from the dev build beside this program; the
// templates from the same source tree (resources/runtime/Rapor).
#include "data/dataset.h"
#include "data/query.h"
#include "data/script.h"
#include "data/transaction.h"
#include "pos/gunsonu.h"
#include "pos/hsatis_rapor1.h"
#include "report/engine.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "store/settings.h"
#include "ui/backgroundread.h"
#include "ui/datetimeedit.h"

#include "timing.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using bench::median;

// A non-leap year, so kDays covers 2025 up to its last day, which is the day all the periods below
// end on.
const QDate kFirstDay(2025, 1, 1);
constexpr int kDays = 365;
// kProducts is also the products count handed to both blocks, so their offsets from the first
// product stay within the products filled.
constexpr int kProducts = 2000;
constexpr int kAccounts = 1000;

// Median wall time over runs calls to f. Unlike the grid bench, no events are processed in
// between, so only the work done inside f counts.
double timeMs(int runs, const std::function<void()>& f)
{
    std::vector<double> t;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer e;
        e.start();
        f();
        t.push_back(double(e.nsecsElapsed()) / 1e6);
    }
    return median(t);
}

// Switches every user trigger (system flag 0 or null) on the three document tables. The names are
// read and the cursor closed first; then each trigger is altered in the same transaction, and all
// are committed together.
void setTriggers(data::Database* db, bool active)
{
    data::Transaction tr(db);
    QStringList names;
    data::Query q(db, &tr,
                  "select trim(rdb$trigger_name) from rdb$triggers where coalesce(rdb$system_flag, 0) = 0 "
                  "and rdb$relation_name in ('FATURA', 'FATURA_SATIR', 'KAPALI_FATURA')");
    q.exec();
    while (q.next())
        names << q.value(0).toString();
    q.close();
    for (const QString& n : names)
        data::Query::execute(db, &tr, QStringLiteral("alter trigger %1 %2").arg(n, active ? "active" : "inactive"));
    tr.commit();
}

// Purchases of every product (three each) so that the history-based cost methods have data.
const char* kPurchases = R"(
execute block
as
declare first_stok integer = %1;
declare products integer = %2;
declare first_day date = '%3';
declare i integer = 0;
declare k integer;
declare f integer;
declare s integer;
declare p numeric(18,6);
declare t numeric(18,2);
declare tot numeric(18,2);
begin
  while (i < products * 3 / 10) do
  begin
    f = gen_id(gen_fatura_id, 1);
    insert into fatura (id, tipi, giris_cikis, cari_id, tarih, saat, evrak_no)
      values (:f, 70, 1, 2, :first_day + mod(:i * 7, 365), '08:00', 'A' || :i);
    tot = 0;
    k = 0;
    while (k < 10) do
    begin
      s = first_stok + mod(i * 10 + k, products);
      select alis_fiyat from stok where id = :s into :p;
      p = p * (90 + mod(i, 21)) / 100;
      t = round(10 * p * 1.1, 2);
      insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_id, depo_id, miktar, fiyat,
                                kdv_durum, kdv_orani, tutar, satir_tutar, matrah, kdv_tutari, kdvli_matrah)
        values (gen_id(gen_fatura_satir_id, 1), :f, 70, 1, :first_day + mod(:i * 7, 365), 2, :s, 1, 10, :p,
                1, 10, round(10 * :p, 2), round(10 * :p, 2), round(10 * :p, 2), :t - round(10 * :p, 2), :t);
      tot = tot + t;
      k = k + 1;
    end
    update fatura set genel_toplam = :tot where id = :f;
    i = i + 1;
  end
end^
)";

// Quick sales a to b - 1: dated in order over the year, one in ten a return, 80 % on the
// walk-in account, four cashiers; paid 60 % cash, 30 % card, 5 % on account, 5 % split.
const char* kSales = R"(
execute block
as
declare a integer = %1;
declare b integer = %2;
declare total integer = %3;
declare lines integer = %4;
declare first_stok integer = %5;
declare products integer = %6;
declare first_cari integer = %7;
declare accounts integer = %8;
declare first_day date = '%9';
declare days integer = %10;
declare n integer;
declare k integer;
declare f integer;
declare tipi integer;
declare gc integer;
declare gun date;
declare saat time;
declare cari integer;
declare kul varchar(100);
declare s integer;
declare m numeric(18,4);
declare p numeric(18,6);
declare t numeric(18,2);
declare tot numeric(18,2);
declare pay integer;
declare pos bigint;
begin
  n = a;
  while (n < b) do
  begin
    f = gen_id(gen_fatura_id, 1);
    tipi = iif(mod(n, 10) = 9, 81, 80);
    gc = iif(tipi = 81, 1, 2);
    pos = cast(n as bigint) * days;
    gun = first_day + cast(pos / total as integer);
    saat = cast('08:00:00' as time) + cast(mod(pos, total) * 50400 / total as integer);
    cari = iif(mod(n, 10) < 8, 1, first_cari + mod(n * 7, accounts));
    kul = 'KASİYER ' || (mod(n, 4) + 1);
    insert into fatura (id, tipi, giris_cikis, islem_yeri, cari_id, tarih, saat, fis_no, kullanici, stok_isle, cari_isle)
      values (:f, :tipi, :gc, 2, :cari, :gun, :saat, lpad(:n, 6, '0'), :kul, 'True', 'True');
    tot = 0;
    k = 0;
    while (k < lines) do
    begin
      s = first_stok + mod(n * 13 + k * 7919, products);
      select hizli_satis_fiyat from stok where id = :s into :p;
      m = 1 + mod(n + k, 3);
      t = round(m * p, 2);
      insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, kullanici, stok_id, depo_id, miktar,
                                fiyat, kdv_durum, kdv_orani, tutar, satir_tutar, matrah, kdv_tutari, kdvli_matrah,
                                stok_isle)
        values (gen_id(gen_fatura_satir_id, 1), :f, :tipi, :gc, :gun, :cari, :kul, :s, 1, :m, :p, 2, 10, :t,
                round(:t / 1.1, 2), round(:t / 1.1, 2), :t - round(:t / 1.1, 2), :t, 'True');
      tot = tot + t;
      k = k + 1;
    end
    update fatura set genel_toplam = :tot, matrah = round(:tot / 1.1, 2), kdv_toplam = :tot - round(:tot / 1.1, 2),
                      toplam = round(:tot / 1.1, 2)
     where id = :f;
    pay = mod(n, 20);
    if (pay < 19) then
      insert into kapali_fatura (id, fatura_id, tipi, cari_id, kasa_id, kullanici, fis_no, tarih, saat, giris_cikis,
                                 tutar, tutar_gelir, tutar_gider)
        values (gen_id(gen_kapali_fatura_id, 1), :f, iif(:pay < 12, 1, iif(:pay < 18, 2, 3)), :cari,
                iif(:pay < 18, 1, null), :kul, lpad(:n, 6, '0'), :gun, :saat, :gc, :tot,
                iif(:gc = 2, :tot, null), iif(:gc = 1, :tot, null));
    else
    begin
      insert into kapali_fatura (id, fatura_id, tipi, cari_id, kasa_id, kullanici, fis_no, tarih, saat, giris_cikis,
                                 tutar, tutar_gelir, tutar_gider)
        values (gen_id(gen_kapali_fatura_id, 1), :f, 1, :cari, 1, :kul, lpad(:n, 6, '0'), :gun, :saat, :gc,
                round(:tot / 2, 2), iif(:gc = 2, round(:tot / 2, 2), null), iif(:gc = 1, round(:tot / 2, 2), null));
      insert into kapali_fatura (id, fatura_id, tipi, cari_id, kasa_id, kullanici, fis_no, tarih, saat, giris_cikis,
                                 tutar, tutar_gelir, tutar_gider)
        values (gen_id(gen_kapali_fatura_id, 1), :f, 2, :cari, 1, :kul, lpad(:n, 6, '0'), :gun, :saat, :gc,
                :tot - round(:tot / 2, 2), iif(:gc = 2, :tot - round(:tot / 2, 2), null),
                iif(:gc = 1, :tot - round(:tot / 2, 2), null));
    end
    n = n + 1;
  end
end^
)";

// Order matters. First the folder and demo data, then the triggers go off so the blocks' inserts
// derive nothing. Then come the purchases and the sales in chunks, and the triggers go back on.
// Only then are the index statistics taken, over the finished data.
void generate(const QString& dir, const QString& schema, int sales, int lines)
{
    store::BuildOptions o;
    o.demo = true;
    o.adminUser = QStringLiteral("YONETICI");
    o.adminPassword = QStringLiteral("gizli");
    o.schemaDir = schema;
    o.forcedWrites = false;
    store::buildFolder(dir, o);
    const QString company = store::companyPath(dir, QStringLiteral("DEMO"));
    store::fillCompany(company, kProducts, kAccounts, 0);

    data::Database db;
    db.setDatabaseName(company);
    db.open();
    setTriggers(&db, false);
    data::Transaction tr(&db);
    // Both blocks address products as firstStok plus an offset below kProducts. The base is the
    // lowest id among stock codes starting with U.
    const int firstStok = data::Query::scalar(&db, &tr, "select min(id) from stok where stok_kodu starting with 'U'").toInt();
    // Account 1 is the walk-in account the sales block uses for 8 in 10 sales; the other accounts
    // are counted from the lowest id above it.
    const int firstCari = data::Query::scalar(&db, &tr, "select min(id) from cari where id > 1").toInt();
    const int accounts = data::Query::scalar(&db, &tr, "select count(*) from cari where id > 1").toInt();
    tr.commit();
    // Generated numbers only, so the blocks are written out whole (runScript leaves PSQL's
    // own :variables alone).
    const QString day0 = kFirstDay.toString(Qt::ISODate);
    // Three purchases per product: products * 3 / 10 invoices of ten lines each, so 2000 products
    // give 600 invoices and 6000 lines. kPurchases is read as Latin-1, while kSales holds KASİYER
    // and is read as UTF-8.
    data::runScript(&db, QStringLiteral("set term ^ ;\n") + QString::fromLatin1(kPurchases).arg(firstStok).arg(kProducts).arg(day0));
    QElapsedTimer t;
    t.start();
    const int chunk = 2000;
    // Chunks of 2000 sales run as one block each, and the last chunk ends at sales. total stays
    // the full count, so a sale's date depends on n alone. With 100000 sales, n = 50000 gives pos
    // = 18,250,000, day 182 after the first, and 08:00 plus 50000 * 50400 / 100000 = 25200 s, i.e.
    // 15:00. Each day spans 14 hours.
    for (int a = 0; a < sales; a += chunk) {
        // Qt reads %10 as one placeholder, and each arg fills the lowest one left, so the ten
        // values land on %1..%10 in order.
        data::runScript(&db, QStringLiteral("set term ^ ;\n")
                                 + QString::fromUtf8(kSales)
                                       .arg(a)
                                       .arg(std::min(sales, a + chunk))
                                       .arg(sales)
                                       .arg(lines)
                                       .arg(firstStok)
                                       .arg(kProducts)
                                       .arg(firstCari)
                                       .arg(accounts)
                                       .arg(day0)
                                       .arg(kDays));
        // Progress goes to stderr, rewritten in place by \r, so stdout keeps only the results.
        std::fprintf(stderr, "\r%d sales written (%.0f s)", std::min(sales, a + chunk), t.elapsed() / 1000.0);
    }
    std::fprintf(stderr, "\n");
    setTriggers(&db, true);
    QStringList indexes;
    // Every index of the tables the reports read. set statistics index has Firebird recompute its
    // selectivity, which the bulk load left out of date.
    data::Query q(&db, &tr,
                  "select trim(rdb$index_name) from rdb$indices where rdb$relation_name in "
                  "('FATURA', 'FATURA_SATIR', 'KAPALI_FATURA', 'STOK', 'CARI')");
    q.exec();
    while (q.next())
        indexes << q.value(0).toString();
    q.close();
    for (const QString& i : indexes)
        data::Query::execute(&db, &tr, QStringLiteral("set statistics index %1").arg(i));
    tr.commit();
    db.close();
}

// A time range for the window and the report filter. The year entry leaves both ends as null
// QDateTime values and passes them on as they are.
struct Period {
    const char* name;
    QDateTime from, to;
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int sales = args.size() > 1 ? args[1].toInt() : 100000;
    const int lines = args.size() > 2 ? args[2].toInt() : 10;
    // At least one run, so every median has a sample.
    const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 5;
    QString schema = qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    if (schema.isEmpty())
        schema = QDir(app.applicationDirPath()).filePath(QStringLiteral("../../dev/bin/schema"));

    QTemporaryDir tmp;
    QString dir = qEnvironmentVariable("BENCH_EOD_DIR");
    if (dir.isEmpty())
        dir = tmp.path();
    // The folder is built only when its registry file is missing. With BENCH_EOD_DIR pointing at a
    // built folder, the sales and lines arguments go unused; the counts printed below show what is
    // really there.
    if (!QFile::exists(store::registryPath(dir))) {
        QElapsedTimer t;
        t.start();
        generate(dir, schema, sales, lines);
        std::printf("generated %d sales of %d lines in %.0f s\n", sales, lines, t.elapsed() / 1000.0);
    }

    // The registry is opened and positioned on the DEMO company and its users before the company's
    // data module opens its file.
    TFrm_DataModule_Firma firma;
    firma.openRegistry(dir);
    firma.Tbl_Firmalar->open();
    firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
    firma.Tbl_Kullanicilar->open();
    TFrm_DataModule dm;
    dm.openCompany({store::companyPath(dir, QStringLiteral("DEMO")), {}, {}, {}});
    // Two decimals for money and quantity, so every report formats its numbers the same way on
    // every run.
    store::NumberFormat::money()->setDecimals(2);
    store::NumberFormat::quantity()->setDecimals(2);
    TFrm_DataModule_Rapor rp;
    // The templates of the source tree the schema came from.
    QString templates = QDir(schema).absoluteFilePath(QStringLiteral("../../../resources/runtime/Rapor"));
    if (!QFile::exists(templates + QStringLiteral("/RpHS1.fr3")))
        templates = QDir(schema).absoluteFilePath(QStringLiteral("../Rapor")); // a build's bin folder
    rp.setTemplateFolder(templates);
    {
        data::Transaction tr(dm.IBDatabase);
        std::printf("quick sales %d, lines %d, payment rows %d\n",
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura where tipi in (80, 81)").toInt(),
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from fatura_satir where tipi in (80, 81)").toInt(),
                    data::Query::scalar(dm.IBDatabase, &tr, "select count(*) from kapali_fatura").toInt());
    }

    const QDate lastDay = kFirstDay.addDays(kDays - 1);
    // All three end on the year's last day. The day covers it alone; the month runs from
    // 2025-12-01 00:00 to 2025-12-31 23:59:59 (31 days); the year sets no bounds.
    const std::vector<Period> periods{
        {"day", QDateTime(lastDay, QTime(0, 0)), QDateTime(lastDay, QTime(23, 59, 59))},
        {"month", QDateTime(lastDay.addDays(-30), QTime(0, 0)), QDateTime(lastDay, QTime(23, 59, 59))},
        {"year", QDateTime(), QDateTime()},
    };

    // End of day: the window's "Sorgula", both grids filled.
    TFrm_GunSonu eod;
    for (const Period& p : periods) {
        // Both date edits are set as a user would set them before each period, then the click is
        // timed. The row counts printed come from the last run.
        eod.findChild<ui::DateTimeEdit*>("ed_ilk_trh")->setDateTime(p.from);
        eod.findChild<ui::DateTimeEdit*>("ed_son_trh")->setDateTime(p.to);
        const double ms = timeMs(runs, [&] { eod.bt_sorgulaClick(); });
        std::printf("end of day, %-5s: %8.1f ms (%d user rows, %d day rows)%s\n", p.name, ms,
                    eod.Tbl_GunSonu_Kullanici->rowCount(), eod.Tbl_GunSonu_Genel->rowCount(),
                    p.name == std::string("day") ? "  target < 300 ms" : "");
    }

    // Reports: query into a dataset, layout, first page drawn.
    for (int kind = 1; kind <= 7; ++kind) {
        TFrm_HSatis_Rapor1 window(kind); // answers the criteria variables, as when reporting
        for (const Period& p : periods) {
            // Only kinds 1, 4 and 5 give summed rows, so only they also run over the whole year.
            const bool sums = kind == 1 || kind == 4 || kind == 5;
            if (!sums && p.name == std::string("year"))
                continue;
            TFrm_HSatis_Rapor1::Filter f;
            f.ftarih = p.from;
            f.etarih = p.to;
            // statement gives the SQL and its named parameters for a kind and filter; each run
            // binds the same pair into a new dataset.
            const TFrm_HSatis_Rapor1::Statement q = TFrm_HSatis_Rapor1::statement(kind, f);
            int rows = 0, pages = 0;
            double queryMs = 0;
            std::vector<double> q1;
            // Each run builds a fresh read-only dataset, and the time to its first row goes into
            // q1 as the query part. The engine is then bound to the company (F1) and this dataset
            // (R1). The kind's template is loaded and rendered, and page 0 is drawn at 96 dpi: the
            // page the preview waits for.
            const double ms = timeMs(runs, [&] {
                QElapsedTimer e;
                e.start();
                data::DataSet ds(dm.IBDatabase, dm.Tr_List);
                ds.setReadOnly(true);
                ds.setSelectSql(q.sql);
                for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                ds.open();
                ds.first();
                q1.push_back(double(e.nsecsElapsed()) / 1e6);
                report::Engine& engine = rp.engine();
                engine.clearSources();
                engine.bind(QStringLiteral("F1"), rp.company().source);
                engine.bind(QStringLiteral("R1"), TFrm_DataModule_Rapor::Binding(QStringLiteral("R1"), &ds).source);
                // A template that fails to load is reported and the run goes on; without a
                // rendered document, pages stays 0.
                if (!engine.load(rp.templatePath(TFrm_HSatis_Rapor1::templateName(kind))))
                    std::printf("%s\n", qPrintable(engine.lastError()));
                std::optional<report::Document> doc = engine.render();
                if (doc) {
                    (void)doc->pageImage(0, 96);
                    pages = doc->pageCount();
                }
                // rows and pages keep the last run's values.
                rows = ds.rowCount();
            });
            // queryMs is the median of the query parts alone, taken from the same runs as ms.
            queryMs = median(q1);
            std::printf("report %d %-42s %-5s: %8.1f ms first page (query %.1f ms, %d rows, %d pages)%s\n", kind,
                        qPrintable(TFrm_HSatis_Rapor1::reportTitle(kind)), p.name, ms, queryMs, rows, pages,
                        p.name == std::string("day") ? "  target < 1 s" : "");
        }
    }

    // The cost methods on a day's profit report: the history methods look up each product's
    // purchases (or, for 2 and 11, all its sales).
    {
        TFrm_HSatis_Rapor1 window(TFrm_HSatis_Rapor1::KarZarar);
        // Methods 1 to 13 on the day's profit report, timing only the opening of the query, with
        // no report laid out.
        for (int method = 1; method <= 13; ++method) {
            TFrm_HSatis_Rapor1::Filter f;
            f.ftarih = periods[0].from;
            f.etarih = periods[0].to;
            f.maliyet = method;
            const TFrm_HSatis_Rapor1::Statement q = TFrm_HSatis_Rapor1::statement(TFrm_HSatis_Rapor1::KarZarar, f);
            const double ms = timeMs(runs, [&] {
                data::DataSet ds(dm.IBDatabase, dm.Tr_List);
                ds.setSelectSql(q.sql);
                for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
                    ds.setParam(it.key(), it.value());
                ds.open();
            });
            std::printf("report 4, a day, cost method %2d: %8.1f ms query\n", method, ms);
        }
    }

    // The sales-history methods before and now: the procedure as the version-0 schema has it
    // (each product's sales looked up on their own), installed under another name, against
    // today's one grouped pass; both must give the same cost. Then the window's way: the
    // statement read off the window's thread, against the same statement run on it.
    {
        // The schema file's FTRKZ is copied out, from CREATE PROCEDURE FTRKZ up to and including
        // the first END^ after it (+4 takes those four characters). It is renamed FTRKZ_ONCEKI and
        // installed beside the current procedure, wrapped in SET TERM so the body's semicolons
        // stay inside the block.
        QFile f(QDir(schema).absoluteFilePath(QStringLiteral("company_36_reports.sql")));
        f.open(QIODevice::ReadOnly);
        const QString all = QString::fromUtf8(f.readAll());
        const qsizetype from = all.indexOf(QStringLiteral("CREATE PROCEDURE FTRKZ"));
        const qsizetype to = all.indexOf(QStringLiteral("END^"), from) + 4;
        data::runScript(dm.IBDatabase, QStringLiteral("SET TERM ^ ;\n") + all.mid(from, to - from).replace(
            QStringLiteral("PROCEDURE FTRKZ"), QStringLiteral("PROCEDURE FTRKZ_ONCEKI")) + QStringLiteral("\nSET TERM ; ^\n"));
        for (int method : {2, 11}) {
            // The procedure's inputs: the method as text, then the first and last date of the day.
            const QVariantMap params{{"Y", QString::number(method)}, {"A", periods[0].from.date()}, {"B", periods[0].to.date()}};
            // Each run opens its own read-only transaction and aggregates the count, the total
            // cost and the summed unit cost. out keeps the last run's row for comparing the two
            // procedures.
            const auto run = [&](const char* procedure, QVariantList* out) {
                return timeMs(runs, [&] {
                    data::Transaction tr(dm.IBDatabase);
                    tr.setReadOnly(true);
                    data::Query q(dm.IBDatabase, &tr,
                                  QStringLiteral("select count(*), sum(op_maliyet_tutar), sum(op_birim_maliyet) from %1(:Y, :A, :B)")
                                      .arg(QLatin1String(procedure)));
                    q.setParams(params);
                    q.exec();
                    q.next();
                    *out = {q.value(0), q.value(1), q.value(2)};
                });
            };
            QVariantList before, now;
            const double old = run("ftrkz_onceki", &before);
            const double fresh = run("ftrkz", &now);
            // before == now compares the three values of the old and new procedure; any difference
            // is flagged DIFFERENT in the output.
            std::printf("cost method %2d, a day: product by product %8.1f ms, one pass %8.1f ms (%.1fx); lines %s, cost %s / %s, "
                        "unit costs %s / %s%s\n",
                        method, old, fresh, old / fresh, qPrintable(now[0].toString()), qPrintable(before[1].toString()),
                        qPrintable(now[1].toString()), qPrintable(before[2].toString()), qPrintable(now[2].toString()),
                        before == now ? "" : "  DIFFERENT");

            TFrm_HSatis_Rapor1::Filter flt;
            flt.ftarih = periods[0].from;
            flt.etarih = periods[0].to;
            flt.maliyet = method;
            const TFrm_HSatis_Rapor1::Statement q = TFrm_HSatis_Rapor1::statement(TFrm_HSatis_Rapor1::KarZarar, flt);
            QWidget window;
            ui::BackgroundRead reader(dm.IBDatabase, &window);
            std::vector<double> shown, pause;
            // shown is the time until the reader stops running. The event loop is pumped for at
            // most 5 ms a turn, and the longest gap between turns is the longest the window could
            // not respond while the statement was read off its thread.
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer t;
                t.start();
                reader.start(q.sql, q.params, [](const ui::BackgroundRead::Rows&) {});
                QElapsedTimer gap;
                gap.start();
                double worst = 0;
                while (reader.isRunning()) {
                    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
                    worst = std::max(worst, gap.nsecsElapsed() / 1e6);
                    gap.restart();
                }
                shown.push_back(t.nsecsElapsed() / 1e6);
                pause.push_back(worst);
            }
            // The same statement on the window's own thread through dm.Tr_List, with every row
            // fetched, as the baseline for the ratio.
            const double bareMs = timeMs(runs, [&] {
                data::Query bq(dm.IBDatabase, dm.Tr_List, q.sql);
                bq.setParams(q.params);
                bq.exec();
                while (bq.next()) {
                }
            });
            std::printf("report 4, a day, method %2d off the window's thread: %8.1f ms (bare SQL %8.1f ms, ratio %.2f), "
                        "longest pause %.1f ms\n",
                        method, median(shown), bareMs, median(shown) / bareMs, median(pause));
        }
    }
    return 0;
}
