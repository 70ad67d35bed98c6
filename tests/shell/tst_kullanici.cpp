// The users window: adding, changing and deleting users with every message, hashed passwords,
// the last administrator, and the logged-in user staying logged in.
#include "fixture.h"

#include "shell/kullanici.h"
#include "store/password.h"
#include "ui/datagrid.h"
#include "ui/verticalgrid.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

using namespace shelltest;

namespace {

// UsersWindow opens the users window through its single instance, finds the child widgets by
// object name and shows it; its destructor deletes whatever instance is still open, so every test
// starts without a window. The members are initialised in declaration order, so w must stay first
// because the lookups below use it. press and enabled need a name that matches a QPushButton
// child, since findChild returns null otherwise.
struct UsersWindow {
    TFrm_Kullanici* w = TFrm_Kullanici::instance.open([] { return new TFrm_Kullanici; });
    ui::VerticalGrid* details = w->findChild<ui::VerticalGrid*>("vgrid_kullanici");
    ui::DataGrid* grid = w->findChild<ui::DataGrid*>("grid_kullanici");
    QCheckBox* yonetici = w->findChild<QCheckBox*>("chk_yonetici");
    QTabWidget* pages = w->findChild<QTabWidget*>("pg_kullanici");

    UsersWindow() { w->show(); }
    ~UsersWindow() { delete TFrm_Kullanici::instance.get(); }
    void press(const char* name) { w->findChild<QPushButton*>(name)->click(); }
    bool enabled(const char* name) const { return w->findChild<QPushButton*>(name)->isEnabled(); }
};

// The column text is pasted into the SQL while the name is bound as :K, so column may also be an
// expression such as count(*), which refusedDeletions uses to check that a row is gone. Only
// committed rows are seen, which is how the tests tell saved work from rows still being edited.
QVariant committedUser(const Session& s, const QString& column, const QString& name)
{
    return s.folder.committed("FIRMA.FDB", "select " + column + " from kullanici where kullanici_adi = :K", {{"K", name}});
}

// The default Session holds two users, which is why the tests start from a count of 2.
int committedUsers(const Session& s) { return s.folder.committed("FIRMA.FDB", "select count(*) from kullanici").toInt(); }

// These texts are compared exactly, so they must match the window's messages character for
// character, including the line break.
const QString kLastAdminDelete = QStringLiteral("En az bir yönetici kullanıcı bulunmalıdır !\nSon yönetici kullanıcı silinemez.");
const QString kLastAdminFlag =
    QStringLiteral("En az bir yönetici kullanıcı bulunmalıdır !\nSon yöneticinin yönetici yetkisi kaldırılamaz.");

} // namespace

// Each slot builds its own ScriptedResponder, Session and window, so no state carries over from
// one test to the next.
class TstKullanici : public QObject {
    Q_OBJECT
private slots:
    void addStoresAHashedNonAdministrator();
    void emptyNameOrPasswordIsRefused_data();
    void emptyNameOrPasswordIsRefused();
    void changeKeepsOrReplacesThePassword();
    void deleteAsksAndCommits();
    void refusedDeletions();
    void lastAdministratorKeepsTheFlag();
    void loggedInUserStaysLoggedIn();
    void noUsersAtAll();
    void closingWhileEditingAsks();
};

