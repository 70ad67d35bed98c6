// Databases made by an earlier schema are brought up to date on open and end like fresh ones.
#include "data/dberror.h"
#include "data/query.h"
#include "data/script.h"
#include "data/transaction.h"
#include "schema_expected.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/schemaupgrade.h"
#include "store/settings.h"
#include "support/testdb.h"

#include <QDir>
#include <QtTest>

namespace {

// The database as the schema before versions built it: the <kind> files without any step.
void buildOld(const QString& path, const QString& kind)
{
    // Forced writes are off. The schema scripts then run straight onto the new file, and the test
    // later checks that schemaVersion reads 0 on it.
    data::Database db;
    data::ConnectParams p;
    p.path = path;
    p.forcedWrites = 0;
    db.setParams(p);
    db.create();
    const QDir dir(testsupport::schemaDir());
    // The registry comes from its one file. The company comes from every company_*.sql, sorted by
    // name, so the files run in name order.
    const QStringList files = kind == "registry" ? QStringList{"registry.sql"}
                                                 : dir.entryList({"company_*.sql"}, QDir::Files, QDir::Name);
    for (const QString& f : files)
        data::runScriptFile(&db, dir.filePath(f));
    db.close();
}

// Every column with its type, every index and trigger: what a fresh and an upgraded database must share.
QStringList shape(data::Database* db)
{
    data::Transaction tr(db);
    QStringList out;
    // Gives one line per user column: TABLE.FIELD, then
    // type/subtype/scale/length/not-null/collation, with nulls replaced by fixed values so that a
    // missing attribute compares equal on both sides. User indexes follow with their unique flag,
    // then triggers and generators; rdb$system_flag = 0 leaves out the engine's own objects.
    data::Query q(db, &tr,
                  "select trim(rf.rdb$relation_name) || '.' || trim(rf.rdb$field_name) || ' ' || f.rdb$field_type || '/' || "
                  "coalesce(f.rdb$field_sub_type, 0) || '/' || coalesce(f.rdb$field_scale, 0) || '/' || "
                  "coalesce(f.rdb$character_length, f.rdb$field_length) || '/' || coalesce(rf.rdb$null_flag, 0) || '/' || "
                  "coalesce(rf.rdb$collation_id, f.rdb$collation_id, -1) "
                  "from rdb$relation_fields rf join rdb$fields f on f.rdb$field_name = rf.rdb$field_source "
                  "where rf.rdb$system_flag = 0 "
                  "union all select 'index ' || trim(rdb$index_name) || ' ' || trim(rdb$relation_name) || ' ' || "
                  "coalesce(rdb$unique_flag, 0) from rdb$indices where rdb$system_flag = 0 "
                  "union all select 'trigger ' || trim(rdb$trigger_name) from rdb$triggers where rdb$system_flag = 0 "
                  "union all select 'generator ' || trim(rdb$generator_name) from rdb$generators where rdb$system_flag = 0");
    q.exec();
    while (q.next())
        out << q.value(0).toString();
    tr.commit();
    // Sorted so that the order in which the union returns rows does not matter when two databases
    // are compared.
    out.sort();
    return out;
}

} // namespace

class TstSchemaUpgrade : public QObject {
    Q_OBJECT
private slots:
    void oldDatabaseUpgradesOnOpen_data();
    void oldDatabaseUpgradesOnOpen();
    void failedStepKeepsEarlierSteps();
};

void TstSchemaUpgrade::oldDatabaseUpgradesOnOpen_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("company") << "company";
    QTest::newRow("registry") << "registry";
}

