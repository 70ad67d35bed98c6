// The line dialogs of the counter: quantity, price, discount and the product price update.
#include "pos/counterfixture.h"

#include "pos/fiyat_degistir.h"
#include "pos/fiyatgiris.h"
#include "pos/indirim.h"
#include "pos/miktargiris.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QLabel>
#include <QtTest>

using counter::button;
using counter::scan;

class TstSatirDialoglari : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void quantityAndPrice_data();
    void quantityAndPrice();
    void discounts();
    void discountCancelRestores();
    void discountWithoutLines();
    void priceUpdate_data();
    void priceUpdate();

private:
    data::DataSet* lines() const { return f.dm->Tbl_Fatura_Satir; }
    data::DataSet* header() const { return f.dm->Tbl_Fatura; }
    double total() const { return header()->value("GENEL_TOPLAM").toDouble(); }

    counter::Fixture f;
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstSatirDialoglari::initTestCase()
{
    f.build();
    // executePristine adds the product once; each test still scans T1 after init's fresh(), so the
    // product outlasts the reset.
    f.executePristine(QStringLiteral("insert into stok (id, stok_adi, barkod, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum, alis_fiyat) "
                                     "values (500, 'DENEME ÜRÜNÜ', 'T1', 20, 100, 2, 60)"));
}

void TstSatirDialoglari::init()
{
    f.fresh();
    w = counter::openCounter();
    // The quantity is set before the scan, so every test starts with one line of 2 × 100 = 200.
    w->findChild<ui::QuantityEdit*>("Ed_Miktar")->setNumber(2);
    scan(w.get(), QStringLiteral("T1"));
}

void TstSatirDialoglari::cleanup()
{
    // A responder is in place while the counter closes, so any question it asks about the open
    // sale gets answered instead of waiting.
    ui::ScriptedResponder quiet;
    if (w)
        button(w.get(), "bt_kapat")->click();
    w.reset();
}

void TstSatirDialoglari::quantityAndPrice_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("expected");
    // Each expected total is quantity × price after the dialog: 5 × 100, 2 × 100 kept by İptal, 2
    // × 80 and 2 × 100 kept by İptal.
    QTest::newRow("quantity 2 to 5, Tamam") << "MIKTAR" << true << 5.0 << 500.0;
    QTest::newRow("quantity 2 to 5, İptal") << "MIKTAR" << false << 2.0 << 200.0;
    QTest::newRow("price 100 to 80, Tamam") << "FIYAT" << true << 80.0 << 160.0;
    QTest::newRow("price 100 to 80, İptal") << "FIYAT" << false << 100.0 << 200.0;
}

void TstSatirDialoglari::quantityAndPrice()
{
    QFETCH(QString, field);
    QFETCH(bool, ok);
    QFETCH(double, value);
    QFETCH(double, expected);
    const bool quantity = field == QLatin1String("MIKTAR");
    bool seen = false;
    counter::whenShown<pos::LineEntryDialog>(
        [&](pos::LineEntryDialog* d) {
            QCOMPARE(d->windowTitle(), quantity ? QStringLiteral("Miktar Giriş") : QStringLiteral("Fiyat Giriş"));
            QCOMPARE(d->findChild<QLabel*>("lb_stok_adi")->text(), QStringLiteral("DENEME ÜRÜNÜ"));
            QCOMPARE(d->editor()->number(), quantity ? 2.0 : 100.0);
            d->editor()->setNumber(quantity ? 5 : 80);
            // F2 and Enter are "Tamam", F3 "İptal".
            QTest::keyClick(d->editor(), ok ? Qt::Key_Return : Qt::Key_F3);
        },
        &seen);
    // F9 on the barcode field opens the quantity dialog and F11 the price dialog, both for the one
    // line.
    QTest::keyClick(w->findChild<QWidget*>("Ed_Barkod"), quantity ? Qt::Key_F9 : Qt::Key_F11);
    QVERIFY(seen);
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(lines()->value(0, field).toDouble(), value);
    QCOMPARE(total(), expected);
    // The line must be posted and no longer in edit, and the query through Tr_Edit then shows the
    // value has reached the database.
    QCOMPARE(f.dm->Tbl_Fatura_Satir->isEditing(), false);
    QCOMPARE(data::Query::scalar(f.dm->IBDatabase, f.dm->Tr_Edit, "select " + field + " from fatura_satir").toDouble(), value);
}

void TstSatirDialoglari::discounts()
{
    // The dialog works on the counter's open sale, so every change lands on the same line and
    // header the counter shows.
    TFrm_Indirim d(w->sale(), w.get());
    auto* line = d.findChild<ui::NumberEdit*>("ed_satir_isk");
    auto* rate = d.findChild<ui::NumberEdit*>("ed_alt_isk_oran");
    auto* amount = d.findChild<ui::NumberEdit*>("ed_alt_isk_tutar");
    auto* rounding = d.findChild<ui::NumberEdit*>("ed_yuvarla");
    // Each value is written as it is left and the database recomputes the sale.
    line->setNumber(10);
    // editingFinished is emitted by hand because each field is written when it is left, not when
    // setNumber changes it.
    emit line->editingFinished();
    QCOMPARE(lines()->value(0, "ISKONTO_ORANI").toDouble(), 10.0);
    QCOMPARE(total(), 180.0);
    rate->setNumber(5);
    emit rate->editingFinished();
    // The 5 % header discount comes off 180: 180 × 0.95 = 171.
    QCOMPARE(total(), 171.0);
    // The rate goes back to 0 so the amount discount is taken from 180 alone.
    rate->setNumber(0);
    emit rate->editingFinished();
    amount->setNumber(30);
    emit amount->editingFinished();
    QCOMPARE(total(), 144.0); // the amount comes off the base: (150 - 30) + 20 % VAT
    // Rounding gets no editingFinished; it is written by Tamam, which adds 0.5 to 144.
    rounding->setNumber(0.5);
    button(&d, "bt_tamam")->click();
    QCOMPARE(total(), 144.5);
    QCOMPARE(f.dm->Tbl_Fatura->value("ISLEM").toInt(), 0);
}

