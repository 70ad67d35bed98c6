// Barcode lookup through the data layer (Query and DataSet) against the bare Firebird API.
// Usage: bench_lookup [products=200000] [lookups=20000]
#include "data/database.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/dbbuilder.h"

#include "timing.h"

#include <firebird/Interface.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Firebird;

namespace {

using bench::median;

// Pads the number to twelve digits and appends the EAN-13 check digit, with digits at odd
// positions weighted 3 and the rest 1. For 869100000001 the sum is 8 + 18 + 9 + 3 + 3 = 41, so the
// check digit is (10 - 1) % 10 = 9, giving 8691000000019.
QString ean13(qint64 body12)
{
    QString s = QString::number(body12).rightJustified(12, u'0');
    int sum = 0;
    for (int i = 0; i < 12; ++i)
        sum += s[i].digitValue() * (i % 2 ? 3 : 1);
    return s + QString::number((10 - sum % 10) % 10);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int products = argc > 1 ? atoi(argv[1]) : 200000;
    const int lookups = argc > 2 ? atoi(argv[2]) : 20000;
    QTemporaryDir dir;
    const QString path = dir.filePath("BENCH.FDB");
    QElapsedTimer t;
    t.start();
    store::buildDatabase(path, "company", store::defaultSchemaDir());
    // Only products are filled; the lookup needs no accounts or movements.
    store::fillCompany(path, products, 0, 0);
    std::printf("filled %d products in %.1f s\n", products, t.elapsed() / 1000.0);

    data::Database db;
    db.setDatabaseName(path);
    db.open();
    data::Transaction tr(&db);
    std::vector<QString> codes;
    // Bodies run from the base + 1 to the base + products, stepping by 7919 so successive lookups
    // jump across the table; the found count printed after the first method shows how many exist.
    for (int i = 0; i < lookups; ++i)
        codes.push_back(ean13(869100000000LL + 1 + (qint64(i) * 7919) % products));

    // 1. Query with a named parameter, prepared once.
    std::vector<double> layer;
    {
        data::Query q(&db, &tr, "select id, stok_adi, hizli_satis_fiyat, kdv from stok where barkod = :B");
        int found = 0;
        // Each lookup is timed on its own, and the median of the per-lookup microseconds is
        // compared, so a few slow lookups do not move the result.
        for (const QString& c : codes) {
            QElapsedTimer e;
            e.start();
            q.setParam("B", c);
            q.exec();
            if (q.next())
                ++found;
            q.close();
            layer.push_back(e.nsecsElapsed() / 1000.0);
        }
        std::printf("query: %d of %d found\n", found, lookups);
    }
    // 2. DataSet re-opened with a new parameter (what a lookup dataset does).
    std::vector<double> dataset;
    {
        data::DataSet ds(&db, &tr);
        ds.setSelectSql("select id, stok_adi, hizli_satis_fiyat, kdv from stok where barkod = :B");
        ds.setReadOnly(true);
        for (const QString& c : codes) {
            QElapsedTimer e;
            e.start();
            // Only setParam and open are timed here; the rows found are not counted.
            ds.setParam("B", c);
            ds.open();
            dataset.push_back(e.nsecsElapsed() / 1000.0);
        }
    }
    // 3. Bare OO API: the same statement, message buffers by hand.
    std::vector<double> bare;
    {
        IMaster* master = fb_get_master_interface();
        ThrowStatusWrapper st(master->getStatus());
        IAttachment* att = db.attachment();
        ITransaction* tra = tr.handle();
        // Prepared once in dialect 3, with the metadata fetched at prepare time.
        IStatement* stmt = att->prepare(&st, tra, 0, "select id, stok_adi, hizli_satis_fiyat, kdv from stok where barkod = ?",
                                        3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* in = stmt->getInputMetadata(&st);
        IMetadataBuilder* b = in->getBuilder(&st);
        // The parameter is rebound as a VARYING of up to 64 bytes, so the input buffer holds a
        // two-byte length followed by the text; thirteen-digit codes fit easily.
        b->setType(&st, 0, SQL_VARYING);
        b->setLength(&st, 0, 64);
        IMessageMetadata* in2 = b->getMetadata(&st);
        IMessageMetadata* out = stmt->getOutputMetadata(&st);
        std::vector<char> inBuf(in2->getMessageLength(&st)), outBuf(out->getMessageLength(&st));
        const unsigned off = in2->getOffset(&st, 0), nullOff = in2->getNullOffset(&st, 0);
        for (const QString& c : codes) {
            QElapsedTimer e;
            e.start();
            // The conversion to UTF-8 is inside each timed span, just as setting the parameter is
            // in the two layer methods. The null indicator is set to 0 (not null), then the length
            // and the bytes go at the parameter's offset.
            const QByteArray u = c.toUtf8();
            *reinterpret_cast<short*>(&inBuf[nullOff]) = 0;
            *reinterpret_cast<unsigned short*>(&inBuf[off]) = static_cast<unsigned short>(u.size());
            memcpy(&inBuf[off + 2], u.constData(), size_t(u.size()));
            IResultSet* rs = stmt->openCursor(&st, tra, in2, inBuf.data(), out, 0);
            // Only the first row is fetched, matching the single next() of the Query method.
            rs->fetchNext(&st, outBuf.data());
            rs->close(&st);
            bare.push_back(e.nsecsElapsed() / 1000.0);
        }
        // The metadata objects and the statement are released after the loop, while the attachment
        // and transaction stay with db and tr.
        out->release();
        in2->release();
        b->release();
        in->release();
        stmt->free(&st);
        st.dispose();
    }
    tr.commit();
    // Every ratio is taken against the bare API, so 1.00 means the layer adds nothing.
    const double mq = median(layer), md = median(dataset), mb = median(bare);
    std::printf("barcode lookup, median microseconds over %d lookups in %d products:\n", lookups, products);
    std::printf("  bare API  %8.1f us\n", mb);
    std::printf("  Query     %8.1f us  (ratio %.2f)\n", mq, mq / mb);
    std::printf("  DataSet   %8.1f us  (ratio %.2f)\n", md, md / mb);
    return 0;
}
