// The counter window on a real demo company: scanning, special barcodes, touch buttons,
// price columns, return mode, keys, button states, cancelling a sale.
#include "pos/counterfixture.h"

#include "pos/fiyat_analiz.h"
#include "pos/miktargiris.h"
#include "pos/registration.h"
#include "shell/mainform.h"
#include "ui/errorsound.h"

#include <QAction>
#include <QElapsedTimer>
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QComboBox>
#include <QLabel>
#include <QScrollArea>
#include <QSignalSpy>
#include <QtTest>

using counter::button;
using counter::scan;

namespace {
// The quick-sale prices in these comments are the ones the assertions below multiply and compare.
const QString kSeker = QStringLiteral("8690000000012"); // ŞEKER 1 KG, 34,90
const QString kCay = QStringLiteral("8690000000029");   // ÇAY 500 GR, 119,90
// Scanned only in closingLeavesNothing, as a second product on the sale.
const QString kDomates = QStringLiteral("8690000000128");
} // namespace

// Each test starts from data reset by init and a newly opened counter window. cleanup closes that
// window again, unless the test has already done so.
class TstHizliSatis : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void scanMergesAndResetsQuantity();
    void emptyQuantityBoxCountsOne();
    void unknownCodes_data();
    void unknownCodes();
    void specialBarcodes_data();
    void specialBarcodes();
    void touchButtonsAddLinesAndAskQuantity();
    void priceColumnChoice();
    void returnModeAndBanner();
    void keysActWhereverTheFocusIs();
    void buttonStatesFollowTheLines();
    void cancellingKeepsTheReceiptNumber();
    void accountFollowsIntoTheLines();
    void closingLeavesNothing();
    void dbErrorLeavesSaleAsItWas();
    void mainWindowStartsTheCounter();
    void boughtBefore();
    void errorSoundNeverWaits();
    void wrapsAtFifteenColumns_data();
    void wrapsAtFifteenColumns();

private:
    // The sale's line and header datasets on the fixture's data module. The tests read what the
    // window wrote through them.
    data::DataSet* lines() const { return f.dm->Tbl_Fatura_Satir; }
    data::DataSet* header() const { return f.dm->Tbl_Fatura; }
    // Inserts one ozel_barkod definition. In the rows below, fiyatMiktar 1 reads the barcode field
    // as a quantity and 2 as a price; decimals sets how many trailing digits of the field fall
    // after the point.
    void defineSpecial(int prefix, int fiyatMiktar, int plu, int fm, int decimals)
    {
        f.execute(QStringLiteral("insert into ozel_barkod (id, isaret_kodu, fiyat_miktar, plu_uzunluk, fm_uzunluk, ondalik_uzunluk) "
                                 "values (gen_id(gen_ozel_barkod_id, 1), :P, :FM, :PL, :L, :D)"),
                  {{"P", prefix}, {"FM", fiyatMiktar}, {"PL", plu}, {"L", fm}, {"D", decimals}});
    }

    counter::Fixture f;
    // Held by unique_ptr so a test can close the window, reset it, and open another; cleanup
    // checks for null first.
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstHizliSatis::initTestCase() { f.build(); }

void TstHizliSatis::init()
{
    // Resets the data before each test, so receipt numbers start at "000001" again.
    f.fresh();
    w = counter::openCounter();
}

void TstHizliSatis::cleanup()
{
    // quiet absorbs any question the window asks on closing.
    if (w) {
        ui::ScriptedResponder quiet;
        button(w.get(), "bt_kapat")->click();
        w.reset();
    }
}

