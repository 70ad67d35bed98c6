// The report data module against a demo company: variables asked by name, datasets bound
// as named sources and printed to PDF, bindings that must not outlive their printout, and
// the failures a window sees through the message service.
#include "fixture.h"
#include "modal.h"

#include "data/dataset.h"
#include "data/transaction.h"
#include "report/designer.h"
#include "report/previewdialog.h"
#include "ui/messageservice.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

using Rapor = TFrm_DataModule_Rapor;

namespace {

// Written to Stoklar.fr3 in initTestCase. R1.ADI in the title band is outside R1's own band, so it
// prints R1's current row. The summary band counts and sums all R1 rows.
const char* kStoklar = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Stoklar">
 <page>
  <band type="reportTitle" height="14">
   <text width="190" height="7">[F1.UNVANI]</text>
   <text y="7" width="190" height="7">Seçili: [R1.ADI]</text>
  </band>
  <band type="masterData" height="6" source="F1">
   <text width="190" height="6">Firma: [F1.FIRMA_KODU]</text>
  </band>
  <band type="masterData" height="6" source="R1">
   <text width="30" height="6">[R1.KODU]</text>
   <text x="30" width="100" height="6" wrap="0">[R1.ADI]</text>
   <text x="130" width="40" height="6" align="right" format="money">[R1.TUTAR]</text>
  </band>
  <band type="masterData" height="6" source="R2">
   <text width="190" height="6">Cari: [R2.UNVANI] / [R2.SEHIR]</text>
  </band>
  <band type="summary" height="6">
   <text width="60" height="6">Ürün sayısı [COUNT(R1)]</text>
   <text x="60" width="110" height="6" align="right" format="money">Toplam [SUM(R1.TUTAR)]</text>
  </band>
 </page>
</report>
)";

// Uses no data source, only variables, one of them written in capitals, so each value has to come
// through the data module's variable lookup.
const char* kDegiskenler = R"(<?xml version="1.0" encoding="UTF-8"?>
<report version="1" title="Değişkenler">
 <page>
  <band type="reportTitle" height="18">
   <text width="190" height="6">Tarih: [Baslangic_Tarihi] - [Bitis_Tarihi] / [Sayfa_Atla]</text>
   <text y="6" width="190" height="6">Yazı: [Fatura_Yazi]</text>
   <text y="12" width="190" height="6">Döviz: [FATURA_YAZI_DOVIZ]</text>
  </band>
 </page>
</report>
)";

// True only if the file opened and at least one byte was written; QFile closes it on destruction.
bool writeFile(const QString& path, const char* text)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(text) > 0;
}

} // namespace

// The slots run in declaration order and share state: the unsaved rows appended in initTestCase,
// the marked report window, and the current company row, which later slots expect back as they
// were.
class TstDataModulRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void amountVariables_data();
    void amountVariables();
    void amountVariablesFollowTheCurrentRow();
    void criteriaOfTheMarkedReportWindow();
    void dataSetSourcesToPdf();
    void variablesReachThePrintout();
    void noBindingOutlivesItsPrintout();
    void missingTemplate_data();
    void missingTemplate();
    void designerQuestionGoesThroughMessageService();

private:
    QString pdf(const QString& name) const { return testsupport::outputPath(tmp_, name); }

    testsupport::ReportFixture fx_;
    // Declared after fx_, so the temporary folder and its PDFs are removed before the fixture is
    // torn down.
    QTemporaryDir tmp_;
};

void TstDataModulRapor::initTestCase()
{
    // Skipping in initTestCase skips every slot, also the ones that write no PDF.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    fx_.open();
    // Templates are looked up in tmp_, where only Stoklar.fr3 and Degiskenler.fr3 exist; that
    // makes "Yok.fr3" missing.
    fx_.rp->setTemplateFolder(tmp_.path());
    QVERIFY(writeFile(tmp_.filePath("Stoklar.fr3"), kStoklar));
    QVERIFY(writeFile(tmp_.filePath("Degiskenler.fr3"), kDegiskenler));

    // Documents on screen, typed but not yet written: what the window shows is what prints.
    TFrm_DataModule* dm = fx_.dm.get();
    // The amounts cover cents (1234.56), whole numbers (2000) and a negative value (-5). The rows
    // stay appended and unposted; the variables read them from the current row.
    const QList<std::pair<data::DataSet*, double>> documents{
        {dm->Tbl_Fatura, 1234.56}, {dm->Tbl_Cari_Fis, 2000}, {dm->Tbl_Kasa_Fis, -5}};
    for (const auto& [ds, amount] : documents) {
        ds->setParam("ID", -1);
        ds->open();
        ds->append();
        // The invoice keeps its amount in GENEL_TOPLAM, both receipts in TUTAR.
        ds->setValue(ds == dm->Tbl_Fatura ? "GENEL_TOPLAM" : "TUTAR", amount);
    }
}

