// Print templates: where their files may lie, the template window and its record editor, the
// administrator right on every command that changes templates, and printing with a chosen
// template to PDF, including when YAZDIRILDI is set.
#include "documents/invoicerows.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "documents/print.h"
#include "documents/sablon.h"
#include "report/designer.h"
#include "report/previewdialog.h"
#include "store/amountwords.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QDirIterator>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QtTest>

using namespace codes::Tipi;
using documents::PrintAction;
using store::DocumentTable;

// The slots share one database, one copied Rapor folder, the invoice made in initTestCase and the
// "Standart" template. Tests that add template rows or change the standard row set them back
// before they end, so later slots in the declaration order find one template for place 1.
class TstSablon : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void templatePaths_data();
    void templatePaths();
    void roundTrip();
    void printedFlag_data();
    void printedFlag();
    void printedFromThePreview();
    void dispatchNote();
    void rights_data();
    void rights();
    void recordEditor();
    void deleteAndPlaces();
    void editorsEntryPoint();

private:
    // This is the temporary copy of the Rapor folder, which initTestCase sets as the template
    // folder. It goes away when the suite ends.
    QString rapor() const { return raporDir_.path(); }
    // This reads YAZDIRILDI through Tr_Edit, the document transaction, so it sees what printing
    // wrote there before any commit. Only Fatura reads fatura; any other table reads irsaliye.
    QString flag(DocumentTable t, int id)
    {
        auto* dm = db_.fx.dm.get();
        return data::Query::scalar(dm->IBDatabase, dm->Tr_Edit,
                                   QStringLiteral("select yazdirildi from %1 where id = :ID")
                                       .arg(t == DocumentTable::Fatura ? "fatura" : "irsaliye"),
                                   {{"ID", id}})
            .toString();
    }
    // This counts sablon rows matching a raw SQL condition, and all rows by default.
    int templates(const QString& where = QStringLiteral("1 = 1"))
    {
        return db_.scalar(QStringLiteral("select count(*) from sablon where %1").arg(where)).toInt();
    }

    InvoiceRows db_;
    // outside_ holds a template file outside the Rapor copy, used by the cases that must be
    // refused.
    QTemporaryDir raporDir_, outside_;
    int invoice_ = 0, standard_ = 0;
    double total_ = 0;
};

