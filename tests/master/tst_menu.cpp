// The main window's master-data commands open the real windows.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "master/cari_kart.h"
#include "master/grup.h"
#include "master/registration.h"
#include "master/stok_kart.h"
#include "master/stok_liste.h"
#include "master/tanim.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

// One ReportFixture is shared by all slots and opened once in initTestCase, so rows saved by one
// data row are still there for the next.
class TstMenu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cards_data();
    void cards();
    void listOpensOnce();
    void definitions_data();
    void definitions();

private:
    // Opens its own connection and transaction on every call, so it counts only committed rows and
    // never the data module's pending ones.
    int committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database other;
        // The same database file the data module has open.
        other.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        other.open();
        data::Transaction tr(&other);
        return data::Query::scalar(&other, &tr, sql, params).toInt();
    }
    testsupport::ReportFixture fx_;
};

void TstMenu::initTestCase()
{
    // The fixture opens first, then the YONETICI user row is located, then the windows are
    // registered; all of this runs before any main.run.
    fx_.open();
    fx_.firma->Tbl_Kullanicilar->open();
    // Setup fails here if the user row is missing.
    QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    master::registerWindows();
}

void TstMenu::cards_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("nameField");
    QTest::addColumn<QString>("nameColumn");
    QTest::addColumn<bool>("save");
    // The commands travel through the test data as ints and are cast back to shell::Cmd.
    const int stok = int(shell::Cmd::UrunTanimla), cari = int(shell::Cmd::HesapTanimla);
    QTest::newRow("product, İptal") << stok << "stok" << "ed_stok_adi" << "stok_adi" << false;
    QTest::newRow("product, Kaydet") << stok << "stok" << "ed_stok_adi" << "stok_adi" << true;
    QTest::newRow("account, İptal") << cari << "cari" << "ed_unvani" << "unvani" << false;
    QTest::newRow("account, Kaydet") << cari << "cari" << "ed_unvani" << "unvani" << true;
}

// The command writes the empty row and the card opens on it: "İptal" leaves nothing,
// "Kaydet" commits exactly one row with what was typed.
void TstMenu::cards()
{
    QFETCH(int, cmd);
    QFETCH(QString, table);
    QFETCH(QString, nameField);
    QFETCH(QString, nameColumn);
    QFETCH(bool, save);
    ui::ScriptedResponder answers;
    // The data tag makes the name different for each row, so the name count below sees only this
    // row's save.
    const QString name = QStringLiteral("ÇİĞ ŞÜÖ %1").arg(QTest::currentDataTag());
    // A count taken before, because earlier rows may already have added rows to the shared
    // database.
    const int before = committed(QStringLiteral("select count(*) from %1").arg(table));
    TFrm_Ana_Form main;
    // Runs on the card the command opens: it checks New mode, types the name, then closes the
    // card.
    testsupport::OnModal<master::CardWindow> opened([&](master::CardWindow* w) {
        QCOMPARE(w->mode(), master::CardMode::New);
        w->findChild<QLineEdit*>(nameField)->setText(name);
        w->findChild<QPushButton*>(save ? "bt_kaydet" : "bt_iptal")->click();
    });
    // Blocks while the card is modal; the callback above closes it.
    main.run(shell::Cmd(cmd));
    QVERIFY(opened.happened());
    QCOMPARE(committed(QStringLiteral("select count(*) from %1").arg(table)), before + (save ? 1 : 0));
    QCOMPARE(committed(QStringLiteral("select count(*) from %1 where %2 = :N").arg(table, nameColumn), {{"N", name}}), save ? 1 : 0);
    // Neither path may show a message box.
    QVERIFY(answers.boxes().isEmpty());
}

void TstMenu::listOpensOnce()
{
    TFrm_Ana_Form main;
    main.show();
    main.run(shell::Cmd::UrunListesi);
    // run sets the list's instance pointer.
    QVERIFY(TFrm_Stok_Liste::instance);
    TFrm_Stok_Liste* first = TFrm_Stok_Liste::instance.get();
    QVERIFY(first->isVisible());
    QVERIFY(!first->isModal());
    // The stock list takes the work area of the screen (a frame may take a few pixels).
    QVERIFY(first->height() >= main.screen()->availableGeometry().height() - 8);
    // A second run must reuse the open list rather than build a new one.
    main.run(shell::Cmd::UrunListesi);
    QCOMPARE(TFrm_Stok_Liste::instance.get(), first);
    first->close();
    // The instance is cleared only after the close completes, so QTRY waits for it.
    QTRY_VERIFY(!TFrm_Stok_Liste::instance);
}

void TstMenu::definitions_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("caption");
    QTest::newRow("warehouses") << int(shell::Cmd::DepoTanimla) << "Depo Tanımları";
    QTest::newRow("cash boxes") << int(shell::Cmd::KasaTanimla) << "Kasa Tanımları";
    QTest::newRow("product groups") << int(shell::Cmd::UrunGrubu) << "Ürün Grupları - İşlemler";
}

void TstMenu::definitions()
{
    QFETCH(int, cmd);
    QFETCH(QString, caption);
    TFrm_Ana_Form main;
    QString seen;
    // Catches any modal QDialog the command opens and keeps its title.
    testsupport::OnModal<QDialog> opened([&](QDialog* w) {
        seen = w->windowTitle();
        w->findChild<QPushButton*>("bt_iptal")->click(); // neither Escape nor the close box leaves
    });
    main.run(shell::Cmd(cmd));
    QVERIFY(opened.happened());
    QCOMPARE(seen, caption);
}

QTEST_MAIN(TstMenu)
#include "tst_menu.moc"
