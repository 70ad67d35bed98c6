// Bulk price, VAT and group changes: the formula table, rounding to the price column's own
// six decimals (a sub-kuruş price survives a change), the changed products into the label
// queue in one step,
// only the listed products, one transaction (an overflow on the last product leaves every
// price as it was), edits in the list, and the two windows of the stock list.
#include "master/fixture.h"

#include "data/dataset.h"
#include "master/stok_liste.h"
#include "store/numberformat.h"
#include "tools/bulkupdate.h"
#include "tools/fiyat_guncelle.h"
#include "tools/registration.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

class TstBulk : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void formula_data();
    void formula();
    void priceWindow_data();
    void priceWindow();
    void oneFailureRollsAllBack();
    void editInTheList();
    void changedProductsToTheLabelQueue();
    void vatOnTheListedProducts();
    void groupMove();

private:
    // Reads one column of a product. The column name is pasted into the SQL text, so only fixed
    // column names are passed in.
    QVariant price(int id, const char* column = "SATIS_FIYAT")
    {
        return c->seen(QStringLiteral("select %1 from stok where id = :ID").arg(QLatin1String(column)), {{"ID", id}});
    }
    // Creates a stock group under a new generator id and returns that id.
    int group(const QString& name)
    {
        const int id = c->newId("GEN_STOK_GRUP_ID");
        c->exec("insert into stok_grup (pr_id, pr_name) values (:ID, :N)", {{"ID", id}, {"N", name}});
        return id;
    }
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
};

void TstBulk::initTestCase()
{
    tools::registerWindows();
}

void TstBulk::init()
{
    c = std::make_unique<Company>();
    // Money is shown at two places, so six-place results such as 3.333333 below show that price
    // changes round to the price column, not to this setting.
    store::NumberFormat::money()->setDecimals(2);
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstBulk::cleanup()
{
    answers.reset();
    c.reset();
}

// op numbers the formulas as the row names give them: 1 percent up, 2 percent down, 3 plus, 4
// times, 5 minus, 6 divided, 7 fixed; result is what applyPriceOp(op, p, v) must return.
void TstBulk::formula_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<double>("p");
    QTest::addColumn<double>("v");
    QTest::addColumn<double>("result");
    QTest::newRow("percent up") << 1 << 100.0 << 10.0 << 110.0;
    QTest::newRow("percent up on 0") << 1 << 0.0 << 10.0 << 0.0;
    // 80 less 12.5 percent: 80 − 10 = 70.
    QTest::newRow("percent down") << 2 << 80.0 << 12.5 << 70.0;
    QTest::newRow("plus") << 3 << 1.5 << 0.25 << 1.75;
    QTest::newRow("times") << 4 << 3.0 << 1.5 << 4.5;
    QTest::newRow("minus") << 5 << 3.0 << 4.0 << -1.0;
    QTest::newRow("divided") << 6 << 10.0 << 4.0 << 2.5;
    QTest::newRow("fixed") << 7 << 99.0 << 5.0 << 5.0;
}

void TstBulk::formula()
{
    QFETCH(int, op);
    QFETCH(double, p);
    QFETCH(double, v);
    QFETCH(double, result);
    QCOMPARE(*tools::bulk::applyPriceOp(op, p, v), result);
    // Dividing by zero and the unknown op 8 give no value rather than a number.
    QVERIFY(!tools::bulk::applyPriceOp(6, p, 0));
    QVERIFY(!tools::bulk::applyPriceOp(8, p, v));
    QCOMPARE(tools::bulk::roundMoney(10.0 / 3, 2), 3.33);
    // 1.005 rounds up to 1.01, and -2.5 rounds to -3 below: halves go away from zero, even where
    // the double lies just under the half.
    QCOMPARE(tools::bulk::roundMoney(1.005, 2), 1.01);
    QCOMPARE(tools::bulk::roundMoney(-2.5, 0), -3.0);
}

