// The stock card's save paths, barcode rules and generation, pictures, price captions, and the
// price window.
#include "fixture.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "master/stok_fiyat.h"
#include "master/stok_kart.h"
#include "store/numberformat.h"
#include "ui/filedialogs.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"
#include "ui/verticalgrid.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QTemporaryDir>

using master::CardMode;

// init gives every test a fresh Company and ScriptedResponder. cleanup destroys the responder
// before the company, the reverse of their creation order.
class TstStokKart : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void newCardSavesWhatWasTyped();
    void cancelLeavesNoRow();
    void yeniAddsRowsToTheSameSave();
    void editChangesOnlyTheEditedColumns();
    void viewRefusesChanges();
    void copyCarriesEverythingButTheKey();
    void barcodeRules_data();
    void barcodeRules();
    void duplicateAgainstAnotherTillsUncommittedRow();
    void checkDigit_data();
    void checkDigit();
    void generatedBarcodesAreValid();
    void autoBarcodeButton();
    void picturesAreStoredAsJpeg();
    void priceCaptionsFollowSettings();
    void priceWindowCopiesTheChosenPrice_data();
    void priceWindowCopiesTheChosenPrice();

private:
    // Returns null if the card has no line edit with that object name.
    QLineEdit* edit(QWidget* w, const char* name) { return w->findChild<QLineEdit*>(QLatin1String(name)); }
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
};

void TstStokKart::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstStokKart::cleanup()
{
    answers.reset();
    c.reset();
}

void TstStokKart::newCardSavesWhatWasTyped()
{
    // The group row is committed with an id from its generator before the card opens, so the
    // card's group lookup can find it by key.
    const int grup = c->newId("GEN_STOK_GRUP_ID");
    c->exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (:ID, -1, 'GIDA')", {{"ID", grup}});
    // In New mode prepare returns the id the card's row will be saved under, and later queries use
    // that id.
    const QVariant id = TFrm_Stok_Kart::prepare(CardMode::New);
    QVERIFY(!id.isNull());
    TFrm_Stok_Kart card(CardMode::New);
    card.show();
    QCOMPARE(card.windowTitle(), QStringLiteral("Ürün Kartı"));
    // The card has no close button, so it is left only through its own buttons.
    QVERIFY(!(card.windowFlags() & Qt::WindowCloseButtonHint));
    edit(&card, "ed_barkod")->setText("8690000000017");
    edit(&card, "ed_stok_adi")->setText("ŞEKER 1 KG");
    edit(&card, "ed_stok_kodu")->setText("ŞK-1");
    card.findChild<ui::LookupCombo*>("cb_stok_grup")->setKey(grup);
    card.findChild<ui::MoneyEdit*>("ed_satis_fiyat")->setValue(42.5);
    card.findChild<master::KdvDurumCombo*>("cb_satis_kdv_durum")->setValue(2);
    card.findChild<ui::QuantityEdit*>("ed_minimum")->setValue(3.0);
    card.findChild<QCheckBox*>("ch_kisayol")->setChecked(true);
    shoot(&card, "stok_kart");
    card.findChild<QTabWidget*>("pc_stok")->setCurrentIndex(1);
    shoot(&card, "stok_kart_diger");
    // The save closes the card without any message box.
    click(&card, "bt_kaydet");
    QVERIFY(!card.isVisible());
    QVERIFY(answers->boxes().isEmpty());

    // Reads one column of the saved row from committed data. The column name is inserted into the
    // query text.
    const auto row = [&](const char* col) {
        return c->seen(QStringLiteral("select %1 from stok where id = :ID").arg(QLatin1String(col)), {{"ID", id}});
    };
    QCOMPARE(row("stok_adi").toString(), QStringLiteral("ŞEKER 1 KG"));
    QCOMPARE(row("barkod").toString(), QStringLiteral("8690000000017"));
    QCOMPARE(row("stok_kodu").toString(), QStringLiteral("ŞK-1"));
    QCOMPARE(row("stok_grup_id").toInt(), grup);
    QCOMPARE(row("satis_fiyat").toDouble(), 42.5);
    QCOMPARE(row("satis_kdv_durum").toInt(), 2);
    // The column name is quoted, so it is matched exactly as written in upper case.
    QCOMPARE(row("\"MINIMUM\"").toDouble(), 3.0);
    // A checked box is stored as the string "1".
    QCOMPARE(row("kisayol").toString(), QStringLiteral("1"));
    QVERIFY(row("alis_fiyat").isNull()); // untouched columns stay empty
}

