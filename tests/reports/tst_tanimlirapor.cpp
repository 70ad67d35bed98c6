// The template picker in its label mode: the label folder's templates, folder moves, and
// the label queue as the database holds it reaching the preview and the designer.
#include "fixture.h"
#include "modal.h"

#include "data/dataset.h"
#include "data/transaction.h"
#include "report/designer.h"
#include "report/previewdialog.h"
#include "reports/tanimlirapor.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

// Each test builds its own picker window against template folders made in initTestCase.
class TstTanimliRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void listsTheLabelTemplates();
    void movesBetweenFolders();
    void printsTheQueueAsTheDatabaseHoldsIt();
    void designsTheSelectedTemplate();

private:
    testsupport::ReportFixture fx_;
    QTemporaryDir tmp_;
    // The label folder inside the temporary template folder.
    QString labels_;
};

void TstTanimliRapor::initTestCase()
{
    // QSKIP in initTestCase skips every test of the class.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QSKIP("pdftotext (poppler-utils) is not installed");
    fx_.open();
    // The template folder points into the temporary directory, and the label folder is taken from
    // it.
    fx_.rp->setTemplateFolder(tmp_.filePath("Rapor"));
    labels_ = fx_.rp->labelFolder();
    QVERIFY(QDir().mkpath(labels_ + "/Eski"));
    const QString shipped = QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor/Barkod/1.fr3");
    // The same template file is copied under four names, one of them in the Eski subfolder.
    for (const char* name : {"1.fr3", "2.fr3", "10.fr3", "Eski/5.fr3"})
        QVERIFY(QFile::copy(shipped, labels_ + u'/' + QString::fromLatin1(name)));
    // An empty file that is not a template, which the file list must leave out.
    QFile note(labels_ + "/notlar.txt");
    QVERIFY(note.open(QIODevice::WriteOnly));
}

void TstTanimliRapor::listsTheLabelTemplates()
{
    TFRMTANIMLIRAPOR w;
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Çıktı Tasarla"));
    QCOMPARE(w.folder(), labels_);
    QVERIFY(w.findChild<QComboBox*>("cb_surucu"));
    // The expected text includes the leading space and the & mnemonic.
    QCOMPARE(w.findChild<QPushButton*>("bt_tasarla")->text(), QStringLiteral(" &Tasarla"));
    QCOMPARE(w.findChild<QPushButton*>("bt_yazdir")->text(), QStringLiteral("&Yazdır"));
    QCOMPARE(w.findChild<QPushButton*>("bt_kapat")->text(), QStringLiteral("&Kapat"));
    QCOMPARE(w.findChild<QLabel*>("lbl_not")->text(),
             QStringLiteral("Çıktı tasarımları ve yeni  etiket tasarımları için iletişim kurunuz."));

    auto* files = w.findChild<QListWidget*>("lb_dosya");
    QStringList names;
    for (int i = 0; i < files->count(); ++i)
        names << files->item(i)->text();
    // Numeric order puts 10.fr3 after 2.fr3. The subfolder's template and notlar.txt are not
    // listed.
    QCOMPARE(names, (QStringList{"1.fr3", "2.fr3", "10.fr3"}));
    QCOMPARE(files->currentRow(), 0);
    // The first template is selected on opening.
    QCOMPARE(w.selectedFile(), labels_ + "/1.fr3");

    w.findChild<QPushButton*>("bt_kapat")->click();
    QVERIFY(!w.isVisible());
}

void TstTanimliRapor::movesBetweenFolders()
{
    TFRMTANIMLIRAPOR w;
    w.show();
    auto* folders = w.findChild<QListWidget*>("lb_klasor");
    auto* files = w.findChild<QListWidget*>("lb_dosya");
    // Folder names are compared trimmed, since the list items may carry padding.
    auto find = [folders](const QString& name) -> QListWidgetItem* {
        for (int i = 0; i < folders->count(); ++i)
            if (folders->item(i)->text().trimmed() == name)
                return folders->item(i);
        return nullptr;
    };
    QCOMPARE(folders->currentItem()->text().trimmed(), QStringLiteral("Barkod"));
    QVERIFY(find("Rapor"));

    QListWidgetItem* eski = find("Eski");
    QVERIFY(eski);
    // Double-clicking a folder enters it.
    testsupport::doubleClick(folders, folders->visualItemRect(eski).center());
    QCOMPARE(w.folder(), labels_ + "/Eski");
    QCOMPARE(files->count(), 1);
    QCOMPARE(w.selectedFile(), labels_ + "/Eski/5.fr3");

    folders->setCurrentItem(find("Rapor"));
    QTest::keyClick(folders, Qt::Key_Return);
    // From Eski, "Rapor" leads to the template folder itself.
    QCOMPARE(w.folder(), tmp_.filePath("Rapor"));
    QCOMPARE(files->count(), 0);
    // No templates there, so there is no selected file.
    QVERIFY(w.selectedFile().isEmpty());
    // nothing to print: nothing happens
    ui::ScriptedResponder answers;
    testsupport::OnModal<QDialog> anyWindow([](QDialog* d) { d->reject(); });
    w.findChild<QPushButton*>("bt_yazdir")->click();
    QVERIFY(!anyWindow.happened());
    QVERIFY(answers.boxes().isEmpty());
}

