// The login window on a real demo folder: every path of "&Tamam", the remembered login and the keys.
#include "fixture.h"

#include "shell/acilis.h"
#include "shell/commands.h"
#include "shell/giris.h"
#include "shell/mainform.h"
#include "shell/scrambler.h"
#include "store/password.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>

using namespace shelltest;

namespace {

struct LoginWindow {
    TFrm_Giris w;
    QComboBox* firma = w.findChild<QComboBox*>("cb_firma");
    QLineEdit* kullanici = w.findChild<QLineEdit*>("ed_kullanici");
    QLineEdit* sifre = w.findChild<QLineEdit*>("ed_sifre");
    QCheckBox* animsa = w.findChild<QCheckBox*>("chk_animsa");
    QPushButton* tamam = w.findChild<QPushButton*>("bt_tamam");

    // The constructor waits until the window reports it has loaded its company list, since that
    // may finish through the event loop.
    LoginWindow()
    {
        w.show();
        QTRY_VERIFY(w.isLoaded());
    }
    // Deleting the main window's instance, which is null when nobody logged in, stops one test's
    // main window from showing up in the next.
    ~LoginWindow() { delete TFrm_Ana_Form::instance.get(); }
    // Gives the focused child's object name, or an empty string when nothing in the window has
    // focus.
    QString focus() const { return w.focusWidget() ? w.focusWidget()->objectName() : QString(); }
    void fill(const QString& f, const QString& k, const QString& s, bool remember)
    {
        firma->setEditText(f);
        kullanici->setText(k);
        sifre->setText(s);
        animsa->setChecked(remember);
    }
};

// Opens the same ini file the login writes the remembered values to.
QSettings acilis(const Folder& folder) { return QSettings(folder.acilisIni(), QSettings::IniFormat); }

} // namespace

class TstGiris : public QObject {
    Q_OBJECT
private slots:
    void loginPaths_data();
    void loginPaths();
    void rememberedLoginFillsTheWindow();
    void clearedBoxForgetsTheLogin();
    void plainPasswordIsRehashedOnce();
    void keyboard();
    void unreachableDatabases();
    void loginIsRememberedAfterTheStartUpWindows();
};

void TstGiris::loginPaths_data()
{
    QTest::addColumn<QString>("firma");
    QTest::addColumn<QString>("kullanici");
    QTest::addColumn<QString>("sifre");
    QTest::addColumn<bool>("remember");
    QTest::addColumn<QString>("message");  // empty: no box
    QTest::addColumn<QString>("focus");    // where the caret is afterwards
    QTest::addColumn<bool>("loggedIn");

    const QString wrongUser = QStringLiteral("Yanlış Kullanıcı Adı");
    const QString wrongPassword = QStringLiteral("Yanlış Şifre");
    // The first five rows are turned away with no box, and the caret goes back to the company box.
    // They cover an unknown company, a company typed in a different case, and any empty field.
    QTest::newRow("unknown company") << "YOK" << kAdmin << kAdminPassword << true << QString() << "cb_firma" << false;
    QTest::newRow("company in other case") << "demo" << kAdmin << kAdminPassword << true << QString() << "cb_firma" << false;
    QTest::newRow("empty company") << "" << kAdmin << kAdminPassword << true << QString() << "cb_firma" << false;
    QTest::newRow("empty user") << "DEMO" << "" << kAdminPassword << true << QString() << "cb_firma" << false;
    QTest::newRow("empty password") << "DEMO" << kAdmin << "" << true << QString() << "cb_firma" << false;
    // User names and passwords compare case-sensitively, so a different case fails exactly as a
    // wrong value would.
    QTest::newRow("unknown user") << "DEMO" << "HAKAN" << kAdminPassword << true << wrongUser << "ed_kullanici" << false;
    QTest::newRow("user in other case") << "DEMO" << "yonetici" << kAdminPassword << true << wrongUser << "ed_kullanici" << false;
    QTest::newRow("wrong password") << "DEMO" << kAdmin << "yanlis" << true << wrongPassword << "ed_sifre" << false;
    QTest::newRow("password in other case") << "DEMO" << kAdmin << "yön-123" << true << wrongPassword << "ed_sifre" << false;
    // This is the cashier's real password, and it must not log the administrator in.
    QTest::newRow("another user's password") << "DEMO" << kAdmin << kCashierPassword << true << wrongPassword << "ed_sifre" << false;
    // Only the last two rows log in. Their focus column is never read, because focus is checked
    // only after a failed login.
    QTest::newRow("administrator, remembered") << "DEMO" << kAdmin << kAdminPassword << true << QString() << "" << true;
    QTest::newRow("cashier, not remembered") << "DEMO" << kCashier << kCashierPassword << false << QString() << "" << true;
}

