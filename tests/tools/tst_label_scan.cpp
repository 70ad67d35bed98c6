// Labels that scan and match the till, over the demo company:
// - every barcode a label prints decodes back (zint writes, zbarimg of zbar-tools reads) to
//   the stored code, in the symbology the code calls for: EAN-13, EAN-8, UPC-A, Code 128 for
//   an in-house code, and Code 128 for a code whose check digit is wrong, which is named in a
//   warning before printing;
// - for every demo product and a table of VAT states and rates, the label's VAT-inclusive
//   price equals what the till charges for one unit (a sales invoice line for the sales
//   price, a counter line for the quick-sale price), and the price check shows the same;
// - the template designer's window binds the same queue rows, prices included;
// - a saved purchase invoice or incoming stock receipt queues its lines with their quantities.
#include "reports/fixture.h"

#include "data/dataset.h"
#include "data/query.h"
#include "pos/fiyat_okut.h"
#include "report/barcode.h"
#include "reports/tanimlirapor.h"
#include "store/prices.h"
#include "tools/barkod_yazdir.h"
#include "tools/labelqueue.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QtTest>

namespace {

// Decodes every symbol on every page of a PDF: "EAN-13:4006381333931", sorted.
QStringList decodePdf(const QString& pdf, const QString& folder)
{
    // Wipes and recreates the folder so that only this PDF's pages are read; PNGs left from an
    // earlier run would add their symbols to the result.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    QProcess render;
    // Renders every page as a grayscale PNG at 400 dpi. Each file name starts with the "sayfa"
    // prefix and carries a page number, so the page loop below finds one file per page.
    render.start("pdftoppm", {"-r", "400", "-gray", "-png", pdf, folder + "/sayfa"});
    // A render that fails or takes over two minutes returns a one-item marker list. That list can
    // never equal an expected symbol list, so the caller's QCOMPARE fails and prints the reason.
    if (!render.waitForFinished(120000) || render.exitCode() != 0)
        return {QStringLiteral("pdftoppm failed")};
    QStringList found;
    // The folder holds only this render's PNGs, so each page is scanned once; the order does not
    // matter because the result is sorted at the end.
    for (const QString& page : QDir(folder).entryList({"*.png"}, QDir::Files, QDir::Name)) {
        QProcess zbar;
        // -q drops zbarimg's summary so stdout holds only "TYPE:data" lines; -Supca.enable lets
        // the 12-digit code come out as UPC-A, which the expected lists require.
        zbar.start("zbarimg", {"-q", "-Supca.enable", folder + "/" + page});
        if (!zbar.waitForFinished(120000))
            return {QStringLiteral("zbarimg hung")};
        // One output line per symbol found; a page with no symbols adds nothing rather than
        // failing.
        for (const QString& line : QString::fromUtf8(zbar.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
            found << line.trimmed();
    }
    // Sorting makes the comparison independent of page order and of where each label sits on the
    // sheet.
    found.sort();
    return found;
}

} // namespace

// Each slot below is run by QtTest against the demo company opened once in initTestCase; init and
// cleanup bracket every test so queue rows and ETK products never leak between tests.
class TstLabelScan : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void symbology_data();
    void symbology();
    void decodesEveryPrintedBarcode_data();
    void decodesEveryPrintedBarcode();
    void labelPriceIsTheTillPrice();
    void priceCheckShowsTheTillPrice();
    void printedPriceOfAProductWithoutVatState();
    void designerBindsTheSameRows();
    void labelsFromAPurchase();
    void fiveThousandLabelsFromAnInvoice();

private:
    // Creates one stock card per barcode and queues them all; returns their ids in the same order
    // as the barcodes.
    QList<int> addProducts(const QStringList& barcodes);
    testsupport::ReportFixture fx_;
    // Recreated for each test, so boxes() holds only the messages shown during the current test.
    std::unique_ptr<ui::ScriptedResponder> answers_;
    // Holds the PDFs and the rendered page folders for the whole run.
    QTemporaryDir tmp_;
};

void TstLabelScan::initTestCase()
{
    fx_.open();
    // Stops the run at once if the external render or scan tool is not on PATH, naming the missing
    // tool.
    for (const char* tool : {"pdftoppm", "zbarimg"})
        QVERIFY2(!QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty(), tool);
}

void TstLabelScan::init()
{
    // decodesEveryPrintedBarcode counts message boxes, so it relies on this responder starting
    // empty.
    answers_ = std::make_unique<ui::ScriptedResponder>();
}

void TstLabelScan::cleanup()
{
    answers_.reset();
    // Empties the whole label queue and removes only the cards addProducts made, whose codes all
    // start with ETK.
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "delete from barkod");
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "delete from stok where stok_kodu starting with 'ETK'");
    // commitRetaining makes the deletes durable while keeping Tr_Edit1 open for the next test.
    fx_.dm->Tr_Edit1->commitRetaining();
}

