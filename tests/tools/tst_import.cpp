// Product and account imports from .xls and .xlsx written by our own writers and from the
// .xlsx, .xls and CSV files LibreOffice made (tests/fixtures/libreoffice): what is created,
// updated and skipped (and why), every value byte for byte, what the report says, that an
// empty or unreadable cell never overwrites a stored value, that a database error rolls
// everything back, that "Durdur" writes nothing, the dry run, and the windows driven from
// the stock and account lists.
#include "master/fixture.h"

#include "master/cari_liste.h"
#include "master/stok_liste.h"
#include "sheet/reader.h"
#include "sheet/writer.h"
#include "tools/excel_aktar.h"
#include "tools/importer.h"
#include "tools/registration.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"
#include "ui/treelist.h"

#include <QCheckBox>
#include <QSpinBox>
#include <QProgressBar>
#include <QTableWidget>

using tools::ImportResult;

namespace {

// Columns: 1 code, 2 name, 3 barcode, 4 VAT, 5 sales price, 6 a date (into Özel Alan 1).
QList<QVariantList> productRows(const QString& existingBarcode)
{
    // Sheet rows are the list index + 2, because the header is row 1. K1 is row 2, the empty row
    // is 3, K2 is 4, K3 is 5, K4 is 6, K5 is 7, and K1 again is row 8.
    return {
        {QStringLiteral("K1"), QStringLiteral("Çay İnce Belli"), QStringLiteral("8690000000011"), 18.0, QStringLiteral("12,50"),
         QStringLiteral("raf 3")},
        {}, // empty row: nothing is created
        {QStringLiteral("K2"), QStringLiteral("Şeker"), QStringLiteral("8690000000011"), 8.0, 30.0, QVariant()}, // barcode of row 2
        {QStringLiteral("K3"), QStringLiteral("Un"), existingBarcode, 8.0, 20.0, QVariant()},               // barcode in the database
        {QStringLiteral("K4"), QStringLiteral("Tuz"), QVariant(), QStringLiteral("yüzde on"), 5.0, QVariant()}, // VAT no number
        {QStringLiteral("K5"), QStringLiteral("Pirinç Baldo"), 8690000000035.0, 1.0, QStringLiteral("1.234,5"), QDate(2024, 12, 31)},
        {QStringLiteral("K1"), QStringLiteral("Çay İnce Belli 1 kg"), QStringLiteral("8690000000011"), 20.0, 13.75, QVariant()},
    };
}

// Writes a six-column book with headers; the suffix of path picks the format, and a failed write
// stops the whole test program.
QString writeBook(const QString& path, const QList<QVariantList>& rows)
{
    sheet::Table t;
    t.columns = {{"Kod", {}}, {"Ad", {}}, {"Barkod", {}}, {"KDV", {}}, {"Fiyat", {}}, {"Tarih", {}}};
    t.rows = rows;
    QString error;
    if (!sheet::exportTable(path, t, &error))
        qFatal("%s", qPrintable(error));
    return path;
}

} // namespace

class TstImport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void products_data();
    void products();
    void databaseErrorRollsBack();
    void stopWritesNothing();
    void accountsFromTheListButton_data();
    void accountsFromTheListButton();
    void productWindowFromTheStockList();
    void windowRefusesCheckWithoutKeyColumn();
    void durdurInTheWindow();
    void turkishNumbers_data();
    void turkishNumbers();
    void libreOffice_data();
    void libreOffice();
    void emptyCellsKeepStoredValues_data();
    void emptyCellsKeepStoredValues();
    void changedBarcodeIsFreed();
    void dryRunWritesNothing();
    void lastRowFollowsTheFileChosenByAktar();
    void previewThenNo();

private:
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
    // Shared by every test function in one run, so each one writes under its own file name.
    QTemporaryDir dir;
};

void TstImport::initTestCase()
{
    tools::registerWindows();
}

void TstImport::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstImport::cleanup()
{
    answers.reset();
    c.reset();
}

void TstImport::products_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << "xls";
    QTest::newRow("xlsx") << "xlsx";
}