void TstGiris::loginPaths()
{
    QFETCH(QString, firma);
    QFETCH(QString, kullanici);
    QFETCH(QString, sifre);
    QFETCH(bool, remember);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, loggedIn);

    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    LoginWindow login;
    // The window starts on the company box and lists exactly one company, the session's own.
    QCOMPARE(login.focus(), QStringLiteral("cb_firma"));
    QCOMPARE(login.firma->count(), 1);
    login.fill(firma, kullanici, sifre, remember);
    login.tamam->click();

    if (message.isEmpty()) {
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    } else {
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    }
    // Success is checked from three sides: a main window exists, the login window is hidden, and
    // the connection is open.
    QCOMPARE(bool(TFrm_Ana_Form::instance), loggedIn);
    QCOMPARE(login.w.isVisible(), !loggedIn);
    QCOMPARE(s.dm.IBDatabase->isOpen(), loggedIn);
    if (!loggedIn) {
        QCOMPARE(login.focus(), focus);
        // A failed login writes no ini file at all, whatever the remember box says.
        QVERIFY(!QFile::exists(s.folder.acilisIni()));
        return;
    }

    QCOMPARE(login.w.result(), int(QDialog::Accepted));
    QVERIFY(TFrm_Ana_Form::instance->isVisible());
    // The registry rests on the chosen company and the logged-in user.
    QCOMPARE(s.firma.Tbl_Firmalar->value("FIRMA_KODU").toString(), QStringLiteral("DEMO"));
    QCOMPARE(s.firma.Tbl_Kullanicilar->value("KULLANICI_ADI").toString(), kullanici);
    QCOMPARE(s.dm.IBDatabase->databaseName(), s.folder.data() + QStringLiteral("/DEMO.Fdb"));
    // Every connection of the session names the user to the database's change log: the
    // company's own, and one opened later (a report's, a tool's).
    {
        data::Transaction tr(s.dm.IBDatabase);
        // The user name is read back from the USER_SESSION context variable on the main
        // connection.
        QCOMPARE(data::Query::scalar(s.dm.IBDatabase, &tr,
                                     "select rdb$get_context('USER_SESSION', 'ROZUZA_KULLANICI') from rdb$database")
                     .toString(),
                 kullanici);
        tr.commit();
        // A second connection is opened afterwards, and its update must still be logged under the
        // same user in islem_gecmisi.
        auto later = s.folder.connect(QStringLiteral("DEMO.Fdb"));
        data::Transaction tr2(later.get());
        data::Query::execute(later.get(), &tr2,
                             "update stok set satis_fiyat = coalesce(satis_fiyat, 0) + 1 where id = (select min(id) from stok)");
        tr2.commit();
        QCOMPARE(s.folder.committed("DEMO.Fdb", "select first 1 kullanici from islem_gecmisi order by id desc").toString(),
                 kullanici);
    }

    QSettings ini = acilis(s.folder);
    // ANIMSA is stored as the text "True" or "False". The other three values are emptied when the
    // login is not remembered.
    QCOMPARE(ini.value("ACILIS/ANIMSA").toString(), remember ? QStringLiteral("True") : QStringLiteral("False"));
    QCOMPARE(ini.value("ACILIS/FIRMA").toString(), remember ? firma : QString());
    QCOMPARE(ini.value("ACILIS/KULLANICI").toString(), remember ? kullanici : QString());
    const QString stored = ini.value("ACILIS/SIFRE").toString();
    QCOMPARE(stored.isEmpty(), !remember);
    // The password is stored scrambled, never as typed. Unscrambling must return it exactly, or an
    // empty string when nothing is remembered.
    QVERIFY(!stored.contains(sifre));
    QCOMPARE(scrambler::unscramble(stored), remember ? sifre : QString());
    // Every permission bit other than owner and user read and write must be clear.
    QCOMPARE(QFile::permissions(s.folder.acilisIni()) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
             QFile::Permissions());
}

