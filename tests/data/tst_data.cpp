// The data layer against a real embedded Firebird database.
#include "data/dataset.h"
#include "data/datasetkeys.h"
#include "data/datasetmodel.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/script.h"
#include "data/statement.h"
#include "data/transaction.h"
#include "support/testdb.h"

#include <QSignalSpy>
#include <QtTest>

using namespace data;

namespace {
// Schema each test builds its scratch database from. T has one column per type the round trip
// covers. S is a detail of T whose rows go with their header on delete. Trigger S_BI sets a NULL
// TUTAR to 1, which masterDetailFollowsHeader reads back after post. The SET TERM pair lets the
// trigger body keep its semicolons. The default collation PXW_TURK on WIN1254 gives the Turkish
// ordering that turkishOrderAndUpper expects.
const char* kSchema = R"SQL(
ALTER CHARACTER SET WIN1254 SET DEFAULT COLLATION PXW_TURK;
CREATE GENERATOR GEN_T_ID;
CREATE TABLE T (
  ID INTEGER NOT NULL PRIMARY KEY,
  AD VARCHAR(60),
  KOD CHAR(5),
  MIKTAR NUMERIC(18,4),
  FIYAT NUMERIC(18,6),
  TUTAR NUMERIC(18,2),
  ORAN DOUBLE PRECISION,
  ADET INTEGER,
  BUYUK BIGINT,
  TARIH DATE,
  SAAT TIME,
  ZAMAN TIMESTAMP,
  NOTLAR BLOB SUB_TYPE TEXT,
  RESIM BLOB SUB_TYPE BINARY
);
CREATE GENERATOR GEN_S_ID;
CREATE TABLE S (
  ID INTEGER NOT NULL PRIMARY KEY,
  T_ID INTEGER NOT NULL REFERENCES T(ID) ON DELETE CASCADE,
  ACIKLAMA VARCHAR(40),
  TUTAR NUMERIC(18,2)
);
SET TERM ^ ;
CREATE TRIGGER S_BI FOR S BEFORE INSERT OR UPDATE AS
BEGIN
  IF (NEW.TUTAR IS NULL) THEN NEW.TUTAR = 1;
END^
SET TERM ; ^
)SQL";

const QString kTurkish = QStringLiteral("İıŞşĞğÜüÖöÇç – Ilık Şekerli Çay");
} // namespace

// Every slot creates its own ScratchDb from kSchema, so no test sees another's rows. Qt Test runs
// each _data function to feed rows to the slot of the same name.
class TstData : public QObject {
    Q_OBJECT
private slots:
    void namedParameters_data();
    void namedParameters();
    void scriptSplitting();
    void roundTripEveryType();
    void parameterOnlyTestedForNull();
    void turkishOrderAndUpper();
    void datasetEditWritesOnlyChangedColumns();
    void generatorKeyBeforePost();
    void commitRetainingKeepsPosition();
    void rollbackRetainingRemovesInsert();
    void uncommittedInvisibleToOtherConnection();
    void nowaitConflict();
    void longReadersAndGarbageCollection_data();
    void longReadersAndGarbageCollection();
    void masterDetailFollowsHeader();
    void modelFollowsDataSet();
    void lazyFetch();
    void keyedRowsInTheirOrder();
    void missingDatabaseFails();
    void engineErrorCarriesCodes();
};

// Each row pairs SQL using :NAME parameters with the text expected with ? placeholders and the
// names in order of appearance. Names come back upper-cased (":ad" gives "AD"). A name used twice
// yields two entries, one per ?. Colons inside single-quoted strings, double-quoted identifiers,
// line comments and block comments are left alone, and a doubled quote '' keeps the literal open.
void TstData::namedParameters_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("plain") << "select * from t where id = :ID and ad = :ad" << "select * from t where id = ? and ad = ?"
                           << QStringList{"ID", "AD"};
    QTest::newRow("repeat") << ":P1 + :p1" << "? + ?" << QStringList{"P1", "P1"};
    QTest::newRow("in string") << "select ':X', \":Y\" from t where a=:Z" << "select ':X', \":Y\" from t where a=?"
                               << QStringList{"Z"};
    QTest::newRow("comment") << "-- :A\nselect /* :B */ :C" << "-- :A\nselect /* :B */ ?" << QStringList{"C"};
    QTest::newRow("quote doubled") << "select 'it''s :x' from t" << "select 'it''s :x' from t" << QStringList{};
}

