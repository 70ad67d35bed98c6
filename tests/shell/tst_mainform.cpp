// The main window: status bar, rights, the toolbar's arrows and menus, the Help commands, exit,
// and the start-up after login.
#include "fixture.h"

#include "shell/commands.h"
#include "shell/hakkinda.h"
#include "shell/mainform.h"
#include "shell/maker.h"
#include "store/numberformat.h"

#include <QAction>
#include <QDesktopServices>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>

using namespace shelltest;
using shell::Window;

namespace {

// Stands in for every window. The factory's first part stays empty and its callback appends each
// CommandContext it is given, so a test sees a window open as one recorded call and no real window
// is built.
struct Recorder {
    QList<shell::CommandContext> calls;
    shell::WindowFactory factory()
    {
        return {{}, [this](const shell::CommandContext& c) { calls.append(c); }};
    }
};

// Every window of the table answered by one recorder.
void recordAll(Recorder& r)
{
    for (const shell::CommandDef& d : shell::commandTable())
        shell::registerWindow(d.window, r.factory());
}

// Drops the registration of every window in the command table, so a test can register only the
// windows it wants. cleanup() registers the shell's own windows again after each test function.
void unregisterAll()
{
    for (const shell::CommandDef& d : shell::commandTable())
        shell::unregisterWindow(d.window);
}

} // namespace

// Receives the URLs that QDesktopServices::openUrl would hand to the system. setUrlHandler calls
// the slot by its name, so the string "open" passed there must match this slot.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls.append(url); }
};

class TstMainForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this after each test function. It restores the registrations that rights() and
    // the start-up tests replace with recorders.
    void cleanup() { shell::registerShellWindows(); }
    void windowAndStatusBar_data();
    void windowAndStatusBar();
    void rights_data();
    void rights();
    void arrows_data();
    void arrows();
    void menusHoldEveryCommand();
    void helpCommands();
    void about();
    void exit();
    void startUpOpensRemindersAndQuickSale();
    void startUpWithoutWindowsOpensNothing();
};

void TstMainForm::windowAndStatusBar_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("user");
    QTest::addColumn<int>("companyWidth");
    QTest::addColumn<int>("userWidth");
    // The two rows differ in company code and user, and each expects its own widths for the
    // company and user panels.
    QTest::newRow("DEMO, administrator") << "DEMO" << kAdmin << 140 << 180;
    QTest::newRow("five-character code") << "ABCDE" << kCashier << 150 << 170;
}

