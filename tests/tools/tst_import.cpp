// Product and account imports from .xls and .xlsx written by our own writers: what is
// created, updated and skipped (and why), what the report says, that a database error
// rolls everything back, that "Durdur" writes nothing, and the windows driven from the
// stock and account lists.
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

private:
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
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
    QFETCH(QString, suffix);
    const int group = c->newId("GEN_STOK_GRUP_ID");
    c->exec("insert into stok_grup (pr_id, pr_name) values (:ID, 'GIDA')", {{"ID", group}});
    const int old = c->addProduct("ESKİ ÜRÜN", "E1", "8690000000028");
    const QString path = writeBook(dir.filePath("urun." + suffix), productRows("8690000000028"));

    QString error;
    std::unique_ptr<sheet::Reader> book = sheet::openWorkbook(path, &error);
    QVERIFY2(book, qPrintable(error));
    tools::ImportOptions o;
    o.columns = {{"STOK_KODU", 1}, {"STOK_ADI", 2}, {"BARKOD", 3}, {"KDV", 4}, {"SATIS_FIYAT", 5}, {"OZELKOD1", 6}, {"RAF", -1}};
    o.firstRow = 2; // after the header
    o.lastRow = 20; // past the sheet's end: those rows are empty
    o.groupId = group;
    o.matchByCode = true;
    const ImportResult r = tools::importProducts(c->dm->IBDatabase, *book, o);

    QCOMPARE(r.outcome, ImportResult::Outcome::Done);
    QCOMPARE(r.read, 6);
    QCOMPARE(r.created, 2);
    QCOMPARE(r.updated, 1); // K1 again: found by its code
    QCOMPARE(r.empty, 13);
    QCOMPARE(r.skipped.size(), 3);
    QCOMPARE(r.skipped.at(0).row, 4);
    QCOMPARE(r.skipped.at(0).reason, QStringLiteral("Barkod 8690000000011 başka bir üründe kayıtlı."));
    QCOMPARE(r.skipped.at(1).row, 5);
    QCOMPARE(r.skipped.at(2).row, 6);
    QCOMPARE(r.skipped.at(2).reason, QStringLiteral("Kdv Oranı bir sayı değil: \"yüzde on\""));
    const QString report = r.report();
    QVERIFY2(report.startsWith(QStringLiteral("Aktarım tamamlandı, ancak 3 satır aktarılmadı.")), qPrintable(report));
    QVERIFY(!report.contains(QStringLiteral("Tamamlandı.")));
    QVERIFY(report.contains(QStringLiteral("Satır 5: Barkod 8690000000028 başka bir üründe kayıtlı.")));
    QVERIFY(report.contains(QStringLiteral("Yeni kayıt : 2")));

    QCOMPARE(c->seen("select count(*) from stok").toInt(), 3);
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
    QVERIFY(cay.value("OZELKOD1").isNull()); // a mapped column takes the cell as it is, empty too
    QCOMPARE(cay.value("STOK_GRUP_ID").toInt(), group);
    QVERIFY(cay.value("RAF").isNull());
    QCOMPARE(c->seen("select satis_fiyat from stok where stok_kodu = 'K5'").toDouble(), 1234.5);
    QCOMPARE(c->seen("select barkod from stok where stok_kodu = 'K5'").toString(), QStringLiteral("8690000000035"));
    QCOMPARE(c->seen("select ozelkod1 from stok where stok_kodu = 'K5'").toString(), QStringLiteral("31.12.2024"));
    QCOMPARE(c->seen("select stok_adi from stok where id = :ID", {{"ID", old}}).toString(), QStringLiteral("ESKİ ÜRÜN"));
}

