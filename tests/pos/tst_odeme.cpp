// Paying a sale: the payment rows of each window, the receipt counter taken at payment under
// the database's lock, the order commit-then-print, refusals, and what a failure leaves.
#include "pos/counterfixture.h"

#include "pos/fatura_baslik.h"
#include "pos/receiptlock.h"
#include "pos/kkarti_satis.h"
#include "pos/nakit_satis.h"
#include "pos/parcali_odeme.h"
#include "pos/salereport.h"
#include "pos/veresiye_satis.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"
#include "data/dberror.h"

#include <QCheckBox>
#include <QLabel>
#include <QSettings>
#include <QThread>
#include <QtTest>

using counter::button;
using counter::scan;

namespace {

// Tests paying a quick sale through the cash, card, on-account and split windows. init opens a
// fresh company with a counter, and sell() puts the test product T1 on it at a chosen price. Each
// test builds a payment window on the counter's sale and presses its OK button. It then checks the
// kapali_fatura rows, the receipt counter in tanimlar and the next sale the counter moves on to.
// Refusal and failure cases check that nothing was written and the sale is still open, with
// ScriptedResponder capturing every message box. Two tests use a second connection or two threads
// to check that receipt numbers are taken under a lock and never repeat.
enum Window { Nakit = 1, KKarti, Veresiye, Parcali };

// A split input: the drop-down's key (NULL clears it) and the amount.
struct Part {
    QVariant key;
    double amount = 0;
};

} // namespace

// Registers Part with the meta-type system so QTest::addColumn<Part> and QFETCH can carry it
// through the data rows.
Q_DECLARE_METATYPE(Part)

class TstOdeme : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void paymentRows_data();
    void paymentRows();
    void cashWindowMoneyAndRates();
    void refusalsWriteNothing_data();
    void refusalsWriteNothing();
    void printPreferenceFile();
    void printingFollowsTheCommit();
    void receiptShowsTheSale();
    void dbErrorWhilePayingLeavesTheSale();
    void saleBelongsToTheMomentItIsPaid();
    void twoTillsWaitForEachOther();
    void twoTillsPayingAtOnce();
    void invoiceHeaderNumbersAndChecks();

private:
    // The data module's Fatura dataset, which holds the open sale's header.
    data::DataSet* header() const { return f.dm->Tbl_Fatura; }
    // Rewrites T1's price in the database before scanning so the counter picks up the new price,
    // and sets the quantity field first so the scan adds that many. For example, sell(40, 2) gives
    // a GENEL_TOPLAM of 80.
    void sell(double price, double quantity = 1)
    {
        f.execute(QStringLiteral("update stok set hizli_satis_fiyat = :P where barkod = 'T1'"), {{"P", price}});
        w->findChild<ui::QuantityEdit*>("Ed_Miktar")->setNumber(quantity);
        scan(w.get(), QStringLiteral("T1"));
    }

    counter::Fixture f;
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