void TstMainForm::windowAndStatusBar()
{
    QFETCH(QString, code);
    QFETCH(QString, user);
    QFETCH(int, companyWidth);
    QFETCH(int, userWidth);
    ui::ScriptedResponder answers;
    Session s(user);
    // The fixture's company code is DEMO. Any other code is written into firma_tanim and the table
    // is refreshed before the window is built, so its constructor reads the new code.
    if (code != "DEMO") {
        data::Query::execute(s.firma.IBDatabase, s.firma.IBTransaction, "update firma_tanim set firma_kodu = :K", {{"K", code}});
        s.firma.Tbl_Firmalar->refresh();
    }
    TFrm_Ana_Form w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("ZELKA Yazılım - Rozuza - Sürüm 3.0.2.9.e"));
    QVERIFY(!(w.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(w.windowFlags() & Qt::WindowMinimizeButtonHint);
    // There is no maximize button, yet the frame covers the screen's whole available area, so the
    // window is sized to the work area rather than maximized.
    QCOMPARE(w.frameGeometry(), w.screen()->availableGeometry());

    QCOMPARE(w.statusPanel(4)->text(), "Aktif Firma: " + code);
    QCOMPARE(w.statusPanel(4)->width(), companyWidth);
    QCOMPARE(w.statusPanel(5)->text(), "Kullanıcı: " + user);
    QCOMPARE(w.statusPanel(5)->width(), userWidth);
    QCOMPARE(w.statusPanel(0)->text(), QStringLiteral("ZELKA Yazılım - Rozuza 3.0.2.9"));
    QCOMPARE(w.statusPanel(1)->text(), shell::maker::webAddress());
    QCOMPARE(w.statusPanel(2)->text(), shell::maker::mailAddress());
    // Fixed texts fit their panels: a width below the text's is widened.
    for (int i : {0, 1, 2})
        QVERIFY(w.statusPanel(i)->width() >= qMax(i == 0 ? 150 : 120, w.statusPanel(i)->sizeHint().width()));
    // Panels 3, 6 and 7 start empty but keep fixed widths of 10, 250 and 50.
    for (int i : {3, 6, 7})
        QVERIFY(w.statusPanel(i)->text().isEmpty());
    QCOMPARE(w.statusPanel(3)->width(), 10);
    QCOMPARE(w.statusPanel(6)->width(), 250);
    QCOMPARE(w.statusPanel(7)->width(), 50);
    QVERIFY(w.statusPanel(7)->alignment() & Qt::AlignRight);
    // The settings row is open and its formats apply.
    QVERIFY(s.dm.Tbl_Tanimlar->isOpen());
    QCOMPARE(s.dm.para_ondalik_format->decimals(), 2);
    // Start-up must pass without any message box.
    QVERIFY(answers.boxes().isEmpty());
}

namespace {

// One control of the window, named by its object name, and whether a user other than the
// administrator is refused on using it.
struct RightsRow {
    QString control; // toolbar button or menu command
    bool restricted;
};

// Buttons and commands only an administrator may use; every command in their menus too.
QList<RightsRow> rightsTable(const TFrm_Ana_Form& w)
{
    // Nine restricted buttons and three open ones come first. The menu commands are read from the
    // live window, so any action added to one of the six restricted menus changes the total
    // checked in rights().
    QList<RightsRow> rows;
    for (const char* b : {"bt_cariler", "bt_urunler", "bt_irsaliye", "bt_fatura", "bt_kasa", "bt_tanimlar", "bt_raporlar",
                          "bt_hatirlatici", "bt_ayarlar"})
        rows.append({b, true});
    for (const char* b : {"bt_siparis", "bt_hizli_satis", "bt_yardim"})
        rows.append({b, false});
    for (const char* m : {"mnu_cariler", "mnu_urunler", "mnu_irsaliye", "mnu_fatura", "mnu_kasa", "mnu_tanimlar"})
        for (QAction* a : w.findChild<QMenu*>(m)->actions())
            if (!a->isSeparator())
                rows.append({a->objectName(), true});
    for (const char* m : {"mi_gun_sonu_ozet_rapor", "mi_satis_dokumu", "mi_gunluk_satis_raporu", "mi_gunluk_satis_detayli_rapor",
                          "mi_kar_zarar_analizi", "mi_kar_zarar_cari", "mi_kar_zarar_cari_detayli", "mi_genel_rapor"})
        rows.append({m, true});
    for (const char* m : {"mi_hizli_satis", "mi_hizli_satis_iade", "mi_fiyat_gor", "mi_verilen_siparis", "mi_alinan_siparis",
                          "mi_siparis_listesi", "mi_urun_bazinda_siparis_izleme", "mi_hakkinda"})
        rows.append({m, false});
    // The wholesale commands behave like their dispatch-note and invoice neighbours.
    for (const char* m : {"mi_toptan_satis_irsaliyesi", "mi_toptan_satis_iade_irsaliyesi", "mi_toptan_satis_faturasi",
                          "mi_toptan_satis_iade_faturasi"})
        rows.append({m, true});
    return rows;
}

} // namespace

void TstMainForm::rights_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("cashier") << kCashier;
    QTest::newRow("administrator") << kAdmin;
}

void TstMainForm::rights()
{
    QFETCH(QString, user);
    const bool admin = user == kAdmin;
    Session s(user);
    TFrm_Ana_Form w;
    w.show();
    Recorder r;
    // Every window is registered to the recorder, so an allowed command shows up as exactly one
    // call and opens nothing on screen.
    recordAll(r);
    const QList<RightsRow> table = rightsTable(w);
    QCOMPARE(table.size(), 94); // 12 buttons, 62 commands of restricted menus, 20 others
    for (const RightsRow& row : table) {
        // A fresh responder for each row, so texts() holds only the messages this control raised.
        ui::ScriptedResponder answers;
        r.calls.clear();
        bool menuShown = false;
        if (auto* b = w.findChild<shell::ToolbarButton*>(row.control)) {
            b->click();
            // The menu state is read before it is hidden, so every row starts with no open menu.
            menuShown = b->menu() && b->menu()->isVisible();
            if (b->menu())
                b->menu()->hide();
        } else {
            QAction* a = w.findChild<QAction*>(row.control);
            QVERIFY2(a, qPrintable(row.control));
            a->trigger();
        }
        const char* what = qPrintable(row.control);
        // A refusal is exactly one warning, "Giriş Yetkiniz Yok !" under the caption "Uyarı", with
        // no window opened and no menu dropped.
        if (row.restricted && !admin) {
            QVERIFY2(answers.texts() == QStringList{"Giriş Yetkiniz Yok !"}, what);
            QVERIFY2(answers.last().caption == QStringLiteral("Uyarı"), what);
            QVERIFY2(answers.last().icon == ui::MessageIcon::Warning, what);
            QVERIFY2(r.calls.isEmpty() && !menuShown, what);
        } else {
            QVERIFY2(answers.boxes().isEmpty(), qPrintable(row.control + ": " + answers.texts().join('|')));
            // A button with a menu drops it down; anything else opens its window.
            QVERIFY2(r.calls.size() + int(menuShown) == 1, what);
        }
        // Whatever an opened command left in either edit transaction is rolled back, so it cannot
        // carry over into the next row.
        s.dm.Tr_Edit->rollback();
        s.dm.Tr_Edit1->rollback();
    }
}

