// The stock picker: its six modes write lines into the caller's line dataset, in the caller's
// transaction, with the header's values, the warehouse and the price each mode asks for.
#include "fixture.h"

#include "data/dataset.h"
#include "master/stok_sec.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QLineEdit>
#include <QTemporaryDir>

// initTestCase runs once and builds a registry folder shared by all tests; init gives each test a
// fresh Company, two warehouses and one priced product, and logs in the administrator.
class TstStokSec : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void modes_data();
    void modes();
    void emptyResultAddsNothing();
    void quantityMustBePositive();
    void newProductNeedsAnAdministrator();

private:
    void login(const QString& user);
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
    // The registry folder and its data module outlive the single tests, so users added in
    // initTestCase stay for all of them.
    QTemporaryDir registryDir;
    std::unique_ptr<TFrm_DataModule_Firma> firma;
    // Id of the product added in init, which every line must refer to.
    int stok = 0;
};

void TstStokSec::initTestCase()
{
    store::BuildOptions o;
    o.adminUser = "YONETICI";
    o.adminPassword = "Şifre-1";
    o.schemaDir = testsupport::schemaDir();
    // The registry gets the administrator YONETICI as given in the build options.
    store::buildFolder(registryDir.path(), o);
    firma = std::make_unique<TFrm_DataModule_Firma>();
    firma->openRegistry(registryDir.path());
    // A second, non-administrator user, committed so login can move to it.
    data::Query::execute(firma->IBDatabase, firma->IBTransaction,
                         "insert into kullanici (id, kullanici_adi, yonetici, adi_soyadi) values (gen_id(gen_firma_tanim_id, 1), 'KASIYER', 'False', 'Ayşe Kasiyer')");
    firma->IBTransaction->commit();
    firma->Tbl_Kullanicilar->open();
}

void TstStokSec::login(const QString& user)
{
    // Refreshing first makes the committed users visible; login leaves the current row on the
    // named user.
    firma->Tbl_Kullanicilar->refresh();
    QVERIFY(firma->Tbl_Kullanicilar->locate("KULLANICI_ADI", user));
}

void TstStokSec::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
    // Two warehouses, the settings naming one for documents and the other for the quick sale.
    c->exec("insert into depo (id, depo_adi) values (2, 'ŞUBE')");
    c->exec("update tanimlar set depo_id = 1, hizli_satis_depo = 2");
    c->dm->Tbl_Tanimlar->refresh(); // as the settings window leaves it
    // Purchase 10, sales 20, quick sale 30, price 1 at 41 and price 2 at 42, so each expected
    // price names its source.
    stok = c->addProduct("ÇİKOLATA", "C1", "8690000000017",
                         {{"ALIS_FIYAT", 10.0}, {"SATIS_FIYAT", 20.0}, {"HIZLI_SATIS_FIYAT", 30.0}, {"FIYAT_1", 41.0}, {"FIYAT_2", 42.0}});
    // Every test starts logged in as the administrator.
    login("YONETICI");
}

void TstStokSec::cleanup()
{
    // Lines the picker writes stay uncommitted in Tr_Edit, so they are rolled back before the
    // company is dropped.
    c->dm->Tr_Edit->rollback();
    answers.reset();
    c.reset();
}

void TstStokSec::modes_data()
{
    // mode is passed to the picker's constructor; tipi is the header's TIPI.
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QVariant>("direction"); // the header's GIRIS_CIKIS
    QTest::addColumn<QVariant>("account");   // the header's CARI_ID
    // Passed to setPriceChoice.
    QTest::addColumn<int>("priceChoice");
    // The line's FIYAT; where the picker sets none the database rules fill the product's price
    // for the document's kind, so a stock receipt without a direction stays empty.
    QTest::addColumn<QVariant>("price");
    QTest::addColumn<QVariant>("depot");     // the line's DEPO_ID
    const QVariant none;
    // A stock receipt going in takes the purchase price; modes 1 and 11 take the header's
    // warehouse 3.
    QTest::newRow("stock receipt in: purchase price") << 1 << 1 << QVariant(1) << QVariant(1) << 1 << QVariant(10.0) << QVariant(3);
    // Going out, it takes the sales price.
    QTest::newRow("stock receipt out: sales price") << 1 << 2 << QVariant(2) << none << 1 << QVariant(20.0) << QVariant(3);
    QTest::newRow("stock receipt, no direction: no price") << 1 << 4 << none << none << 1 << none << QVariant(3);
    QTest::newRow("warehouse transfer: no price") << 11 << 10 << none << none << 1 << none << QVariant(3);
    // Dispatch notes, invoices and orders take warehouse 1 named in the settings.
    QTest::newRow("dispatch note: default warehouse") << 2 << 54 << QVariant(2) << QVariant(1) << 1 << none << QVariant(1);
    QTest::newRow("invoice: default warehouse") << 3 << 74 << QVariant(2) << QVariant(1) << 1 << QVariant(20.0) << QVariant(1);
    QTest::newRow("order: default warehouse") << 4 << 100 << QVariant(2) << QVariant(1) << 1 << QVariant(20.0) << QVariant(1);
    // Quick sale takes warehouse 2 from the settings; choices 1 to 3 give the quick price, price 1
    // and price 2.
    QTest::newRow("quick sale, choice 1") << 5 << 80 << QVariant(2) << QVariant(1) << 1 << QVariant(30.0) << QVariant(2);
    QTest::newRow("quick sale, choice 2") << 5 << 80 << QVariant(2) << QVariant(1) << 2 << QVariant(41.0) << QVariant(2);
    QTest::newRow("quick sale, choice 3") << 5 << 80 << QVariant(2) << QVariant(1) << 3 << QVariant(42.0) << QVariant(2);
    // Choice 4 reads a price the product does not set, and the line gets 0.
    QTest::newRow("quick sale, empty price 3 gives 0") << 5 << 80 << QVariant(2) << QVariant(1) << 4 << QVariant(0.0) << QVariant(2);
    // Choice 5 gives the sales price.
    QTest::newRow("quick sale, choice 5") << 5 << 81 << QVariant(1) << QVariant(1) << 5 << QVariant(20.0) << QVariant(2);
}