QList<int> TstLabelScan::addProducts(const QStringList& barcodes)
{
    QList<int> ids;
    for (int i = 0; i < barcodes.size(); ++i) {
        // The id comes from the generator before the insert so that it can be collected and handed
        // to the queue.
        const int id = data::Query::scalar(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "select gen_id(gen_stok_id, 1) from rdb$database").toInt();
        // Every card gets VAT 20, sales price 10 and state 2. Codes and names follow the index:
        // barcode 4 becomes ETK4, "ETİKET ÜRÜNÜ 4", a name the warning check relies on.
        data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1,
                             "insert into stok (id, stok_kodu, stok_adi, barkod, kdv, satis_fiyat, satis_kdv_durum) "
                             "values (:ID, :K, :A, :B, 20, 10, 2)",
                             {{"ID", id}, {"K", QStringLiteral("ETK%1").arg(i)}, {"A", QStringLiteral("ETİKET ÜRÜNÜ %1").arg(i)},
                              {"B", barcodes.at(i)}});
        ids << id;
    }
    // Queues the whole batch in one call, after all cards exist.
    tools::labels::addProducts(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, ids);
    // Commits so that the windows and datasets the tests open next find both the cards and their
    // queue rows.
    fx_.dm->Tr_Edit1->commitRetaining();
    return ids;
}

void TstLabelScan::symbology_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("symbology");
    QTest::addColumn<bool>("bad");
    using report::Symbology;
    // A valid 13-digit code keeps EAN-13 with no warning.
    QTest::newRow("EAN-13") << "8690000000012" << int(Symbology::Ean13) << false;
    // Thirteen digits with a leading zero stay EAN-13 and are not shortened to UPC-A.
    QTest::newRow("EAN-13 starting with 0") << "0036000291452" << int(Symbology::Ean13) << false;
    QTest::newRow("EAN-8") << "96385074" << int(Symbology::Ean8) << false;
    // Twelve digits with a valid check digit choose UPC-A.
    QTest::newRow("UPC-A") << "036000291452" << int(Symbology::UpcA) << false;
    QTest::newRow("in-house 1001") << "1001" << int(Symbology::Code128) << false;
    // Seven digits match no fixed-length retail format, so the code falls back to Code 128 without
    // a warning.
    QTest::newRow("seven digits") << "9638507" << int(Symbology::Code128) << false;
    // Letters, a Turkish letter and a dash are only encodable in Code 128.
    QTest::newRow("letters") << "ÇAY-1" << int(Symbology::Code128) << false;
    // Differs from the first row only in the last digit; the wrong check digit alone turns it into
    // Code 128 with badCheckDigit set.
    QTest::newRow("EAN-13 wrong check digit") << "8690000000013" << int(Symbology::Code128) << true;
    QTest::newRow("EAN-8 wrong check digit") << "96385075" << int(Symbology::Code128) << true;
    QTest::newRow("UPC-A wrong check digit") << "036000291453" << int(Symbology::Code128) << true;
}

void TstLabelScan::symbology()
{
    QFETCH(QString, code);
    QFETCH(int, symbology);
    QFETCH(bool, bad);
    // Only the choice itself is tested here; nothing is printed.
    const report::SymbologyChoice c = report::chooseSymbology(code);
    QCOMPARE(int(c.symbology), symbology);
    // badCheckDigit is the flag behind the printing-time warning; short or non-numeric codes must
    // leave it false.
    QCOMPARE(c.badCheckDigit, bad);
}