// Later tests depend on these rows after every fresh(): T1 in each sell(), POS 2 in the split
// rows, and box 3 in the failure test. The trigger makes any kapali_fatura insert with kasa_id 3
// raise the exception whose text "Kasa arızalı" dbErrorWhilePayingLeavesTheSale looks for.
void TstOdeme::initTestCase()
{
    f.build();
    // A product with a round price, a second POS and a box that the database refuses (for
    // the failure test).
    f.executePristine(QStringLiteral("insert into stok (id, stok_adi, barkod, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                                     "values (gen_id(gen_stok_id, 1), 'DENEME ÜRÜNÜ', 'T1', 20, 100, 2)"));
    f.executePristine(QStringLiteral("insert into kasa (id, kasa) values (2, 'POS 2')"));
    f.executePristine(QStringLiteral("insert into kasa (id, kasa) values (3, 'ARIZALI KASA')"));
    f.executePristine(QStringLiteral("create exception rz_arizali 'Kasa arızalı'"));
    f.executePristine(QStringLiteral("create trigger rz_arizali for kapali_fatura before insert as begin "
                                     "if (new.kasa_id = 3) then exception rz_arizali; end"));
}

// Every test starts on an empty company with a counter on type 80, so the first proposed receipt
// number is 000001.
void TstOdeme::init()
{
    f.fresh();
    w = counter::openCounter(80, false);
}

// Questions the counter asks on closing are answered by the responder rather than blocking. w can
// already be null when a test has called cleanup itself and left no counter behind.
void TstOdeme::cleanup()
{
    ui::ScriptedResponder quiet;
    if (w)
        button(w.get(), "bt_kapat")->click();
    w.reset();
}

// Each expected row is TIPI/KASA_ID/TUTAR in kapali_fatura id order, so it shows the write order:
// cash, then POS, then on account. An on-account row has a null KASA_ID and prints as "3//". For
// the first split row: 100 − 60 POS − 30 cash leaves KALAN 10, giving rows 1/1/30, 2/1/60 and
// 3//10.
void TstOdeme::paymentRows_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<int>("giris");     // 2 sale, 1 return
    QTest::addColumn<double>("total");
    QTest::addColumn<double>("handed"); // cash window
    QTest::addColumn<double>("change");
    QTest::addColumn<Part>("pos1");
    QTest::addColumn<Part>("pos2");
    QTest::addColumn<Part>("kasa");
    QTest::addColumn<bool>("account"); // split: keep the walk-in account
    QTest::addColumn<double>("kalan");
    QTest::addColumn<QStringList>("rows"); // TIPI/KASA_ID/TUTAR in key order
    // none has a null key and amount 0, so applying it clears the drop-down and zeroes the edit.
    const Part none;
    QTest::newRow("cash 37,50 from 50") << int(Nakit) << 2 << 37.50 << 50.0 << 12.50 << none << none << none << true << 0.0
                                       << QStringList{"1/1/37.5"};
    QTest::newRow("cash, less handed") << int(Nakit) << 2 << 37.50 << 20.0 << 0.0 << none << none << none << true << 0.0
                                       << QStringList{"1/1/37.5"};
    QTest::newRow("cash return") << int(Nakit) << 1 << 37.50 << 0.0 << 0.0 << none << none << none << true << 0.0
                                 << QStringList{"1/1/37.5"};
    QTest::newRow("card") << int(KKarti) << 2 << 100.0 << 0.0 << 0.0 << none << none << none << true << 0.0
                          << QStringList{"2/1/100"};
    QTest::newRow("on account") << int(Veresiye) << 2 << 100.0 << 0.0 << 0.0 << none << none << none << true << 0.0
                                << QStringList{"3//100"};
    QTest::newRow("split POS 60 + cash 30, 10 on account") << int(Parcali) << 2 << 100.0 << 0.0 << 0.0 << Part{1, 60} << none
                                                           << Part{1, 30} << true << 10.0
                                                           << QStringList{"1/1/30", "2/1/60", "3//10"};
    QTest::newRow("split two POS") << int(Parcali) << 2 << 100.0 << 0.0 << 0.0 << Part{1, 40} << Part{2, 60} << Part{1, 0} << true
                                   << 0.0 << QStringList{"2/1/40", "2/2/60"};
    QTest::newRow("split POS chosen with 0") << int(Parcali) << 2 << 100.0 << 0.0 << 0.0 << Part{1, 0} << Part{2, 0}
                                             << Part{1, 100} << true << 0.0 << QStringList{"1/1/100"};
    QTest::newRow("split POS 1 cleared raises KALAN") << int(Parcali) << 2 << 100.0 << 0.0 << 0.0 << Part{QVariant(), 70} << none
                                                      << Part{1, 50} << true << 50.0 << QStringList{"1/1/50", "3//50"};
    QTest::newRow("split exact to the kuruş") << int(Parcali) << 2 << 100.0 << 0.0 << 0.0 << Part{1, 33.33} << Part{2, 33.33}
                                              << Part{1, 33.34} << true << 0.0 << QStringList{"1/1/33.34", "2/1/33.33", "2/2/33.33"};
    QTest::newRow("split return") << int(Parcali) << 1 << 100.0 << 0.0 << 0.0 << Part{1, 25} << none << Part{1, 75} << true << 0.0
                                  << QStringList{"1/1/75", "2/1/25"};
}

// Sells at the row's total, fills the chosen window, pays it, and checks every payment row against
// its header before checking the counter's next sale.
void TstOdeme::paymentRows()
{
    QFETCH(int, window);
    QFETCH(int, giris);
    QFETCH(double, total);
    QFETCH(double, handed);
    QFETCH(double, change);
    QFETCH(Part, pos1);
    QFETCH(Part, pos2);
    QFETCH(Part, kasa);
    QFETCH(double, kalan);
    QFETCH(QStringList, rows);

    // Switching to return mode before the product is scanned makes the sale a return (GIRIS_CIKIS
    // 1).
    if (giris == 1)
        button(w.get(), "bt_iade")->click();
    sell(total);
    QCOMPARE(header()->value("GENEL_TOPLAM").toDouble(), total);
    const QString proposed = header()->value("FIS_NO").toString();
    QCOMPARE(proposed, QStringLiteral("000001"));

    // Any message box the payment raises is captured here, and 587 requires that there were none.
    ui::ScriptedResponder answers;
    std::unique_ptr<pos::PaymentWindow> dlg;
    switch (window) {
    case Nakit: {
        auto* d = new TFrm_Nakit_Satis(w->sale(), w.get());
        d->findChild<ui::MoneyEdit*>("ed_alinan")->setNumber(handed);
        // Change is handed minus total and never goes below zero: 20 handed against 37,50 gives 0.
        QCOMPARE(d->change(), change);
        QCOMPARE(d->findChild<QLineEdit*>("ed_para_ustu")->text(), store::NumberFormat::formatPattern(change, u",0.00 ;-,0.00 "));
        dlg.reset(d);
        break;
    }
    case KKarti:
        dlg.reset(new TFrm_KKarti_Satis(w->sale(), w.get()));
        break;
    case Veresiye:
        dlg.reset(new TFrm_Veresiye_Satis(w->sale(), w.get()));
        break;
    case Parcali: {
        auto* d = new TFrm_Parcali_Odeme(w->sale(), w.get());
        // Each drop-down and its amount edit are filled as a pair, and the remainder is read only
        // after all three pairs are set.
        const QList<std::tuple<const char*, const char*, Part>> inputs{
            {"cb_pos1", "ed_pos1_tutar", pos1}, {"cb_pos2", "ed_pos2_tutar", pos2}, {"cb_kasa", "ed_kasa_tutar", kasa}};
        for (const auto& [combo, edit, part] : inputs) {
            d->findChild<ui::MoneyEdit*>(edit)->setNumber(part.amount);
            d->findChild<ui::LookupCombo*>(combo)->setKey(part.key);
        }
        // KALAN is the total minus the amounts whose drop-down has a key. In the "cleared" row,
        // POS 1 has no key, so its 70 is ignored and 100 − 50 = 50 remains.
        QCOMPARE(d->remainder(), kalan);
        dlg.reset(d);
        break;
    }
    }
    button(dlg.get(), "bt_tamam")->click();
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    QVERIFY(dlg->paid());
    QCOMPARE(dlg->receiptNumber(), QStringLiteral("000001"));

    // The join puts each payment row's header FIS_NO and CARI_ID beside its own, so the two can be
    // compared.
    const QList<QVariantMap> paid = f.rows(QStringLiteral("select k.*, f.fis_no as f_fis_no, f.cari_id as f_cari_id from kapali_fatura k "
                                                          "join fatura f on f.id = k.fatura_id order by k.id"));
    QStringList got;
    for (const QVariantMap& r : paid) {
        got << QStringLiteral("%1/%2/%3").arg(r["TIPI"].toInt()).arg(r["KASA_ID"].toString()).arg(r["TUTAR"].toDouble());
        QCOMPARE(r["FIS_NO"].toString(), QStringLiteral("000001"));
        QCOMPARE(r["F_FIS_NO"].toString(), QStringLiteral("000001"));
        QCOMPARE(r["CARI_ID"], r["F_CARI_ID"]);
        QCOMPARE(r["KULLANICI"].toString(), QStringLiteral("Yönetici"));
        QCOMPARE(r["GIRIS_CIKIS"].toInt(), giris);
        QCOMPARE(r["TARIH"].toDate(), QDate::currentDate());
        const QVariant income = r["TUTAR_GELIR"], expense = r["TUTAR_GIDER"];
        // A sale books TUTAR into TUTAR_GELIR and a return books it into TUTAR_GIDER; the other
        // column must stay null.
        QCOMPARE((giris == 2 ? income : expense).toDouble(), r["TUTAR"].toDouble());
        QVERIFY((giris == 2 ? expense : income).isNull());
    }
    QCOMPARE(got, rows);

    // The counter moved with the sale; the window serves the next customer.
    QCOMPARE(f.scalar("select hizli_satis_no from tanimlar").toString(), QStringLiteral("000001"));
    // One header per paid sale: the payment wrote exactly one fatura row.
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 1);
    // The counter has already started a new sale proposing the next number, with no invoice number
    // and no lines.
    QCOMPARE(header()->value("FIS_NO").toString(), QStringLiteral("000002"));
    QCOMPARE(header()->value("TIPI").toInt(), 80);
    QVERIFY(header()->value("EVRAK_NO").isNull());
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 0);
    // saleChanged is called directly so the label reads the new header before it is checked.
    w->saleChanged();
    QCOMPARE(w->findChild<QLabel*>("lb_fis_no")->text(), QStringLiteral("000002"));
}