void TstBulk::priceWindow_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<int>("op");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QVariantList>("before");
    QTest::addColumn<QVariantList>("after");
    QTest::addColumn<int>("changed");
    const QVariant null;
    // NULL is taken as 0, so the 0 stays 0 and the NULL becomes 0: two of the three rows change.
    // changed is what lastChanged must report, and -1 means no change ran.
    QTest::newRow("percent up, NULL counts as 0") << 1 << 1 << "10" << QVariantList{100.0, 0.0, null} << QVariantList{110.0, 0.0, 0.0} << 2;
    QTest::newRow("divided, rounded to six places") << 1 << 6 << "3" << QVariantList{10.0, 1.0, 2.0}
                                                    << QVariantList{3.333333, 0.333333, 0.666667} << 3;
    QTest::newRow("percent down with a decimal comma") << 1 << 2 << "12,5" << QVariantList{9.99, 8.0, 0.0}
                                                       << QVariantList{8.74125, 7.0, 0.0} << 2;
    QTest::newRow("sub-kuruş prices up 10 %") << 1 << 1 << "10" << QVariantList{0.0125, 0.005, 1.0}
                                              << QVariantList{0.01375, 0.0055, 1.1} << 3;
    // Choice 5 targets FIYAT_2. The 5 is already 5, so only the 1 and the NULL change.
    QTest::newRow("fixed on Fiyat 2") << 5 << 7 << "5" << QVariantList{1.0, 5.0, null} << QVariantList{5.0, 5.0, 5.0} << 2;
    // A value of 0 changes nothing and reports -1, and no message box appears.
    QTest::newRow("zero does nothing") << 1 << 7 << "0" << QVariantList{1.0, 2.0, 3.0} << QVariantList{1.0, 2.0, 3.0} << -1;
}

void TstBulk::priceWindow()
{
    QFETCH(int, choice);
    QFETCH(int, op);
    QFETCH(QString, value);
    QFETCH(QVariantList, before);
    QFETCH(QVariantList, after);
    QFETCH(int, changed);
    const char* column = choice == 5 ? "FIYAT_2" : "SATIS_FIYAT";
    QList<int> ids;
    for (int i = 0; i < before.size(); ++i)
        ids << c->addProduct(QStringLiteral("ÇAY %1").arg(i), {}, QStringLiteral("86900000000%1").arg(i), {{column, before.at(i)}});
    // A product outside the name filter; it must keep its 50.
    const int other = c->addProduct("KAHVE", {}, "8690000000999", {{column, 50.0}});

    TFrm_Fiyat_Guncelle w;
    // The lower-case filter finds the upper-case ÇAY names and leaves KAHVE out.
    w.findChild<QLineEdit*>("ed_stok_adi")->setText(QStringLiteral("çay")); // only the teas are listed
    click(&w, "bt_sorgula");
    QCOMPARE(w.result()->rowCount(), before.size());
    auto* fiyat = w.findChild<QComboBox*>("cb_fiyat");
    auto* islem = w.findChild<QComboBox*>("cb_islem");
    // The combos are set by their item data, the same numbers the data rows use.
    fiyat->setCurrentIndex(fiyat->findData(choice));
    islem->setCurrentIndex(islem->findData(op));
    // The label explains the chosen operation with the text explainPriceOp returns.
    QCOMPARE(w.findChild<QLabel*>("lbl_aciklama")->text(), tools::bulk::explainPriceOp(op));
    w.findChild<QLineEdit*>("ed_deger")->setText(value);
    click(&w, "bt_fiyat_degistir");
    QCOMPARE(w.lastChanged(), changed);
    for (int i = 0; i < ids.size(); ++i)
        QCOMPARE(price(ids.at(i), column), after.at(i));
    QCOMPARE(price(other, column).toDouble(), 50.0);
    // The status line and the refreshed list are checked only when a change ran.
    if (changed >= 0) {
        QCOMPARE(w.findChild<QLabel*>("lbl_durum")->text(),
                 QStringLiteral(" Fiyat güncellemesi tamamlandı. %1 ürünün fiyatı değişti.").arg(changed));
        // The list shows the new prices.
        QCOMPARE(w.result()->value(0, QLatin1String(column)), after.at(0));
    }
    // A run without errors reports only through the status label, never through a message box.
    QVERIFY(answers->boxes().isEmpty());
}

