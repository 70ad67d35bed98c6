#include "testdb.h"

#include "data/script.h"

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

std::unique_ptr<data::Database> ScratchDb::connectAgain() const
{
    auto other = std::make_unique<data::Database>();
    other->setDatabaseName(path);
    other->open();
    return other;
}

} // namespace testsupport