void TstSatirDialoglari::discountCancelRestores()
{
    // Rounding is posted before the dialog opens, giving 200 + 0.25 as the state F3 must bring
    // back.
    header()->setValue("YUVARLA", 0.25);
    header()->post();
    QCOMPARE(total(), 200.25);
    TFrm_Indirim d(w->sale(), w.get());
    d.findChild<ui::NumberEdit*>("ed_satir_isk")->setNumber(50);
    emit d.findChild<ui::NumberEdit*>("ed_satir_isk")->editingFinished();
    d.findChild<ui::NumberEdit*>("ed_alt_isk_oran")->setNumber(10);
    emit d.findChild<ui::NumberEdit*>("ed_alt_isk_oran")->editingFinished();
    d.findChild<ui::NumberEdit*>("ed_yuvarla")->setNumber(-0.25);
    emit d.findChild<ui::NumberEdit*>("ed_yuvarla")->editingFinished();
    // Worked: 200 less 50 % is 100, less 10 % is 90, and rounding −0.25 gives 89.75.
    QCOMPARE(total(), 89.75);
    // F3 is İptal; it undoes every field written while the dialog was open, in the database as
    // well as in the datasets.
    QTest::keyClick(&d, Qt::Key_F3);
    // Everything as the window found it.
    QCOMPARE(lines()->value(0, "ISKONTO_ORANI").toDouble(), 0.0);
    QCOMPARE(header()->value("ALT_ISK_ORAN").toDouble(), 0.0);
    QCOMPARE(header()->value("YUVARLA").toDouble(), 0.25);
    QCOMPARE(total(), 200.25);
    QCOMPARE(data::Query::scalar(f.dm->IBDatabase, f.dm->Tr_Edit, "select genel_toplam from fatura").toDouble(), 200.25);
}

void TstSatirDialoglari::discountWithoutLines()
{
    ui::ScriptedResponder yes;
    // The responder answers yes to the removal, so the sale's only line goes and the sale has no
    // lines.
    button(w.get(), "bt_urun_iptal")->click();
    QCOMPARE(lines()->rowCount(), 0);
    TFrm_Indirim d(w->sale(), w.get());
    // With no lines, the line discount field is disabled, yet the header's rounding can still be
    // set and saved.
    QVERIFY(!d.findChild<ui::NumberEdit*>("ed_satir_isk")->isEnabled());
    d.findChild<ui::NumberEdit*>("ed_yuvarla")->setNumber(1);
    button(&d, "bt_tamam")->click();
    QCOMPARE(header()->value("YUVARLA").toDouble(), 1.0);
}

void TstSatirDialoglari::priceUpdate_data()
{
    QTest::addColumn<double>("satis");
    QTest::addColumn<double>("alis");
    QTest::addColumn<double>("hizli");
    QTest::addColumn<double>("alisAfter");
    QTest::addColumn<QStringList>("messages");
    // Columns: sale price entered, purchase price entered, then hizli_satis_fiyat and alis_fiyat
    // expected afterwards; product 500 starts at 100 and 60, and zero or less leaves a price as it
    // was.
    QTest::newRow("both") << 120.0 << 70.0 << 120.0 << 70.0 << QStringList{"Fiyat Güncellendi."};
    QTest::newRow("purchase only") << 0.0 << 70.0 << 100.0 << 70.0 << QStringList{"Fiyat Güncellendi."};
    QTest::newRow("sale only") << 120.0 << 0.0 << 120.0 << 60.0 << QStringList{"Fiyat Güncellendi."};
    QTest::newRow("nothing") << 0.0 << 0.0 << 100.0 << 60.0 << QStringList{};
    QTest::newRow("negative is no price") << -5.0 << 0.0 << 100.0 << 60.0 << QStringList{};
}

void TstSatirDialoglari::priceUpdate()
{
    QFETCH(double, satis);
    QFETCH(double, alis);
    QFETCH(double, hizli);
    QFETCH(double, alisAfter);
    QFETCH(QStringList, messages);
    ui::ScriptedResponder answers;
    TFrm_Fiyat_Degistir d(500);
    d.findChild<ui::MoneyEdit*>("ed_satis")->setNumber(satis);
    d.findChild<ui::MoneyEdit*>("ed_alis")->setNumber(alis);
    // Return in the purchase field saves both fields at once.
    QTest::keyClick(d.findChild<ui::MoneyEdit*>("ed_alis"), Qt::Key_Return);
    QCOMPARE(answers.texts(), messages);
    // updated() is true exactly when the confirmation was shown, so no change means neither a
    // message nor an update.
    QCOMPARE(d.updated(), !messages.isEmpty());
    // Committed at once: another till sees it.
    QCOMPARE(f.scalar("select hizli_satis_fiyat from stok where id = 500").toDouble(), hizli);
    QCOMPARE(f.scalar("select alis_fiyat from stok where id = 500").toDouble(), alisAfter);
}

QTEST_MAIN(TstSatirDialoglari)
#include "tst_satir_dialoglari.moc"
