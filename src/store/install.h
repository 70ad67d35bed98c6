#pragma once
#include <QString>

// Where an installed program keeps what it writes, and what its first start needs.
namespace store {

// The package puts a file "kurulu" beside the program: the program folder is then read-only
// and shared by every user of the machine, and settingsDir() is <XDG config>/rozuza/Ayarlar.
bool isInstalled();
// Where the first run proposes the database folder: <XDG data>/rozuza/Veri.
QString defaultDatabaseFolder();
// Writes Db_Ayar.ini naming `folder` (plain path, no credentials); the settings folder is made
// if missing, readable by its owner only. False when it cannot be written.
bool writeDbSettings(const QString& folder);

// The embedded engine keeps its lock files in /tmp/firebird, which Debian's server package
// makes group "firebird", mode 0770: a user outside that group cannot open any database. Such
// a user gets a lock folder of their own (FIREBIRD_LOCK), before the first database is opened.
// In the engine's default mode (Super) the database file itself carries the lock that keeps
// two engines apart, so separate lock folders are safe.
// Returns the folder set, or empty when the default is used (or FIREBIRD_LOCK was given).
QString prepareEngineLockFolder();

} // namespace store