void TstBulk::oneFailureRollsAllBack()
{
    QList<int> ids;
    // 250 products named ÜRÜN 000 to ÜRÜN 249, all at 10, followed by one whose price overflows
    // when multiplied.
    for (int i = 0; i < 250; ++i)
        ids << c->addProduct(QStringLiteral("ÜRÜN %1").arg(i, 3, 10, QChar(u'0')), {}, {}, {{"SATIS_FIYAT", 10.0}});
    const int last = c->addProduct("ÜRÜN 999", {}, {}, {{"SATIS_FIYAT", 9.0e10}}); // ×1000 does not fit NUMERIC(18,6)
    TFrm_Fiyat_Guncelle w;
    w.findChild<QLineEdit*>("ed_stok_adi")->setText(QStringLiteral("ürün"));
    // With rb_ada_gore checked, the filter lists all 251 products.
    w.findChild<QRadioButton*>("rb_ada_gore")->setChecked(true);
    click(&w, "bt_sorgula");
    QCOMPARE(w.result()->rowCount(), 251);
    // Times 1000: the first 250 rows would become 10000, but 9.0e10 × 1000 = 9.0e13 for the last
    // one.
    w.findChild<QComboBox*>("cb_fiyat")->setCurrentIndex(1);
    auto* islem = w.findChild<QComboBox*>("cb_islem");
    islem->setCurrentIndex(islem->findData(4));
    w.findChild<QLineEdit*>("ed_deger")->setText("1000");
    click(&w, "bt_fiyat_degistir");
    QCOMPARE(answers->boxes().size(), 1); // the database's error, through the standard box
    // Only the last product differs from 10, and it kept 9.0e10, so the 250 earlier changes were
    // undone with it.
    QCOMPARE(c->seen("select count(*) from stok where satis_fiyat <> 10").toInt(), 1);
    QCOMPARE(price(last).toDouble(), 9.0e10);
    QCOMPARE(w.findChild<QLabel*>("lbl_durum")->text(), QStringLiteral(" Fiyat güncellemesi yapılamadı; hiçbir fiyat değişmedi."));
}

void TstBulk::editInTheList()
{
    const int id = c->addProduct("ÇAY", {}, "8690000000011", {{"ALIS_FIYAT", 1.0}});
    TFrm_Fiyat_Guncelle w;
    click(&w, "bt_sorgula");
    // The grid's view model. The column is found by the field name in its UserRole header data,
    // not by its caption.
    QAbstractItemModel* model = w.grid()->findChild<QAbstractItemView*>()->model();
    int col = -1;
    for (int i = 0; i < model->columnCount(); ++i)
        if (model->headerData(i, Qt::Horizontal, Qt::UserRole).toString() == "ALIS_FIYAT")
            col = i;
    QVERIFY(col >= 0);
    // Writing the cell stores the value at once, without a separate save.
    QVERIFY(model->setData(model->index(0, col), 12.345, Qt::EditRole));
    QCOMPARE(price(id, "ALIS_FIYAT").toDouble(), 12.345); // committed as typed: the column keeps six places
    QVERIFY(model->setData(model->index(0, col), 0.01234567, Qt::EditRole));
    // 0.01234567 is stored rounded to six places, as 0.012346.
    QCOMPARE(price(id, "ALIS_FIYAT").toDouble(), 0.012346);
}

// After a change, "Değişenleri Etikete Gönder" queues exactly the products whose price changed.
void TstBulk::changedProductsToTheLabelQueue()
{
    const int a = c->addProduct("ÇAY 1", {}, "8690000000011", {{"SATIS_FIYAT", 10.0}});
    const int b = c->addProduct("ÇAY 2", {}, "8690000000028", {{"SATIS_FIYAT", 5.0}});
    c->addProduct("ÇAY 3", {}, "8690000000035", {{"SATIS_FIYAT", 5.0}});
    TFrm_Fiyat_Guncelle w;
    // The button stays disabled until a change has produced products to send.
    QVERIFY(!w.findChild<QPushButton*>("bt_etikete_gonder")->isEnabled());
    w.findChild<QLineEdit*>("ed_stok_adi")->setText(QStringLiteral("çay"));
    click(&w, "bt_sorgula");
    auto* fiyat = w.findChild<QComboBox*>("cb_fiyat");
    auto* islem = w.findChild<QComboBox*>("cb_islem");
    fiyat->setCurrentIndex(fiyat->findData(1));
    islem->setCurrentIndex(islem->findData(7)); // fixed 10: ÇAY 1 already has it
    w.findChild<QLineEdit*>("ed_deger")->setText("10");
    click(&w, "bt_fiyat_degistir");
    QCOMPARE(w.lastChanged(), 2);
    // ÇAY 1 already costs 10, so only ÇAY 2 and ÇAY 3 change; their ids are consecutive, b and b +
    // 1.
    QCOMPARE(w.changedIds(), (QList<int>{b, b + 1}));
    click(&w, "bt_etikete_gonder");
    // One label row per changed product, and none for ÇAY 1.
    QCOMPARE(c->seen("select count(*) from barkod").toInt(), 2);
    QCOMPARE(c->seen("select count(*) from barkod where stok_kart_id = :A", {{"A", a}}).toInt(), 0);
    QCOMPARE(c->seen("select min(stok_kart_id) from barkod").toInt(), b);
    // After sending, the button is disabled again.
    QVERIFY(!w.findChild<QPushButton*>("bt_etikete_gonder")->isEnabled());
    QCOMPARE(w.findChild<QLabel*>("lbl_durum")->text(), QStringLiteral(" Fiyatı değişen 2 ürün barkod etiket listesine eklendi."));
}

