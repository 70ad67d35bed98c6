// How the counter looks on the two common screens: no caption cut off, the total and the
// return banner readable, touch buttons with their pictures. With COUNTER_SHOTS set to a
// folder the windows and a receipt are also saved there as pictures for a human look.
#include "pos/counterfixture.h"

#include "pos/kkarti_satis.h"
#include "pos/nakit_satis.h"
#include "pos/parcali_odeme.h"
#include "pos/salereport.h"
#include "pos/veresiye_satis.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QBuffer>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

class TstGorunum : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void counterScreen_data();
    void counterScreen();
    void paymentWindows();
    void receiptPicture();

private:
    // Waits, then writes a PNG only when COUNTER_SHOTS names a folder; with it unset the test only
    // checks layout, and a failed write fails the test.
    void save(QWidget* w, const QString& name)
    {
        QTest::qWait(50); // the grid's footer follows on the next turn of the event loop
        const QString dir = qEnvironmentVariable("COUNTER_SHOTS");
        if (!dir.isEmpty())
            QVERIFY(w->grab().save(dir + u'/' + name + QStringLiteral(".png")));
    }
    // Every caption on a button or label fits in it, line by line.
    static QStringList clipped(QWidget* root)
    {
        QStringList bad;
        for (QPushButton* b : root->findChildren<QPushButton*>()) {
            if (!b->isVisible())
                continue;
            const QFontMetrics fm(b->font());
            for (const QString& line : b->text().split(u'\n'))
                if (fm.horizontalAdvance(line) > b->width() - 4)
                    bad << b->objectName() + u':' + line;
            if (fm.height() * b->text().count(u'\n') + fm.height() > b->height())
                bad << b->objectName() + QStringLiteral(" (height)");
        }
        for (QLabel* l : root->findChildren<QLabel*>()) {
            // Hidden, empty, word-wrapping and picture labels are skipped, since they cannot clip
            // a line the way a single-line caption does.
            if (!l->isVisible() || l->text().isEmpty() || l->wordWrap() || !l->pixmap().isNull())
                continue;
            const QFontMetrics fm(l->font());
            for (const QString& line : l->text().split(u'\n'))
                if (fm.horizontalAdvance(line) > l->width() + 1)
                    bad << l->objectName() + u':' + line;
        }
        // Every column of a grid in view: nothing to scroll sideways to.
        for (ui::DataGrid* g : root->findChildren<ui::DataGrid*>()) {
            if (g->isVisible() && g->view()->horizontalScrollBar()->maximum() > 0)
                bad << g->objectName() + QStringLiteral(" (columns wider than the grid)");
        }
        // Each entry names the widget and the line that overflowed; an empty list means everything
        // fits.
        return bad;
    }
    void addShopData();

    counter::Fixture f;
    // Kept as a member so cleanup can close the counter even when a test fails part way.
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstGorunum::initTestCase()
{
    f.build();
    addShopData();
}

// Groups and a few product pictures, as a shop sets them up.
void TstGorunum::addShopData()
{
    const QStringList groups{"MANAV", "KURU GIDA", "SÜT ÜRÜNLERİ", "TEMİZLİK", "ŞARKÜTERİ"};
    // Groups get ids 1 to 5 in list order, all with parent -1, so id 2 is KURU GIDA.
    for (int i = 0; i < groups.size(); ++i)
        f.executePristine(QStringLiteral("insert into stok_grup (pr_id, pr_parent, pr_name) values (:I, -1, :N)"), {{"I", i + 1}, {"N", groups[i]}});
    // Seven products land in group 2 (five from the first row and two from the last), which is the
    // seven touch panels counterScreen expects.
    const QList<QPair<QString, int>> inGroup{{"8690000000012", 2}, {"8690000000029", 2}, {"8690000000036", 2}, {"8690000000043", 2},
                                             {"8690000000050", 2}, {"8690000000067", 3}, {"8690000000074", 3}, {"8690000000081", 3},
                                             {"8690000000098", 4}, {"8690000000104", 2}, {"8690000000111", 2}, {"8690000000128", 1}};
    for (const auto& [code, group] : inGroup)
        f.executePristine(QStringLiteral("update stok set stok_grup_id = :G where barkod = :B"), {{"G", group}, {"B", code}});
    // Simple drawn pictures for some of them; the rest show "Resim_Yok.png".
    const QList<QPair<QString, QColor>> pictures{{"8690000000012", QColor(240, 240, 240)}, {"8690000000029", QColor(190, 40, 30)},
                                                 {"8690000000036", QColor(120, 70, 40)}};
    for (const auto& [code, colour] : pictures) {
        // A 120x100 picture is drawn, encoded as JPEG into a byte array through a QBuffer and
        // stored in the product's resim field.
        QImage img(120, 100, QImage::Format_RGB32);
        img.fill(QColor(250, 250, 245));
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(colour);
        p.setPen(QPen(Qt::darkGray, 3));
        p.drawRoundedRect(25, 15, 70, 75, 12, 12);
        p.end();
        QByteArray jpeg;
        QBuffer buf(&jpeg);
        buf.open(QIODevice::WriteOnly);
        img.save(&buf, "JPEG");
        f.executePristine(QStringLiteral("update stok set resim = :R where barkod = :B"), {{"R", jpeg}, {"B", code}});
    }
}