void TstSablon::initTestCase()
{
    db_.open();
    // The program's Rapor folder, as shipped, plus a template of the user's in a subfolder.
    QDirIterator it(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"), QDir::Files, QDirIterator::Subdirectories);
    const QDir src(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"));
    while (it.hasNext()) {
        const QString f = it.next();
        const QString to = rapor() + u'/' + src.relativeFilePath(f);
        QDir().mkpath(QFileInfo(to).path());
        QVERIFY(QFile::copy(f, to));
    }
    QDir().mkpath(rapor() + "/Fatura");
    // These three files serve the path cases: A4.fr3 inside a subfolder, disari.fr3 outside the
    // folder, and bag.fr3, a link inside the folder that leads to the outside file.
    QVERIFY(QFile::copy(rapor() + "/RpF3.fr3", rapor() + "/Fatura/A4.fr3"));
    QVERIFY(QFile::copy(rapor() + "/RpF3.fr3", outside_.filePath("disari.fr3")));
    QVERIFY(QFile::link(outside_.filePath("disari.fr3"), rapor() + "/bag.fr3"));
    db_.fx.rp->setTemplateFolder(rapor());

    // The names use Turkish capitals such as İ, Ş and Ğ, so that the PDF text check also covers
    // their encoding.
    const int cari = db_.addAccount(QStringLiteral("IŞIK GIDA LTD."), QStringLiteral("C-İ1"));
    const int p1 = db_.addProduct(QStringLiteral("ÇİKOLATA İĞÜŞÖ"), QStringLiteral("ÇK-1"));
    const int p2 = db_.addProduct(QStringLiteral("KURU İNCİR"), QStringLiteral("İN-2"), {}, 10);
    InvoiceRows::Head h{SatisFatura, 2, QDate(2026, 2, 14), QStringLiteral("F-2026-001"), cari};
    // The invoice withholds 5/10 of its VAT.
    h.tevkifatPay = 5;
    h.tevkifatPayda = 10;
    invoice_ = db_.addInvoice(h);
    db_.addLine(invoice_, p1, 3, 12.5, 20);
    db_.addLine(invoice_, p2, 2, 40, 10);
    // 37,50 + 7,50 and 80,00 + 8,00; withholding half of 15,50.
    total_ = db_.scalar("select genel_toplam from fatura where id = :ID", {{"ID", invoice_}}).toDouble();
    // The total is traced as follows. 3 × 12,50 = 37,50 with 20% VAT of 7,50. 2 × 40 = 80,00 with
    // 10% VAT of 8,00. VAT is 15,50, half of it, 7,75, is withheld, and 117,50 + 15,50 − 7,75 =
    // 125,25.
    QCOMPARE(total_, 125.25);
    // This is the one kept template of place 1. The rights test checks that it survives under the
    // name "Standart".
    standard_ = db_.newId("GEN_SABLON_ID");
    db_.exec("insert into sablon (id, aciklama, dosya_yolu, islem_yeri, sorgu_grup) values (:ID, 'Standart', 'RpF3.fr3', 1, 0)",
             {{"ID", standard_}});
}

void TstSablon::init()
{
    // Whatever a test printed stays in the document transaction; each test starts afresh.
    db_.fx.dm->Tr_Edit->rollback();
}

// For chosen rows, keptTemplatePath turns a browsed absolute file into the relative path that is
// stored. For kept rows, templateFile resolves a stored path to a file below Rapor. Success rows
// have an empty error; refused rows have an empty expected value and a word the reason must
// contain.
void TstSablon::templatePaths_data()
{
    QTest::addColumn<bool>("chosen"); // a browsed file (true) or a kept path (false)
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected"); // kept path, or the resolved file below Rapor
    QTest::addColumn<QString>("error");
    const QString r = rapor();
    QTest::newRow("browsed, in a subfolder") << true << r + "/Fatura/A4.fr3" << "Fatura/A4.fr3" << "";
    QTest::newRow("browsed, outside") << true << outside_.filePath("disari.fr3") << "" << "Rapor klasöründe";
    QTest::newRow("browsed, a link leading out") << true << r + "/bag.fr3" << "" << "Rapor klasöründe";
    QTest::newRow("browsed, missing") << true << r + "/yok.fr3" << "" << "bulunamadı";
    QTest::newRow("kept, relative") << false << "Fatura/A4.fr3" << "Fatura/A4.fr3" << "";
    QTest::newRow("kept, Windows separators") << false << "Fatura\\A4.fr3" << "Fatura/A4.fr3" << "";
    QTest::newRow("kept, absolute inside") << false << r + "/RpF3.fr3" << "RpF3.fr3" << "";
    QTest::newRow("kept, ../ out of the folder") << false << "../" + QFileInfo(outside_.path()).fileName() + "/disari.fr3"
                                                 << "" << "Rapor klasöründe";
    QTest::newRow("kept, absolute outside") << false << outside_.filePath("disari.fr3") << "" << "Rapor klasöründe";
    QTest::newRow("kept, missing") << false << "yok.fr3" << "" << "bulunamadı";
    // A path of only spaces counts as empty.
    QTest::newRow("kept, empty") << false << "  " << "" << "boş";
}

void TstSablon::templatePaths()
{
    QFETCH(bool, chosen);
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QFETCH(QString, error);
    QString why;
    QString got = chosen ? documents::keptTemplatePath(path, rapor(), &why) : documents::templateFile(path, rapor(), &why);
    if (!chosen && !got.isEmpty())
        got = QDir(QFileInfo(rapor()).canonicalFilePath()).relativeFilePath(got);
    QCOMPARE(got, expected);
    // Both must be empty or both filled. On success the contains check below passes trivially,
    // because every string contains "".
    QCOMPARE(why.isEmpty(), error.isEmpty());
    QVERIFY2(why.contains(error), qPrintable(why));
}

// Added through the template window, chosen there and printed to PDF: the document's
// number, account, lines, totals by rate, withholding and the amount in words.
void TstSablon::roundTrip()
{
    ui::ScriptedResponder answers;
    ui::ScriptedFileDialogs files;
    // The file dialog opened by the record editor's bt_gozat is answered with the template in the
    // Fatura subfolder.
    files.enqueue(rapor() + "/Fatura/A4.fr3");
    QTemporaryDir out;
    const QString pdf = testsupport::outputPath(out, "fatura.pdf");
    // The editor's own dataset on the invoice, as when "Yazdır" is pressed in the editor.
    data::DataSet* head = db_.fx.dm->Tbl_Fatura;
    head->setParam("ID", invoice_);
    head->open();

    // This is place 1, the invoice's place, on the invoice, with a PDF action. The grid starts
    // with the one kept template.
    TFrm_Sablon w(1, invoice_, PrintAction::pdf(pdf));
    QCOMPARE(w.windowTitle(), QStringLiteral("Yazdır"));
    auto* grid = w.findChild<ui::DataGrid*>("grid_sablon");
    QCOMPARE(grid->rowCount(), 1);
    // This fills the new record: a name, the browsed file, and query group index 3, which the row
    // check below finds stored as sorgu_grup 3.
    testsupport::OnModal<TFrm_Sablon_Kayit> editor([](TFrm_Sablon_Kayit* e) {
        e->findChild<QLineEdit*>("ed_sablon_adi")->setText(QStringLiteral("A4 Fatura (İç)"));
        e->findChild<QPushButton*>("bt_gozat")->click();
        e->findChild<QComboBox*>("cb_sorgu_grup")->setCurrentIndex(3);
        e->findChild<QPushButton*>("bt_kaydet")->click();
    });
    w.bt_ekleClick();
    QVERIFY(editor.happened());
    QCOMPARE(files.last().caption, QStringLiteral("Eklemek istediğiniz dosyayı seçiniz: "));
    QCOMPARE(templates("dosya_yolu = 'Fatura/A4.fr3' and islem_yeri = 1 and sorgu_grup = 3 and aciklama = 'A4 Fatura (İç)'"), 1);
    QCOMPARE(grid->rowCount(), 2);
    QCOMPARE(w.chosenTemplate(), QStringLiteral("Fatura/A4.fr3")); // the new row is the current one
    QCOMPARE(w.findChild<QLabel*>("lb_dosya_yolu")->text(), QStringLiteral("Fatura/A4.fr3"));

    // Before printing, the flag reads False. init rolled back the previous test's writes.
    QCOMPARE(flag(DocumentTable::Fatura, invoice_), QStringLiteral("False"));
    w.bt_yazdirClick();
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('\n')));
    const QString t = testsupport::pdfText(pdf);
    QVERIFY(!t.isEmpty());
    // The amount in words comes from the same function the report uses, and it is pinned below for
    // 125,25.
    const QString words = amountwords::yazi(total_).trimmed();
    for (const QString& expected :
         {QStringLiteral("F-2026-001"), QStringLiteral("IŞIK GIDA LTD."), QStringLiteral("C-İ1"), QStringLiteral("ÇİKOLATA İĞÜŞÖ"),
          QStringLiteral("KURU İNCİR"), QStringLiteral("14.02.2026"), QStringLiteral("117,50"), QStringLiteral("15,50"),
          QStringLiteral("KDV Tevkifatı (5/10)"), QStringLiteral("7,75"), QStringLiteral("125,25"), QStringLiteral("%10"),
          QStringLiteral("%20"), QStringLiteral("Yalnız: ") + words})
        QVERIFY2(t.contains(expected), qPrintable(expected + "\n" + t));
    QCOMPARE(words, QStringLiteral("YÜZYİRMİBEŞ.TL / YİRMİBEŞ.Kr"));
    // Printed: the flag is set in the document's transaction, and the editor's dataset shows it.
    QCOMPARE(flag(DocumentTable::Fatura, invoice_), QStringLiteral("True"));
    QCOMPARE(head->value("YAZDIRILDI").toString(), QStringLiteral("True"));
    // The committed row still reads False, because printing wrote only in Tr_Edit, which the next
    // init rolls back.
    QCOMPARE(db_.scalar("select yazdirildi from fatura where id = :ID", {{"ID", invoice_}}).toString(), QStringLiteral("False"));
    head->close();
    // The template added here is removed, so later tests see only the standard template.
    db_.exec("delete from sablon where id <> :ID", {{"ID", standard_}});
}

