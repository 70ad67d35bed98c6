// The stock movement list and the stock status list on rows the database derived from
// receipts, invoices and dispatch notes.
#include "ledgers/fixture.h"

#include "ledgers/kindchooser.h"
#include "ledgers/stok_bakiye.h"
#include "ui/backgroundread.h"
#include "ledgers/stok_hareket.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QtTest>

using namespace ledgertest;
using codes::StokFisTipi::DepoTransfer;
using codes::StokFisTipi::StokAcilis;
using codes::StokFisTipi::StokCikis;
using codes::StokFisTipi::StokGiris;

namespace {

const QDate kJan5(2026, 1, 5), kFeb1(2026, 2, 1), kFeb10(2026, 2, 10), kFeb15(2026, 2, 15), kFeb20(2026, 2, 20),
    kFeb28(2026, 2, 28), kMar20(2026, 3, 20);

void setText(QWidget* w, const char* name, const QString& text)
{
    auto* e = w->findChild<QLineEdit*>(QLatin1String(name));
    QVERIFY2(e, name);
    e->setText(text);
}

void setDates(QWidget* w, const QDate& from, const QDate& to)
{
    w->findChild<ui::DateEdit*>("ed_ftarih")->setDate(from);
    w->findChild<ui::DateEdit*>("ed_etarih")->setDate(to);
}

} // namespace

class TstStok : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fx.build(); }
    void init();
    void cleanupTestCase() { fx.close(); }

    void statusOverPeriod();
    void statusChoices_data();
    void statusChoices();
    void movementFilters_data();
    void movementFilters();
    void footerSumsEveryRow();
    void noEditorYet(); // before any editor is registered
    void openDocument_data();
    void openDocument();
    void statusOpensMovementsOfItsProduct();

private:
    Company fx;
    int depoA = 0, depoB = 0, cari = 0, p = 0;
};

void TstStok::init()
{
    fx.reset();
    depoA = fx.warehouse("ANA DEPO");
    depoB = fx.warehouse("ŞUBE DEPO");
    cari = fx.account("İNCİ GIDA LTD.", "C-İNCİ");
    p = fx.product("KİRAZ REÇELİ", "KRZ-1");
    // Before, inside and after February.
    fx.stockReceipt(StokAcilis, kJan5, p, 10, depoA, "A-1");
    fx.invoice(codes::Tipi::SatisFatura, cari, kFeb10, p, 3, 20, depoA, "F-1");
    fx.stockReceipt(StokGiris, kFeb15, p, 4, depoA, "G-1");
    fx.stockReceipt(DepoTransfer, kFeb20, p, 2, depoA, "T-1", depoB);
    fx.stockReceipt(StokCikis, kMar20, p, 2, depoA, "C-1");
}

// Over February the status list shows what was there before, what came and went, and the
// quantity at the end of February: not February's net change, and not today's quantity.
void TstStok::statusOverPeriod()
{
    TFrm_Stok_Bakiye w;
    w.show();
    setText(&w, "ed_urun_adi", "kiraz");
    w.bt_sorgulaClick();
    const QStringList fields{"DEPO_ADI", "MEVCUT", "TGIRIS", "TCIKIS"};
    QCOMPARE(sorted(rows(w.grid(), fields)), QStringList({"ANA DEPO 7 14 7", "ŞUBE DEPO 2 2 0"}));

    setDates(&w, kFeb1, kFeb28);
    w.bt_sorgulaClick();
    QCOMPARE(sorted(rows(w.grid(), {"DEPO_ADI", "DEVIR", "TGIRIS", "TCIKIS", "MEVCUT"})),
             QStringList({"ANA DEPO 10 4 5 9", "ŞUBE DEPO 0 2 0 2"}));
    QVERIFY(w.grid()->column("MEVCUT"));
    QCOMPARE(w.grid()->column("MEVCUT")->caption, QStringLiteral("Mevcut (28.02.2026 sonu)"));
    QCOMPARE(w.grid()->column("DEVIR")->caption, QStringLiteral("Devir (01.02.2026 öncesi)"));
    QCOMPARE(w.grid()->column("TGIRIS")->caption, QStringLiteral("Dönem Giriş"));
    // The footer is summed on a connection of its own, off the window's thread.
    QVERIFY(w.totalsReader()->isRunning());
    QVERIFY(w.totalsReader()->wait());
    QCOMPARE(w.totalValue("MEVCUT").toDouble(), 11.0);
    QCOMPARE(w.totalValue("DEVIR").toDouble(), 10.0);

    // A period after the last movement: nothing moved, the quantity is what was left.
    setDates(&w, QDate(2026, 4, 1), QDate(2026, 4, 30));
    w.bt_sorgulaClick();
    QCOMPARE(sorted(rows(w.grid(), {"DEPO_ADI", "DEVIR", "TGIRIS", "TCIKIS", "MEVCUT"})),
             QStringList({"ANA DEPO 7 0 0 7", "ŞUBE DEPO 2 0 0 2"}));

    // A warehouse alone.
    w.findChild<ui::LookupCombo*>("cb_depo")->setKey(depoB);
    setDates(&w, {}, {});
    w.bt_sorgulaClick();
    QCOMPARE(rows(w.grid(), fields), QStringList({"ŞUBE DEPO 2 2 0"}));
}