void TstLabelScan::decodesEveryPrintedBarcode_data()
{
    QTest::addColumn<int>("n");
    // n is the label template number passed to labelsToPdf.
    QTest::addColumn<bool>("retail"); // an EAN element: the symbology follows the code
    QTest::newRow("2: A4 shelf label") << 2 << true;
    QTest::newRow("4: A4 price tag") << 4 << true;
    QTest::newRow("10: roll 50x30") << 10 << true;
    // Template 19 prints every code as Code 128, so no code is judged by its check digit and no
    // warning appears.
    QTest::newRow("19: Code 128 of the barcode") << 19 << false;
}

void TstLabelScan::decodesEveryPrintedBarcode()
{
    QFETCH(int, n);
    QFETCH(bool, retail);
    // One code per case: EAN-13, EAN-8, UPC-A, a short in-house code, and at index 4 an EAN-13
    // with a wrong check digit, which becomes "ETİKET ÜRÜNÜ 4".
    const QStringList codes{"4006381333931", "96385074", "036000291452", "1001", "8690000000013"};
    addProducts(codes);

    // The window reads the queue that addProducts just committed.
    TFrm_Barkod_Yazdir w;
    const QString pdf = testsupport::outputPath(tmp_, QStringLiteral("tarama-%1.pdf").arg(n));
    QVERIFY(w.labelsToPdf(n, pdf));
    if (retail) {
        // The wrong check digit is named before anything prints; the short code is not a mistake.
        QCOMPARE(answers_->boxes().size(), 1);
        // The warning lists the code, two spaces, then the product name.
        QVERIFY2(answers_->last().text.contains(QStringLiteral("8690000000013  ETİKET ÜRÜNÜ 4")), qPrintable(answers_->last().text));
        QVERIFY(!answers_->last().text.contains(QStringLiteral("1001")));
    } else {
        // Template 19 draws no retail symbols, so no warning may appear.
        QVERIFY(answers_->boxes().isEmpty());
    }

    QStringList expected;
    // Retail templates decode each code in its own symbology; the bad-check code comes back as
    // CODE-128 with all its digits.
    if (retail)
        expected = {"CODE-128:1001", "CODE-128:8690000000013", "EAN-13:4006381333931", "EAN-8:96385074", "UPC-A:036000291452"};
    else
        for (const QString& c : codes)
            expected << QStringLiteral("CODE-128:") + c;
    expected.sort();
    // Each template gets its own page folder, so the data rows never share rendered pages.
    QCOMPARE(decodePdf(pdf, tmp_.filePath(QStringLiteral("tarama-%1").arg(n))), expected);
}

