// Typing as a user types: the real editors on a real X server (an Xvfb of the test's own), the
// field focused by a mouse click, keys sent through the X server (xdotool, XTEST) to whatever
// holds the focus, "Kaydet" clicked, then the database read from another connection.
// One table: window and kind, the steps, and what is stored.
#include "ownx.h"
#include "reports/fixture.h"

#include "data/database.h"
#include "data/query.h"
#include "data/transaction.h"
#include "documents/fatura.h"
#include "documents/irsaliye.h"
#include "documents/registration.h"
#include "documents/siparis.h"
#include "ledgers/cari_fis.h"
#include "ledgers/depo_transfer.h"
#include "ledgers/kasa_fis.h"
#include "ledgers/registration.h"
#include "ledgers/stok_fis.h"
#include "master/registration.h"
#include "pos/fiyat_okut.h"
#include "pos/hizli_satis.h"
#include "pos/quicksale.h"
#include "store/codes.h"
#include "store/runtime.h"
#include "tools/registration.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QAbstractButton>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ownx::xdo;

// The data table stores a window as an int column; typed() converts it back with `Win(window)`.
enum class Win { Fatura, Siparis, Irsaliye, CariFis, KasaFis, StokFis, DepoTransfer };

// Gives the object name the opened window carries; typed() finds the window among the top-level
// widgets by this name. An out-of-range value gives "".
const char* windowName(Win w)
{
    switch (w) {
    case Win::Fatura: return "TFrm_Fatura";
    case Win::Siparis: return "TFrm_Siparis";
    case Win::Irsaliye: return "TFrm_Irsaliye";
    case Win::CariFis: return "TFrm_Cari_Fis";
    case Win::KasaFis: return "TFrm_Kasa_Fis";
    case Win::StokFis: return "TFrm_Stok_Fis";
    case Win::DepoTransfer: return "TFrm_Depo_Transfer";
    }
    return "";
}

// initTestCase() gives this barcode to the product it creates, so scanning it adds that product.
const char* kBarcode = "8690000012341";

// Polls `cond` every 10 ms while the event loop keeps running. It returns true at once if `cond`
// already holds, and false once `ms` have passed without it holding.
bool waitFor(const std::function<bool()>& cond, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!cond()) {
        if (t.elapsed() > ms)
            return false;
        QTest::qWait(10);
    }
    return true;
}

bool clickAt(QWidget* w, QPoint local)
{
    const QPoint g = w->mapToGlobal(local);
    return xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(g.x()), QString::number(g.y()),
                QStringLiteral("click"), QStringLiteral("1")});
}

// Brings every tab page on the way to `w` to the front the way a user does: by clicking its tab.
bool showTabsOf(QWidget* w)
{
    // A tab page's parent is the stacked widget inside its QTabWidget, so the tab widget is the
    // grandparent. The indexOf check confirms that `p` really is one of its pages. Pairs are
    // prepended so the outermost tab is clicked first, because an inner tab bar cannot be clicked
    // until its own page is shown.
    QList<QPair<QTabWidget*, QWidget*>> chain;
    for (QWidget* p = w; p; p = p->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(p->parentWidget() ? p->parentWidget()->parentWidget() : nullptr))
            if (tabs->indexOf(p) >= 0)
                chain.prepend({tabs, p});
    }
    // Tabs that are already current are skipped. A failed click, or an index that does not change
    // within 5 s, stops the walk with false. A widget with no tab pages above it gives true.
    for (const auto& [tabs, page] : chain) {
        const int i = tabs->indexOf(page);
        if (tabs->currentIndex() == i)
            continue;
        if (!clickAt(tabs->tabBar(), tabs->tabBar()->tabRect(i).center()) || !waitFor([&] { return tabs->currentIndex() == i; }))
            return false;
    }
    return true;
}

} // namespace