void TstHizliSatis::scanMergesAndResetsQuantity()
{
    auto* qty = w->findChild<ui::QuantityEdit*>("Ed_Miktar");
    QCOMPARE(qty->number(), 1.0);
    // The same code scanned twice merges into one line of quantity 2. A different code adds a new
    // line.
    scan(w.get(), kSeker);
    scan(w.get(), kSeker);
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(lines()->value(0, "MIKTAR").toDouble(), 2.0);

    // The quantity typed applies to the next scan only. Afterwards the box is back at 1.
    qty->setNumber(3);
    scan(w.get(), kCay);
    QCOMPARE(lines()->rowCount(), 2);
    QCOMPARE(lines()->value(1, "MIKTAR").toDouble(), 3.0);
    QCOMPARE(qty->number(), 1.0);
    QVERIFY(w->findChild<QLineEdit*>("Ed_Barkod")->text().isEmpty());

    // Lines carry the header's codes, the user, the shop's warehouse and the quick-sale price.
    QCOMPARE(lines()->value(1, "TIPI").toInt(), 80);
    QCOMPARE(lines()->value(1, "GIRIS_CIKIS").toInt(), 2);
    QCOMPARE(lines()->value(1, "KULLANICI").toString(), QStringLiteral("Yönetici"));
    QCOMPARE(lines()->value(1, "DEPO_ID").toInt(), 1);
    QCOMPARE(lines()->value(1, "FIYAT").toDouble(), 119.90);
    QCOMPARE(lines()->value(0, "STOK_ADI").toString(), QStringLiteral("ŞEKER 1 KG"));

    // The database computes the amounts; the window only shows them.
    QCOMPARE(header()->value("GENEL_TOPLAM").toDouble(), 2 * 34.90 + 3 * 119.90);
    // The total box keeps the format's trailing blank: 2 × 34,90 + 3 × 119,90 = 69,80 + 359,70 =
    // 429,50.
    QCOMPARE(w->findChild<QLineEdit*>("Ed_Toplam")->text(), QStringLiteral("429,50 "));
    auto* grid = w->findChild<ui::DataGrid*>("grid_satir");
    // QTRY_COMPARE retries until the grid footer matches.
    QTRY_COMPARE(grid->summaryText("TUTAR").trimmed(), QStringLiteral("429,50"));
    QVERIFY(grid->summaryText("STOK_ADI").contains(QLatin1String("2")));
}

void TstHizliSatis::emptyQuantityBoxCountsOne()
{
    auto* qty = w->findChild<ui::QuantityEdit*>("Ed_Miktar");
    // A null quantity counts as 1, both for a new line and when merging into an existing one.
    qty->setValue(QVariant());
    scan(w.get(), kSeker);
    QCOMPARE(lines()->value(0, "MIKTAR").toDouble(), 1.0);
    // An empty box adds 1 to an existing line too, never hands goods over uncharged.
    qty->setValue(QVariant());
    scan(w.get(), kSeker);
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(lines()->value(0, "MIKTAR").toDouble(), 2.0);
}

void TstHizliSatis::unknownCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<bool>("defineTwentySeven");
    QTest::addColumn<bool>("sound");
    // Codes made only of digits play the error sound, and so do one-digit codes and 27-prefixed
    // ones. Codes with a letter show the same warning without sound.
    QTest::newRow("digits") << "8690000009999" << false << true;
    QTest::newRow("letter first") << "A123" << false << false;
    QTest::newRow("digit then letter") << "8X123" << false << false;
    QTest::newRow("one digit") << "7" << false << true;
    QTest::newRow("27 without a definition") << "2712345678901" << false << true;
    // With the definition in place, the five digits after 27 are the product code "99999", which
    // matches no product.
    QTest::newRow("27 with a definition, unknown PLU") << "2799999012345" << true << true;
}

