// The data modules against databases built by the project's own tool.
#include "data/dberror.h"
#include "data/query.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/numberformat.h"
#include "store/password.h"
#include "store/settings.h"
#include "support/testdb.h"

#include <QFile>
#include <QtTest>

// Each slot runs as its own QtTest case in declaration order. The slots share no members, so each
// builds its own temporary folder or scratch database.
class TstDataModule : public QObject {
    Q_OBJECT
private slots:
    void missingIniReadsEmpty();
    void iniFolderAndPaths();
    void missingFolderGivesDataLayerError();
    void demoFolderOpensAndSettingsApply();
    void everyDataSetOpens();
    void builderRefusesExistingFolder();
    void passwordHashes();
};

// A settings file that does not exist, inside a folder that does not exist either, yields empty
// fields instead of an error.
void TstDataModule::missingIniReadsEmpty()
{
    QTemporaryDir dir;
    const store::DbSettings s = store::readDbSettings(dir.filePath("Ayarlar/Db_Ayar.ini"));
    QVERIFY(s.folder.isEmpty());
    QVERIFY(s.user.isEmpty());
}

void TstDataModule::iniFolderAndPaths()
{
    QTemporaryDir dir;
    QFile f(dir.filePath("Db_Ayar.ini"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The value ends in a slash, and the reader must trim it: folder comes back as /srv/veri, and
    // file names are then joined with a single slash.
    f.write("[DB_YOL]\nVeri Tabani Yol=/srv/veri/\n");
    f.close();
    const store::DbSettings s = store::readDbSettings(f.fileName());
    QCOMPARE(s.folder, QStringLiteral("/srv/veri"));
    // The registry file name is fixed, while a company file is its code plus the .Fdb suffix in
    // the same folder.
    QCOMPARE(store::registryPath(s.folder), QStringLiteral("/srv/veri/FIRMA.FDB"));
    QCOMPARE(store::companyPath(s.folder, "DEMO"), QStringLiteral("/srv/veri/DEMO.Fdb"));
    // A server prefix before the colon is kept as it stands, so kasa1:/srv/veri plus DEMO gives
    // kasa1:/srv/veri/DEMO.Fdb.
    QCOMPARE(store::companyPath("kasa1:/srv/veri", "DEMO"), QStringLiteral("kasa1:/srv/veri/DEMO.Fdb"));
    QVERIFY(data::Database::isRemotePath("kasa1:/srv/veri/DEMO.Fdb"));
    // A host followed by a slash and a port still counts as remote; a plain absolute path does
    // not.
    QVERIFY(data::Database::isRemotePath("kasa1/3051:/srv/veri/DEMO.Fdb"));
    QVERIFY(!data::Database::isRemotePath("/srv/veri/DEMO.Fdb"));
}

void TstDataModule::missingFolderGivesDataLayerError()
{
    TFrm_DataModule_Firma firma;
    QTemporaryDir dir;
    // A folder that does not exist and an empty folder string must both surface as data::DbError,
    // and the registry connection must stay closed.
    QVERIFY_THROWS_EXCEPTION(data::DbError, firma.openRegistry(dir.filePath("yok")));
    QVERIFY_THROWS_EXCEPTION(data::DbError, firma.openRegistry(QString()));
    QVERIFY(!firma.IBDatabase->isOpen());
}

void TstDataModule::demoFolderOpensAndSettingsApply()
{
    QTemporaryDir dir;
    // Builds a fresh folder holding the demo company and a named administrator, with forcedWrites
    // off for this scratch folder.
    store::BuildOptions o;
    o.demo = true;
    o.adminUser = "YONETICI";
    o.adminPassword = "Şifre-1";
    o.schemaDir = testsupport::schemaDir();
    o.forcedWrites = false;
    store::buildFolder(dir.path(), o);

    TFrm_DataModule_Firma firma;
    firma.openRegistry(dir.path());
    firma.Tbl_Firmalar->open();
    QVERIFY(firma.Tbl_Firmalar->locate("FIRMA_KODU", "DEMO"));
    firma.Tbl_Kullanicilar->open();
    QVERIFY(firma.Tbl_Kullanicilar->locate("KULLANICI_ADI", "YONETICI"));
    QVERIFY(firma.isAdministrator());
    // SIFRE holds a hash, so the typed non-ASCII password is checked through checkPassword instead
    // of being compared with the stored text.
    QVERIFY(store::checkPassword(firma.Tbl_Kullanicilar->value("SIFRE").toString(), "Şifre-1").ok);

    TFrm_DataModule dm;
    // Constructing the data module registers it as the instance that instance() returns.
    QCOMPARE(TFrm_DataModule::instance(), &dm);
    // The company file comes from the registry's DATA_YOL column, joined to the folder by
    // companyPath; the three other fields stay default.
    dm.openCompany({store::companyPath(dir.path(), firma.Tbl_Firmalar->value("DATA_YOL").toString()), {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    // With two money decimals, thousands are grouped with a dot, decimals follow a comma, and a
    // space ends the text: 1234.5 gives 1.234,50 followed by a space.
    QCOMPARE(dm.para_ondalik_format->format(1234.5), QStringLiteral("1.234,50 "));
    QCOMPARE(dm.miktar_ondalik_format->decimals(), 2);
    // The demo data must hold exactly 12 products with a barcode.
    QCOMPARE(data::Query::scalar(dm.IBDatabase, dm.Tr_List, "select count(*) from stok where barkod is not null").toInt(), 12);
    // A scanner reads only codes whose check digit is right.
    data::Query codes(dm.IBDatabase, dm.Tr_List, "select barkod from stok");
    for (const QVariantMap& r : codes.fetchAll()) {
        const QString code = r.value("BARKOD").toString();
        QCOMPARE(code.size(), 13);
        int sum = 0;
        // EAN-13 check: even positions weigh 1 and odd ones weigh 3, and the 13th digit brings the
        // total up to a multiple of ten. For example, a weighted sum of 87 needs a check digit of
        // (10 - 7) % 10 = 3.
        for (int i = 0; i < 12; ++i)
            sum += code.at(i).digitValue() * (i % 2 ? 3 : 1);
        QVERIFY2(code.at(12).digitValue() == (10 - sum % 10) % 10, qPrintable(code));
    }
    // Settings edits go through Tr_Edit1 and show after a re-read.
    dm.Tbl_Tanimlar->setValue("PARA_ONDALIK", 3);
    dm.Tbl_Tanimlar->post();
    // commitRetaining keeps Tbl_Tanimlar usable for the second edit. Para_Ondalik is called again
    // because the format only changes when the setting is re-read.
    dm.Tr_Edit1->commitRetaining();
    dm.Para_Ondalik();
    QCOMPARE(dm.para_ondalik_format->format(1234.5), QStringLiteral("1.234,500 "));
    // Restores two decimals and ends Tr_Edit1 with a full commit.
    dm.Tbl_Tanimlar->setValue("PARA_ONDALIK", 2);
    dm.Tbl_Tanimlar->post();
    dm.Tr_Edit1->commit();
    dm.Para_Ondalik();
}

void TstDataModule::everyDataSetOpens()
{
    // ScratchDb's own connection is closed first, so the data module opens the file by path with a
    // connection of its own.
    auto s = testsupport::ScratchDb::company();
    const QString path = s->path;
    s->db->close();
    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    const QStringList names = dm.dataSetNames();
    QVERIFY(names.size() >= 40);
    for (const QString& n : names) {
        data::DataSet* ds = dm.dataSet(n);
        try {
            // Data sets with a master are left for the master to open, as Tbl_Fatura_Satir is
            // below.
            if (!ds->master())
                ds->open();
        } catch (const data::DbError& e) {
            // The failure names the data set along with the database message, so a broken query is
            // reported by name.
            QFAIL(qPrintable(n + ": " + e.message()));
        }
    }
    // A new invoice header gets its key first; its lines follow it.
    dm.Tbl_Fatura->setParam("ID", -1);
    dm.Tbl_Fatura->open();
    dm.Tbl_Fatura->append();
    // The key is read after append but before post: the header has its key as soon as the row
    // exists, so lines can refer to it.
    const int id = dm.Tbl_Fatura->value("ID").toInt();
    QVERIFY(id > 0);
    dm.Tbl_Fatura->setValue("TIPI", 80);
    dm.Tbl_Fatura->post();
    // Posting the header must leave the lines data set open, with FATURA_ID set to the new key.
    QVERIFY(dm.Tbl_Fatura_Satir->isOpen());
    QCOMPARE(dm.Tbl_Fatura_Satir->param("FATURA_ID").toInt(), id);
    // Rolling back Tr_Edit discards the new header, leaving the scratch company unchanged.
    dm.Tr_Edit->rollback();
}

void TstDataModule::builderRefusesExistingFolder()
{
    QTemporaryDir dir;
    store::BuildOptions o;
    o.schemaDir = testsupport::schemaDir();
    // Default options build an empty folder: the registry plus a blank company file under
    // Bos_Data.
    store::buildFolder(dir.path(), o);
    QVERIFY(QFile::exists(dir.filePath("FIRMA.FDB")));
    QVERIFY(QFile::exists(dir.filePath("Bos_Data/DATA.FDB")));
    // The registry holds the user rows, so it must not be readable by group or others.
    QVERIFY((QFile::permissions(dir.filePath("FIRMA.FDB")) & (QFile::ReadOther | QFile::ReadGroup)) == 0);
    // A second build into a folder that already has a registry is refused with BuildError.
    QVERIFY_THROWS_EXCEPTION(store::BuildError, store::buildFolder(dir.path(), o));
    o.demo = true; // without an administrator
    QTemporaryDir other;
    // Demo data without an administrator is refused before any file is written, so the other
    // folder gets no FIRMA.FDB.
    QVERIFY_THROWS_EXCEPTION(store::BuildError, store::buildFolder(other.path(), o));
    QVERIFY(!QFile::exists(other.filePath("FIRMA.FDB")));
}

void TstDataModule::passwordHashes()
{
    const QString h = store::hashPassword("gizli");
    QVERIFY(store::isHashed(h));
    // The hash must not contain the plain text and, being salted, must differ between two hashes
    // of the same password.
    QVERIFY(!h.contains("gizli"));
    QVERIFY(h != store::hashPassword("gizli")); // salted
    QVERIFY(store::checkPassword(h, "gizli").ok);
    // Matching is case-sensitive, and an empty password never matches a hash.
    QVERIFY(!store::checkPassword(h, "Gizli").ok);
    QVERIFY(!store::checkPassword(h, "").ok);
    // A legacy plain row logs in once and asks to be rehashed.
    const auto legacy = store::checkPassword("eski", "eski");
    QVERIFY(legacy.ok && legacy.needsRehash);
    QVERIFY(!store::checkPassword("eski", "ESKI").ok);
    // An empty stored value accepts nothing, not even an empty password. A value shaped like a
    // hash but with bad fields fails instead of being compared as text.
    QVERIFY(!store::checkPassword("", "").ok);
    QVERIFY(!store::checkPassword("pbkdf2-sha256$x$y", "a").ok);
}

QTEST_GUILESS_MAIN(TstDataModule)
#include "tst_datamodule.moc"