// Reads the database only through connections of its own, so a row passes only if the window
// really committed its data. The ids created in initTestCase() feed prepare() and the "CARI"
// expectation.
class TstTyping : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    int cari_ = 0, stok_ = 0, kasa_ = 0, depo1_ = 0, depo2_ = 0;
    ui::ScriptedResponder* answers_ = nullptr;

    // Opens a second connection to the same database as the fixture and reads one value in its own
    // transaction. Data the windows have not committed is therefore not seen.
    QVariant committed(const QString& sql)
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr, sql);
    }
    // Like committed(), but commits, so the inserts made in initTestCase() are visible to other
    // connections. Returns the count reported by data::Query::execute.
    int exec(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        const int n = data::Query::execute(&db, &tr, sql, params);
        tr.commit();
        return n;
    }
    // In Firebird, `gen_id(g, 1)` advances the generator and returns its new value. `rdb$database`
    // has exactly one row, so the query yields one value.
    int newId(const char* generator)
    {
        return committed(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator))).toInt();
    }

    // The windows get no parent. Depo transfer takes no type, so `tipi` is ignored for it. typed()
    // starts its timer before calling this, so the steps run even while the window's own loop
    // keeps this call from returning.
    void open(Win w, int tipi)
    {
        QWidget* main = nullptr;
        switch (w) {
        case Win::Fatura: TFrm_Fatura::openNew(tipi, main); break;
        case Win::Siparis: TFrm_Siparis::openNew(tipi, main); break;
        case Win::Irsaliye: TFrm_Irsaliye::openNew(tipi, main); break;
        case Win::CariFis: TFrm_Cari_Fis::openNew(tipi, main); break;
        case Win::KasaFis: TFrm_Kasa_Fis::openNew(tipi, main); break;
        case Win::StokFis: TFrm_Stok_Fis::openNew(tipi, main); break;
        case Win::DepoTransfer: TFrm_Depo_Transfer::openNew(main); break;
        }
    }

    // What every row of a window needs before the field under test (not itself typed here).
    void prepare(Win w, QWidget* win, const QStringList& steps)
    {
        // Skips a look-up that the row clicks itself. For example, "fatura cari typed" has
        // "click:lc_cari", so lc_cari is left empty for the typing. A missing or disabled combo is
        // also left alone.
        auto key = [&](const char* box, const QVariant& v) {
            if (steps.contains(QStringLiteral("click:") + QLatin1String(box)))
                return; // typed by the row itself
            if (auto* lc = win->findChild<ui::LookupCombo*>(box); lc && lc->isEnabled())
                lc->setKey(v);
        };
        switch (w) {
        case Win::Fatura:
        case Win::Siparis:
        case Win::Irsaliye:
        case Win::CariFis:
            key("lc_cari", cari_);
            break;
        case Win::KasaFis:
            key("lc_cari", cari_);
            key("lc_kasa", kasa_);
            break;
        case Win::StokFis:
            break;
        case Win::DepoTransfer:
            key("lc_depo", depo1_);
            key("lc_transfer_depo", depo2_);
            break;
        }
    }

    // Steps: "click:NAME", "type:TEXT" (10 ms a key), "scan:DIGITS" (5 ms a key, then Return),
    // "key:KEYSYM". Returns what went wrong, empty when all steps ran.
    QString run(QWidget* win, const QStringList& steps)
    {
        // The first failing step ends the run with its message. The argument is everything after
        // the first colon, so "key:ctrl+a" gives "ctrl+a", and a text that contains a colon is
        // kept whole.
        for (const QString& step : steps) {
            const QString arg = step.section(u':', 1);
            // A click step finds the named widget, brings its tab pages to the front, waits until
            // it is visible, gives it the focus, and then waits for the focus to arrive.
            if (step.startsWith(QLatin1String("click:"))) {
                auto* target = win->findChild<QWidget*>(arg);
                if (!target)
                    return QStringLiteral("no control %1").arg(arg);
                if (!showTabsOf(target))
                    return QStringLiteral("tab of %1 not shown").arg(arg);
                if (!waitFor([&] { return target->isVisible(); }))
                    return QStringLiteral("%1 not visible").arg(arg);
                // A check box takes the focus by Tab; a click would toggle it.
                if (qobject_cast<QAbstractButton*>(target) && target->objectName().startsWith(QLatin1String("cb_"))) {
                    target->setFocus(Qt::TabFocusReason);
                } else {
                    QPoint at = target->rect().center();
                    // Behind the text, as a user clicks a box to add to it (a date box's end holds its calendar button).
                    if (qobject_cast<QLineEdit*>(target) && !qobject_cast<ui::DateEdit*>(target))
                        at.setX(target->width() - 4);
                    if (!clickAt(target, at))
                        return QStringLiteral("xdotool click failed");
                }
                // The focus counts as taken if it sits on the target, on a child of it (such as a
                // combo's own line edit), or on a widget whose focus proxy is the target.
                if (!waitFor([&] {
                        QWidget* f = QApplication::focusWidget();
                        return f && (f == target || target->isAncestorOf(f) || f->focusProxy() == target);
                    }))
                    return QStringLiteral("%1 did not take the focus (focus: %2)")
                        .arg(arg, QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QStringLiteral("none"));
            } else if (step.startsWith(QLatin1String("type:"))) {
                if (!xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("10"), arg}))
                    return QStringLiteral("xdotool type failed");
            } else if (step.startsWith(QLatin1String("scan:"))) {
                // Return is a separate xdotool call. Because of `||`, it is not sent if the digits
                // failed to type.
                if (!xdo({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"), arg})
                    || !xdo({QStringLiteral("key"), QStringLiteral("Return")}))
                    return QStringLiteral("xdotool scan failed");
            } else if (step.startsWith(QLatin1String("key:"))) {
                // The argument is an xdotool key name such as "Tab", "Return", "space" or
                // "ctrl+a".
                if (!xdo({QStringLiteral("key"), arg}))
                    return QStringLiteral("xdotool key failed");
            } else {
                return QStringLiteral("bad step %1").arg(step);
            }
        }
        // An empty string means every step ran.
        return {};
    }