void TstStok::statusChoices_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << 0 << QStringList{"EKSİ -5", "HİÇ 0", "KİRAZ 7", "KİRAZ 2", "MİN 3", "SIFIR 0"};
    QTest::newRow("in stock") << 1 << QStringList{"KİRAZ 7", "KİRAZ 2", "MİN 3"};
    QTest::newRow("at minimum") << 2 << QStringList{"HİÇ 0", "MİN 3"};
    QTest::newRow("at maximum") << 3 << QStringList{"KİRAZ 7"};
    QTest::newRow("negative") << 5 << QStringList{"EKSİ -5"};
    QTest::newRow("zero") << 6 << QStringList{"HİÇ 0", "SIFIR 0"};
}

// Each choice keeps exactly the (warehouse, product) rows whose quantity on hand meets it; a
// product without movements is one row of zeros.
void TstStok::statusChoices()
{
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    fx.execute("update stok set maksimum = 7 where id = :P", {{"P", p}});
    const int eksi = fx.product("EKSİ", "LT-E");
    const int sifir = fx.product("SIFIR", "LT-S");
    const int min = fx.product("MİN", "LT-M", {{"MINIMUM", 5}});
    fx.product("HİÇ", "LT-H", {{"MINIMUM", 1}});
    fx.stockReceipt(StokCikis, kFeb1, eksi, 5, depoA);
    fx.stockReceipt(StokGiris, kFeb1, sifir, 3, depoA);
    fx.stockReceipt(StokCikis, kFeb10, sifir, 3, depoA);
    fx.stockReceipt(StokGiris, kFeb1, min, 3, depoA);

    TFrm_Stok_Bakiye w;
    w.setChoice(ledgers::StokDurumSecim(choice));
    // Only this test's products.
    QStringList got;
    for (const QString& code : {QStringLiteral("krz"), QStringLiteral("lt-")}) {
        setText(&w, "ed_urun_kodu", code);
        w.bt_sorgulaClick();
        got << rows(w.grid(), {"STOK_ADI", "MEVCUT"});
    }
    for (QString& r : got)
        r.replace(QStringLiteral("KİRAZ REÇELİ"), QStringLiteral("KİRAZ"));
    QCOMPARE(sorted(got), sorted(expected));
}

void TstStok::movementFilters_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("expected"); // EVRAK_NO in list order
    const QStringList all{"A-1", "F-1", "G-1", "T-1", "T-1", "C-1", "%_1", "X-1", "Y-1"};
    QTest::newRow("nothing") << QString() << QString() << QList<int>{} << all;
    QTest::newRow("kinds 1 and 8") << QString() << QString() << QList<int>{StokGiris, StokAcilis} << QStringList{"A-1", "G-1", "%_1", "X-1", "Y-1"};
    QTest::newRow("kind 74") << QString() << QString() << QList<int>{codes::Tipi::SatisFatura} << QStringList{"F-1"};
    QTest::newRow("name, Turkish case") << "ed_urun_adi" << "kiraz" << QList<int>{} << QStringList{"A-1", "F-1", "G-1", "T-1", "T-1", "C-1"};
    QTest::newRow("name, dotless I stays apart") << "ed_urun_adi" << "KIRAZ" << QList<int>{} << QStringList{};
    QTest::newRow("percent is a percent") << "ed_urun_kodu" << "D%" << QList<int>{} << QStringList{"%_1"};
    QTest::newRow("underscore is an underscore") << "ed_urun_kodu" << "D_" << QList<int>{} << QStringList{"X-1"};
    QTest::newRow("typed percent in a number") << "ed_evrak_no" << "%" << QList<int>{} << QStringList{"%_1"};
    QTest::newRow("account, Turkish case") << "ed_cari" << "inci gıda" << QList<int>{} << QStringList{"F-1"};
    QTest::newRow("quote is no trouble") << "ed_urun_adi" << "'; drop table stok; --" << QList<int>{} << QStringList{};
}

