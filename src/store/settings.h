#pragma once
#include <QString>

namespace store {

// Files under "Ayarlar" beside the program.
QString programDir();
// <program>/Ayarlar, unless the environment variable ROZUZA_AYARLAR or setSettingsDir names another
// folder (tests, the benchmark, a second till on one machine).
QString settingsDir();
void setSettingsDir(const QString& dir); // empty: back to the default
QString settingsFile(const QString& name);

// Db_Ayar.ini: the database folder and optional server credentials. Missing file: empty values.
struct DbSettings {
    QString folder;   // [DB_YOL] "Veri Tabani Yol", no trailing separator
    QString user;     // [DB_YOL] "Kullanici" (server only; ISC_USER otherwise)
    QString password; // [DB_YOL] "Sifre" (server only; ISC_PASSWORD otherwise)
};
DbSettings readDbSettings(const QString& iniPath = {});

// Path of a database in the folder: a plain folder stays a file path (embedded engine);
// "host:/folder" keeps the host so the server opens it.
QString databasePath(const QString& folder, const QString& fileName);
QString registryPath(const QString& folder);                       // FIRMA.FDB
QString companyPath(const QString& folder, const QString& dataYol); // <DATA_YOL>.Fdb
QString templatePath(const QString& folder);                       // Bos_Data/DATA.FDB

} // namespace store