void TstTanimliRapor::printsTheQueueAsTheDatabaseHoldsIt()
{
    TFrm_DataModule* dm = fx_.dm.get();
    // Queues a label for the stock with the given code, with a copy count and a note in ozelalan1.
    auto enqueue = [dm](data::Transaction* tr, const char* code, int copies, const QString& note) {
        data::Query::execute(dm->IBDatabase, tr,
                             "insert into barkod (id, stok_kart_id, basim_adedi, ozelalan1) "
                             "select gen_id(gen_barkod_id, 1), id, :N, :O from stok where stok_kodu = :K",
                             {{"K", QString::fromLatin1(code)}, {"N", copies}, {"O", note}});
    };
    {
        data::Transaction tr(dm->IBDatabase);
        enqueue(&tr, "S001", 2, QStringLiteral("Raf 3"));
        // a barcode with a right check digit, so a symbol prints (the demo's own do not have one)
        data::Query::execute(dm->IBDatabase, &tr, "update stok set barkod = '8690000000081' where stok_kodu = 'S008'");
        tr.commit();
    }
    // The table reads the queue while it holds one row.
    dm->Tbl_Barkod->open();
    QCOMPARE(dm->Tbl_Barkod->rowCount(), 1);
    // another seat adds a label after this window read the queue
    {
        data::Transaction tr(dm->IBDatabase);
        enqueue(&tr, "S008", 1, QStringLiteral("Şarküteri"));
        tr.commit();
    }

    ui::ScriptedResponder answers;
    const QString out = testsupport::outputPath(tmp_, "etiket.pdf");
    QString exportError;
    testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(out, &exportError);
        d->accept();
    });
    TFRMTANIMLIRAPOR w;
    w.show();
    w.findChild<QPushButton*>("bt_yazdir")->click();
    QVERIFY(preview.happened());
    QVERIFY2(exportError.isEmpty(), qPrintable(exportError));
    QVERIFY(answers.boxes().isEmpty());
    // After printing, the table holds both rows, so the printed queue includes the label added
    // later.
    QCOMPARE(dm->Tbl_Barkod->rowCount(), 2);

    const QString text = testsupport::pdfText(out);
    QCOMPARE(text.count(QStringLiteral("ŞEKER 1 KG")), 2); // two copies
    QCOMPARE(text.count(QStringLiteral("BEYAZ PEYNİR")), 1);
    QVERIFY2(text.contains(QStringLiteral("34,90 TL")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("239,00 TL")));
    QVERIFY(text.contains(QStringLiteral("Raf 3")));
    QVERIFY(text.contains(QStringLiteral("Şarküteri")));
    // Spaces are removed so the barcode digits still match even if the text comes out in separate
    // groups.
    QVERIFY(QString(text).remove(u' ').contains(QStringLiteral("8690000000081"))); // the digits under the symbol
    QVERIFY(fx_.rp->engine().sources().isEmpty());
}

void TstTanimliRapor::designsTheSelectedTemplate()
{
    ui::ScriptedResponder answers;
    QString path;
    QStringList fields;
    QStringList queueFields;
    // Collects the designer's path, its top-level field names, and the fields under Fr_FU, then
    // closes it.
    testsupport::OnModal<report::Designer> designer([&](report::Designer* d) {
        path = d->path();
        const auto* tree = d->findChild<QTreeWidget*>("tv_alanlar");
        for (int i = 0; i < tree->topLevelItemCount(); ++i) {
            fields << tree->topLevelItem(i)->text(0);
            if (tree->topLevelItem(i)->text(0) == "Fr_FU")
                for (int c = 0; c < tree->topLevelItem(i)->childCount(); ++c)
                    queueFields << tree->topLevelItem(i)->child(c)->text(0);
        }
        d->close();
    });
    TFRMTANIMLIRAPOR w;
    w.show();
    // Row 1 is 2.fr3, given the file order 1, 2, 10.
    w.findChild<QListWidget*>("lb_dosya")->setCurrentRow(1);
    w.findChild<QPushButton*>("bt_tasarla")->click();
    QVERIFY(designer.happened());
    QCOMPARE(path, labels_ + "/2.fr3");
    // the designer offers the label queue's and the settings row's fields, and the variables
    QVERIFY2(fields.contains("Fr_FU") && fields.contains("Fr_FT") && fields.contains("Değişkenler"),
             qPrintable(fields.join(", ")));
    QVERIFY(queueFields.contains("BASIM_ADEDI") && queueFields.contains("STOK_ADI"));
    QVERIFY(answers.boxes().isEmpty());
    // The picker stays open after the designer closes.
    QVERIFY(w.isVisible());
}

QTEST_MAIN(TstTanimliRapor)
#include "tst_tanimlirapor.moc"