void TstBulk::vatOnTheListedProducts()
{
    // g1 holds ÇAY, KAHVE and ŞEKER; SABUN is in g2.
    const int g1 = group("GIDA"), g2 = group("TEMİZLİK");
    const int a = c->addProduct("ÇAY", {}, {}, {{"KDV", 18}, {"STOK_GRUP_ID", g1}});
    const int b = c->addProduct("KAHVE", {}, {}, {{"KDV", 18}, {"STOK_GRUP_ID", g1}});
    const int d = c->addProduct("ŞEKER", {}, {}, {{"KDV", 8}, {"STOK_GRUP_ID", g1}});
    const int e = c->addProduct("SABUN", {}, {}, {{"KDV", 18}, {"STOK_GRUP_ID", g2}});
    TFrm_Stok_Liste* list = TFrm_Stok_Liste::open(nullptr);
    // Only the g1 products are listed, and the VAT window works on the listed products.
    list->findChild<ui::LookupCombo*>("cb_grup")->setKey(g1);
    click(list, "bt_sorgula");
    QCOMPARE(list->result()->rowCount(), 3);
    // The lambda runs when the VAT window opens modally; it sets the rate from 18 to 20 and
    // presses update.
    onNextModal([&](QWidget* w) {
        QVERIFY(qobject_cast<TFrm_Kdv_Guncelle*>(w));
        w->findChild<ui::NumberEdit*>("ed_eski_kdv")->setValue(18);
        w->findChild<ui::NumberEdit*>("ed_yeni_kdv")->setValue(20);
        shoot(w, "TFrm_Kdv_Guncelle");
        click(w, "bt_guncelle");
        w->close();
    });
    click(list, "bt_toplu_kdv");
    QCOMPARE(answers->texts(), QStringList{QStringLiteral("KDV güncelleme tamamlandı. 2 ürünün KDV oranı değişti.")});
    // ÇAY and KAHVE go from 18 to 20. ŞEKER had 8, which is not the old rate. SABUN had 18 but was
    // not listed.
    for (auto [id, kdv] : {std::pair{a, 20}, {b, 20}, {d, 8}, {e, 18}})
        QCOMPARE(c->seen("select kdv from stok where id = :ID", {{"ID", id}}).toInt(), kdv);
    QCOMPARE(list->result()->value(0, "KDV").toInt(), 20); // the list re-read its rows
    list->close();
}

void TstBulk::groupMove()
{
    const int g1 = group("GIDA"), g2 = group("İÇECEK");
    const int a = c->addProduct("ÇAY", {}, {}, {{"STOK_GRUP_ID", g1}});
    const int b = c->addProduct("KAHVE", {}, {}, {{"STOK_GRUP_ID", g1}});
    const int d = c->addProduct("SABUN", {}, {}, {{"STOK_GRUP_ID", g2}});
    TFrm_Stok_Liste* list = TFrm_Stok_Liste::open(nullptr);
    // Only SABUN is listed, yet both g1 products move.
    list->findChild<QLineEdit*>("ed_stok_adi")->setText("sabun"); // the move is not limited to the list
    click(list, "bt_sorgula");
    onNextModal([&](QWidget* w) {
        QVERIFY(qobject_cast<TFrm_StokGrup_Guncelle*>(w));
        // Pressed without a source group, the window shows the refusal text and moves nothing.
        click(w, "bt_guncelle"); // no source group: refused
        w->findChild<ui::LookupCombo*>("cb_kaynak")->setKey(g1);
        w->findChild<ui::LookupCombo*>("cb_hedef")->setKey(g2);
        shoot(w, "TFrm_StokGrup_Guncelle");
        click(w, "bt_guncelle");
        w->close();
    });
    click(list, "bt_toplu_grup");
    QCOMPARE(answers->texts(), (QStringList{QStringLiteral("Kaynak stok grubunu seçiniz."),
                                            QStringLiteral("Stok grup güncelleme tamamlandı. 2 ürünün grubu değişti.")}));
    // The two moved products plus SABUN, which was already there, make three in g2.
    QCOMPARE(c->seen("select count(*) from stok where stok_grup_id = :G", {{"G", g2}}).toInt(), 3);
    Q_UNUSED(a);
    Q_UNUSED(b);
    Q_UNUSED(d);
    list->close();
}

QTEST_MAIN(TstBulk)
#include "tst_bulk.moc"