void TstStokKart::cancelLeavesNoRow()
{
    // gen_id with step 0 reads the generator's current value without moving it.
    const int before = c->seen("select gen_id(gen_stok_id, 0) from rdb$database").toInt();
    const QVariant id = TFrm_Stok_Kart::prepare(CardMode::New);
    TFrm_Stok_Kart card(CardMode::New);
    card.show();
    edit(&card, "ed_stok_adi")->setText("VAZGEÇİLEN");
    // The row exists, uncommitted, inside the card's transaction only.
    QCOMPARE(data::Query::scalar(c->dm->IBDatabase, c->dm->Tr_Edit1, "select count(*) from stok where id = :ID", {{"ID", id}}).toInt(), 1);
    QCOMPARE(c->seen("select count(*) from stok where id = :ID", {{"ID", id}}).toInt(), 0);
    // Cancelling removes the row even inside the card's own transaction, and nothing reaches
    // committed data.
    click(&card, "bt_iptal");
    QVERIFY(!card.isVisible());
    QCOMPARE(data::Query::scalar(c->dm->IBDatabase, c->dm->Tr_Edit1, "select count(*) from stok").toInt(), 0);
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 0);
    // The generator has still moved past its earlier value: the id taken for the cancelled row is
    // not given back.
    QVERIFY(c->seen("select gen_id(gen_stok_id, 0) from rdb$database").toInt() > before);
}

void TstStokKart::yeniAddsRowsToTheSameSave()
{
    // Two rounds, one ending in Kaydet and one in İptal. Each round starts from an empty stok
    // table.
    for (const bool save : {true, false}) {
        c->exec("delete from stok");
        TFrm_Stok_Kart::prepare(CardMode::New);
        TFrm_Stok_Kart card(CardMode::New);
        card.show();
        edit(&card, "ed_stok_adi")->setText("BİR");
        // Yeni stores the current row and clears the card for another one, without committing.
        click(&card, "bt_yeni");
        QCOMPARE(edit(&card, "ed_stok_adi")->text(), QString()); // a fresh, empty card
        edit(&card, "ed_stok_adi")->setText("İKİ");
        click(&card, "bt_yeni");
        edit(&card, "ed_stok_adi")->setText("ÜÇ");
        click(&card, save ? "bt_kaydet" : "bt_iptal");
        // All three rows are committed together, or none of them. Yeni committed nothing on its
        // own.
        QCOMPARE(c->seen("select count(*) from stok").toInt(), save ? 3 : 0);
        if (save)
            QCOMPARE(c->seen("select list(stok_adi, ',') from (select stok_adi from stok order by id)").toString(),
                     QStringLiteral("BİR,İKİ,ÜÇ"));
    }
}

void TstStokKart::editChangesOnlyTheEditedColumns()
{
    // The extra pairs set columns of the new product, here a price of 5.
    const int id = c->addProduct("ELMA", "E1", "8690000000024", {{"SATIS_FIYAT", 5.0}});
    TFrm_Stok_Kart::prepare(CardMode::Edit, id);
    TFrm_Stok_Kart card(CardMode::Edit);
    card.show();
    QCOMPARE(edit(&card, "ed_stok_adi")->text(), QStringLiteral("ELMA"));
    // Meanwhile another till changes the price; the card's save must not write it back.
    c->exec("update stok set satis_fiyat = 6 where id = :ID", {{"ID", id}});
    edit(&card, "ed_stok_adi")->setText("ELMA AMASYA");
    click(&card, "bt_kaydet");
    QCOMPARE(c->seen("select stok_adi from stok where id = :ID", {{"ID", id}}).toString(), QStringLiteral("ELMA AMASYA"));
    // The other till's price survives the save, so the card writes back only the columns it
    // edited.
    QCOMPARE(c->seen("select satis_fiyat from stok where id = :ID", {{"ID", id}}).toDouble(), 6.0);
}