void TstMainForm::arrows_data()
{
    QTest::addColumn<QString>("user");
    QTest::newRow("administrator") << kAdmin;
    QTest::newRow("cashier") << kCashier;
}

void TstMainForm::arrows()
{
    QFETCH(QString, user);
    const bool admin = user == kAdmin;
    ui::ScriptedResponder answers;
    Session s(user);
    TFrm_Ana_Form w;
    w.show();
    // The value is whether the arrow is enabled for a cashier too. For the administrator every one
    // of these arrows is enabled.
    const QMap<QString, bool> alwaysOn = {{"bt_cariler", false}, {"bt_urunler", false}, {"bt_irsaliye", false},
                                          {"bt_fatura", false},  {"bt_kasa", false},    {"bt_tanimlar", false},
                                          {"bt_hizli_satis", true}, {"bt_siparis", true}, {"bt_yardim", true}};
    for (auto it = alwaysOn.begin(); it != alwaysOn.end(); ++it) {
        auto* b = w.findChild<shell::ToolbarButton*>(it.key());
        QVERIFY(b);
        QCOMPARE(b->isArrowEnabled(), admin || it.value());
        QVERIFY(!b->arrowRect().isEmpty());
        // Pressing a disabled arrow opens nothing; an enabled one opens the menu.
        QTimer::singleShot(0, b->menu(), [m = b->menu()] { m->hide(); });
        bool shown = false;
        // aboutToShow is what shows that the press opened the menu. The lambda holds `shown` by
        // reference, so it is disconnected at the end of the loop body, before that variable is
        // gone.
        connect(b->menu(), &QMenu::aboutToShow, this, [&] { shown = true; });
        QTest::mousePress(b, Qt::LeftButton, {}, b->arrowRect().center());
        QCOMPARE(shown, b->isArrowEnabled());
        b->menu()->hide();
        // The release at the same point ends the press, so the next button starts with no mouse
        // button held.
        QTest::mouseRelease(b, Qt::LeftButton, {}, b->arrowRect().center());
        disconnect(b->menu(), nullptr, this, nullptr);
    }
    QVERIFY(answers.boxes().isEmpty());
}

void TstMainForm::menusHoldEveryCommand()
{
    // Only the company data module is needed here. The window is built but never shown.
    TFrm_DataModule_Firma firma;
    TFrm_Ana_Form w;
    QStringList shown, hidden;
    // Actions that open a submenu are skipped. A caption counts as hidden when its menu belongs to
    // the hidden menu bar, and as shown when its menu belongs anywhere else.
    for (QMenu* m : w.findChildren<QMenu*>()) {
        for (QAction* a : m->actions()) {
            if (a->isSeparator() || a->menu())
                continue;
            (m->parent() == w.hiddenMenuBar() ? hidden : shown) << a->text();
        }
    }
    // Commands placed straight on the hidden bar, not inside one of its menus, count as hidden
    // too.
    for (QAction* a : w.hiddenMenuBar()->actions())
        if (!a->menu())
            hidden << a->text();
    QVERIFY(!w.hiddenMenuBar()->isVisible());
    const QStringList wholesale = {"Toptan Satış İrsaliyesi", "Toptan Satış İade İrsaliyesi", "Toptan Satış Faturası",
                                   "Toptan Satış İade Faturası"};
    // Every command's caption is on the hidden bar. It also appears on a shown menu exactly when
    // the command has a toolbar button and that button has a menu.
    for (const shell::CommandDef& d : shell::commandTable()) {
        QVERIFY2(hidden.contains(d.caption), qPrintable(d.caption));
        const bool onToolbarMenu = d.button != shell::Button::Gizli && shell::button(d.button).hasMenu;
        QCOMPARE(shown.contains(d.caption), onToolbarMenu);
    }
    for (const QString& c : wholesale)
        QVERIFY(!shown.contains(c));
    QCOMPARE(w.findChild<QMenu*>("mnu_cariler")->actions().first()->text(), QStringLiteral("Hesap Tanımla"));
    // Captions are compared exactly as written, trailing space included.
    QVERIFY(shown.contains("Hızlı Satış ")); // the menu's trailing blank
    QVERIFY(shown.contains("Devir Alacak "));
}