// translateNamedParams returns the rewritten SQL and fills the name list through the pointer.
void TstData::namedParameters()
{
    QFETCH(QString, sql);
    QFETCH(QString, expected);
    QFETCH(QStringList, names);
    QStringList got;
    QCOMPARE(translateNamedParams(sql, &got), expected);
    QCOMPARE(got, names);
}

void TstData::scriptSplitting()
{
    const QStringList parts = splitScript(QStringLiteral(
        "create table a (x int); -- c;\n/* ; */ insert into a values (';');\nSET TERM ^ ;\n"
        "create procedure p as begin x = 1; end^\nSET TERM ; ^\nselect 1 from rdb$database;"));
    QCOMPARE(parts.size(), 4);
    QCOMPARE(parts[1], QStringLiteral("insert into a values (';')"));
    QVERIFY(parts[2].startsWith(QLatin1String("create procedure p")));
    QVERIFY(parts[2].endsWith(QLatin1String("end")));
}

// "(x = :P or :P is null)": the engine types the second :P as SQL_NULL, which takes a value too.
void TstData::parameterOnlyTestedForNull()
{
    // Two rows, ADET 5 and 6, both inserted and read in one uncommitted transaction.
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id, adet) values (1, 5)");
    Query::execute(s.db.get(), &tr, "insert into t (id, adet) values (2, 6)");
    Query q(s.db.get(), &tr, "select count(*) from t where adet = :P or :P is null");
    // NULL matches both rows through the "is null" branch, 5 matches one row and 7 matches none.
    // The one Query is reused for all three, so close() ends each cursor before the next exec runs
    // with the new value.
    for (const auto& [value, count] : QList<QPair<QVariant, int>>{{QVariant(), 2}, {5, 1}, {7, 0}}) {
        q.setParam("P", value);
        q.exec();
        QVERIFY(q.next());
        QCOMPARE(q.value(0).toInt(), count);
        q.close();
    }
}

void TstData::roundTripEveryType()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    // A 70007-byte value that includes zero and 0xFF bytes. It is large enough to span several
    // blob segments, so reading it back must join the segments and keep the embedded zeros.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0", 4) + QByteArray(70000, '\x01') + QByteArray("\x00\xFF\xD9", 3);
    const QString memo = kTurkish.repeated(3000); // many blob segments
    Query ins(s.db.get(), &tr,
              "insert into t (id, ad, kod, miktar, fiyat, tutar, oran, adet, buyuk, tarih, saat, zaman, notlar, resim) "
              "values (:ID, :AD, :KOD, :MIKTAR, :FIYAT, :TUTAR, :ORAN, :ADET, :BUYUK, :TARIH, :SAAT, :ZAMAN, :NOTLAR, :RESIM)");
    // The values test each column's scale. 1.2345 fills NUMERIC(18,4), 10.123456 fills
    // NUMERIC(18,6), and 0.1 + 0.2 checks that DOUBLE keeps full precision. 9000000000000 is
    // beyond 32-bit range for BIGINT, and 23:59:58.123 checks that milliseconds survive TIME.
    ins.setParams({{"ID", 1}, {"AD", kTurkish}, {"KOD", "ĞÜ"}, {"MIKTAR", 1.2345}, {"FIYAT", 10.123456}, {"TUTAR", -1234.56},
                   {"ORAN", 0.1 + 0.2}, {"ADET", 42}, {"BUYUK", qlonglong(9000000000000LL)}, {"TARIH", QDate(2024, 12, 31)},
                   {"SAAT", QTime(23, 59, 58, 123)}, {"ZAMAN", QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5))},
                   {"NOTLAR", memo}, {"RESIM", jpeg}});
    ins.exec();
    // Every column NULL except the key.
    Query::execute(s.db.get(), &tr, "insert into t (id, ad, notlar, resim, tarih) values (2, :A, :N, :R, :D)",
                   {{"A", QVariant()}, {"N", QVariant()}, {"R", QVariant()}, {"D", QDate()}});
    // tr is used again after commit(): the select below runs on the same Transaction object.
    tr.commit();

    Query q(s.db.get(), &tr, "select * from t order by id");
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value("AD").toString(), kTurkish);
    QCOMPARE(q.value("KOD").toString(), QStringLiteral("ĞÜ")); // CHAR padding trimmed
    QCOMPARE(q.value("MIKTAR").toDouble(), 1.2345);
    QCOMPARE(q.value("FIYAT").toDouble(), 10.123456);
    QCOMPARE(q.value("TUTAR").toDouble(), -1234.56);
    QCOMPARE(q.value("ORAN").toDouble(), 0.1 + 0.2);
    QCOMPARE(q.value("ADET").toInt(), 42);
    QCOMPARE(q.value("BUYUK").toLongLong(), 9000000000000LL);
    QCOMPARE(q.value("TARIH").toDate(), QDate(2024, 12, 31));
    QCOMPARE(q.value("SAAT").toTime(), QTime(23, 59, 58, 123));
    QCOMPARE(q.value("ZAMAN").toDateTime(), QDateTime(QDate(2025, 1, 2), QTime(3, 4, 5)));
    QCOMPARE(q.value("NOTLAR").toString(), memo);
    QCOMPARE(q.value("RESIM").toByteArray(), jpeg);
    QVERIFY(q.next());
    // Row 2 must come back NULL in every column named here. That includes TARIH, which was bound
    // from an invalid QDate() and so has to go in as NULL.
    for (const char* f : {"AD", "KOD", "MIKTAR", "TUTAR", "ORAN", "ADET", "TARIH", "SAAT", "NOTLAR", "RESIM"})
        QVERIFY2(q.value(f).isNull(), f);
    QVERIFY(!q.next());

    // The text is stored as WIN1254, not as UTF-8 bytes in a WIN1254 column.
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select octet_length(ad) from t where id = 1").toInt(),
             int(kTurkish.size()));
    tr.commit();
}