private slots:
    // Refuses to run on any platform other than xcb, since xdotool needs the real X server.
    // Creates one account, one product with kBarcode, and a second depot, so the transfer has two
    // distinct depots. For the cash box and the first depot it takes the lowest existing ids.
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X server");
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
        ledgers::registerWindows();
        tools::registerWindows();
        cari_ = newId("GEN_CARI_ID");
        exec("insert into cari (id, kodu, unvani) values (:ID, 'YAZ1', 'YAZIM DENEME TİCARET')", {{"ID", cari_}});
        stok_ = newId("GEN_STOK_ID");
        exec("insert into stok (id, stok_kodu, stok_adi, barkod, birim, alis_fiyat, satis_fiyat, kdv) "
             "values (:ID, 'YZ-1', 'YAZIM ÜRÜNÜ', :B, 'ADET', 10, 15, 20)",
             {{"ID", stok_}, {"B", QString::fromLatin1(kBarcode)}});
        kasa_ = committed("select first 1 id from kasa order by id").toInt();
        QVERIFY(kasa_ > 0);
        depo1_ = committed("select min(id) from depo").toInt();
        depo2_ = newId("GEN_DEPO_ID");
        exec("insert into depo (id, depo_kodu, depo_adi) values (:ID, 'YZ', 'YAZIM DEPO')", {{"ID", depo2_}});
        // Answers every message box with Ok. typed() clears it before each row and quotes its
        // texts when a window stays open.
        answers_ = new ui::ScriptedResponder(ui::MessageButton::Ok);
    }

    // `sql` holds a `%1` filled with a column or an aggregate. `expected` is the text that typed()
    // produces from the value, and "CARI" stands for the id held in `cari_`.
    void typed_data()
    {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("sql");       // on the last document of the window's table
        QTest::addColumn<QString>("expected");  // its value as text

        using namespace codes;
        // Each query reads the document with the highest id, which is taken to be the one the row
        // has just saved.
        const QString fatura = QStringLiteral("select %1 from fatura where id = (select max(id) from fatura)");
        const QString fsat = QStringLiteral("select %1 from fatura_satir where fatura_id = (select max(id) from fatura)");
        const QString siparis = QStringLiteral("select %1 from siparis where id = (select max(id) from siparis)");
        const QString ssat = QStringLiteral("select %1 from siparis_satir where siparis_id = (select max(id) from siparis)");
        const QString irs = QStringLiteral("select %1 from irsaliye where id = (select max(id) from irsaliye)");
        const QString isat = QStringLiteral("select %1 from irsaliye_satir where irsaliye_id = (select max(id) from irsaliye)");
        const QString cfis = QStringLiteral("select %1 from cari_fis where id = (select max(id) from cari_fis)");
        const QString kfis = QStringLiteral("select %1 from kasa_fis where id = (select max(id) from kasa_fis)");
        const QString sfis = QStringLiteral("select %1 from stok_fis_satir where fis_id = (select max(id) from stok_fis)");
        const QString scan = QStringLiteral("scan:") + QLatin1String(kBarcode);
        // Stores the window as an int, since the column is declared as int.
        auto row = [](const char* name, Win w, int tipi, const QStringList& steps, const QString& sql, const QString& expected) {
            QTest::newRow(name) << int(w) << tipi << steps << sql << expected;
        };

        // Number boxes: every digit kept, committed on leaving (Tab, Return, the save button).
        row("fatura alt iskonto % by Tab", Win::Fatura, Tipi::SatisFatura,
            {"click:ne_alt_isk_oran", "type:15", "key:Tab"}, fatura.arg("alt_isk_oran"), "15");
        row("fatura alt iskonto tutarı by Return", Win::Fatura, Tipi::SatisFatura,
            {"click:ne_alt_isk_tutar", "type:250", "key:Return"}, fatura.arg("alt_isk_tutar"), "250");
        // No leaving key is pressed, so clicking the save button must itself commit the number
        // that is still being edited.
        row("fatura toplam yuvarla, decimals, saved while focused", Win::Fatura, Tipi::SatisFatura,
            {"click:ne_yuvarla", "type:12,5"}, fatura.arg("yuvarla"), "12.5");
        // A dot groups thousands and a comma marks decimals. The double 1234.56 is then printed by
        // typed() with 12 significant digits as "1234.56".
        row("fatura thousands and decimals", Win::Fatura, Tipi::SatisFatura,
            {"click:ne_alt_isk_tutar", "type:1.234,56", "key:Tab"}, fatura.arg("alt_isk_tutar"), "1234.56");
        row("fatura vade", Win::Fatura, Tipi::AlisFatura, {"click:ne_vade", "type:45", "key:Tab"}, fatura.arg("vade"), "45");
        row("siparis alt iskonto %", Win::Siparis, Tipi::AlinanSiparis,
            {"click:ne_alt_isk_oran", "type:15", "key:Tab"}, siparis.arg("alt_isk_oran"), "15");
        row("siparis toplam yuvarla", Win::Siparis, Tipi::AlinanSiparis,
            {"click:ne_yuvarla", "type:12,5", "key:Return"}, siparis.arg("yuvarla"), "12.5");
        row("tahsilat işlem tutarı", Win::CariFis, CariFisTipi::Tahsilat,
            {"click:ne_tutar", "type:250", "key:Tab"}, cfis.arg("tutar"), "250");
        row("tahsilat account movement", Win::CariFis, CariFisTipi::Tahsilat,
            {"click:ne_tutar", "type:250", "key:Return"},
            QStringLiteral("select sum(alacak) from cari_hareket where cari_fis_id = (select max(id) from cari_fis)"), "250");
        row("borç dekontu thousands", Win::CariFis, CariFisTipi::BorcDekontu,
            {"click:ne_tutar", "type:1.234,56", "key:Tab"}, cfis.arg("tutar"), "1234.56");
        row("kasa cariden tahsilat", Win::KasaFis, KasaFisTipi::CaridenTahsilat,
            {"click:ne_tutar", "type:100", "key:Tab"}, kfis.arg("tutar"), "100");
        row("kasa diğer ödeme saved while focused", Win::KasaFis, KasaFisTipi::DigerOdeme,
            {"click:ne_tutar", "type:75,5"}, kfis.arg("tutar"), "75.5");

        // Text, dates, check boxes.
        row("fatura açıklama Turkish letters", Win::Fatura, Tipi::SatisFatura,
            {"click:ed_aciklama", "type:Şeker ve çay ığüöç", "key:Tab"}, fatura.arg("aciklama"), "Şeker ve çay ığüöç");
        // Day, month and year digits typed in one run: 15, 03, 2026 are read back as the ISO date
        // "2026-03-15".
        row("fatura teslim tarihi digit by digit", Win::Fatura, Tipi::SatisFatura,
            {"click:de_teslim_tarihi", "type:15032026", "key:Tab"}, fatura.arg("teslim_tarihi"), "2026-03-15");
        // The two-digit year 26 is expected to be stored as 2026, giving "2026-05-01".
        row("tahsilat vade tarihi two-digit year", Win::CariFis, CariFisTipi::Tahsilat,
            {"click:ne_tutar", "type:10", "click:de_vade_tarihi", "type:010526", "key:Return"}, cfis.arg("vade_tarihi"), "2026-05-01");
        row("tahsilat açıklama", Win::CariFis, CariFisTipi::Tahsilat,
            {"click:ne_tutar", "type:10", "click:ed_aciklama", "type:Peşin ödendi", "key:Tab"}, cfis.arg("aciklama"), "Peşin ödendi");
        row("irsaliye teslim eden", Win::Irsaliye, Tipi::SatisIrsaliye,
            {"click:ed_teslim_eden", "type:Ömer Işık", "key:Return"}, irs.arg("teslim_eden"), "Ömer Işık");

        // Look-ups typed and chosen.
        row("fatura cari typed", Win::Fatura, Tipi::AlisFatura,
            {"click:lc_cari", "key:ctrl+a", "type:yazım den", "key:Return"}, fatura.arg("cari_id"), "CARI");

        // A scanner's burst into every barcode box adds the line.
        row("fatura scan", Win::Fatura, Tipi::SatisFatura, {"click:Ed_Barkod", scan}, fsat.arg("count(*)"), "1");
        // Summing the quantity accepts either one line of 2 or two lines of 1 for the same
        // product.
        row("fatura two scans", Win::Fatura, Tipi::SatisFatura, {"click:Ed_Barkod", scan, scan}, fsat.arg("sum(miktar)"), "2");
        row("siparis scan", Win::Siparis, Tipi::AlinanSiparis, {"click:Ed_Barkod", scan}, ssat.arg("count(*)"), "1");
        row("irsaliye scan", Win::Irsaliye, Tipi::SatisIrsaliye, {"click:Ed_Barkod", scan}, isat.arg("count(*)"), "1");
        row("stok fiş scan", Win::StokFis, StokFisTipi::StokGiris, {"click:Ed_Barkod", scan}, sfis.arg("count(*)"), "1");
        row("depo transfer scan", Win::DepoTransfer, StokFisTipi::DepoTransfer, {"click:Ed_Barkod", scan}, sfis.arg("count(*)"), "1");

        // "Stoklara İşle" unticked by Space: no stock movement from the note.
        row("irsaliye unticked posts no stock", Win::Irsaliye, Tipi::SatisIrsaliye,
            {"click:Ed_Barkod", scan, "click:cb_stoklara_isle", "key:space"},
            QStringLiteral("select count(*) from stok_hareket where irsaliye_ref = (select max(id) from irsaliye)"), "0");
        // Leaves the check box as it opens and expects one stock movement, as the counterpart of
        // the unticked row above.
        row("irsaliye ticked posts stock", Win::Irsaliye, Tipi::SatisIrsaliye, {"click:Ed_Barkod", scan},
            QStringLiteral("select count(*) from stok_hareket where irsaliye_ref = (select max(id) from irsaliye)"), "1");
    }

    void scanned_data();
    void scanned();

    // A 30 ms timer waits for the visible top-level window with the row's name. Once found, the
    // steps run exactly once, guarded by `done`, and the window is saved with a mouse click. If
    // the window is still open afterwards, bt_iptal is clicked, so the window's own loop ends and
    // open() can return.
    void typed()
    {
        QFETCH(int, window);
        QFETCH(int, tipi);
        QFETCH(QStringList, steps);
        QFETCH(QString, sql);
        QFETCH(QString, expected);
        const Win w = Win(window);
        const char* name = windowName(w);
        answers_->clear();

        QString failure;
        bool done = false;
        QTimer t;
        t.setInterval(30);
        connect(&t, &QTimer::timeout, this, [&] {
            QWidget* win = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(name) && top->isVisible())
                    win = top;
            // `done` keeps a later firing of the timer from running the steps a second time.
            if (!win || done)
                return;
            done = true;
            t.stop();
            win->activateWindow();
            if (!QTest::qWaitForWindowActive(win)) {
                failure = QStringLiteral("window not active");
            } else {
                prepare(w, win, steps);
                failure = run(win, steps);
            }
            // The window deletes itself when it closes.
            QPointer<QWidget> alive(win);
            auto* kaydet = win->findChild<QPushButton*>("bt_kaydet");
            if (failure.isEmpty()) {
                // The save button clicked with the mouse, as a user ends.
                if (!showTabsOf(kaydet) || !clickAt(kaydet, kaydet->rect().center()))
                    failure = QStringLiteral("Kaydet not clicked");
                else if (!waitFor([&] { return !alive || !alive->isVisible(); }, 10000))
                    failure = QStringLiteral("window stayed open; messages: %1").arg(answers_->texts().join(" | "));
            }
            // Runs even after a failed step, so a window left open never blocks the test; the
            // first failure message is the one kept.
            if (alive && alive->isVisible()) {
                if (failure.isEmpty())
                    failure = QStringLiteral("window stayed open");
                if (auto* iptal = alive->findChild<QPushButton*>("bt_iptal"))
                    iptal->click();
            }
        });
        t.start();
        // Called after the timer has started, because the window's own loop may keep this call
        // from returning until the window closes.
        open(w, tipi);
        QVERIFY(waitFor([&] { return done; }, 15000));
        // A modeless window (orders) leaves its loop to the test's own.
        QVERIFY(waitFor([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QLatin1String(name) && top->isVisible())
                    return false;
            return true;
        }));
        QVERIFY2(failure.isEmpty(), qPrintable(failure));

        // Doubles are printed with 12 significant digits, so 250.0 gives "250" and 12.5 gives
        // "12.5". Dates are printed in ISO form, and anything else, such as counts, ids and text,
        // goes through toString().
        QVariant v = committed(sql);
        QString got = v.toString();
        if (v.typeId() == QMetaType::Double)
            got = QString::number(v.toDouble(), 'g', 12);
        else if (v.typeId() == QMetaType::QDate)
            got = v.toDate().toString(Qt::ISODate);
        if (expected == QLatin1String("CARI"))
            expected = QString::number(cari_);
        QCOMPARE(got, expected);
    }
};

