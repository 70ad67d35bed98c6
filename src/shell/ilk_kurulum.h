#pragma once
#include <QWizard>

class QLineEdit;
class QRadioButton;

// The first run: Db_Ayar.ini names no database folder yet. Three steps: the company (a new one
// or the demonstration company), the administrator (password typed twice), the folder. "Bitir"
// builds the folder and writes Db_Ayar.ini; the login window then starts with the company and
// the administrator filled in. A folder that already holds a registry is only named.
class TFrm_Ilk_Kurulum : public QWizard {
    Q_OBJECT
public:
    enum Page { SirketSayfasi, YoneticiSayfasi, KlasorSayfasi };

    explicit TFrm_Ilk_Kurulum(QWidget* parent = nullptr);

    // True while the settings name no database folder.
    static bool needed();

    // After "Bitir": what the login window is given.
    QString companyCode() const { return m_companyCode; }
    QString userName() const { return m_userName; }
    QString folder() const { return m_folder; }

protected:
    bool validateCurrentPage() override;

private:
    bool checkCompany();
    bool checkAdministrator();
    bool finish();

    QRadioButton* Rb_Yeni;
    QRadioButton* Rb_Demo;
    QLineEdit* Ed_Firma_Kodu;
    QLineEdit* Ed_Unvan;
    QLineEdit* Ed_Vkn;
    QLineEdit* Ed_Kullanici;
    QLineEdit* Ed_Sifre;
    QLineEdit* Ed_Sifre_Tekrar;
    QLineEdit* Ed_Klasor;
    QString m_companyCode;
    QString m_userName;
    QString m_folder;
};