void TstImport::products()
{
    // The suffix picks both the writer's format and what openWorkbook reads back.
    QFETCH(QString, suffix);
    // Every product created by this import is put in this group.
    const int group = c->newId("GEN_STOK_GRUP_ID");
    c->exec("insert into stok_grup (pr_id, pr_name) values (:ID, 'GIDA')", {{"ID", group}});
    // Holds the barcode that row 5 asks for, so that row is refused.
    const int old = c->addProduct("ESKİ ÜRÜN", "E1", "8690000000028");
    const QString path = writeBook(dir.filePath("urun." + suffix), productRows("8690000000028"));

    QString error;
    // openWorkbook returns null and fills error when the file cannot be read.
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(path, &error);
    QVERIFY2(book, qPrintable(error));
    tools::ImportOptions o;
    // Each field names a sheet column, with 1 for A. RAF at -1 is not imported, and the check
    // further down finds it NULL.
    o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"BARKOD", 3}, {"KDV", 4}, {"SATIS_FIYAT", 5}, {"OZELKOD1", 6}, {"RAF", -1}};
    o.firstRow = 2; // after the header
    o.lastRow = 20; // past the sheet's end: those rows are empty
    o.groupId = group;
    // With matchByCode, a row whose code already exists updates that product instead of creating
    // another.
    o.matchByCode = true;
    const ImportResult r = tools::importProducts(c->dm->IBDatabase, *book, o);

    QCOMPARE(r.outcome, ImportResult::Outcome::Done);
    // Rows 2 to 20 are 19 rows: 6 hold data and 13 are empty (row 3 and rows 9 to 20). Of the 6,
    // rows 2 and 7 create, row 8 updates, and rows 4, 5 and 6 are skipped.
    QCOMPARE(r.read, 6);
    QCOMPARE(r.created, 2);
    QCOMPARE(r.updated, 1); // K1 again: found by its code
    QCOMPARE(r.empty, 13);
    QCOMPARE(r.skipped.size(), 3);
    // Row 4 asks for the barcode that row 2 gave its new product earlier in the same file.
    QCOMPARE(r.skipped.at(0).row, 4);
    QCOMPARE(r.skipped.at(0).reason, QStringLiteral("Barkod 8690000000011 dosyanın 2. satırındaki yeni ürüne verildi."));
    QCOMPARE(r.skipped.at(1).row, 5);
    QCOMPARE(r.skipped.at(2).row, 6);
    QCOMPARE(r.skipped.at(2).reason, QStringLiteral("Kdv Oranı bir sayı değil: \"yüzde on\""));
    // A run with skipped rows opens with the partial-completion sentence, never with the plain
    // one.
    const QString report = r.report();
    QVERIFY2(report.startsWith(QStringLiteral("Aktarım tamamlandı, ancak 3 satır aktarılmadı.")), qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("Tamamlandı.")));
    QVERIFY(report.contains(QStringLiteral("Satır 5: Barkod 8690000000028 başka bir üründe kayıtlı.")));
    QVERIFY(report.contains(QStringLiteral("Yeni kayıt : 2")));

    // The old product plus K1 and K5.
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 3);
    // Read through the fixture's second connection and transaction; the transaction is committed
    // once the row is read.
    const QVariantMap cay = [&] {
        data::Query q(c->other.get(), c->otherTr.get(),
                      "select stok_adi, barkod, kdv, satis_fiyat, ozelkod1, stok_grup_id, raf from stok where stok_kodu = 'K1'");
        q.exec();
        QVariantMap m;
        if (q.next())
            for (const QString& f : q.fieldNames())
                m.insert(f, q.value(f));
        c->otherTr->commit();
        return m;
    }();
    QCOMPARE(cay.value("STOK_ADI").toString(), QStringLiteral("Çay İnce Belli 1 kg"));
    QCOMPARE(cay.value("KDV").toDouble(), 20.0);
    QCOMPARE(cay.value("SATIS_FIYAT").toDouble(), 13.75);
    QCOMPARE(cay.value("OZELKOD1").toString(), QStringLiteral("raf 3")); // an empty cell keeps what row 2 wrote
    QCOMPARE(cay.value("STOK_GRUP_ID").toInt(), group);
    QVERIFY(cay.value("RAF").isNull());
    // In "1.234,5" the dot groups thousands and the comma is the decimal point.
    QCOMPARE(c->seen("select satis_fiyat from stok where stok_kodu = 'K5'").toDouble(), 1234.5);
    // The numeric cell 8690000000035.0 is stored as its digits, with no decimal part.
    QCOMPARE(c->seen("select barkod from stok where stok_kodu = 'K5'").toString(), QStringLiteral("8690000000035"));
    // A date cell goes into the text column as day.month.year.
    QCOMPARE(c->seen("select ozelkod1 from stok where stok_kodu = 'K5'").toString(), QStringLiteral("31.12.2024"));
    // Row 5 was skipped, so the product that holds its barcode is untouched.
    QCOMPARE(c->seen("select stok_adi from stok where id = :ID", {{"ID", old}}).toString(), QStringLiteral("ESKİ ÜRÜN"));
    // Text numbers are named with what they were read as.
    QVERIFY2(report.contains(QStringLiteral("Satır 2: Satış Fiyatı \"12,50\" 12,5 olarak okundu.")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Satır 7: Satış Fiyatı \"1.234,5\" 1234,5 olarak okundu.")));
}

void TstImport::databaseErrorRollsBack()
{
    // 500 rows of code and name, on sheet rows 2 to 501.
    QList<QVariantList> rows;
    for (int i = 0; i < 500; ++i)
        rows << QVariantList{QStringLiteral("K%1").arg(i), QStringLiteral("Ürün %1").arg(i)};
    // Index 300 is sheet row 302, the errorRow expected below.
    rows[300][1] = QString(300, u'Ş'); // longer than the name column takes
    const QString path = writeBook(dir.filePath("uzun.xlsx"), rows);
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(path);
    QVERIFY(book);
    tools::ImportOptions o;
    o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}};
    o.firstRow = 2;
    o.lastRow = 501;
    const ImportResult r = tools::importProducts(c->dm->IBDatabase, *book, o);
    QCOMPARE(r.outcome, ImportResult::Outcome::Failed);
    QCOMPARE(r.errorRow, 302);
    // The report names the failing row and says that nothing was imported.
    QVERIFY2(r.report().startsWith(QStringLiteral("Aktarım 302. satırda hata verdi. Hiçbir kayıt aktarılmadı.")), qPrintable(r.report()));
    QVERIFY(r.report().contains(QStringLiteral("Yeni kayıt : 0")));
    // The 300 rows before the failing one are gone too.
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 0);
}

