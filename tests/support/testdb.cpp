/*
 * Makes the databases the tests run on: an empty file, optionally filled by a script; a copy of
 * the company or registry database built from the schema files; or a demo folder. Schema builds
 * and demo folders are made once per test program in static temporary folders and then copied for
 * each use. Only the first request for a kind, or for an administrator name and password pair,
 * pays for the build. Each ScratchDb keeps its file inside its own QTemporaryDir, so the file is
 * removed along with the object.
 */
#include "testdb.h"

#include "data/script.h"
#include "store/dbbuilder.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <stdexcept>

namespace testsupport {

QString binDir() { return QStringLiteral(ROZUZA_BIN_DIR); }

ScratchDb::ScratchDb(const QString& script)
{
    path = dir.filePath(QStringLiteral("T.FDB"));
    db = std::make_unique<data::Database>();
    data::ConnectParams p;
    p.path = path;
    p.forcedWrites = 0;
    db->setParams(p);
    db->create();
    // An empty script leaves the database exactly as created.
    if (!script.isEmpty())
        data::runScript(db.get(), script);
}

QString schemaDir() { return QStringLiteral(ROZUZA_SOURCE_DIR "/src/store/schema"); }

namespace {
// Building from the SQL takes seconds; each test program builds each kind once and copies it.
QString builtOnce(const QString& kind)
{
    static QTemporaryDir cache;
    const QString path = cache.filePath(kind + QStringLiteral(".FDB"));
    // Built only when the cached file is missing, so later calls for the same kind return the same
    // path without building again.
    if (!QFile::exists(path))
        store::buildDatabase(path, kind, schemaDir(), false);
    return path;
}
} // namespace

void buildDemoFolder(const QString& dir, const QString& adminUser, const QString& adminPassword)
{
    static QTemporaryDir cache;
    static QHash<QString, QString> built; // user+password -> folder
    // The newline keeps apart pairs whose joined text would match, such as AB with C and A with
    // BC.
    const QString key = adminUser + u'\n' + adminPassword;
    if (!built.contains(key)) {
        // Folders are named 0, 1, 2 in the order new pairs arrive.
        const QString folder = cache.filePath(QString::number(built.size()));
        store::BuildOptions o;
        o.demo = true;
        o.adminUser = adminUser;
        o.adminPassword = adminPassword;
        o.schemaDir = schemaDir();
        o.forcedWrites = false;
        store::buildFolder(folder, o);
        built.insert(key, folder);
    }
    const QString from = built.value(key);
    // QFile::copy does not create folders, so Bos_Data must exist before DATA.FDB is copied into
    // it.
    QDir().mkpath(dir + QStringLiteral("/Bos_Data"));
    for (const char* f : {"FIRMA.FDB", "Bos_Data/DATA.FDB", "DEMO.Fdb"}) {
        const QString target = dir + u'/' + QLatin1String(f);
        // QFile::copy refuses an existing target, so a dir that already holds these files throws
        // here.
        if (!QFile::copy(from + u'/' + QLatin1String(f), target))
            throw std::runtime_error("cannot copy the demo folder");
        QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner);
    }
}

// The unnamed bool only selects this overload; its value is never read.
ScratchDb::ScratchDb(const QString& kind, bool)
{
    path = dir.filePath(QStringLiteral("T.FDB"));
    if (!QFile::copy(builtOnce(kind), path))
        throw std::runtime_error("cannot copy the scratch database");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    db = std::make_unique<data::Database>();
    db->setDatabaseName(path);
    db->open();
}

std::unique_ptr<ScratchDb> ScratchDb::company() { return std::make_unique<ScratchDb>(QStringLiteral("company"), true); }

std::unique_ptr<ScratchDb> ScratchDb::registry() { return std::make_unique<ScratchDb>(QStringLiteral("registry"), true); }

// Opens a separate connection to the same file, so a test can read what another session sees.
std::unique_ptr<data::Database> ScratchDb::connectAgain() const
{
    auto other = std::make_unique<data::Database>();
    other->setDatabaseName(path);
    other->open();
    return other;
}

} // namespace testsupport