void TstGiris::rememberedLoginFillsTheWindow()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    // Written by an earlier run; the reminder switch beside it must survive.
    {
        QSettings ini(s.folder.acilisIni(), QSettings::IniFormat);
        ini.setValue("UYARI/DURUM", "False");
    }
    // The file is first made readable by others, so the check below shows that writeRemembered
    // removes that bit.
    QFile::setPermissions(s.folder.acilisIni(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther);
    shell::writeRemembered({true, "DEMO", kAdmin, kAdminPassword});
    QVERIFY(!(QFile::permissions(s.folder.acilisIni()) & QFile::ReadOther));

    LoginWindow login;
    QCOMPARE(login.firma->currentText(), QStringLiteral("DEMO"));
    QCOMPARE(login.kullanici->text(), kAdmin);
    QCOMPARE(login.sifre->text(), kAdminPassword);
    QVERIFY(login.animsa->isChecked());
    // With every field filled from the ini file, focus goes straight to the button.
    QCOMPARE(login.focus(), QStringLiteral("bt_tamam"));

    QTest::keyClick(login.tamam, Qt::Key_Return); // one Enter logs in
    QVERIFY(TFrm_Ana_Form::instance);
    QVERIFY(answers.boxes().isEmpty());
    // The value written earlier survives the login's rewrite of the same file.
    QCOMPARE(acilis(s.folder).value("UYARI/DURUM").toString(), QStringLiteral("False"));
}

void TstGiris::clearedBoxForgetsTheLogin()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    shell::writeRemembered({true, "DEMO", kAdmin, kAdminPassword});
    {
        LoginWindow login;
        // The box is unchecked just before the login, so ANIMSA is written as False and the stored
        // values are cleared.
        login.animsa->setChecked(false);
        login.tamam->click();
        QVERIFY(TFrm_Ana_Form::instance);
    }
    QCOMPARE(acilis(s.folder).value("ACILIS/ANIMSA").toString(), QStringLiteral("False"));
    // Values are read whatever ANIMSA says; they were emptied, so the next start is empty.
    LoginWindow next;
    QVERIFY(!next.animsa->isChecked());
    QCOMPARE(next.firma->currentText(), QString());
    QCOMPARE(next.kullanici->text(), QString());
    QCOMPARE(next.sifre->text(), QString());
    QCOMPARE(next.focus(), QStringLiteral("cb_firma"));
}

void TstGiris::plainPasswordIsRehashedOnce()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    // An unhashed password is written straight into the cashier's row and committed.
    data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction,
                         "update kullanici set sifre = 'eski-sifre' where kullanici_adi = :K", {{"K", kCashier}});
    s.firma.IBTransaction->commit();
    {
        LoginWindow login;
        // Only the first letter's case differs, and the plain-text comparison still refuses it.
        login.fill("DEMO", kCashier, "Eski-sifre", false);
        login.tamam->click();
        QCOMPARE(answers.texts(), QStringList{"Yanlış Şifre"});
        QVERIFY(!TFrm_Ana_Form::instance);
        login.sifre->setText("eski-sifre");
        login.tamam->click();
        QVERIFY(TFrm_Ana_Form::instance);
    }
    const QString stored =
        s.folder.committed("FIRMA.FDB", "select sifre from kullanici where kullanici_adi = :K", {{"K", kCashier}}).toString();
    // After the successful login, the stored value is a hash that accepts the password and needs
    // no further rehash, so the next login leaves it as it is.
    QVERIFY(store::isHashed(stored));
    QVERIFY(store::checkPassword(stored, "eski-sifre").ok);
    QVERIFY(!store::checkPassword(stored, "eski-sifre").needsRehash);
}

