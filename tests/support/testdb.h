#pragma once
#include "data/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Folder beside the test binaries where the build put the program's runtime files.
QString binDir();

// A fresh database file built from a script, removed with its folder.
struct ScratchDb {
    QTemporaryDir dir;
    std::unique_ptr<data::Database> db;
    QString path;
    explicit ScratchDb(const QString& script = {});
    // Another connection to the same file.
    std::unique_ptr<data::Database> connectAgain() const;
};

} // namespace testsupport
