// The cash movement list and the cash balance list on rows the database derived from cash
// receipts and paid invoices.
#include "ledgers/fixture.h"

#include "ledgers/kasa_bakiye.h"
#include "ledgers/kasa_hareket.h"
#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QtTest>

using namespace ledgertest;
using namespace codes::KasaFisTipi;

namespace {
const QDate kDay(2026, 5, 4), kNext(2026, 5, 5);
}

class TstKasa : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fx.build(); }
    void init();
    void cleanupTestCase() { fx.close(); }

    void balances_data();
    void balances();
    void oneBoxOneDay();
    void invoiceRowsAreReadOnly();

private:
    Company fx;
    int k2 = 0, k3 = 0, cari = 0, fatura = 0;
};

void TstKasa::init()
{
    fx.reset();
    k2 = fx.cashBox("ŞUBE KASA");
    k3 = fx.cashBox("BANKA KASA");
    cari = fx.account("ÇINAR YAPI", "CN-1");
    fx.cashReceipt(CaridenTahsilat, k2, kDay, 100, cari);
    fx.cashReceipt(DigerOdeme, k2, kDay, 30);
    fx.cashReceipt(KasaVirman, k3, kNext, 50, {}, k2); // from ŞUBE into BANKA
    fx.cashReceipt(DigerOdeme, k3, kNext, 50, {}, 0, QStringLiteral("BANKA"));
    // A purchase paid in cash at once: its cash row belongs to the invoice.
    const int p = fx.product("ÇİMENTO", "CM-1");
    fatura = fx.invoice(codes::Tipi::AlisFatura, cari, kNext, p, 2, 10, 1, "AF-1");
    fx.execute("update fatura set kapali_fatura = 'True', kasa_id = :K where id = :F", {{"K", k2}, {"F", fatura}});
}

void TstKasa::balances_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    // ŞUBE: +100 -30 -50 (transfer) -20 (purchase); BANKA: +50 -50; MERKEZ: nothing
    QTest::newRow("all") << 0 << QStringList{"BANKA KASA 50 50 0", "MERKEZ KASA 0 0 0", "ŞUBE KASA 100 100 0"};
    QTest::newRow("expense balance") << 1 << QStringList{};
    QTest::newRow("income balance") << 2 << QStringList{};
    QTest::newRow("zero balance") << 3 << QStringList{"BANKA KASA 50 50 0", "MERKEZ KASA 0 0 0", "ŞUBE KASA 100 100 0"};
}

// Each box's income, expense and balance; the choice keeps the boxes whose balance meets it.
void TstKasa::balances()
{
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    TFrm_Kasa_Bakiye w;
    w.setChoice(ledgers::KasaBakiyeSecim(choice));
    w.bt_sorgulaClick();
    QCOMPARE(sorted(rows(w.grid(), {"KASA", "TGELIR", "TGIDER", "BAKIYE"})), expected);
    // One more collection tips ŞUBE to income, BANKA pays once more into expense.
    fx.cashReceipt(DigerTahsilat, k2, kNext, 5);
    fx.cashReceipt(DigerOdeme, k3, kNext, 7, {}, 0, QStringLiteral("ÇEK"));
    w.bt_sorgulaClick();
    const QMap<int, QStringList> after{
        {0, {"BANKA KASA 50 57 -7", "MERKEZ KASA 0 0 0", "ŞUBE KASA 105 100 5"}},
        {1, {"BANKA KASA 50 57 -7"}},
        {2, {"ŞUBE KASA 105 100 5"}},
        {3, {"MERKEZ KASA 0 0 0"}},
    };
    QCOMPARE(sorted(rows(w.grid(), {"KASA", "TGELIR", "TGIDER", "BAKIYE"})), after.value(choice));

    // A movement condition drops the boxes without such movements.
    w.setChoice(ledgers::KasaBakiyeSecim::Tum);
    w.findChild<QComboBox*>("cb_islem_sekli")->setCurrentText(QStringLiteral("BANKA"));
    w.bt_sorgulaClick();
    QCOMPARE(rows(w.grid(), {"KASA", "TGELIR", "TGIDER", "BAKIYE"}), QStringList({"BANKA KASA 0 50 -50"}));
}

