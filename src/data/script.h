#pragma once
#include <QString>
#include <QStringList>

namespace data {

class Database;

// Splits an SQL script into statements: ';' ends a statement unless SET TERM chose another
// terminator; quotes and comments are respected. SET TERM lines themselves are dropped.
QStringList splitScript(const QString& script);

// Runs every statement of a script, each committed on its own (DDL must be committed before
// later statements can use it). Stops at the first error, naming the statement.
void runScript(Database* db, const QString& script);
void runScriptFile(Database* db, const QString& path);

} // namespace data