void TstStokKart::viewRefusesChanges()
{
    const int id = c->addProduct("ARMUT", "A1");
    TFrm_Stok_Kart::prepare(CardMode::View, id);
    // The card's dataset is kept so its read-only state can be checked after the card is gone.
    data::DataSet* ds = c->dm->Tbl_Stok_Kart;
    {
        // The card is scoped so its destructor runs before the check that the dataset is writable
        // again.
        TFrm_Stok_Kart card(CardMode::View);
        card.show();
        QVERIFY(ds->isReadOnly());
        QVERIFY(!card.findChild<QPushButton*>("bt_kaydet")->isEnabled());
        QVERIFY(!card.findChild<QPushButton*>("bt_yeni")->isEnabled());
        QVERIFY(!card.findChild<QPushButton*>("bt_otomatik_barkod")->isEnabled());
        QVERIFY(edit(&card, "ed_stok_adi")->isReadOnly());
        QCOMPARE(edit(&card, "ed_stok_adi")->text(), QStringLiteral("ARMUT"));
        // Writing to the dataset while in View mode throws DbError.
        QVERIFY_THROWS_EXCEPTION(data::DbError, ds->setValue("STOK_ADI", "X"));
        click(&card, "bt_iptal");
        QVERIFY(!card.isVisible());
    }
    QVERIFY(!ds->isReadOnly());
    QCOMPARE(c->seen("select stok_adi from stok where id = :ID", {{"ID", id}}).toString(), QStringLiteral("ARMUT"));
}

void TstStokKart::copyCarriesEverythingButTheKey()
{
    // The bytes only start like a JPEG. The exact byte comparison at the end shows the picture
    // column is copied as raw bytes.
    const QByteArray jpeg = QByteArray("\xFF\xD8\xFF\xE0") + " not really a picture";
    const int id = c->addProduct("PEYNİR", "P1", QVariant(),
                                 {{"SATIS_FIYAT", 120.0}, {"KDV", 10.0}, {"MARKA", "KÖY"}, {"NOTLAR", "Soğukta saklayın"}});
    c->exec("update stok set resim = :R where id = :ID", {{"R", jpeg}, {"ID", id}});
    // Copy mode hands back a new id, different from the source row.
    const QVariant copy = TFrm_Stok_Kart::prepare(CardMode::Copy, id);
    QVERIFY(copy.toInt() != id);
    TFrm_Stok_Kart card(CardMode::Copy);
    card.show();
    click(&card, "bt_kaydet");
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 2);
    const auto col = [&](const char* name) {
        return c->seen(QStringLiteral("select %1 from stok where id = :ID").arg(QLatin1String(name)), {{"ID", copy}});
    };
    QCOMPARE(col("stok_adi").toString(), QStringLiteral("PEYNİR"));
    // The product code is copied as well. Only the key differs between the two rows.
    QCOMPARE(col("stok_kodu").toString(), QStringLiteral("P1"));
    QCOMPARE(col("satis_fiyat").toDouble(), 120.0);
    QCOMPARE(col("marka").toString(), QStringLiteral("KÖY"));
    QCOMPARE(col("notlar").toString(), QStringLiteral("Soğukta saklayın"));
    QCOMPARE(col("resim").toByteArray(), jpeg);
}

