// The first-run assistant on real folders: what each page refuses, what "Bitir" builds (a new
// company, the demonstration company with its documents, an existing folder), what a failed
// build leaves, and the login window it hands over to.
#include "fixture.h"

#include "documents/fatura_liste_sql.h"
#include "shell/giris.h"
#include "shell/ilk_kurulum.h"
#include "shell/mainform.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

using namespace shelltest;

namespace {

// Drives a shown first-run assistant by filling its fields through their object names.
struct Assistant {
    TFrm_Ilk_Kurulum w;
    QLineEdit* edit(const char* name) { return w.findChild<QLineEdit*>(QString::fromLatin1(name)); }

    Assistant() { w.show(); }
    void company(const QString& code, const QString& name, const QString& vkn)
    {
        // Selects the new-company choice before filling the code, title and tax number.
        w.findChild<QRadioButton*>("rb_yeni")->setChecked(true);
        edit("ed_firma_kodu")->setText(code);
        edit("ed_unvan")->setText(name);
        edit("ed_vkn")->setText(vkn);
    }
    // Selects the demonstration company and leaves the company fields as they are.
    void demo() { w.findChild<QRadioButton*>("rb_demo")->setChecked(true); }
    void admin(const QString& user, const QString& pw, const QString& again)
    {
        edit("ed_kullanici")->setText(user);
        edit("ed_sifre")->setText(pw);
        edit("ed_sifre_tekrar")->setText(again);
    }
    // Walks to the folder page and presses "Bitir"; true when the assistant accepted.
    bool finishIn(const QString& folder)
    {
        // Calls next once for each of the two pages that have not been reached yet. If the page
        // still has not changed, the assistant refused it, and the function returns false before
        // the folder is touched. Example: a missing code stays on page 0, so the test later checks
        // that currentId is 0.
        for (int page : {TFrm_Ilk_Kurulum::YoneticiSayfasi, TFrm_Ilk_Kurulum::KlasorSayfasi}) {
            if (w.currentId() < page)
                w.next();
            if (w.currentId() < page)
                return false; // refused, as a person would see it
        }
        edit("ed_klasor")->setText(folder);
        w.button(QWizard::FinishButton)->click();
        // The result is Accepted only when finishing succeeded. A refusal, or a No to a question,
        // leaves it unaccepted.
        return w.result() == QDialog::Accepted;
    }
};

// The settings folder of one run, nothing in it.
struct EmptySettings {
    QTemporaryDir dir;
    // The settings folder is a subfolder of the temporary folder and is not created here. The
    // destructor clears the setting while the temporary folder still exists, because members are
    // destroyed after the destructor body runs.
    EmptySettings() { store::setSettingsDir(dir.filePath(QStringLiteral("Ayarlar"))); }
    ~EmptySettings() { store::setSettingsDir(QString()); }
    // The settings file the assistant writes. Tests check that it is absent whenever finishing
    // fails.
    QString ini() const { return dir.filePath(QStringLiteral("Ayarlar/Db_Ayar.ini")); }
};

// Opens the file directly, runs one query, commits and closes. The database is therefore not held
// open between checks or while the program under test uses it.
QVariant scalar(const QString& file, const QString& sql)
{
    data::Database db;
    db.setDatabaseName(file);
    db.open();
    data::Transaction tr(&db);
    const QVariant v = data::Query::scalar(&db, &tr, sql);
    tr.commit();
    db.close();
    return v;
}

} // namespace

class TstIlkKurulum : public QObject {
    Q_OBJECT
private slots:
    // Points schema loading at the test schemas. failedBuildLeavesNothing changes this and
    // restores it afterwards.
    void initTestCase() { qputenv("ROZUZA_SCHEMA_DIR", testsupport::schemaDir().toUtf8()); }
    void pagesRefuse_data();
    void pagesRefuse();
    void newCompanyToTheLogin();
    void demoCompanyLooksLikeAShop();
    void existingFolderIsOnlyNamed();
    void failedBuildLeavesNothing();
    void firstLoginWithoutAssistantShowsTheCompany();
};

