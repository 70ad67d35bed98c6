#pragma once
#include "data/database.h"
#include "data/dataset.h"
#include "data/transaction.h"
#include "settings.h"

#include <QObject>

// The company registry: companies and users, one connection and one transaction.
class TFrm_DataModule_Firma : public QObject {
    Q_OBJECT
public:
    explicit TFrm_DataModule_Firma(QObject* parent = nullptr);
    ~TFrm_DataModule_Firma() override;
    static TFrm_DataModule_Firma* instance();

    data::Database* IBDatabase;
    data::Transaction* IBTransaction;
    data::DataSet* Tbl_Firmalar;     // read only; rests on the chosen company after login
    data::DataSet* Tbl_Firma_Tanim;  // editing in the company window
    data::DataSet* Tbl_Kullanicilar; // rests on the logged-in user after login
    data::DataSet* Tbl_Kullanici;    // editing in the users window

    // Reads Db_Ayar.ini (or takes the given folder) and opens FIRMA.FDB there.
    void openRegistry(const QString& folder, const store::DbSettings& credentials = {});
    QString dbFolder() const { return m_folder; }
    store::DbSettings dbSettings() const { return m_settings; }

    // The logged-in user's row of Tbl_Kullanicilar.
    bool isAdministrator() const;
    QString userFullName() const;
    int userId() const;

private:
    QString m_folder;
    store::DbSettings m_settings;
};
