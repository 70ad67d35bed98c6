// Held sales: parking and resuming, by another user, two tills after the same held sale,
// deleting, and what cancelling a resumed sale leaves.
#include "pos/counterfixture.h"

#include "pos/bekleyen.h"
#include "pos/nakit_satis.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"

#include <QLabel>
#include <QtTest>

using counter::button;
using counter::scan;

namespace {
const QString kSeker = QStringLiteral("8690000000012");
const QString kCay = QStringLiteral("8690000000029");
const QString kSut = QStringLiteral("8690000000067");
const QString kTaken = QStringLiteral("Seçili bekleyen satış başka bir kasada çağrıldı.");
} // namespace

class TstBekleyen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void holdAndResume();
    void heldReturnStaysAReturn();
    void anotherUserResumes();
    void twoTillsOneHeldSale();
    void deletingAHeldSale();
    void heldAgainAfterResumingThenCancelled();

private:
    data::DataSet* lines() const { return f.dm->Tbl_Fatura_Satir; }
    data::DataSet* header() const { return f.dm->Tbl_Fatura; }
    // Opens the held list from the counter and runs `act` on it.
    void inHeldList(const std::function<void(TFrm_Bekleyen*)>& act)
    {
        bool seen = false;
        counter::whenShown<TFrm_Bekleyen>([act](TFrm_Bekleyen* d) { act(d); }, &seen);
        button(w.get(), "bt_bekleyen")->click();
        QVERIFY(seen);
    }
    void pay()
    {
        TFrm_Nakit_Satis d(w->sale(), w.get());
        button(&d, "bt_tamam")->click();
        QVERIFY(d.paid());
        w->saleChanged();
    }

    counter::Fixture f;
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstBekleyen::initTestCase() { f.build(); }

void TstBekleyen::init()
{
    f.fresh();
    w = counter::openCounter();
}

void TstBekleyen::cleanup()
{
    ui::ScriptedResponder quiet;
    if (w)
        button(w.get(), "bt_kapat")->click();
    w.reset();
}

void TstBekleyen::holdAndResume()
{
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    scan(w.get(), kSut);
    // A line discount and a document discount with rounding.
    lines()->setCurrentRow(1);
    lines()->setValue("ISKONTO_ORANI", 10);
    lines()->post();
    header()->setValue("ALT_ISK_ORAN", 5);
    header()->setValue("YUVARLA", 0.5);
    header()->setValue("CARI_ID", 2);
    header()->post();
    const QString fisNo = header()->value("FIS_NO").toString();

    button(w.get(), "bt_beklet")->click();
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(header()->value("FIS_NO").toString(), fisNo);
    QCOMPARE(header()->value("CARI_ID").toInt(), 1);
    // The next customer inherits no discount and no rounding.
    QVERIFY(header()->value("ALT_ISK_ORAN").toDouble() == 0 && header()->value("YUVARLA").toDouble() == 0);
    QCOMPARE(header()->value("GENEL_TOPLAM").toDouble(), 0.0);
    QVERIFY(button(w.get(), "bt_bekleyen")->isEnabled());
    // Held at once, for every till to see.
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from beklet_stok").toInt(), 3);
    const QVariantMap held = f.rows("select * from beklet").value(0);
    QCOMPARE(held["TIPI"].toInt(), 80);
    QCOMPARE(held["CARI_ID"].toInt(), 2);
    QCOMPARE(held["KULLANICI"].toString(), QStringLiteral("Yönetici"));

    inHeldList([](TFrm_Bekleyen* d) {
        auto* heads = d->findChild<ui::DataGrid*>("grid_beklet");
        auto* rows = d->findChild<ui::DataGrid*>("grid_beklet_stok");
        QCOMPARE(heads->rowCount(), 1);
        QCOMPARE(heads->displayText(0, "UNVANI"), QStringLiteral("YILMAZ GIDA TİC. LTD. ŞTİ."));
        QCOMPARE(rows->rowCount(), 3);
        QTest::keyClick(heads, Qt::Key_F2);
    });
    QCOMPARE(lines()->rowCount(), 3);
    QCOMPARE(lines()->value(1, "ISKONTO_ORANI").toDouble(), 10.0);
    QCOMPARE(lines()->value(1, "STOK_ADI").toString(), QStringLiteral("ÇAY 500 GR"));
    QCOMPARE(header()->value("CARI_ID").toInt(), 2);
    QCOMPARE(header()->value("FIS_NO").toString(), fisNo);
    QVERIFY(header()->value("GENEL_TOPLAM").toDouble() > 0);
    // Claimed inside the open sale: gone for good only when it is paid.
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    pay();
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 0);
    QCOMPARE(f.scalar("select count(*) from beklet_stok").toInt(), 0);
    QCOMPARE(f.scalar("select count(*) from fatura_satir").toInt(), 3);
}

void TstBekleyen::heldReturnStaysAReturn()
{
    button(w.get(), "bt_iade")->click();
    scan(w.get(), kSeker);
    button(w.get(), "bt_beklet")->click();
    // The open sale goes on as it was (a return); make it a sale before resuming.
    button(w.get(), "bt_iade")->click();
    QCOMPARE(header()->value("TIPI").toInt(), 80);
    inHeldList([](TFrm_Bekleyen* d) { counter::button(d, "bt_cagir")->click(); });
    QCOMPARE(header()->value("TIPI").toInt(), 81);
    QCOMPARE(header()->value("GIRIS_CIKIS").toInt(), 1);
    QCOMPARE(lines()->value(0, "TIPI").toInt(), 81);
    QVERIFY(w->findChild<QLabel*>("lb_iade")->isVisible());
    QCOMPARE(button(w.get(), "bt_iade")->text(), QStringLiteral("SATIŞ"));
}

