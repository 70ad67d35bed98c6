// The Debian package made from this build tree: its control data and files, and the unpacked
// program started on a fresh account as a user other than root, through the first-run
// assistant and the login to the main window.
//
// The package holds the binaries of the tree it is made from; here that is the test tree's
// (AddressSanitizer), which runs unpacked just as well. scripts/package makes the real one
// from the dev build.
#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/settings.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run {
    int code = -1;
    QString out;
};

Run run(const QString& program, const QStringList& args, const QString& cwd = {}, int timeoutMs = 300000)
{
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (!cwd.isEmpty())
        p.setWorkingDirectory(cwd);
    p.start(program, args);
    Run r;
    if (!p.waitForStarted()) {
        r.out = QStringLiteral("%1 did not start: %2").arg(program, p.errorString());
        return r;
    }
    p.waitForFinished(timeoutMs);
    r.out = QString::fromUtf8(p.readAll());
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return r;
}

QString randomPassword()
{
    QString s;
    const QString chars = QStringLiteral("abcdefghkmnpqrstuvwxyzABCDEFGHKLMNPRSTUVWXYZ23456789");
    for (int i = 0; i < 14; ++i)
        s += chars[QRandomGenerator::global()->bounded(int(chars.size()))];
    return s;
}

} // namespace

class TstPackage : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controlData();
    void files_data();
    void files();
    void nothingWritableOrForeign();
    void lintianFindsNoErrors();
    void firstRunAsAnotherUser();

private:
    QTemporaryDir m_work;
    QString m_deb;
    QString m_root;     // the package unpacked
    QStringList m_list; // dpkg-deb -c, one line per entry
};