void TstImport::stopWritesNothing()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 1000; ++i)
        rows << QVariantList{QStringLiteral("Hesap %1").arg(i)};
    const QString path = writeBook(dir.filePath("cok.xls"), rows);
    const int before = c->seen("select count(*) from cari").toInt();
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(path);
    QVERIFY(book);
    tools::ImportOptions o;
    o.columns = {{"UNVANI", 1}};
    o.firstRow = 2;
    o.lastRow = 1001;
    QList<int> seen;
    // The callback gets the rows done and the total, and returns whether to go on; returning false
    // stops the import.
    const ImportResult r = tools::importAccounts(c->dm->IBDatabase, *book, o, [&](int done, int total) {
        seen << done;
        return total == 1000 && done < 600; // "Durdur" pressed after 600 rows
    });
    QCOMPARE(r.outcome, ImportResult::Outcome::Stopped);
    // Progress arrives every 200 rows, starting from 0. At 600 the callback returns false, and no
    // further progress is reported.
    QCOMPARE(seen, (QList<int>{0, 200, 400, 600}));
    QVERIFY(r.report().startsWith(QStringLiteral("Aktarım durduruldu. Hiçbir kayıt aktarılmadı.")));
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before);
}

void TstImport::accountsFromTheListButton_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::newRow("xls") << "xls";
    QTest::newRow("xlsx") << "xlsx";
}

void TstImport::accountsFromTheListButton()
{
    QFETCH(QString, suffix);
    // Two account groups; the window's tree picks the second one, and both new accounts must land
    // in it.
    const int first = c->newId("GEN_CARI_GRUP_ID"), second = c->newId("GEN_CARI_GRUP_ID");
    c->exec("insert into cari_grup (pr_id, pr_name) values (:ID, 'MÜŞTERİ')", {{"ID", first}});
    c->exec("insert into cari_grup (pr_id, pr_name) values (:ID, 'TEDARİKÇİ')", {{"ID", second}});
    sheet::Table t;
    t.columns = {{"Ünvan", {}}, {"Telefon", {}}, {"Vergi No", {}}};
    // Sheet rows 2 to 4; row 3 is empty and is reported as one empty row.
    t.rows = {{QStringLiteral("Işık Gıda Ltd. Şti."), QStringLiteral("0 212 555 12 12"), 1234567890.0},
              {},
              {QStringLiteral("Öztürk Ticaret"), QVariant(), QStringLiteral("0012345678")}};
    const QString path = dir.filePath("cari." + suffix);
    QVERIFY(sheet::exportTable(path, t));

    const int before = c->seen("select count(*) from cari").toInt();
    TFrm_Cari_Liste* list = TFrm_Cari_Liste::open(nullptr);
    ui::ScriptedFileDialogs files;
    // The next file dialog answers with this path.
    files.enqueue(path);
    bool sawWindow = false;
    onNextModal([&](QWidget* w) {
        auto* im = qobject_cast<TFrm_Cari_Excel*>(w);
        QVERIFY(im);
        sawWindow = true;
        shoot(im, "TFrm_Cari_Excel");
        im->columnBox("UNVANI")->setValue(1);
        im->columnBox("TELEFON_1")->setValue(2);
        im->columnBox("VERGI_NO")->setValue(3);
        // Sheet rows 2 to 4, after the header row.
        im->findChild<QSpinBox*>("ed_baslangic")->setValue(2);
        im->findChild<QSpinBox*>("ed_bitis")->setValue(4);
        im->tree()->setCurrentKey(second);
        click(im, "bt_aktar");
        if (im->isVisible()) // the import closes its window when done
            im->close();
    });
    click(list, "bt_excelden_aktar");
    QVERIFY(sawWindow);
    list->close();
    QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
    QVERIFY2(answers->last().text.startsWith(QStringLiteral("Aktarım İşlemi Tamamlandı.")), qPrintable(answers->last().text));
    QVERIFY(answers->last().text.contains(QStringLiteral("Boş satır : 1")));
    // Only the two rows with data made accounts.
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before + 2);
    QCOMPARE(c->seen("select count(*) from cari where cari_grup_id = :G", {{"G", second}}).toInt(), 2);
    // A numeric tax number is stored as its digits, 1234567890, and a text one keeps its leading
    // zeros.
    QCOMPARE(c->seen("select vergi_no from cari where unvani = 'Işık Gıda Ltd. Şti.'").toString(), QStringLiteral("1234567890"));
    QCOMPARE(c->seen("select telefon_1 from cari where unvani = 'Işık Gıda Ltd. Şti.'").toString(), QStringLiteral("0 212 555 12 12"));
    QCOMPARE(c->seen("select vergi_no from cari where unvani = 'Öztürk Ticaret'").toString(), QStringLiteral("0012345678"));
}

