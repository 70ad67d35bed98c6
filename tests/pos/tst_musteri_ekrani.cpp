// The customer's screen beside the real counter on a demo company: when it exists, what it
// shows of the open sale, and that it never shows any other document of the shared datasets.
#include "pos/counterfixture.h"

#include "pos/musteri_ekrani.h"
#include "pos/nakit_satis.h"
#include "store/codes.h"
#include "store/newdocument.h"
#include "ui/messageservice.h"

#include <QLabel>
#include <QPointer>
#include <QTableView>
#include <QtTest>

using counter::button;
using counter::scan;

namespace {
const QString kSeker = QStringLiteral("8690000000012"); // ŞEKER 1 KG, 34,90
const QString kCay = QStringLiteral("8690000000029");   // ÇAY 500 GR, 119,90
const QString kWelcome = QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ\r\nHOŞGELDİNİZ");

// A primary screen twice the base width, and the customer's monitor to its right.
const QList<QRect> kTwoMonitors{QRect(0, 0, 1600, 900), QRect(1600, 0, 1280, 1024)};

TFrm_Musteri_Ekrani* display() { return TFrm_Musteri_Ekrani::instance.get(); }
} // namespace

class TstMusteriEkrani : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void appearsWithASecondMonitor_data();
    void appearsWithASecondMonitor();
    void followsTheSaleUntilPaid();
    void priceless_data();
    void priceless();
    void otherDocumentNeverShown_data();
    void otherDocumentNeverShown();
    void closedByTheUserComesBackWithTheCounter();

private:
    data::DataSet* lines() const { return f.dm->Tbl_Fatura_Satir; }
    void openCounter(const QList<QRect>& monitors = kTwoMonitors)
    {
        pos::setScreenSource([monitors] { return monitors; });
        w = counter::openCounter();
    }
    // What the customer reads: the total and the rows, or nothing while they are hidden.
    QString total() const
    {
        auto* l = display()->findChild<QLabel*>("lb_tutar");
        return l->isVisible() ? l->text() : QString();
    }
    QStringList rows() const
    {
        auto* grid = display()->findChild<QTableView*>("grid_satir");
        if (!grid->isVisible())
            return {};
        QStringList r;
        for (int i = 0; i < grid->model()->rowCount(); ++i)
            r << grid->model()->index(i, 0).data().toString();
        return r;
    }
    QStringList shades() const
    {
        QAbstractItemModel* m = display()->findChild<QTableView*>("grid_satir")->model();
        QStringList r;
        for (int i = 0; i < m->rowCount(); ++i)
            r << m->index(i, 0).data(Qt::BackgroundRole).value<QColor>().name();
        return r;
    }
    void welcomeOnly() const
    {
        QVERIFY(display()->isVisible());
        QCOMPARE(display()->findChild<QLabel*>("lb_hosgeldiniz")->text(), kWelcome);
        QVERIFY(display()->findChild<QLabel*>("lb_hosgeldiniz")->isVisible());
        QCOMPARE(total(), QString());
        QCOMPARE(rows(), QStringList());
        // Not merely hidden: the model gives nothing a repaint could show.
        QCOMPARE(display()->linesModel()->rowCount(), 0);
    }

    counter::Fixture f;
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstMusteriEkrani::initTestCase() { f.build(); }

void TstMusteriEkrani::init() { f.fresh(); }

void TstMusteriEkrani::cleanup()
{
    ui::ScriptedResponder quiet;
    if (w)
        button(w.get(), "bt_kapat")->click();
    w.reset();
    delete display();
    pos::setScreenSource({});
}

void TstMusteriEkrani::appearsWithASecondMonitor_data()
{
    QTest::addColumn<QList<QRect>>("monitors");
    QTest::addColumn<bool>("appears");
    QTest::newRow("one monitor") << QList<QRect>{QRect(0, 0, 1600, 900)} << false;
    QTest::newRow("two monitors") << kTwoMonitors << true;
    QTest::newRow("three monitors: the second one") << (kTwoMonitors + QList<QRect>{QRect(-1024, 0, 1024, 768)}) << true;
}

void TstMusteriEkrani::appearsWithASecondMonitor()
{
    QFETCH(QList<QRect>, monitors);
    QFETCH(bool, appears);
    openCounter(monitors);
    QCOMPARE(bool(TFrm_Musteri_Ekrani::instance), appears);
    if (!appears)
        return;
    QVERIFY(!display()->isModal());
    QCOMPARE(display()->geometry(), monitors.at(1));
    // Scaled by the primary screen's width against 800.
    QCOMPARE(display()->scale(), 2.0);
    QCOMPARE(display()->findChild<QLabel*>("lb_tutar")->font().pixelSize(), 70);
    QCOMPARE(display()->findChild<QLabel*>("lb_hosgeldiniz")->height(), 100);
    // A new sale has no total yet: the customer sees the welcome only.
    welcomeOnly();
    // The cashier keeps the keyboard.
    QVERIFY(w->isActiveWindow());
}