void TstData::turkishOrderAndUpper()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    const QStringList names{"Şeker", "Çay", "İncir", "Ilgaz", "Cam", "Sabun", "Zeytin", "Un", "Üzüm", "Ocak", "Öğle"};
    int id = 1;
    for (const QString& n : names)
        Query::execute(s.db.get(), &tr, "insert into t (id, ad) values (:I, :A)", {{"I", id++}, {"A", n}});
    Query q(s.db.get(), &tr, "select ad from t order by ad");
    q.exec();
    QStringList got;
    while (q.next())
        got << q.value(0).toString();
    QCOMPARE(got, (QStringList{"Cam", "Çay", "Ilgaz", "İncir", "Ocak", "Öğle", "Sabun", "Şeker", "Un", "Üzüm", "Zeytin"}));
    // The parameter is cast to WIN1254 with PXW_TURK so that upper() treats it by the same Turkish
    // rules as the column. "%şek%" then finds Şeker, and "%inci%" finds İncir only if i
    // upper-cases to İ.
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select count(*) from t where upper(ad) like upper(cast(:P as varchar(100) character set win1254) collate pxw_turk)", {{"P", "%şek%"}}).toInt(), 1);
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select count(*) from t where upper(ad) like upper(cast(:P as varchar(100) character set win1254) collate pxw_turk)", {{"P", "%inci%"}}).toInt(), 1);
    tr.rollback();
}

void TstData::datasetEditWritesOnlyChangedColumns()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id, ad, adet) values (1, 'ELMA', 5)");
    tr.commit();

    // The dataset reads through the select SQL but writes to the table named by setTable. The row
    // is cached here with ADET 5.
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select * from t order by id");
    ds.setTable("T");
    ds.open();
    QCOMPARE(ds.rowCount(), 1);

    // Another till changes ADET and commits meanwhile.
    auto other = s.connectAgain();
    Transaction tr2(other.get());
    Query::execute(other.get(), &tr2, "update t set adet = 9 where id = 1");
    tr2.commit();

    // setValue on a browsing row puts the dataset into Edit by itself.
    ds.setValue("AD", "ARMUT");
    QCOMPARE(ds.state(), DataSet::Edit);
    // The post writes only AD. If it wrote every column, the cached ADET 5 would overwrite the 9
    // the other connection committed, and the check below would fail.
    ds.post();
    QCOMPARE(ds.state(), DataSet::Browse);
    tr.commit();
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select adet from t where id = 1").toInt(), 9);
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select ad from t where id = 1").toString(), QStringLiteral("ARMUT"));
    // The refresh after post brought the other till's value in.
    QCOMPARE(ds.value("ADET").toInt(), 9);

    // Cancel puts the row back as it was.
    ds.setValue("AD", "KAYISI");
    ds.cancel();
    QCOMPARE(ds.value("AD").toString(), QStringLiteral("ARMUT"));

    // A read-only dataset refuses edits.
    ds.setReadOnly(true);
    // Once the dataset is read-only, setValue throws DbError instead of entering Edit.
    QVERIFY_THROWS_EXCEPTION(DbError, ds.setValue("AD", "X"));
    tr.commit();
}