void TstGorunum::init() { f.fresh(); }

// Closes the counter through its own button with a responder in scope; when opening had already
// failed, w is null and only reset.
void TstGorunum::cleanup()
{
    ui::ScriptedResponder quiet;
    if (w)
        counter::button(w.get(), "bt_kapat")->click();
    w.reset();
}

void TstGorunum::counterScreen_data()
{
    QTest::addColumn<QSize>("size");
    QTest::newRow("1280x800") << QSize(1280, 800);
    QTest::newRow("1920x1080") << QSize(1920, 1080);
}

void TstGorunum::counterScreen()
{
    QFETCH(QSize, size);
    // Gives names such as "1280x800" to the saved pictures, so the two sizes do not overwrite each
    // other.
    const QString tag = QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
    {
        // Scoped so that only opening the counter is watched: any message box it raises fails the
        // test with its texts.
        ui::ScriptedResponder none;
        w = counter::openCounter();
        QVERIFY2(none.boxes().isEmpty(), qPrintable(none.texts().join('|')));
    }
    // Events are processed after the resize so the layout settles before anything is measured.
    w->resize(size);
    QApplication::processEvents();
    // Fifteen lines: the twelve demo products and three more of the same.
    const QStringList codes{"8690000000012", "8690000000029", "8690000000036", "8690000000043", "8690000000050",
                            "8690000000067", "8690000000074", "8690000000081", "8690000000098", "8690000000104",
                            "8690000000111", "8690000000128"};
    for (const QString& c : codes)
        counter::scan(w.get(), c);
    ui::ScriptedResponder yes;
    // Fills the touch area with group 2, KURU GIDA, which is where the panels below come from.
    w->groupClicked(2);
    auto* panel = w->findChild<QScrollArea*>("sc_urun")->widget()->findChild<pos::TouchPanel*>();
    QVERIFY(panel);
    for (int i = 0; i < 3; ++i) {
        // Set before each click so the dialog that this click opens is confirmed with bt_tamam,
        // adding one line per click.
        counter::whenShown<QDialog>([](QDialog* d) { counter::button(d, "bt_tamam")->click(); });
        QTest::mouseClick(panel, Qt::LeftButton);
    }
    // Twelve scans plus three panel clicks give the fifteen invoice lines.
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 15);
    QApplication::processEvents();
    // clipped is called again only to build the failure message.
    QVERIFY2(clipped(w.get()).isEmpty(), qPrintable(clipped(w.get()).join(" | ")));
    // The total in large type on red, the whole amount visible.
    auto* total = w->findChild<QLineEdit*>("Ed_Toplam");
    QVERIFY(QFontMetrics(total->font()).horizontalAdvance(total->text()) < total->width());
    QVERIFY(total->font().pixelSize() >= 32);
    // Pictures: the drawn ones and "Resim_Yok.png" for the rest.
    const auto panels = w->findChild<QScrollArea*>("sc_urun")->widget()->findChildren<pos::TouchPanel*>();
    // Seven products were put in group 2 by addShopData.
    QCOMPARE(panels.size(), 7);
    for (pos::TouchPanel* p : panels)
        QVERIFY(!p->findChild<QLabel*>("im_resim")->pixmap().isNull());
    save(w.get(), QStringLiteral("satis_15_satir_") + tag);

    // The return banner on an empty return.
    counter::button(w.get(), "bt_satis_iptal")->click();
    counter::button(w.get(), "bt_iade")->click();
    counter::scan(w.get(), "8690000000067");
    auto* banner = w->findChild<QLabel*>("lb_iade");
    QVERIFY(banner->isVisible());
    // At 1280 wide the banner must be wider than 426 pixels.
    QVERIFY(banner->width() > size.width() / 3);
    QVERIFY2(clipped(w.get()).isEmpty(), qPrintable(clipped(w.get()).join(" | ")));
    save(w.get(), QStringLiteral("iade_") + tag);
}