void TstMusteriEkrani::followsTheSaleUntilPaid()
{
    openCounter();
    QVERIFY(display());
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    scan(w.get(), kSeker);
    QCOMPARE(total(), QStringLiteral("Tutar : 189,70 "));
    QCOMPARE(rows(), (QStringList{"ŞEKER 1 KG", "2,00 ADET X 34,90 = 69,80", "ÇAY 500 GR", "1,00 ADET X 119,90 = 119,90"}));
    // Both rows of a line share its shade; every other line is tinted.
    QCOMPARE(shades(), (QStringList{"#ffffff", "#ffffff", "#f1f3f4", "#f1f3f4"}));

    // Removing the first line moves the tint with the lines.
    lines()->setCurrentRow(0);
    {
        ui::ScriptedResponder yes;
        QTest::keyClick(w.get(), Qt::Key_F8);
    }
    QCOMPARE(total(), QStringLiteral("Tutar : 119,90 "));
    QCOMPARE(rows(), (QStringList{"ÇAY 500 GR", "1,00 ADET X 119,90 = 119,90"}));
    QCOMPARE(shades(), (QStringList{"#ffffff", "#ffffff"}));

    // Paid in cash: the next sale starts empty and the customer sees the welcome only.
    bool paid = false;
    counter::whenShown<TFrm_Nakit_Satis>([&](TFrm_Nakit_Satis* d) {
        button(d, "bt_tamam")->click();
        paid = true;
    });
    QTest::keyClick(w.get(), Qt::Key_F2);
    QVERIFY(paid);
    QCOMPARE(f.scalar("select count(*) from kapali_fatura").toInt(), 1);
    welcomeOnly();

    // The first product of the next sale brings total and lines back, of this sale only.
    scan(w.get(), kSeker);
    QCOMPARE(total(), QStringLiteral("Tutar : 34,90 "));
    QCOMPARE(rows(), (QStringList{"ŞEKER 1 KG", "1,00 ADET X 34,90 = 34,90"}));
}

void TstMusteriEkrani::priceless_data()
{
    QTest::addColumn<double>("cayPrice");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("every line at 0") << 0.0 << QStringList();
    QTest::newRow("one line with a price") << 119.90
                                           << QStringList{"ŞEKER 1 KG", "1,00 ADET X 0,00 = 0,00", "ÇAY 500 GR",
                                                          "1,00 ADET X 119,90 = 119,90"};
}

void TstMusteriEkrani::priceless()
{
    QFETCH(double, cayPrice);
    QFETCH(QStringList, shown);
    f.execute("update stok set hizli_satis_fiyat = 0 where barkod = :B", {{"B", kSeker}});
    f.execute("update stok set hizli_satis_fiyat = :P where barkod = :B", {{"P", cayPrice}, {"B", kCay}});
    openCounter();
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    QCOMPARE(lines()->rowCount(), 2); // the counter has them all the same
    QCOMPARE(rows(), shown);
    QCOMPARE(display()->showsSale(), !shown.isEmpty());
}

void TstMusteriEkrani::otherDocumentNeverShown_data()
{
    QTest::addColumn<bool>("counterOpen");
    QTest::newRow("invoice after the counter closed") << false;
    QTest::newRow("shared header moved while the counter is open") << true;
}

void TstMusteriEkrani::otherDocumentNeverShown()
{
    QFETCH(bool, counterOpen);
    openCounter();
    scan(w.get(), kSeker);
    QVERIFY(display()->showsSale());
    if (!counterOpen) {
        {
            ui::ScriptedResponder quiet;
            button(w.get(), "bt_kapat")->click();
        }
        w.reset();
        QVERIFY(display()); // it stays, cleared
        welcomeOnly();
    }

    // A purchase invoice on the same header and line datasets, with its purchase price.
    const store::NewDocument doc = store::startDocument(*f.dm, {store::DocumentTable::Fatura, codes::Tipi::AlisFatura});
    doc.header->setValue("CARI_ID", 2);
    doc.header->post();
    data::DataSet* l = lines();
    l->append();
    for (const char* c : {"GIRIS_CIKIS", "TIPI", "TARIH", "CARI_ID"})
        l->setValue(c, doc.header->value(c));
    l->setValue("STOK_ID", counter::stokId(f, kCay));
    l->setValue("DEPO_ID", 1);
    l->setValue("MIKTAR", 10);
    l->setValue("FIYAT", 95.0);
    l->post();
    doc.header->refreshCurrent();
    QVERIFY(doc.header->value("GENEL_TOPLAM").toDouble() > 0); // it would show, were it bound to the datasets
    QCOMPARE(l->rowCount(), 1);
    welcomeOnly();

    if (!counterOpen) {
        // The counter's next showing brings its own sale back on the same screen, and only that.
        const TFrm_Musteri_Ekrani* before = display();
        openCounter();
        QCOMPARE(display(), before);
        welcomeOnly();
        scan(w.get(), kCay);
        QCOMPARE(rows(), (QStringList{"ÇAY 500 GR", "1,00 ADET X 119,90 = 119,90"}));
    }
}

void TstMusteriEkrani::closedByTheUserComesBackWithTheCounter()
{
    openCounter();
    scan(w.get(), kSeker);
    QPointer<TFrm_Musteri_Ekrani> first = display();
    // Showing the counter again while the screen exists makes no second one.
    w->hide();
    w->show();
    QCOMPARE(display(), first.data());

    first->close();
    QTRY_VERIFY(!first); // freed
    QVERIFY(!display());
    w->hide();
    w->show();
    QVERIFY(display());
    QVERIFY(display() != first.data());
    QCOMPARE(display()->geometry(), kTwoMonitors.at(1));
    QCOMPARE(total(), QStringLiteral("Tutar : 34,90 "));
    QCOMPARE(rows(), (QStringList{"ŞEKER 1 KG", "1,00 ADET X 34,90 = 34,90"}));
}

QTEST_MAIN(TstMusteriEkrani)
#include "tst_musteri_ekrani.moc"