void TstData::generatorKeyBeforePost()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select * from t order by id");
    ds.setTable("T");
    ds.setGenerator("GEN_T_ID");
    ds.open();
    // append takes the next GEN_T_ID value into ID at once, before post: 1 on the fresh generator,
    // then 2 on the second append. The cancelled second row leaves only the posted one in the
    // cache.
    ds.append();
    QCOMPARE(ds.state(), DataSet::Insert);
    QCOMPARE(ds.value("ID").toInt(), 1);
    ds.setValue("AD", kTurkish);
    ds.post();
    ds.append();
    QCOMPARE(ds.value("ID").toInt(), 2);
    ds.cancel();
    QCOMPARE(ds.rowCount(), 1);
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select ad from t where id = 1").toString(), kTurkish);
    tr.commit();
}

void TstData::commitRetainingKeepsPosition()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    for (int i = 1; i <= 5; ++i)
        Query::execute(s.db.get(), &tr, "insert into t (id, adet) values (:I, :I)", {{"I", i}});
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select * from t order by id");
    ds.setTable("T");
    ds.open();
    // Rows are zero-based, so row 3 is the fourth row, ID 4.
    ds.setCurrentRow(3);
    ds.setValue("ADET", 40);
    ds.post();
    // commitRetaining makes the change durable but keeps the transaction active. The dataset stays
    // open on the same row and can still move on to ID 5.
    tr.commitRetaining();
    QVERIFY(tr.isActive());
    QCOMPARE(ds.currentRow(), 3);
    QCOMPARE(ds.value("ID").toInt(), 4);
    QCOMPARE(ds.value("ADET").toInt(), 40);
    ds.next();
    QCOMPARE(ds.value("ID").toInt(), 5);
    tr.commit();
}

void TstData::rollbackRetainingRemovesInsert()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select * from t order by id");
    ds.setTable("T");
    ds.setGenerator("GEN_T_ID");
    ds.open();
    ds.append();
    ds.setValue("AD", "SİLİNECEK");
    ds.post();
    // rollbackRetaining undoes the posted insert while keeping tr active. refresh re-reads so the
    // cache matches the now-empty table.
    tr.rollbackRetaining();
    ds.refresh();
    QCOMPARE(ds.rowCount(), 0);
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select count(*) from t").toInt(), 0);
    tr.commit();
}

void TstData::uncommittedInvisibleToOtherConnection()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id) values (7)");
    auto other = s.connectAgain();
    Transaction tr2(other.get());
    // The second connection's transaction cannot see tr's uncommitted row. After tr commits, the
    // same still-open tr2 sees it, so tr2 reads committed data rather than a snapshot.
    QCOMPARE(Query::scalar(other.get(), &tr2, "select count(*) from t").toInt(), 0);
    tr.commit();
    QCOMPARE(Query::scalar(other.get(), &tr2, "select count(*) from t").toInt(), 1); // read committed
    tr2.commit();
}