void TstDataModulRapor::cleanupTestCase()
{
    // dm is null when fx_.open() never ran, as after the skip above.
    if (!fx_.dm)
        return;
    fx_.dm->Tr_Edit->rollback();
    fx_.dm->Tr_Edit1->rollback();
}

void TstDataModulRapor::amountVariables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariant>("expected");
    // Each row's name is also its data tag, so names must be unique.
    auto row = [](const char* name, const QVariant& expected) { QTest::newRow(name) << QString::fromUtf8(name) << expected; };
    auto tr = [](const char* s) { return QVariant(QString::fromUtf8(s)); };

    // invoice GENEL_TOPLAM 1234.56
    row("Fatura_Yazi", tr("BİNİKİYÜZOTUZDÖRT.TL / ELLİALTI.Kr "));
    row("FATURA_YAZI_DVZ", tr("BİNİKİYÜZOTUZDÖRT VE %56 "));
    row("fatura_yazi_doviz", tr("one thousand two hundred thirty four %56"));
    // account receipt TUTAR 2000
    row("Belge_Yazi", tr("İKİBİN.TL / .Kr "));
    // With no cents the DVZ form leaves only two trailing spaces, while the Doviz form still
    // writes "%00".
    row("belge_yazi_DVZ", tr("İKİBİN  "));
    row("Belge_Yazi_Doviz", tr("two thousand %00"));
    // cash receipt TUTAR -5
    row("kasa_yazi", tr("EKSİ BEŞ.TL / .Kr "));
    row("Kasa_Yazi_Dvz", tr("EKSİ BEŞ  "));
    row("KASA_YAZI_DOVIZ", tr("minus five %00"));
    // other names are the engine's business
    row("Yazi", QVariant());
    row("Cari_Yazi", QVariant());
    row("Fatura_Yazi_TL", QVariant());
    row("Baslangic_Tarihi", QVariant()); // no report window open
    row("Sayfa_Atla", QVariant());
}

void TstDataModulRapor::amountVariables()
{
    QFETCH(QString, name);
    QFETCH(QVariant, expected);
    // QVariant comparison checks type and value, so the expected strings must match exactly,
    // trailing spaces included.
    QCOMPARE(fx_.rp->variable(name), expected);
}

void TstDataModulRapor::amountVariablesFollowTheCurrentRow()
{
    TFrm_DataModule* dm = fx_.dm.get();
    // The variable is worked out from the current value on each call, not cached.
    dm->Tbl_Fatura->setValue("GENEL_TOPLAM", 100.0);
    QCOMPARE(fx_.rp->variable("Fatura_Yazi").toString(), QStringLiteral("YÜZ.TL / .Kr "));
    dm->Tbl_Fatura->setValue("GENEL_TOPLAM", QVariant());
    QVERIFY(!fx_.rp->variable("Fatura_Yazi").isValid());
    // Restored because variablesReachThePrintout prints this amount.
    dm->Tbl_Fatura->setValue("GENEL_TOPLAM", 1234.56);

    // A dataset that is not open answers nothing.
    dm->Tbl_Kasa_Fis->cancel();
    dm->Tbl_Kasa_Fis->close();
    QVERIFY(!fx_.rp->variable("Kasa_Yazi").isValid());
    QVERIFY(!fx_.rp->variable("Kasa_Yazi_Doviz").isValid());
    dm->Tbl_Kasa_Fis->open();
    dm->Tbl_Kasa_Fis->append();
    dm->Tbl_Kasa_Fis->setValue("TUTAR", -5);
    QCOMPARE(fx_.rp->variable("Kasa_Yazi").toString(), QStringLiteral("EKSİ BEŞ.TL / .Kr "));
}