void TstOdeme::cashWindowMoneyAndRates()
{
    // The buttons add up 20+10+5+1+1+0,50+0,25+0,10+0,05+0,01+0,01 = 37,92, giving change 0,42.
    // bt_tl200 adds 200 more (change 200,42), and bt_sifir sets the handed amount back to 0.
    sell(37.5);
    {
        TFrm_Nakit_Satis d(w->sale(), w.get());
        QVERIFY(d.findChild<QLineEdit*>("ed_usd")->isHidden()); // rates are 0 in a new company
        for (const char* b : {"bt_tl20", "bt_tl10", "bt_tl5", "bt_tl1", "bt_tl1", "bt_kr50", "bt_kr25", "bt_kr10", "bt_kr5", "bt_kr1", "bt_kr1"})
            button(&d, b)->click();
        QCOMPARE(d.findChild<ui::MoneyEdit*>("ed_alinan")->number(), 37.92);
        QCOMPARE(d.change(), 0.42);
        button(&d, "bt_tl200")->click();
        QCOMPARE(d.change(), 200.42);
        button(&d, "bt_sifir")->click();
        QCOMPARE(d.change(), 0.0);
    }
    // The rates are read when a window is built, so a new window is needed to show them. The
    // foreign amounts are 37,5 / 30 = 1,25 $ and 37,5 / 37,5 = 1,00 €.
    f.execute(QStringLiteral("update kur set usd = 30, euro = 37.5"));
    TFrm_Nakit_Satis d(w->sale(), w.get());
    QVERIFY(!d.findChild<QLineEdit*>("ed_usd")->isHidden());
    QCOMPARE(d.findChild<QLineEdit*>("ed_usd")->text(), QStringLiteral("1,25 $"));
    QCOMPARE(d.findChild<QLineEdit*>("ed_euro")->text(), QStringLiteral("1,00 €"));
}

