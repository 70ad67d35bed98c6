// The label window over the demo company, opened by the main window's command: the queue
// (selected and listed products in, copies and free texts edited, one row or all out, the
// latter only after a yes), and every label template printed to PDF: the PDF renders, the
// barcode's digits and the names come out, each label as many times as its copies.
#include "reports/fixture.h"

#include "data/dataset.h"
#include "data/query.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "tools/barkod_yazdir.h"
#include "tools/fiyat_guncelle.h"
#include "tools/labelqueue.h"
#include "tools/registration.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"

#include <QAbstractItemView>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QtTest>

class TstLabels : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void queueRoundTrip();
    void templates_data();
    void templates();
    void priceWindowFromTheMenu();

private:
    // Opens a second connection on the same database file and reads one value in a transaction of
    // its own, so it sees only what has been committed and not the pending edits of the fixture's
    // transactions.
    int committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database other;
        other.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        other.open();
        data::Transaction tr(&other);
        return data::Query::scalar(&other, &tr, sql, params).toInt();
    }
    // Runs the label command twice and returns null if the second run leaves a different window as
    // the instance, so callers can check that the window is a single instance.
    TFrm_Barkod_Yazdir* openWindow();
    // Finds the column whose horizontal header carries the field name under Qt::UserRole and edits
    // the cell through the view's model; if no column matches, the test fails with the field name.
    void setCell(ui::DataGrid* grid, int row, const QString& field, const QVariant& value);
    testsupport::ReportFixture fx_;
    std::unique_ptr<TFrm_Ana_Form> main_;
    // Records every message box the code shows and answers each one from the queue filled with
    // enqueue.
    std::unique_ptr<ui::ScriptedResponder> answers_;
    // Holds the PDFs, rendered pages and the fallback screenshots; it lives as long as the test
    // object, so every test function writes into the same directory.
    QTemporaryDir tmp_;
};

// Opens the demo company once for the whole run and positions the users table on the YONETICI row
// before the windows are registered; if that row is missing, the whole run stops.
void TstLabels::initTestCase()
{
    fx_.open();
    fx_.firma->Tbl_Kullanicilar->open();
    QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    tools::registerWindows();
}

// Each test function gets a fresh responder and main window; the responder is created first, so
// boxes shown while the main window is built are recorded too.
void TstLabels::init()
{
    answers_ = std::make_unique<ui::ScriptedResponder>();
    main_ = std::make_unique<TFrm_Ana_Form>();
}

// Deletes a label window that is still open while the main window that opened it still exists,
// then empties the barkod queue table and commits it, so every test starts with an empty queue.
void TstLabels::cleanup()
{
    if (TFrm_Barkod_Yazdir::instance)
        delete TFrm_Barkod_Yazdir::instance.get();
    main_.reset();
    answers_.reset();
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "delete from barkod");
    fx_.dm->Tr_Edit1->commitRetaining();
}

TFrm_Barkod_Yazdir* TstLabels::openWindow()
{
    main_->run(shell::Cmd::BarkodYazdir);
    TFrm_Barkod_Yazdir* w = TFrm_Barkod_Yazdir::instance.get();
    if (w) {
        main_->run(shell::Cmd::BarkodYazdir); // a second time: the same window
        if (TFrm_Barkod_Yazdir::instance.get() != w)
            return nullptr;
    }
    return w;
}

void TstLabels::setCell(ui::DataGrid* grid, int row, const QString& field, const QVariant& value)
{
    QAbstractItemModel* model = grid->findChild<QAbstractItemView*>()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        if (model->headerData(c, Qt::Horizontal, Qt::UserRole).toString() == field) {
            QVERIFY(model->setData(model->index(row, c), value, Qt::EditRole));
            return;
        }
    // Reached only when no header matched; QFAIL ends the test with the missing field name as its
    // message.
    QFAIL(qPrintable(field));
}

