#include "testdb.h"

#include "data/script.h"
#include "store/dbbuilder.h"

namespace testsupport {

QString binDir() { return QStringLiteral(ROZUZA_BIN_DIR); }

ScratchDb::ScratchDb(const QString& script)
{
    path = dir.filePath(QStringLiteral("T.FDB"));
    db = std::make_unique<data::Database>();
    db->setDatabaseName(path);
    db->create();
    if (!script.isEmpty())
        data::runScript(db.get(), script);
}

QString schemaDir() { return QStringLiteral(ROZUZA_SOURCE_DIR "/src/store/schema"); }

ScratchDb::ScratchDb(const QString& kind, bool)
{
    path = dir.filePath(QStringLiteral("T.FDB"));
    store::buildDatabase(path, kind, schemaDir());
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
