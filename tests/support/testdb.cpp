#include "testdb.h"

#include "data/script.h"
#include "store/dbbuilder.h"

#include <QFile>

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
    if (!QFile::exists(path))
        store::buildDatabase(path, kind, schemaDir(), false);
    return path;
}
} // namespace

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

std::unique_ptr<data::Database> ScratchDb::connectAgain() const
{
    auto other = std::make_unique<data::Database>();
    other->setDatabaseName(path);
    other->open();
    return other;
}

} // namespace testsupport