void TstLabels::queueRoundTrip()
{
    TFrm_Barkod_Yazdir* w = openWindow();
    QVERIFY(w);
    QCOMPARE(w->tabs()->currentIndex(), 0);
    // With nothing listed, each of the four buttons only shows a message; the four expected texts
    // below are compared in the order of the clicks.
    for (const char* b : {"bt_kopyala", "bt_duzenle", "bt_incele", "bt_sil"}) // nothing listed yet
        w->findChild<QPushButton*>(b)->click();
    QCOMPARE(answers_->texts(), (QStringList{"Kayıt bulunamadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !"}));
    w->findChild<QPushButton*>("bt_sorgula")->click();
    // The number of listed products is the count that the transfer-all button is expected to add
    // to the queue.
    const int listed = w->products()->rowCount();
    QVERIFY(listed >= 3);
    // Each click adds another row even for the same product, and each addition is committed at
    // once, which the separate connection in committed shows.
    w->findChild<QPushButton*>("bt_secili_aktar")->click();
    w->findChild<QPushButton*>("bt_secili_aktar")->click(); // twice: two rows
    QCOMPARE(committed("select count(*) from barkod"), 2);
    w->findChild<QPushButton*>("bt_tum_aktar")->click();
    QCOMPARE(committed("select count(*) from barkod"), 2 + listed);
    // Every queued row starts with one copy, whichever button added it.
    QCOMPARE(committed("select count(*) from barkod where basim_adedi = 1"), 2 + listed);
    QCOMPARE(w->queue()->rowCount(), 2 + listed);

    // The first row's edits are deleted together with the row: the count drops by one and the
    // special text never reaches the database.
    setCell(w->queueGrid(), 0, "BASIM_ADEDI", 4);
    setCell(w->queueGrid(), 0, "OZELALAN1", QStringLiteral("İNDİRİM"));
    w->findChild<QPushButton*>("bt_secili_sil")->click(); // the current row is the first
    QCOMPARE(committed("select count(*) from barkod"), 1 + listed);
    QCOMPARE(committed("select count(*) from barkod where ozelalan1 = 'İNDİRİM'"), 0);
    // After the deletion, row 0 is the former second row. With 3 listed products, 4 rows remain;
    // setting 3 copies on one of them gives a sum of 3 + 1 + 1 + 1 = 6, which is 3 + listed.
    setCell(w->queueGrid(), 0, "BASIM_ADEDI", 3);
    setCell(w->queueGrid(), 0, "OZELALAN2", QStringLiteral("Şok fiyat"));
    QVERIFY(w->labelsToPdf(1, tmp_.filePath("kuyruk.pdf"))); // printing commits the edits
    QCOMPARE(committed("select sum(basim_adedi) from barkod"), 3 + listed);
    QCOMPARE(committed("select count(*) from barkod where ozelalan2 = 'Şok fiyat'"), 1);

    // Answering No keeps every row; the box must carry the "Bilgi" caption, and only the following
    // Yes empties both the table and the grid.
    answers_->enqueue(ui::MessageButton::No);
    w->findChild<QPushButton*>("bt_tum_sil")->click();
    QCOMPARE(answers_->last().caption, QStringLiteral("Bilgi"));
    QCOMPARE(committed("select count(*) from barkod"), 1 + listed);
    answers_->enqueue(ui::MessageButton::Yes);
    w->findChild<QPushButton*>("bt_tum_sil")->click();
    QCOMPARE(committed("select count(*) from barkod"), 0);
    QCOMPARE(w->queue()->rowCount(), 0);
    w->tabs()->setCurrentIndex(1);
    w->resize(1100, 680);
    // Screenshots go to ROZUZA_SHOTS when it is set, otherwise into the temporary directory, so
    // this step runs either way.
    QDir().mkpath(qEnvironmentVariable("ROZUZA_SHOTS", tmp_.path()));
    w->grab().save(qEnvironmentVariable("ROZUZA_SHOTS", tmp_.path()) + "/TFrm_Barkod_Yazdir.png");
}

void TstLabels::templates_data()
{
    // One row per template from 1 to TemplateCount, named by its caption. Templates 3, 13, 17, 21
    // and 22 are not checked for the barcode digits, and template 12 is not checked for the
    // product name.
    QTest::addColumn<int>("n");
    QTest::addColumn<bool>("eanDigits");
    QTest::addColumn<bool>("name");
    for (int n = 1; n <= tools::labels::TemplateCount; ++n) {
        const bool digits = !QList<int>{3, 13, 17, 21, 22}.contains(n);
        QTest::newRow(qPrintable(tools::labels::templateCaption(n))) << n << digits << (n != 12);
    }
}