void TstKullanici::addStoresAHashedNonAdministrator()
{
    ui::ScriptedResponder answers;
    Session s;
    UsersWindow u;
    QCOMPARE(u.w->windowTitle(), QStringLiteral("Kullanıcı Bilgisi"));
    // The Session seeds two users, and the password column is masked with a fixed six asterisks.
    QCOMPARE(u.grid->rowCount(), 2);
    // Stored passwords never show, not even as their length.
    for (int r = 0; r < u.grid->rowCount(); ++r)
        QCOMPARE(u.grid->displayText(r, "SIFRE"), QStringLiteral("******"));

    u.press("bt_kullanici_ekle");
    QCOMPARE(u.w->mode(), TFrm_Kullanici::Adding);
    QCOMPARE(u.pages->currentIndex(), 1);
    QVERIFY(!u.enabled("bt_kapat") && u.enabled("bt_kaydet") && u.enabled("bt_vazgec"));
    QVERIFY(!u.yonetici->isChecked());
    // "Ekle" appends a row to Tbl_Kullanici at once (3 rows), but nothing reaches the database
    // before "Kaydet" (still 2 committed).
    QCOMPARE(s.firma.Tbl_Kullanici->rowCount(), 3);
    QCOMPARE(committedUsers(s), 2);

    u.details->setValue("KULLANICI_ADI", "ALİ");
    u.details->setValue("SIFRE", "Gizli-1");
    u.details->setValue("ADI_SOYADI", "Ali Veli");
    // The editor masks the typed password too, so its length does not show.
    QCOMPARE(u.details->displayText("SIFRE"), QStringLiteral("******"));
    u.press("bt_kaydet");
    // Any message box here is a failure, and QVERIFY2 prints the texts of the boxes to show which
    // one appeared.
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    QCOMPARE(u.w->mode(), TFrm_Kullanici::Browsing);
    QCOMPARE(u.pages->currentIndex(), 0);
    QVERIFY(u.enabled("bt_kapat") && !u.enabled("bt_kaydet"));

    // The committed value must be a hash, yet the typed plain text still has to verify against it.
    const QString stored = committedUser(s, "sifre", "ALİ").toString();
    QVERIFY(store::isHashed(stored));
    QVERIFY(store::checkPassword(stored, "Gizli-1").ok);
    // The administrator flag is stored as the text "False" or "True", and a new user starts as
    // "False".
    QCOMPARE(committedUser(s, "yonetici", "ALİ").toString(), QStringLiteral("False"));
    QCOMPARE(committedUser(s, "adi_soyadi", "ALİ").toString(), QStringLiteral("Ali Veli"));
    QCOMPARE(u.grid->rowCount(), 3);
}

// The three rows cover a missing name, a missing password and both missing, and each must give the
// same single message.
void TstKullanici::emptyNameOrPasswordIsRefused_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("password");
    QTest::newRow("no name") << "" << "sifre";
    QTest::newRow("no password") << "AHMET" << "";
    QTest::newRow("neither") << "" << "";
}

void TstKullanici::emptyNameOrPasswordIsRefused()
{
    QFETCH(QString, name);
    QFETCH(QString, password);
    ui::ScriptedResponder answers;
    Session s;
    UsersWindow u;
    u.press("bt_kullanici_ekle");
    // Empty fields are left untouched rather than set to an empty string, so each keeps its value
    // from the new row.
    if (!name.isEmpty())
        u.details->setValue("KULLANICI_ADI", name);
    if (!password.isEmpty())
        u.details->setValue("SIFRE", password);
    u.press("bt_kaydet");
    // The two spaces before "Boş" are part of the compared text.
    QCOMPARE(answers.texts(), QStringList{"Kullanıcı Adı ve Şifre  Boş Bırakılamaz !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Information);
    // The refusal keeps the window in Adding, so the user can complete the fields, and nothing is
    // committed.
    QCOMPARE(u.w->mode(), TFrm_Kullanici::Adding);
    QCOMPARE(committedUsers(s), 2);
    // "Vazgeç" removes the appended row again, back to the two seeded users.
    u.press("bt_vazgec");
    QCOMPARE(s.firma.Tbl_Kullanici->rowCount(), 2);
    QCOMPARE(committedUsers(s), 2);
}

void TstKullanici::changeKeepsOrReplacesThePassword()
{
    ui::ScriptedResponder answers;
    Session s;
    UsersWindow u;
    // The stored hash is captured first, so the test can show that a save without a new password
    // leaves it unchanged.
    const QString hash = committedUser(s, "sifre", kCashier).toString();
    // locate moves Tbl_Kullanici's current row, and "Değiştir" edits whichever row is current.
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kCashier));
    u.press("bt_kullanici_degistir");
    QCOMPARE(u.w->mode(), TFrm_Kullanici::Changing);
    u.details->setValue("ADI_SOYADI", "Ayşe Yılmaz");
    u.press("bt_kaydet");
    QCOMPARE(committedUser(s, "adi_soyadi", kCashier).toString(), QStringLiteral("Ayşe Yılmaz"));
    QCOMPARE(committedUser(s, "sifre", kCashier).toString(), hash);

    u.press("bt_kullanici_degistir");
    u.details->setValue("SIFRE", "yeni-sifre");
    u.press("bt_kaydet");
    const QString changed = committedUser(s, "sifre", kCashier).toString();
    // A typed password replaces the hash: the new text verifies and the cashier's old password no
    // longer does.
    QVERIFY(changed != hash);
    QVERIFY(store::checkPassword(changed, "yeni-sifre").ok);
    QVERIFY(!store::checkPassword(changed, kCashierPassword).ok);

    // "Vazgeç" drops the change.
    u.press("bt_kullanici_degistir");
    u.details->setValue("ADI_SOYADI", "Vazgeçilen");
    u.press("bt_vazgec");
    QCOMPARE(committedUser(s, "adi_soyadi", kCashier).toString(), QStringLiteral("Ayşe Yılmaz"));
    // Both the committed row and the dataset's current value keep the last saved name, so "Vazgeç"
    // also reverts the row being edited.
    QCOMPARE(s.firma.Tbl_Kullanici->value("ADI_SOYADI").toString(), QStringLiteral("Ayşe Yılmaz"));
    QVERIFY(answers.boxes().isEmpty());
}

