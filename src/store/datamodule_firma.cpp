/*
 * Builds the company registry: one connection, one transaction and four datasets over the company
 * and user tables, and registers itself as the process-wide instance. openRegistry remembers the
 * folder and credentials, reconnects to the path store::registryPath derives from the folder, and
 * upgrades the schema as "registry". The user accessors read whichever row Tbl_Kullanicilar
 * currently stands on.
 */
#include "datamodule_firma.h"

#include "schemaupgrade.h"

#include "codes.h"

namespace {
// Set by the constructor and cleared only by the destructor of the same object.
TFrm_DataModule_Firma* g_firma = nullptr;
}

TFrm_DataModule_Firma::TFrm_DataModule_Firma(QObject* parent) : QObject(parent)
{
    g_firma = this;
    IBDatabase = new data::Database(this);
    IBTransaction = new data::Transaction(IBDatabase, this);

    Tbl_Firmalar = new data::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firmalar->setObjectName(QStringLiteral("Tbl_Firmalar"));
    Tbl_Firmalar->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM"));
    // A table is set but the dataset is read only, so no writes pass through it; Tbl_Firma_Tanim
    // is the editable view of the same table.
    Tbl_Firmalar->setTable(QStringLiteral("FIRMA_TANIM"));
    Tbl_Firmalar->setReadOnly(true);

    Tbl_Firma_Tanim = new data::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Firma_Tanim->setObjectName(QStringLiteral("Tbl_Firma_Tanim"));
    Tbl_Firma_Tanim->setSelectSql(QStringLiteral("SELECT * FROM FIRMA_TANIM ORDER BY ID"));
    Tbl_Firma_Tanim->setTable(QStringLiteral("FIRMA_TANIM"));
    Tbl_Firma_Tanim->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));

    Tbl_Kullanicilar = new data::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanicilar->setObjectName(QStringLiteral("Tbl_Kullanicilar"));
    Tbl_Kullanicilar->setSelectSql(QStringLiteral("select * from kullanici"));
    Tbl_Kullanicilar->setTable(QStringLiteral("KULLANICI"));

    Tbl_Kullanici = new data::DataSet(IBDatabase, IBTransaction, this);
    Tbl_Kullanici->setObjectName(QStringLiteral("Tbl_Kullanici"));
    Tbl_Kullanici->setSelectSql(QStringLiteral("select * from kullanici order by id"));
    Tbl_Kullanici->setTable(QStringLiteral("KULLANICI"));
    // Users draw their keys from the companies' sequence.
    Tbl_Kullanici->setGenerator(QStringLiteral("GEN_FIRMA_TANIM_ID"));
}

TFrm_DataModule_Firma::~TFrm_DataModule_Firma()
{
    if (g_firma == this)
        g_firma = nullptr;
}

TFrm_DataModule_Firma* TFrm_DataModule_Firma::instance() { return g_firma; }

void TFrm_DataModule_Firma::openRegistry(const QString& folder, const store::DbSettings& credentials)
{
    m_folder = folder;
    m_settings = credentials;
    // The opened folder overrides any folder carried in the credentials, so dbSettings reports
    // where the registry actually is.
    m_settings.folder = folder;
    IBDatabase->close();
    data::ConnectParams p;
    p.path = store::registryPath(folder);
    p.user = credentials.user;
    p.password = credentials.password;
    IBDatabase->setParams(p);
    IBDatabase->open();
    store::upgradeSchema(IBDatabase, QStringLiteral("registry"));
}

bool TFrm_DataModule_Firma::isAdministrator() const
{
    // False while the user list is closed. Otherwise the YONETICI text must equal codes::True
    // exactly.
    return Tbl_Kullanicilar->isOpen() && Tbl_Kullanicilar->value(QStringLiteral("YONETICI")).toString() == codes::True;
}

// Unlike isAdministrator, this does not check that the dataset is open.
QString TFrm_DataModule_Firma::userFullName() const { return Tbl_Kullanicilar->value(QStringLiteral("ADI_SOYADI")).toString(); }

int TFrm_DataModule_Firma::userId() const { return Tbl_Kullanicilar->value(QStringLiteral("ID")).toInt(); }