// Filters match what was typed, upper-cased the Turkish way; '%' and '_' match only themselves.
void TstStok::movementFilters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, expected);
    fx.stockReceipt(StokGiris, kMar20, fx.product("YÜZDE", "KOD%1"), 1, depoA, "%_1");
    fx.stockReceipt(StokGiris, kMar20, fx.product("ALT ÇİZGİ", "KOD_1"), 1, depoA, "X-1");
    // A pattern's '%' or '_' would match this one too.
    fx.stockReceipt(StokGiris, kMar20, fx.product("BAŞKA", "KODA1"), 1, depoA, "Y-1");

    TFrm_Stok_Hareket w;
    if (!box.isEmpty())
        setText(&w, box.toLatin1().constData(), typed);
    w.findChild<ledgers::KindChooser*>("cb_islem_tipi")->setChosen(kinds);
    w.bt_sorgulaClick();
    QCOMPARE(column(w.grid(), "EVRAK_NO"), expected);
}

// The footer holds the sums of every row of the search, not just of the rows fetched so far.
void TstStok::footerSumsEveryRow()
{
    for (int i = 0; i < 500; ++i)
        fx.stockReceipt(i % 2 ? StokGiris : StokCikis, kMar20, p, 1 + i % 3, depoA);
    TFrm_Stok_Hareket w;
    w.show();
    setText(&w, "ed_urun_kodu", "krz-1");
    w.findChild<QComboBox*>("cb_giris_cikis")->setCurrentIndex(1); // "Ürün Giriş"
    w.bt_sorgulaClick();
    QVERIFY(w.result()->canFetchMore()); // the grid has read only the first rows
    QTRY_VERIFY(!w.totalText("N").isEmpty());
    // 250 receipts in of 1+i%3 for odd i, plus the opening 10, the receipt 4 and the transfer's 2 in
    double in = 10 + 4 + 2;
    for (int i = 1; i < 500; i += 2)
        in += 1 + i % 3;
    QCOMPARE(w.totalValue("N").toInt(), 250 + 3);
    QCOMPARE(w.totalValue("GIRIS").toDouble(), in);
    QCOMPARE(w.totalValue("CIKIS").toDouble(), 0.0);
    QCOMPARE(w.totalText("N"), QStringLiteral("253"));
}

void TstStok::openDocument_data()
{
    QTest::addColumn<QString>("evrak");
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("keyOf"); // which document the key must be
    QTest::addColumn<QString>("message");
    QTest::newRow("receipt, İncele") << "G-1" << false << int(store::DocumentTable::StokFis) << "stokfis" << QString();
    QTest::newRow("transfer, Düzenle") << "T-1" << true << int(store::DocumentTable::StokFis) << "transfer" << QString();
    QTest::newRow("invoice, Düzenle") << "F-1" << true << int(store::DocumentTable::Fatura) << "fatura" << QString();
    QTest::newRow("dispatch note") << "IRS" << true << int(store::DocumentTable::Irsaliye) << "irsaliye" << QString();
    QTest::newRow("invoiced dispatch note") << "IRS-F" << true << int(store::DocumentTable::Fatura) << "irsaliye fatura"
                                            << "İrsaliye faturalandırılmış !";
}

