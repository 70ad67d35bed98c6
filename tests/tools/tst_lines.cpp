// Document lines from a worksheet and from the barcode dialog, through the one hook the
// editors implement (tools::LineTarget). The target here is a stock receipt written through
// DataSets in a transaction of its own, the way an editor's document is: lines carry the
// header's values and warehouse; a database error undoes only this import's lines; the dialog
// adds to its own document and never to another one open beside it.
#include "master/fixture.h"

#include "data/dataset.h"
#include "data/dberror.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "reports/modal.h"
#include "sheet/reader.h"
#include "sheet/writer.h"
#include "store/codes.h"
#include "tools/barkod_okut.h"
#include "tools/documentlines.h"
#include "tools/islem_excel.h"
#include "tools/linetarget.h"
#include "ui/errorsound.h"
#include "ui/filedialogs.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QSpinBox>
#include <QToolButton>

namespace {

// An incoming stock receipt (kind 1 of STOK_FIS) as an editor holds it.
class Receipt : public tools::LineTarget {
public:
    // m_db is declared before m_tr, so the pointer is already set when the receipt's own
    // transaction is built on it; swapping the two fields would hand the transaction an
    // uninitialized pointer.
    Receipt(Company& c, int depo, int cari, const QString& evrakNo) : m_db(c.dm->IBDatabase), m_tr(m_db)
    {
        m_header = std::make_unique<data::DataSet>(m_db, &m_tr);
        m_header->setSelectSql("select * from stok_fis where id = :ID");
        m_header->setTable("STOK_FIS");
        m_header->setGenerator("GEN_STOK_FIS_ID");
        // The ID -1 opens an empty header set for the new row; the posted row's ID is read back
        // below and becomes the key of the lines query.
        m_header->setParam("ID", -1);
        m_header->open();
        m_header->append();
        m_header->setValue("TIPI", 1);
        m_header->setValue("GIRIS_CIKIS", 1);
        m_header->setValue("TARIH", QDate(2026, 12, 13));
        m_header->setValue("DEPO_ID", depo);
        m_header->setValue("CARI_ID", cari);
        m_header->setValue("EVRAK_NO", evrakNo);
        m_header->post();
        m_lines = std::make_unique<data::DataSet>(m_db, &m_tr);
        m_lines->setSelectSql("select * from stok_fis_satir where fis_id = :FIS_ID order by id");
        m_lines->setTable("STOK_FIS_SATIR");
        m_lines->setGenerator("GEN_STOK_FIS_SATIR_ID");
        m_lines->setParam("FIS_ID", m_header->value("ID"));
        m_lines->open();
    }
    QVariant id() const { return m_header->value("ID"); }
    data::DataSet* lines() const { return m_lines.get(); }
    // A nonempty text is returned by refusal(); barcodeDialog checks that it is then shown in a
    // box and that no line is added.
    QString refusalText;
    QVariant poison; // a product whose line the database is made to refuse

