// The company window: adding a company makes its database from the template, changing and
// cancelling, and every refusal.
#include "fixture.h"

#include "shell/firma.h"
#include "shell/firmadb.h"
#include "ui/verticalgrid.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>

using namespace shelltest;

namespace {

// Members are initialized in declaration order, so w exists before details and pages look up its
// children. The destructor deletes whatever instance currently holds; that is null once the window
// has closed itself, which makes the delete a no-op.
struct CompanyWindow {
    TFrm_Firma_Tanimlari* w = TFrm_Firma_Tanimlari::instance.open([] { return new TFrm_Firma_Tanimlari; });
    ui::VerticalGrid* details = w->findChild<ui::VerticalGrid*>("vgrid_firma");
    QTabWidget* pages = w->findChild<QTabWidget*>("pg_firma");

    CompanyWindow() { w->show(); }
    ~CompanyWindow() { delete TFrm_Firma_Tanimlari::instance.get(); }
    // Both helpers use the lookup result directly, so the named button must exist in the window.
    void press(const char* name) { w->findChild<QPushButton*>(name)->click(); }
    bool enabled(const char* name) const { return w->findChild<QPushButton*>(name)->isEnabled(); }
};

// Both spellings of the extension are listed because the created file ends in ".Fdb". The list is
// sorted by name so that before-and-after lists compare directly.
QStringList databaseFiles(const Folder& f)
{
    return QDir(f.data()).entryList({"*.Fdb", "*.FDB"}, QDir::Files, QDir::Name);
}

// This counts only committed company rows. A row the window has written but not committed is not
// counted, as the checks after pressing bt_firma_ekle show: 2 rows in the table, but 1 committed.
int committedCompanies(const Folder& f) { return f.committed("FIRMA.FDB", "select count(*) from firma_tanim").toInt(); }

} // namespace

class TstFirma : public QObject {
    Q_OBJECT
private slots:
    void addMakesTheCompanyDatabase();
    void emptyCodeIsRefusedBeforeAnyFileIsMade();
    void changeAndCancel();
    void missingTemplateLeavesNoCompany();
    void closingWhileEditingAsks();
    void newNamesNeverCollide();
};

void TstFirma::addMakesTheCompanyDatabase()
{
    ui::ScriptedResponder answers;
    Session s;
    const QStringList filesBefore = databaseFiles(s.folder);
    CompanyWindow c;
    // A fresh window is in browsing state on the first page, with details disabled, and uses the
    // session's data folder.
    QCOMPARE(c.w->windowTitle(), QStringLiteral("Şirket Bilgisi"));
    QCOMPARE(c.w->databaseFolder(), s.folder.data());
    QCOMPARE(c.pages->currentIndex(), 0);
    QVERIFY(!c.details->isEnabled());

    c.press("bt_firma_ekle");
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Adding);
    QCOMPARE(c.pages->currentIndex(), 1);
    QVERIFY(c.details->isEnabled());
    QVERIFY(c.enabled("bt_kaydet") && c.enabled("bt_vazgec") && !c.enabled("bt_kapat"));
    // The empty row is written at once, uncommitted.
    QCOMPARE(s.firma.Tbl_Firma_Tanim->rowCount(), 2);
    // This single committed company is the session's own, since the new row is not committed yet.
    QCOMPARE(committedCompanies(s.folder), 1);

    QVERIFY(c.details->setValue("FIRMA_KODU", "YENİ"));
    QVERIFY(c.details->setValue("UNVANI", "YENİ ŞİRKET A.Ş."));
    // One second is subtracted because the name has only whole-second precision, and the clock may
    // tick between here and the save.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    c.press("bt_kaydet");
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Browsing);
    QCOMPARE(c.pages->currentIndex(), 0);
    QVERIFY(!c.details->isEnabled() && !c.enabled("bt_kaydet") && c.enabled("bt_kapat"));

    const QString dataYol =
        s.folder.committed("FIRMA.FDB", "select data_yol from firma_tanim where firma_kodu = :K", {{"K", "YENİ"}}).toString();
    // data_yol must be a timestamp name such as 2024_06_01_14_05_33. Parsed back, it must be no
    // older than the moment before the save.
    QVERIFY2(QRegularExpression("^\\d{4}_\\d{2}_\\d{2}_\\d{2}_\\d{2}_\\d{2}$").match(dataYol).hasMatch(), qPrintable(dataYol));
    QVERIFY(QDateTime::fromString(dataYol, "yyyy_MM_dd_HH_mm_ss") >= before);
    // Exactly one file is added, named data_yol plus ".Fdb", and every earlier file is still
    // listed.
    QStringList expected = QStringList(filesBefore) << dataYol + ".Fdb";
    expected.sort();
    QCOMPARE(databaseFiles(s.folder), expected);
    const QString file = store::companyPath(s.folder.data(), dataYol);
    // Both the group-read and other-read bits must be clear on the new file.
    QCOMPARE(QFile::permissions(file) & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());
    // The login opens it like any company database: an empty company with its settings row.
    QCOMPARE(s.folder.committed(QFileInfo(file).fileName(), "select count(*) from tanimlar").toInt(), 1);
    QCOMPARE(s.folder.committed(QFileInfo(file).fileName(), "select count(*) from stok").toInt(), 0);
    // The company in use is not switched.
    QCOMPARE(s.firma.Tbl_Firmalar->value("FIRMA_KODU").toString(), QStringLiteral("DEMO"));
}

