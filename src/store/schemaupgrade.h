#pragma once
#include <QList>
#include <QString>

namespace data {
class Database;
}

namespace store {

// Brings a database made by an earlier schema up to date. The version is the one row of
// SEMA_SURUMU (a database without the table is version 0, the schema before versions); the steps
// are schema/upgrade_<kind>_<NNN>_<what>.sql, compiled into the program, run in order, each in a
// transaction of its own that also moves the version. A fresh database is built from the
// <kind>*.sql files and then runs the same steps, so both end alike. docs/schema-upgrades.md.
struct SchemaStep {
    int version = 0; // the version the database has once the step ran
    QString name;    // file name, for messages
    QString sql;
};

// "company" or "registry". Throws data::DbError when the steps are not numbered 1..n.
QList<SchemaStep> schemaSteps(const QString& kind);
int latestSchemaVersion(const QString& kind);
int schemaVersion(data::Database* db);

struct UpgradeResult {
    int from = 0;
    int to = 0;
    QString backupPath; // empty when nothing ran or the database is on a server
};

// Runs the steps past the database's version. An embedded database is copied to
// "<file>.surum<from>-<yyyyMMdd-HHmmss>.yedek" before the first step (reconnecting around the copy);
// no copy, no upgrade. A step that fails is rolled back whole and thrown as data::DbError naming it;
// the steps before it stay. A database newer than the program is refused.
// takeBackup false: a database just built, nothing to lose.
UpgradeResult upgradeSchema(data::Database* db, const QString& kind, bool takeBackup = true);
UpgradeResult upgradeSchema(data::Database* db, const QList<SchemaStep>& steps, bool takeBackup = true);

} // namespace store
