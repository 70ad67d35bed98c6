// Db_Ayar.ini as Windows tools write it: backslash paths, the ANSI code page, quotes, and
// files QSettings wrote (the tests' own).
#include "store/settings.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

// A data-driven test: folder_data lists raw file bytes with the three expected fields, and folder
// runs once per row, writing the bytes unchanged to a temporary Db_Ayar.ini.
class TstDbAyar : public QObject {
    Q_OBJECT
private slots:
    void folder_data();
    void folder();
    void writtenByQSettings();
};

void TstDbAyar::folder_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    // Backslashes are kept as path separators, with no escape processing; user and password are
    // empty when their keys are absent.
    QTest::newRow("windows path") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=C:\\Rozuza\\Data\r\n") << "C:\\Rozuza\\Data" << ""
                                  << "";
    // A trailing backslash is trimmed the same way as a trailing slash.
    QTest::newRow("trailing backslash") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=C:\\Rozuza\\Data\\\r\n")
                                        << "C:\\Rozuza\\Data" << "" << "";
    // Sequences that look like escapes (\n, \x41, \0, \") must come back as literal text.
    QTest::newRow("escape-looking letters") << QByteArray("[DB_YOL]\nVeri Tabani Yol=D:\\new\\tmp\\x41\\0\\\"q\n")
                                            << "D:\\new\\tmp\\x41\\0\\\"q" << "" << "";
    // Everything after the first = is the value, so a password containing both a backslash and =
    // comes through whole; user and password are read from the same section.
    QTest::newRow("server folder") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=kasa1:C:\\Rozuza\\Data\r\nKullanici=SYSDBA\r\n"
                                                 "Sifre=ma\\ster=key\r\n")
                                   << "kasa1:C:\\Rozuza\\Data" << "SYSDBA" << "ma\\ster=key";
    QTest::newRow("unix path") << QByteArray("[DB_YOL]\nVeri Tabani Yol=/srv/veri/\n") << "/srv/veri" << "" << "";
    // Surrounding double quotes are removed, and the spaces inside the path are kept.
    QTest::newRow("quoted") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=\"C:\\Program Files\\Rozuza\\Data\"\r\n")
                            << "C:\\Program Files\\Rozuza\\Data" << "" << "";
    // After a UTF-8 byte order mark the bytes are read as UTF-8, and the mark itself does not hide
    // the section header.
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF[DB_YOL]\r\nVeri Tabani Yol=D:\\\xC5\x9Eirket\\G\xC3\xBCn\xC4\xB1\r\n")
                                    << QStringLiteral("D:\\Şirket\\Günı") << "" << "";
    // Without a byte order mark, the bytes must decode to the expected Turkish letters, as the
    // row's code page name says.
    QTest::newRow("code page 1254") << QByteArray("[DB_YOL]\r\nVeri Tabani Yol=D:\\\xDEirket\\G\xFCn\xFD\\\xDD\xF0\xD0\r\n")
                                    << QStringLiteral("D:\\Şirket\\Günı\\İğĞ") << "" << "";
    // Only the DB_YOL section is used, matched without regard to case, like the key. Lines
    // starting with ; or # are comments, and spaces around the key and value are trimmed.
    QTest::newRow("other sections, comments, key case")
        << QByteArray("; kurulum\r\n[ESKI]\r\nVeri Tabani Yol=C:\\Eski\r\n[db_yol]\r\n# yorum\r\nveri tabani yol = E:\\Veri \r\n")
        << "E:\\Veri" << "" << "";
    // A key outside any section is ignored, so all three fields come back empty.
    QTest::newRow("no section") << QByteArray("Veri Tabani Yol=C:\\Rozuza\\Data\r\n") << "" << "" << "";
}

void TstDbAyar::folder()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, folder);
    QFETCH(QString, user);
    QFETCH(QString, password);
    QTemporaryDir dir;
    QFile f(dir.filePath("Db_Ayar.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(file);
    f.close();
    const store::DbSettings s = store::readDbSettings(f.fileName());
    QCOMPARE(s.folder, folder);
    QCOMPARE(s.user, user);
    QCOMPARE(s.password, password);
}

void TstDbAyar::writtenByQSettings()
{
    QTemporaryDir dir;
    const QString path = dir.filePath("Db_Ayar.ini");
    {
        QSettings ini(path, QSettings::IniFormat);
        ini.setValue(QStringLiteral("DB_YOL/Veri Tabani Yol"), QStringLiteral("/tmp/rozuza veri/"));
    }
    // A value containing a space, as QSettings stores it, must still read back as the path without
    // its trailing slash.
    QCOMPARE(store::readDbSettings(path).folder, QStringLiteral("/tmp/rozuza veri"));
}

QTEST_MAIN(TstDbAyar)
#include "tst_dbayar.moc"