void TstStokSec::modes()
{
    QFETCH(int, mode);
    QFETCH(int, tipi);
    QFETCH(QVariant, direction);
    QFETCH(QVariant, account);
    QFETCH(int, priceChoice);
    QFETCH(QVariant, price);
    QFETCH(QVariant, depot);
    // Warehouse 3 is the one the headers of modes 1 and 11 name.
    c->exec("insert into depo (id, depo_adi) values (3, 'DEPO 3')");
    TFrm_DataModule* dm = c->dm.get();
    data::DataSet* h = TFrm_Stok_Sec::headerOf(mode);
    data::DataSet* l = TFrm_Stok_Sec::linesOf(mode);
    // The caller's document: a header written, uncommitted, with its lines open.
    h->setParam("ID", QVariant());
    h->open();
    h->append();
    h->setValue("TIPI", tipi);
    h->setValue("GIRIS_CIKIS", direction);
    h->setValue("CARI_ID", account);
    h->setValue("TARIH", QDate(2026, 3, 14));
    h->setValue("EVRAK_NO", "A-1");
    if (mode == 1 || mode == 11)
        h->setValue("DEPO_ID", 3);
    if (mode == 11)
        h->setValue("TRANSFER_DEPO_ID", 2);
    if (mode == 3 || mode == 5)
        h->setValue("STOK_ISLE", "False");
    // Posted but not committed: the picker must write into this open transaction.
    h->post();
    QVERIFY(l->isOpen());
    // The header's id after posting is the value every line must link to.
    const QVariant headerId = h->value("ID");

    TFrm_Stok_Sec w(mode);
    w.setPriceChoice(priceChoice);
    w.show();
    // çiko matches ÇİKOLATA because İ folds to i.
    w.findChild<QLineEdit*>("ed_stok_adi")->setText("çiko");
    click(&w, "bt_sorgula");
    QCOMPARE(w.grid()->rowCount(), 1);
    w.findChild<ui::NumberEdit*>("ed_miktar")->setValue(2.5);
    click(&w, "bt_urun_sec");
    QVERIFY(QTest::qWaitForWindowActive(&w));
    // Button and F2 each add 2.5, giving two lines rather than one of 5.
    QTest::keyClick(&w, Qt::Key_F2); // the same by key: a second line, not a merged one
    // The picker stays open after adding, ready for more.
    QVERIFY(w.isVisible());

    QCOMPARE(l->rowCount(), 2);
    // The column that links a line to its header differs by mode.
    const QString link = mode == 1 || mode == 11 ? "FIS_ID" : mode == 2 ? "IRSALIYE_ID" : mode == 4 ? "SIPARIS_ID" : "FATURA_ID";
    for (int r = 0; r < 2; ++r) {
        QCOMPARE(l->value(r, link), headerId);
        QCOMPARE(l->value(r, "STOK_ID").toInt(), stok);
        QCOMPARE(l->value(r, "MIKTAR").toDouble(), 2.5);
        QCOMPARE(l->value(r, "TIPI").toInt(), tipi);
        // An empty direction or account becomes 0 on the line, never null.
        QCOMPARE(l->value(r, "GIRIS_CIKIS").toInt(), direction.toInt()); // empty became 0
        QVERIFY(!l->value(r, "GIRIS_CIKIS").isNull());
        QCOMPARE(l->value(r, "CARI_ID").toInt(), account.toInt());
        QVERIFY(!l->value(r, "CARI_ID").isNull());
        QCOMPARE(l->value(r, "TARIH").toDate(), QDate(2026, 3, 14));
        QCOMPARE(l->value(r, "EVRAK_NO").toString(), QStringLiteral("A-1"));
        QCOMPARE(l->value(r, "DEPO_ID"), depot);
        // FIYAT is null exactly when the row expects no price.
        QCOMPARE(l->value(r, "FIYAT").isNull(), price.isNull());
        if (!price.isNull())
            QCOMPARE(l->value(r, "FIYAT").toDouble(), price.toDouble());
        if (mode == 11)
            QCOMPARE(l->value(r, "TRANSFER_DEPO_ID").toInt(), 2);
        if (mode == 3 || mode == 5)
            QCOMPARE(l->value(r, "STOK_ISLE").toString(), QStringLiteral("False"));
        if (mode == 4)
            QCOMPARE(l->value(r, "TESLIM_TARIHI").toDate(), QDate::currentDate());
        if (mode == 5)
            QCOMPARE(l->value(r, "KULLANICI").toString(), QStringLiteral("Yönetici"));
    }
    // Written inside the caller's transaction, committed by nobody.
    const QString table = l->table();
    // Inside the caller's transaction both lines are visible, while c->seen counts none, so
    // nothing was committed.
    QCOMPARE(data::Query::scalar(dm->IBDatabase, dm->Tr_Edit, QStringLiteral("select count(*) from %1").arg(table)).toInt(), 2);
    QCOMPARE(c->seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), 0);
}

