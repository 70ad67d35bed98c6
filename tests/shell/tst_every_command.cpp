// Every command of the main window, driven from its drop-down item (or its button, or the hidden
// menu bar) with every window of the program registered: the window that comes up, modal or
// not; the rights refusal for a user without the right; and that cancelling leaves no row.
#include "reports/fixture.h"

#include "documents/registration.h"
#include "ledgers/registration.h"
#include "master/registration.h"
#include "pos/raporkayit.h"
#include "reports/registration.h"
#include "pos/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/password.h"
#include "store/settings.h"
#include "tools/registration.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>
#include <QtTest>

using shell::Cmd;

namespace {

// Both user names are looked up in the user table by logInAs. The cashier row is inserted by
// initTestCase with the administrator flag set to 'False', so isAdministrator must be false for it
// and true only for kAdmin.
const QString kAdmin = QStringLiteral("YONETICI");
const QString kCashier = QStringLiteral("KASIYER");
// This is the only box text that a refused command or button may raise. Both check and buttons
// compare the responder's texts against exactly this one-element list.
const QString kRefusal = QStringLiteral("Giriş Yetkiniz Yok !");

// Modal windows are caught by ModalWatch while exec() runs. Modeless windows are caught by
// comparing top-level widgets before and after the command. Nothing means neither kind of window
// and also no message box.
enum How { Modal, Modeless, Nothing };

// A window by its class; windows that share one class and differ only in their table (the
// definition windows) go by their object name, which carries the class name they stand for.
QString windowName(const QWidget* w)
{
    // The second prefix matches all-capital names such as TFRMHAKKINDA in windowTable. Any other
    // widget is named by its meta-object class name, so an unrelated object name does not change
    // how it is identified.
    const QString name = w->objectName();
    if (name.startsWith(QLatin1String("TFrm_")) || name.startsWith(QLatin1String("TFRM")))
        return name;
    return QString::fromLatin1(w->metaObject()->className());
}

// Leaves a window the way a user would: its cancel or close button when it has one, else the
// dialog's reject or a close request. A window that still refuses is hidden so that a failing
// check can never hang the run; `forced` tells.
void leave(QWidget* w, int attempt, QStringList* forced)
{
    // Buttons are tried in this order, so a window that has both bt_iptal and bt_kapat is left
    // through bt_iptal. A button is clicked only if it is visible, enabled and belongs to w itself
    // rather than to another window parented under w. The first match ends the call.
    for (const char* name : {"bt_iptal", "bt_kapat", "bt_cikis", "bt_vazgec"}) {
        for (auto* b : w->findChildren<QAbstractButton*>(QLatin1String(name))) {
            if (b->isVisible() && b->isEnabled() && b->window() == w) {
                b->click();
                return;
            }
        }
    }
    // After more than 20 tries on one window with no usable button, the window is hidden and its
    // class is logged in forced. The row then fails on forced instead of looping. At 20 ms per try
    // this is about 420 ms.
    if (attempt > 20) {
        forced->append(QString::fromLatin1(w->metaObject()->className()));
        w->hide();
        return;
    }
    // reject() ends a dialog's exec() with Rejected. Other widgets get a close request that they
    // may refuse, which is why callers repeat leave with a rising attempt count.
    if (auto* d = qobject_cast<QDialog*>(w))
        d->reject();
    else
        w->close();
}

// Records every modal window that comes up while it lives, and closes it.
class ModalWatch {
public:
    // The timer fires from the event loop, so it keeps running inside the nested loop of a modal
    // exec(). That is how the test regains control while a modal window blocks the code that
    // opened it.
    ModalWatch()
    {
        m_timer.setInterval(20);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w)
                return;
            // m_current is a QPointer, so once the previous modal is destroyed it reads as null.
            // The next modal then counts as new, even if it lands at the same address. Each
            // distinct modal is recorded once in seen and starts its own attempt count at zero.
            if (w != m_current) {
                m_current = w;
                m_attempts = 0;
                seen << windowName(w);
            }
            // leave is called on every tick until the modal goes away, so a window that ignores
            // one reject gets another try 20 ms later.
            leave(w, ++m_attempts, &forced);
        });
        m_timer.start();
    }
    // These are public so drive can copy them after the command returns. seen lists each modal's
    // windowName in the order the windows appeared.
    QStringList seen;
    QStringList forced;

private:
    QTimer m_timer;
    QPointer<QWidget> m_current;
    int m_attempts = 0;
};

} // namespace

