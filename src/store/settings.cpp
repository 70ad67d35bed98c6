/*
 * Locates the settings folder and the database files, and reads and writes Db_Ayar.ini. The
 * settings folder is chosen in this order: a folder set by setSettingsDir, the ROZUZA_AYARLAR
 * variable, the user's configuration folder when a "kurulu" file sits beside the program, and
 * otherwise Ayarlar beside the program. The ini file is read by hand through decodeIni and
 * readSection rather than by QSettings, and writeDbSettings writes the key that readDbSettings
 * reads back. prepareEngineLockFolder points the engine's FIREBIRD_LOCK at a private folder when
 * the usual one cannot be used.
 */
#include "settings.h"
#include "install.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QUrl>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace store {

QString programDir()
{
    // Without a QCoreApplication the current directory is used instead.
    if (QCoreApplication::instance())
        return QCoreApplication::applicationDirPath();
    return QDir::currentPath();
}

namespace {
QString& settingsDirOverride()
{
    // Shared by the whole process; empty means no override.
    static QString dir;
    return dir;
}
} // namespace

bool isInstalled() { return QFileInfo::exists(programDir() + QStringLiteral("/kurulu")); }

QString settingsDir()
{
    if (!settingsDirOverride().isEmpty())
        return settingsDirOverride();
    const QString fromEnv = qEnvironmentVariable("ROZUZA_AYARLAR");
    if (!fromEnv.isEmpty())
        return fromEnv;
    if (isInstalled())
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/rozuza/Ayarlar");
    return programDir() + QStringLiteral("/Ayarlar");
}

QString defaultDatabaseFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/rozuza/Veri");
}