// The label's price is what the till charges for one unit, for every demo product, with the
// VAT state empty, "excluded" (1) and "included" (2), at several rates; the sales price
// against a sales invoice line, the quick-sale price against a counter line.
void TstLabelScan::labelPriceIsTheTillPrice()
{
    data::Database* db = fx_.dm->IBDatabase;
    // Everything below runs in one transaction that is rolled back at the end, so the extra cards,
    // queue rows, invoices and rate changes vanish.
    data::Transaction tr(db);
    // Besides the demo's own prices, some that round: half kuruş and sub-kuruş.
    const QList<double> extra{100.0, 10.125, 0.0125, 1.15, 0.05, 99.995};
    // These cards have no barcode, so they add prices without affecting any barcode test.
    for (int i = 0; i < extra.size(); ++i)
        data::Query::execute(db, &tr,
                             "insert into stok (id, stok_kodu, stok_adi, barkod, kdv, satis_fiyat, hizli_satis_fiyat) "
                             "values (gen_id(gen_stok_id, 1), :K, :A, null, 20, :P, :P)",
                             {{"K", QStringLiteral("ETK-F%1").arg(i)}, {"A", QStringLiteral("FİYAT %1").arg(i)}, {"P", extra.at(i)}});
    // Queues every card with one copy, so the label query below finds exactly one row per product.
    data::Query::execute(db, &tr,
                         "insert into barkod (id, stok_kart_id, basim_adedi) select gen_id(gen_barkod_id, 1), id, 1 from stok");
    const QList<int> products = [&] {
        QList<int> ids;
        data::Query q(db, &tr, "select id from stok order by id");
        q.exec();
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }();
    // At least 12 demo products plus the 6 extra cards.
    QVERIFY(products.size() >= 12 + extra.size());

    // A type 72 header used for sales invoice lines; both headers use giris_cikis 2.
    const int invoice = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    data::Query::execute(db, &tr, "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 72, 2, 1, current_date)",
                         {{"ID", invoice}});
    // A type 80 header used for counter lines.
    const int counter = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    data::Query::execute(db, &tr, "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 80, 2, 1, current_date)",
                         {{"ID", counter}});

    // Wraps the queue SQL as a subquery filtered to one product. It is prepared once and re-run
    // with a new S, reading the VAT-inclusive sales and quick-sale prices.
    data::Query label(db, &tr, "select q.kdv_dahil_fiyat, q.hizli_kdv_dahil_fiyat from (" + store::prices::labelQueueSql()
                                   + ") q where q.stok_kart_id = :S");
    int compared = 0;
    // Three states times six rates make 18 combinations, each applied to every card at once.
    const QList<QVariant> states{QVariant(), 1, 2};
    const QList<double> rates{0, 1, 8, 10, 18, 20};
    for (const QVariant& state : states)
        for (double rate : rates) {
            // Sets both the sales state and the quick-sale state to the same value, so one pass
            // covers both prices.
            data::Query::execute(db, &tr, "update stok set satis_kdv_durum = :D, hizli_satis_kdv_durum = :D, kdv = :R",
                                 {{"D", state}, {"R", rate}});
            for (int id : products) {
                label.setParam("S", id);
                label.exec();
                QVERIFY(label.next());
                const QVariant sales = label.value(0), quick = label.value(1);
                // Closed before the next exec of the same prepared query.
                label.close();
                // A sales invoice line takes the sales price and its state from the card.
                const int a = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_satir_id, 1) from rdb$database").toInt();
                // No price is given, so the line draws its price from the card; kdvli_matrah is
                // then read back as the till's charge for one unit.
                data::Query::execute(db, &tr,
                                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar) "
                                     "values (:ID, :F, 72, 2, :S, 1, 1)",
                                     {{"ID", a}, {"F", invoice}, {"S", id}});
                // The counter writes the quick-sale price itself; the rest comes from the card.
                const int b = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_satir_id, 1) from rdb$database").toInt();
                // The counter line copies hizli_satis_fiyat into fiyat, mirroring the comment
                // above.
                data::Query::execute(db, &tr,
                                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar, fiyat) "
                                     "select :ID, :F, 80, 2, id, 1, 1, hizli_satis_fiyat from stok where id = :S",
                                     {{"ID", b}, {"F", counter}, {"S", id}});
                const QVariant tillSales = data::Query::scalar(db, &tr, "select kdvli_matrah from fatura_satir where id = :ID", {{"ID", a}});
                const QVariant tillQuick = data::Query::scalar(db, &tr, "select kdvli_matrah from fatura_satir where id = :ID", {{"ID", b}});
                const QString where = QStringLiteral("product %1, state %2, rate %3").arg(id).arg(state.toString()).arg(rate);
                // A null label price means the card has no price of that kind; it is skipped and
                // not counted.
                if (!sales.isNull()) {
                    // Both amounts are compared in kuruş. For example, 12.149999 and 12.15 both
                    // round to 1215, so floating noise cannot fail the test while a one-kuruş
                    // difference still does.
                    QVERIFY2(qRound64(sales.toDouble() * 100) == qRound64(tillSales.toDouble() * 100),
                             qPrintable(where + QStringLiteral(": label %1, invoice %2").arg(sales.toString(), tillSales.toString())));
                    ++compared;
                }
                if (!quick.isNull()) {
                    QVERIFY2(qRound64(quick.toDouble() * 100) == qRound64(tillQuick.toDouble() * 100),
                             qPrintable(where + QStringLiteral(": label %1, counter %2").arg(quick.toString(), tillQuick.toString())));
                    ++compared;
                }
            }
        }
    // The floor is 2 prices × 3 states × 6 rates × 18 products = 648 comparisons. This ensures
    // most pairs were not skipped as null.
    QVERIFY(compared >= 2 * 3 * 6 * (12 + extra.size()));
    // Undoes every insert and rate change made above.
    tr.rollback();
}