void TstImport::productWindowFromTheStockList()
{
    c->addProduct("ESKİ ÜRÜN", "E1", "8690000000028");
    const QString path = writeBook(dir.filePath("liste.xlsx"), productRows("8690000000028"));
    TFrm_Stok_Liste* list = TFrm_Stok_Liste::open(nullptr);
    click(list, "bt_sorgula");
    // Only the old product exists before the import.
    QCOMPARE(list->result()->rowCount(), 1);
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    onNextModal([&](QWidget* w) {
        auto* im = qobject_cast<TFrm_Stok_Excel*>(w);
        QVERIFY(im);
        click(im, "bt_dosya"); // chosen first: the preview shows it and the last row follows the sheet
        // The sheet has a header and seven data rows, so choosing the file sets the last row to 8.
        QCOMPARE(im->findChild<QSpinBox*>("ed_bitis")->value(), 8);
        // Preview cell (1, 1) is sheet row 2, column B; cell (6, 5) is row 7's date, shown as
        // text.
        QCOMPARE(im->findChild<QTableWidget*>("grid_onizleme")->item(1, 1)->text(), QStringLiteral("Çay İnce Belli"));
        QCOMPARE(im->findChild<QTableWidget*>("grid_onizleme")->item(6, 5)->text(), QStringLiteral("31.12.2024"));
        im->columnBox("STOK_KODU")->setValue(1);
        im->columnBox("STOK_ADI")->setValue(2);
        im->columnBox("BARKOD")->setValue(3);
        im->findChild<QSpinBox*>("ed_baslangic")->setValue(2);
        // Barcode checking is on. Only code, name and barcode are imported, so the VAT skip seen
        // in products() cannot happen here.
        im->findChild<QCheckBox*>("cb_barkod_kontrol")->setChecked(true);
        shoot(im, "TFrm_Stok_Excel");
        click(im, "bt_aktar");
        if (im->isVisible())
            im->close();
    });
    click(list, "bt_excelden_aktar");
    // Rows 2 (new), 4 (same barcode: matched, updated), 5 (the old product's barcode: updated),
    // 7 (new), 8 (barcode of row 2: updated). Nothing is skipped but row 6 has no barcode: new.
    QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
    QVERIFY2(answers->last().text.contains(QStringLiteral("Yeni kayıt : 3")), qPrintable(answers->last().text));
    QVERIFY(answers->last().text.contains(QStringLiteral("Güncellenen kayıt : 3")));
    // The old product and the three new ones.
    QCOMPARE(list->result()->rowCount(), 4); // the list re-read its result
    QCOMPARE(c->seen("select stok_adi from stok where barkod = '8690000000028'").toString(), QStringLiteral("Un"));
    list->close();
}

void TstImport::windowRefusesCheckWithoutKeyColumn()
{
    TFrm_Stok_Excel w;
    ui::ScriptedFileDialogs files;
    w.columnBox("STOK_ADI")->setValue(2);
    w.findChild<QCheckBox*>("cb_stok_kodu_kontrol")->setChecked(true);
    // Checking by code needs the code column, so pressing Aktar only shows the message.
    click(&w, "bt_aktar");
    QCOMPARE(answers->texts(), QStringList{QStringLiteral("Stok kodu kontrolü için Ürün Kodu kolon numarasını giriniz.")});
    // The refusal comes before any file is asked for.
    QVERIFY(files.requests().isEmpty());
}

// "Durdur" pressed while rows are written: the window answered, nothing was written, it stays open.
void TstImport::durdurInTheWindow()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 1500; ++i)
        rows << QVariantList{QStringLiteral("Hesap %1").arg(i)};
    const QString path = writeBook(dir.filePath("durdur.xlsx"), rows);
    const int before = c->seen("select count(*) from cari").toInt();
    TFrm_Cari_Excel w;
    w.show();
    w.columnBox("UNVANI")->setValue(1);
    // 1500 data rows after the header end at row 1501.
    w.findChild<QSpinBox*>("ed_bitis")->setValue(1501);
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    bool progressShown = false;
    QTimer::singleShot(0, &w, [&] { // runs inside the import's first look at the window
        progressShown = w.findChild<QProgressBar*>("pb_aktarim")->isVisible() && !w.findChild<QPushButton*>("bt_aktar")->isEnabled();
        click(&w, "bt_durdur");
    });
    click(&w, "bt_aktar");
    // While the import ran, the progress bar was showing and Aktar was disabled.
    QVERIFY(progressShown);
    QCOMPARE(w.lastResult().outcome, ImportResult::Outcome::Stopped);
    QVERIFY(answers->last().text.startsWith(QStringLiteral("Aktarım durduruldu. Hiçbir kayıt aktarılmadı.")));
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before);
    // A stopped import leaves the window open, with Aktar enabled again.
    QVERIFY(w.isVisible());
    QVERIFY(w.findChild<QPushButton*>("bt_aktar")->isEnabled());
}