void TstKullanici::deleteAsksAndCommits()
{
    ui::ScriptedResponder answers;
    Session s;
    UsersWindow u;
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kCashier));
    // Answers are queued before the question, and the responder answers with the next queued
    // button.
    answers.enqueue(ui::MessageButton::No);
    u.press("bt_kullanici_sil");
    QCOMPARE(answers.texts(), QStringList{"Kullanıcı kaydını silmek istiyor musunuz ?"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Warning);
    QCOMPARE(answers.last().buttons, ui::MessageButtons(ui::MessageButton::Yes | ui::MessageButton::No));
    QCOMPARE(committedUsers(s), 2);

    answers.enqueue(ui::MessageButton::Yes);
    u.press("bt_kullanici_sil");
    // "Evet" removes the row from the dataset, from the database and from the grid.
    QCOMPARE(s.firma.Tbl_Kullanici->rowCount(), 1);
    QCOMPARE(committedUsers(s), 1);
    QCOMPARE(u.grid->rowCount(), 1);

    // One user left: nothing more to delete.
    answers.clear();
    u.press("bt_kullanici_sil");
    QCOMPARE(answers.texts(), QStringList{"Tek Kullanıcıda Silme İşlemi Yapılamaz !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(committedUsers(s), 1);
}

void TstKullanici::refusedDeletions()
{
    ui::ScriptedResponder answers;
    // The session is logged in as the cashier, so the administrator is not the logged-in user
    // here.
    Session s(kCashier);
    UsersWindow u;
    // The only administrator, while a cashier is logged in.
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kAdmin));
    // No answer is queued: the last administrator is refused with a warning before any
    // confirmation is asked.
    u.press("bt_kullanici_sil");
    QCOMPARE(answers.texts(), QStringList{kLastAdminDelete});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    // The logged-in user.
    answers.clear();
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kCashier));
    u.press("bt_kullanici_sil");
    QCOMPARE(answers.texts(), QStringList{"Oturum açmış olan kullanıcı silinemez !"});
    QCOMPARE(committedUsers(s), 2);

    // With a second administrator the first may go.
    data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction,
                         "insert into kullanici (id, kullanici_adi, sifre, yonetici) values (gen_id(gen_firma_tanim_id, 1), 'IKINCI', 'x', 'True')");
    s.firma.IBTransaction->commitRetaining();
    s.firma.Tbl_Kullanici->refresh();
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kAdmin));
    answers.clear();
    // Nothing is queued, yet the row is gone afterwards, so the responder's answer on an empty
    // queue lets the deletion go ahead.
    u.press("bt_kullanici_sil");
    QCOMPARE(answers.texts(), QStringList{"Kullanıcı kaydını silmek istiyor musunuz ?"});
    QCOMPARE(committedUser(s, "count(*)", kAdmin).toInt(), 0);
}

void TstKullanici::lastAdministratorKeepsTheFlag()
{
    ui::ScriptedResponder answers;
    Session s;
    UsersWindow u;
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kAdmin));
    QVERIFY(u.yonetici->isChecked());
    u.press("bt_kullanici_degistir");
    u.yonetici->setChecked(false);
    u.press("bt_kaydet");
    // Clearing the last administrator's flag is refused on save, the window stays in Changing and
    // the committed flag stays "True".
    QCOMPARE(answers.texts(), QStringList{kLastAdminFlag});
    QCOMPARE(u.w->mode(), TFrm_Kullanici::Changing);
    QCOMPARE(committedUser(s, "yonetici", kAdmin).toString(), QStringLiteral("True"));

    // Making the cashier an administrator first lets the flag go.
    u.yonetici->setChecked(true);
    u.press("bt_kaydet");
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kCashier));
    u.press("bt_kullanici_degistir");
    u.yonetici->setChecked(true);
    u.press("bt_kaydet");
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kAdmin));
    u.press("bt_kullanici_degistir");
    u.yonetici->setChecked(false);
    answers.clear();
    u.press("bt_kaydet");
    // With the cashier now an administrator, the first one may drop the flag and no message
    // appears.
    QVERIFY(answers.boxes().isEmpty());
    QCOMPARE(committedUser(s, "yonetici", kAdmin).toString(), QStringLiteral("False"));
    QCOMPARE(committedUser(s, "yonetici", kCashier).toString(), QStringLiteral("True"));
    // The logged-in administrator's rights follow at the next check.
    QVERIFY(!s.firma.isAdministrator());
}