void TstImport::databaseErrorRollsBack()
{
    QList<QVariantList> rows;
    for (int i = 0; i < 500; ++i)
        rows << QVariantList{QStringLiteral("K%1").arg(i), QStringLiteral("Ürün %1").arg(i)};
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
    QVERIFY2(r.report().startsWith(QStringLiteral("Aktarım 302. satırda hata verdi. Hiçbir kayıt aktarılmadı.")), qPrintable(r.report()));
    QVERIFY(r.report().contains(QStringLiteral("Yeni kayıt : 0")));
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
    const ImportResult r = tools::importAccounts(c->dm->IBDatabase, *book, o, [&](int done, int total) {
        seen << done;
        return total == 1000 && done < 600; // "Durdur" pressed after 600 rows
    });
    QCOMPARE(r.outcome, ImportResult::Outcome::Stopped);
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
    const int first = c->newId("GEN_CARI_GRUP_ID"), second = c->newId("GEN_CARI_GRUP_ID");
    c->exec("insert into cari_grup (pr_id, pr_name) values (:ID, 'MÜŞTERİ')", {{"ID", first}});
    c->exec("insert into cari_grup (pr_id, pr_name) values (:ID, 'TEDARİKÇİ')", {{"ID", second}});
    sheet::Table t;
    t.columns = {{"Ünvan", {}}, {"Telefon", {}}, {"Vergi No", {}}};
    t.rows = {{QStringLiteral("Işık Gıda Ltd. Şti."), QStringLiteral("0 212 555 12 12"), 1234567890.0},
              {},
              {QStringLiteral("Öztürk Ticaret"), QVariant(), QStringLiteral("0012345678")}};
    const QString path = dir.filePath("cari." + suffix);
    QVERIFY(sheet::exportTable(path, t));

    const int before = c->seen("select count(*) from cari").toInt();
    TFrm_Cari_Liste* list = TFrm_Cari_Liste::open(nullptr);
    ui::ScriptedFileDialogs files;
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
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before + 2);
    QCOMPARE(c->seen("select count(*) from cari where cari_grup_id = :G", {{"G", second}}).toInt(), 2);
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
    QCOMPARE(list->result()->rowCount(), 1);
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    onNextModal([&](QWidget* w) {
        auto* im = qobject_cast<TFrm_Stok_Excel*>(w);
        QVERIFY(im);
        click(im, "bt_dosya"); // chosen first: the preview shows it and the last row follows the sheet
        QCOMPARE(im->findChild<QSpinBox*>("ed_bitis")->value(), 8);
        QCOMPARE(im->findChild<QTableWidget*>("grid_onizleme")->item(1, 1)->text(), QStringLiteral("Çay İnce Belli"));
        QCOMPARE(im->findChild<QTableWidget*>("grid_onizleme")->item(6, 5)->text(), QStringLiteral("31.12.2024"));
        im->columnBox("STOK_KODU")->setValue(1);
        im->columnBox("STOK_ADI")->setValue(2);
        im->columnBox("BARKOD")->setValue(3);
        im->findChild<QSpinBox*>("ed_baslangic")->setValue(2);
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
    click(&w, "bt_aktar");
    QCOMPARE(answers->texts(), QStringList{QStringLiteral("Stok kodu kontrolü için Ürün Kodu kolon numarasını giriniz.")});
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
    w.findChild<QSpinBox*>("ed_bitis")->setValue(1501);
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    bool progressShown = false;
    QTimer::singleShot(0, &w, [&] { // runs inside the import's first look at the window
        progressShown = w.findChild<QProgressBar*>("pb_aktarim")->isVisible() && !w.findChild<QPushButton*>("bt_aktar")->isEnabled();
        click(&w, "bt_durdur");
    });
    click(&w, "bt_aktar");
    QVERIFY(progressShown);
    QCOMPARE(w.lastResult().outcome, ImportResult::Outcome::Stopped);
    QVERIFY(answers->last().text.startsWith(QStringLiteral("Aktarım durduruldu. Hiçbir kayıt aktarılmadı.")));
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before);
    QVERIFY(w.isVisible());
    QVERIFY(w.findChild<QPushButton*>("bt_aktar")->isEnabled());
}

QTEST_MAIN(TstImport)
#include "tst_import.moc"
