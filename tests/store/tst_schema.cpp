// Both databases built from the schema files hold every table, column and generator.
#include "data/dberror.h"
#include "data/query.h"
#include "schema_expected.h"
#include "support/testdb.h"

#include <QtTest>

using namespace data;

class TstSchema : public QObject {
    Q_OBJECT
private slots:
    void everyTableColumnGenerator_data();
    void everyTableColumnGenerator();
    void templateRowPointsAtDefaults();
};

// Each row runs the check once, on its own copy of the schema-built registry or company database.
void TstSchema::everyTableColumnGenerator_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("registry") << "registry";
    QTest::newRow("company") << "company";
}

void TstSchema::everyTableColumnGenerator()
{
    QFETCH(QString, kind);
    // The kind picks which cached schema build is copied; each run gets a fresh file, so nothing
    // written here reaches another test.
    auto s = kind == "registry" ? testsupport::ScratchDb::registry() : testsupport::ScratchDb::company();
    Transaction tr(s->db.get());
    const auto expected = kind == "registry" ? schema_expected::expectedRegistryTables() : schema_expected::expectedCompanyTables();
    // An empty expectation list would let the loop pass without checking anything.
    QVERIFY(!expected.empty());
    for (const auto& t : expected) {
        const QString table = QString::fromLatin1(t.table);
        // System table names are space-padded CHAR columns, so trim makes the returned field names
        // match the expected ones exactly.
        Query q(s->db.get(), &tr,
                "select trim(rdb$field_name) from rdb$relation_fields where rdb$relation_name = :T");
        q.setParam("T", table);
        q.exec();
        QSet<QString> have;
        while (q.next())
            have.insert(q.value(0).toString());
        // A table with no rows in rdb$relation_fields does not exist, so an empty set is reported
        // once as a missing table instead of as a failure for every column.
        QVERIFY2(!have.isEmpty(), qPrintable("missing table " + table));
        for (const char* c : t.columns)
            QVERIFY2(have.contains(QString::fromLatin1(c)), qPrintable(table + "." + c));
        // Entries without a generator name skip this check; otherwise exactly one generator of
        // that name must exist.
        if (t.generator && *t.generator)
            QVERIFY2(Query::scalar(s->db.get(), &tr, "select count(*) from rdb$generators where rdb$generator_name = :G",
                                   {{"G", QString::fromLatin1(t.generator)}})
                             .toInt() == 1,
                     t.generator);
    }
    tr.commit();
}

void TstSchema::templateRowPointsAtDefaults()
{
    auto s = testsupport::ScratchDb::company();
    Transaction tr(s->db.get());
    // The company database must hold exactly one defaults row in tanimlar.
    QCOMPARE(Query::scalar(s->db.get(), &tr, "select count(*) from tanimlar").toInt(), 1);
    Query q(s->db.get(), &tr, "select * from tanimlar");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value("PARA_ONDALIK").toInt(), 2);
    QCOMPARE(q.value("MIKTAR_ONDALIK").toInt(), 2);
    // Each reference column of the defaults row must be set and must name one existing row of its
    // table; for example, DEPO_ID must match the id of one DEPO row.
    const struct {
        const char* column;
        const char* table;
    } refs[] = {{"DEPO_ID", "DEPO"}, {"HIZLI_SATIS_DEPO", "DEPO"}, {"HIZLI_SATIS_CARI", "CARI"}, {"NAKIT_KASA", "KASA"},
                {"KREDI_KARTI_KASA", "KASA"}};
    for (const auto& r : refs) {
        const QVariant id = q.value(r.column);
        QVERIFY2(!id.isNull(), r.column);
        QCOMPARE(Query::scalar(s->db.get(), &tr, QString("select count(*) from %1 where id = :I").arg(r.table), {{"I", id}}).toInt(), 1);
    }
    // The cursor is closed before the inserts below run in the same transaction.
    q.close();
    // Barcodes are unique; empty ones are NULL and may repeat.
    Query::execute(s->db.get(), &tr, "insert into stok (id, stok_adi, barkod) values (gen_id(gen_stok_id,1), 'A', '123')");
    Query::execute(s->db.get(), &tr, "insert into stok (id, stok_adi) values (gen_id(gen_stok_id,1), 'B')");
    Query::execute(s->db.get(), &tr, "insert into stok (id, stok_adi) values (gen_id(gen_stok_id,1), 'C')");
    // Only the second '123' is refused; B and C have no barcode, and both were accepted above.
    QVERIFY_THROWS_EXCEPTION(DbError, Query::execute(s->db.get(), &tr,
                                                     "insert into stok (id, stok_adi, barkod) values (gen_id(gen_stok_id,1), 'D', '123')"));
    // Rolled back so the test rows do not stay in the file.
    tr.rollback();
}

QTEST_GUILESS_MAIN(TstSchema)
#include "tst_schema.moc"
