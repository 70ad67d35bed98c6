// The main window's ledger commands open the ledger windows, one of each.
#include "ledgers/fixture.h"

#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kasa_bakiye.h"
#include "ledgers/kasa_hareket.h"
#include "ledgers/registration.h"
#include "ledgers/stok_bakiye.h"
#include "ledgers/stok_hareket.h"
#include "shell/commands.h"
#include "shell/mainform.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

using namespace ledgertest;

namespace {

// The open instance of the window a command opens.
QWidget* instanceFor(shell::Cmd cmd)
{
    // Each ledger command maps to the static instance pointer of its window class. get() gives
    // null while that window is not open, so one lookup checks both that the window opened and
    // that it was freed; a command not listed gives nullptr and fails QVERIFY(w).
    switch (cmd) {
    case shell::Cmd::UrunHareketListesi:
        return TFrm_Stok_Hareket::instance.get();
    case shell::Cmd::UrunDurumListesi:
        return TFrm_Stok_Bakiye::instance.get();
    case shell::Cmd::CariHareketListesi:
        return TFrm_Cari_Hareket::instance.get();
    case shell::Cmd::CariBakiyeListesi:
        return TFrm_Cari_Bakiye::instance.get();
    case shell::Cmd::KasaHareketListesi:
        return TFrm_Kasa_Hareket::instance.get();
    case shell::Cmd::KasaBakiyeListesi:
        return TFrm_Kasa_Bakiye::instance.get();
    default:
        return nullptr;
    }
}

} // namespace

class TstMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Runs once, and before any data row asks the main window to run a command.
        fx.build();
        ledgers::registerWindows();
    }
    // Runs before every data row, so each row starts from the fixture's reset state.
    void init() { fx.reset(); }
    void cleanupTestCase() { fx.close(); }

    void opens_data();
    void opens();

private:
    Company fx;
};

void TstMenu::opens_data()
{
    // The command is stored as an int and cast back to shell::Cmd in opens().
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("heading");
    QTest::newRow("Ürün Hareket Listesi") << int(shell::Cmd::UrunHareketListesi) << "Ürün Hareket Listesi" << "ÜRÜN HAREKET LİSTESİ";
    QTest::newRow("Ürün Durum Listesi") << int(shell::Cmd::UrunDurumListesi) << "Ürün Durum Listesi" << "ÜRÜN DURUM LİSTESİ";
    QTest::newRow("Cari Hareket Listesi") << int(shell::Cmd::CariHareketListesi) << "Cari Hareket Listesi" << "CARİ HAREKET LİSTESİ";
    // This window's title is only "Bakiye Listesi" while its heading reads "CARİ HESAP BAKİYE
    // LİSTESİ", so caption and heading are not always the row name and its upper case.
    QTest::newRow("Cari Bakiye Listesi") << int(shell::Cmd::CariBakiyeListesi) << "Bakiye Listesi" << "CARİ HESAP BAKİYE LİSTESİ";
    QTest::newRow("Kasa Hareket Listesi") << int(shell::Cmd::KasaHareketListesi) << "Kasa Hareket Listesi" << "KASA HAREKET LİSTESİ";
    QTest::newRow("Kasa Bakiye Listesi") << int(shell::Cmd::KasaBakiyeListesi) << "Kasa Bakiye Listesi" << "KASA BAKİYE LİSTESİ";
}

// The command opens its list modeless above the main window, empty; a second command brings
// the same window forward; "KAPAT" closes and frees it.
void TstMenu::opens()
{
    QFETCH(int, cmd);
    QFETCH(QString, caption);
    QFETCH(QString, heading);
    // The main window lives on the stack of this row; the list is checked to be its child.
    TFrm_Ana_Form main;
    main.show();
    main.run(shell::Cmd(cmd));
    QWidget* w = instanceFor(shell::Cmd(cmd));
    QVERIFY(w);
    QVERIFY(w->isVisible());
    QVERIFY(!w->isModal());
    QCOMPARE(w->parentWidget(), &main);
    QCOMPARE(w->windowTitle(), caption);
    QCOMPARE(w->findChild<QLabel*>("lb_baslik")->text(), heading);
    // The cast holds only if every window instanceFor() returns derives from
    // ledgers::LedgerWindow.
    auto* list = static_cast<ledgers::LedgerWindow*>(w);
    QCOMPARE(list->grid()->rowCount(), 0);
    QVERIFY(!list->hasSearched());
    // Only the product status list is checked for height: it must fill the screen's available
    // height to within 8 pixels.
    if (shell::Cmd(cmd) == shell::Cmd::UrunDurumListesi)
        QVERIFY(w->height() >= main.screen()->availableGeometry().height() - 8);
    // A second run must reuse the open window: the instance pointer stays the same.
    main.run(shell::Cmd(cmd));
    QCOMPARE(instanceFor(shell::Cmd(cmd)), w);
    w->findChild<QPushButton*>("bt_sorgula")->click();
    QVERIFY(list->hasSearched());
    w->findChild<QPushButton*>("bt_kapat")->click();
    // QTRY_VERIFY polls while events are processed, so the instance may be cleared after the click
    // has returned.
    QTRY_VERIFY(!instanceFor(shell::Cmd(cmd)));
}

// Q_OBJECT is declared in this .cpp, so its moc output is included here.
QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