void TstLabels::templates()
{
    QFETCH(int, n);
    QFETCH(bool, eanDigits);
    QFETCH(bool, name);
    // Two products with valid EAN-13 barcodes, one weighed in kg, with 3 and 1 copies.
    data::Query q(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1,
                  "select first 2 id, barkod, stok_adi from stok where char_length(barkod) = 13 and stok_adi is not null order by id");
    q.exec();
    QList<int> ids;
    QStringList barcodes, names;
    while (q.next()) {
        ids << q.value(0).toInt();
        barcodes << q.value(1).toString();
        names << q.value(2).toString();
    }
    q.close();
    // The setup needs exactly two products with a 13-character barcode and a name; ids.at(0) gets
    // the piece unit with a weight of 0.5 and 3 copies, while ids.at(1) gets kg and keeps 1 copy.
    QCOMPARE(ids.size(), 2);
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "update stok set birim = 'kg' where id = :ID", {{"ID", ids.at(1)}});
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "update stok set birim = 'ADET', agirlik = 0.5 where id = :ID", {{"ID", ids.at(0)}});
    tools::labels::addProducts(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, ids);
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "update barkod set basim_adedi = 3 where stok_kart_id = :ID",
                         {{"ID", ids.at(0)}});
    // commitRetaining commits the setup but keeps the transaction usable, because the same
    // transaction restores the products at the end.
    fx_.dm->Tr_Edit1->commitRetaining();

    // The window is built directly and not through the main window's command; if printing fails,
    // the texts of any boxes shown become the failure message.
    TFrm_Barkod_Yazdir w;
    const QString pdf = testsupport::outputPath(tmp_, QStringLiteral("etiket-%1.pdf").arg(n));
    QVERIFY2(w.labelsToPdf(n, pdf), qPrintable(answers_->texts().join('\n')));
    QProcess text;
    // pdftotext writes the PDF's text to stdout; a nonzero exit code or a run longer than 30
    // seconds fails the test.
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    QCOMPARE(text.exitCode(), 0);
    QString words = QString::fromUtf8(text.readAllStandardOutput());
    QProcess render;
    // pdftoppm renders only page 1 at 40 dpi; the page number in the output name may be
    // zero-padded, so both sayfa-1.png and sayfa-01.png are accepted.
    render.start("pdftoppm", {"-r", "40", "-png", "-f", "1", "-l", "1", pdf, tmp_.filePath("sayfa")});
    QVERIFY(render.waitForFinished(30000));
    QCOMPARE(render.exitCode(), 0);
    QVERIFY(QFileInfo(tmp_.filePath("sayfa-1.png")).size() > 0 || QFileInfo(tmp_.filePath("sayfa-01.png")).size() > 0);

    // All whitespace is stripped from the extracted text and from the name, so a line break or
    // layout spacing inside a label cannot break the match.
    words.remove(QRegularExpression("\\s"));
    const QString first = QString(names.at(0)).remove(QRegularExpression("\\s"));
    if (name)
        QVERIFY2(words.contains(first), qPrintable(words.left(300)));
    if (eanDigits)
        QVERIFY2(words.contains(barcodes.at(0)), qPrintable(barcodes.at(0) + " / " + words.left(300)));
    if (n == 10) // one label a page: three copies of the first product
        QCOMPARE(words.count(first), 3);
    if (n == 2) { // half a kilo sold by the piece: its price per kg; the kg product: "/KG" on its price
        const double withVat = data::Query::scalar(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1,
                                                   "select kdvli_fiyat(satis_fiyat, satis_kdv_durum, kdv) "
                                                   "from stok where id = :ID", {{"ID", ids.at(0)}}).toDouble();
        // The piece product weighs 0.5 kg, so its price per kg is twice its price with VAT: 12.34
        // gives 24.68, formatted in the Turkish locale as "24,68", and with spaces stripped the
        // text reads BirimFiyat:24,68TL/KG.
        const QString perKg = QStringLiteral("BirimFiyat:%1TL/KG").arg(QLocale(QLocale::Turkish).toString(withVat * 2, 'f', 2));
        QVERIFY2(words.contains(perKg), qPrintable(perKg + " / " + words.left(400)));
        QCOMPARE(words.count(QStringLiteral("BirimFiyat:")), 3);
        QVERIFY(words.contains(QStringLiteral("TL/KGKDVDahil")) || words.contains(QStringLiteral("TL/KG")));
    }
    // Unit and weight go back to null so that later tests see the products as they were; the queue
    // rows are removed in cleanup.
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "update stok set birim = null where id = :ID", {{"ID", ids.at(1)}});
    data::Query::execute(fx_.dm->IBDatabase, fx_.dm->Tr_Edit1, "update stok set birim = null, agirlik = null where id = :ID",
                         {{"ID", ids.at(0)}});
    fx_.dm->Tr_Edit1->commitRetaining();
}

void TstLabels::priceWindowFromTheMenu()
{
    // The price window must open visible, and a second run of the same command must leave the same
    // instance.
    main_->run(shell::Cmd::HizliFiyatDegisiklik);
    QVERIFY(TFrm_Fiyat_Guncelle::instance);
    TFrm_Fiyat_Guncelle* w = TFrm_Fiyat_Guncelle::instance.get();
    QVERIFY(w->isVisible());
    main_->run(shell::Cmd::HizliFiyatDegisiklik);
    QCOMPARE(TFrm_Fiyat_Guncelle::instance.get(), w);
    w->findChild<QPushButton*>("bt_sorgula")->click();
    QVERIFY(w->result()->rowCount() > 0);
    // Unlike the label test, a screenshot is taken here only when ROZUZA_SHOTS is set.
    if (!qEnvironmentVariableIsEmpty("ROZUZA_SHOTS"))
        w->grab().save(qEnvironmentVariable("ROZUZA_SHOTS") + "/TFrm_Fiyat_Guncelle.png");
    w->close();
    // Closing the window clears the instance only later, so QTRY_VERIFY keeps running the event
    // loop until it becomes empty.
    QTRY_VERIFY(!TFrm_Fiyat_Guncelle::instance);
}

QTEST_MAIN(TstLabels)
#include "tst_labels.moc"