// page is the assistant page expected to remain current, and message is the only box expected. The
// "no user" row has an empty tax number yet still reaches page 1, so an empty tax number is
// accepted. A user name made only of spaces is refused.
void TstIlkKurulum::pagesRefuse_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("vkn");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("pw");
    QTest::addColumn<QString>("again");
    QTest::addColumn<int>("page");      // where the assistant stays
    QTest::addColumn<QString>("message");
    QTest::newRow("no code") << "" << "" << "Y" << "abcd" << "abcd" << 0 << "Firma kodunu yazın.";
    QTest::newRow("tax number of 9 digits") << "B" << "123456789" << "Y" << "abcd" << "abcd" << 0
                                            << "Vergi numarası 10 haneli (VKN) ya da 11 haneli (TCKN) olmalıdır.";
    QTest::newRow("tax number with a letter") << "B" << "12345678A0" << "Y" << "abcd" << "abcd" << 0
                                              << "Vergi numarası 10 haneli (VKN) ya da 11 haneli (TCKN) olmalıdır.";
    QTest::newRow("no user") << "B" << "" << "  " << "abcd" << "abcd" << 1 << "Kullanıcı adını yazın.";
    QTest::newRow("short password") << "B" << "12345678901" << "Y" << "abc" << "abc" << 1 << "Şifre en az 4 karakter olmalıdır.";
    QTest::newRow("passwords differ") << "B" << "1234567890" << "Y" << "abcd" << "abcD" << 1
                                      << "İki şifre aynı değil. Şifreyi yeniden yazın.";
}

void TstIlkKurulum::pagesRefuse()
{
    QFETCH(QString, code);
    QFETCH(QString, vkn);
    QFETCH(QString, user);
    QFETCH(QString, pw);
    QFETCH(QString, again);
    QFETCH(int, page);
    QFETCH(QString, message);
    // The responder is created before any window, so every box raised during the test is captured.
    ui::ScriptedResponder answers;
    EmptySettings settings;
    QTemporaryDir dir;
    Assistant a;
    a.company(code, QStringLiteral("BİR DÜKKAN"), vkn);
    a.admin(user, pw, again);
    QVERIFY(!a.finishIn(dir.filePath(QStringLiteral("veri"))));
    QCOMPARE(a.w.currentId(), page);
    QCOMPARE(answers.texts(), QStringList{message});
    // A refused finish creates neither the data folder nor the settings file.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("veri"))));
    QVERIFY(!QFileInfo::exists(settings.ini()));
}