void TstData::nowaitConflict()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id, adet) values (1, 1)");
    tr.commit();
    // tr commits row 1, then holds an uncommitted update of it. The other connection's update of
    // the same row must fail at once instead of waiting for tr.
    Query::execute(s.db.get(), &tr, "update t set adet = 2 where id = 1");

    auto other = s.connectAgain();
    Transaction tr2(other.get());
    bool raised = false;
    try {
        Query::execute(other.get(), &tr2, "update t set adet = 3 where id = 1");
    } catch (const DbError& e) {
        raised = true;
        QVERIFY2(e.message().contains("conflict", Qt::CaseInsensitive) || e.message().contains("deadlock"),
                 qPrintable(e.message()));
        // Besides the message, the error reports itself as a lock conflict and carries a nonzero
        // engine code, so callers can tell this case apart without parsing text.
        QVERIFY(e.isLockConflict());
        QVERIFY(e.gdsCode() != 0);
    }
    QVERIFY(raised);
    // The loser's transaction is still usable, the winner's too.
    QCOMPARE(Query::scalar(other.get(), &tr2, "select adet from t where id = 1").toInt(), 1);
    tr2.rollback();
    tr.commit();
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select adet from t where id = 1").toInt(), 2);
    tr.commit();
}

// Each row describes the long transaction on a second connection and whether the oldest-active gap
// should exceed 20. A read-write reader holds the gap until it is released. A read-only reader
// never holds it. A transaction that wrote, or that has a half-read query, is not released even
// when release runs.
void TstData::longReadersAndGarbageCollection_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("writes");  // the long transaction wrote something
    QTest::addColumn<bool>("midCursor"); // a query of it is half read
    QTest::addColumn<bool>("release"); // the idle release ran before the others worked
    QTest::addColumn<bool>("holds");   // it still holds the oldest active transaction back
    QTest::newRow("read-write reader, never released") << false << false << false << false << true;
    QTest::newRow("read-write reader, released") << false << false << false << true << false;
    QTest::newRow("read-only reader") << true << false << false << false << false;
    QTest::newRow("writer is never released") << false << true << false << true << true;
    QTest::newRow("half-read query keeps it") << false << false << true << true << true;
}

void TstData::longReadersAndGarbageCollection()
{
    QFETCH(bool, readOnly);
    QFETCH(bool, writes);
    QFETCH(bool, midCursor);
    QFETCH(bool, release);
    QFETCH(bool, holds);
    testsupport::ScratchDb s(kSchema);
    Transaction setup(s.db.get());
    Query::execute(s.db.get(), &setup, "insert into t (id, adet) values (1, 1)");
    setup.commit();

    auto list = s.connectAgain();
    Transaction longOne(list.get());
    longOne.setReadOnly(readOnly);
    DataSet ds(list.get(), &longOne);
    ds.setSelectSql("select * from t order by id");
    ds.open();
    if (writes)
        Query::execute(list.get(), &longOne, "insert into t (id) values (2)");
    QCOMPARE(longOne.hasWrites(), writes);
    Query half(list.get(), &longOne, "select id from t");
    if (midCursor)
        half.exec();
    if (release)
        QCOMPARE(list->releaseIdleTransactions(), writes || midCursor ? 0 : 1);

    // Twenty committed updates each use at least one transaction number. While the long
    // transaction stays active, the oldest active one stays behind and the gap grows past 20.
    for (int i = 0; i < 20; ++i) {
        Query::execute(s.db.get(), &setup, "update t set adet = adet + 1 where id = 1");
        setup.commit();
    }
    // Read from the monitoring table mon$database: the distance between the next transaction
    // number and the oldest active one.
    const QVariant gap = Query::scalar(s.db.get(), &setup, "select mon$next_transaction - mon$oldest_active from mon$database");
    setup.commit();
    QVERIFY2((gap.toInt() > 20) == holds, qPrintable(gap.toString()));
    if (midCursor) {
        QVERIFY(half.next());
        QCOMPARE(half.value(0).toInt(), 1);
        half.close();
    }
    // Still usable, still positioned, and what it wrote is still its own to commit.
    QCOMPARE(ds.value("ID").toInt(), 1);
    // Reading after all this sees ADET 21 (1 + 20 committed updates). The long transaction
    // therefore still works and sees committed data, whether or not it was released.
    QCOMPARE(Query::scalar(list.get(), &longOne, "select adet from t where id = 1").toInt(), 21);
    // The rollback drops row 2 when this run wrote it, so the count is 1 in every case.
    longOne.rollback();
    QCOMPARE(Query::scalar(s.db.get(), &setup, "select count(*) from t").toInt(), 1);
    setup.commit();
}