void TstKullanici::loggedInUserStaysLoggedIn()
{
    ui::ScriptedResponder answers;
    Session s(kCashier);
    // Tbl_Kullanicilar holds the logged-in user. Its cursor sits past row 0, so a save that reset
    // it to the first row would show a different user.
    QVERIFY(s.firma.Tbl_Kullanicilar->currentRow() > 0); // not the first row
    UsersWindow u;
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kAdmin));
    u.press("bt_kullanici_degistir");
    u.details->setValue("ADI_SOYADI", "Patron");
    u.press("bt_kaydet");
    // Saving another user's row leaves the login dataset, the full name and the rights of the
    // logged-in cashier as they were.
    QCOMPARE(s.firma.Tbl_Kullanicilar->value("KULLANICI_ADI").toString(), kCashier);
    QCOMPARE(s.firma.userFullName(), kCashierName);
    QVERIFY(!s.firma.isAdministrator());

    // A change to the logged-in user's own row shows at once.
    QVERIFY(s.firma.Tbl_Kullanici->locate("KULLANICI_ADI", kCashier));
    u.press("bt_kullanici_degistir");
    // Making the logged-in cashier an administrator takes effect at once, while the login row
    // stays on the cashier.
    u.yonetici->setChecked(true);
    u.press("bt_kaydet");
    QCOMPARE(s.firma.Tbl_Kullanicilar->value("KULLANICI_ADI").toString(), kCashier);
    QVERIFY(s.firma.isAdministrator());
    QVERIFY(answers.boxes().isEmpty());
}

void TstKullanici::noUsersAtAll()
{
    ui::ScriptedResponder answers;
    Session s;
    // The delete runs in the session's open transaction without a commit, and the window sees the
    // empty table through that transaction.
    data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction, "delete from kullanici");
    UsersWindow u;
    u.press("bt_kullanici_degistir");
    QCOMPARE(answers.texts(), QStringList{"Değiştirilecek kullanici kaydı bulunamadı !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    answers.clear();
    // With no users at all, "Kapat" is refused with a plain message (no icon) and the window stays
    // visible.
    u.press("bt_kapat");
    QCOMPARE(answers.texts(), QStringList{"Kullanıcı ekleyiniz"});
    QCOMPARE(answers.last().icon, ui::MessageIcon::None);
    QVERIFY(u.w->isVisible());
    // rollback discards the uncommitted delete.
    s.firma.IBTransaction->rollback();
}

void TstKullanici::closingWhileEditingAsks()
{
    ui::ScriptedResponder answers;
    Session s;
    {
        UsersWindow u;
        u.press("bt_kullanici_ekle");
        u.details->setValue("KULLANICI_ADI", "KAPANIS");
        u.details->setValue("SIFRE", "düz-metin");
        // Yes saves as "Kaydet" does: the password is hashed on this way too.
        answers.enqueue(ui::MessageButton::Yes);
        u.w->close();
        QCOMPARE(answers.texts(), QStringList{"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?"});
        QCOMPARE(answers.last().caption, QStringLiteral("Onay"));
        // The instance clears only while events are processed, so QTRY_VERIFY keeps processing
        // them until it is gone.
        QTRY_VERIFY(!TFrm_Kullanici::instance);
    }
    QVERIFY(store::checkPassword(committedUser(s, "sifre", "KAPANIS").toString(), "düz-metin").ok);
    QVERIFY(store::isHashed(committedUser(s, "sifre", "KAPANIS").toString()));
    // Closing the window also closes Tbl_Kullanici.
    QVERIFY(!s.firma.Tbl_Kullanici->isOpen());

    answers.clear();
    UsersWindow u;
    u.press("bt_kullanici_ekle");
    u.details->setValue("KULLANICI_ADI", "VAZGECILEN");
    // "Hayır" discards the new row, so only the two seeded users and KAPANIS are committed.
    answers.enqueue(ui::MessageButton::No);
    u.w->close();
    QTRY_VERIFY(!TFrm_Kullanici::instance);
    QCOMPARE(committedUsers(s), 3);
}

QTEST_MAIN(TstKullanici)
#include "tst_kullanici.moc"