// Rows 1–3 hit an existing barcode and must be refused first. A cleared barcode, empty barcodes on
// both rows, or the same code with another barcode all pass straight through.
void TstStokKart::barcodeRules_data()
{
    QTest::addColumn<QString>("existing");   // barcode of a product already there
    QTest::addColumn<int>("mode");           // 0 new card, 1 copy of the existing product
    QTest::addColumn<QString>("typed");      // what the barcode box holds at the first save
    QTest::addColumn<bool>("refused");
    QTest::addColumn<QString>("retyped");    // after the refusal
    QTest::newRow("new with a used barcode") << "8690000000031" << 0 << "8690000000031" << true << "8690000000048";
    QTest::newRow("new, used barcode cleared") << "8690000000031" << 0 << "8690000000031" << true << "";
    QTest::newRow("copy saved unchanged") << "8690000000031" << 1 << "8690000000031" << true << "8690000000055";
    QTest::newRow("copy with barcode cleared") << "8690000000031" << 1 << "" << false << "";
    QTest::newRow("empty barcodes never clash") << "" << 0 << "" << false << "";
    QTest::newRow("same code, other barcode") << "8690000000031" << 0 << "8690000000062" << false << "";
}

void TstStokKart::barcodeRules()
{
    QFETCH(QString, existing);
    QFETCH(int, mode);
    QFETCH(QString, typed);
    QFETCH(bool, refused);
    QFETCH(QString, retyped);
    // An empty existing value is stored as no barcode rather than an empty string.
    const int first = c->addProduct("VAR OLAN", "KOD", existing.isEmpty() ? QVariant() : QVariant(existing));
    const CardMode m = mode == 1 ? CardMode::Copy : CardMode::New;
    const QVariant id = TFrm_Stok_Kart::prepare(m, first);
    TFrm_Stok_Kart card(m);
    card.show();
    if (m == CardMode::Copy)
        QCOMPARE(edit(&card, "ed_barkod")->text(), existing); // the copy shows the original's barcode
    edit(&card, "ed_barkod")->setText(typed);
    edit(&card, "ed_stok_kodu")->setText("KOD");
    click(&card, "bt_kaydet");
    if (refused) {
        // Exactly one box, with this text, caption and icon.
        QCOMPARE(answers->texts(), QStringList{"Ürün Barkod Kodu Mevcut !"});
        QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(answers->last().icon, ui::MessageIcon::Information);
        QVERIFY(card.isVisible());
        // The refused save committed nothing: only the first product exists.
        QCOMPARE(c->seen("select count(*) from stok").toInt(), 1);
        edit(&card, "ed_barkod")->setText(retyped);
        click(&card, "bt_kaydet");
        // The retyped save raised no second box.
        QCOMPARE(answers->boxes().size(), 1);
    } else {
        QVERIFY(answers->boxes().isEmpty());
    }
    QVERIFY(!card.isVisible());
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 2);
    // What reached the table is the retyped value after a refusal, otherwise the first typed
    // value.
    const QString stored = refused ? retyped : typed;
    // An empty barcode is stored as no value.
    QCOMPARE(c->seen("select barkod is null from stok where id = :ID", {{"ID", id}}).toBool(), stored.isEmpty());
    if (!stored.isEmpty())
        QCOMPARE(c->seen("select barkod from stok where id = :ID", {{"ID", id}}).toString(), stored);
}