class TstEveryCommand : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // Settings written during the run go to this temporary directory, which is removed together
    // with the test object.
    QTemporaryDir ayarlar_;
    // Every URL the program asks QDesktopServices to open is appended here through openUrl,
    // instead of being opened by the system.
    QList<QUrl> urls_;

    // The count uses a fresh connection and transaction rather than the fixture's. It sums eight
    // counts in one select against rdb$database, which always yields one row.
    int rowsOfDocumentsAndCards()
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr,
                                   "select (select count(*) from fatura) + (select count(*) from irsaliye) "
                                   "+ (select count(*) from siparis) + (select count(*) from stok_fis) "
                                   "+ (select count(*) from cari_fis) + (select count(*) from kasa_fis) "
                                   "+ (select count(*) from stok) + (select count(*) from cari) from rdb$database")
            .toInt();
    }
    // Logging in here only moves the user table's cursor to the named row. The comparison confirms
    // the role the rest of the test assumes, so a missing or mis-flagged user fails at once.
    void logInAs(const QString& user)
    {
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user));
        QCOMPARE(fx_.firma->isAdministrator(), user == kAdmin);
    }
    // The item the user picks: in the button's drop-down, in the hidden menu bar for the four
    // wholesale commands; null for a button without a menu.
    static QAction* menuItem(TFrm_Ana_Form& main, const shell::CommandDef& def)
    {
        // Actions match when their objectName equals the command's objectName, and the first match
        // wins.
        const QString name = QString::fromLatin1(def.objectName);
        // Gizli commands are searched in every submenu of the hidden menu bar, one level deep.
        if (def.button == shell::Button::Gizli) {
            for (QAction* top : main.hiddenMenuBar()->actions()) {
                if (QMenu* m = top->menu()) {
                    for (QAction* a : m->actions()) {
                        if (a->objectName() == name)
                            return a;
                    }
                }
            }
            return nullptr;
        }
        // If the button has no menu, main.menu gives null and the function returns null. drive
        // then records "no menu item".
        if (QMenu* m = main.menu(def.button)) {
            for (QAction* a : m->actions()) {
                if (a->objectName() == name)
                    return a;
            }
        }
        return nullptr;
    }

    // Runs the command as the user would and reports the windows that came up.
    struct Outcome {
        // modal and modeless hold windowName values in the order found. forced collects windows
        // that had to be hidden, plus "no menu item". boxes holds every text the responder
        // answered.
        QStringList modal, modeless, forced, boxes;
        // rowsBefore is taken before the main window exists; rowsAfter is taken after every opened
        // window is gone.
        int rowsBefore = 0, rowsAfter = 0;
    };
    // answers are queued in order before anything runs, so the message boxes the command raises
    // are answered in that order.
    Outcome drive(Cmd cmd, const QList<ui::MessageButton>& answers = {})
    {
        Outcome out;
        ui::ScriptedResponder responder;
        for (ui::MessageButton b : answers)
            responder.enqueue(b);
        // The count is taken before the main window is built, so rows written while it opens also
        // show in the difference.
        out.rowsBefore = rowsOfDocumentsAndCards();
        TFrm_Ana_Form main;
        main.show();
        // This snapshot is taken after the main window is shown. Any top-level widget that is
        // visible after the command but missing here is treated as a window the command opened.
        const QWidgetList before = QApplication::topLevelWidgets();
        const shell::CommandDef& def = shell::command(cmd);
        {
            // The watch must start before the click, because a modal exec() does not return until
            // its window closes; the watch's timer closes it from inside that loop. The inner
            // scope destroys the watch, and with it the timer, before deferred deletes are
            // flushed.
            ModalWatch watch;
            // The command's home button decides how it is reached. A button without a menu is
            // clicked; otherwise the matching item is triggered as a user would pick it.
            const shell::ButtonDef& button = shell::button(shell::homeButton(def));
            if (!button.hasMenu) {
                main.toolButton(def.button)->click();
            } else {
                QAction* item = menuItem(main, def);
                if (!item) {
                    out.forced << QStringLiteral("no menu item");
                    // Returning here skips both row counts, but check fails first because forced
                    // is not empty.
                    return out;
                }
                item->trigger();
            }
            // Windows that do not block: note them, then leave them as a user would.
            QList<QPointer<QWidget>> opened;
            // Menus are excluded because a drop-down popup is itself a top-level widget, not a
            // window the command opened.
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (w != &main && w->isVisible() && !before.contains(w) && !qobject_cast<QMenu*>(w)) {
                    out.modeless << windowName(w);
                    opened << w;
                }
            }
            // Up to 39 rounds run, 20 ms apart. Each round calls leave on every window still
            // visible, passing the round number, so after round 20 a window that will not close is
            // hidden and reported. Windows already destroyed read as null through QPointer and are
            // skipped.
            for (int attempt = 1; attempt < 40; ++attempt) {
                bool open = false;
                for (const QPointer<QWidget>& w : opened) {
                    if (w && w->isVisible()) {
                        open = true;
                        leave(w, attempt, &out.forced);
                    }
                }
                if (!open)
                    break;
                QTest::qWait(20);
            }
            // The modal list is only complete here, after the command returned, because the watch
            // recorded each modal while its exec() was running.
            out.modal = watch.seen;
            out.forced << watch.forced;
            // Closed windows may still exist, so they are deleted here; otherwise one row's
            // windows could count as new in the next. A window that is already gone yields null,
            // and deleting null does nothing.
            for (const QPointer<QWidget>& w : opened)
                delete w.data();
        }
        // This runs the deleteLater calls made while windows closed, so their teardown finishes
        // before the rows are counted again.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Texts are read after every window is gone, so boxes raised while closing are included.
        out.boxes = responder.texts();
        out.rowsAfter = rowsOfDocumentsAndCards();
        return out;
    }

    // Each command gets two data rows, one per user, named "<user> <objectName>". The enum values
    // are stored as int to fit the int columns.
    void addRows(Cmd cmd, const char* window, How how)
    {
        const shell::CommandDef& def = shell::command(cmd);
        for (const QString& user : {kAdmin, kCashier}) {
            QTest::addRow("%s %s", qPrintable(user), def.objectName)
                << int(cmd) << user << QString::fromLatin1(window) << int(how);
        }
    }
    void check(Cmd cmd, const QString& user, const QString& window, How how)
    {
        // Only a cashier on a command that needsAdministrator marks is refused. Every other
        // command must open the same window for both users.
        const bool refused = user == kCashier && shell::needsAdministrator(cmd);
        const Outcome out = drive(cmd);
        // Any forced close fails the row before the window comparisons, and the message lists the
        // hidden classes.
        QVERIFY2(out.forced.isEmpty(), qPrintable(out.forced.join(',')));
        if (refused) {
            QCOMPARE(out.boxes, QStringList{kRefusal});
            // A refusal must open nothing at all, and the refusal text must be the only box.
            QCOMPARE(out.modal, QStringList{});
            QCOMPARE(out.modeless, QStringList{});
        } else {
            // Exactly one window of the expected kind and name must appear, and none of the other
            // kind. Message boxes are checked only for commands that open nothing.
            QCOMPARE(out.modal, how == Modal ? QStringList{window} : QStringList{});
            QCOMPARE(out.modeless, how == Modeless ? QStringList{window} : QStringList{});
            if (how == Nothing)
                QCOMPARE(out.boxes, QStringList{});
        }
        // Cancelled or refused, a command leaves no document and no card behind.
        QCOMPARE(out.rowsAfter, out.rowsBefore);
    }