void TstIlkKurulum::newCompanyToTheLogin()
{
    ui::ScriptedResponder answers;
    EmptySettings settings;
    QTemporaryDir dir;
    const QString folder = dir.filePath(QStringLiteral("yeni/veri"));
    // needed() is true while the settings are empty, and false once a build has finished.
    QVERIFY(TFrm_Ilk_Kurulum::needed());
    {
        Assistant a;
        // The code has spaces around it; companyCode() below returns it trimmed to "KÖŞE".
        a.company(QStringLiteral(" KÖŞE "), QStringLiteral("KÖŞE BAKKAL"), QStringLiteral("1234567890"));
        a.admin(QStringLiteral("Hakan"), kAdminPassword, kAdminPassword);
        QVERIFY2(a.finishIn(folder), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(a.w.companyCode(), QStringLiteral("KÖŞE"));
        QCOMPARE(a.w.userName(), QStringLiteral("Hakan"));
        // The password field is emptied once the assistant finishes.
        QVERIFY(a.edit("ed_sifre")->text().isEmpty());
    }
    QVERIFY(answers.boxes().isEmpty());
    QVERIFY(!TFrm_Ilk_Kurulum::needed());
    QCOMPARE(store::readDbSettings().folder, folder);
    // The settings file must not be readable by its group or by others.
    QCOMPARE(int(QFile::permissions(settings.ini()) & (QFile::ReadGroup | QFile::ReadOther)), 0);
    const QString registry = store::registryPath(folder);
    QCOMPARE(scalar(registry, "select unvani || '/' || vergi_no from firma_tanim where firma_kodu = 'KÖŞE'").toString(),
             QStringLiteral("KÖŞE BAKKAL/1234567890"));
    QCOMPARE(scalar(registry, "select count(*) from firma_tanim").toInt(), 1);
    // The password column holds a hash that checkPassword accepts and that does not contain the
    // plain text.
    const QString hash = scalar(registry, "select sifre from kullanici where kullanici_adi = 'Hakan' and yonetici = 'True'").toString();
    QVERIFY(store::checkPassword(hash, kAdminPassword).ok);
    QVERIFY(!hash.contains(kAdminPassword));

    // The login starts with the company and the user; the caret waits for the password.
    TFrm_DataModule_Firma firma;
    // Both data modules are created before the login window and outlive it. Their connections are
    // closed at the end, after the main window is deleted.
    TFrm_DataModule dm;
    {
        TFrm_Giris login;
        // Given a suggested company and user, the login window fills both and puts the focus on
        // the password.
        login.suggest(QStringLiteral("KÖŞE"), QStringLiteral("Hakan"));
        login.show();
        QTRY_VERIFY(login.isLoaded());
        QCOMPARE(login.findChild<QComboBox*>("cb_firma")->currentText(), QStringLiteral("KÖŞE"));
        QCOMPARE(login.findChild<QLineEdit*>("ed_kullanici")->text(), QStringLiteral("Hakan"));
        QCOMPARE(login.focusWidget()->objectName(), QStringLiteral("ed_sifre"));
        login.findChild<QLineEdit*>("ed_sifre")->setText(kAdminPassword);
        login.findChild<QAbstractButton*>("bt_tamam")->click();
        QVERIFY(TFrm_Ana_Form::instance);
        QVERIFY(answers.boxes().isEmpty());
    }
    delete TFrm_Ana_Form::instance.get();
    dm.IBDatabase->close();
    firma.IBDatabase->close();
}

void TstIlkKurulum::demoCompanyLooksLikeAShop()
{
    ui::ScriptedResponder answers;
    EmptySettings settings;
    QTemporaryDir dir;
    {
        Assistant a;
        a.demo();
        a.admin(kAdmin, kAdminPassword, kAdminPassword);
        QVERIFY2(a.finishIn(dir.path()), qPrintable(answers.texts().join(u'\n')));
        QCOMPARE(a.w.companyCode(), QStringLiteral("DEMO"));
    }
    // Checks below read the DEMO company's own database, not the registry.
    const QString demo = store::companyPath(dir.path(), QStringLiteral("DEMO"));
    // Documents of every kind the lists show, and the movements the database derived from them.
    QCOMPARE(scalar(demo, "select count(*) from stok_fis where tipi = 8").toInt(), 1);
    QCOMPARE(scalar(demo, "select count(*) from fatura where tipi in (70, 74)").toInt(), 2);
    // A kind the invoice list has no name for would show as a blank row to a newcomer.
    const auto named = documents::faturaTipiChoices();
    // list(distinct ...) returns the invoice kinds as one comma-separated string. Each kind must
    // match a choice whose label is not blank.
    for (const QString& kind : scalar(demo, "select list(distinct tipi) from fatura").toString().split(QLatin1Char(','))) {
        const bool found = std::any_of(named.begin(), named.end(), [&](const auto& c) {
            return c.first == kind.toInt() && !c.second.trimmed().isEmpty();
        });
        QVERIFY2(found, qPrintable(QStringLiteral("kind %1 has no name in the invoice list").arg(kind)));
    }
    QCOMPARE(scalar(demo, "select count(*) from fatura where tipi = 80 and tarih = current_date").toInt(), 10);
    QVERIFY(scalar(demo, "select count(*) from kasa_fis").toInt() >= 3);
    QVERIFY(scalar(demo, "select count(*) from cari_fis").toInt() >= 1);
    // Every line has its stock movement, every sale is paid in full.
    QCOMPARE(scalar(demo, "select count(*) from fatura_satir s where not exists "
                          "(select 1 from stok_hareket h where h.fatura_id = s.id)").toInt(), 0);
    // For each type-80 invoice, the amounts closed against it must add up to its grand total.
    QCOMPARE(scalar(demo, "select count(*) from fatura f where f.tipi = 80 and f.genel_toplam <> "
                          "(select sum(k.tutar) from kapali_fatura k where k.fatura_id = f.id)").toInt(), 0);
    QCOMPARE(scalar(demo, "select count(*) from fatura where tipi = 80 and genel_toplam <= 0").toInt(), 0);
    // No stock below zero after the sales.
    QCOMPARE(scalar(demo, "select count(*) from (select stok_id from stok_hareket group by stok_id "
                          "having sum(giris) - sum(cikis) < 0)").toInt(), 0);
    // Every stock item has at least one movement: the distinct stock ids among movements equal the
    // number of stock rows.
    QCOMPARE(scalar(demo, "select count(distinct stok_id) from stok_hareket").toInt(),
             scalar(demo, "select count(*) from stok").toInt());
    // The till holds its float plus the cash sales and collection, less the supplier's payment.
    QVERIFY(scalar(demo, "select sum(gelir_tutar) - sum(gider_tutar) from kasa_hareket").toDouble() > 2500);
    QVERIFY(scalar(demo, "select count(*) from cari_hareket where cari_id > 1").toInt() >= 5);
    // The counters stand at the numbers used.
    QCOMPARE(scalar(demo, "select fatura_no || '/' || hizli_satis_no from tanimlar").toString(), QStringLiteral("000001/000010"));
}

void TstIlkKurulum::existingFolderIsOnlyNamed()
{
    // The size of the registry file and the company count are recorded, to show later that nothing
    // was written to them.
    Folder shop; // a demo folder built before
    EmptySettings settings;
    const qint64 size = QFileInfo(store::registryPath(shop.data())).size();
    const int companies = shop.committed(QStringLiteral("FIRMA.FDB"), "select count(*) from firma_tanim").toInt();
    {
        // The responder answers No to the one question about the existing folder, so finishing is
        // refused and no settings are written.
        ui::ScriptedResponder answers(ui::MessageButton::No);
        Assistant a;
        a.company(QStringLiteral("YENI"), QStringLiteral("YENİ"), QString());
        a.admin(QStringLiteral("BASKA"), QStringLiteral("sifre1"), QStringLiteral("sifre1"));
        QVERIFY(!a.finishIn(shop.data()));
        QCOMPARE(answers.boxes().size(), 1);
        QVERIFY(!QFileInfo::exists(settings.ini()));
    }
    // With Yes, only the settings change to name the folder. The company count, the user list and
    // the registry file's size all stay as they were.
    ui::ScriptedResponder answers(ui::MessageButton::Yes);
    Assistant a;
    a.company(QStringLiteral("YENI"), QStringLiteral("YENİ"), QString());
    a.admin(QStringLiteral("BASKA"), QStringLiteral("sifre1"), QStringLiteral("sifre1"));
    QVERIFY(a.finishIn(shop.data()));
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(store::readDbSettings().folder, shop.data());
    QCOMPARE(a.w.userName(), QString()); // the folder's own users log in
    QCOMPARE(shop.committed(QStringLiteral("FIRMA.FDB"), "select count(*) from firma_tanim").toInt(), companies);
    QCOMPARE(shop.committed(QStringLiteral("FIRMA.FDB"), "select count(*) from kullanici where kullanici_adi = 'BASKA'").toInt(), 0);
    QCOMPARE(QFileInfo(store::registryPath(shop.data())).size(), size);
}

void TstIlkKurulum::failedBuildLeavesNothing()
{
    ui::ScriptedResponder answers;
    EmptySettings settings;
    QTemporaryDir dir;
    // A folder that holds something of the user's, and a schema that cannot be found: the
    // registry is made, then the build fails.
    const QString folder = dir.filePath(QStringLiteral("veri"));
    // The folder already holds one of the user's files. The schema folder named below does not
    // exist, so the build fails after the registry has been made.
    QDir().mkpath(folder);
    QFile own(folder + QStringLiteral("/notlar.txt"));
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.close();
    qputenv("ROZUZA_SCHEMA_DIR", dir.filePath(QStringLiteral("yok")).toUtf8());
    Assistant a;
    a.demo();
    a.admin(kAdmin, kAdminPassword, kAdminPassword);
    const bool accepted = a.finishIn(folder);
    // The variable is restored before any assertion, because a failing QVERIFY returns at once and
    // would leave the wrong schema folder for later tests.
    qputenv("ROZUZA_SCHEMA_DIR", testsupport::schemaDir().toUtf8());
    QVERIFY(!accepted);
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY2(answers.texts().constFirst().startsWith(QStringLiteral("Veri tabanı klasörü kurulamadı.")), qPrintable(answers.texts().constFirst()));
    // Hidden entries are listed too, so any leftover file, including a hidden one, would fail the
    // comparison.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"notlar.txt"});
    QVERIFY(!QFileInfo::exists(settings.ini()));
    // Once the cause is gone, the same folder builds.
    QVERIFY(a.finishIn(folder));
    QVERIFY(QFileInfo::exists(store::registryPath(folder)));
}

void TstIlkKurulum::firstLoginWithoutAssistantShowsTheCompany()
{
    // scripts/run: a folder named by hand, nobody has logged in yet.
    ui::ScriptedResponder answers;
    Session s(kAdmin, false);
    // Without a stored opening file, the login window shows the DEMO company, an empty user, and
    // puts the focus on the company box.
    QVERIFY(!QFileInfo::exists(s.folder.acilisIni()));
    TFrm_Giris login;
    login.show();
    QTRY_VERIFY(login.isLoaded());
    QCOMPARE(login.findChild<QComboBox*>("cb_firma")->currentText(), QStringLiteral("DEMO"));
    QCOMPARE(login.findChild<QLineEdit*>("ed_kullanici")->text(), QString());
    QCOMPARE(login.focusWidget()->objectName(), QStringLiteral("cb_firma"));
    QVERIFY(answers.boxes().isEmpty());
}

QTEST_MAIN(TstIlkKurulum)
#include "tst_ilk_kurulum.moc"