void TstDataModulRapor::criteriaOfTheMarkedReportWindow()
{
    Rapor* rp = fx_.rp.get();
    auto answers = [rp] {
        // Names are asked in three different cases, so the date and page-break variables also
        // match without regard to case.
        return QVariantList{rp->variable("Baslangic_Tarihi"), rp->variable("BITIS_TARIHI"), rp->variable("sayfa_atla")};
    };
    QCOMPARE(answers(), (QVariantList{QVariant(), QVariant(), QVariant()}));

    QDate start(2024, 1, 1), end(2024, 12, 31);
    QString pageBreak = "True";
    auto cari = std::make_unique<QObject>();
    // The getters capture start, end and pageBreak by reference, so the marked window must go away
    // before these locals do; cari is reset below.
    rp->markReportWindow(cari.get(), {[&] { return start; }, [&] { return end; }, [&] { return pageBreak; }});
    // Dates print as dd.MM.yyyy.
    QCOMPARE(answers(), (QVariantList{"01.01.2024", "31.12.2024", "True"}));
    // read when asked, not when marked
    start = QDate();
    pageBreak = "False";
    // An invalid date answers an empty string, not null.
    QCOMPARE(answers(), (QVariantList{"", "31.12.2024", "False"}));

    // A window without a page-break choice (cash, invoice, dispatch) answers only the dates.
    auto kasa = std::make_unique<QObject>();
    // The third getter is left empty, so Sayfa_Atla answers null for this window. The window
    // marked last is the one asked.
    rp->markReportWindow(kasa.get(), {[] { return QDate(2025, 3, 1); }, [] { return QDate(2025, 3, 31); }, {}});
    QCOMPARE(rp->markedReportWindow(), kasa.get());
    QCOMPARE(answers(), (QVariantList{"01.03.2025", "31.03.2025", QVariant()}));

    rp->unmarkReportWindow(kasa.get());
    // Unmarking kasa falls back to cari, still answering with its current values.
    QCOMPARE(answers(), (QVariantList{"", "31.12.2024", "False"}));
    // a window destroyed without unmarking itself answers no more
    cari.reset();
    QCOMPARE(rp->markedReportWindow(), nullptr);
    QCOMPARE(answers(), (QVariantList{QVariant(), QVariant(), QVariant()}));
}