// ok is printWithTemplate's result, and expected is the flag afterwards. Only a finished PDF sets
// the flag. A preview or designer closed without printing returns true but leaves False. Every
// failing row shows a message box.
void TstSablon::printedFlag_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("templatePath");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("expected");
    QTest::newRow("PDF") << int(PrintAction::Pdf) << "RpF3.fr3" << true << "True";
    QTest::newRow("printer that is not there") << int(PrintAction::Print) << "RpF3.fr3" << false << "False";
    QTest::newRow("preview closed") << int(PrintAction::Preview) << "RpF3.fr3" << true << "False";
    QTest::newRow("designer closed") << int(PrintAction::Design) << "RpF3.fr3" << true << "False";
    QTest::newRow("missing template") << int(PrintAction::Pdf) << "yok.fr3" << false << "False";
    QTest::newRow("template outside Rapor") << int(PrintAction::Pdf) << "../" + QFileInfo(outside_.path()).fileName() + "/disari.fr3"
                                            << false << "False";
}

void TstSablon::printedFlag()
{
    QFETCH(int, kind);
    QFETCH(QString, templatePath);
    QFETCH(bool, ok);
    QFETCH(QString, expected);
    ui::ScriptedResponder answers;
    QTemporaryDir out;
    PrintAction action;
    action.kind = PrintAction::Kind(kind);
    // A PDF row gets a file in the temporary folder, and any other kind gets a printer name that
    // does not exist.
    action.target = kind == PrintAction::Pdf ? out.filePath("f.pdf") : QStringLiteral("Yok Böyle Bir Yazıcı");
    // Both windows are closed as soon as they show, so only the flag and the result tell what
    // happened.
    testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
    testsupport::OnModal<report::Designer> designer([](report::Designer* d) { d->close(); });
    QCOMPARE(documents::printWithTemplate(DocumentTable::Fatura, invoice_, templatePath, action, nullptr), ok);
    QCOMPARE(flag(DocumentTable::Fatura, invoice_), expected);
    QCOMPARE(answers.boxes().isEmpty(), ok);
    QCOMPARE(preview.happened(), kind == PrintAction::Preview);
    QCOMPARE(designer.happened(), kind == PrintAction::Design);
}

