/*
 * Reads and writes the remembered login and the reminder switch kept in Acilis.ini in the settings
 * folder. Each write first makes sure the file exists with owner-only permissions, then writes and
 * syncs through a QSettings that lives in its own scope, then sets the permissions again once that
 * object is gone. The password is stored through scrambler, and firm, user and password are
 * written empty whenever remembering is off.
 */
#include "shell/acilis.h"

#include "shell/scrambler.h"
#include "store/codes.h"
#include "store/settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

namespace shell {

namespace {

constexpr QFile::Permissions kOwnerOnly = QFile::ReadOwner | QFile::WriteOwner;

// QSettings writes through a save file that takes over the permissions of the file it replaces,
// so the file is made owner-only before anything secret goes into it.
void makeOwnerOnly(const QString& path)
{
    // The folder is created first so that the file can be created already restricted.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.exists()) {
        f.setPermissions(kOwnerOnly);
        return;
    }
    // NewOnly never opens an existing file; with the permissions given, a new file is owner-only
    // from the start.
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, kOwnerOnly))
        f.close();
}

} // namespace

QString acilisIniPath() { return store::settingsFile(QStringLiteral("Acilis.ini")); }

Remembered readRemembered()
{
    Remembered r;
    const QString path = acilisIniPath();
    // Without the file the defaults come back, with written false.
    if (!QFile::exists(path))
        return r;
    QSettings ini(path, QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("ACILIS"));
    // written tells whether ANIMSA was ever saved, apart from the value it holds.
    r.written = ini.contains(QStringLiteral("ANIMSA"));
    r.animsa = ini.value(QStringLiteral("ANIMSA")).toString() == codes::True;
    r.firma = ini.value(QStringLiteral("FIRMA")).toString();
    r.kullanici = ini.value(QStringLiteral("KULLANICI")).toString();
    r.sifre = scrambler::unscramble(ini.value(QStringLiteral("SIFRE")).toString());
    return r;
}

void writeRemembered(const Remembered& r)
{
    const QString path = acilisIniPath();
    makeOwnerOnly(path);
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.beginGroup(QStringLiteral("ACILIS"));
        ini.setValue(QStringLiteral("ANIMSA"), QString(codes::flag(r.animsa)));
        ini.setValue(QStringLiteral("FIRMA"), r.animsa ? r.firma : QString());
        ini.setValue(QStringLiteral("KULLANICI"), r.animsa ? r.kullanici : QString());
        ini.setValue(QStringLiteral("SIFRE"), r.animsa ? scrambler::scramble(r.sifre) : QString());
        ini.endGroup();
        ini.sync();
    }
    QFile::setPermissions(path, kOwnerOnly);
}

QString reminderSwitch(const QString& fallback)
{
    const QString path = acilisIniPath();
    if (!QFile::exists(path))
        return fallback;
    QSettings ini(path, QSettings::IniFormat);
    // The switch is stored as the codes flag text under group UYARI, key DURUM; callers compare it
    // themselves.
    return ini.value(QStringLiteral("UYARI/DURUM"), fallback).toString();
}

void writeReminderSwitch(bool on)
{
    const QString path = acilisIniPath();
    makeOwnerOnly(path);
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("UYARI/DURUM"), QString(codes::flag(on)));
        ini.sync();
    }
    QFile::setPermissions(path, kOwnerOnly);
}

} // namespace shell