// The counter's and the price check's barcode boxes: a scanner's burst and Return.
void TstTyping::scanned_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("counter") << "counter";
    QTest::newRow("price check") << "price check";
}

// Sets the runtime directory before either window is built. The counter starts a sale before
// scanning; afterwards it must hold one line, and the barcode box must still have the focus for
// the next scan. The price check must show the product name from initTestCase().
void TstTyping::scanned()
{
    QFETCH(QString, window);
    store::setRuntimeDir(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime"));
    std::unique_ptr<QWidget> w;
    TFrm_Hizli_Satis* counter = nullptr;
    TFrm_Fiyat_Okut* check = nullptr;
    if (window == QLatin1String("counter")) {
        auto* c = new TFrm_Hizli_Satis;
        w.reset(c);
        c->sale()->start(codes::Tipi::HizliSatis, true);
        counter = c;
    } else {
        check = new TFrm_Fiyat_Okut;
        w.reset(check);
    }
    w->resize(1000, 700);
    w->show();
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.get()));
    const QString failure = run(w.get(), {QStringLiteral("click:Ed_Barkod"), QStringLiteral("scan:") + QLatin1String(kBarcode)});
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    if (counter) {
        QVERIFY(waitFor([&] { return counter->sale()->lineCount() == 1; }));
        QVERIFY(counter->findChild<QLineEdit*>("Ed_Barkod")->hasFocus());
        // The window is destroyed before the rollback.
        w.reset();
        fx_.dm->Tr_Edit->rollback(); // the sale was never paid
    } else {
        QVERIFY(waitFor([&] { return check->findChild<QLabel*>("lb_stok_adi")->text().contains(QStringLiteral("YAZIM ÜRÜNÜ")); }));
    }
}

// Tries display numbers starting at 100 plus the process id modulo 400, and up to 50 numbers from
// there.
int main(int argc, char** argv) { return ownx::run<TstTyping>(argc, argv, 100); }

#include "tst_typing.moc"