void TstHizliSatis::unknownCodes()
{
    QFETCH(QString, code);
    QFETCH(bool, defineTwentySeven);
    QFETCH(bool, sound);
    if (defineTwentySeven)
        defineSpecial(27, 1, 5, 5, 3);
    // Counts sound requests through the signal rather than listening for playback.
    QSignalSpy played(ui::ErrorSound::instance(), &ui::ErrorSound::requested);
    ui::ScriptedResponder answers;
    scan(w.get(), code);
    QCOMPARE(answers.texts(), QStringList{"Ürün Bulunamadı !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Warning);
    QCOMPARE(played.count(), sound ? 1 : 0);
    // After a failed scan the barcode box is cleared and no line is added.
    QVERIFY(w->findChild<QLineEdit*>("Ed_Barkod")->text().isEmpty());
    QCOMPARE(lines()->rowCount(), 0);
}

void TstHizliSatis::specialBarcodes_data()
{
    QTest::addColumn<int>("fiyatMiktar");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QStringList>("codes");
    QTest::addColumn<QList<double>>("quantities"); // per line, after all codes
    QTest::addColumn<QList<double>>("prices");
    QTest::addColumn<QString>("message");
    // Product "00123" is added below with quick-sale price 50.
    QTest::newRow("weight, merged") << 1 << 3 << QStringList{"2700123012345", "2700123012345"} << QList<double>{2.468}
                                    << QList<double>{50.0} << QString();
    // With prefix 27 and five-digit fields, "2700123012345" gives product "00123" and field
    // "01234". Three decimals read the field as 1.234, and two scans merge to 2.468; zero decimals
    // read "00120" as 120. In price mode the field becomes the line price, 1.234 and 2.499, each
    // on its own line of quantity 1.
    QTest::newRow("weight, no decimals") << 1 << 0 << QStringList{"2700123001205"} << QList<double>{120.0} << QList<double>{50.0}
                                         << QString();
    // Two weighed packs carry different prices: each gets its own line.
    QTest::newRow("price, never merged") << 2 << 3 << QStringList{"2700123012345", "2700123024995"} << QList<double>{1.0, 1.0}
                                         << QList<double>{1.234, 2.499} << QString();
    // Twelve digits do not fit the definition. The code stays in the barcode box and no line is
    // added.
    QTest::newRow("wrong length") << 1 << 3 << QStringList{"270012301234"} << QList<double>{} << QList<double>{}
                                  << QStringLiteral("Barkod bilgisi özel barkod tanımına uygun değil.");
}

void TstHizliSatis::specialBarcodes()
{
    QFETCH(int, fiyatMiktar);
    QFETCH(int, decimals);
    QFETCH(QStringList, codes);
    QFETCH(QList<double>, quantities);
    QFETCH(QList<double>, prices);
    QFETCH(QString, message);
    defineSpecial(27, fiyatMiktar, 5, 5, decimals);
    // The barcode '00123' is what the product code in the special barcodes matches, and quick-sale
    // price 50 is what the weight rows expect.
    f.execute(QStringLiteral("insert into stok (id, stok_adi, barkod, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                             "values (gen_id(gen_stok_id, 1), 'BEYAZ PEYNİR (TERAZİ)', '00123', 1, 50, 2)"));
    ui::ScriptedResponder answers;
    for (const QString& c : codes)
        scan(w.get(), c);
    QCOMPARE(lines()->rowCount(), quantities.size());
    for (int i = 0; i < quantities.size(); ++i) {
        QCOMPARE(lines()->value(i, "MIKTAR").toDouble(), quantities[i]);
        QCOMPARE(lines()->value(i, "FIYAT").toDouble(), prices[i]);
    }
    // A successful row must show no box at all.
    if (message.isEmpty()) {
        QVERIFY(answers.boxes().isEmpty());
    } else {
        QCOMPARE(answers.texts(), QStringList{message});
        QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(w->findChild<QLineEdit*>("Ed_Barkod")->text(), codes.last()); // kept for a look
    }
}

void TstHizliSatis::touchButtonsAddLinesAndAskQuantity()
{
    // The demo products are all on the key pad; with no groups every one of them shows.
    auto* area = w->findChild<QScrollArea*>("sc_urun");
    const QVariant id = counter::stokId(f, kSeker);
    // Touch panels are found by the object name "_" followed by the stock id. The panel shows the
    // product's quick-sale price.
    auto* panel = area->widget()->findChild<pos::TouchPanel*>(QStringLiteral("_") + id.toString());
    QVERIFY(panel);
    QVERIFY(panel->findChild<QLabel*>("lb_fiyat")->text().contains(QLatin1String("34,90")));

    int asked = 0;
    // Arms a handler for the next quantity dialog. It checks the new-line mode, types q and
    // confirms, while asked counts the dialogs.
    auto okWith = [&](double q) {
        counter::whenShown<TFrm_MiktarGiris>([&asked, q](TFrm_MiktarGiris* d) {
            ++asked;
            QCOMPARE(d->mode(), TFrm_MiktarGiris::Mod::YeniSatir);
            d->editor()->setNumber(q);
            counter::button(d, "bt_tamam")->click();
        });
    };
    okWith(1);
    QTest::mouseClick(panel, Qt::LeftButton);
    okWith(4);
    QTest::mouseClick(panel, Qt::LeftButton);
    QCOMPARE(asked, 2);
    // A button adds a line each time, never merges.
    QCOMPARE(lines()->rowCount(), 2);
    QCOMPARE(lines()->value(1, "MIKTAR").toDouble(), 4.0);
    // The lines of 1 and 4 make 5 × 34,90 on the header.
    QCOMPARE(header()->value("GENEL_TOPLAM").toDouble(), 5 * 34.90);

    // "İptal" in the quantity dialog takes the new line away again.
    counter::whenShown<TFrm_MiktarGiris>([](TFrm_MiktarGiris* d) { counter::button(d, "bt_iptal")->click(); });
    // The dialog is cancelled, and the line count stays at two.
    QTest::mouseClick(panel, Qt::LeftButton);
    QCOMPARE(lines()->rowCount(), 2);
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 2);
}

void TstHizliSatis::priceColumnChoice()
{
    // FIYAT_3 is set to null, so the fourth choice is expected to give a price of 0.
    f.execute(QStringLiteral("update stok set fiyat_1 = 31, fiyat_2 = 32, fiyat_3 = null, satis_fiyat = 35 where barkod = :B"),
              {{"B", kSeker}});
    auto* choice = w->findChild<QComboBox*>("cb_fiyat");
    QCOMPARE(choice->count(), 5);
    QCOMPARE(choice->itemText(0), QStringLiteral("HIZLI SATIŞ"));
    QCOMPARE(choice->itemText(1), QStringLiteral("FIYAT 1"));
    QCOMPARE(choice->itemText(4), QStringLiteral("SATIŞ FİYATI"));
    // Combo index and expected price: 0 is the quick-sale price, 1 to 3 are FIYAT 1 to 3, and 4 is
    // SATIŞ FİYATI.
    const QList<QPair<int, double>> cases{{0, 34.90}, {1, 31}, {2, 32}, {3, 0}, {4, 35}};
    ui::ScriptedResponder answers;
    for (const auto& [index, price] : cases) {
        choice->setCurrentIndex(index);
        auto* btn = w->findChild<QScrollArea*>("sc_urun")->widget()->findChild<pos::TouchPanel*>(
            QStringLiteral("_") + counter::stokId(f, kSeker).toString());
        counter::whenShown<TFrm_MiktarGiris>([](TFrm_MiktarGiris* d) { counter::button(d, "bt_tamam")->click(); });
        QTest::mouseClick(btn, Qt::LeftButton);
        // Each click adds a new line, so the line just added is the last row; after the loop there
        // are five lines.
        QCOMPARE(lines()->value(lines()->rowCount() - 1, "FIYAT").toDouble(), price);
    }
    // Earlier lines keep the price they were given.
    QCOMPARE(lines()->value(0, "FIYAT").toDouble(), 34.90);
    // Scanning follows the choice as well; a product already on the sale keeps its line's price.
    choice->setCurrentIndex(1);
    scan(w.get(), kCay);
    // The ÇAY scan adds the sixth line, at index 5, priced from column FIYAT 1.
    QCOMPARE(lines()->value(5, "FIYAT").toDouble(), 0.0); // ÇAY has no FIYAT_1
}

void TstHizliSatis::returnModeAndBanner()
{
    auto* banner = w->findChild<QLabel*>("lb_iade");
    auto* toggle = button(w.get(), "bt_iade");
    QVERIFY(banner->isHidden());
    QCOMPARE(toggle->text(), QStringLiteral("İADE"));
    // Return mode sets TIPI 81 and GIRIS_CIKIS 1 on the header, and the scanned lines carry the
    // same values.
    toggle->click();
    QVERIFY(banner->isVisible());
    QCOMPARE(banner->text(), QStringLiteral("ÜRÜN İADE İŞLEMİ"));
    QCOMPARE(toggle->text(), QStringLiteral("SATIŞ"));
    QCOMPARE(header()->value("TIPI").toInt(), 81);
    QCOMPARE(header()->value("GIRIS_CIKIS").toInt(), 1);
    scan(w.get(), kSeker);
    QCOMPARE(lines()->value(0, "TIPI").toInt(), 81);
    QCOMPARE(lines()->value(0, "GIRIS_CIKIS").toInt(), 1);
    QVERIFY(!toggle->isEnabled()); // only while the sale has no lines

    // After the return is paid the next sale is a sale again.
    ui::ScriptedResponder answers;
    // F2 starts payment. Whatever dialog opens is confirmed with bt_tamam, and the response
    // absorbs any box.
    counter::whenShown<QDialog>([](QDialog* d) { counter::button(d, "bt_tamam")->click(); });
    QTest::keyClick(w->findChild<QLineEdit*>("Ed_Barkod"), Qt::Key_F2);
    // After payment the header is back at type 80 and the banner is hidden. The closed record
    // holds 34,90 as an expense, with no income.
    QCOMPARE(header()->value("TIPI").toInt(), 80);
    QVERIFY(banner->isHidden());
    QCOMPARE(toggle->text(), QStringLiteral("İADE"));
    QCOMPARE(f.scalar("select tutar_gider from kapali_fatura").toDouble(), 34.90);
    QVERIFY(f.scalar("select tutar_gelir from kapali_fatura").isNull());

    // A window shown on a return started from the menu sets the banner at once.
    button(w.get(), "bt_kapat")->click();
    // This counter opens with 81 and true and must show the return banner and the SATIŞ caption
    // straight away.
    w = counter::openCounter(81, true);
    QVERIFY(w->findChild<QLabel*>("lb_iade")->isVisible());
    QCOMPARE(button(w.get(), "bt_iade")->text(), QStringLiteral("SATIŞ"));
}

void TstHizliSatis::keysActWhereverTheFocusIs()
{
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    auto* grid = w->findChild<ui::DataGrid*>("grid_satir");
    grid->setFocus();
    bool seen = false;
    // F9 from the grid opens the quantity dialog for the current line. The handler sets 5,
    // confirms with F2, and seen records that the dialog appeared.
    counter::whenShown<TFrm_MiktarGiris>(
        [](TFrm_MiktarGiris* d) {
            QCOMPARE(d->mode(), TFrm_MiktarGiris::Mod::MevcutSatir);
            d->editor()->setNumber(5);
            QTest::keyClick(d->editor(), Qt::Key_F2);
        },
        &seen);
    QTest::keyClick(grid, Qt::Key_F9);
    QVERIFY(seen);
    QCOMPARE(lines()->value(lines()->currentRow(), "MIKTAR").toDouble(), 5.0);

    // F7 and F6 move between the boxes; F8 asks before removing the focused line.
    QTest::keyClick(grid, Qt::Key_F7);
    QCOMPARE(w->focusWidget(), w->findChild<QWidget*>("Ed_Miktar"));
    QTest::keyClick(w->focusWidget(), Qt::Key_F6);
    QCOMPARE(w->focusWidget(), w->findChild<QWidget*>("Ed_Barkod"));
    {
        ui::ScriptedResponder answers;
        // The first F8 is answered No and keeps both lines. The second, with nothing queued,
        // removes one line.
        answers.enqueue(ui::MessageButton::No);
        QTest::keyClick(w->findChild<QWidget*>("Ed_Miktar"), Qt::Key_F8);
        QCOMPARE(answers.texts(), QStringList{"Seçili Ürünü İptal Etmek İstiyor musunuz ?"});
        QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
        QCOMPARE(lines()->rowCount(), 2);
        QTest::keyClick(w->findChild<QWidget*>("Ed_Barkod"), Qt::Key_F8);
        QCOMPARE(lines()->rowCount(), 1);
    }
    // Ctrl+F10 holds the sale from anywhere; F10 alone does not.
    QTest::keyClick(w->findChild<QWidget*>("cb_cari"), Qt::Key_F10, Qt::ControlModifier);
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(f.scalar("select count(*) from beklet").toInt(), 1);
    // F5 closes the window and drops the open sale.
    QTest::keyClick(grid, Qt::Key_F5);
    QVERIFY(!w->isVisible());
    w.reset();
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 0);
}

void TstHizliSatis::buttonStatesFollowTheLines()
{
    // The lambda below expects these buttons to be enabled only while the sale has lines; bt_iade
    // and bt_bekleyen the reverse; the always list at all times.
    const QStringList lineButtons{"bt_miktar", "bt_fiyat", "bt_urun_iptal", "bt_nakit", "bt_kkarti", "bt_veresiye", "bt_fiyat_sec",
                                  "bt_parcali", "bt_indirim", "bt_beklet", "bt_alinan_urunler", "bt_satis_iptal"};
    const QStringList always{"bt_urun_sec", "bt_urun_ekle", "bt_fiyat_gor", "bt_kapat", "bt_cari_bilgi", "bt_cari_ekle", "bt_fatura_bilgi"};
    auto check = [&](bool hasLines) {
        for (const QString& n : lineButtons)
            QVERIFY2(button(w.get(), n.toLatin1())->isEnabled() == hasLines, qPrintable(n));
        QCOMPARE(button(w.get(), "bt_iade")->isEnabled(), !hasLines);
        QCOMPARE(button(w.get(), "bt_bekleyen")->isEnabled(), !hasLines);
        for (const QString& n : always)
            QVERIFY2(button(w.get(), n.toLatin1())->isEnabled(), qPrintable(n));
    };
    check(false);
    scan(w.get(), kSeker);
    check(true);
    // Answers the removal question. All texts shown in the rest of the test collect here and are
    // compared at the end.
    ui::ScriptedResponder yes;
    button(w.get(), "bt_urun_iptal")->click();
    check(false);

    // Disabled keys do nothing; F11 does nothing on an empty sale; ALT+D opens the discount
    // window even then.
    QTest::keyClick(w->findChild<QWidget*>("Ed_Barkod"), Qt::Key_F2);
    QTest::keyClick(w->findChild<QWidget*>("Ed_Barkod"), Qt::Key_F11);
    bool seen = false;
    counter::whenShown<QDialog>([](QDialog* d) { d->reject(); }, &seen);
    QTest::keyClick(w->findChild<QWidget*>("Ed_Barkod"), Qt::Key_D, Qt::AltModifier);
    QVERIFY(seen);

    // Restricted and empty-sale messages.
    f.login(QStringLiteral("KASIYER"));
    button(w.get(), "bt_urun_ekle")->click();
    button(w.get(), "bt_fiyat_sec")->setEnabled(true);
    button(w.get(), "bt_fiyat_sec")->click();
    f.login(QStringLiteral("YONETICI"));
    button(w.get(), "bt_fiyat_sec")->click();
    button(w.get(), "bt_alinan_urunler")->setEnabled(true);
    button(w.get(), "bt_alinan_urunler")->click();
    QCOMPARE(yes.texts(), (QStringList{"Seçili Ürünü İptal Etmek İstiyor musunuz ?", "Yetkiniz Yok !", "Yetkiniz Yok !",
                                       "Kayıt bulunamadı !", "Kayıt bulunamadı !"}));
}

void TstHizliSatis::cancellingKeepsTheReceiptNumber()
{
    const QString first = header()->value("FIS_NO").toString();
    QCOMPARE(first, QStringLiteral("000001"));
    QCOMPARE(w->findChild<QLabel*>("lb_fis_no")->text(), first);
    QCOMPARE(header()->value("EVRAK_NO").toString(), QStringLiteral("000001"));
    scan(w.get(), kSeker);
    // Cancelling empties the lines but keeps the header's receipt number and type, and leaves no
    // fatura_satir rows.
    button(w.get(), "bt_satis_iptal")->click();
    QCOMPARE(lines()->rowCount(), 0);
    QCOMPARE(header()->value("FIS_NO").toString(), first);
    QCOMPARE(header()->value("TIPI").toInt(), 80);
    QVERIFY(!header()->value("EVRAK_NO").isNull());
    QCOMPARE(f.scalar("select count(*) from fatura_satir").toInt(), 0);
    QVERIFY(f.scalar("select hizli_satis_no from tanimlar").toString() != QLatin1String("000001")); // no number used up
}

void TstHizliSatis::accountFollowsIntoTheLines()
{
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    auto* account = w->findChild<ui::LookupCombo*>("cb_cari");
    QCOMPARE(account->key().toInt(), 1);
    QCOMPARE(account->currentText(), QStringLiteral("PERAKENDE MÜŞTERİ"));
    // A new account key is copied to the header and every line. The count runs in the window's
    // edit transaction, so the lines it has written but not committed are visible.
    account->setKey(3);
    QCOMPARE(header()->value("CARI_ID").toInt(), 3);
    for (int r = 0; r < lines()->rowCount(); ++r)
        QCOMPARE(lines()->value(r, "CARI_ID").toInt(), 3);
    QCOMPARE(data::Query::scalar(f.dm->IBDatabase, f.dm->Tr_Edit, "select count(*) from fatura_satir where cari_id = 3").toInt(), 2);
    // No account: the card button says so.
    ui::ScriptedResponder answers;
    // Clearing the account nulls the header's CARI_ID, and the card button then reports the
    // missing record.
    account->setKey(QVariant());
    QVERIFY(header()->value("CARI_ID").isNull());
    button(w.get(), "bt_cari_bilgi")->click();
    QCOMPARE(answers.texts(), QStringList{"Kayıt bulunumadı !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
}

void TstHizliSatis::closingLeavesNothing()
{
    scan(w.get(), kSeker);
    scan(w.get(), kDomates);
    // Closing with lines on the sale writes neither fatura nor stok_hareket rows.
    button(w.get(), "bt_kapat")->click();
    QVERIFY(!w->isVisible());
    w.reset();
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 0);
    QCOMPARE(f.scalar("select count(*) from stok_hareket").toInt(), 0);
}

void TstHizliSatis::dbErrorLeavesSaleAsItWas()
{
    // A trigger of our own makes a line write fail inside the database.
    button(w.get(), "bt_kapat")->click();
    w.reset();
    f.execute(QStringLiteral("create exception rz_test_red 'Deneme hatası'"));
    // The trigger raises the exception on any update that sets MIKTAR above 2. The first scan
    // inserts, the second updates to 2, the third fails updating to 3.
    f.execute(QStringLiteral("create trigger rz_test_red for fatura_satir before update as begin "
                             "if (new.miktar > 2) then exception rz_test_red; end"));
    w = counter::openCounter();
    ui::ScriptedResponder answers;
    scan(w.get(), kSeker);
    scan(w.get(), kSeker);
    QVERIFY(answers.boxes().isEmpty());
    scan(w.get(), kSeker);
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("Deneme hatası")), qPrintable(answers.last().text));
    // After the failure the line keeps quantity 2, the dataset is not left editing, and the next
    // scan still adds a new line.
    QCOMPARE(lines()->rowCount(), 1);
    QCOMPARE(lines()->value(0, "MIKTAR").toDouble(), 2.0);
    QVERIFY(!lines()->isEditing());
    // The sale goes on.
    scan(w.get(), kCay);
    QCOMPARE(lines()->rowCount(), 2);
}

void TstHizliSatis::mainWindowStartsTheCounter()
{
    // Closes the window init opened, so the main form's commands open counters of their own.
    cleanup();
    pos::registerWindows();
    TFrm_Ana_Form main;
    main.show();
    struct Seen {
        int tipi = 0;
        QString fisNo, evrakNo;
        bool banner = false;
    };
    QList<Seen> seen;
    // Records the header and banner of the opened counter. It triggers the command again, which
    // must not open a second counter, then closes this one.
    auto look = [&](TFrm_Hizli_Satis* c) {
        seen.append({header()->value("TIPI").toInt(), header()->value("FIS_NO").toString(), header()->value("EVRAK_NO").toString(),
                     c->findChild<QLabel*>("lb_iade")->isVisible()});
        // The window is there: the same command again does nothing.
        main.findChild<QAction*>("mi_hizli_satis")->trigger();
        button(c, "bt_kapat")->click();
    };
    counter::whenShown<TFrm_Hizli_Satis>(look);
    main.findChild<QAction*>("mi_hizli_satis")->trigger();
    // The static instance pointer clears once the closed window is freed; QTRY waits for that.
    QTRY_VERIFY(!TFrm_Hizli_Satis::instance); // freed when closed
    counter::whenShown<TFrm_Hizli_Satis>(look);
    main.findChild<QAction*>("mi_hizli_satis_iade")->trigger();
    QCOMPARE(seen.size(), 2);
    // The plain command gives a type 80 sale numbered "000001" without the banner. The return
    // command gives type 81 with the banner, and neither leaves a fatura row.
    QCOMPARE(seen[0].tipi, 80);
    QCOMPARE(seen[0].fisNo, QStringLiteral("000001"));
    QCOMPARE(seen[0].evrakNo, QStringLiteral("000001"));
    QVERIFY(!seen[0].banner);
    QCOMPARE(seen[1].tipi, 81);
    QVERIFY(seen[1].banner);
    QTRY_VERIFY(!TFrm_Hizli_Satis::instance);
    QCOMPARE(f.scalar("select count(*) from fatura").toInt(), 0);
}

void TstHizliSatis::boughtBefore()
{
    // An earlier sale to account 2, committed.
    w->findChild<ui::LookupCombo*>("cb_cari")->setKey(2);
    scan(w.get(), kSeker);
    scan(w.get(), kCay);
    // Pays and commits the first sale, returning its receipt number. saleChanged is then called
    // directly on the window.
    QCOMPARE(w->sale()->pay({pos::PaymentPart{3, QVariant(), std::nullopt}}), QStringLiteral("000001"));
    w->saleChanged();
    // The same customer again, with sugar on the sale (not yet committed).
    w->findChild<ui::LookupCombo*>("cb_cari")->setKey(2);
    scan(w.get(), kSeker);
    bool seen = false;
    counter::whenShown<TFrm_Fiyat_Analiz>(
        [](TFrm_Fiyat_Analiz* d) {
            QCOMPARE(d->windowTitle(), QStringLiteral("Daha önce satın alınan ürünler"));
            // The first list holds only committed lines of this account, so the uncommitted sugar
            // line is absent. The second list is limited to the focused line's product.
            QCOMPARE(d->lines(0)->rowCount(), 2); // everything, from committed data only
            QCOMPARE(d->lines(1)->rowCount(), 1); // only the focused line's product
            QCOMPARE(d->lines(1)->value(0, "STOK_ADI").toString(), QStringLiteral("ŞEKER 1 KG"));
            QCOMPARE(d->lines(1)->value(0, "FIS_NO").toString(), QStringLiteral("000001"));
            QCOMPARE(d->lines(1)->value(0, "UNVANI").toString(), QStringLiteral("YILMAZ GIDA TİC. LTD. ŞTİ."));
            counter::button(d, "bt_kapat")->click();
        },
        &seen);
    button(w.get(), "bt_alinan_urunler")->click();
    QVERIFY(seen);
}

void TstHizliSatis::errorSoundNeverWaits()
{
    ui::ErrorSound* sound = ui::ErrorSound::instance();
    QSignalSpy played(sound, &ui::ErrorSound::requested);
    // Three cases: a missing file, the default file, and a file that is not sound. Two plays each
    // must return within 500 ms, and the spy counts 3 × 2 = 6 requests.
    for (const QString& file : {QStringLiteral("/yok/hata.wav"), ui::ErrorSound::defaultFile(), QStringLiteral(ROZUZA_SOURCE_DIR "/README.md")}) {
        sound->setFile(file);
        QElapsedTimer t;
        t.start();
        sound->play();
        sound->play();
        QVERIFY2(t.elapsed() < 500, qPrintable(file));
    }
    // Clears the sound file again before the count is checked.
    sound->setFile({});
    QCOMPARE(played.count(), 6);
    QTest::qWait(100); // whatever the sound system does later must not take the program down
}

void TstHizliSatis::wrapsAtFifteenColumns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("wrapped");
    QTest::newRow("short") << "SÜT 1 LT" << "SÜT 1 LT";
    // "İNCİR KURUSU 250" would be 16 characters, so the text breaks before "250" with CRLF. In the
    // hyphen case, "ÇOKUZUN-KELİMELİ" is also 16, so it breaks after the hyphen. A 17-letter word
    // with no break point stays whole.
    QTest::newRow("two lines") << "İNCİR KURUSU 250 GR" << "İNCİR KURUSU\r\n250 GR";
    QTest::newRow("hyphen") << "ÇOKUZUN-KELİMELİ ÜRÜN" << "ÇOKUZUN-\r\nKELİMELİ ÜRÜN";
    QTest::newRow("one long word") << "ABCDEFGHIJKLMNOPQ" << "ABCDEFGHIJKLMNOPQ";
}

void TstHizliSatis::wrapsAtFifteenColumns()
{
    QFETCH(QString, text);
    QFETCH(QString, wrapped);
    // The wrapping is checked as a free function, without a window.
    QCOMPARE(pos::wrapText(text), wrapped);
}

QTEST_MAIN(TstHizliSatis)
#include "tst_hizli_satis.moc"