// The price check shows, for every demo product, what the counter charges for one unit.
void TstLabelScan::priceCheckShowsTheTillPrice()
{
    data::Database* db = fx_.dm->IBDatabase;
    // Saves each card's rate and quick-sale state so they can be put back after the loop commits
    // its changes.
    QList<QVariantMap> before;
    {
        data::Transaction tr(db);
        data::Query q(db, &tr, "select id, kdv, hizli_satis_kdv_durum from stok");
        q.exec();
        before = q.fetchAll();
        tr.commit();
    }
    for (const QVariant& state : QList<QVariant>{QVariant(), 1, 2}) {
        {
            data::Transaction tr(db);
            // This update is committed, unlike the rest of the loop, so the window created below
            // reads the new state; the rate is fixed at 18.
            data::Query::execute(db, &tr, "update stok set hizli_satis_kdv_durum = :D, kdv = 18", {{"D", state}});
            tr.commit();
        }
        // A Tr_List left active from earlier work is committed before the window is built.
        if (fx_.dm->Tr_List->isActive())
            fx_.dm->Tr_List->commit();
        // A fresh window is built for each state.
        TFrm_Fiyat_Okut w;
        w.show();
        auto* box = w.findChild<QLineEdit*>("Ed_Barkod");
        data::Transaction tr(db);
        // Only cards with both a barcode and a quick-sale price can be scanned and priced at the
        // counter; at least 12 are required.
        data::Query q(db, &tr, "select barkod, hizli_satis_fiyat from stok where barkod is not null and hizli_satis_fiyat is not null");
        q.exec();
        const QList<QVariantMap> rows = q.fetchAll();
        QVERIFY(rows.size() >= 12);
        const int counter = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
        data::Query::execute(db, &tr, "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 80, 2, 1, current_date)",
                             {{"ID", counter}});
        for (const QVariantMap& r : rows) {
            box->setText(r.value("BARKOD").toString());
            // Return triggers the lookup that fills ed_fiyat0 with the price shown.
            QTest::keyClick(box, Qt::Key_Return);
            const double shown = w.findChild<ui::MoneyEdit*>("ed_fiyat0")->value().toDouble();
            const int line = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_satir_id, 1) from rdb$database").toInt();
            // The counter line is found by the same barcode and takes the card's quick-sale price,
            // like the till.
            data::Query::execute(db, &tr,
                                 "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar, fiyat) "
                                 "select :ID, :F, 80, 2, id, 1, 1, hizli_satis_fiyat from stok where barkod = :B",
                                 {{"ID", line}, {"F", counter}, {"B", r.value("BARKOD")}});
            const double till = data::Query::scalar(db, &tr, "select kdvli_matrah from fatura_satir where id = :ID", {{"ID", line}}).toDouble();
            // Compared in kuruş so that floating noise cannot fail the check.
            QCOMPARE(qRound64(shown * 100), qRound64(till * 100));
        }
        // Rolls back this state's counter invoice and its lines; the committed state change is
        // undone only by the restore below.
        tr.rollback();
    }
    data::Transaction tr(db);
    for (const QVariantMap& r : before)
        data::Query::execute(db, &tr, "update stok set kdv = :KDV, hizli_satis_kdv_durum = :HIZLI_SATIS_KDV_DURUM where id = :ID", r);
    tr.commit();
}

// The case of the report: 100 at 20 % with no VAT state is 120,00 at the till and on the label.
void TstLabelScan::printedPriceOfAProductWithoutVatState()
{
    const QList<int> ids = addProducts({"4006381333931"});
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1,
                         "update stok set satis_fiyat = 100, kdv = 20, satis_kdv_durum = null where id = :ID", {{"ID", ids.first()}});
    fx_.dm->Tr_Edit1->commitRetaining();
    TFrm_Barkod_Yazdir w;
    const QString pdf = testsupport::outputPath(tmp_, QStringLiteral("kdvsiz.pdf"));
    QVERIFY(w.labelsToPdf(2, pdf));
    QProcess text;
    // -layout keeps the printed text in place and "-" sends it to stdout.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    const QString words = QString::fromUtf8(text.readAllStandardOutput());
    // The amount uses a decimal comma and the TL suffix, as on the label.
    QVERIFY2(words.contains(QStringLiteral("120,00 TL")), qPrintable(words));
    QVERIFY(!words.contains(QStringLiteral("100,00 TL")));
}