void TstDataModulRapor::dataSetSourcesToPdf()
{
    TFrm_DataModule* dm = fx_.dm.get();
    TFrm_DataModule_Firma* firma = fx_.firma.get();
    Rapor* rp = fx_.rp.get();

    // A second company in the registry; the chosen one is not the first row.
    data::Transaction tr(firma->IBDatabase);
    // gen_id draws the next value from the generator, so the new company gets an unused id.
    data::Query::execute(firma->IBDatabase, &tr,
                         "insert into firma_tanim (id, firma_kodu, unvani, data_yol) "
                         "values (gen_id(gen_firma_tanim_id, 1), 'IKI', :U, 'IKI')",
                         {{"U", QStringLiteral("İKİNCİ ŞİRKET")}});
    tr.commit();
    firma->Tbl_Firmalar->refresh();
    QVERIFY(firma->Tbl_Firmalar->locate("FIRMA_KODU", "IKI"));
    // currentRow above 0 proves the located company is not the first row, so company() must bind
    // the current row, not the first.
    QVERIFY(firma->Tbl_Firmalar->currentRow() > 0);

    // A grid-like dataset that has read only its first block, resting on its fourth row.
    data::DataSet stok(dm->IBDatabase, dm->Tr_List);
    stok.setSelectSql("select stok_kodu as kodu, stok_adi as adi, satis_fiyat as tutar from stok order by stok_kodu");
    // With blocks of 5, fewer than the 12 stock rows are read; the printout has to read the rest.
    stok.setFetchAll(false);
    stok.setFetchBlock(5);
    stok.open();
    QVERIFY(stok.rowCount() < 12);
    // Row 3 is the fourth by stok_kodu, the one the title line expects as ÜZÜM KURU 500 GR.
    stok.setCurrentRow(3);
    data::Query cari(dm->IBDatabase, dm->Tr_List, "select unvani, sehir from cari order by kodu");

    const QString out = pdf("stoklar.pdf");
    QVERIFY(rp->exportPdf("Stoklar.fr3", {rp->company(), {"R1", &stok}, {"R2", reports::querySource(cari)}}, out));
    const QString text = testsupport::pdfText(out);

    QVERIFY2(text.contains(QStringLiteral("İKİNCİ ŞİRKET")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Firma: IKI")));
    // DEMO is the first company; its absence shows F1 holds only the current row.
    QVERIFY2(!text.contains(QStringLiteral("DEMO")), "F1 is the chosen company's row only");
    QVERIFY(text.contains(QStringLiteral("Seçili: ÜZÜM KURU 500 GR"))); // R1 outside its band: the current row
    // simplified() collapses the spacing pdftotext leaves between the columns.
    for (const char* line : {"S001 ŞEKER 1 KG", "S003 İNCİR KURUSU 250 GR", "S005 ÖĞLE EKMEĞİ", "S012 DOMATES"})
        QVERIFY2(text.simplified().contains(QString::fromUtf8(line)), line);
    for (const char* price : {"34,90", "239,00", "329,00"})
        QVERIFY2(text.contains(QString::fromLatin1(price)), price);
    QVERIFY(text.contains(QStringLiteral("Ürün sayısı 12")));
    // The money format uses dot thousands and comma decimals: 1290.65 prints as 1.290,65.
    QVERIFY(text.contains(QStringLiteral("Toplam 1.290,65")));
    QVERIFY(text.simplified().contains(QStringLiteral("Cari: YILMAZ GIDA TİC. LTD. ŞTİ. / İZMİR")));
    QVERIFY(text.simplified().contains(QStringLiteral("Cari: ÖZTÜRK ÇİFTLİĞİ / BURSA")));

    // The bound dataset is left as the window had it: open, all rows read, same row.
    QVERIFY(stok.isOpen());
    QCOMPARE(stok.rowCount(), 12);
    QCOMPARE(stok.currentRow(), 3);
    QCOMPARE(stok.state(), data::DataSet::Browse);

    // Moves back to DEMO, which noBindingOutlivesItsPrintout expects on its printout.
    QVERIFY(firma->Tbl_Firmalar->locate("FIRMA_KODU", "DEMO"));
}

void TstDataModulRapor::variablesReachThePrintout()
{
    Rapor* rp = fx_.rp.get();
    QObject window;
    // Marked only for this export and unmarked right after, so later slots see no report window.
    rp->markReportWindow(&window, {[] { return QDate(2024, 1, 1); }, [] { return QDate(2024, 6, 30); },
                                   [] { return QStringLiteral("True"); }});
    const QString out = pdf("degiskenler.pdf");
    // No sources are bound; every value comes from the variables, the invoice amount being the
    // 1234.56 from initTestCase.
    QVERIFY(rp->exportPdf("Degiskenler.fr3", {}, out));
    rp->unmarkReportWindow(&window);
    const QString text = testsupport::pdfText(out).simplified();
    QVERIFY2(text.contains(QStringLiteral("Tarih: 01.01.2024 - 30.06.2024 / True")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("Yazı: BİNİKİYÜZOTUZDÖRT.TL / ELLİALTI.Kr")));
    QVERIFY(text.contains(QStringLiteral("Döviz: one thousand two hundred thirty four %56")));
}

void TstDataModulRapor::noBindingOutlivesItsPrintout()
{
    TFrm_DataModule* dm = fx_.dm.get();
    Rapor* rp = fx_.rp.get();
    data::DataSet stok(dm->IBDatabase, dm->Tr_List);
    stok.setSelectSql("select stok_kodu as kodu, stok_adi as adi, satis_fiyat as tutar from stok order by stok_kodu");
    stok.open();
    auto printWithoutR1 = [&](const QString& name) {
        const QString out = pdf(name);
        if (!rp->exportPdf("Stoklar.fr3", {rp->company()}, out))
            return QString();
        return testsupport::pdfText(out);
    };
    auto hasProducts = [](const QString& text) { return text.contains(QStringLiteral("ŞEKER")); };

    // Records each message box shown while it lives; only the missing template may raise one.
    ui::ScriptedResponder answers;
    QVERIFY(hasProducts([&] {
        const QString out = pdf("ilk.pdf");
        // Called inline so the first printout binds R1 and really shows the products.
        rp->exportPdf("Stoklar.fr3", {rp->company(), {"R1", &stok}}, out);
        return testsupport::pdfText(out);
    }()));

    // the next printout binds F1 only
    QString text = printWithoutR1("sonraki.pdf");
    QVERIFY2(text.contains(QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ")), qPrintable(text));
    QVERIFY(!hasProducts(text));
    // With R1 unbound, COUNT(R1) prints 0 instead of failing the export.
    QVERIFY(text.contains(QStringLiteral("Ürün sayısı 0")));

    // rows handed to a printout that failed
    QVERIFY(!rp->preview("Yok.fr3", {{"R1", &stok}}));
    QVERIFY(!hasProducts(printWithoutR1("hatadan-sonra.pdf")));

    // rows bound on the engine by hand and never printed
    rp->engine().bind("R1", std::make_shared<reports::DataSetSource>(&stok));
    QVERIFY(!hasProducts(printWithoutR1("elle.pdf")));

    QCOMPARE(answers.boxes().size(), 1); // the missing template only
    // Unbinding leaves the dataset open.
    QVERIFY(stok.isOpen());
}

void TstDataModulRapor::missingTemplate_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("preview") << "preview";
    QTest::newRow("print") << "print";
    QTest::newRow("design") << "design";
    QTest::newRow("pdf") << "pdf";
}

void TstDataModulRapor::missingTemplate()
{
    QFETCH(QString, operation);
    Rapor* rp = fx_.rp.get();
    ui::ScriptedResponder answers;
    // Rejects any dialog that opens, so a dialog cannot block the test, and happened() tells
    // whether one opened.
    testsupport::OnModal<QDialog> anyWindow([](QDialog* d) { d->reject(); });
    // Both the company and R1 are handed over, so the final check shows the failed call left no
    // binding on the engine.
    const Rapor::Bindings sources{rp->company(), {"R1", fx_.dm->Tbl_Fatura}};
    const QString out = tmp_.filePath("yok.pdf");
    bool ok = true;
    if (operation == "preview")
        ok = rp->preview("Yok.fr3", sources);
    else if (operation == "print")
        ok = rp->print("Yok.fr3", sources);
    else if (operation == "design")
        ok = rp->design("Yok.fr3", sources);
    else
        ok = rp->exportPdf("Yok.fr3", sources, out);
    QVERIFY(!ok);
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    // The path is shown with native separators, so on Windows it is written with backslashes.
    QCOMPARE(answers.last().text,
             QStringLiteral("Rapor şablonu bulunamadı: %1").arg(QDir::toNativeSeparators(tmp_.filePath("Yok.fr3"))));
    QVERIFY(!anyWindow.happened());
    QVERIFY(!QFile::exists(out));
    QVERIFY(!QFile::exists(tmp_.filePath("Yok.fr3"))); // the designer did not create it either
    QVERIFY(rp->engine().sources().isEmpty());
}

void TstDataModulRapor::designerQuestionGoesThroughMessageService()
{
    Rapor* rp = fx_.rp.get();
    const QString path = tmp_.filePath("Stoklar.fr3");
    // The template's bytes before the designer opens; an empty array if it cannot be read.
    const QByteArray before = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ui::ScriptedResponder answers;
    // The answers are used in order: Cancel for the first close, No for the second.
    answers.enqueue(ui::MessageButton::Cancel); // stays open
    answers.enqueue(ui::MessageButton::No);     // closes without saving
    testsupport::OnModal<report::Designer> designer([&](report::Designer* d) {
        QCOMPARE(d->path(), path);
        d->select(0, 0);
        // Moving the first item is a change, so closing asks whether to save.
        d->moveSelection(5, 0);
        d->close();
        // After Cancel the designer is still visible; the second close, answered No, closes it.
        QVERIFY(d->isVisible());
        d->close();
    });
    QVERIFY(rp->design("Stoklar.fr3", {rp->company()}));
    QVERIFY(designer.happened());
    QCOMPARE(answers.boxes().size(), 2);
    QCOMPARE(answers.last().caption, QStringLiteral("Onay"));
    QCOMPARE(answers.last().text, QStringLiteral("Değişiklikler kaydedilsin mi?"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::ReadOnly));
    // Answering No leaves the template byte for byte as it was.
    QCOMPARE(f.readAll(), before);
}

QTEST_MAIN(TstDataModulRapor)
#include "tst_datamodul_rapor.moc"
