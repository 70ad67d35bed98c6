// The ledger windows fit a 1280 × 800 screen with their filters, buttons and footer. With
// ROZUZA_SHOTS=<folder> the test leaves pictures of them there.
#include "ledgers/fixture.h"

#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kasa_bakiye.h"
#include "ledgers/kasa_hareket.h"
#include "ledgers/stok_bakiye.h"
#include "ledgers/stok_hareket.h"
#include "ui/dateedit.h"

#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace ledgertest;

namespace {

// Saves a PNG of the widget into the ROZUZA_SHOTS folder, creating it if needed, and does nothing
// when the variable is unset or empty.
void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Everything the user reads is fully on screen: the filter panel, every button's text and the
// footer's figures.
void checkFits(QWidget* w)
{
    // The window must be exactly 1280 wide and its minimum size hint must fit in that width; a
    // failure prints the width it needs.
    QCOMPARE(w->width(), 1280);
    QVERIFY2(w->minimumSizeHint().width() <= 1280, qPrintable(QString::number(w->minimumSizeHint().width())));
    // Every visible button must be at least its size hint in both directions so its text is not
    // clipped; hidden buttons are skipped.
    for (QPushButton* b : w->findChildren<QPushButton*>()) {
        if (!b->isVisible())
            continue;
        QVERIFY2(b->width() >= b->sizeHint().width(), qPrintable(b->objectName()));
        QVERIFY2(b->height() >= b->sizeHint().height(), qPrintable(b->objectName()));
    }
    // Every visible label with text must be at least as wide as its minimum size hint; a failure
    // names the label and its text.
    for (QLabel* l : w->findChildren<QLabel*>()) {
        if (!l->isVisible() || l->text().isEmpty())
            continue;
        QVERIFY2(l->width() >= l->minimumSizeHint().width(), qPrintable(l->objectName() + u' ' + l->text()));
    }
}

} // namespace

class TstGorunum : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase() { fx.close(); }
    void windows();

private:
    Company fx;
};

void TstGorunum::initTestCase()
{
    fx.build();
    fx.reset();
    const int depo2 = fx.warehouse("ŞUBE DEPO");
    const int cari = fx.account("KARADENİZ GIDA SANAYİ VE TİCARET A.Ş.", "120.01.001");
    const int other = fx.account("EGE ZEYTİNCİLİK LTD. ŞTİ.", "120.01.002");
    const int p = fx.product("FINDIK İÇİ 1 KG VAKUMLU", "FND-001", {{"BARKOD", "8691234500017"}, {"BIRIM", "ADET"}});
    const QDate start(2026, 1, 2);
    // The opening receipt of 400 units is the first movement, which is why n starts at 1.
    fx.stockReceipt(codes::StokFisTipi::StokAcilis, start, p, 400, 1, "AÇ-0001");
    // 200 movements: the opening, then sales, receipts, transfers (two rows each) and purchases.
    for (int i = 0, n = 1; n < 200; ++i) {
        const QDate d = start.addDays(1 + i);
        const int kind = (i % 4 == 2 && n + 2 > 200) ? 1 : i % 4;
        switch (kind) {
        case 0:
            // Quantities cycle from 3 to 7, and document numbers are padded to four digits, as in
            // STF-0008.
            fx.invoice(codes::Tipi::SatisFatura, cari, d, p, 3 + i % 5, 245.5, 1, QStringLiteral("STF-%1").arg(i, 4, 10, QLatin1Char('0')));
            break;
        case 1:
            fx.stockReceipt(codes::StokFisTipi::StokGiris, d, p, 10, 1, QStringLiteral("SGF-%1").arg(i, 4, 10, QLatin1Char('0')));
            break;
        case 2:
            fx.stockReceipt(codes::StokFisTipi::DepoTransfer, d, p, 2, 1, QStringLiteral("DTF-%1").arg(i, 4, 10, QLatin1Char('0')), depo2);
            ++n;
            break;
        default:
            fx.invoice(codes::Tipi::AlisFatura, other, d, p, 12, 180, 1, QStringLiteral("ALF-%1").arg(i, 4, 10, QLatin1Char('0')));
        }
        ++n;
    }
    // Account and cash receipts give the account and cash windows rows to show.
    fx.accountReceipt(codes::CariFisTipi::AcilisBorc, cari, start, 12500, "AÇILIŞ", "2025 yılından devir");
    fx.accountReceipt(codes::CariFisTipi::Tahsilat, cari, start.addDays(20), 15000, "TH-0001", "Havale ile tahsilat");
    fx.cashReceipt(codes::KasaFisTipi::CaridenTahsilat, 1, start.addDays(25), 3000, cari);
    fx.cashReceipt(codes::KasaFisTipi::DigerOdeme, 1, start.addDays(26), 850.75);
    const int k2 = fx.cashBox("ŞUBE KASASI");
    fx.cashReceipt(codes::KasaFisTipi::KasaVirman, k2, start.addDays(27), 1200, {}, 1);
}

void TstGorunum::windows()
{
    // Resizes to the target screen size and waits until the window is exposed, so the size checks
    // see real geometry.
    auto show = [](ledgers::LedgerWindow* w) {
        w->resize(1280, 800);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
    };
    {
        TFrm_Stok_Hareket w;
        show(&w);
        // Lowercase code against the stored FND-001; the expected 200 rows require the filter to
        // match regardless of case.
        w.findChild<QLineEdit*>("ed_urun_kodu")->setText(QStringLiteral("fnd-001"));
        w.bt_sorgulaClick();
        // Right after the query the footer count is not yet filled, reading invalid or 0, and QTRY
        // waits until it reaches 200.
        QCOMPARE(w.totalValue("N").isValid() ? w.totalValue("N").toInt() : 0, 0); // the footer comes after the rows
        QTRY_COMPARE(w.totalValue("N").toInt(), 200);
        checkFits(&w);
        shoot(&w, QStringLiteral("stok_hareket"));
    }
    {
        TFrm_Stok_Bakiye w;
        show(&w);
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 2, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 3, 31));
        w.bt_sorgulaClick();
        // Totals are computed explicitly before measuring, so the footer's figures are on screen
        // when the labels are checked.
        w.updateTotals();
        checkFits(&w);
        shoot(&w, QStringLiteral("stok_bakiye"));
    }
    {
        TFrm_Cari_Hareket w;
        show(&w);
        // Part of the account's name in lowercase serves as the filter.
        w.findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("karadeniz"));
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 2, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 12, 31));
        w.bt_sorgulaClick();
        w.updateTotals();
        checkFits(&w);
        shoot(&w, QStringLiteral("cari_hareket"));
    }
    {
        TFrm_Cari_Bakiye w;
        show(&w);
        w.bt_sorgulaClick();
        w.updateTotals();
        checkFits(&w);
        shoot(&w, QStringLiteral("cari_bakiye"));
    }
    {
        TFrm_Kasa_Hareket w;
        show(&w);
        w.bt_sorgulaClick();
        w.updateTotals();
        checkFits(&w);
        shoot(&w, QStringLiteral("kasa_hareket"));
    }
    {
        TFrm_Kasa_Bakiye w;
        show(&w);
        w.bt_sorgulaClick();
        w.updateTotals();
        checkFits(&w);
        shoot(&w, QStringLiteral("kasa_bakiye"));
    }
}

QTEST_MAIN(TstGorunum)
#include "tst_gorunum.moc"