// The refusal must also come from a barcode that another connection holds in a transaction it has
// not yet committed.
void TstStokKart::duplicateAgainstAnotherTillsUncommittedRow()
{
    // Till 2 has stored the barcode but not committed yet.
    data::Transaction till2(c->other.get());
    data::Query::execute(c->other.get(), &till2, "insert into stok (id, stok_adi, barkod) values (gen_id(gen_stok_id, 1), 'KASA 2', '8690000000079')");
    TFrm_Stok_Kart::prepare(CardMode::New);
    TFrm_Stok_Kart card(CardMode::New);
    card.show();
    edit(&card, "ed_barkod")->setText("8690000000079");
    click(&card, "bt_kaydet");
    QCOMPARE(answers->texts(), QStringList{"Ürün Barkod Kodu Mevcut !"});
    QVERIFY(card.isVisible());
    // Also "Yeni", which stores the card first.
    click(&card, "bt_yeni");
    QCOMPARE(answers->boxes().size(), 2);
    QCOMPARE(answers->last().text, QStringLiteral("Ürün Barkod Kodu Mevcut !"));
    // Till 2 commits only after the card has been refused twice. The card is then cancelled, so
    // the barcode ends up only on till 2's row.
    till2.commit();
    click(&card, "bt_iptal");
    QCOMPARE(c->seen("select count(*) from stok where barkod = '8690000000079'").toInt(), 1);
}

// Each row gives the first twelve digits and the check digit expected from ean13CheckDigit.
void TstStokKart::checkDigit_data()
{
    QTest::addColumn<QString>("twelve");
    QTest::addColumn<int>("check");
    // Worked by hand: places 1, 3, 5 ... once, places 2, 4, 6 ... three times, up to the next ten.
    QTest::newRow("textbook 4006381333931") << "400638133393" << 1;
    // Worked: 8·1 + 6·3 + 9·1 = 35 with the zeros adding nothing; the next ten is 40, so the check
    // digit is 5.
    QTest::newRow("prefix only") << "869000000000" << 5;
    QTest::newRow("ascending") << "869123456780" << 7;
    QTest::newRow("all eights") << "869888888888" << 3;
    // Worked: 35 + 5·3 = 50, already a multiple of ten, so the check digit is 0.
    QTest::newRow("sum already round") << "869000000005" << 0;
}

void TstStokKart::checkDigit()
{
    QFETCH(QString, twelve);
    QFETCH(int, check);
    QCOMPARE(master::ean13CheckDigit(twelve), check);
}

void TstStokKart::generatedBarcodesAreValid()
{
    // A fixed seed makes the 20000 draws the same on every run.
    QRandomGenerator rng(20240611);
    QSet<QString> seen;
    QList<int> digitCounts(10, 0);
    for (int n = 0; n < 20000; ++n) {
        const QString code = master::generateBarcode(&rng);
        QCOMPARE(code.size(), 13);
        QVERIFY(code.startsWith("869"));
        for (int i = 0; i < 13; ++i)
            QVERIFY(code[i].isDigit());
        // Places 3 to 11 are drawn from 0 to 8 only, so a 9 there fails the test.
        for (int i = 3; i < 12; ++i) {
            QVERIFY2(code[i] != u'9', qPrintable(code));
            ++digitCounts[code[i].digitValue()];
        }
        int sum = 0;
        for (int i = 0; i < 13; ++i)
            sum += code[i].digitValue() * (i % 2 ? 3 : 1);
        QVERIFY2(sum % 10 == 0, qPrintable(code));
        seen.insert(code);
    }
    // Every digit 0..8 is drawn; the draws are not stuck on a few codes.
    for (int d = 0; d < 9; ++d)
        QVERIFY(digitCounts[d] > 15000);
    // Fewer than 100 repeats among 20000 codes.
    QVERIFY(seen.size() > 19900);
}

void TstStokKart::autoBarcodeButton()
{
    const QVariant id = TFrm_Stok_Kart::prepare(CardMode::New);
    TFrm_Stok_Kart card(CardMode::New);
    card.show();
    edit(&card, "ed_stok_adi")->setText("ÜZÜM");
    click(&card, "bt_otomatik_barkod");
    const QString code = edit(&card, "ed_barkod")->text();
    QCOMPARE(code.size(), 13);
    QVERIFY(code.startsWith("869"));
    // The generated code carries its own correct check digit.
    QCOMPARE(master::ean13CheckDigit(code.left(12)), code[12].digitValue());
    // Stored with the pending name, not yet committed.
    QCOMPARE(data::Query::scalar(c->dm->IBDatabase, c->dm->Tr_Edit1, "select stok_adi || barkod from stok where id = :ID", {{"ID", id}})
                 .toString(),
             "ÜZÜM" + code);
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 0);
    click(&card, "bt_kaydet");
    QCOMPARE(c->seen("select barkod from stok where id = :ID", {{"ID", id}}).toString(), code);
}