    data::Database* database() const override { return m_db; }
    // The override is const but has to hand out a mutable transaction, hence the const_cast on the
    // member.
    data::Transaction* transaction() const override { return const_cast<data::Transaction*>(&m_tr); }
    QString refusal() const override { return refusalText; }
    // Each line copies six header fields, so its date, account, warehouse, document number, kind
    // and direction match the header. A price is set only when one is given.
    void appendLine(const QVariant& stokId, double quantity, const QVariant& price) override
    {
        m_lines->append();
        for (const char* f : {"GIRIS_CIKIS", "TARIH", "CARI_ID", "DEPO_ID", "EVRAK_NO", "TIPI"})
            m_lines->setValue(QLatin1String(f), m_header->value(QLatin1String(f)));
        m_lines->setValue("FIS_ID", id());
        m_lines->setValue("STOK_ID", stokId);
        m_lines->setValue("MIKTAR", quantity);
        if (stokId == poison) // longer than the column: the database refuses the line
            m_lines->setValue("EVRAK_NO", QString(60, u'X'));
        if (price.isValid())
            m_lines->setValue("FIYAT", price);
        try {
            m_lines->post();
        } catch (...) {
            m_lines->cancel();
            throw;
        }
    }
    // A product that already has a line gets the scanned quantity added to it: two scans of 2 give
    // one line of 4. A new product gets a line at its purchase price.
    void addScanned(const QVariant& stokId, double quantity) override
    {
        for (int r = 0; r < m_lines->rowCount(); ++r)
            if (m_lines->value(r, "STOK_ID") == stokId) {
                m_lines->setCurrentRow(r);
                m_lines->setValue("MIKTAR", m_lines->value("MIKTAR").toDouble() + quantity);
                m_lines->post();
                return;
            }
        // An incoming receipt takes the purchase price.
        const QVariant alis = data::Query::scalar(m_db, &m_tr, "select alis_fiyat from stok where id = :ID", {{"ID", stokId}});
        appendLine(stokId, quantity, alis);
    }
    void refresh() override { m_lines->refresh(); }

private:
    data::Database* m_db;
    data::Transaction m_tr;
    // Declared after m_tr, so both DataSets are destroyed before the transaction they use.
    std::unique_ptr<data::DataSet> m_header, m_lines;
};

// Writes a five-column workbook whose header row takes sheet row 1, so the first data row is sheet
// row 2; that is why rows[2] is reported as row 4. If the file cannot be written, the whole run is
// aborted.
QString book(const QString& path, const QList<QVariantList>& rows)
{
    sheet::Table t;
    t.columns = {{"Kod", {}}, {"Barkod", {}}, {"Ad", {}}, {"Miktar", {}}, {"Fiyat", {}}};
    t.rows = rows;
    if (!sheet::exportTable(path, t))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

} // namespace

class TstLines : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void import_data();
    void import();
    void errorUndoesOnlyThisImport();
    void libreOffice_data();
    void libreOffice();
    void barcodeDialog();
    void editorBarcodeDialog();

private:
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
    // Ids of the warehouse, the account and the two products, which init creates again for every
    // test function.
    int depo = 0, cari = 0, cay = 0, seker = 0;
    QTemporaryDir dir;
};

// Every test function works on a new company with one warehouse, one account and two products that
// have barcodes and purchase prices of 80 and 30.
void TstLines::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
    depo = c->newId("GEN_DEPO_ID");
    c->exec("insert into depo (id, depo_adi) values (:ID, 'ŞUBE')", {{"ID", depo}});
    cari = c->addAccount("Öztürk Gıda", "C1");
    cay = c->addProduct("ÇAY", "K1", "8690000000011", {{"ALIS_FIYAT", 80.0}});
    seker = c->addProduct("ŞEKER", "K2", "8690000000028", {{"ALIS_FIYAT", 30.0}});
}

void TstLines::cleanup()
{
    answers.reset();
    c.reset();
}

void TstLines::import_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<bool>("byBarcode");
    QTest::newRow("code, xls") << "xls" << false;
    QTest::newRow("code, xlsx") << "xlsx" << false;
    QTest::newRow("barcode, xls") << "xls" << true;
    QTest::newRow("barcode, xlsx") << "xlsx" << true;
}

