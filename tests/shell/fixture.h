/*
 * Builds the shell tests' database environment and a logged-in session on it. `builtDemo` builds a
 * demo folder once per process and adds a cashier user to its registry. Each `Folder` copies the
 * three database files into a fresh temporary directory, writes an Ayarlar/Db_Ayar.ini pointing at
 * them, and points the global store settings directory there until it is destroyed. `Session` owns
 * a `Folder` and two data modules. It opens the registry, positions it on company DEMO and the
 * given user, and may open the company database. The settings directory is process-wide, so two
 * live `Folder` objects share it, and the first one destroyed clears it for both.
 */
#pragma once
// A demo database folder with its own Ayarlar folder, and data modules logged in on it.
#include "data/query.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/password.h"
#include "store/settings.h"
#include "support/testdb.h"
#include "ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace shelltest {

// Login names and passwords for the administrator and the extra non-admin user inserted into the
// registry.
inline const QString kAdmin = QStringLiteral("YONETICI");
inline const QString kAdminPassword = QStringLiteral("Yön-123");
inline const QString kCashier = QStringLiteral("KASIYER");
inline const QString kCashierPassword = QStringLiteral("kasa1");
inline const QString kCashierName = QStringLiteral("Ayşe Kasiyer");

// Built once per test program; every Folder starts from a copy.
inline const QTemporaryDir& builtDemo()
{
    // Static locals keep the built folder for the whole test program. Every later call returns the
    // same directory without building again.
    static QTemporaryDir dir;
    static bool built = false;
    if (!built) {
        built = true;
        store::BuildOptions o;
        o.demo = true;
        o.adminUser = kAdmin;
        o.adminPassword = kAdminPassword;
        o.schemaDir = testsupport::schemaDir();
        o.forcedWrites = false; // scratch data: no need to wait for the disk
        store::buildFolder(dir.path(), o);
        data::Database reg;
        reg.setDatabaseName(store::registryPath(dir.path()));
        reg.open();
        data::Transaction tr(&reg);
        // Adds the cashier as a non-admin user with a hashed password. Its id comes from the
        // `gen_firma_tanim_id` generator.
        data::Query::execute(&reg, &tr,
                             "insert into kullanici (id, kullanici_adi, sifre, yonetici, adi_soyadi) "
                             "values (gen_id(gen_firma_tanim_id, 1), :K, :S, 'False', :A)",
                             {{"K", kCashier}, {"S", store::hashPassword(kCashierPassword)}, {"A", kCashierName}});
        tr.commit();
        reg.close();
    }
    return dir;
}

struct Folder {
    QTemporaryDir dir;
    // All paths are derived from the temporary directory on each call, not stored.
    QString data() const { return dir.filePath(QStringLiteral("veri")); }
    QString ayarlar() const { return dir.filePath(QStringLiteral("Ayarlar")); }
    QString acilisIni() const { return ayarlar() + QStringLiteral("/Acilis.ini"); }

    Folder()
    {
        const QString from = builtDemo().path();
        // `mkpath` creates both veri and veri/Bos_Data, so every copy below has its target folder.
        QDir().mkpath(data() + QStringLiteral("/Bos_Data"));
        QDir().mkpath(ayarlar());
        // Each `Folder` has a new empty directory, so the destinations never exist beforehand,
        // which `QFile::copy` needs.
        for (const QString& f : {QStringLiteral("FIRMA.FDB"), QStringLiteral("DEMO.Fdb"), QStringLiteral("Bos_Data/DATA.FDB")})
            QFile::copy(from + u'/' + f, data() + u'/' + f);
        QSettings ini(ayarlar() + QStringLiteral("/Db_Ayar.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DB_YOL/Veri Tabani Yol"), data());
        ini.sync();
        // From here on the store reads its settings, including the database path written just
        // above, from this folder.
        store::setSettingsDir(ayarlar());
    }
    // Resets the global settings directory to empty once the files are about to be removed.
    ~Folder() { store::setSettingsDir(QString()); }

    // A separate connection, for what other tills (or a later run) see.
    std::unique_ptr<data::Database> connect(const QString& file) const
    {
        // Each call opens a new connection to one database file in the data folder. The caller
        // owns it through the returned pointer.
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(data() + u'/' + file);
        db->open();
        return db;
    }
    // What another connection sees once committed.
    QVariant committed(const QString& file, const QString& sql, const QVariantMap& params = {}) const
    {
        // Runs the query on a new connection in its own transaction, so rows written but not yet
        // committed by the session are not counted. The connection is dropped on return.
        auto db = connect(file);
        data::Transaction tr(db.get());
        const QVariant v = data::Query::scalar(db.get(), &tr, sql, params);
        tr.commit();
        return v;
    }
};

// The data modules of one run, logged in to DEMO as `user` (without any window).
struct Session {
    // Members are built in declaration order. The folder and the settings directory therefore
    // exist before either data module is constructed, and the folder is destroyed after both.
    Folder folder;
    TFrm_DataModule_Firma firma;
    TFrm_DataModule dm;

    explicit Session(const QString& user = kAdmin, bool openCompany = true)
    {
        // "Logging in" means opening the registry on the data folder and positioning the company
        // and user tables on DEMO and `user`.
        firma.openRegistry(folder.data());
        firma.Tbl_Firmalar->open();
        firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
        firma.Tbl_Kullanicilar->open();
        firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user);
        // The company path for DEMO. The other three fields of the open request are left at their
        // defaults.
        if (openCompany)
            dm.openCompany({store::companyPath(folder.data(), QStringLiteral("DEMO")), {}, {}, {}});
    }
    // Closes both connections before `folder` deletes the database files.
    ~Session()
    {
        dm.IBDatabase->close();
        firma.IBDatabase->close();
    }
};

} // namespace shelltest