void TstStokKart::picturesAreStoredAsJpeg()
{
    QTemporaryDir dir;
    // A half-transparent PNG whose size is checked after it has been stored.
    QImage png(64, 48, QImage::Format_ARGB32);
    png.fill(QColor(200, 30, 30, 128));
    QVERIFY(png.save(dir.filePath("kisayol.png")));
    QImage jpg(32, 32, QImage::Format_RGB32);
    jpg.fill(Qt::blue);
    QVERIFY(jpg.save(dir.filePath("urun.jpg")));
    QFile original(dir.filePath("urun.jpg"));
    QVERIFY(original.open(QIODevice::ReadOnly));
    // The JPEG file's exact bytes, to compare with what is stored for the second picture.
    const QByteArray jpegBytes = original.readAll();

    const QVariant id = TFrm_Stok_Kart::prepare(CardMode::New);
    TFrm_Stok_Kart card(CardMode::New);
    card.show();
    // The scripted dialog hands the queued path to chooseFile instead of asking the user.
    ui::ScriptedFileDialogs files;
    files.enqueue(dir.filePath("kisayol.png"));
    card.findChild<master::PictureBox*>("im_resim")->chooseFile();
    QVERIFY(card.findChild<master::PictureBox*>("im_urun_resmi")->loadFile(dir.filePath("urun.jpg")));
    // A missing file reports false. The comparison further down shows the picture loaded before it
    // was kept.
    QVERIFY(!card.findChild<master::PictureBox*>("im_urun_resmi")->loadFile(dir.filePath("yok.jpg")));
    click(&card, "bt_kaydet");
    const QByteArray resim = c->seen("select resim from stok where id = :ID", {{"ID", id}}).toByteArray();
    // The stored bytes start with the JPEG marker, so the PNG was re-encoded on the way in.
    QVERIFY(resim.startsWith("\xFF\xD8\xFF")); // the PNG went in as a JPEG
    QImage back;
    QVERIFY(back.loadFromData(resim, "JPG"));
    // Re-encoding kept the PNG's 64×48 size.
    QCOMPARE(back.size(), QSize(64, 48));
    // A JPEG file is stored byte for byte, without re-encoding.
    QCOMPARE(c->seen("select urun_resmi from stok where id = :ID", {{"ID", id}}).toByteArray(), jpegBytes);

    // Cleared from the context menu's entry: no value.
    TFrm_Stok_Kart::prepare(CardMode::Edit, id);
    TFrm_Stok_Kart again(CardMode::Edit);
    again.show();
    QVERIFY(!again.findChild<master::PictureBox*>("im_resim")->pixmap().isNull());
    again.findChild<master::PictureBox*>("im_resim")->clearPicture();
    click(&again, "bt_kaydet");
    // Clearing one picture stores no value for it and leaves the other picture as it was.
    QVERIFY(c->seen("select resim from stok where id = :ID", {{"ID", id}}).isNull());
    QVERIFY(!c->seen("select urun_resmi from stok where id = :ID", {{"ID", id}}).isNull());
}