// One box's day, its totals, and "Kasa Hareket" from the balance list.
void TstKasa::oneBoxOneDay()
{
    TFrm_Kasa_Bakiye balance;
    balance.findChild<ui::LookupCombo*>("cb_kasa")->setKey(k2);
    balance.bt_sorgulaClick();
    QCOMPARE(balance.grid()->rowCount(), 1);
    balance.bt_kasa_hareketClick();
    QVERIFY(TFrm_Kasa_Hareket::instance);
    TFrm_Kasa_Hareket* list = TFrm_Kasa_Hareket::instance.get();
    QCOMPARE(list->findChild<ui::LookupCombo*>("cb_kasa")->key().toInt(), k2);
    QCOMPARE(rows(list->grid(), {"TARIH", "KASA", "GELIR_TUTAR", "GIDER_TUTAR", "UNVANI"}),
             QStringList({"04.05 ŞUBE KASA 100 0 ÇINAR YAPI", "04.05 ŞUBE KASA 0 30 -", "05.05 ŞUBE KASA 0 50 -",
                          "05.05 ŞUBE KASA 0 20 ÇINAR YAPI"}));
    list->findChild<ui::DateEdit*>("ed_ftarih")->setDate(kDay);
    list->findChild<ui::DateEdit*>("ed_etarih")->setDate(kDay);
    list->bt_sorgulaClick();
    list->updateTotals();
    QCOMPARE(list->totalValue("N").toInt(), 2);
    QCOMPARE(list->totalValue("GELIR_TUTAR").toDouble(), 100.0);
    QCOMPARE(list->totalValue("GIDER_TUTAR").toDouble(), 30.0);
    QCOMPARE(list->totalValue("FARK").toDouble(), 70.0);
    QCOMPARE(list->totalText("FARK"), QStringLiteral("70,00"));
    // The grid keeps the field names the stored layout refers to.
    QCOMPARE(list->grid()->objectName(), QStringLiteral("grid_kasa_hareket"));
    delete list;
}

// The cash row of an invoice is changed with its invoice: "Düzenle" refuses, "İncele" shows the
// invoice; a receipt's row opens its receipt.
void TstKasa::invoiceRowsAreReadOnly()
{
    OpenerLog log;
    log.install({store::DocumentTable::Fatura, store::DocumentTable::KasaFis});
    ui::ScriptedResponder answers;
    TFrm_Kasa_Hareket w;
    w.findChild<ui::LookupCombo*>("cb_kasa")->setKey(k2);
    w.bt_sorgulaClick();
    w.grid()->setCurrentRow(3);
    QCOMPARE(w.grid()->rawValue(3, "ISLEM_YERI").toInt(), 2);
    w.bt_duzenleClick();
    QCOMPARE(answers.texts(), QStringList{"Fatura İşlemi Düzenleme Yapılamaz !"});
    QVERIFY(log.requests.isEmpty());
    w.bt_inceleClick();
    QCOMPARE(log.requests.size(), 1);
    QCOMPARE(log.requests[0].table, store::DocumentTable::Fatura);
    QCOMPARE(log.requests[0].id.toInt(), fatura);
    QCOMPARE(log.requests[0].mode, documents::OpenMode::View);
    w.grid()->setCurrentRow(0);
    w.bt_duzenleClick();
    QCOMPARE(log.requests.size(), 2);
    QCOMPARE(log.requests[1].table, store::DocumentTable::KasaFis);
    QCOMPARE(log.requests[1].id, fx.scalar("select min(id) from kasa_fis"));
    QCOMPARE(log.requests[1].mode, documents::OpenMode::Edit);
}

QTEST_MAIN(TstKasa)
#include "tst_kasa.moc"