// "Düzenle" and "İncele" hand the row's document to the editor registered for its table.
void TstStok::openDocument()
{
    QFETCH(QString, evrak);
    QFETCH(bool, edit);
    QFETCH(int, table);
    QFETCH(QString, keyOf);
    QFETCH(QString, message);
    const int irs = fx.dispatchNote(codes::Tipi::SatisIrsaliye, cari, kFeb10, p, 1, depoA, "IRS");
    const int irsF = fx.dispatchNote(codes::Tipi::SatisIrsaliye, cari, kFeb10, p, 1, depoA, "IRS-F");
    const int fat = fx.insert("FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", cari}, {"TARIH", kFeb10}});
    fx.execute("update irsaliye set fatura_id = :F, fatura_irsaliye = 'F' where id = :I", {{"F", fat}, {"I", irsF}});
    const QVariantMap keys{
        {"stokfis", fx.scalar("select id from stok_fis where evrak_no = 'G-1'")},
        {"transfer", fx.scalar("select id from stok_fis where evrak_no = 'T-1'")},
        {"fatura", fx.scalar("select id from fatura where evrak_no = 'F-1'")},
        {"irsaliye", irs},
        {"irsaliye fatura", fat},
    };

    OpenerLog log;
    log.install({store::DocumentTable::StokFis, store::DocumentTable::Irsaliye, store::DocumentTable::Fatura});
    ui::ScriptedResponder answers;
    TFrm_Stok_Hareket w;
    setText(&w, "ed_evrak_no", evrak);
    w.bt_sorgulaClick();
    QVERIFY(w.grid()->rowCount() >= 1);
    w.grid()->setCurrentRow(0);
    edit ? w.bt_duzenleClick() : w.bt_inceleClick();
    QCOMPARE(log.requests.size(), 1);
    QCOMPARE(int(log.requests[0].table), table);
    QCOMPARE(log.requests[0].id.toInt(), keys.value(keyOf).toInt());
    QCOMPARE(log.requests[0].mode, edit ? documents::OpenMode::Edit : documents::OpenMode::View);
    QCOMPARE(log.requests[0].parent, &w);
    QCOMPARE(answers.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
}

// Without an editor for the row's table the user is told so; without a row, that there is none.
void TstStok::noEditorYet()
{
    QVERIFY(!documents::hasOpener(store::DocumentTable::StokFis));
    ui::ScriptedResponder answers;
    TFrm_Stok_Hareket w;
    w.bt_inceleClick();
    setText(&w, "ed_evrak_no", "yok böyle bir evrak");
    w.bt_sorgulaClick();
    w.bt_duzenleClick();
    setText(&w, "ed_evrak_no", "C-1");
    w.bt_sorgulaClick();
    w.bt_inceleClick();
    QCOMPARE(answers.texts(), QStringList({"Kayıt bulunamadı !", "Kayıt bulunamadı !",
                                           "Stok fişi penceresi bu sürümde yok; hareketin belgesi açılamıyor !"}));
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
}

// "Ürün Hareket" lists the movements of the row's product, by its key: another product whose
// code and name contain this one's stays out.
void TstStok::statusOpensMovementsOfItsProduct()
{
    const int twin = fx.product("KİRAZ REÇELİ 2", "KRZ-10");
    fx.stockReceipt(StokGiris, kMar20, twin, 5, depoA, "TWIN");
    TFrm_Stok_Bakiye status;
    status.show();
    setText(&status, "ed_urun_kodu", "krz-1");
    status.findChild<ui::LookupCombo*>("cb_depo")->setKey(depoB);
    status.bt_sorgulaClick();
    QCOMPARE(status.grid()->rowCount(), 1);
    status.grid()->setCurrentRow(0);
    status.bt_urun_hareketClick();
    QVERIFY(TFrm_Stok_Hareket::instance);
    TFrm_Stok_Hareket* list = TFrm_Stok_Hareket::instance.get();
    QCOMPARE(list->findChild<QLineEdit*>("ed_urun_kodu")->text(), QStringLiteral("KRZ-1"));
    QCOMPARE(list->findChild<QLineEdit*>("ed_urun_adi")->text(), QStringLiteral("KİRAZ REÇELİ"));
    QCOMPARE(column(list->grid(), "EVRAK_NO"), QStringList({"A-1", "F-1", "G-1", "T-1", "T-1", "C-1"}));
    // Typing in the box searches by the text again.
    auto* kodu = list->findChild<QLineEdit*>("ed_urun_kodu");
    kodu->setFocus();
    QTest::keyClick(kodu, Qt::Key_End);
    QTest::keyClick(kodu, Qt::Key_Backspace);
    QTest::keyClick(kodu, Qt::Key_1);
    list->bt_sorgulaClick();
    QCOMPARE(column(list->grid(), "EVRAK_NO").count("TWIN"), 1);
    delete list;
}

QTEST_MAIN(TstStok)
#include "tst_stok.moc"
