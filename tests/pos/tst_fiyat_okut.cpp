// The price check on a demo company: what a scan shows, what an unknown or empty scan leaves
// behind, and the two ways in (F12 at the counter, the main window's menu).
#include "pos/counterfixture.h"

#include "pos/fiyat_okut.h"
#include "pos/registration.h"
#include "shell/mainform.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QAction>
#include <QLabel>
#include <QtTest>

namespace {
// The only product whose four prices initTestCase sets, so it is the one scan that fills all four
// boxes; the menu and F12 test scans it too.
const QString kSeker = QStringLiteral("8690000000012"); // ŞEKER 1 KG
const QString kCay = QStringLiteral("8690000000029");   // ÇAY 500 GR: only the quick-sale price
// The exact label text expected for a code with no product, including the space before the
// exclamation mark.
const QString kNotFound = QStringLiteral("Ürün Bulunamadı !");
} // namespace

class TstFiyatOkut : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();

    void scans_data();
    void scans();
    void opensAndCloses_data();
    void opensAndCloses();

private:
    // Built once for the class in initTestCase and reset by init, which QtTest calls before every
    // data row, so no row sees what an earlier row scanned.
    counter::Fixture f;
};

void TstFiyatOkut::initTestCase()
{
    f.build();
    // Four different prices, so a price in the wrong box shows.
    f.executePristine(QStringLiteral("update stok set hizli_satis_fiyat = 34.90, fiyat_1 = 33.5, fiyat_2 = 32.25, fiyat_3 = 1234.5 "
                                     "where barkod = '8690000000012'"));
}

// Runs before each row of scans and opensAndCloses, so the price update from initTestCase is the
// only change each row starts from.
void TstFiyatOkut::init() { f.fresh(); }

void TstFiyatOkut::scans_data()
{
    QTest::addColumn<QStringList>("codes"); // scanned one after the other
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("prices"); // HIZLI SATIŞ, FİYAT 1, FİYAT 2, FİYAT 3 as shown
    // An unknown code leaves every box at a zero amount, while an empty or blank scan clears them
    // to empty text; the trailing space belongs to the shown text.
    const QStringList zeros{"0,00 ", "0,00 ", "0,00 ", "0,00 "};
    const QStringList empty{"", "", "", ""};
    // Amounts show with a comma for decimals and a dot between thousands: fiyat_3 of 1234.5 shows
    // as "1.234,50 ".
    QTest::newRow("found") << QStringList{kSeker} << "ŞEKER 1 KG" << QStringList{"34,90 ", "33,50 ", "32,25 ", "1.234,50 "};
    // Only the quick-sale price is set for this product, so the other three boxes stay empty
    // rather than showing zero.
    QTest::newRow("prices the product lacks stay empty") << QStringList{kCay} << "ÇAY 500 GR" << QStringList{"119,90 ", "", "", ""};
    // A failed scan must replace the previous product's name and prices, not leave them on screen.
    QTest::newRow("unknown after found") << QStringList{kSeker, "8690000009999"} << kNotFound << zeros;
    QTest::newRow("found after unknown") << QStringList{"1", kSeker} << "ŞEKER 1 KG"
                                         << QStringList{"34,90 ", "33,50 ", "32,25 ", "1.234,50 "};
    // Text that looks like SQL is handled as a plain code and matches no product.
    QTest::newRow("quotes are only a code") << QStringList{"' or '1'='1"} << kNotFound << zeros;
    QTest::newRow("empty box after found shows nothing") << QStringList{kSeker, ""} << "" << empty;
    // Blanks count as an empty scan, not as an unknown code, so the not-found text from the first
    // scan is cleared too.
    QTest::newRow("blanks only after unknown") << QStringList{"1", "   "} << "" << empty;
}

void TstFiyatOkut::scans()
{
    QFETCH(QStringList, codes);
    QFETCH(QString, name);
    QFETCH(QStringList, prices);
    TFrm_Fiyat_Okut w;
    w.show();
    QVERIFY(QTest::qWaitForWindowActive(&w));
    auto* box = w.findChild<QLineEdit*>("Ed_Barkod");
    // The focus can arrive after the window becomes active, hence the retrying check.
    QTRY_VERIFY(box->hasFocus());
    QCOMPARE(w.findChild<QLabel*>("lb_stok_adi")->text(), QString());
    for (const QString& code : codes) {
        box->setText(code);
        QTest::keyClick(box, Qt::Key_Return);
        // Ready for the next scan.
        QCOMPARE(box->text(), QString());
        QVERIFY(box->hasFocus());
    }
    // Return only looks up the code; it must not close the window.
    QVERIFY(w.isVisible());
    QCOMPARE(w.findChild<QLabel*>("lb_stok_adi")->text(), name);
    QStringList shown;
    for (int i = 0; i < 4; ++i) {
        // The boxes are named ed_fiyat0 to ed_fiyat3 in the order of the prices column.
        auto* e = w.findChild<ui::MoneyEdit*>(QStringLiteral("ed_fiyat%1").arg(i));
        QVERIFY(e->isReadOnly());
        shown << e->text();
    }
    QCOMPARE(shown, prices);
}

void TstFiyatOkut::opensAndCloses_data()
{
    QTest::addColumn<bool>("fromCounter"); // F12 at the counter, else the main window's menu
    QTest::addColumn<bool>("escape");      // Esc, else "Kapat"
    QTest::newRow("F12 at the counter, Esc") << true << true;
    QTest::newRow("menu, Kapat") << false << false;
}

void TstFiyatOkut::opensAndCloses()
{
    QFETCH(bool, fromCounter);
    QFETCH(bool, escape);
    pos::registerWindows();
    QString caption, name;
    bool focused = false, seen = false;
    // The handler only stores what it sees in locals captured by reference; the checks run after
    // the opening call returns, and seen tells whether the handler ran at all.
    counter::whenShown<TFrm_Fiyat_Okut>(
        [&](TFrm_Fiyat_Okut* d) {
            caption = d->windowTitle();
            auto* box = d->findChild<QLineEdit*>("Ed_Barkod");
            // qWaitFor returns false on timeout instead of failing inside the handler, so a
            // missing focus is reported by the check further down.
            focused = QTest::qWaitFor([box] { return box->hasFocus(); });
            box->setText(kSeker);
            QTest::keyClick(box, Qt::Key_Return);
            name = d->findChild<QLabel*>("lb_stok_adi")->text();
            if (escape)
                QTest::keyClick(box, Qt::Key_Escape);
            else
                counter::button(d, "bt_kapat")->click();
        },
        &seen);
    if (fromCounter) {
        std::unique_ptr<TFrm_Hizli_Satis> w = counter::openCounter();
        // seen is checked right after the key press, so the window has to have shown and closed
        // before keyClick returns.
        QTest::keyClick(w.get(), Qt::Key_F12);
        QVERIFY(seen);
        // Nothing was sold.
        QCOMPARE(w->sale()->lineCount(), 0);
        ui::ScriptedResponder quiet;
        counter::button(w.get(), "bt_kapat")->click();
    } else {
        TFrm_Ana_Form main;
        main.show();
        main.findChild<QAction*>("mi_fiyat_gor")->trigger();
        QVERIFY(seen);
    }
    QCOMPARE(caption, QStringLiteral("Fiyat Gör"));
    QVERIFY(focused);
    QCOMPARE(name, QStringLiteral("ŞEKER 1 KG"));
    // Whichever way it was opened and closed, the price window leaves no modal window behind.
    QVERIFY(!QApplication::activeModalWidget());
}

QTEST_MAIN(TstFiyatOkut)
#include "tst_fiyat_okut.moc"
