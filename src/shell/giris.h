#pragma once
#include <QDateTime>
#include <QDialog>

class QCheckBox;
class QLabel;
class QTimer;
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
    // The registry has been opened (or failed to open) and the remembered login read. This
    // happens right after the window first appears, so that it appears without waiting for
    // the database engine to start; "&Tamam" stays disabled until then.
    bool isLoaded() const { return m_loaded; }
    // What a first start shows when nobody has logged in with these settings yet: the company
    // (the first of the list when empty or unknown) and the user name, the caret then in the password.
    void suggest(const QString& company, const QString& user);

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void load();
    void FormShow();
    void bt_tamamClick();
    void login();
    // Shows the wait a run of wrong passwords started, counting down.
    void showWait(int seconds);
    void tick();

    QComboBox* Cmb_Firma;
    QLineEdit* Ed_Kullanici;
    QLineEdit* Ed_Sifre;
    QCheckBox* Chk_Animsa;
    QPushButton* bt_iptal;
    QPushButton* bt_tamam;
    QLabel* lb_bekleme;
    QTimer* m_waitTimer;
    QDateTime m_waitEnds;
    QString m_folder;
    QString m_suggestedCompany;
    QString m_suggestedUser;
    bool m_prefilled = false;
    bool m_shown = false;
    bool m_loadScheduled = false;
    bool m_loaded = false;
};
