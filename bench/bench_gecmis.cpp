// One document's history out of a large change log: the statement alone (all rows fetched)
// and the "İşlem Geçmişi" window's timeline (offscreen), on a log of `rows` rows spread over
// documents of ten rows each.
// Usage: ROZUZA_SCHEMA_DIR=src/store/schema bench_gecmis [rows=1000000] [runs=50] [company file]
#include "data/database.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/islem_gecmisi.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Sorts its own copy. With an even count it takes the upper of the two middle values (four runs
// give index 2), and an empty list gives 0.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// The index is size*95/100, held to the last element: 50 runs give index 47, 7 runs give index 6,
// and one run gives index 0.
double p95(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[std::min(v.size() - 1, v.size() * 95 / 100)];
}

} // namespace

int main(int argc, char** argv)
{
    // Without a display the history window is still shown and painted; a platform the caller has
    // already set takes precedence.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rows = argc > 1 ? atoi(argv[1]) : 1000000;
    const int runs = argc > 2 ? atoi(argv[2]) : 50;
    QTemporaryDir dir;
    // A company file named on the command line is used as it stands when it exists. Only a missing
    // file gets the synthetic log, and then `rows` must match what the file already holds.
    const QString path = argc > 3 ? QString::fromLocal8Bit(argv[3]) : dir.filePath(QStringLiteral("GECMIS.FDB"));
    // Row i of the log belongs to document i/10+1, so 1,000,000 rows give documents 1 to 100,000.
    // Each has three header rows and seven line rows, and its first row is marked 'E'.
    const int documents = rows / 10;
    if (!QFile::exists(path)) {
        QElapsedTimer t;
        t.start();
        store::buildDatabase(path, QStringLiteral("company"), store::defaultSchemaDir(), false);
        data::Database db;
        db.setDatabaseName(path);
        db.open();
        data::Transaction tr(&db);
        // As the triggers write them: header and line rows of invoices, ten per document,
        // with the values an edit keeps; spread over a year.
        data::Query::execute(&db, &tr, QStringLiteral(
            "execute block (n integer = :N) as "
            "declare i integer = 0; "
            "begin "
            "  while (i < n) do begin "
            "    insert into islem_gecmisi (id, zaman, kullanici, istemci, surec, tablo, kayit_id, belge_tablo, belge_id, "
            "                               evrak_no, islem, degisen, eski, yeni) "
            "    values (next value for gen_islem_gecmisi_id, dateadd(-mod(i, 365) day to current_timestamp), "
            "            'KASA ' || mod(i, 5), '192.168.1.' || mod(i, 5), 'rozuza (1234)', "
            "            iif(mod(i, 10) < 3, 'FATURA', 'FATURA_SATIR'), i, 'FATURA', i / 10 + 1, "
            "            'F-' || (i / 10 + 1), iif(mod(i, 10) = 0, 'E', 'D'), 'MIKTAR SATIR_TUTAR', "
            "            'MIKTAR=1.0000' || ascii_char(10) || 'SATIR_TUTAR=10.00', 'MIKTAR=2.0000' || ascii_char(10) || 'SATIR_TUTAR=20.00'); "
            "    i = i + 1; "
            "  end "
            "end"),
            {{QStringLiteral("N"), rows}});
        // The whole log goes in under one transaction and one commit.
        tr.commit();
        db.close();
        std::printf("log: %d rows written in %.1f s\n", rows, t.elapsed() / 1000.0);
    }

    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    {
        data::Transaction tr(dm.IBDatabase);
        // The count is read again so that a reused company file shows how large its log really is.
        std::printf("log rows: %s\n",
                    qPrintable(data::Query::scalar(dm.IBDatabase, &tr, QStringLiteral("select count(*) from islem_gecmisi")).toString()));
        tr.commit();
    }

    // A fixed seed draws the same documents on every run. The window loop keeps drawing from the
    // same generator, so it asks for different documents than the statement loop.
    QRandomGenerator rnd(11);
    std::vector<double> query, window;
    int found = 0;
    {
        data::DataSet ds(dm.IBDatabase, dm.Tr_List);
        ds.setReadOnly(true);
        // Each run closes the set, sets the statement and its parameters and opens it again, so
        // the time covers running the statement and reading its rows.
        for (int i = 0; i < runs; ++i) {
            const documents::GecmisQuery q = documents::belgeGecmisiQuery(QStringLiteral("FATURA"), 1 + int(rnd.bounded(documents)));
            QElapsedTimer t;
            t.start();
            ds.close();
            ds.setSelectSql(q.sql);
            for (auto it = q.params.cbegin(); it != q.params.cend(); ++it)
                ds.setParam(it.key(), it.value());
            ds.open();
            // Summed over all runs and printed as an average, to be checked against the ten rows
            // each document has.
            found += ds.rowCount();
            query.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    {
        TFrm_Islem_Gecmisi w;
        w.show();
        // Lets the first show and layout finish before any timing starts.
        QApplication::processEvents();
        for (int i = 0; i < runs; ++i) {
            QElapsedTimer t;
            t.start();
            w.showDocument(QStringLiteral("FATURA"), 1 + int(rnd.bounded(documents)));
            // Counted in the time so that the repaints queued by showDocument are included.
            QApplication::processEvents();
            window.push_back(t.nsecsElapsed() / 1e6);
        }
    }
    double load[3] = {0, 0, 0};
    // Only the one-minute value is printed; the core count puts that load in proportion to the
    // machine.
    getloadavg(load, 3);
    std::printf("load average during the run: %.1f (CPU cores: %d)\n", load[0], QThread::idealThreadCount());
    std::printf("rows per document found: %.1f (expected 10)\n", double(found) / runs);
    std::printf("%-44s %7.2f ms median %7.2f ms p95\n", "one document's history, statement", median(query), p95(query));
    std::printf("%-44s %7.2f ms median %7.2f ms p95\n", "one document's history, window shown", median(window), p95(window));
    dm.IBDatabase->close();
    return 0;
}