bool writeDbSettings(const QString& folder)
{
    const QString dir = settingsDir();
    // A folder created here is made owner-only; an existing one keeps its permissions.
    if (!QFileInfo(dir).isDir()) {
        if (!QDir().mkpath(dir))
            return false;
        QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // QSaveFile writes to a temporary file and replaces Db_Ayar.ini only on commit, so a failed
    // write leaves the old file whole; any failure returns false.
    QSaveFile file(settingsFile(QStringLiteral("Db_Ayar.ini")));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    // readSection uppercases keys, so readDbSettings finds this one as "VERI TABANI YOL".
    file.write(QStringLiteral("[DB_YOL]\nVeri Tabani Yol=%1\n").arg(folder).toUtf8());
    return file.commit();
}

QString prepareEngineLockFolder()
{
#ifdef Q_OS_UNIX
    // An engine lock folder that is already set is left alone; an empty return means nothing was
    // changed.
    if (qEnvironmentVariableIsSet("FIREBIRD_LOCK"))
        return {};
    const QByteArray standard = "/tmp/firebird";
    if (::access(standard.constData(), W_OK | X_OK) == 0)
        return {};
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // Uses XDG_RUNTIME_DIR/rozuza-firebird when that variable names a folder, else
    // <temp>/rozuza-firebird-<uid>.
    const QString own = QFileInfo(runtime).isDir() && !runtime.isEmpty()
                            ? runtime + QStringLiteral("/rozuza-firebird")
                            : QDir::tempPath() + QStringLiteral("/rozuza-firebird-%1").arg(::getuid());
    const QByteArray path = QFile::encodeName(own);
    ::mkdir(path.constData(), 0700);
    // In a shared /tmp the name may have been taken by someone else first: only a real folder
    // of our own will do.
    struct stat st {};
    if (::lstat(path.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
        return {};
    // Set in this process's environment, so the engine reads it from then on; the folder is
    // returned.
    qputenv("FIREBIRD_LOCK", path);
    return own;
#else
    return {};
#endif
}

void setSettingsDir(const QString& dir) { settingsDirOverride() = dir; }

QString settingsFile(const QString& name) { return settingsDir() + u'/' + name; }

namespace {

// Windows tools write Db_Ayar.ini in UTF-8 or in the ANSI code page 1254; a folder with
// Turkish letters must read the same from either. Outside the six Turkish letters 1254 is
// taken as Latin-1, which is what a path holds in practice.
QString decodeIni(QByteArray bytes)
{
    // A UTF-8 byte order mark is dropped before decoding.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    // Valid UTF-8 is taken as is; a single invalid sequence sends the whole file through the
    // byte-by-byte path below.
    if (!utf8.hasError())
        return text;
    QString out;
    out.reserve(bytes.size());
    for (const char c : std::as_const(bytes)) {
        switch (uchar(c)) {
        case 0xD0: out += QChar(0x011E); break; // Ğ
        case 0xDD: out += QChar(0x0130); break; // İ
        case 0xDE: out += QChar(0x015E); break; // Ş
        case 0xF0: out += QChar(0x011F); break; // ğ
        case 0xFD: out += QChar(0x0131); break; // ı
        case 0xFE: out += QChar(0x015F); break; // ş
        // Any other byte becomes the character with the same code, so ASCII passes through
        // unchanged.
        default: out += QChar(uchar(c));
        }
    }
    return out;
}

// One section's keys (case-insensitive, as Windows reads them) and raw values. QSettings would
// take every backslash as an escape ("C:\Rozuza\Data" loses its separators and gains control
// characters), so the file is read as written. Keys QSettings wrote keep their %20 blanks.
QHash<QString, QString> readSection(const QString& path, const QString& section)
{
    QHash<QString, QString> values;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return values;
    bool inSection = false;
    const QStringList lines = decodeIni(file.readAll()).split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            // A header such as "[ db_yol ]" matches DB_YOL. A header of another name ends the
            // section, so its keys are skipped until a matching header comes again.
            inSection = line.endsWith(u']') && line.mid(1, line.size() - 2).trimmed().compare(section, Qt::CaseInsensitive) == 0;
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // eq <= 0 skips lines with no '=' and lines whose key would be empty.
        if (!inSection || eq <= 0)
            continue;
        // Example: "Veri%20Tabani%20Yol" becomes "VERI TABANI YOL".
        const QString key = QUrl::fromPercentEncoding(line.left(eq).trimmed().toUtf8()).toUpper();
        QString value = line.mid(eq + 1).trimmed();
        // One pair of surrounding double quotes is removed; a lone quote stays.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.mid(1, value.size() - 2);
        // When a key repeats, its first value wins.
        if (!values.contains(key))
            values.insert(key, value);
    }
    return values;
}

} // namespace

DbSettings readDbSettings(const QString& iniPath)
{
    const QString path = iniPath.isEmpty() ? settingsFile(QStringLiteral("Db_Ayar.ini")) : iniPath;
    DbSettings s;
    const QHash<QString, QString> ini = readSection(path, QStringLiteral("DB_YOL"));
    s.folder = ini.value(QStringLiteral("VERI TABANI YOL")).trimmed();
    s.user = ini.value(QStringLiteral("KULLANICI"));
    s.password = ini.value(QStringLiteral("SIFRE"));
    // Trailing slashes and backslashes are removed, but at least one character is kept:
    // "D:/Veri//" becomes "D:/Veri", while "/" stays "/".
    while (s.folder.size() > 1 && (s.folder.endsWith(u'/') || s.folder.endsWith(u'\\')))
        s.folder.chop(1);
    return s;
}

QString databasePath(const QString& folder, const QString& fileName)
{
    // With no folder, the bare file name is returned.
    if (folder.isEmpty())
        return fileName;
    return folder + u'/' + fileName;
}

QString registryPath(const QString& folder) { return databasePath(folder, QStringLiteral("FIRMA.FDB")); }

QString companyPath(const QString& folder, const QString& dataYol)
{
    // A dataYol of "ABC" gives "<folder>/ABC.Fdb".
    return databasePath(folder, dataYol + QStringLiteral(".Fdb"));
}

QString templatePath(const QString& folder) { return databasePath(folder, QStringLiteral("Bos_Data/DATA.FDB")); }

} // namespace store