// Each row is refused before anything is written. Overpaid: 60 + 50 = 110 is more than 100.
// Negative: 120 + (−20) adds up exactly, but the −20 is refused on its own.
void TstOdeme::refusalsWriteNothing_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<Part>("pos1");
    QTest::addColumn<Part>("kasa");
    QTest::addColumn<bool>("account");
    QTest::addColumn<QString>("message");
    const Part none;
    QTest::newRow("cash without a box") << int(Nakit) << none << Part{QVariant(), 0} << true
                                        << QStringLiteral("Nakit ödeme için kasa seçiniz !");
    QTest::newRow("card without a POS") << int(KKarti) << Part{QVariant(), 0} << none << true
                                        << QStringLiteral("Kredi kartı ödemesi için POS seçiniz !");
    QTest::newRow("on account without an account") << int(Veresiye) << none << none << false
                                                   << QStringLiteral("Veresiye için cari hesap seçiniz !");
    QTest::newRow("split remainder without an account") << int(Parcali) << Part{1, 60} << Part{1, 0} << false
                                                        << QStringLiteral("Veresiye için cari hesap seçiniz !");
    QTest::newRow("split overpaid") << int(Parcali) << Part{1, 60} << Part{1, 50} << true
                                    << QStringLiteral("Fazla ödeme tutarları kontrol ediniz !");
    QTest::newRow("split nothing allotted") << int(Parcali) << Part{1, 0} << Part{1, 0} << true << QStringLiteral("Ödeme şekli seçiniz !");
    QTest::newRow("split negative amount") << int(Parcali) << Part{1, 120} << Part{1, -20} << true
                                           << QStringLiteral("Ödeme tutarları sıfırdan küçük olamaz !");
}