public slots:
    // setUrlHandler names this slot by string, so it must stay a slot with this exact signature.
    void openUrl(const QUrl& url) { urls_ << url; }

private slots:
    void initTestCase()
    {
        // The settings directory is set before the fixture opens, so whatever the fixture stores
        // lands in the temporary directory.
        store::setSettingsDir(ayarlar_.path());
        fx_.open();
        {
            // The cashier is written in its own committed transaction so the reload below can see
            // it. The id comes from the generator, the password is stored through
            // store::hashPassword, and the administrator flag is 'False'.
            data::Transaction tr(fx_.firma->IBDatabase);
            data::Query::execute(fx_.firma->IBDatabase, &tr,
                                 "insert into kullanici (id, kullanici_adi, sifre, yonetici, adi_soyadi) "
                                 "values (gen_id(gen_firma_tanim_id, 1), :K, :S, 'False', 'Kasiyer')",
                                 {{"K", kCashier}, {"S", store::hashPassword(QStringLiteral("kasa"))}});
            tr.commit();
        }
        // The table is reloaded after the insert, so logInAs can locate the new cashier row.
        fx_.firma->Tbl_Kullanicilar->open();
        fx_.firma->Tbl_Kullanicilar->refresh();
        // Every window of the program, as main() registers them.
        master::registerWindows();
        pos::registerWindows();
        pos::registerReportWindows();
        documents::registerWindows();
        ledgers::registerWindows();
        tools::registerWindows();
        reports::registerWindows();
        // Each URL scheme the built-in commands use is routed to openUrl. cleanupTestCase removes
        // the same four handlers.
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "openUrl");
    }
    void cleanupTestCase()
    {
        for (const char* scheme : {"http", "https", "mailto", "file"})
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
        store::setSettingsDir(QString());
    }
    // init runs before every test function and before every data row, so each starts as the
    // administrator. windows, builtins and buttons then switch user through logInAs.
    void init() { logInAs(kAdmin); }

    // Each command is in exactly one of the tables below, so none can be forgotten.
    void everyCommandHasARow()
    {
        QSet<int> covered;
        // Pointers to the two member functions let both lists be walked the same way. A command
        // that appears twice fails with its objectName as the message.
        for (const auto& rows : {&TstEveryCommand::windowRows, &TstEveryCommand::builtinRows}) {
            for (Cmd c : (this->*rows)()) {
                QVERIFY2(!covered.contains(int(c)), shell::command(c).objectName);
                covered.insert(int(c));
            }
        }
        // Each entry of the table must be covered. The size comparison also catches list entries
        // that are not in the table, for example 80 covered against 79 table entries.
        for (const shell::CommandDef& def : shell::commandTable())
            QVERIFY2(covered.contains(int(def.cmd)), def.objectName);
        QCOMPARE(covered.size(), shell::commandTable().size());
    }

    // This is only declared here because its body reads windowTable, which is defined after the
    // class.
    void windows_data();
    void windows()
    {
        QFETCH(int, cmd);
        QFETCH(QString, user);
        QFETCH(QString, window);
        QFETCH(int, how);
        // This runs after init has logged in the administrator, so the row's own user is the one
        // check sees.
        logInAs(user);
        check(Cmd(cmd), user, window, How(how));
    }

    // The commands the main window handles itself.
    void builtins_data()
    {
        QTest::addColumn<QString>("user");
        QTest::newRow("administrator") << kAdmin;
        QTest::newRow("cashier") << kCashier;
    }
    void builtins()
    {
        QFETCH(QString, user);
        logInAs(user);
        // urls_ is cleared for each row, so indices 0, 1 and 2 below belong to the three commands
        // in the order they are driven.
        urls_.clear();
        // Each drive builds and destroys its own main window, so the four commands do not affect
        // one another.
        Outcome web = drive(Cmd::WebSayfasi);
        QCOMPARE(urls_.size(), 1);
        // A prefix test, so both http and https pass.
        QVERIFY(urls_[0].scheme().startsWith("http"));
        QVERIFY(web.boxes.isEmpty() && web.modal.isEmpty() && web.modeless.isEmpty());
        Outcome mail = drive(Cmd::EMailGonder);
        QCOMPARE(urls_.size(), 2);
        QCOMPARE(urls_[1].scheme(), QStringLiteral("mailto"));
        QVERIFY(mail.boxes.isEmpty());
        Outcome folder = drive(Cmd::ProgramKlasoru);
        QCOMPARE(urls_.size(), 3);
        QVERIFY(urls_[2].isLocalFile());
        // The folder command opens a local-file URL and also raises exactly one box, whose text
        // starts with the folder caption.
        QCOMPARE(folder.boxes.size(), 1);
        QVERIFY(folder.boxes[0].startsWith("Programın Çalıştığı Klasör :\n"));
        // "No" to the question: the program goes on, connection and all.
        Outcome exit = drive(Cmd::Cikis, {ui::MessageButton::No});
        // Only the one question may appear; any further box would make this comparison fail.
        QCOMPARE(exit.boxes, QStringList{"Programdan çıkmak istiyor musunuz?"});
        QVERIFY(fx_.dm->IBDatabase->isOpen());
    }

    // The buttons with a menu: an administrator gets the menu; a user without the right gets the
    // refusal from the restricted ones and the menu from the others.
    void buttons_data()
    {
        QTest::addColumn<int>("button");
        QTest::addColumn<QString>("user");
        // Only buttons with a menu get rows, two per button: one for kAdmin and one for kCashier.
        for (const shell::ButtonDef& b : shell::buttonTable()) {
            if (!b.hasMenu)
                continue;
            for (const QString& user : {kAdmin, kCashier})
                QTest::addRow("%s %s", qPrintable(user), b.objectName) << int(b.button) << user;
        }
    }
    void buttons()
    {
        QFETCH(int, button);
        QFETCH(QString, user);
        logInAs(user);
        const shell::ButtonDef& def = shell::button(shell::Button(button));
        ui::ScriptedResponder answers;
        TFrm_Ana_Form main;
        main.show();
        main.toolButton(def.button)->click();
        QMenu* menu = main.menu(def.button);
        // Only an adminOnly button pressed by the cashier is refused. The menu must then stay
        // hidden and the refusal must be the only box; in every other case the menu shows with no
        // box.
        const bool refused = def.adminOnly && user == kCashier;
        QCOMPARE(menu->isVisible(), !refused);
        QCOMPARE(answers.texts(), refused ? QStringList{kRefusal} : QStringList{});
        menu->hide();
    }

