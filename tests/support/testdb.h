#pragma once
#include "data/database.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace testsupport {

// Folder beside the test binaries where the build put the program's runtime files.
QString binDir();
// The schema SQL in the source tree.
QString schemaDir();

// Lays out a demo database folder (registry with the administrator, template, DEMO company) in dir.
// Built once per test program and copied: building from the SQL takes seconds.
void buildDemoFolder(const QString& dir, const QString& adminUser = QStringLiteral("YONETICI"),
                     const QString& adminPassword = QStringLiteral("gizli"));

// A fresh database file built from a script, removed with its folder.
struct ScratchDb {
    QTemporaryDir dir;
    std::unique_ptr<data::Database> db;
    QString path;
    explicit ScratchDb(const QString& script = {});
    ScratchDb(const QString& kind, bool fromSchema);
    // A company database (template included) or a registry built from the project's schema files.
    static std::unique_ptr<ScratchDb> company();
    static std::unique_ptr<ScratchDb> registry();
    // Another connection to the same file.
    std::unique_ptr<data::Database> connectAgain() const;
};

} // namespace testsupport
