#pragma once
#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;

// Login: company, user name and password; on success the company database is opened and the
// main window takes over. Shown once per run; cancelling it ends the program.
class TFrm_Giris : public QDialog {
    Q_OBJECT
public:
    explicit TFrm_Giris(QWidget* parent = nullptr);

    // The database folder read from Db_Ayar.ini when the window showed.
    QString databaseFolder() const { return m_folder; }

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void FormShow();
    void bt_tamamClick();
    void login();

    QComboBox* Cmb_Firma;
    QLineEdit* Ed_Kullanici;
    QLineEdit* Ed_Sifre;
    QCheckBox* Chk_Animsa;
    QPushButton* bt_iptal;
    QPushButton* bt_tamam;
    QString m_folder;
    bool m_shown = false;
};
