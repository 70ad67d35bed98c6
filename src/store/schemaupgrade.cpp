/*
 * Reads the numbered upgrade scripts of one database kind from the program's resources and applies
 * those past the database's recorded version. upgradeSchema reads the version in a read-only
 * transaction and refuses a database newer than the last step. It then copies an embedded file
 * aside, makes sure the SEMA_SURUMU row exists and hands each remaining step to runStep. runStep
 * locks that single row, checks that the database sits exactly one version below the step, then
 * runs the script and moves the version in one transaction, so a step and its version change
 * commit or roll back together.
 */
#include "schemaupgrade.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/script.h"
#include "data/transaction.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>

namespace store {

namespace {

bool hasVersionTable(data::Database* db, data::Transaction* tr)
{
    return data::Query::scalar(db, tr, "select count(*) from rdb$relations where rdb$relation_name = 'SEMA_SURUMU'").toInt() > 0;
}

void createVersionTable(data::Database* db)
{
    data::Transaction tr(db);
    if (!hasVersionTable(db, &tr)) {
        data::Query::execute(db, &tr, "create table sema_surumu (id integer not null, surum integer not null, "
                                      "constraint pk_sema_surumu primary key (id))");
        // The create is committed before the row goes in; the insert then runs on the same
        // transaction object and is committed by the commit below, which also ends the transaction
        // when the table already existed.
        tr.commit();
        data::Query::execute(db, &tr, "insert into sema_surumu (id, surum) values (1, 0)");
    }
    tr.commit();
}

QString backupName(const QString& path, int from)
{
    return QStringLiteral("%1.surum%2-%3.yedek")
        .arg(path)
        .arg(from)
        .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")));
}

// The file is copied while no one is attached from this process, so every committed page is in it.
QString backup(data::Database* db, int from)
{
    const QString path = db->databaseName();
    QString target = backupName(path, from);
    // A name already taken gets a counter appended, trying 2, 3 and so on: "….yedek" becomes
    // "….yedek2".
    for (int n = 2; QFile::exists(target); ++n)
        target = backupName(path, from) + QString::number(n);
    // The connection is closed only for the copy and reopened before the result is checked, so a
    // failed copy still leaves the database open for the caller.
    db->close();
    const bool copied = QFile::copy(path, target);
    db->open();
    if (!copied)
        throw data::DbError(QStringLiteral("Veri tabanı güncellenmeden önce yedeği alınamadı: %1").arg(target));
    QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

// One step under the version row's lock: a second till upgrading at the same moment waits, then
// finds the step done and skips it.
bool runStep(data::Database* db, const SchemaStep& step)
{
    for (int attempt = 0;; ++attempt) {
        data::Transaction tr(db);
        try {
            const int version =
                data::Query::scalar(db, &tr, "select surum from sema_surumu where id = 1 with lock").toInt();
            // Another till already ran this step, or a later one: nothing to do, and false is
            // returned.
            if (version >= step.version) {
                tr.rollback();
                return false;
            }
            // A gap, such as version 2 facing step 4, is thrown here and caught below, so it too
            // comes back wrapped with the step's name.
            if (version != step.version - 1)
                throw data::DbError(QStringLiteral("Veri tabanı sürümü %1, güncelleme adımı %2 beklenmiyor.")
                                        .arg(version)
                                        .arg(step.name));
            data::runScript(db, &tr, step.sql);
            data::Query::execute(db, &tr, "update sema_surumu set surum = :S where id = 1", {{"S", step.version}});
            tr.commit();
            return true;
        } catch (const data::DbError& e) {
            try {
                tr.rollback();
            } catch (const data::DbError&) {
            }
            // Lock conflicts are retried up to 50 times, 200 ms apart, about ten seconds in all.
            // Every other error, and a conflict after that, is rethrown naming the step, with the
            // engine's codes kept.
            if (e.isLockConflict() && attempt < 50) {
                QThread::msleep(200);
                continue;
            }
            throw data::DbError(QStringLiteral("Veri tabanı güncellenemedi (%1):\n%2").arg(step.name, e.message()),
                                e.sqlCode(), e.gdsCode());
        }
    }
}

} // namespace

QList<SchemaStep> schemaSteps(const QString& kind)
{
    static const QRegularExpression re(QStringLiteral("^upgrade_([a-z]+)_(\\d+)_.*\\.sql$"));
    const QDir dir(QStringLiteral(":/schema"));
    QList<SchemaStep> steps;
    // QDir::Name sorts by file name, so the numbers must be zero-padded to come out in order;
    // files of another kind, or not matching the pattern, are skipped.
    for (const QString& f : dir.entryList({QStringLiteral("upgrade_*.sql")}, QDir::Files, QDir::Name)) {
        const auto m = re.match(f);
        if (!m.hasMatch() || m.captured(1) != kind)
            continue;
        QFile file(dir.filePath(f));
        if (!file.open(QIODevice::ReadOnly))
            throw data::DbError(QStringLiteral("Güncelleme adımı okunamadı: %1").arg(f));
        steps.append({m.captured(2).toInt(), f, QString::fromUtf8(file.readAll())});
    }
    // Step i must carry version i+1: files numbered 001, 002 and 004 fail at the third.
    for (int i = 0; i < steps.size(); ++i)
        if (steps[i].version != i + 1)
            throw data::DbError(QStringLiteral("Güncelleme adımları 1'den sırayla numaralanmalı: %1").arg(steps[i].name));
    return steps;
}

// Equals the last step's version, because schemaSteps only returns steps numbered 1..n.
int latestSchemaVersion(const QString& kind) { return int(schemaSteps(kind).size()); }

int schemaVersion(data::Database* db)
{
    data::Transaction tr(db);
    tr.setReadOnly(true);
    const int v = hasVersionTable(db, &tr) ? data::Query::scalar(db, &tr, "select surum from sema_surumu where id = 1").toInt() : 0;
    tr.commit();
    return v;
}

UpgradeResult upgradeSchema(data::Database* db, const QString& kind, bool takeBackup)
{
    return upgradeSchema(db, schemaSteps(kind), takeBackup);
}

UpgradeResult upgradeSchema(data::Database* db, const QList<SchemaStep>& steps, bool takeBackup)
{
    UpgradeResult r;
    r.from = r.to = schemaVersion(db);
    const int latest = steps.isEmpty() ? 0 : steps.last().version;
    if (r.from > latest)
        throw data::DbError(QStringLiteral("Veri tabanı bu programdan yeni (sürüm %1, program %2). Programı güncelleyin.")
                                .arg(r.from)
                                .arg(latest));
    if (r.from == latest)
        return r;
    if (takeBackup && !data::Database::isRemotePath(db->databaseName()))
        r.backupPath = backup(db, r.from);
    createVersionTable(db);
    // runStep's result is not looked at: a step another till already ran still counts as reached.
    for (const SchemaStep& step : steps)
        if (step.version > r.to) {
            runStep(db, step);
            r.to = step.version;
        }
    return r;
}

} // namespace store