// Pays with F2 sent to the focused widget instead of the OK button, so the keyboard path is
// checked too.
void TstOdeme::refusalsWriteNothing()
{
    QFETCH(int, window);
    QFETCH(Part, pos1);
    QFETCH(Part, kasa);
    QFETCH(bool, account);
    QFETCH(QString, message);
    sell(100);
    // Clears the walk-in account so that any on-account part has no account to go to.
    if (!account)
        w->sale()->setAccount(QVariant());
    // Printing is on: a refused split must not print either.
    QSettings(pos::PaymentWindow::printSettingsFile(), QSettings::IniFormat).setValue("Yazdir/Yazdir", "True");
    std::unique_ptr<pos::PaymentWindow> dlg;
    switch (window) {
    case Nakit:
        dlg.reset(new TFrm_Nakit_Satis(w->sale(), w.get()));
        dlg->findChild<ui::LookupCombo*>("cb_kasa")->setKey(kasa.key);
        break;
    case KKarti:
        dlg.reset(new TFrm_KKarti_Satis(w->sale(), w.get()));
        dlg->findChild<ui::LookupCombo*>("cb_pos")->setKey(pos1.key);
        break;
    case Veresiye:
        dlg.reset(new TFrm_Veresiye_Satis(w->sale(), w.get()));
        break;
    case Parcali:
        dlg.reset(new TFrm_Parcali_Odeme(w->sale(), w.get()));
        dlg->findChild<ui::LookupCombo*>("cb_pos1")->setKey(pos1.key);
        dlg->findChild<ui::MoneyEdit*>("ed_pos1_tutar")->setNumber(pos1.amount);
        dlg->findChild<ui::LookupCombo*>("cb_kasa")->setKey(kasa.key);
        dlg->findChild<ui::MoneyEdit*>("ed_kasa_tutar")->setNumber(kasa.amount);
        break;
    }
    dlg->show();
    QVERIFY(dlg->findChild<QCheckBox*>("cb_yazdir")->isChecked());
    ui::ScriptedResponder answers;
    QTest::keyClick(dlg->focusWidget() ? dlg->focusWidget() : dlg.get(), Qt::Key_F2);
    QCOMPARE(answers.texts(), QStringList{message});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(!dlg->paid());
    // The refused window stays open and is closed here before the database is checked.
    dlg->reject();
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 0);
    QVERIFY(f.scalar("select hizli_satis_no from tanimlar").toString() != QLatin1String("000001")); // no number used up
    // The open sale is still there, whole.
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 1);
    // The header still proposes 000001, so the refused attempt used no number.
    QCOMPARE(header()->value("FIS_NO").toString(), QStringLiteral("000001"));
}

// The print tick is saved to the ini file as "True" or "False" even when the window is rejected. A
// window of a different kind then reads the same setting.
void TstOdeme::printPreferenceFile()
{
    sell(10);
    const QString file = pos::PaymentWindow::printSettingsFile();
    {
        TFrm_KKarti_Satis d(w->sale(), w.get());
        d.show();
        QVERIFY(!d.findChild<QCheckBox*>("cb_yazdir")->isChecked()); // no file: unticked
        d.findChild<QCheckBox*>("cb_yazdir")->setChecked(true);
        d.reject();
    }
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("Yazdir/Yazdir").toString(), QStringLiteral("True"));
    {
        TFrm_Veresiye_Satis d(w->sale(), w.get());
        d.show();
        QVERIFY(d.findChild<QCheckBox*>("cb_yazdir")->isChecked());
        d.findChild<QCheckBox*>("cb_yazdir")->setChecked(false);
        d.reject();
    }
    QCOMPARE(QSettings(file, QSettings::IniFormat).value("Yazdir/Yazdir").toString(), QStringLiteral("False"));
}

// The receipt template is moved away so printing fails. It is put back right after the click,
// before any check can stop the test.
void TstOdeme::printingFollowsTheCommit()
{
    sell(25);
    QSettings(pos::PaymentWindow::printSettingsFile(), QSettings::IniFormat).setValue("Yazdir/Yazdir", "True");
    // Without a receipt template the printout fails: after the sale is safely committed.
    const QString receipt = store::runtimeDir() + QStringLiteral("/Rapor/Satis_Fisi.fr3");
    QVERIFY(QFile::rename(receipt, receipt + ".yok"));
    ui::ScriptedResponder answers;
    TFrm_Nakit_Satis d(w->sale(), w.get());
    d.show();
    button(&d, "bt_tamam")->click();
    QFile::rename(receipt + ".yok", receipt);
    // The report module names the failure; the window says the sale is safe.
    QCOMPARE(answers.boxes().size(), 2);
    QVERIFY(answers.boxes().first().text.startsWith(QStringLiteral("Rapor şablonu bulunamadı")));
    QVERIFY(answers.last().text.startsWith(QStringLiteral("Satış kaydedildi, fakat fiş yazdırılamadı.")));
    QVERIFY(d.paid());
    QCOMPARE(f.scalar("select count(*) from kapali_fatura").toInt(), 1);
    QCOMPARE(f.scalar("select fis_no from fatura").toString(), QStringLiteral("000001"));
    QCOMPARE(header()->value("FIS_NO").toString(), QStringLiteral("000002"));
}