void TstImport::turkishNumbers_data()
{
    QTest::addColumn<QString>("text");
    // number is the value parseNumber must give, or an invalid QVariant when it must give none.
    QTest::addColumn<QVariant>("number"); // invalid: no number
    const QVariant none;
    // A dot followed by exactly three digits groups thousands.
    QTest::newRow("thousands") << "1.250" << QVariant(1250.0);
    QTest::newRow("millions") << "1.250.000" << QVariant(1250000.0);
    QTest::newRow("decimal comma") << "12,50" << QVariant(12.5);
    QTest::newRow("both") << "1.250,75" << QVariant(1250.75);
    QTest::newRow("millions and comma") << "1.250.000,5" << QVariant(1250000.5);
    // With other than three digits after it, the dot is a decimal point, as in 12.5 and 0.0125.
    QTest::newRow("a dot before other than three digits") << "12.5" << QVariant(12.5);
    QTest::newRow("a dot before four digits") << "0.0125" << QVariant(0.0125);
    // A lone leading zero before the dot makes it decimal, even with three digits after it.
    QTest::newRow("a dot after a leading zero") << "0.125" << QVariant(0.125);
    // Four digits before the dot also make it decimal, so 1250.500 is 1250.5.
    QTest::newRow("a dot after four digits") << "1250.500" << QVariant(1250.5);
    QTest::newRow("negative thousands") << "-1.250" << QVariant(-1250.0);
    QTest::newRow("plain") << "18" << QVariant(18.0);
    QTest::newRow("spaces grouping") << "1 250,5" << QVariant(1250.5);
    // Nothing before the comma counts as 0, so ,5 is 0.5.
    QTest::newRow("leading comma") << ",5" << QVariant(0.5);
    // Exponents work with either decimal mark: 1,5E-03 is 0.0015 and 2.5E+3 is 2500.
    QTest::newRow("exponent as programs write it") << "1,5E-03" << QVariant(0.0015);
    QTest::newRow("exponent with a point") << "2.5E+3" << QVariant(2500.0);
    // Groups of a size other than three, two commas, a comma before a dot, a date, words and empty
    // text give no number.
    QTest::newRow("groups of two") << "1.25.000" << none;
    QTest::newRow("two commas") << "1,2,3" << none;
    QTest::newRow("comma then dot") << "1,250.5" << none;
    QTest::newRow("a date") << "12.05.2024" << none;
    QTest::newRow("words") << "yüzde on" << none;
    QTest::newRow("empty") << "" << none;
}

void TstImport::turkishNumbers()
{
    QFETCH(QString, text);
    QFETCH(QVariant, number);
    // First the presence of a value must match the expectation, then the value itself.
    const std::optional<double> n = tools::parseNumber(text);
    QCOMPARE(n.has_value(), number.isValid());
    if (n)
        QCOMPARE(*n, number.toDouble());
}

namespace {

QString fixture(const QString& name)
{
    return QStringLiteral(ROZUZA_SOURCE_DIR "/tests/fixtures/libreoffice/") + name;
}

// Columns A..H of the LibreOffice product list.
tools::ImportOptions libreOfficeOptions()
{
    tools::ImportOptions o;
    o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"BARKOD", 3}, {"KDV", 4}, {"ALIS_FIYAT", 5},
                 {"SATIS_FIYAT", 6}, {"FIYAT_1", 7}, {"RAF", 8}};
    // Rows 3 to 13 of the fixture files hold the products.
    o.firstRow = 3;
    o.lastRow = 13;
    return o;
}

// A product as "kod|ad|barkod|kdv|alış|satış|fiyat 1|raf", numbers with six decimals cut.
QString productLine(Company& c, const QString& code)
{
    data::Query q(c.other.get(), c.otherTr.get(),
                  "select stok_kodu, stok_adi, barkod, kdv, alis_fiyat, satis_fiyat, fiyat_1, raf from stok where stok_kodu = :K");
    q.setParam("K", code);
    q.exec();
    QStringList parts;
    if (q.next())
        for (int i = 0; i < 8; ++i) {
            const QVariant v = q.value(i);
            if (v.isNull())
                parts << "-";
            else if (i >= 3 && i <= 6)
                parts << QString::number(v.toDouble(), 'g', 15);
            else
                parts << v.toString();
        }
    q.close();
    c.otherTr->commit();
    return parts.join('|');
}

} // namespace

void TstImport::libreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "urunler.xlsx";
    QTest::newRow("xls") << "urunler.xls";
    // The first sheet of these files is hidden. The expected results are the same as for
    // urunler.xlsx, so the products must be read from the sheet behind it.
    QTest::newRow("xlsx behind a hidden sheet") << "gizli-ilk.xlsx";
    QTest::newRow("xls behind a hidden sheet") << "gizli-ilk.xls";
    // CSV files, one UTF-8 with semicolons and one Windows-1254 with commas, must give the same
    // results as the workbooks.
    QTest::newRow("csv UTF-8 ;") << "urunler-utf8.csv";
    QTest::newRow("csv Windows-1254 ,") << "urunler-1254.csv";
}

