#pragma once
#include <QString>

// USER_SESSION context variables every connection of this process carries: set on every open
// data::Database now and on each one opened later. The database's change log reads the program
// user from here (ROZUZA_KULLANICI; docs/change-log.md). An empty value removes the variable.
namespace data {

void setSessionContext(const QString& name, const QString& value);
QString sessionContext(const QString& name);

} // namespace data