void TstOdeme::receiptShowsTheSale()
{
    // T1 2 × 40 = 80 plus ŞEKER 34,90 makes 114,90, so 200 handed gives 85,10 change.
    sell(40, 2);
    scan(w.get(), "8690000000012"); // ŞEKER, VAT 1 %
    TFrm_Nakit_Satis d(w->sale(), w.get());
    d.findChild<ui::MoneyEdit*>("ed_alinan")->setNumber(200);
    // The report is exported to a PDF in a temporary folder, and its extracted text is searched.
    pos::SaleReport report(w->sale());
    report.setVariables({{"Odeme_Sekli", "NAKİT"}, {"Alinan_Para", 200.0}, {"Para_Ustu", d.change()}});
    QTemporaryDir tmp;
    QVERIFY(report.exportPdf(pos::SaleReport::Template::Receipt, tmp.filePath("fis.pdf")));
    const QString text = counter::pdfText(tmp.filePath("fis.pdf"));
    for (const QString& part : {QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ"), QStringLiteral("Fiş No: 000001"),
                                QStringLiteral("Kasiyer: Yönetici"), QStringLiteral("DENEME ÜRÜNÜ"), QStringLiteral("2,00 x 40,00"), QStringLiteral("1,00 x 34,90"),
                                QStringLiteral("ŞEKER 1 KG"), QStringLiteral("114,90"), QStringLiteral("Ödeme: NAKİT"),
                                QStringLiteral("Alınan: 200,00"), QStringLiteral("Para Üstü: 85,10")})
        QVERIFY2(text.contains(part), qPrintable(part + " in\n" + text));
    // The VAT summary: one row per rate.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b20\\s+66,67\\s+13,33"))));
    // VAT is taken out of the gross price: 80 / 1,20 = 66,67 with 13,33 VAT at 20 %, and 34,90 /
    // 1,01 = 34,55 with 0,35 VAT at 1 %.
    QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b1\\s+34,55\\s+0,35"))));
}