void TstSchemaUpgrade::oldDatabaseUpgradesOnOpen()
{
    QFETCH(QString, kind);
    // At least one step must exist, or the upgrade under test would have nothing to run.
    const int latest = store::latestSchemaVersion(kind);
    QVERIFY(latest >= 1);
    QTemporaryDir dir;
    // The company file gets its own name in the temporary folder. The registry goes where
    // registryPath puts it inside that folder, and openRegistry is later given the same folder.
    const QString path = kind == "company" ? dir.filePath("ESKI.Fdb") : store::registryPath(dir.path());
    buildOld(path, kind);
    {
        data::Database db;
        db.setDatabaseName(path);
        db.open();
        // The freshly built old file has no version yet.
        QCOMPARE(store::schemaVersion(&db), 0);
        data::Transaction tr(&db);
        // A row with Turkish letters is written before the upgrade, so the checks below show that
        // both the row and its text survive.
        if (kind == "company")
            data::Query::execute(&db, &tr, "insert into cari (id, kodu, unvani) values (gen_id(gen_cari_id, 1), 'C1', :U)",
                                 {{"U", QStringLiteral("ŞİŞLİ ÇİÇEKÇİLİK")}});
        else
            data::Query::execute(&db, &tr, "insert into firma_tanim (id, firma_kodu, unvani, data_yol) "
                                           "values (gen_id(gen_firma_tanim_id, 1), 'ESKI', :U, 'ESKI')",
                                 {{"U", QStringLiteral("ŞİŞLİ ÇİÇEKÇİLİK")}});
        tr.commit();
    }

    // Opened the way the program opens it.
    TFrm_DataModule dm;
    TFrm_DataModule_Firma firma;
    data::Database* db = kind == "company" ? dm.IBDatabase : firma.IBDatabase;
    if (kind == "company")
        dm.openCompany({path, {}, {}, {}});
    else
        firma.openRegistry(dir.path());
    // Opening the database alone ran every step up to the latest version.
    QCOMPARE(store::schemaVersion(db), latest);

    const QString table = kind == "company" ? "CARI" : "FIRMA_TANIM";
    data::Transaction tr(db);
    const QString mine = kind == "company" ? "kodu = 'C1'" : "firma_kodu = 'ESKI'";
    QCOMPARE(data::Query::scalar(db, &tr, QString("select unvani from %1 where %2").arg(table, mine)).toString(),
             QStringLiteral("ŞİŞLİ ÇİÇEKÇİLİK"));
    if (kind == "company") {
        // The upgrade gives existing units their UNECE codes: ADET becomes C62 and KOLİ becomes
        // CT.
        QCOMPARE(data::Query::scalar(db, &tr, "select unece_kodu from birim where birim = 'ADET'").toString(), QStringLiteral("C62"));
        QCOMPARE(data::Query::scalar(db, &tr, "select unece_kodu from birim where birim = :B", {{"B", QStringLiteral("KOLİ")}}).toString(),
                 QStringLiteral("CT"));
    }
    tr.commit();

    // Ends exactly like a database built fresh today (columns, types, indexes, triggers, sequences).
    testsupport::ScratchDb fresh(kind, true);
    QCOMPARE(shape(db), shape(fresh.db.get()));
    const auto expected = kind == "company" ? schema_expected::expectedCompanyTables() : schema_expected::expectedRegistryTables();
    const QStringList have = shape(db);
    // Each expected column must also appear. The prefix ends with a space, so for CARI.KODU a line
    // for CARI.KODU2 would not count.
    for (const auto& t : expected)
        for (const char* c : t.columns)
            QVERIFY2(std::any_of(have.begin(), have.end(),
                                 [&](const QString& s) { return s.startsWith(QString("%1.%2 ").arg(t.table, c)); }),
                     qPrintable(QString("%1.%2").arg(t.table, c)));

    // One backup, taken before the first step: the old database as it was.
    const QStringList backups = QDir(dir.path()).entryList({"*.yedek"}, QDir::Files);
    QCOMPARE(backups.size(), 1);
    QVERIFY(backups.first().startsWith(QFileInfo(path).fileName() + ".surum0-"));
    {
        // The backup opens as a database of its own, still at version 0 and still holding the row
        // written before the upgrade.
        data::Database old;
        old.setDatabaseName(dir.filePath(backups.first()));
        old.open();
        QCOMPARE(store::schemaVersion(&old), 0);
        data::Transaction otr(&old);
        QCOMPARE(data::Query::scalar(&old, &otr, QString("select count(*) from %1 where %2").arg(table, mine)).toInt(), 1);
        otr.commit();
    }

    // Up to date: opening again runs nothing and copies nothing.
    if (kind == "company")
        dm.openCompany({path, {}, {}, {}});
    else
        firma.openRegistry(dir.path());
    // Still one backup after the second open, so nothing was copied.
    QCOMPARE(QDir(dir.path()).entryList({"*.yedek"}, QDir::Files).size(), 1);
}

void TstSchemaUpgrade::failedStepKeepsEarlierSteps()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("ESKI.Fdb");
    buildOld(path, "company");
    data::Database db;
    db.setDatabaseName(path);
    db.open();
    // Each step carries its version number, a file name and its SQL; the file name appears in the
    // error of a step that fails.
    const QList<store::SchemaStep> steps{
        {1, "upgrade_company_001_a.sql", "alter table birim add x1 integer; update birim set birim = birim;"},
        // DDL and the DML that uses it in one step: the engine refuses, the whole step goes.
        {2, "upgrade_company_002_b.sql", "alter table birim add x2 integer; update birim set x2 = 1;"},
        {3, "upgrade_company_003_c.sql", "alter table birim add x3 integer;"}};
    try {
        store::upgradeSchema(&db, steps);
        // Reached only if upgradeSchema returns without throwing.
        QFAIL("the second step should fail");
    } catch (const data::DbError& e) {
        QVERIFY2(e.message().contains("upgrade_company_002_b.sql"), qPrintable(e.message()));
    }
    // Step 1 stays applied and recorded even though step 2 failed after it.
    QCOMPARE(store::schemaVersion(&db), 1);
    data::Transaction tr(&db);
    auto columns = [&] {
        return data::Query::scalar(&db, &tr, "select count(*) from rdb$relation_fields where rdb$relation_name = 'BIRIM' "
                                             "and rdb$field_name in ('X1', 'X2', 'X3')")
            .toInt();
    };
    // Only X1 exists: the failed step left no X2 column behind, and step 3 never ran.
    QCOMPARE(columns(), 1);
    tr.commit();

    // Fixed, the next open carries on from step 2.
    QList<store::SchemaStep> fixed = steps;
    // Step 2 is now just the alter, without the update that used the new column.
    fixed[1].sql = "alter table birim add x2 integer;";
    // The run starts after the recorded version 1, so step 1 is not run again and X1 is not added
    // a second time.
    const store::UpgradeResult r = store::upgradeSchema(&db, fixed);
    QCOMPARE(r.from, 1);
    QCOMPARE(r.to, 3);
    QCOMPARE(columns(), 3);
    tr.commit();

    // A database newer than the program's steps is refused, untouched.
    QVERIFY_THROWS_EXCEPTION(data::DbError, store::upgradeSchema(&db, fixed.mid(0, 2)));
    QCOMPARE(store::schemaVersion(&db), 3);
}

QTEST_GUILESS_MAIN(TstSchemaUpgrade)
#include "tst_schemaupgrade.moc"
