#include "settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

namespace store {

QString programDir()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {
QString& settingsDirOverride()
{
    static QString dir;
    return dir;
}
} // namespace

QString settingsDir()
{
    if (!settingsDirOverride().isEmpty())
        return settingsDirOverride();
    const QString fromEnv = qEnvironmentVariable("ROZUZA_AYARLAR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    return programDir() + QStringLiteral("/Ayarlar");
}

void setSettingsDir(const QString& dir) { settingsDirOverride() = dir; }

QString settingsFile(const QString& name) { return settingsDir() + u'/' + name; }

DbSettings readDbSettings(const QString& iniPath)
{
    const QString path = iniPath.isEmpty() ? settingsFile(QStringLiteral("Db_Ayar.ini")) : iniPath;
    DbSettings s;
    if (!QFile::exists(path))
        return s;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("DB_YOL"));
    s.folder = ini.value(QStringLiteral("Veri Tabani Yol")).toString().trimmed();
    s.user = ini.value(QStringLiteral("Kullanici")).toString();
    s.password = ini.value(QStringLiteral("Sifre")).toString();
    ini.endGroup();
    while (s.folder.size() > 1 && (s.folder.endsWith(u'/') || s.folder.endsWith(u'\\')))
        s.folder.chop(1);
    return s;
}

QString databasePath(const QString& folder, const QString& fileName)
{
    if (folder.isEmpty())
        return fileName;
    return folder + u'/' + fileName;
}

QString registryPath(const QString& folder) { return databasePath(folder, QStringLiteral("FIRMA.FDB")); }

QString companyPath(const QString& folder, const QString& dataYol)
{
    return databasePath(folder, dataYol + QStringLiteral(".Fdb"));
}

QString templatePath(const QString& folder) { return databasePath(folder, QStringLiteral("Bos_Data/DATA.FDB")); }

} // namespace store