void TstImport::libreOffice()
{
    QFETCH(QString, file);
    QString error;
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(fixture(file), &error);
    QVERIFY2(book, qPrintable(error));
    const ImportResult r = tools::importProducts(c->dm->IBDatabase, *book, libreOfficeOptions());
    QCOMPARE(r.outcome, ImportResult::Outcome::Done);
    // Rows 3 to 13 are 11 rows: 9 are read and 2 are empty; of the 9, 6 are created and 3 skipped.
    QCOMPARE(r.read, 9);
    QCOMPARE(r.created, 6);
    QCOMPARE(r.updated, 0);
    QCOMPARE(r.empty, 2); // rows 5 and 11
    QCOMPARE(r.skipped.size(), 3);
    QCOMPARE(r.skipped.at(0).row, 8);
    // Row 8 asks for the barcode that row 3's new product has already taken.
    QCOMPARE(r.skipped.at(0).reason, QStringLiteral("Barkod 8690000000011 dosyanın 3. satırındaki yeni ürüne verildi."));
    QCOMPARE(r.skipped.at(1).row, 9);
    QCOMPARE(r.skipped.at(1).reason, QStringLiteral("Alış Fiyatı hücresinde sayı yerine tarih var: 12.05.2024"));
    QCOMPARE(r.skipped.at(2).row, 13);
    // A formula error in a price cell skips the row instead of storing a value.
    QCOMPARE(r.skipped.at(2).reason, QStringLiteral("Satış Fiyatı hücresinde formül hatası var: #DIV/0!"));
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 6);

    // Every number, name and barcode as the file has it.
    QCOMPARE(productLine(*c, "U001"), QStringLiteral("U001|Çay İnce Belli 1 kg|8690000000011|20|18|27|1250|A-1"));
    QCOMPARE(productLine(*c, "U002"), QStringLiteral("U002|Şeker Küp 750 g|96385074|10|30|36|1250000|-"));
    // A numeric code and a barcode with a leading zero come through as text, 1001 and
    // 012345678905.
    QCOMPARE(productLine(*c, "1001"), QStringLiteral("1001|ıspanak – İğdır|012345678905|1|0.0125|0.025|12.5|B-2"));
    QCOMPARE(productLine(*c, "U004"), QStringLiteral("U004|Üzüm \"Sultani\" Çekirdeksiz; 500 g|8690000000028|20|12.5|15|12.5|C-3"));
    // U007's barcode 1001 and its FIYAT_1 of 0.0125 come through exactly.
    QCOMPARE(productLine(*c, "U007"), QStringLiteral("U007|Gül Suyu 250 ml|1001|18|1250.75|1800|0.0125|Ç-4"));
    QCOMPARE(productLine(*c, "U008"), QStringLiteral("U008|Zeytinyağı 1 L|8690000000042|8|2500|3000|-|Ğ-5"));

    // The numbers typed as text are named with what they became.
    const QString report = r.report();
    // Each text number is reported with what it was read as, printed with a decimal comma.
    QVERIFY2(report.contains(QStringLiteral("Satır 3: Fiyat 1 \"1.250\" 1250 olarak okundu.")), qPrintable(report));
    QVERIFY(report.contains(QStringLiteral("Satır 4: Fiyat 1 \"1.250.000\" 1250000 olarak okundu.")));
    QVERIFY(report.contains(QStringLiteral("Satır 6: Fiyat 1 \"12,50\" 12,5 olarak okundu.")));
    QVERIFY(report.contains(QStringLiteral("Satır 7: Fiyat 1 \"12.5\" 12,5 olarak okundu.")));
    QVERIFY(report.contains(QStringLiteral("Satır 10: Alış Fiyatı \"1.250,75\" 1250,75 olarak okundu.")));
    QVERIFY(report.startsWith(QStringLiteral("Aktarım tamamlandı, ancak 3 satır aktarılmadı.")));
}

void TstImport::emptyCellsKeepStoredValues_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xls, formulas") << "urunler.xls";
    QTest::newRow("xlsx") << "urunler.xlsx";
}