void TstGiris::keyboard()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    LoginWindow login;
    login.firma->setEditText("DEMO");
    // Return in the company box moves on to the user box instead of submitting.
    QTest::keyClick(login.firma, Qt::Key_Return);
    QCOMPARE(login.focus(), QStringLiteral("ed_kullanici"));
    // Up and Down step between the three fields in order, and Enter in the user box acts like
    // Return.
    QTest::keyClick(login.kullanici, Qt::Key_Up);
    QCOMPARE(login.focus(), QStringLiteral("cb_firma"));
    QTest::keyClick(login.kullanici, Qt::Key_Down);
    QCOMPARE(login.focus(), QStringLiteral("ed_sifre"));
    QTest::keyClick(login.sifre, Qt::Key_Up);
    QCOMPARE(login.focus(), QStringLiteral("ed_kullanici"));
    QTest::keyClick(login.kullanici, Qt::Key_Enter);
    QCOMPARE(login.focus(), QStringLiteral("ed_sifre"));
    QTest::keyClicks(login.kullanici, kAdmin);
    QTest::keyClicks(login.sifre, "yanlis");
    QTest::keyClick(login.sifre, Qt::Key_Return); // presses "&Tamam"
    // The first Return with a wrong password shows the refusal box. After the password is
    // corrected, the second Return logs in from the same window.
    QCOMPARE(answers.texts(), QStringList{"Yanlış Şifre"});
    login.sifre->setText(kAdminPassword);
    QTest::keyClick(login.sifre, Qt::Key_Return);
    QVERIFY(TFrm_Ana_Form::instance);
}

void TstGiris::unreachableDatabases()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    // A company whose database file is missing: the data layer's error, the window stays for another try.
    data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction,
                         "insert into firma_tanim (id, firma_kodu, data_yol) values (gen_id(gen_firma_tanim_id, 1), 'KAYIP', 'KAYIP')");
    s.firma.IBTransaction->commit();
    {
        LoginWindow login;
        login.fill("KAYIP", kAdmin, kAdminPassword, true);
        login.tamam->click();
        QCOMPARE(answers.boxes().size(), 1);
        QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
        // The error names the missing company database. The same window then logs into DEMO
        // without being reopened.
        QVERIFY(answers.last().text.contains("KAYIP"));
        QVERIFY(!TFrm_Ana_Form::instance);
        QVERIFY(login.w.isVisible());
        login.firma->setEditText("DEMO");
        login.tamam->click();
        QVERIFY(TFrm_Ana_Form::instance);
    }

    // No registry at the folder of Db_Ayar.ini: the error shows and there is nothing to log into.
    answers.clear();
    // The ini's database path is pointed at a folder that does not exist. The next window then
    // fails while loading, shows one critical box and keeps its Tamam button disabled.
    QSettings(s.folder.ayarlar() + "/Db_Ayar.ini", QSettings::IniFormat).setValue("DB_YOL/Veri Tabani Yol", s.folder.dir.filePath("yok"));
    LoginWindow login;
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    QVERIFY(!login.tamam->isEnabled());
}

void TstGiris::loginIsRememberedAfterTheStartUpWindows()
{
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    {
        auto db = s.folder.connect("DEMO.Fdb");
        data::Transaction tr(db.get());
        // Setting acilis_hizlisatis to 'True' makes the login open the HizliSatis window at
        // start-up, which the count below confirms.
        data::Query::execute(db.get(), &tr, "update tanimlar set acilis_hizlisatis = 'True'");
        tr.commit();
    }
    bool rememberedEarly = true;
    int opened = 0;
    // This opener replaces the real window. It counts its calls, checks that it was opened at
    // start-up, and notes whether the ini file already existed at that moment.
    shell::registerWindow(shell::Window::HizliSatis, {{}, [&](const shell::CommandContext& c) {
                                                          ++opened;
                                                          QVERIFY(c.atStartup);
                                                          rememberedEarly = QFile::exists(s.folder.acilisIni());
                                                      }});
    {
        LoginWindow login;
        login.fill("DEMO", kAdmin, kAdminPassword, true);
        login.tamam->click();
        QVERIFY(TFrm_Ana_Form::instance);
    }
    // It is unregistered so the counting opener does not outlive this test.
    shell::unregisterWindow(shell::Window::HizliSatis);
    QCOMPARE(opened, 1);
    // The ini file did not exist yet when the start-up window opened, so the login is remembered
    // only after the start-up windows. By the end, it holds the user.
    QVERIFY(!rememberedEarly);
    QCOMPARE(acilis(s.folder).value("ACILIS/KULLANICI").toString(), kAdmin);
    s.dm.Tr_Edit->rollback();
}

QTEST_MAIN(TstGiris)
#include "tst_giris.moc"