void TstOdeme::dbErrorWhilePayingLeavesTheSale()
{
    sell(40, 2);
    const QVariant id = header()->value("ID");
    const QVariant opened = header()->value("SAAT");
    // The sale's clock is set to a fixed time, so 798 can check that the failed payment left the
    // sale's stored SAAT as it was.
    w->sale()->setClock([] { return QDateTime(QDate::currentDate(), QTime(23, 59, 59)); });
    ui::ScriptedResponder answers;
    TFrm_Nakit_Satis d(w->sale(), w.get());
    d.findChild<ui::LookupCombo*>("cb_kasa")->setKey(3); // the database refuses this box
    button(&d, "bt_tamam")->click();
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY(answers.last().text.startsWith(QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı.")));
    QVERIFY(answers.last().text.contains(QStringLiteral("Kasa arızalı")));
    QVERIFY(!d.paid());

    // Nothing of the attempt is left, not even inside the open sale's own transaction.
    auto own = [this](const char* sql) { return data::Query::scalar(f.dm->IBDatabase, f.dm->Tr_Edit, QString::fromLatin1(sql)); };
    QVERIFY(own("select hizli_satis_no from tanimlar").toString() != QLatin1String("000001"));
    QCOMPARE(own("select count(*) from kapali_fatura").toInt(), 0);
    QCOMPARE(own("select count(*) from fatura_satir").toInt(), 1);
    QCOMPARE(header()->value("ID"), id);
    QCOMPARE(header()->value("SAAT"), opened);
    QCOMPARE(header()->value("FIS_NO").toString(), QStringLiteral("000001"));
    QCOMPARE(f.dm->Tbl_KapaliFatura->rowCount(), 0);
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 0);

    // Another box pays the very same sale.
    d.findChild<ui::LookupCombo*>("cb_kasa")->setKey(1);
    button(&d, "bt_tamam")->click();
    QVERIFY(d.paid());
    QCOMPARE(f.scalar("select count(*) from kapali_fatura").toInt(), 1);
    QCOMPARE(f.scalar("select genel_toplam from fatura where id = :ID", {{"ID", id}}).toDouble(), 80.0);
    QCOMPARE(f.scalar("select sum(cikis) from stok_hareket").toDouble(), 2.0);
}

void TstOdeme::saleBelongsToTheMomentItIsPaid()
{
    // Opened before midnight, paid after it: the sale is the new day's.
    cleanup();
    const QDate yesterday = QDate::currentDate().addDays(-1);
    QDateTime now(yesterday, QTime(23, 58, 10));
    w = std::make_unique<TFrm_Hizli_Satis>();
    // now is captured by reference, so moving it to just after midnight before paying changes what
    // the sale reads.
    w->sale()->setClock([&now] { return now; });
    w->sale()->start(80, false);
    w->show();
    QCOMPARE(header()->value("TARIH").toDate(), yesterday);
    sell(15);
    now = QDateTime(QDate::currentDate(), QTime(0, 4, 30));
    TFrm_Nakit_Satis d(w->sale(), w.get());
    button(&d, "bt_tamam")->click();
    QVERIFY(d.paid());
    const QVariantMap sale = f.rows("select * from fatura").value(0);
    QCOMPARE(sale["TARIH"].toDate(), QDate::currentDate());
    QCOMPARE(sale["SAAT"].toTime(), QTime(0, 4, 30));
    QCOMPARE(f.scalar("select tarih from fatura_satir").toDate(), QDate::currentDate());
    QCOMPARE(f.scalar("select tarih from kapali_fatura").toDate(), QDate::currentDate());
    QCOMPARE(f.scalar("select saat from kapali_fatura").toTime(), QTime(0, 4, 30));
    QCOMPARE(f.scalar("select max(tarih) from stok_hareket").toDate(), QDate::currentDate());

    // A date typed into the invoice data on purpose stays.
    sell(15);
    header()->setValue("TARIH", QDate(2026, 1, 5));
    header()->post();
    TFrm_KKarti_Satis k(w->sale(), w.get());
    button(&k, "bt_tamam")->click();
    QCOMPARE(f.scalar("select tarih from fatura where fis_no = '000002'").toDate(), QDate(2026, 1, 5));
}

void TstOdeme::twoTillsWaitForEachOther()
{
    // Till A has taken its number and not committed yet; till B pays meanwhile.
    sell(10);
    // A second connection takes 000001 in an uncommitted transaction and so keeps the receipt lock
    // from the counter.
    auto db = f.connectAgain();
    data::Transaction trA(db.get());
    QCOMPARE(pos::takeReceiptNumber(db.get(), &trA), QStringLiteral("000001"));
    int waits = 0;
    QVariant rowsBeforeTheLock;
    // The retry callback runs after each attempt that cannot get the lock, and returning true
    // tries again. On the first wait it records what B has already written ("1 000001"), then
    // commits A. The next attempt gets the lock and moves B on to 000002.
    w->sale()->setRetryWait([&](int attempt) {
        ++waits;
        if (attempt == 1) {
            // B's rows are written before it asks for the lock, under the number it expected.
            rowsBeforeTheLock = data::Query::scalar(f.dm->IBDatabase, f.dm->Tr_Edit,
                                                    QStringLiteral("select count(*) || ' ' || min(fis_no) from kapali_fatura"));
            trA.commit(); // A finishes its payment
        }
        return attempt < 5;
    });
    TFrm_Nakit_Satis d(w->sale(), w.get());
    button(&d, "bt_tamam")->click();
    QVERIFY(d.paid());
    QCOMPARE(waits, 1);
    QCOMPARE(rowsBeforeTheLock.toString(), QStringLiteral("1 000001"));
    QCOMPARE(d.receiptNumber(), QStringLiteral("000002"));
    QCOMPARE(f.scalar("select hizli_satis_no from tanimlar").toString(), QStringLiteral("000002"));
    QCOMPARE(f.scalar("select fis_no from fatura").toString(), QStringLiteral("000002"));
    // A took the number B had written: the header and the payment row carry the one B holds.
    QCOMPARE(f.scalar("select fis_no from kapali_fatura").toString(), QStringLiteral("000002"));
    // A paid sale leaves a lock hold time of zero or more.
    QVERIFY(pos::lastReceiptLockHoldMs() >= 0);

    // With the lock never released the sale stays open with its message.
    data::Transaction trC(db.get());
    pos::takeReceiptNumber(db.get(), &trC);
    w->sale()->setRetryWait([](int attempt) { return attempt < 3; });
    sell(10);
    ui::ScriptedResponder answers;
    TFrm_Nakit_Satis e(w->sale(), w.get());
    button(&e, "bt_tamam")->click();
    QVERIFY(!e.paid());
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY(answers.last().text.startsWith(QStringLiteral("Ödeme kaydedilemedi, satış açık kaldı.")));
    // Once the lock is released, the same window pays, and the number after A's and B's is 000003.
    trC.rollback();
    button(&e, "bt_tamam")->click();
    QVERIFY(e.paid());
    QCOMPARE(e.receiptNumber(), QStringLiteral("000003"));
}

void TstOdeme::twoTillsPayingAtOnce()
{
    // Two tills, each with its own connection and data module, selling as fast as they can.
    cleanup();
    f.execute(QStringLiteral("update tanimlar set hizli_satis_no = '000000'"));
    constexpr int kSales = 25;
    const QVariant product = counter::stokId(f, "T1");
    // Each till runs on its own thread with its own data module and QuickSale. Database errors are
    // caught and returned as text, to be checked on the main thread after both tills finish.
    auto till = [&](QStringList* numbers, QString* error) {
        try {
            TFrm_DataModule dm;
            dm.openCompany({f.company, {}, {}, {}});
            pos::QuickSale sale(&dm);
            sale.setUser(QStringLiteral("Kasa"));
            for (int i = 0; i < kSales; ++i) {
                sale.start(80, false);
                sale.addProductById(product, 1, 1);
                *numbers << sale.pay({pos::PaymentPart{1, 1, std::nullopt}});
            }
            dm.IBDatabase->close();
        } catch (const data::DbError& e) {
            *error = e.message();
        }
    };
    QStringList a, b;
    QString errA, errB;
    std::unique_ptr<QThread> ta(QThread::create(till, &a, &errA));
    std::unique_ptr<QThread> tb(QThread::create(till, &b, &errB));
    ta->start();
    tb->start();
    // Each till gets up to 240 seconds to finish its 25 sales.
    QVERIFY(ta->wait(240000));
    QVERIFY(tb->wait(240000));
    // The tills' data modules are gone; the program's own is the shared one again.
    auto again = std::make_unique<TFrm_DataModule>();
    f.dm->IBDatabase->close();
    f.dm = std::move(again);
    QVERIFY2(errA.isEmpty() && errB.isEmpty(), qPrintable(errA + errB));
    // 50 numbers, still 50 after duplicates are removed, means no number was handed out twice.
    QStringList all = a + b;
    QCOMPARE(all.size(), 2 * kSales);
    all.removeDuplicates();
    QCOMPARE(all.size(), 2 * kSales);
    // The expected counter is 2 × 25 = 50 padded to six digits with zeros: 000050.
    QCOMPARE(f.scalar("select hizli_satis_no from tanimlar").toString(), QStringLiteral("%1").arg(2 * kSales, 6, 10, QLatin1Char('0')));
    QCOMPARE(f.scalar("select count(distinct fis_no) from fatura").toInt(), 2 * kSales);
    QCOMPARE(f.scalar("select count(*) from kapali_fatura").toInt(), 2 * kSales);
}

void TstOdeme::invoiceHeaderNumbersAndChecks()
{
    // A sale started after a payment has no invoice number until the header window gives one.
    sell(50);
    // The invoice number stays empty until the header window is opened in print mode.
    QVERIFY(header()->value("EVRAK_NO").isNull());
    ui::ScriptedResponder answers;
    {
        TFrm_Fatura_Baslik d(w->sale(), TFrm_Fatura_Baslik::Yazdir, w.get());
        d.show();
        // Opening the window takes the number from fatura_no in tanimlar at once.
        QCOMPARE(header()->value("EVRAK_NO").toString(), QStringLiteral("000001"));
        QCOMPARE(f.scalar("select fatura_no from tanimlar").toString(), QStringLiteral("000001"));
        // Another outgoing invoice already has this number: the next one is taken, nothing printed.
        f.execute(QStringLiteral("insert into fatura (id, tipi, giris_cikis, evrak_no) values (gen_id(gen_fatura_id, 1), 74, 2, '000001')"));
        d.findChild<QLineEdit*>("ed_unvani")->setText(QStringLiteral("ÇİÇEK PASAJI LTD."));
        button(&d, "bt_tamam")->click();
        QCOMPARE(answers.texts(), QStringList{"Aynı Evrak Nolu Kayıt Mevcut !\r\nYeni Evrak No Oluşturuldu."});
        QCOMPARE(header()->value("EVRAK_NO").toString(), QStringLiteral("000002"));
        QCOMPARE(header()->value("UNVANI").toString(), QStringLiteral("ÇİÇEK PASAJI LTD."));
        QCOMPARE(d.findChild<QLineEdit*>("ed_evrak_no")->text(), QStringLiteral("000002"));
        // Now it prints (the preview is closed at once) and asks nothing: YAZDIRILDI is empty.
        counter::whenShown<QDialog>([](QDialog* p) { p->reject(); });
        button(&d, "bt_tamam")->click();
        // Still only the earlier warning: printing asked nothing.
        QCOMPARE(answers.boxes().size(), 1);
    }
    // The invoice data window of the counter only edits.
    TFrm_Fatura_Baslik e(w->sale(), TFrm_Fatura_Baslik::Duzenle, w.get());
    e.show();
    e.findChild<QLineEdit*>("ed_adres")->setText(QStringLiteral("Kızılay Meydanı 1"));
    button(&e, "bt_tamam")->click();
    QCOMPARE(header()->value("ADRES").toString(), QStringLiteral("Kızılay Meydanı 1"));
    QCOMPARE(f.scalar("select fatura_no from tanimlar").toString(), QStringLiteral("000002"));
}

QTEST_MAIN(TstOdeme)
#include "tst_odeme.moc"