// Sheet rows 2 to 8: row 2 is added; row 3 is found after trimming and "3,5" reads as 3.5; row 4
// is skipped as an unknown product; rows 5 and 6 are skipped for a zero and an empty quantity; row
// 7 is empty and not reported; row 8 is added with the price "9,75" read as 9.75. That gives 3
// added and 3 skipped.
void TstLines::import()
{
    QFETCH(QString, suffix);
    QFETCH(bool, byBarcode);
    const QString path = book(dir.filePath("satir." + suffix),
                              {{"K1", "8690000000011", "Çay", 2.0, QVariant()},
                               {"  K1 ", " 8690000000011 ", "Çay", QStringLiteral("3,5"), QVariant()}, // trimmed: found
                               {"K9", "8690000000097", "Yok", 1.0, QVariant()},
                               {"K2", "8690000000028", "Şeker", QStringLiteral(" 0 "), QVariant()},
                               {"K2", "8690000000028", "Şeker", QVariant(), QVariant()},
                               {},
                               {"K2", "8690000000028", "Şeker", 1.0, QStringLiteral("9,75")}});
    Receipt receipt(*c, depo, cari, "F-1");
    Receipt other(*c, depo, cari, "F-2"); // open beside it: takes nothing
    ui::ScriptedFileDialogs files;
    files.enqueue(path);
    std::unique_ptr<tools::LineImportWindow> w;
    if (byBarcode)
        w = std::make_unique<TFrm_BarkodIslem_Excel>(&receipt);
    else
        w = std::make_unique<TFrm_Islem_Excel>(&receipt);
    // The code window matches on column 1 and the barcode window on column 2 by default; the other
    // columns and the start row are set by hand.
    QCOMPARE(w->findChild<QSpinBox*>("ed_kod_kolon")->value(), byBarcode ? 2 : 1);
    w->findChild<QSpinBox*>("ed_miktar_kolon")->setValue(4);
    w->findChild<QSpinBox*>("ed_fiyat_kolon")->setValue(5);
    w->findChild<QSpinBox*>("ed_baslangic")->setValue(2);
    click(w.get(), "bt_aktar");
    shoot(w.get(), byBarcode ? "TFrm_BarkodIslem_Excel" : "TFrm_Islem_Excel");

    const tools::LineImportResult& r = w->lastResult();
    QCOMPARE(r.outcome, tools::ImportResult::Outcome::Done);
    QCOMPARE(r.added, 3);
    QCOMPARE(r.skipped.size(), 3);
    QCOMPARE(r.skipped.at(0).row, 4);
    QCOMPARE(r.skipped.at(0).reason, byBarcode ? QStringLiteral("Ürün bulunamadı: Barkod 8690000000097")
                                               : QStringLiteral("Ürün bulunamadı: Ürün kodu K9"));
    QCOMPARE(r.skipped.at(1).reason, QStringLiteral("Miktar 0."));
    QCOMPARE(r.skipped.at(2).reason, QStringLiteral("Miktar boş."));
    QCOMPARE(answers->last().caption, QStringLiteral("Uyarı")); // rows were skipped: no "success"
    QVERIFY(answers->last().text.contains(QStringLiteral("Eklenen satır : 3")));

    data::DataSet* lines = receipt.lines();
    QCOMPARE(lines->rowCount(), 3);
    QCOMPARE(lines->value(0, "STOK_ID").toInt(), cay);
    QCOMPARE(lines->value(1, "MIKTAR").toDouble(), 3.5);
    QCOMPARE(lines->value(2, "STOK_ID").toInt(), seker);
    QCOMPARE(lines->value(2, "FIYAT").toDouble(), 9.75);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(lines->value(i, "DEPO_ID").toInt(), depo);
        QCOMPARE(lines->value(i, "EVRAK_NO").toString(), QStringLiteral("F-1"));
    }
    // The other receipt reads from the database after a refresh and still has no lines.
    other.refresh();
    QCOMPARE(other.lines()->rowCount(), 0);
    // Nothing is committed: the document's own save does that.
    QCOMPARE(c->seen("select count(*) from stok_fis_satir").toInt(), 0);
}

void TstLines::libreOffice_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << "satirlar.xlsx";
    QTest::newRow("xls") << "satirlar.xls";
}