private:
    // This reads the same windowTable that windows_data uses, so everyCommandHasARow and windows
    // check one list.
    QList<Cmd> windowRows() const;
    // These four must be the commands driven in builtins. Together with windowRows they must cover
    // the command table exactly once.
    QList<Cmd> builtinRows() const { return {Cmd::WebSayfasi, Cmd::EMailGonder, Cmd::ProgramKlasoru, Cmd::Cikis}; }
};

namespace {

// Each row is one command's expected outcome: the windowName it must raise and whether that window
// is modal.
struct Row {
    Cmd cmd;
    const char* window;
    How how;
};

const QList<Row>& windowTable()
{
    // The list is built once, on the first call, as a function-local static. Several commands
    // share one window, for example every TFrm_Cari_Fis row, so only the window's kind and name
    // are checked, not which variant opened.
    static const QList<Row> rows = {
        {Cmd::HesapTanimla, "TFrm_Cari_Kart", Modal},
        {Cmd::BorcDekontu, "TFrm_Cari_Fis", Modal},
        {Cmd::AlacakDekontu, "TFrm_Cari_Fis", Modal},
        {Cmd::Tahsilat, "TFrm_Cari_Fis", Modal},
        {Cmd::Odeme, "TFrm_Cari_Fis", Modal},
        {Cmd::AcilisBorc, "TFrm_Cari_Fis", Modal},
        {Cmd::AcilisAlacak, "TFrm_Cari_Fis", Modal},
        {Cmd::DevirBorc, "TFrm_Cari_Fis", Modal},
        {Cmd::DevirAlacak, "TFrm_Cari_Fis", Modal},
        {Cmd::CariVirman, "TFrm_Cari_Fis", Modal},
        {Cmd::CariHesapListesi, "TFrm_Cari_Liste", Modeless},
        {Cmd::CariFisListesi, "TFrm_Cari_Fis_Liste", Modeless},
        {Cmd::CariHareketListesi, "TFrm_Cari_Hareket", Modeless},
        {Cmd::CariBakiyeListesi, "TFrm_Cari_Bakiye", Modeless},

        {Cmd::UrunTanimla, "TFrm_Stok_Kart", Modal},
        {Cmd::DepoTanimla, "TFrm_Depo", Modal},
        {Cmd::StokGirisFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::StokCikisFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::SayimFazlasi, "TFrm_Stok_Fis", Modal},
        {Cmd::SayimEksigi, "TFrm_Stok_Fis", Modal},
        {Cmd::FireFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::SarfFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::UretimdenGiris, "TFrm_Stok_Fis", Modal},
        {Cmd::StokAcilisFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::StokDevirFisi, "TFrm_Stok_Fis", Modal},
        {Cmd::DepoTransferFisi, "TFrm_Depo_Transfer", Modal},
        {Cmd::BarkodYazdir, "TFrm_Barkod_Yazdir", Modeless},
        {Cmd::HizliFiyatDegisiklik, "TFrm_Fiyat_Guncelle", Modeless},
        {Cmd::UrunListesi, "TFrm_Stok_Liste", Modeless},
        {Cmd::UrunFisListesi, "TFrm_Stok_Fis_Liste", Modeless},
        {Cmd::UrunHareketListesi, "TFrm_Stok_Hareket", Modeless},
        {Cmd::UrunDurumListesi, "TFrm_Stok_Bakiye", Modeless},

        {Cmd::AlisIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::SatisIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::AlisIadeIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::SatisIadeIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::IrsaliyeListesi, "TFrm_Irsaliye_Liste", Modeless},

        {Cmd::AlisFatura, "TFrm_Fatura", Modal},
        {Cmd::SatisFatura, "TFrm_Fatura", Modal},
        {Cmd::AlisIadeFatura, "TFrm_Fatura", Modal},
        {Cmd::SatisIadeFatura, "TFrm_Fatura", Modal},
        {Cmd::FaturaListesi, "TFrm_Fatura_Liste", Modeless},
        {Cmd::FaturaSatirListesi, "TFrm_Fatura_Liste_Stok", Modeless},

        {Cmd::HizliSatis, "TFrm_Hizli_Satis", Modal},
        {Cmd::HizliSatisIade, "TFrm_Hizli_Satis", Modal},
        {Cmd::FiyatGor, "TFrm_Fiyat_Okut", Modal},
        {Cmd::GunSonuOzetRapor, "TFrm_GunSonu", Modal},
        {Cmd::SatisDokumu, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::GunlukSatisRaporu, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::GunlukSatisDetayliRapor, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::KarZararAnalizi, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::KarZararCari, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::KarZararCariDetayli, "TFrm_HSatis_Rapor1", Modal},
        {Cmd::GenelRapor, "TFrm_HSatis_Rapor1", Modal},

        {Cmd::KasaTanimla, "TFrm_Kasa_Kart", Modal},
        {Cmd::CaridenTahsilat, "TFrm_Kasa_Fis", Modal},
        {Cmd::CariyeOdeme, "TFrm_Kasa_Fis", Modal},
        {Cmd::DigerTahsilat, "TFrm_Kasa_Fis", Modal},
        {Cmd::DigerOdeme, "TFrm_Kasa_Fis", Modal},
        {Cmd::DevirGelir, "TFrm_Kasa_Fis", Modal},
        {Cmd::DevirGider, "TFrm_Kasa_Fis", Modal},
        {Cmd::AcilisGelir, "TFrm_Kasa_Fis", Modal},
        {Cmd::AcilisGider, "TFrm_Kasa_Fis", Modal},
        {Cmd::KasaVirman, "TFrm_Kasa_Fis", Modal},
        {Cmd::KasaFisListesi, "TFrm_Kasa_Fis_Liste", Modeless},
        {Cmd::KasaHareketListesi, "TFrm_Kasa_Hareket", Modeless},
        {Cmd::KasaBakiyeListesi, "TFrm_Kasa_Bakiye", Modeless},

        {Cmd::VerilenSiparis, "TFrm_Siparis", Modeless},
        {Cmd::AlinanSiparis, "TFrm_Siparis", Modeless},
        {Cmd::SiparisListesi, "TFrm_Siparis_Liste", Modeless},
        {Cmd::UrunBazindaSiparisIzleme, "TFrm_Siparis_Liste_Stok", Modeless},

        {Cmd::Raporlar, "TFrm_Raporlar", Modal},
        {Cmd::Hatirlatici, "TFrm_Uyari", Modal},
        {Cmd::Ayarlar, "TFrm_Tanimlar", Modal},

        {Cmd::UrunGrubu, "TFrm_Stok_Grup", Modal},
        {Cmd::GunlukKurGirisi, "TFrm_Kur", Modal},
        {Cmd::OzelBarkodTanimlari, "TFrm_Ozel_Barkod", Modal},
        {Cmd::Kullanicilar, "TFrm_Kullanici", Modal},
        {Cmd::SirketBilgilerim, "TFrm_Firma_Tanimlari", Modal},
        {Cmd::IslemGecmisi, "TFrm_Islem_Gecmisi", Modeless},

        {Cmd::Hakkinda, "TFRMHAKKINDA", Modal},

        {Cmd::ToptanSatisIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::ToptanSatisIadeIrsaliyesi, "TFrm_Irsaliye", Modal},
        {Cmd::ToptanSatisFaturasi, "TFrm_Fatura", Modal},
        {Cmd::ToptanSatisIadeFaturasi, "TFrm_Fatura", Modal},
    };
    return rows;
}

} // namespace

QList<Cmd> TstEveryCommand::windowRows() const
{
    QList<Cmd> out;
    // Commands are returned in the table's order. everyCommandHasARow only needs membership, not
    // order.
    for (const Row& r : windowTable())
        out << r.cmd;
    return out;
}

void TstEveryCommand::windows_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("how");
    // Each Row becomes two data rows through addRows: one for kAdmin and one for kCashier.
    for (const Row& r : windowTable())
        addRows(r.cmd, r.window, r.how);
}

// Creates the QApplication the widgets need and runs the private slots, with init before each one.
QTEST_MAIN(TstEveryCommand)
#include "tst_every_command.moc"