// Matched by code, a row updates its product: a formula gives its result (FreeXL alone
// would give an empty cell, and the sales price would be wiped) and an empty cell keeps
// what is stored.
void TstImport::emptyCellsKeepStoredValues()
{
    QFETCH(QString, file);
    // U001 and U002 exist beforehand, with values the file either replaces or leaves alone.
    const int u001 = c->addProduct("ESKİ ÇAY", "U001", "8690000000011",
                                   {{"SATIS_FIYAT", 99.0}, {"RAF", QStringLiteral("ESKİ RAF")}, {"OZELKOD1", QStringLiteral("kalsın")}});
    const int u002 = c->addProduct("ESKİ ŞEKER", "U002", {}, {{"RAF", QStringLiteral("R-9")}, {"FIYAT_1", 5.0}});
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(fixture(file));
    QVERIFY(book);
    tools::ImportOptions o = libreOfficeOptions();
    // With that empty column mapped, OZELKOD1 of U001 must still read kalsın afterwards.
    o.columns.insert("OZELKOD1", 9); // column I is empty throughout
    o.matchByCode = true;
    // Plans without writing. rows[0] is sheet row 3, U001, matched by its code.
    const tools::ImportPlan plan = tools::planProducts(c->dm->IBDatabase, *book, o);
    QCOMPARE(plan.rows.at(0).action, tools::PlannedRow::Action::Update);
    QCOMPARE(plan.rows.at(0).id, u001);
    // Each change reads field: old → new, and an empty stored value shows as boş. Fields that are
    // equal on both sides, such as the code and the barcode, are not listed.
    QCOMPARE(plan.rows.at(0).changes,
             (QStringList{"Ürün Adı: \"ESKİ ÇAY\" → \"Çay İnce Belli 1 kg\"", "Kdv Oranı: boş → 20", "Alış Fiyatı: boş → 18",
                          "Satış Fiyatı: 99 → 27", "Raf: \"ESKİ RAF\" → \"A-1\"", "Fiyat 1: boş → 1250"}));
    const ImportResult r = tools::writePlan(c->dm->IBDatabase, plan);
    QCOMPARE(r.outcome, ImportResult::Outcome::Done);
    // U001 and U002 are updated; the four other products are created.
    QCOMPARE(r.updated, 2);
    QVERIFY(r.report().contains(QStringLiteral("Güncellenen kayıt : 2")));
    QCOMPARE(c->seen("select satis_fiyat from stok where id = :ID", {{"ID", u001}}).toDouble(), 27.0);
    QCOMPARE(c->seen("select ozelkod1 from stok where id = :ID", {{"ID", u001}}).toString(), QStringLiteral("kalsın"));
    // U002's RAF cell is empty, so R-9 stays, while its FIYAT_1 goes from 5 to 1250000 and its
    // empty barcode is filled.
    QCOMPARE(c->seen("select raf from stok where id = :ID", {{"ID", u002}}).toString(), QStringLiteral("R-9"));
    QCOMPARE(c->seen("select fiyat_1 from stok where id = :ID", {{"ID", u002}}).toDouble(), 1250000.0);
    QCOMPARE(c->seen("select barkod from stok where id = :ID", {{"ID", u002}}).toString(), QStringLiteral("96385074"));

    QCOMPARE(r.created, 4);
    // The same file again: every product is found, nothing changes, nothing is wiped.
    const tools::ImportPlan again = tools::planProducts(c->dm->IBDatabase, *book, o);
    // Every row, skipped ones included, plans no change.
    for (const tools::PlannedRow& p : again.rows)
        QCOMPARE(p.changes, QStringList());
    // All six products are matched and counted as updated, even though nothing in them differs.
    QCOMPARE(tools::writePlan(c->dm->IBDatabase, again).updated, 6);
    QCOMPARE(productLine(*c, "U001"), QStringLiteral("U001|Çay İnce Belli 1 kg|8690000000011|20|18|27|1250|A-1"));
}

// An update that changes a product's barcode frees the old one for the rows after it.
void TstImport::changedBarcodeIsFreed()
{
    const int p1 = c->addProduct("BİRİNCİ", "P1", "8690000000011");
    const QString path = writeBook(dir.filePath("barkod.xlsx"), {{QStringLiteral("P1"), QStringLiteral("Birinci"), QStringLiteral("8690000000028")},
                                                                 {QStringLiteral("P2"), QStringLiteral("İkinci"), QStringLiteral("8690000000011")},
                                                                 {QStringLiteral("P3"), QStringLiteral("Üçüncü"), QStringLiteral("8690000000028")}});
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(path);
    QVERIFY(book);
    tools::ImportOptions o;
    o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"BARKOD", 3}};
    o.firstRow = 2;
    o.lastRow = 4;
    o.matchByCode = true;
    // Row 2 moves P1 to …028, freeing …011; row 3 creates P2 with …011; row 4 wants …028, which P1
    // now holds.
    const ImportResult r = tools::importProducts(c->dm->IBDatabase, *book, o);
    QCOMPARE(r.updated, 1);
    QCOMPARE(r.created, 1);
    QCOMPARE(r.skipped.size(), 1); // P3 wants the barcode P1 now has
    QCOMPARE(r.skipped.at(0).row, 4);
    QCOMPARE(r.skipped.at(0).reason, QStringLiteral("Barkod 8690000000028 başka bir üründe kayıtlı."));
    QCOMPARE(c->seen("select barkod from stok where id = :ID", {{"ID", p1}}).toString(), QStringLiteral("8690000000028"));
    QCOMPARE(c->seen("select stok_kodu from stok where barkod = '8690000000011'").toString(), QStringLiteral("P2"));
}