// "Barkod Etiket Çıktı Tasarla" binds Tbl_Barkod: the same rows as the label window, with the
// four price columns 18 of the templates print.
void TstLabelScan::designerBindsTheSameRows()
{
    addProducts({"4006381333931", "96385074"});
    // Tbl_Barkod is the dataset the designer window binds.
    data::DataSet* designer = fx_.dm->Tbl_Barkod;
    // An already open dataset is refreshed so that it includes the two rows just queued.
    if (designer->isOpen())
        designer->refresh();
    else
        designer->open();
    TFrm_Barkod_Yazdir w;
    data::DataSet* window = w.queue();
    // Row counts must match before the field values are compared row by row.
    QCOMPARE(designer->rowCount(), window->rowCount());
    for (const char* f : {"KDV_DAHIL_FIYAT", "HIZLI_KDV_DAHIL_FIYAT", "FIYAT_BIRIMI", "BIRIM_FIYAT", "BIRIM_FIYAT_BIRIMI", "BARKOD"}) {
        const QString field = QString::fromLatin1(f);
        QVERIFY2(designer->fieldIndex(field) >= 0, f);
        for (int r = 0; r < window->rowCount(); ++r)
            QCOMPARE(designer->value(r, field), window->value(r, field));
    }
    // Row 0 is ETK0 with price 10 and state 2, so its VAT-inclusive price stays 10.
    QCOMPARE(designer->value(0, "KDV_DAHIL_FIYAT").toDouble(), 10.0);
    // Closed so the next test starts from a closed dataset.
    designer->close();
}

void TstLabelScan::labelsFromAPurchase()
{
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    // Looks up a demo card's id by its stock code.
    auto stok = [&](const char* code) {
        return data::Query::scalar(db, &tr, "select id from stok where stok_kodu = :K", {{"K", QString::fromLatin1(code)}}).toInt();
    };
    // Builds a header and its lines with giris_cikis 1 for type 70 and 2 for any other type.
    auto invoice = [&](int tipi, const QList<QPair<int, double>>& lines) {
        const int id = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
        data::Query::execute(db, &tr, "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, :T, :G, 1, current_date)",
                             {{"ID", id}, {"T", tipi}, {"G", tipi == 70 ? 1 : 2}});
        for (const auto& [product, quantity] : lines)
            data::Query::execute(db, &tr,
                                 "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar) "
                                 "values (gen_id(gen_fatura_satir_id, 1), :F, :T, :G, :S, 1, :M)",
                                 {{"F", id}, {"T", tipi}, {"G", tipi == 70 ? 1 : 2}, {"S", product}, {"M", quantity}});
        return id;
    };
    // Builds a stock receipt of type 1 in the given direction, with the same direction on every
    // line.
    auto receipt = [&](int girisCikis, const QList<QPair<int, double>>& lines) {
        const int id = data::Query::scalar(db, &tr, "select gen_id(gen_stok_fis_id, 1) from rdb$database").toInt();
        data::Query::execute(db, &tr,
                             "insert into stok_fis (id, tipi, giris_cikis, depo_id, tarih) values (:ID, 1, :G, 1, current_date)",
                             {{"ID", id}, {"G", girisCikis}});
        for (const auto& [product, quantity] : lines)
            data::Query::execute(db, &tr,
                                 "insert into stok_fis_satir (id, fis_id, tipi, giris_cikis, stok_id, depo_id, miktar) "
                                 "values (gen_id(gen_stok_fis_satir_id, 1), :F, 1, :G, :S, 1, :M)",
                                 {{"F", id}, {"G", girisCikis}, {"S", product}, {"M", quantity}});
        return id;
    };
    const int seker = stok("S001"), peynir = stok("S008"), cay = stok("S002"), sut = stok("S006");
    // Purchase copies are 3 + 1 + 12 = 16. The line of quantity 0 adds nothing, and the 2.5 of
    // cheese counts as one label.
    const int purchase = invoice(70, {{seker, 3}, {peynir, 2.5}, {cay, 0}, {sut, 12}});
    // A type 72 invoice, given to the purchase path below, must queue nothing.
    const int sale = invoice(72, {{seker, 5}});
    const int incoming = receipt(1, {{cay, 2}});
    const int outgoing = receipt(2, {{cay, 4}});
    // Committed so that each queue call's own transaction can see these documents.
    tr.commit();

    using tools::labels::LabelDocument;
    // Each call queues in its own committed transaction and returns the rows added and the copies.
    auto queue = [&](LabelDocument kind, int id) {
        data::Transaction t(db);
        const tools::labels::QueuedLabels q = tools::labels::addDocumentLines(db, &t, kind, id);
        t.commit();
        return QPair<int, int>(q.rows, q.copies);
    };
    // Three lines (the one of quantity 0 stays out); the weighed cheese gets one label.
    QCOMPARE(queue(LabelDocument::PurchaseInvoice, purchase), (QPair<int, int>(3, 16)));
    QCOMPARE(queue(LabelDocument::PurchaseInvoice, sale), (QPair<int, int>(0, 0)));
    // The incoming receipt's single tea line queues 2 copies.
    QCOMPARE(queue(LabelDocument::StockReceipt, incoming), (QPair<int, int>(1, 2)));
    // The outgoing receipt queues nothing.
    QCOMPARE(queue(LabelDocument::StockReceipt, outgoing), (QPair<int, int>(0, 0)));

    TFrm_Barkod_Yazdir w;
    data::DataSet* q = w.queue();
    // Three purchase rows then one receipt row, in the order queued: sugar, cheese, milk, then tea
    // from the receipt.
    QCOMPARE(q->rowCount(), 4);
    const QList<QPair<int, int>> expected{{seker, 3}, {peynir, 1}, {sut, 12}, {cay, 2}};
    for (int r = 0; r < 4; ++r) {
        QCOMPARE(q->value(r, "STOK_KART_ID").toInt(), expected.at(r).first);
        // BASIM_ADEDI holds each row's copies, so the cheese has 1.
        QCOMPARE(q->value(r, "BASIM_ADEDI").toInt(), expected.at(r).second);
    }
}