void TstData::masterDetailFollowsHeader()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id) values (1)");
    Query::execute(s.db.get(), &tr, "insert into t (id) values (2)");
    for (int i = 1; i <= 3; ++i)
        Query::execute(s.db.get(), &tr, "insert into s (id, t_id, tutar) values (:I, :T, 5)", {{"I", i}, {"T", i == 3 ? 2 : 1}});
    Query::execute(s.db.get(), &tr, "set generator gen_s_id to 3");
    DataSet head(s.db.get(), &tr);
    head.setSelectSql("select * from t order by id");
    head.setTable("T");
    DataSet lines(s.db.get(), &tr);
    lines.setSelectSql("select s.*, t.ad from s join t on t.id = s.t_id where s.t_id = :T_ID order by s.id");
    lines.setTable("S");
    lines.setGenerator("GEN_S_ID");
    lines.setMaster(&head, {{"T_ID", "ID"}});
    head.open();
    // Opening the master opens the detail for the master's first row. Moving the master with
    // next() reloads the detail for head 2.
    QCOMPARE(lines.rowCount(), 2);
    head.next();
    QCOMPARE(lines.rowCount(), 1);
    // A new line takes the header's key and the database's default, read back after post.
    lines.append();
    QCOMPARE(lines.value("T_ID").toInt(), 2);
    lines.setValue("ACIKLAMA", "Çeşit");
    lines.post();
    // TUTAR was never set, so the trigger stored 1. Post reads the row back, bringing the
    // trigger's value into the cache.
    QCOMPARE(lines.value("TUTAR").toDouble(), 1.0);
    QCOMPARE(lines.rowCount(), 2);
    // Deleting a line removes it from the cache and the table.
    lines.first();
    // After first(), the current line is ID 3, so removal leaves only the new line. Moving the
    // head back to the first row reloads its two lines.
    lines.remove();
    QCOMPARE(lines.rowCount(), 1);
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select count(*) from s where t_id = 2").toInt(), 1);
    head.first();
    QCOMPARE(lines.rowCount(), 2);
    tr.commit();
}

void TstData::modelFollowsDataSet()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select id, ad from t order by id");
    ds.setTable("T");
    ds.setGenerator("GEN_T_ID");
    ds.open();
    // The model wraps the dataset: one column per selected field. The UserRole header returns the
    // field name.
    DataSetModel model(&ds);
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(1, Qt::Horizontal, Qt::UserRole).toString(), QStringLiteral("AD"));
    // Appending and posting one row is signalled to views as exactly one row insertion.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    ds.append();
    ds.setValue("AD", "Ü");
    ds.post();
    QCOMPARE(inserted.count(), 1);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Ü"));
    // setData writes into the dataset's current row. The following post stores it in the table.
    QVERIFY(model.setData(model.index(0, 1), "Ö"));
    ds.post();
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select ad from t").toString(), QStringLiteral("Ö"));
    tr.commit();
}

void TstData::lazyFetch()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    // The execute block inserts 1000 rows, with IDs 1 to 1000, in one statement.
    runScript(s.db.get(), "SET TERM ^ ;\nexecute block as declare i int = 1; begin while (i <= 1000) do begin "
                          "insert into t (id, adet) values (:i, :i); i = i + 1; end end^");
    DataSet ds(s.db.get(), &tr);
    ds.setSelectSql("select id from t order by id");
    // With fetchAll off, open reads only the first block of 100 rows and leaves the cursor open
    // for more.
    ds.setFetchAll(false);
    ds.setFetchBlock(100);
    ds.open();
    QCOMPARE(ds.rowCount(), 100);
    DataSetModel model(&ds);
    QVERIFY(model.canFetchMore({}));
    // One fetchMore call takes the row count from 100 to 300.
    model.fetchMore({});
    QCOMPARE(model.rowCount(), 300);
    // locate keeps fetching until it finds ID 950, and the model's row count follows the
    // dataset's.
    QVERIFY(ds.locate("ID", 950));
    QCOMPARE(ds.value("ID").toInt(), 950);
    QCOMPARE(model.rowCount(), ds.rowCount());
    // A hard commit ends the cursor but keeps what was read.
    tr.commit();
    QVERIFY(!ds.canFetchMore());
    // Rows fetched before the commit stay in the cache, so at least the 950 rows reached by locate
    // remain.
    QVERIFY(ds.rowCount() >= 950);
}