// The plan reads the file and the products and writes nothing; written, it does exactly
// what it listed.
void TstImport::dryRunWritesNothing()
{
    c->addProduct("ESKİ", "U002", "8690000000011");
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(fixture("urunler.xlsx"));
    QVERIFY(book);
    tools::ImportOptions o = libreOfficeOptions();
    o.matchByCode = true;
    QList<int> seen;
    // Progress comes at the start and after all 11 rows; returning true lets the plan finish.
    const tools::ImportPlan plan = tools::planProducts(c->dm->IBDatabase, *book, o, [&](int done, int) {
        seen << done;
        return true;
    });
    QCOMPARE(seen, (QList<int>{0, 11}));
    // Planning wrote nothing, so only ESKİ exists.
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 1);
    // Nine planned rows; the two empty ones are counted separately.
    QCOMPARE(plan.rows.size(), 9);
    QCOMPARE(plan.empty, 2);
    using A = tools::PlannedRow::Action;
    QList<A> actions;
    for (const tools::PlannedRow& p : plan.rows)
        actions << p.action;
    // U001 takes the barcode U002 has until U002's row gives it a new one: refused.
    QCOMPARE(actions, (QList<A>{A::Skip, A::Update, A::Create, A::Create, A::Create, A::Skip, A::Create, A::Create, A::Skip}));
    QCOMPARE(plan.rows.at(0).reason, QStringLiteral("Barkod 8690000000011 başka bir üründe kayıtlı."));
    QCOMPARE(plan.rows.at(1).changes.first(), QStringLiteral("Ürün Adı: \"ESKİ\" → \"Şeker Küp 750 g\""));
    // A new product's changes list each value it sets, with no old value.
    QCOMPARE(plan.rows.at(2).changes.first(), QStringLiteral("Ürün Kodu: \"1001\""));
    QCOMPARE(plan.count(A::Create), 5);
    const ImportResult preview = plan.preview();
    const ImportResult written = tools::writePlan(c->dm->IBDatabase, plan);
    // preview() gives the counts that the write then achieves.
    QCOMPARE(written.created, preview.created);
    QCOMPARE(written.updated, preview.updated);
    QCOMPARE(written.skipped.size(), preview.skipped.size());
    // ESKİ plus the five created products.
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 6);
    QCOMPARE(c->seen("select barkod from stok where stok_kodu = 'U002'").toString(), QStringLiteral("96385074"));
}

// "Aktar" pressed before any file: the file chosen then sets the last row, and every row is
// imported, not only the first.
void TstImport::lastRowFollowsTheFileChosenByAktar()
{
    TFrm_Stok_Excel w;
    w.show();
    w.columnBox("STOK_KODU")->setValue(1);
    w.columnBox("STOK_ADI")->setValue(2);
    w.findChild<QSpinBox*>("ed_baslangic")->setValue(3);
    ui::ScriptedFileDialogs files;
    files.enqueue(fixture("urunler.xlsx"));
    click(&w, "bt_aktar");
    // The file chosen on Aktar sets the last row to 13, its last used row.
    QCOMPARE(w.findChild<QSpinBox*>("ed_bitis")->value(), 13);
    QCOMPARE(w.lastResult().outcome, ImportResult::Outcome::Done);
    // With only code and name imported, all nine rows with data are created.
    QCOMPARE(w.lastResult().created, 9);
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 9);
    // The first box asks to confirm the planned operations and shows their counts.
    QVERIFY(answers->texts().first().startsWith(QStringLiteral("Yapılacaklar listesindeki işlemler yapılsın mı?")));
    QVERIFY(answers->texts().first().contains(QStringLiteral("Yeni kayıt : 9")));
}

// "Önizle" lists every row; "Aktar" answered "Hayır" writes nothing.
void TstImport::previewThenNo()
{
    c->addProduct("ESKİ ÇAY", "U001", "8690000000011", {{"SATIS_FIYAT", 99.0}});
    TFrm_Stok_Excel w;
    w.show();
    // Fills every column box from the same options the libreOffice tests use.
    const QHash<QString, int> columns = libreOfficeOptions().columns;
    for (auto it = columns.cbegin(); it != columns.cend(); ++it)
        w.columnBox(it.key())->setValue(it.value());
    w.findChild<QSpinBox*>("ed_baslangic")->setValue(3);
    w.findChild<QCheckBox*>("cb_stok_kodu_kontrol")->setChecked(true);
    ui::ScriptedFileDialogs files;
    files.enqueue(fixture("urunler.xls"));
    click(&w, "bt_onizle");
    // The preview shows in the grid, without any message box.
    QVERIFY(answers->boxes().isEmpty());
    auto* grid = w.findChild<QTableWidget*>("grid_plan");
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->rowCount(), 9);
    // The columns hold the sheet row, the action and its details; the first planned row is sheet
    // row 3.
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("3"));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("Güncellenecek"));
    QVERIFY2(grid->item(0, 2)->text().contains(QStringLiteral("Satış Fiyatı: 99 → 27")), qPrintable(grid->item(0, 2)->text()));
    // Notes on numbers read from text follow the changes, in square brackets.
    QVERIFY(grid->item(0, 2)->text().contains(QStringLiteral("[Fiyat 1 \"1.250\" 1250 olarak okundu.]")));
    QCOMPARE(grid->item(1, 1)->text(), QStringLiteral("Yeni kayıt"));
    // Row index 5 is sheet row 9, skipped for a date in the purchase price cell.
    QCOMPARE(grid->item(5, 1)->text(), QStringLiteral("Atlanacak"));
    QCOMPARE(grid->item(5, 2)->text(), QStringLiteral("Alış Fiyatı hücresinde sayı yerine tarih var: 12.05.2024"));
    shoot(&w, "TFrm_Stok_Excel_plan");

    // The confirmation will be answered No.
    answers->enqueue(ui::MessageButton::No);
    click(&w, "bt_aktar");
    // The confirmation is the only box. It shows the planned counts, and after No nothing is
    // written: the one product keeps 99.
    QCOMPARE(answers->boxes().size(), 1);
    QVERIFY(answers->last().text.contains(QStringLiteral("Güncellenecek kayıt : 1")));
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 1);
    QCOMPARE(c->seen("select satis_fiyat from stok").toDouble(), 99.0);
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TstImport)
#include "tst_import.moc"