// 5,000 invoice lines into the queue in one step, within two seconds.
void TstLabelScan::fiveThousandLabelsFromAnInvoice()
{
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    const int id = data::Query::scalar(db, &tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    // A type 70 incoming purchase invoice, the kind addDocumentLines accepts.
    data::Query::execute(db, &tr, "insert into fatura (id, tipi, giris_cikis, cari_id, tarih) values (:ID, 70, 1, 1, current_date)",
                         {{"ID", id}});
    // Prepared once and re-run for each of the 5,000 lines.
    data::Query line(db, &tr,
                     "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, stok_id, depo_id, miktar) "
                     "values (gen_id(gen_fatura_satir_id, 1), :F, 70, 1, :S, 1, 1)");
    const QList<int> products = [&] {
        QList<int> ids;
        data::Query q(db, &tr, "select id from stok order by id");
        q.exec();
        while (q.next())
            ids << q.value(0).toInt();
        return ids;
    }();
    for (int i = 0; i < 5000; ++i) {
        line.setParam("F", id);
        // Cycles through all cards with i % size, so products repeat. The 5000-row result shows
        // that lines are queued one row each and not merged per product.
        line.setParam("S", products.at(i % products.size()));
        line.exec();
    }
    // Committed before the timer starts, so only the queueing is timed.
    tr.commit();
    QElapsedTimer timer;
    timer.start();
    data::Transaction t(db);
    // One call queues every line of the invoice.
    const tools::labels::QueuedLabels q = tools::labels::addDocumentLines(db, &t, tools::labels::LabelDocument::PurchaseInvoice, id);
    t.commit();
    // The elapsed time includes the commit.
    const qint64 ms = timer.elapsed();
    QCOMPARE(q.rows, 5000);
    // Each line has quantity 1, so 5,000 copies.
    QCOMPARE(q.copies, 5000);
    qInfo("5000 labels queued from an invoice in %lld ms", ms);
    // Fails if the call took 2,000 ms or more, printing the time.
    QVERIFY2(ms < 2000, qPrintable(QString::number(ms)));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot.
QTEST_MAIN(TstLabelScan)
#include "tst_label_scan.moc"