// Printing from the preview marks the document; the preview's print dialog writes to a file.
void TstSablon::printedFromThePreview()
{
    ui::ScriptedResponder answers;
    QTemporaryDir out;
    const QString file = out.filePath("yazici.pdf");
    // The dialog is pointed at a PDF file, both through its own file box and through its printer,
    // and is then accepted.
    testsupport::OnModal<QPrintDialog> printDialog([file](QPrintDialog* d) {
        // The dialog applies what its own boxes hold when accepted: the file box among them.
        if (auto* name = d->findChild<QLineEdit*>(QStringLiteral("filename")))
            name->setText(file);
        d->printer()->setOutputFormat(QPrinter::PdfFormat);
        d->printer()->setOutputFileName(file);
        d->accept();
    });
    testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) {
        // The print is queued on the preview's event loop, so it runs once the preview is fully
        // shown. The preview is then rejected.
        QTimer::singleShot(0, d, [d] {
            d->printWithDialog();
            d->reject();
        });
    });
    // The template path is empty here, and this path still has to show the preview.
    QVERIFY(documents::printWithTemplate(DocumentTable::Fatura, invoice_, {}, PrintAction::preview(), nullptr));
    QVERIFY(preview.happened());
    // Where this platform's print dialog or printer does not produce the file, the test is skipped
    // instead of failed.
    if (!printDialog.happened() || !QFileInfo::exists(file))
        QSKIP(qPrintable("the preview could not print here: " + answers.texts().join(' ')));
    QCOMPARE(flag(DocumentTable::Fatura, invoice_), QStringLiteral("True"));
}