// LibreOffice writes 5 and 30 with its own "General" format (id 164): a quantity of 5 and a
// price of 30, not 5,011,900 and 30,011,900; a formula gives its result; a date where the
// quantity belongs is a skipped row with its reason.
void TstLines::libreOffice()
{
    QFETCH(QString, file);
    // The products are recoded and two are added so that the keys in the fixture workbook resolve.
    c->exec("update stok set stok_kodu = 'U001' where id = :ID", {{"ID", cay}});
    c->exec("update stok set stok_kodu = 'U002' where id = :ID", {{"ID", seker}});
    const int ispanak = c->addProduct("ISPANAK", "1001");
    c->addProduct("ÜZÜM", "U004");
    std::unique_ptr<sheet::Reader> sheet =
        sheet::openWorkbook(QStringLiteral(ROZUZA_SOURCE_DIR "/tests/fixtures/libreoffice/") + file);
    QVERIFY(sheet);
    Receipt receipt(*c, depo, cari, "F-1");
    tools::LineImportOptions o;
    // Sheet rows 2 to 6 make five rows, which come out as 3 added, 1 empty and 1 skipped.
    o.keyColumn = 1;
    o.quantityColumn = 2;
    o.priceColumn = 3;
    o.firstRow = 2;
    o.lastRow = 6;
    const tools::LineImportResult r = tools::importLines(receipt, *sheet, o);
    QCOMPARE(r.outcome, tools::ImportResult::Outcome::Done);
    QCOMPARE(r.added, 3);
    QCOMPARE(r.empty, 1);
    QCOMPARE(r.skipped.size(), 1);
    QCOMPARE(r.skipped.at(0).row, 6);
    QCOMPARE(r.skipped.at(0).reason, QStringLiteral("Miktar hücresinde sayı yerine tarih var: 12.05.2024"));
    // The report also records that the text "2,5" in row 4 was read as 2.5.
    QVERIFY(r.report().contains(QStringLiteral("Satır 4: Miktar \"2,5\" 2,5 olarak okundu.")));
    data::DataSet* lines = receipt.lines();
    QCOMPARE(lines->rowCount(), 3);
    QCOMPARE(lines->value(0, "STOK_ID").toInt(), cay);
    QCOMPARE(lines->value(0, "MIKTAR").toDouble(), 5.0);
    QCOMPARE(lines->value(0, "FIYAT").toDouble(), 30.0);
    QCOMPARE(lines->value(1, "STOK_ID").toInt(), seker);
    QCOMPARE(lines->value(1, "MIKTAR").toDouble(), 18.0);
    QCOMPARE(lines->value(1, "FIYAT").toDouble(), 60.0);
    QCOMPARE(lines->value(2, "STOK_ID").toInt(), ispanak);
    QCOMPARE(lines->value(2, "MIKTAR").toDouble(), 2.5);
    QCOMPARE(lines->value(2, "FIYAT").toDouble(), 0.0125);
}

void TstLines::errorUndoesOnlyThisImport()
{
    Receipt receipt(*c, depo, cari, "F-1");
    // The typed line of 5 must survive the failed import. Poison makes the database refuse the K1
    // line, which is the third data row, at sheet row 4.
    receipt.appendLine(seker, 5, {}); // typed in the editor before the import
    receipt.poison = cay;
    const QString path = book(dir.filePath("hata.xlsx"), {{"K2", {}, {}, 1.0, {}}, {"K2", {}, {}, 2.0, {}}, {"K1", {}, {}, 1.0, {}}});
    std::unique_ptr<sheet::Reader> sheet = sheet::openWorkbook(path);
    QVERIFY(sheet);
    tools::LineImportOptions o;
    o.quantityColumn = 4;
    o.firstRow = 2;
    o.lastRow = 4;
    const tools::LineImportResult r = tools::importLines(receipt, *sheet, o);
    QCOMPARE(r.outcome, tools::ImportResult::Outcome::Failed);
    QCOMPARE(r.errorRow, 4);
    QVERIFY2(r.report().startsWith(QStringLiteral("Aktarım 4. satırda hata verdi. Hiçbir kayıt aktarılmadı.")), qPrintable(r.report()));
    // Both K2 lines already added by this import are removed, leaving only the typed line.
    QCOMPARE(receipt.lines()->rowCount(), 1);
    QCOMPARE(receipt.lines()->value(0, "MIKTAR").toDouble(), 5.0);
    // The document goes on: another import still works.
    receipt.poison = QVariant();
    // Each sheet row becomes a line of its own, even for the same K2 product, so the typed line
    // plus 3 imported ones gives 4 rows.
    QCOMPARE(tools::importLines(receipt, *sheet, o).added, 3);
    QCOMPARE(receipt.lines()->rowCount(), 4);
}