void TstFirma::emptyCodeIsRefusedBeforeAnyFileIsMade()
{
    ui::ScriptedResponder answers;
    Session s;
    const QStringList filesBefore = databaseFiles(s.folder);
    CompanyWindow c;
    c.press("bt_firma_ekle");
    c.details->setValue("UNVANI", "KODSUZ");
    c.press("bt_kaydet");
    // The refusal comes before any file is made. The file list and the committed count stay
    // unchanged, and the window stays in Adding on the details page.
    QCOMPARE(answers.texts(), QStringList{"Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Information);
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Adding);
    QCOMPARE(c.pages->currentIndex(), 1);
    QCOMPARE(databaseFiles(s.folder), filesBefore);
    QCOMPARE(committedCompanies(s.folder), 1);

    c.press("bt_vazgec");
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Browsing);
    // Cancelling drops the uncommitted empty row, which leaves the table with one row again.
    QCOMPARE(s.firma.Tbl_Firma_Tanim->rowCount(), 1);
    QCOMPARE(databaseFiles(s.folder), filesBefore);
}

void TstFirma::changeAndCancel()
{
    ui::ScriptedResponder answers;
    Session s;
    const QStringList filesBefore = databaseFiles(s.folder);
    {
        CompanyWindow c;
        c.press("bt_firma_degistir");
        QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Changing);
        QVERIFY(!c.enabled("bt_kapat"));
        c.details->setValue("UNVANI", "DEMO MARKET");
        c.details->setValue("VERGI_NO", "1234567890");
        c.press("bt_kaydet");
        // The save writes the title and the tax number, while data_yol stays DEMO. Changing a
        // company therefore makes no new database, as the unchanged file list confirms.
        QCOMPARE(s.folder.committed("FIRMA.FDB", "select unvani || '/' || vergi_no || '/' || data_yol from firma_tanim").toString(),
                 QStringLiteral("DEMO MARKET/1234567890/DEMO"));
        QCOMPARE(databaseFiles(s.folder), filesBefore);

        // A second change that is cancelled restores the in-memory row and leaves the committed
        // row as saved before.
        c.press("bt_firma_degistir");
        c.details->setValue("UNVANI", "VAZGEÇİLEN");
        c.press("bt_vazgec");
        QCOMPARE(s.firma.Tbl_Firma_Tanim->value("UNVANI").toString(), QStringLiteral("DEMO MARKET"));
        QCOMPARE(s.folder.committed("FIRMA.FDB", "select unvani from firma_tanim").toString(), QStringLiteral("DEMO MARKET"));
        QVERIFY(answers.boxes().isEmpty());
    }
    // No company at all: nothing to change.
    data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction, "delete from firma_tanim");
    // commitRetaining commits the delete while keeping the session transaction usable for the
    // window opened next.
    s.firma.IBTransaction->commitRetaining();
    CompanyWindow c;
    c.press("bt_firma_degistir");
    // This is the only box because the earlier steps raised none, as checked above.
    QCOMPARE(answers.texts(), QStringList{"Değiştirilecek firma kaydı bulunamadı !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Browsing);
}

void TstFirma::missingTemplateLeavesNoCompany()
{
    ui::ScriptedResponder answers;
    Session s;
    // With the template removed, the save passes the code check and then fails when it makes the
    // company's file.
    QVERIFY(QFile::remove(store::templatePath(s.folder.data())));
    const QStringList filesBefore = databaseFiles(s.folder);
    CompanyWindow c;
    c.press("bt_firma_ekle");
    c.details->setValue("FIRMA_KODU", "SABLONSUZ");
    c.press("bt_kaydet");
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    // The text starts with the failure sentence and names the missing template, DATA.FDB.
    QVERIFY(answers.last().text.startsWith("Şirketin veri tabanı oluşturulamadı."));
    QVERIFY(answers.last().text.contains("DATA.FDB"));
    QCOMPARE(c.w->mode(), TFrm_Firma_Tanimlari::Adding);
    // DATA_YOL stays null, so the row is tied to no file. The window stays in Adding for another
    // try, and cancelling afterwards still leaves a single committed company.
    QVERIFY(s.firma.Tbl_Firma_Tanim->value("DATA_YOL").isNull());
    QCOMPARE(committedCompanies(s.folder), 1);
    QCOMPARE(databaseFiles(s.folder), filesBefore);
    c.press("bt_vazgec");
    QCOMPARE(committedCompanies(s.folder), 1);
}

void TstFirma::closingWhileEditingAsks()
{
    ui::ScriptedResponder answers;
    Session s;
    {
        CompanyWindow c;
        c.press("bt_firma_ekle");
        // Yes saves, and a save that is refused keeps the window open.
        answers.enqueue(ui::MessageButton::Yes);
        c.w->close();
        QCOMPARE(answers.texts(), (QStringList{"Yaptığınız değişiklikleri kaydetmek istiyor musunuz?",
                                               "Firma kodu boş bırakılamaz. Lütfen firma kodu giriniz."}));
        // The first box is the question, shown with the Onay caption. The second is the code
        // refusal from the save that the Yes answer started.
        QCOMPARE(answers.boxes().first().caption, QStringLiteral("Onay"));
        QCOMPARE(answers.boxes().first().icon, ui::MessageIcon::Information);
        QVERIFY(c.w->isVisible());
        // No rolls the new row back.
        answers.clear();
        answers.enqueue(ui::MessageButton::No);
        c.w->close();
        QCOMPARE(answers.boxes().size(), 1);
        // The close may finish through the event loop, so QTRY_VERIFY waits until the instance is
        // cleared.
        QTRY_VERIFY(!TFrm_Firma_Tanimlari::instance);
    }
    QCOMPARE(committedCompanies(s.folder), 1);
    // After a No, the window's closing leaves the company table closed, and nothing new is
    // committed.
    QVERIFY(!s.firma.Tbl_Firma_Tanim->isOpen());

    // Yes with a code saves as "Kaydet" does, database file included.
    answers.clear();
    CompanyWindow c;
    c.press("bt_firma_ekle");
    c.details->setValue("FIRMA_KODU", "KAPATIRKEN");
    answers.enqueue(ui::MessageButton::Yes);
    c.w->close();
    QTRY_VERIFY(!TFrm_Firma_Tanimlari::instance);
    const QString dataYol =
        s.folder.committed("FIRMA.FDB", "select data_yol from firma_tanim where firma_kodu = 'KAPATIRKEN'").toString();
    QVERIFY(!dataYol.isEmpty());
    // The file named by data_yol exists in the data folder, just as a save through the button
    // would create it.
    QVERIFY(QFile::exists(store::companyPath(s.folder.data(), dataYol)));
}

void TstFirma::newNamesNeverCollide()
{
    QTemporaryDir dir;
    // The template is any bytes. The checks below look only at the chosen names and at the older
    // file's unchanged contents.
    QDir().mkpath(dir.filePath("Bos_Data"));
    auto write = [&](const QString& name, const QByteArray& content) {
        QFile f(dir.filePath(name));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    };
    write("Bos_Data/DATA.FDB", "şablon");
    const QDateTime at(QDate(2024, 6, 1), QTime(14, 5, 33));
    // With no file on disk and no reserved name, the name is the timestamp itself.
    QCOMPARE(shell::newCompanyDataName(dir.path(), at, {}), QStringLiteral("2024_06_01_14_05_33"));
    write("2024_06_01_14_05_33.FDB", "eski");
    write("2024_06_01_14_05_33_2.fdb", "eski");
    // The .FDB and _2.fdb files and the reserved _3 push the answer to _4. Files on disk count
    // whatever case their extension has.
    QCOMPARE(shell::newCompanyDataName(dir.path(), at, {"2024_06_01_14_05_33_3"}), QStringLiteral("2024_06_01_14_05_33_4"));

    // With an empty reserved list, _3 is free on disk, so it is taken. The file it creates then
    // makes the next call pick _4.
    const shell::CompanyDatabase first = shell::createCompanyDatabase(dir.path(), {}, at);
    QVERIFY(first.ok);
    QCOMPARE(first.name, QStringLiteral("2024_06_01_14_05_33_3"));
    QCOMPARE(first.path, dir.filePath("2024_06_01_14_05_33_3.Fdb"));
    const shell::CompanyDatabase second = shell::createCompanyDatabase(dir.path(), {}, at);
    QCOMPARE(second.name, QStringLiteral("2024_06_01_14_05_33_4"));
    // Nothing was overwritten.
    QFile old(dir.filePath("2024_06_01_14_05_33.FDB"));
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("eski"));

    // A folder in the host:path form is refused with a non-empty error text, and ok is false.
    const shell::CompanyDatabase remote = shell::createCompanyDatabase("kasa1:/srv/veri", {}, at);
    QVERIFY(!remote.ok);
    QVERIFY(!remote.error.isEmpty());
}

QTEST_MAIN(TstFirma)
#include "tst_firma.moc"