void TstBekleyen::anotherUserResumes()
{
    scan(w.get(), kSeker);
    scan(w.get(), kSeker);
    button(w.get(), "bt_beklet")->click();
    button(w.get(), "bt_kapat")->click();
    w.reset();

    f.login(QStringLiteral("KASIYER"));
    w = counter::openCounter();
    QCOMPARE(header()->value("KULLANICI").toString(), QStringLiteral("Ayşe Kasiyer"));
    inHeldList([](TFrm_Bekleyen* d) {
        QCOMPARE(d->findChild<ui::DataGrid*>("grid_beklet")->rowCount(), 1);
        counter::button(d, "bt_cagir")->click();
    });
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(lines()->value(0, "MIKTAR").toDouble(), 2.0);
    QCOMPARE(lines()->value(0, "KULLANICI").toString(), QStringLiteral("Yönetici")); // who sold it
    pay();
    QCOMPARE(f.scalar("select kullanici from fatura").toString(), QStringLiteral("Ayşe Kasiyer"));
}

void TstBekleyen::twoTillsOneHeldSale()
{
    scan(w.get(), kCay);
    button(w.get(), "bt_beklet")->click();
    const QVariant id = f.scalar("select id from beklet");

    // The other till takes it first.
    pos::QuickSale other(f.secondTill());
    other.setUser(QStringLiteral("Kasa 2"));
    other.start(80, false);
    QCOMPARE(other.resume(id), pos::QuickSale::Resume::Done);
    QCOMPARE(other.lineCount(), 1);

    // This till still sees it listed (nothing is committed yet) but cannot have it.
    ui::ScriptedResponder answers;
    inHeldList([](TFrm_Bekleyen* d) {
        QCOMPARE(d->findChild<ui::DataGrid*>("grid_beklet")->rowCount(), 1);
        counter::button(d, "bt_cagir")->click();
    });
    QCOMPARE(answers.texts(), QStringList{kTaken});
    QCOMPARE(lines()->rowCount(), 0);

    // Deleting it by hand is refused the same way while the other till holds it.
    inHeldList([](TFrm_Bekleyen* d) {
        counter::button(d, "bt_iptal")->click();
        d->reject();
    });
    QCOMPARE(answers.texts(), (QStringList{kTaken, "Seçili Beklemeyi İptal Etmek İstiyor musunuz ?", kTaken}));

    // The other till cancels its sale: the held sale is back for anyone.
    other.discard();
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    inHeldList([](TFrm_Bekleyen* d) { counter::button(d, "bt_cagir")->click(); });
    QCOMPARE(lines()->rowCount(), 1);
    // Now it is this till's: the other one is told.
    other.start(80, false);
    QCOMPARE(other.resume(id), pos::QuickSale::Resume::Taken);
    QCOMPARE(other.lineCount(), 0);
    other.discard();
}

void TstBekleyen::deletingAHeldSale()
{
    scan(w.get(), kSeker);
    button(w.get(), "bt_beklet")->click();
    scan(w.get(), kCay);
    button(w.get(), "bt_beklet")->click();
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 2);
    ui::ScriptedResponder answers;
    answers.enqueue(ui::MessageButton::No);
    inHeldList([](TFrm_Bekleyen* d) {
        auto* heads = d->findChild<ui::DataGrid*>("grid_beklet");
        QCOMPARE(heads->rowCount(), 2);
        QTest::keyClick(heads, Qt::Key_F5); // No
        QCOMPARE(heads->rowCount(), 2);
        heads->setCurrentRow(1);
        QTest::keyClick(heads, Qt::Key_F5); // Yes
        QCOMPARE(heads->rowCount(), 1);
        QTest::keyClick(heads, Qt::Key_F3);
    });
    QCOMPARE(answers.boxes().size(), 2);
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Warning);
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from beklet_stok").toInt(), 1);
    QCOMPARE(f.scalar("select s.barkod from beklet_stok b join stok s on s.id = b.stok_id").toString(), kSeker);
    QCOMPARE(lines()->rowCount(), 0);
}

void TstBekleyen::heldAgainAfterResumingThenCancelled()
{
    scan(w.get(), kSeker);
    button(w.get(), "bt_beklet")->click();
    inHeldList([](TFrm_Bekleyen* d) { counter::button(d, "bt_cagir")->click(); });
    scan(w.get(), kCay); // the customer came back with one more
    button(w.get(), "bt_beklet")->click();
    // The resumed copy is no longer offered at this till.
    inHeldList([](TFrm_Bekleyen* d) {
        QCOMPARE(d->findChild<ui::DataGrid*>("grid_beklet")->rowCount(), 1);
        QCOMPARE(d->findChild<ui::DataGrid*>("grid_beklet_stok")->rowCount(), 2);
        d->reject();
    });
    button(w.get(), "bt_kapat")->click();
    w.reset();
    // Exactly one held sale, the newer one with both products.
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    QCOMPARE(f.scalar("select count(*) from beklet_stok").toInt(), 2);
}

QTEST_MAIN(TstBekleyen)
#include "tst_bekleyen.moc"