void TstLines::barcodeDialog()
{
    Receipt receipt(*c, depo, cari, "F-1");
    Receipt other(*c, depo, cari, "F-2");
    other.appendLine(cay, 1, {});
    // Counts the error sounds requested while scanning, one for each barcode that is not found.
    QSignalSpy sound(ui::ErrorSound::instance(), &ui::ErrorSound::requested);
    TFrm_Barkod_Okut w(&receipt);
    shoot(&w, "TFrm_Barkod_Okut");
    w.quantityBox()->setValue(2.0);
    for (int i = 0; i < 2; ++i) {
        w.barcodeBox()->setText("8690000000011");
        QTest::keyClick(w.barcodeBox(), Qt::Key_Return);
    }
    // The barcode box is cleared after every accepted scan; the two scans of 2 merge into a single
    // line of 4.
    QVERIFY(w.barcodeBox()->text().isEmpty());
    QCOMPARE(receipt.lines()->rowCount(), 1);
    QCOMPARE(receipt.lines()->value(0, "MIKTAR").toDouble(), 4.0);
    QCOMPARE(receipt.lines()->value(0, "FIYAT").toDouble(), 80.0); // incoming: the purchase price
    other.refresh();
    QCOMPARE(other.lines()->rowCount(), 1);
    QCOMPARE(other.lines()->value(0, "MIKTAR").toDouble(), 1.0);
    // Successful scans show no box at all.
    QVERIFY(answers->boxes().isEmpty());

    // An empty code and an all-zero code are each answered with the not-found box and a sound, and
    // add no line.
    for (const QString& code : {QString(), QStringLiteral("0000000000000")}) {
        w.barcodeBox()->setText(code);
        QTest::keyClick(w.barcodeBox(), Qt::Key_Return);
    }
    QCOMPARE(answers->texts(), (QStringList{QStringLiteral("Ürün Bulunamadı !"), QStringLiteral("Ürün Bulunamadı !")}));
    QCOMPARE(sound.count(), 2);
    QCOMPARE(receipt.lines()->rowCount(), 1);

    // With a refusal set, the add button shows that text and adds nothing.
    receipt.refusalText = QStringLiteral("Belge inceleme için açık; satır eklenemez.");
    w.barcodeBox()->setText("8690000000028");
    w.findChild<QToolButton*>("bt_ekle")->click();
    QCOMPARE(answers->last().text, receipt.refusalText);
    QCOMPARE(receipt.lines()->rowCount(), 1);
}

// The invoice editor's "Barkod Okut" opens the dialog on the editor's own document: the scans
// land in its lines, inside its transaction (gone with "İptal"), and nowhere else.
void TstLines::editorBarcodeDialog()
{
    // Registers the hooks through which the editor's barcode button opens the dialog on the
    // editor's own document.
    tools::registerEditorHooks();
    documents::Document other(c->dm.get(), store::DocumentTable::Fatura);
    other.start(codes::Tipi::SatisFatura);
    bool scanned = false;
    // A failed QVERIFY inside the handler only returns from the lambda, so the scanned flag shows
    // that every step in it was reached.
    testsupport::OnModal<TFrm_Fatura> editor([&](TFrm_Fatura* f) {
        // The scope guard clicks İptal on every way out of the handler, including a failed check,
        // so the modal editor closes and the test does not hang.
        const auto leave = qScopeGuard([f] { f->findChild<QPushButton*>("bt_iptal")->click(); });
        f->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
        testsupport::OnModal<TFrm_Barkod_Okut> dialog([&](TFrm_Barkod_Okut* w) {
            for (int i = 0; i < 2; ++i) {
                w->barcodeBox()->setText("8690000000011");
                QTest::keyClick(w->barcodeBox(), Qt::Key_Return);
            }
            w->close();
        });
        f->findChild<QPushButton*>("bt_barkod_okut")->click();
        QVERIFY(dialog.happened());
        // The two scans use the dialog's default quantity and merge into one line of 2.
        QCOMPARE(f->document()->lineCount(), 1);
        QCOMPARE(f->document()->lines()->value(0, "MIKTAR").toDouble(), 2.0);
        scanned = true;
    });
    TFrm_Fatura::openNew(codes::Tipi::SatisFatura, nullptr);
    QVERIFY(editor.happened());
    QVERIFY(scanned);
    // The other document opened beside the editor gets no line, and after İptal no invoice line
    // has been committed.
    QCOMPARE(other.lineCount(), 0);
    QCOMPARE(c->seen("select count(*) from fatura_satir").toInt(), 0);
}

QTEST_MAIN(TstLines)
#include "tst_lines.moc"
