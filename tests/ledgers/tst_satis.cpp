// A sale paid at the counter shows in the open account and cash lists at once.
#include "ledgers/fixture.h"

#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kasa_bakiye.h"
#include "ledgers/kasa_hareket.h"
#include "ledgers/stok_hareket.h"
#include "pos/quicksale.h"
#include "ui/lookupcombo.h"

#include <QLineEdit>
#include <QtTest>

using namespace ledgertest;

class TstSatis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fx.build(); }
    void init() { fx.reset(); }
    void cleanupTestCase() { fx.close(); }

    void paidSaleShowsInOpenLists();

private:
    Company fx;
};

void TstSatis::paidSaleShowsInOpenLists()
{
    const int musteri = fx.account("VERESİYE MÜŞTERİ", "VM-1");
    // The product is looked up by its barcode; the same barcode filters the stock list below.
    const QVariant seker = counter::stokId(fx, QStringLiteral("8690000000012"));

    // The lists are open and have searched before the sales.
    TFrm_Cari_Hareket cariList;
    // Lower-case input must still find "VERESİYE MÜŞTERİ", so the filter upper-cases the Turkish
    // way (i to İ).
    cariList.findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("veresiye müşteri"));
    cariList.bt_sorgulaClick();
    TFrm_Cari_Bakiye cariBalance;
    cariBalance.findChild<QLineEdit*>("ed_cari_kodu")->setText(QStringLiteral("vm-1"));
    cariBalance.bt_sorgulaClick();
    TFrm_Kasa_Hareket kasaList;
    // Key 1 is the cash box that the balance grid shows as "MERKEZ KASA".
    kasaList.findChild<ui::LookupCombo*>("cb_kasa")->setKey(1);
    kasaList.bt_sorgulaClick();
    TFrm_Kasa_Bakiye kasaBalance;
    kasaBalance.findChild<ui::LookupCombo*>("cb_kasa")->setKey(1);
    kasaBalance.bt_sorgulaClick();
    TFrm_Stok_Hareket stokList;
    stokList.findChild<QLineEdit*>("ed_barkod")->setText(QStringLiteral("8690000000012"));
    stokList.bt_sorgulaClick();
    // Before any sale, the movement lists are empty and each balance list holds one row at zero.
    QCOMPARE(cariList.grid()->rowCount(), 0);
    QCOMPARE(rows(cariBalance.grid(), {"KODU", "BAKIYE"}), QStringList{"VM-1 0"});
    QCOMPARE(kasaList.grid()->rowCount(), 0);
    QCOMPARE(rows(kasaBalance.grid(), {"KASA", "BAKIYE"}), QStringList{"MERKEZ KASA 0"});

    pos::QuickSale sale(fx.dm.get());
    sale.setUser(QStringLiteral("Yönetici"));
    // On account...
    sale.start(codes::Tipi::HizliSatis, false);
    QVERIFY(sale.addProductById(seker, 2, codes::HizliFiyat::HizliSatis));
    sale.setAccount(musteri);
    // headerId() is read before pay(), while the sale just started is still current.
    const QVariant veresiye = sale.headerId();
    // The on-account part carries a null second field.
    sale.pay({pos::PaymentPart{codes::OdemeTipi::Veresiye, QVariant(), std::nullopt}});
    // ...and in cash.
    sale.start(codes::Tipi::HizliSatis, false);
    QVERIFY(sale.addProductById(seker, 1, codes::HizliFiyat::HizliSatis));
    sale.setAccount(musteri);
    const QVariant nakit = sale.headerId();
    sale.pay({pos::PaymentPart{codes::OdemeTipi::Nakit, 1, std::nullopt}});
    const double t1 = fx.scalar("select genel_toplam from fatura where id = :I", {{"I", veresiye}}).toDouble();
    const double t2 = fx.scalar("select genel_toplam from fatura where id = :I", {{"I", nakit}}).toDouble();
    // Both totals must be positive, or the expected rows below could pass as zeros.
    QVERIFY(t1 > 0 && t2 > 0);

    // No "Sorgula": the payment made them re-read.
    const QString n1 = rules::num(t1), n2 = rules::num(t2), sum = rules::num(t1 + t2);
    // With t1 = 20 and t2 = 10, the rows are "20 0 20" (on-account sale), "10 0 30" (cash sale as
    // debt) and "0 10 20" (its cash payment), each BAKIYE running on from the row before.
    QCOMPARE(rows(cariList.grid(), {"BORC", "ALACAK", "BAKIYE"}),
             QStringList({QStringLiteral("%1 0 %1").arg(n1), QStringLiteral("%1 0 %2").arg(n2, sum),
                          QStringLiteral("0 %1 %2").arg(n2, n1)}));
    // All three account rows carry kind 80, the same kind as the stock rows checked below.
    QCOMPARE(column(cariList.grid(), "TIPI"), QStringList({"80", "80", "80"}));
    // Total debt is both sales, total credit is only the cash payment, and what is left is the
    // on-account total t1.
    QCOMPARE(rows(cariBalance.grid(), {"KODU", "TBORC", "TALACAK", "BAKIYE"}),
             QStringList{QStringLiteral("VM-1 %1 %2 %3").arg(sum, n2, n1)});
    // Only the cash sale reaches the cash list, as a single income row.
    QCOMPARE(rows(kasaList.grid(), {"GELIR_TUTAR", "GIDER_TUTAR", "ISLEM_YERI"}), QStringList{QStringLiteral("%1 0 2").arg(n2)});
    QCOMPARE(rows(kasaBalance.grid(), {"KASA", "BAKIYE"}), QStringList{QStringLiteral("MERKEZ KASA %1").arg(n2)});
    // The stock list shows 2 units out, then 1 unit out, in the order of the sales.
    QCOMPARE(rows(stokList.grid(), {"CIKIS", "TIPI"}), QStringList({"2 80", "1 80"}));
    // The footer totals may arrive after the grid, so QTRY_COMPARE polls until they match.
    QTRY_COMPARE(cariBalance.totalValue("BAKIYE").toDouble(), t1);
    QTRY_COMPARE(kasaList.totalValue("GELIR_TUTAR").toDouble(), t2);
}

QTEST_MAIN(TstSatis)
#include "tst_satis.moc"