void TstPackage::initTestCase()
{
    for (const char* tool : {"dpkg-deb", "dpkg-shlibdeps"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing (scripts/install-deps installs dpkg-dev)").arg(tool)));
    QVERIFY(m_work.isValid());
    const QString out = m_work.filePath(QStringLiteral("paket"));
    QDir().mkpath(out);
    QElapsedTimer t;
    t.start();
    // CPack on the tree's own configuration: the install rules, stripping and dpkg-shlibdeps.
    const Run cpack = run(QStringLiteral(ROZUZA_CPACK), {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("-B"), out},
                          QStringLiteral(ROZUZA_BUILD_DIR));
    QVERIFY2(cpack.code == 0, qPrintable(cpack.out));
    const QStringList debs = QDir(out).entryList({QStringLiteral("rozuza_*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    m_deb = out + u'/' + debs.first();
    qInfo("package built in %lld ms: %s (%lld bytes)", t.elapsed(), qPrintable(debs.first()), QFileInfo(m_deb).size());

    const Run list = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-c"), m_deb});
    QVERIFY2(list.code == 0, qPrintable(list.out));
    m_list = list.out.split(u'\n', Qt::SkipEmptyParts);

    m_root = m_work.filePath(QStringLiteral("kok"));
    const Run x = run(QStringLiteral("dpkg-deb"), {QStringLiteral("-x"), m_deb, m_root});
    QVERIFY2(x.code == 0, qPrintable(x.out));
}

void TstPackage::controlData()
{
    auto field = [this](const char* name) {
        return run(QStringLiteral("dpkg-deb"), {QStringLiteral("-f"), m_deb, QString::fromLatin1(name)}).out.trimmed();
    };
    QCOMPARE(field("Package"), QStringLiteral("rozuza"));
    QCOMPARE(field("Version"), QStringLiteral(ROZUZA_VERSION));
    QCOMPARE(field("Architecture"), run(QStringLiteral("dpkg"), {QStringLiteral("--print-architecture")}).out.trimmed());
    QVERIFY(!field("Maintainer").isEmpty());
    QVERIFY(!field("Description").isEmpty());

    // What the program loads at run time by hand, and what the shared-library scan must have
    // found for the libraries it links. Names are matched by prefix: the scan writes the
    // names of the Debian the package was built on.
    const QStringList depends = field("Depends").split(u',');
    QStringList names;
    for (const QString& d : depends)
        names << d.trimmed().section(u' ', 0, 0);
    for (const QString& wanted : {QStringLiteral("firebird3.0-server-core"), QStringLiteral("libfbclient2"),
                                  QStringLiteral("qt6-qpa-plugins")})
        QVERIFY2(names.contains(wanted), qPrintable(QStringLiteral("%1 not in Depends: %2").arg(wanted, names.join(u' '))));
    for (const QString& prefix : {QStringLiteral("libqt6widgets6"), QStringLiteral("libqt6multimedia6"), QStringLiteral("libzint"),
                                  QStringLiteral("libfreexl"), QStringLiteral("libxlsxwriter"), QStringLiteral("libminizip")}) {
        const bool found = std::any_of(names.cbegin(), names.cend(), [&](const QString& n) { return n.startsWith(prefix); });
        QVERIFY2(found, qPrintable(QStringLiteral("no %1* in Depends: %2").arg(prefix, names.join(u' '))));
    }
}

void TstPackage::files_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<char>("kind"); // '-' file, 'l' link, 'x' executable file
    QTest::newRow("program") << "./usr/lib/rozuza/rozuza" << 'x';
    QTest::newRow("database tool") << "./usr/lib/rozuza/rozuza-dbinit" << 'x';
    QTest::newRow("program on the path") << "./usr/bin/rozuza" << 'l';
    QTest::newRow("tool on the path") << "./usr/bin/rozuza-dbinit" << 'l';
    QTest::newRow("registry schema") << "./usr/lib/rozuza/schema/registry.sql" << '-';
    QTest::newRow("company template schema") << "./usr/lib/rozuza/schema/company_90_template.sql" << '-';
    QTest::newRow("receipt template") << "./usr/lib/rozuza/Rapor/Satis_Fisi.fr3" << '-';
    QTest::newRow("label template") << "./usr/lib/rozuza/Rapor/Barkod/4.fr3" << '-';
    QTest::newRow("error sound") << "./usr/lib/rozuza/hata.wav" << '-';
    QTest::newRow("no-picture picture") << "./usr/lib/rozuza/Resim_Yok.png" << '-';
    QTest::newRow("installed marker") << "./usr/lib/rozuza/kurulu" << '-';
    QTest::newRow("menu entry") << "./usr/share/applications/rozuza.desktop" << '-';
    QTest::newRow("icon") << "./usr/share/icons/hicolor/scalable/apps/rozuza.svg" << '-';
    QTest::newRow("copyright") << "./usr/share/doc/rozuza/copyright" << '-';
    QTest::newRow("changelog") << "./usr/share/doc/rozuza/changelog.gz" << '-';
}

void TstPackage::files()
{
    QFETCH(QString, path);
    QFETCH(char, kind);
    const auto line = std::find_if(m_list.cbegin(), m_list.cend(), [&](const QString& l) {
        const QString name = l.section(u' ', 5, -1, QString::SectionSkipEmpty);
        return name == path || name.startsWith(path + QStringLiteral(" -> "));
    });
    QVERIFY2(line != m_list.cend(), qPrintable(path));
    const QString mode = line->left(10);
    const QFileInfo unpacked(m_root + path.mid(1));
    switch (kind) {
    case 'l':
        QVERIFY2(mode.startsWith(u'l'), qPrintable(*line));
        // Relative, so that it points into whatever root the package is unpacked in.
        QVERIFY2(line->contains(QLatin1String("-> ../lib/rozuza/")), qPrintable(*line));
        QVERIFY(unpacked.exists()); // follows the link
        break;
    case 'x':
        QCOMPARE(mode, QStringLiteral("-rwxr-xr-x"));
        break;
    default:
        QCOMPARE(mode, QStringLiteral("-rw-r--r--"));
        QVERIFY(unpacked.size() > 0);
    }
}

void TstPackage::nothingWritableOrForeign()
{
    for (const QString& l : std::as_const(m_list)) {
        // Owner root/root; nobody but root may change anything; no settings beside the program.
        QVERIFY2(l.section(u' ', 1, 1, QString::SectionSkipEmpty) == QLatin1String("root/root"), qPrintable(l));
        QVERIFY2(!l.startsWith(u'l') ? l[5] != u'w' && l[8] != u'w' : true, qPrintable(l));
        QVERIFY2(!l.contains(QLatin1String("/Ayarlar")), qPrintable(l));
        QVERIFY2(!l.contains(QLatin1String("/.keep")), qPrintable(l));
    }
    const Run desktop = run(QStringLiteral("cat"), {m_root + QStringLiteral("/usr/share/applications/rozuza.desktop")});
    for (const char* line : {"Exec=rozuza", "Icon=rozuza", "Categories=Office;Finance;", "GenericName[tr]=Hızlı Satış ve Ön Muhasebe"})
        QVERIFY2(desktop.out.contains(QString::fromUtf8(line)), line);
}

void TstPackage::lintianFindsNoErrors()
{
    if (QStandardPaths::findExecutable(QStringLiteral("lintian")).isEmpty())
        QSKIP("lintian is not installed (scripts/install-deps installs it)");
    const Run l = run(QStringLiteral("lintian"), {QStringLiteral("--allow-root"), QStringLiteral("--fail-on"), QStringLiteral("error"), m_deb});
    QVERIFY2(l.code == 0, qPrintable(l.out));
    if (!l.out.trimmed().isEmpty())
        qInfo("%s", qPrintable(l.out.trimmed()));
}

void TstPackage::firstRunAsAnotherUser()
{
    if (::geteuid() != 0)
        QSKIP("runs the unpacked program as another user, which only root can do here (CI runs as root)");
    const passwd* nobody = ::getpwnam("nobody");
    QVERIFY2(nobody, "no user 'nobody' on this machine");
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("setpriv")).isEmpty());

    // A fresh account: its own home and runtime folder, nothing else of root's.
    QTemporaryDir account;
    QVERIFY(account.isValid());
    const QString home = account.filePath(QStringLiteral("ev"));
    const QString runtime = account.filePath(QStringLiteral("calisma"));
    const QString plugins = account.filePath(QStringLiteral("eklenti"));
    QDir().mkpath(home);
    QDir().mkpath(runtime);
    QDir().mkpath(plugins + QStringLiteral("/generic"));
    QVERIFY(QFile::copy(QStringLiteral(ROZUZA_DRIVER), plugins + QStringLiteral("/generic/") + QFileInfo(QStringLiteral(ROZUZA_DRIVER)).fileName()));
    for (const QString& d : {account.path(), m_work.path(), plugins, plugins + QStringLiteral("/generic")})
        QVERIFY(::chmod(QFile::encodeName(d).constData(), 0755) == 0);
    for (const QString& d : {home, runtime}) {
        QVERIFY(::chown(QFile::encodeName(d).constData(), uid, gid) == 0);
        QVERIFY(::chmod(QFile::encodeName(d).constData(), 0700) == 0);
    }

    const QString password = randomPassword();
    QProcessEnvironment env;
    env.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QT_PLUGIN_PATH"), plugins);
    env.insert(QStringLiteral("QT_QPA_GENERIC_PLUGINS"), QStringLiteral("rozuzafirstrun"));
    env.insert(QStringLiteral("ROZUZA_DRIVER_SIFRE"), password);
    env.insert(QStringLiteral("ASAN_OPTIONS"), qEnvironmentVariable("ASAN_OPTIONS", QStringLiteral("detect_leaks=0")));
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setWorkingDirectory(home);
    QElapsedTimer t;
    t.start();
    p.start(QStringLiteral("setpriv"), {QStringLiteral("--reuid=%1").arg(uid), QStringLiteral("--regid=%1").arg(gid),
                                         QStringLiteral("--clear-groups"), QStringLiteral("--"),
                                         m_root + QStringLiteral("/usr/bin/rozuza")});
    QVERIFY(p.waitForStarted());
    QVERIFY(p.waitForFinished(180000));
    const QString out = QString::fromUtf8(p.readAll());
    qInfo("first run to the main window and out: %lld ms", t.elapsed());
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QVERIFY2(p.exitCode() == 0, qPrintable(out));

    // The assistant proposed the XDG data folder; the login came up with the new company and
    // its administrator filled in; the main window showed.
    const QString data = home + QStringLiteral("/.local/share/rozuza/Veri");
    QVERIFY2(out.contains(QStringLiteral("SURUCU ILK_KURULUM")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("SURUCU KLASOR ") + data), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("SURUCU GIRIS BAKKAL YONETICI")), qPrintable(out));
    QVERIFY2(out.contains(QStringLiteral("SURUCU ANA_FORM")), qPrintable(out));
    QVERIFY2(!out.contains(password), "the password was printed");

    // Settings per user under XDG, owner only; nothing beside the program.
    const QString ini = home + QStringLiteral("/.config/rozuza/Ayarlar/Db_Ayar.ini");
    struct stat st {};
    QVERIFY2(::stat(QFile::encodeName(ini).constData(), &st) == 0, qPrintable(ini));
    QCOMPARE(st.st_uid, uid);
    QCOMPARE(st.st_mode & 0777, 0600u);
    QCOMPARE(store::readDbSettings(ini).folder, data);
    QVERIFY(!QFileInfo::exists(m_root + QStringLiteral("/usr/lib/rozuza/Ayarlar")));
    QVERIFY(QFileInfo::exists(home + QStringLiteral("/.config/rozuza/Ayarlar/Acilis.ini")));

    // The engine's standard lock folder is closed to this user here (Debian's server package
    // makes it group firebird): the program took one of its own.
    if (::access("/tmp/firebird", F_OK) == 0 && !(QFileInfo(QStringLiteral("/tmp/firebird")).permissions() & QFile::WriteOther))
        QVERIFY(QFileInfo(runtime + QStringLiteral("/rozuza-firebird")).isDir());

    // The folder belongs to the user, the new company is in the registry with its tax number,
    // and the password is stored as a hash only.
    for (const QString& f : {QStringLiteral("FIRMA.FDB"), QStringLiteral("Bos_Data/DATA.FDB")}) {
        QVERIFY2(::stat(QFile::encodeName(data + u'/' + f).constData(), &st) == 0, qPrintable(f));
        QCOMPARE(st.st_uid, uid);
        QCOMPARE(st.st_mode & 0077, 0u);
    }
    data::Database reg;
    reg.setDatabaseName(store::registryPath(data));
    reg.open();
    data::Transaction tr(&reg);
    QCOMPARE(data::Query::scalar(&reg, &tr, "select unvani || '/' || vergi_no from firma_tanim where firma_kodu = 'BAKKAL'").toString(),
             QStringLiteral("ÇİĞDEM BAKKALİYESİ/1234567890"));
    const QString dataYol = data::Query::scalar(&reg, &tr, "select data_yol from firma_tanim where firma_kodu = 'BAKKAL'").toString();
    const QString hash = data::Query::scalar(&reg, &tr, "select sifre from kullanici where kullanici_adi = 'YONETICI'").toString();
    QVERIFY(!hash.isEmpty() && !hash.contains(password));
    tr.commit();
    reg.close();
    QVERIFY(QFileInfo::exists(store::companyPath(data, dataYol)));
}

QTEST_GUILESS_MAIN(TstPackage)
#include "tst_package.moc"