void TstGorunum::paymentWindows()
{
    w = counter::openCounter();
    for (const char* c : {"8690000000012", "8690000000029", "8690000000081"})
        counter::scan(w.get(), QString::fromLatin1(c));
    f.execute(QStringLiteral("update kur set usd = 32.5, euro = 35.1"));
    // Each window gets the counter's sale and has the counter as its parent; all four are built up
    // front and deleted one by one below.
    const QList<std::pair<QString, pos::PaymentWindow*>> windows{
        {QStringLiteral("odeme_nakit"), new TFrm_Nakit_Satis(w->sale(), w.get())},
        {QStringLiteral("odeme_kredi_karti"), new TFrm_KKarti_Satis(w->sale(), w.get())},
        {QStringLiteral("odeme_veresiye"), new TFrm_Veresiye_Satis(w->sale(), w.get())},
        {QStringLiteral("odeme_parcali"), new TFrm_Parcali_Odeme(w->sale(), w.get())}};
    for (const auto& [name, d] : windows) {
        // Only the cash window takes an amount handed over, so its screen is drawn with money
        // entered.
        if (auto* cash = qobject_cast<TFrm_Nakit_Satis*>(d))
            cash->addMoney(500);
        d->show();
        QApplication::processEvents();
        QVERIFY2(clipped(d).isEmpty(), qPrintable(name + ": " + clipped(d).join(" | ")));
        save(d, name);
        // Each window is rejected and deleted before the next one is shown, so only one is on
        // screen at a time.
        d->reject();
        delete d;
    }
}

void TstGorunum::receiptPicture()
{
    w = counter::openCounter();
    // Five scans with one product scanned twice, so the receipt holds a repeated product.
    for (const char* c : {"8690000000012", "8690000000029", "8690000000081", "8690000000128", "8690000000012"})
        counter::scan(w.get(), QString::fromLatin1(c));
    QTemporaryDir tmp;
    pos::SaleReport report(w->sale());
    // Change is worked out from the invoice's GENEL_TOPLAM, so the receipt's figures agree with
    // the sale just scanned.
    report.setVariables({{"Odeme_Sekli", QStringLiteral("NAKİT")}, {"Alinan_Para", 500.0}, {"Para_Ustu", 500.0 - f.dm->Tbl_Fatura->value("GENEL_TOPLAM").toDouble()}});
    QVERIFY(report.exportPdf(pos::SaleReport::Template::Receipt, tmp.filePath("fis.pdf")));
    const QString dir = qEnvironmentVariable("COUNTER_SHOTS");
    if (!dir.isEmpty()) {
        QProcess p;
        // pdftoppm writes the first page as fis.png at 150 dpi; this only runs when pictures are
        // asked for.
        p.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-singlefile"),
                                             tmp.filePath("fis.pdf"), dir + QStringLiteral("/fis")});
        QVERIFY(p.waitForFinished(30000));
    }
    // Checked whether or not pictures are saved: the PDF's text has to carry a product name.
    QVERIFY(counter::pdfText(tmp.filePath("fis.pdf")).contains(QStringLiteral("BEYAZ PEYNİR")));
}

QTEST_MAIN(TstGorunum)
#include "tst_gorunum.moc"