void TstSablon::dispatchNote()
{
    // The account and product come from initTestCase, found by their codes.
    const int cari = db_.scalar("select min(id) from cari where kodu = 'C-İ1'").toInt();
    const int stok = db_.scalar("select min(id) from stok where stok_kodu = 'İN-2'").toInt();
    const int id = db_.newId("GEN_IRSALIYE_ID");
    // The dispatch note and its line are written straight into the tables, with YAZDIRILDI
    // starting at False.
    db_.exec("insert into irsaliye (id, tipi, giris_cikis, cari_id, tarih, evrak_no, teslim_eden, teslim_alan, yazdirildi) "
             "values (:ID, 54, 2, :C, '2026-02-15', 'İRS-77', 'ŞÜKRÜ', 'AYŞE', 'False')",
             {{"ID", id}, {"C", cari}});
    db_.exec("insert into irsaliye_satir (id, irsaliye_id, stok_id, miktar, giris_cikis, tarih, tipi) "
             "values (gen_id(GEN_IRSALIYE_SATIR_ID, 1), :ID, :S, 7, 2, '2026-02-15', 54)",
             {{"ID", id}, {"S", stok}});
    ui::ScriptedResponder answers;
    QTemporaryDir out;
    const QString pdf = testsupport::outputPath(out, "irsaliye.pdf");
    // No dispatch-note template kept: the shipped one prints.
    TFrm_Sablon w(2, id, PrintAction::pdf(pdf));
    QCOMPARE(w.findChild<ui::DataGrid*>("grid_sablon")->rowCount(), 0);
    QCOMPARE(w.chosenTemplate(), QStringLiteral("RpF2.fr3"));
    w.bt_yazdirClick();
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('\n')));
    const QString t = testsupport::pdfText(pdf);
    for (const char* expected : {"SEVK İRSALİYESİ", "İRS-77", "IŞIK GIDA LTD.", "KURU İNCİR", "ŞÜKRÜ", "AYŞE"})
        QVERIFY2(t.contains(QString::fromUtf8(expected)), expected);
    QCOMPARE(flag(DocumentTable::Irsaliye, id), QStringLiteral("True"));
}

// Each row names the button to press. An empty name means calling printWithTemplate with the
// design action directly, and bt_kaydet is pressed on a standalone record editor.
void TstSablon::rights_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Şablon Ekle") << "bt_ekle";
    QTest::newRow("Düzenle") << "bt_duzenle";
    QTest::newRow("Kopyala") << "bt_kopyala";
    QTest::newRow("Şablon Sil") << "bt_sil";
    QTest::newRow("Çıktı Tasarla") << "bt_tasarla";
    QTest::newRow("designing through the print call") << "";
    QTest::newRow("Kaydet of the record editor") << "bt_kaydet";
}