void TstMainForm::helpCommands()
{
    ui::ScriptedResponder answers;
    Session s(kCashier);
    TFrm_Ana_Form w;
    UrlCatcher urls;
    // The http, mailto and file schemes are caught, so the three Help commands reach `urls`
    // instead of a browser, a mail program or a file manager.
    for (const char* scheme : {"http", "mailto", "file"})
        QDesktopServices::setUrlHandler(scheme, &urls, "open");
    w.findChild<QAction*>("mi_web_sayfasi")->trigger();
    w.findChild<QAction*>("mi_email_gonder")->trigger();
    w.findChild<QAction*>("mi_program_klasoru")->trigger();
    // The handlers are removed before any check, because a failing QCOMPARE returns early and
    // would otherwise leave them installed.
    for (const char* scheme : {"http", "mailto", "file"})
        QDesktopServices::unsetUrlHandler(scheme);

    // The URLs arrive in the order the commands were triggered: web page, e-mail, program folder.
    QCOMPARE(urls.urls.size(), 3);
    QCOMPARE(urls.urls[0].host(), QStringLiteral("www.zelka-yazilim.example"));
    QCOMPARE(urls.urls[1].scheme(), QStringLiteral("mailto"));
    QCOMPARE(urls.urls[1].path(), shell::maker::mailAddress());
    QVERIFY(urls.urls[1].query(QUrl::FullyDecoded).contains("subject=ZELKA Rozuza"));
    QCOMPARE(urls.urls[2], QUrl::fromLocalFile(QCoreApplication::applicationDirPath()));
    // Opening the program folder also shows its path in an information box.
    QCOMPARE(answers.texts(), QStringList{"Programın Çalıştığı Klasör :\n" + QCoreApplication::applicationDirPath()});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Information);
}

void TstMainForm::about()
{
    // The window is opened through its instance holder. The test later checks that the holder
    // reads empty once the window is closed.
    TFRMHAKKINDA* w = TFRMHAKKINDA::instance.open([] { return new TFRMHAKKINDA; });
    w->show();
    QCOMPARE(w->windowTitle(), QStringLiteral("Hakkında"));
    QCOMPARE(w->list()->headerItem()->text(0), QStringLiteral("ZELKA Yazılım Hakkında"));
    QStringList captions;
    for (int i = 0; i < w->list()->topLevelItemCount(); ++i)
        captions << w->list()->topLevelItem(i)->text(0);
    QCOMPARE(captions, (QStringList{"Ürün Adı", "Ürün Sürümü", "Telif Hakkı", "E-Mail", "Web Adresi", "Gsm No", "Telefon"}));
    QTest::keyClick(w, Qt::Key_Escape);
    // QTRY_VERIFY keeps processing events until the holder is empty, because the clearing can come
    // after the key click has returned.
    QTRY_VERIFY(!TFRMHAKKINDA::instance);
    // Opening again through the same holder shows the window can be reopened once it has been
    // cleared, this time closed with its own button.
    w = TFRMHAKKINDA::instance.open([] { return new TFRMHAKKINDA; });
    w->show();
    w->findChild<QPushButton*>("bt_kapat")->click();
    QTRY_VERIFY(!TFRMHAKKINDA::instance);
}