void TstStokKart::priceCaptionsFollowSettings()
{
    // Only the captions for prices 1 and 3 are set. Price 2 keeps its default caption.
    c->exec("update tanimlar set ozel_fiyat_1 = 'Toptan', ozel_fiyat_3 = 'Bayi'");
    TFrm_Stok_Kart::prepare(CardMode::New);
    TFrm_Stok_Kart card(CardMode::New);
    // The card's labels add " :" to each caption.
    QCOMPARE(card.priceLabel(0)->text(), QStringLiteral("Toptan :"));
    QCOMPARE(card.priceLabel(1)->text(), QStringLiteral("Fiyat 2 :"));
    QCOMPARE(card.priceLabel(2)->text(), QStringLiteral("Bayi :"));
    click(&card, "bt_iptal");
    // The price window's grid shows the same captions without the colon, after a fixed caption for
    // the quick-sale price.
    TFrm_Stok_Fiyat prices(1);
    const auto* model = prices.grid()->gridModel();
    QCOMPARE(model->field(2)->caption, QStringLiteral("Hızlı Satış Fiyatı "));
    QCOMPARE(model->field(3)->caption, QStringLiteral("Toptan"));
    QCOMPARE(model->field(4)->caption, QStringLiteral("Fiyat 2"));
    QCOMPARE(model->field(5)->caption, QStringLiteral("Bayi"));
}

// Grid rows follow the product's prices: row 0 is the purchase price (10), row 2 the quick-sale
// price (30), and row 4 price 2 (42). Row 5 has no value, so it gives 0.
void TstStokKart::priceWindowCopiesTheChosenPrice_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("row");
    QTest::addColumn<double>("expected");
    QTest::newRow("invoice, purchase price") << 1 << 0 << 10.0;
    QTest::newRow("invoice, quick-sale price") << 1 << 2 << 30.0;
    QTest::newRow("quick sale, price 2") << 2 << 4 << 42.0;
    QTest::newRow("quick sale, empty price 3 gives 0") << 2 << 5 << 0.0;
}

void TstStokKart::priceWindowCopiesTheChosenPrice()
{
    QFETCH(int, mode);
    QFETCH(int, row);
    QFETCH(double, expected);
    const int stok = c->addProduct("ÇAY", "C1", QVariant(),
                                   {{"ALIS_FIYAT", 10.0}, {"SATIS_FIYAT", 20.0}, {"HIZLI_SATIS_FIYAT", 30.0}, {"FIYAT_1", 41.0}, {"FIYAT_2", 42.0}});
    TFrm_DataModule* dm = c->dm.get();
    // An invoice header and one line for the product are posted in the datasets with the
    // placeholder price 99. The price window works on that current line.
    dm->Tbl_Fatura->setParam("ID", QVariant());
    dm->Tbl_Fatura->open();
    dm->Tbl_Fatura->append();
    dm->Tbl_Fatura->setValue("TIPI", 74);
    dm->Tbl_Fatura->post();
    dm->Tbl_Fatura_Satir->append();
    dm->Tbl_Fatura_Satir->setValue("STOK_ID", stok);
    dm->Tbl_Fatura_Satir->setValue("FIYAT", 99.0);
    dm->Tbl_Fatura_Satir->post();

    TFrm_Stok_Fiyat w(mode);
    w.show();
    QCOMPARE(w.findChild<QLabel*>("lb_stok_adi")->text(), QStringLiteral("ÇAY"));
    // The sale price is shown through the money number format.
    QCOMPARE(w.grid()->displayText("SATIS_FIYAT"), store::NumberFormat::money()->format(20.0));
    w.grid()->setCurrentIndex(w.grid()->model()->index(row, 1));
    click(&w, "bt_fiyat_sec");
    QVERIFY(!w.isVisible());
    // The chosen price replaces 99 in the line's dataset and in the edit transaction, but
    // committed data shows no invoice lines.
    QCOMPARE(dm->Tbl_Fatura_Satir->value("FIYAT").toDouble(), expected);
    QCOMPARE(data::Query::scalar(dm->IBDatabase, dm->Tr_Edit, "select fiyat from fatura_satir").toDouble(), expected);
    QCOMPARE(c->seen("select count(*) from fatura_satir").toInt(), 0); // nothing committed
    // The rollback ends the edit transaction that held the uncommitted invoice.
    dm->Tr_Edit->rollback();
}

QTEST_MAIN(TstStokKart)
#include "tst_stok_kart.moc"