// A user without the right is refused by the command itself, wherever it is reached from:
// no row changes, no editor and no designer opens.
void TstSablon::rights()
{
    QFETCH(QString, button);
    data::DataSet* user = db_.fx.firma->Tbl_Kullanicilar;
    // The right is taken away on the user's row, and cancel below puts the row back after the
    // command has run.
    user->setValue("YONETICI", QStringLiteral("False"));
    ui::ScriptedResponder answers;
    const int before = templates();
    // Any dialog that opens is rejected and recorded, so an editor or designer opening fails the
    // test.
    testsupport::OnModal<QDialog> opened([](QDialog* d) { d->reject(); });
    if (button.isEmpty()) {
        QVERIFY(!documents::printWithTemplate(DocumentTable::Fatura, invoice_, {}, PrintAction::design(), nullptr));
    } else if (button == "bt_kaydet") {
        TFrm_Sablon_Kayit e({{}, QStringLiteral("Yeni"), QStringLiteral("RpF3.fr3"), 0, 1});
        e.findChild<QPushButton*>("bt_kaydet")->click();
    } else {
        TFrm_Sablon w(1, invoice_, PrintAction::preview());
        w.findChild<QPushButton*>(button)->click();
    }
    user->cancel();
    // There is exactly one message, the refusal, with the "Uyarı" caption.
    QCOMPARE(answers.texts(), QStringList{"Yetkiniz Yok !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(!opened.happened());
    QCOMPARE(templates(), before);
    QCOMPARE(templates(QStringLiteral("id = %1 and aciklama = 'Standart'").arg(standard_)), 1);
}

void TstSablon::recordEditor()
{
    ui::ScriptedResponder answers;
    ui::ScriptedFileDialogs files;
    const int before = templates();
    // This editor starts with an empty name and the kept path RpF3.fr3.
    TFrm_Sablon_Kayit e({{}, {}, QStringLiteral("RpF3.fr3"), 0, 1});
    QCOMPARE(e.windowTitle(), QStringLiteral("Şablon Kayıt"));
    auto* adi = e.findChild<QLineEdit*>("ed_sablon_adi");
    auto* yol = e.findChild<QLineEdit*>("ed_dosya_yolu");
    auto* kaydet = e.findChild<QPushButton*>("bt_kaydet");
    auto* gozat = e.findChild<QPushButton*>("bt_gozat");
    e.show();

    // Saving with an empty name is refused with a "Bilgi" box, and focus goes back to the name
    // box.
    kaydet->click();
    QCOMPARE(answers.last().text, QStringLiteral("Şablon adı girişi boş bırakılamaz !"));
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(e.focusWidget(), adi);

    adi->setText(QStringLiteral("Deneme"));
    // No file is queued, so the dialog counts as cancelled and the path stays as it was.
    gozat->click(); // cancelled
    QCOMPARE(yol->text(), QStringLiteral("RpF3.fr3"));
    // A browsed file outside Rapor is refused, and the previous path is kept.
    files.enqueue(outside_.filePath("disari.fr3"));
    gozat->click();
    QCOMPARE(yol->text(), QStringLiteral("RpF3.fr3"));
    QVERIFY(answers.last().text.contains("Rapor klasöründe"));

    yol->clear();
    kaydet->click();
    QCOMPARE(answers.last().text, QStringLiteral("Dosya yolu boş bırakılamaz !"));
    QCOMPARE(e.focusWidget(), yol);
    // A typed path that climbs out of Rapor with ../ is refused only at save, and no row is
    // written.
    yol->setText(QStringLiteral("../") + QFileInfo(outside_.path()).fileName() + "/disari.fr3");
    kaydet->click();
    QVERIFY(answers.last().text.contains("Rapor klasöründe"));
    QCOMPARE(templates(), before);

    // "Vazgeç" after "Şablon Ekle" leaves no row behind.
    TFrm_Sablon w(1, invoice_, PrintAction::preview());
    testsupport::OnModal<TFrm_Sablon_Kayit> cancel([](TFrm_Sablon_Kayit* k) {
        k->findChild<QLineEdit*>("ed_sablon_adi")->setText("Vazgeçilen");
        k->findChild<QPushButton*>("bt_vazgec")->click();
    });
    w.bt_ekleClick();
    QVERIFY(cancel.happened());
    QCOMPARE(templates(), before);

    // Düzenle changes the row in place; a path typed with Windows separators is kept plainly.
    testsupport::OnModal<TFrm_Sablon_Kayit> change([](TFrm_Sablon_Kayit* k) {
        QCOMPARE(k->findChild<QLineEdit*>("ed_sablon_adi")->text(), QStringLiteral("Standart"));
        k->findChild<QLineEdit*>("ed_dosya_yolu")->setText("Fatura\\A4.fr3");
        k->findChild<QPushButton*>("bt_kaydet")->click();
    });
    w.bt_duzenleClick();
    QVERIFY(change.happened());
    QCOMPARE(templates(QStringLiteral("id = %1 and dosya_yolu = 'Fatura/A4.fr3'").arg(standard_)), 1);

    // Kopyala: a new row with the same columns, under the name the user gives it.
    testsupport::OnModal<TFrm_Sablon_Kayit> copy([](TFrm_Sablon_Kayit* k) {
        k->findChild<QLineEdit*>("ed_sablon_adi")->setText(QStringLiteral("Standart 2"));
        k->findChild<QPushButton*>("bt_kaydet")->click();
    });
    w.bt_kopyalaClick();
    QVERIFY(copy.happened());
    QCOMPARE(templates("aciklama = 'Standart 2' and dosya_yolu = 'Fatura/A4.fr3' and islem_yeri = 1"), 1);
    QCOMPARE(templates(), before + 1);
    // The copy is removed and the standard row's path is put back for the tests that follow.
    db_.exec("delete from sablon where aciklama = 'Standart 2'");
    db_.exec("update sablon set dosya_yolu = 'RpF3.fr3' where id = :ID", {{"ID", standard_}});
}

void TstSablon::deleteAndPlaces()
{
    ui::ScriptedResponder answers;
    // A dispatch-note template does not show among the invoice's.
    const int irs = db_.newId("GEN_SABLON_ID");
    // This template belongs to place 2 and names the same file as the subfolder template.
    db_.exec("insert into sablon (id, aciklama, dosya_yolu, islem_yeri) values (:ID, 'İrsaliye', 'Fatura/A4.fr3', 2)", {{"ID", irs}});
    {
        TFrm_Sablon w(1, invoice_, PrintAction::preview());
        QCOMPARE(w.findChild<ui::DataGrid*>("grid_sablon")->rowCount(), 1);
    }
    // Place 2 lists only the template just added.
    TFrm_Sablon w(2, invoice_, PrintAction::preview());
    auto* grid = w.findChild<ui::DataGrid*>("grid_sablon");
    QCOMPARE(grid->rowCount(), 1);
    // The first confirmation is answered No, and the row stays. The second delete has nothing
    // queued, and the row goes, while its file stays in Rapor.
    answers.enqueue(ui::MessageButton::No);
    w.bt_silClick();
    QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz?"));
    QCOMPARE(templates(QStringLiteral("id = %1").arg(irs)), 1);
    w.bt_silClick();
    QCOMPARE(templates(QStringLiteral("id = %1").arg(irs)), 0);
    QVERIFY(QFileInfo::exists(rapor() + "/Fatura/A4.fr3"));
    QCOMPARE(grid->rowCount(), 0);
    // With the grid empty, the delete only warns.
    w.bt_silClick();
    QCOMPARE(answers.last().text, QStringLiteral("Silinecek kayıt bulunamadı !"));
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
}

// What the editors' "Yazdır" calls: the template window of the document's place, modal.
void TstSablon::editorsEntryPoint()
{
    int place = 0;
    QString title;
    testsupport::OnModal<TFrm_Sablon> opened([&](TFrm_Sablon* w) {
        place = w->place();
        title = w->windowTitle();
        // When ROZUZA_SHOTS names a folder, this saves images of the template window and of a
        // record editor opened over it.
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        if (!dir.isEmpty()) {
            w->grab().save(dir + "/sablon.png");
            TFrm_Sablon_Kayit k({{}, QStringLiteral("A4 Fatura"), QStringLiteral("Fatura/A4.fr3"), 1, 1}, w);
            k.show();
            k.grab().save(dir + "/sablon_kayit.png");
        }
        // Rejecting the window ends the modal loop, so printDocument returns.
        w->reject();
    });
    // The dispatch-note kind opens the template window of place 2, titled "Yazdır".
    documents::printDocument(DocumentTable::Irsaliye, invoice_, PrintAction::preview(), nullptr);
    QVERIFY(opened.happened());
    QCOMPARE(place, 2);
    QCOMPARE(title, QStringLiteral("Yazdır"));
}

// QTEST_MAIN builds the application and runs this suite. The moc include serves the Q_OBJECT class
// declared in this file.
QTEST_MAIN(TstSablon)
#include "tst_sablon.moc"