void TstMainForm::exit()
{
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Ana_Form w;
    w.show();
    // The first answer, No, must leave both the window and the database open.
    answers.enqueue(ui::MessageButton::No);
    w.findChild<shell::ToolbarButton*>("bt_cikis")->click();
    QCOMPARE(answers.texts(), QStringList{"Programdan çıkmak istiyor musunuz?"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(answers.last().buttons, ui::MessageButtons(ui::MessageButton::Yes | ui::MessageButton::No));
    QVERIFY(w.isVisible());
    QVERIFY(s.dm.IBDatabase->isOpen());
    // Yes hides the window and closes the company database.
    answers.enqueue(ui::MessageButton::Yes);
    w.findChild<shell::ToolbarButton*>("bt_cikis")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(!s.dm.IBDatabase->isOpen());

    // The close box ends without the question.
    answers.clear();
    // A second window closed through close() ends without asking anything.
    TFrm_Ana_Form other;
    other.show();
    other.close();
    QVERIFY(!other.isVisible());
    QVERIFY(answers.boxes().isEmpty());
}

void TstMainForm::startUpOpensRemindersAndQuickSale()
{
    ui::ScriptedResponder answers;
    Session s;
    // Both start-up options are switched on: the warning flag in the opening ini file and
    // acilis_hizlisatis in the settings row. The row change is committed, so the start-up reads
    // it.
    QSettings(s.folder.acilisIni(), QSettings::IniFormat).setValue("UYARI/DURUM", "True");
    data::Query::execute(s.dm.IBDatabase, s.dm.Tr_Edit1, "update tanimlar set acilis_hizlisatis = 'True'");
    s.dm.Tr_Edit1->commit();
    unregisterAll();
    QStringList order;
    QList<shell::CommandContext> calls;
    // The name is captured by value, while `order` and `calls` are captured by reference. The
    // registrations keep pointing at these locals until cleanup() replaces them.
    auto factory = [&](const char* name) {
        return shell::WindowFactory{{}, [&, name](const shell::CommandContext& c) {
                                        order << name;
                                        calls << c;
                                    }};
    };
    shell::registerWindow(Window::Hatirlatici, factory("Hatırlatıcı"));
    shell::registerWindow(Window::HizliSatis, factory("Hızlı Satış"));

    // Only these two windows are registered. The reminders window must open first and the quick
    // sale second, each marked as opened at start-up.
    TFrm_Ana_Form* w = TFrm_Ana_Form::startAfterLogin();
    QVERIFY(w && w->isVisible());
    QCOMPARE(TFrm_Ana_Form::instance.get(), w);
    QCOMPARE(order, (QStringList{"Hatırlatıcı", "Hızlı Satış"}));
    QVERIFY(calls[0].atStartup && calls[1].atStartup);
    // The quick-sale context carries the new document it was given: tipi 80, already numbered.
    const store::NewDocument sale = calls[1].document.value();
    QCOMPARE(sale.tipi, 80);
    QVERIFY(sale.numbered);
    // After login only the receipt number is drawn.
    data::Query q(s.dm.IBDatabase, s.dm.Tr_Edit, "select fis_no, evrak_no, islem_yeri, cari_id, kullanici from fatura where id = :ID");
    q.setParam("ID", sale.id);
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("000001"));
    QVERIFY(q.value(1).isNull());
    QCOMPARE(q.value(2).toInt(), 2);
    QCOMPARE(q.value(3).toInt(), 1);
    QCOMPARE(q.value(4).toString(), QStringLiteral("Yönetici"));
    q.close();
    QVERIFY(answers.boxes().isEmpty());
    // The uncommitted sale is rolled back, and the test deletes the window itself.
    s.dm.Tr_Edit->rollback();
    delete w;
}

void TstMainForm::startUpWithoutWindowsOpensNothing()
{
    ui::ScriptedResponder answers;
    Session s;
    QSettings(s.folder.acilisIni(), QSettings::IniFormat).setValue("UYARI/DURUM", "True");
    data::Query::execute(s.dm.IBDatabase, s.dm.Tr_Edit1, "update tanimlar set acilis_hizlisatis = 'True'");
    s.dm.Tr_Edit1->commit();
    unregisterAll();
    // With no window registered, start-up still shows the main window.
    TFrm_Ana_Form* w = TFrm_Ana_Form::startAfterLogin();
    QVERIFY(w->isVisible());
    // With both options on, no invoice row is written when no quick-sale window is registered.
    QCOMPARE(data::Query::scalar(s.dm.IBDatabase, s.dm.Tr_Edit, "select count(*) from fatura").toInt(), 0);
    QVERIFY(answers.boxes().isEmpty());
    delete w;
}

QTEST_MAIN(TstMainForm)
#include "tst_mainform.moc"