void TstStokSec::emptyResultAddsNothing()
{
    TFrm_DataModule* dm = c->dm.get();
    // An invoice header is posted so the picker has a document to write into.
    dm->Tbl_Fatura->setParam("ID", QVariant());
    dm->Tbl_Fatura->open();
    dm->Tbl_Fatura->append();
    dm->Tbl_Fatura->setValue("TIPI", 74);
    dm->Tbl_Fatura->post();
    TFrm_Stok_Sec w(3);
    // Clicking before any search adds nothing.
    click(&w, "bt_urun_sec"); // before any search
    w.findChild<QLineEdit*>("ed_stok_adi")->setText("yok");
    click(&w, "bt_sorgula");
    click(&w, "bt_urun_sec");
    // An empty result adds no line and shows no box.
    QCOMPARE(dm->Tbl_Fatura_Satir->rowCount(), 0);
    QVERIFY(answers->boxes().isEmpty());
}

// A document's picker refuses a quantity of zero or less instead of adding one piece.
void TstStokSec::quantityMustBePositive()
{
    QList<double> added;
    TFrm_Stok_Sec w(3);
    // The sink receives each quantity the picker would add; here they are only collected.
    w.setSink([&](const QVariant&, double miktar, const QVariantMap&) { added << miktar; });
    w.findChild<QLineEdit*>("ed_stok_adi")->setText("çikolata");
    click(&w, "bt_sorgula");
    auto* miktar = w.findChild<ui::NumberEdit*>("ed_miktar");
    // Zero and a negative quantity are each refused with the same message, and nothing reaches the
    // sink.
    for (double typed : {0.0, -2.0}) {
        miktar->setValue(typed);
        click(&w, "bt_urun_sec");
    }
    QVERIFY(added.isEmpty());
    QCOMPARE(answers->texts(), QStringList(2, QStringLiteral("Eklenecek miktar sıfırdan büyük olmalıdır !")));
    // A positive quantity is handed on exactly once.
    miktar->setValue(2.5);
    click(&w, "bt_urun_sec");
    QCOMPARE(added, QList<double>{2.5});
}

void TstStokSec::newProductNeedsAnAdministrator()
{
    // The non-administrator is refused with a warning box.
    login("KASIYER");
    TFrm_Stok_Sec w(3);
    click(&w, "bt_yeni");
    QCOMPARE(answers->texts(), QStringList{"Yetkiniz Yok !"});
    QCOMPARE(answers->last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers->last().icon, ui::MessageIcon::Warning);
    // As administrator, bt_yeni opens the product card, which the handler cancels.
    login("YONETICI");
    bool opened = false;
    onNextModal([&](QWidget* card) {
        opened = card && card->objectName() == "TFrm_Stok_Kart";
        click(card, "bt_iptal");
    });
    click(&w, "bt_yeni");
    QVERIFY(opened);
    // Only the warning box from the refused try was shown.
    QCOMPARE(answers->boxes().size(), 1);
}

QTEST_MAIN(TstStokSec)
#include "tst_stok_sec.moc"
