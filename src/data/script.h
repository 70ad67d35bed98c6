#pragma once
#include <QString>
#include <QStringList>

namespace data {

class Database;
class Transaction;

// Splits an SQL script into statements: ';' ends a statement unless SET TERM chose another
// terminator; quotes and comments are respected. SET TERM lines themselves are dropped.
QStringList splitScript(const QString& script);

// Runs every statement of a script, each committed on its own (DDL must be committed before
// later statements can use it). Stops at the first error, naming the statement.
void runScript(Database* db, const QString& script);
void runScriptFile(Database* db, const QString& path);
// Runs every statement of a script inside tr and leaves committing to the caller. DDL takes effect
// only at commit: a later statement of the same script cannot use a column the script adds.
void runScript(Database* db, Transaction* tr, const QString& script);

} // namespace data