// Rows of given keys come in the keys' order, a block of keys a statement as the view asks;
// a key with no row is skipped, an empty list gives no rows.
void TstData::keyedRowsInTheirOrder()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    runScript(s.db.get(), "SET TERM ^ ;\nexecute block as declare i int = 1; begin while (i <= 20) do begin "
                          "insert into t (id, adet) values (:i, 100 - :i); i = i + 1; end end^");
    DataSet ds(s.db.get(), &tr);
    // setKeys fills :RZ_KEYS with one block of keys per statement. The select has no order by, yet
    // rows come back in the order of the key list.
    ds.setSelectSql("select id, adet from t where id in (:RZ_KEYS) and adet > :MIN");
    ds.setParam("MIN", 0);
    ds.setFetchAll(false);
    ds.setFetchBlock(3);
    const QList<int> keys{17, 2, 99, 5, 11, 1, 20, 8};
    // With a block of 3, the first block is 17, 2 and 99; 99 has no row, so that block yields two
    // rows. The next block, 5, 11 and 1, adds three more.
    data::setKeys(&ds, keys);
    ds.open();
    // Blocks until three rows: 17, 2 and the missing 99 give two, then 5, 11, 1 three more.
    QCOMPARE(ds.rowCount(), 5);
    DataSetModel model(&ds);
    while (model.canFetchMore({}))
        model.fetchMore({});
    QList<int> got;
    for (int r = 0; r < ds.rowCount(); ++r)
        got << ds.value(r, "ID").toInt();
    QCOMPARE(got, (QList<int>{17, 2, 5, 11, 1, 20, 8}));
    // ID 17 was inserted with ADET 100 - 17 = 83.
    QCOMPARE(ds.value(0, "ADET").toInt(), 83);
    // refresh re-reads the rows in the same key order, so the first row is still 17.
    ds.refresh();
    QCOMPARE(ds.value(0, "ID").toInt(), 17);
    // An empty key list opens with no rows and nothing more to fetch.
    data::setKeys(&ds, {});
    ds.open();
    QCOMPARE(ds.rowCount(), 0);
    QVERIFY(!ds.canFetchMore());
    // clearKeys leaves key mode, so a plain select opens normally again.
    data::clearKeys(&ds);
    ds.setSelectSql("select id from t order by id");
    ds.open();
    QCOMPARE(ds.value(0, "ID").toInt(), 1);
}

void TstData::missingDatabaseFails()
{
    QTemporaryDir dir;
    Database db;
    // The folder YOK does not exist under the temporary directory. open() throws and leaves the
    // database closed. A Database given no name throws as well.
    db.setDatabaseName(dir.filePath("YOK/FIRMA.FDB"));
    QVERIFY_THROWS_EXCEPTION(DbError, db.open());
    QVERIFY(!db.isOpen());
    Database empty;
    QVERIFY_THROWS_EXCEPTION(DbError, empty.open());
}

void TstData::engineErrorCarriesCodes()
{
    testsupport::ScratchDb s(kSchema);
    Transaction tr(s.db.get());
    Query::execute(s.db.get(), &tr, "insert into t (id) values (1)");
    try {
        Query::execute(s.db.get(), &tr, "insert into t (id) values (1)");
        QFAIL("duplicate key accepted");
    } catch (const DbError& e) {
        QVERIFY(e.isUniqueViolation());
        // -803 is the SQLCODE for a duplicate value in a unique or primary key index.
        QCOMPARE(e.sqlCode(), -803);
        QVERIFY(e.message().contains("PRIMARY", Qt::CaseInsensitive) || e.message().contains("unique", Qt::CaseInsensitive));
    }
    // The transaction carries on.
    QCOMPARE(Query::scalar(s.db.get(), &tr, "select count(*) from t").toInt(), 1);
    // An invalid statement also throws DbError, rather than returning an empty result.
    QVERIFY_THROWS_EXCEPTION(DbError, Query::execute(s.db.get(), &tr, "select nonsense from nowhere"));
    tr.rollback();
}

// The tests need no widgets, so they run under a GUI-less application. The .moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TstData)
#include "tst_data.moc"
