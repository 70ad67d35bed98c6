// The change log as the windows produce and show it, on the demo company: documents written,
// edited and deleted through their domain object and the invoice editor and list; the closed
// period refusing every kind's command with the database's message; "İşlem Geçmişi" listing,
// filtering, showing one document's timeline, opening it and exporting.
#include "documents/invoicerows.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "data/session.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/fatura_liste.h"
#include "documents/islem_gecmisi.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "ledgers/registration.h"
#include "master/registration.h"
#include "pos/registration.h"
#include "sheet/xlsreader.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/filedialogs.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QtTest>

using namespace codes::Tipi;

// Qt Test runs the private slots in declaration order. initTestCase runs once, and init and
// cleanup run around every test function. A slot with a matching _data slot runs once per row of
// that slot, and each row's values are read back with QFETCH.
class TstIslemGecmisi : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void documentsThroughTheirDomainObject_data();
    void documentsThroughTheirDomainObject();
    void invoiceEditorAndList();
    void closedPeriodRefusesEveryCommand_data();
    void closedPeriodRefusesEveryCommand();
    void closedPeriodRefusesListDelete();
    void historyWindow();
    void historyCommands();

private:
    // "TABLO ISLEM" of the log rows of one document, oldest first.
    QStringList history(const QString& belgeTablo, const QVariant& id);
    // This is the lowest account id, so every call in a run names the same demo-company account,
    // both for new documents and for the invoice typed in the editor.
    int accountId() { return db_.scalar("select first 1 id from cari order by id").toInt(); }
    // This is the first product that has a barcode, ordered by id. The editor test types it into
    // Ed_Barkod and presses Return, which adds the invoice's first line through the window itself.
    QString barcode() { return db_.scalar("select first 1 barkod from stok where barkod is not null order by id").toString(); }

    // The fixture holds the data module fx.dm, the company module fx.firma and the read
    // transaction tr. history() commits tr after each read.
    InvoiceRows db_;
    // This is the product added once in initTestCase. The domain-object test puts a line of it on
    // every document it writes.
    int product_ = 0;
};

// This runs once: it opens the demo company and registers the windows of the master, documents,
// ledgers and pos modules, so that main-window commands and document openers find their windows.
void TstIslemGecmisi::initTestCase()
{
    db_.open();
    master::registerWindows();
    documents::registerWindows();
    ledgers::registerWindows();
    pos::registerWindows();
    product_ = db_.addProduct(QStringLiteral("ŞEKER"), QStringLiteral("SKR-1"));
}

void TstIslemGecmisi::init()
{
    // As the login does it for every connection of the session.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), QStringLiteral("YONETICI"));
}

// This undoes what tests leave behind. It clears the user set by init or by historyWindow, lifts
// any period lock, and closes Tbl_Tanimlar, which may still hold the row with the lock.
void TstIslemGecmisi::cleanup()
{
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), {});
    db_.exec("update tanimlar set donem_kilidi = null");
    db_.fx.dm->Tbl_Tanimlar->close();
}

// This reads one document's rows by belge_tablo and belge_id in id order. A row written by any
// user other than YONETICI is preceded by a "kullanıcı: NAME" line. A repeat of the last row is
// dropped, so "FATURA D", "FATURA D" becomes one entry. A repeat that follows such a marker is
// kept, because the marker is then the last row.
QStringList TstIslemGecmisi::history(const QString& belgeTablo, const QVariant& id)
{
    data::Query q(db_.fx.dm->IBDatabase, db_.tr.get(),
                  "select tablo, islem, kullanici from islem_gecmisi where belge_tablo = :T and belge_id = :ID order by id");
    q.setParams({{"T", belgeTablo}, {"ID", id}});
    q.exec();
    QStringList rows;
    while (q.next()) {
        if (q.value(2).toString() != QLatin1String("YONETICI"))
            rows << QStringLiteral("kullanıcı: ") + q.value(2).toString();
        const QString row = q.value(0).toString() + u' ' + q.value(1).toString();
        // header totals follow every line: one row for a run of them is enough to compare
        if (rows.isEmpty() || rows.last() != row)
            rows << row;
    }
    // This ends the read transaction, so the next call starts a new one and sees what was written
    // after this read.
    db_.tr->commit();
    return rows;
}

// There is one row per document kind: the enum as an int, the kind's tipi code, and the names the
// log stores for its header table and its line table.
void TstIslemGecmisi::documentsThroughTheirDomainObject_data()
{
    QTest::addColumn<int>("table");
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("header");
    QTest::addColumn<QString>("lines");
    QTest::newRow("invoice") << int(store::DocumentTable::Fatura) << SatisFatura << "FATURA" << "FATURA_SATIR";
    QTest::newRow("dispatch note") << int(store::DocumentTable::Irsaliye) << SatisIrsaliye << "IRSALIYE" << "IRSALIYE_SATIR";
    QTest::newRow("order") << int(store::DocumentTable::Siparis) << AlinanSiparis << "SIPARIS" << "SIPARIS_SATIR";
}

// What every editor does on save, edit and delete, each leaves its rows with the user.
void TstIslemGecmisi::documentsThroughTheirDomainObject()
{
    QFETCH(int, table);
    QFETCH(int, tipi);
    QFETCH(QString, header);
    QFETCH(QString, lines);
    // The enum travels through the data table as an int and is turned back here.
    const auto t = store::DocumentTable(table);
    // Each step builds a fresh Document in its own block. The edit and the delete therefore open
    // the saved row by id instead of reusing the object that wrote it.
    QVariant id;
    {
        documents::Document doc(db_.fx.dm.get(), t);
        doc.start(tipi);
        doc.setHeaderValue("CARI_ID", accountId());
        // The line starts at quantity 2.0, and the edit below makes it 5.0. The log's old and new
        // values must then show MIKTAR=2.0000 and MIKTAR=5.0000.
        doc.addLine({product_, 2.0, {}});
        doc.save();
        id = doc.id();
    }
    const QStringList created = history(header, id);
    QVERIFY(created.contains(header + " E"));
    QVERIFY(created.contains(lines + " E"));
    {
        documents::Document doc(db_.fx.dm.get(), t);
        QVERIFY(doc.open(id, documents::OpenMode::Edit));
        doc.setLineValue(0, "MIKTAR", 5.0);
        doc.save();
    }
    // This takes the newest 'D' row of the line table whose degisen column names MIKTAR. It joins
    // eski and yeni with '|', so a single string carries both sides of the change.
    const QVariant change = db_.scalar("select eski || '|' || yeni from islem_gecmisi where tablo = :T and islem = 'D' "
                                       "and belge_id = :ID and degisen containing 'MIKTAR' order by id desc rows 1",
                                       {{"T", lines}, {"ID", id}});
    QVERIFY2(change.toString().contains("MIKTAR=2.0000") && change.toString().contains("MIKTAR=5.0000"), qPrintable(change.toString()));
    {
        documents::Document doc(db_.fx.dm.get(), t);
        QVERIFY(doc.open(id, documents::OpenMode::Edit));
        doc.remove();
    }
    const QStringList all = history(header, id);
    QVERIFY(all.contains(header + " S"));
    QVERIFY(all.contains(lines + " S"));
    // Every row must be by YONETICI, the user set in init. A "kullanıcı:" line from history()
    // would mean some row recorded another user.
    for (const QString& r : all)
        QVERIFY2(!r.startsWith("kullanıcı"), qPrintable(r));
}

// The invoice through the main window's command, its editor and the list's "Sil": the deleted
// invoice's lines and header are in the log, amounts and all.
void TstIslemGecmisi::invoiceEditorAndList()
{
    // The responder answers every message box raised in this test, so none waits for a click.
    ui::ScriptedResponder answers;
    QVariant id;
    TFrm_Ana_Form main;
    // This runs when the invoice editor opens modally from main.run. It picks the account, adds a
    // line by barcode and Return, sets quantity 2 and saves.
    testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
        // If the window is still the shown instance after the steps, for example because saving
        // did not close it, the guard clicks bt_iptal so that the modal loop, and with it
        // main.run, returns.
        const auto leave = qScopeGuard([w] {
            if (TFrm_Fatura::instance.get() == w && w->isVisible())
                w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // The document already has its id while the editor is open. The id is kept to find the
        // header and its log rows after the window is gone.
        id = w->document()->id();
        w->findChild<ui::LookupCombo*>("lc_cari")->setKey(accountId());
        auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
        box->setText(barcode());
        QTest::keyClick(box, Qt::Key_Return);
        w->document()->setLineValue(0, "MIKTAR", 2.0);
        w->findChild<QPushButton*>("bt_kaydet")->click();
    });
    main.run(shell::Cmd::SatisFatura);
    QVERIFY(opened.happened());
    const QString number = db_.scalar("select evrak_no from fatura where id = :ID", {{"ID", id}}).toString();
    // The total is cast to text in the database, so it can be compared with the GENEL_TOPLAM=value
    // entry of the log as text.
    const QString total = db_.scalar("select cast(genel_toplam as varchar(40)) from fatura where id = :ID", {{"ID", id}}).toString();
    QVERIFY(!total.isEmpty());

    TFrm_Fatura_Liste list;
    // With both dates empty, the list filters by the invoice number alone.
    list.findChild<ui::DateEdit*>("ed_ftarih")->setDate({});
    list.findChild<ui::DateEdit*>("ed_etarih")->setDate({});
    list.findChild<QLineEdit*>("ed_evrak_no")->setText(number);
    list.bt_sorgulaClick();
    // The found invoice must be the current row, because bt_silClick deletes the current row.
    QCOMPARE(list.currentId(), id);
    list.bt_silClick(); // answered Yes
    QCOMPARE(db_.scalar("select count(*) from fatura where id = :ID", {{"ID", id}}).toInt(), 0);

    const QStringList rows = history("FATURA", id);
    // The first row of the timeline is the header's insertion, which is written on save before
    // anything else.
    QCOMPARE(rows.first(), QStringLiteral("FATURA E"));
    QVERIFY(rows.contains("FATURA_SATIR E"));
    QVERIFY(rows.contains("FATURA S"));
    // The header's delete row is found by kayit_id, the header's own id. The line's delete row is
    // found by belge_id. Both eski values hold one FIELD=value entry per '\n'-separated line.
    const QString header = db_.scalar("select eski from islem_gecmisi where tablo = 'FATURA' and islem = 'S' and kayit_id = :ID",
                                      {{"ID", id}}).toString();
    QVERIFY(header.split('\n').contains("GENEL_TOPLAM=" + total));
    QVERIFY(header.split('\n').contains("EVRAK_NO=" + number));
    const QString line = db_.scalar("select eski from islem_gecmisi where tablo = 'FATURA_SATIR' and islem = 'S' and belge_id = :ID",
                                    {{"ID", id}}).toString();
    QVERIFY2(line.split('\n').contains("MIKTAR=2.0000"), qPrintable(line));
}

// Each row pairs a main-window command with the table its new document would be written to. The
// quick sale also writes to fatura.
void TstIslemGecmisi::closedPeriodRefusesEveryCommand_data()
{
    QTest::addColumn<int>("cmd");
    QTest::addColumn<QString>("table");
    using shell::Cmd;
    QTest::newRow("invoice") << int(Cmd::SatisFatura) << "fatura";
    QTest::newRow("dispatch note") << int(Cmd::AlisIrsaliyesi) << "irsaliye";
    QTest::newRow("order") << int(Cmd::AlinanSiparis) << "siparis";
    QTest::newRow("stock receipt") << int(Cmd::StokGirisFisi) << "stok_fis";
    QTest::newRow("account receipt") << int(Cmd::BorcDekontu) << "cari_fis";
    QTest::newRow("cash receipt") << int(Cmd::DigerTahsilat) << "kasa_fis";
    QTest::newRow("quick sale") << int(Cmd::HizliSatis) << "fatura";
}

// A new document is dated today: with today closed, each command shows the database's
// message as it is and leaves nothing behind.
void TstIslemGecmisi::closedPeriodRefusesEveryCommand()
{
    QFETCH(int, cmd);
    QFETCH(QString, table);
    // The lock is set to today. Every new document is dated today, so each one falls on or before
    // the lock.
    db_.exec("update tanimlar set donem_kilidi = current_date");
    // The row count is taken before the command, so that the comparison at the end proves nothing
    // was inserted.
    const int before = db_.scalar("select count(*) from " + table).toInt();
    ui::ScriptedResponder answers;
    TFrm_Ana_Form main;
    main.show();
    // Whatever window comes up anyway must go again.
    QTimer closer;
    // Every 200 ms, this closes any modal window other than the main form. main.run then returns
    // even when a command shows its editor before the database refuses.
    QObject::connect(&closer, &QTimer::timeout, [] {
        if (QWidget* w = QApplication::activeModalWidget())
            if (w->objectName() != QLatin1String("TFrm_Ana_Form"))
                w->close();
    });
    closer.start(200);
    main.run(shell::Cmd(cmd));
    closer.stop();
    // The expected text is built from today's date as dd.MM.yyyy. With the lock on 3 May 2026 it
    // reads "Dönem kilitli: 03.05.2026 ve öncesi …". All answered texts are searched, because
    // other boxes may come first.
    QVERIFY2(answers.texts().join('\n').contains(
                 "Dönem kilitli: " + QDate::currentDate().toString("dd.MM.yyyy") + " ve öncesi tarihli belgeler eklenemez"),
             qPrintable(answers.texts().join(" | ")));
    QCOMPARE(db_.scalar("select count(*) from " + table).toInt(), before);
}

void TstIslemGecmisi::closedPeriodRefusesListDelete()
{
    // The invoice is dated 1 June 2025, and the lock on 31 December 2025 covers it. The message
    // names the kind and the document's own date: "(Fatura, 01.06.2025)".
    const int id = db_.addInvoice({SatisFatura, 2, QDate(2025, 6, 1), "ESKİ-1", accountId()});
    db_.addLine(id, product_, 1, 10, 20);
    db_.exec("update tanimlar set donem_kilidi = '2025-12-31'");
    ui::ScriptedResponder answers;
    TFrm_Fatura_Liste list;
    list.findChild<ui::DateEdit*>("ed_ftarih")->setDate({});
    list.findChild<ui::DateEdit*>("ed_etarih")->setDate({});
    list.findChild<QLineEdit*>("ed_evrak_no")->setText("ESKİ-1");
    list.bt_sorgulaClick();
    list.bt_silClick();
    QVERIFY2(answers.last().text.contains("Dönem kilitli: 31.12.2025 ve öncesi tarihli belgeler eklenemez, değiştirilemez, "
                                          "silinemez. (Fatura, 01.06.2025)"),
             qPrintable(answers.last().text));
    QCOMPARE(db_.scalar("select count(*) from fatura where id = :ID", {{"ID", id}}).toInt(), 1);
}

void TstIslemGecmisi::historyWindow()
{
    // Two documents and a price change by two users.
    const int keep = db_.addInvoice({SatisFatura, 2, QDate(2026, 5, 1), "GEÇ-1", accountId()});
    db_.addLine(keep, product_, 1, 10, 20);
    // This edit writes a 'D' line row by YONETICI. The export at the end of the test looks for it
    // as MIKTAR=4.0000.
    db_.exec("update fatura_satir set miktar = 4 where fatura_id = :ID", {{"ID", keep}});
    // From here on, rows carry KASIYER: the second invoice, its line, its deletion and the price
    // change.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), QStringLiteral("KASIYER"));
    const int gone = db_.addInvoice({SatisFatura, 2, QDate(2026, 5, 2), "GEÇ-2", accountId()});
    db_.addLine(gone, product_, 3, 10, 20);
    db_.exec("delete from fatura where id = :ID", {{"ID", gone}});
    db_.exec("update stok set satis_fiyat = 99 where id = :ID", {{"ID", product_}});
    // The window is opened back under YONETICI.
    data::setSessionContext(QStringLiteral("ROZUZA_KULLANICI"), QStringLiteral("YONETICI"));

    ui::ScriptedResponder answers;
    TFrm_Islem_Gecmisi w;
    // This returns one column's trimmed display text for every row of the grid.
    const auto shown = [&w](const char* field) {
        QStringList cells;
        for (int r = 0; r < w.grid()->rowCount(); ++r)
            cells << w.grid()->displayText(r, QLatin1String(field)).trimmed();
        return cells;
    };
    // Today's rows by default: all of the above.
    w.bt_sorgulaClick();
    QVERIFY(shown("EVRAK_NO").contains("GEÇ-1"));
    QVERIFY(shown("EVRAK_NO").contains("GEÇ-2"));

    w.findChild<QLineEdit*>("ed_kullanici")->setText("KASIYER");
    w.bt_sorgulaClick();
    QVERIFY(!shown("EVRAK_NO").contains("GEÇ-1"));
    QVERIFY(shown("EVRAK_NO").contains("GEÇ-2"));
    // The product's price change is listed under the table name "Ürün Kartı".
    QVERIFY(shown("TABLO").contains("Ürün Kartı"));

    auto* tablo = w.findChild<QComboBox*>("cb_tablo");
    // The combo is chosen by its item data, the table name. Index 0 below resets it before the
    // next filter.
    tablo->setCurrentIndex(tablo->findData("STOK"));
    w.bt_sorgulaClick();
    QCOMPARE(shown("TABLO"), QStringList{"Ürün Kartı"});
    // The new price is written with six decimals, so 99 shows as 99.000000.
    QVERIFY(shown("YENI").first().contains("SATIS_FIYAT=99.000000"));
    tablo->setCurrentIndex(0);

    auto* islem = w.findChild<QComboBox*>("cb_islem");
    islem->setCurrentIndex(islem->findData("S"));
    w.bt_sorgulaClick();
    QCOMPARE(shown("ISLEM"), (QStringList{"Silme", "Silme"})); // the line and the header
    islem->setCurrentIndex(0);
    w.findChild<QLineEdit*>("ed_kullanici")->clear();

    // By number: the lines too (their own copy of the number may be empty).
    w.findChild<QLineEdit*>("ed_evrak_no")->setText("GEÇ-1");
    w.bt_sorgulaClick();
    QVERIFY(shown("TABLO").contains("Fatura Satırı"));
    // Every row found by number belongs to the kept invoice, the line rows included.
    for (const QString& b : shown("BELGE_ID"))
        QCOMPARE(b.toInt(), keep);

    // Yesterday and before: nothing of today.
    w.findChild<QLineEdit*>("ed_evrak_no")->clear();
    // The range runs from ten days ago to yesterday, while every row here was written today, so no
    // row may show.
    w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate::currentDate().addDays(-10));
    w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate::currentDate().addDays(-1));
    w.bt_sorgulaClick();
    QCOMPARE(w.grid()->rowCount(), 0);

    // One document's timeline, oldest first; the deleted one cannot be opened but says why.
    w.showDocument("FATURA", gone);
    QStringList kinds = shown("ISLEM");
    QCOMPARE(kinds.first(), QStringLiteral("Ekleme"));
    QCOMPARE(kinds.last(), QStringLiteral("Silme"));
    QVERIFY(w.findChild<QLabel*>("lb_belge")->text().contains("GEÇ-2"));
    w.bt_belgeyi_acClick();
    QVERIFY(answers.last().text.contains("Belge silinmiş"));

    QList<documents::OpenRequest> opened;
    // The invoice opener is swapped for one that records its request, so the test sees what would
    // open instead of a window. The guard re-registers the real windows when the test ends.
    documents::registerOpener(store::DocumentTable::Fatura, [&](const documents::OpenRequest& r) { opened << r; });
    const auto restore = qScopeGuard([] { documents::registerWindows(); });
    w.showDocument("FATURA", keep);
    w.bt_belgeyi_acClick();
    QCOMPARE(opened.size(), 1);
    QCOMPARE(opened[0].id.toInt(), keep);
    QCOMPARE(opened[0].mode, documents::OpenMode::View);

    // The timeline to a spreadsheet.
    QTemporaryDir dir;
    // The file dialog is answered with the path in the temporary folder, so the export writes
    // there without a prompt.
    ui::ScriptedFileDialogs files;
    files.enqueue(dir.filePath("gecmis.xls"));
    w.findChild<QPushButton*>("bt_excele_aktar")->click();
    sheet::XlsReader xls;
    QVERIFY2(xls.open(dir.filePath("gecmis.xls")), qPrintable(xls.errorString()));
    // The sheet has one header row, starting with "Zaman", plus one row per grid row. The timeline
    // of the kept invoice includes its quantity edit.
    QCOMPARE(xls.rowCount(), w.grid()->rowCount() + 1);
    QCOMPARE(xls.text(0, 0), QStringLiteral("Zaman"));
    bool edit = false;
    for (int r = 1; r < xls.rowCount(); ++r)
        for (int c = 0; c < xls.columnCount(); ++c)
            edit = edit || xls.text(r, c).contains("MIKTAR=4.0000");
    QVERIFY(edit);
}

// "İşlem Geçmişi" from the main window (administrators), "Geçmiş" on the invoice list on the
// selected invoice; a cashier is told no.
void TstIslemGecmisi::historyCommands()
{
    // This invoice has no lines, so its whole history is the header's single insertion row. That
    // is why the list's "Geçmiş" shows exactly one row, and its KAYIT_ID is the invoice.
    const int id = db_.addInvoice({SatisFatura, 2, QDate(2026, 5, 3), "GEÇ-3", accountId()});
    ui::ScriptedResponder answers;
    {
        TFrm_Ana_Form main;
        main.show();
        main.run(shell::Cmd::IslemGecmisi);
        QVERIFY(TFrm_Islem_Gecmisi::instance);
        QVERIFY(TFrm_Islem_Gecmisi::instance->isVisible());
        // The window is deleted so that the list's command below has to open its own window.
        delete TFrm_Islem_Gecmisi::instance.get();
    }
    TFrm_Fatura_Liste list;
    list.findChild<ui::DateEdit*>("ed_ftarih")->setDate({});
    list.findChild<ui::DateEdit*>("ed_etarih")->setDate({});
    list.findChild<QLineEdit*>("ed_evrak_no")->setText("GEÇ-3");
    list.bt_sorgulaClick();
    list.findChild<QPushButton*>("bt_gecmis")->click();
    QVERIFY(TFrm_Islem_Gecmisi::instance);
    TFrm_Islem_Gecmisi* w = TFrm_Islem_Gecmisi::instance.get();
    QCOMPARE(w->grid()->rowCount(), 1);
    QCOMPARE(w->result()->value(0, "KAYIT_ID").toInt(), id);
    QVERIFY(w->findChild<QLabel*>("lb_belge")->text().contains("GEÇ-3"));
    delete w;

    // Not an administrator: told, nothing opens.
    auto* users = db_.fx.firma->Tbl_Kullanicilar;
    users->edit();
    users->setValue("YONETICI", "False");
    const auto back = qScopeGuard([users] { users->cancel(); });
    list.findChild<QPushButton*>("bt_gecmis")->click();
    QCOMPARE(answers.last().text, QStringLiteral("Yetkiniz Yok !"));
    // After the refusal, no history window exists.
    QVERIFY(!TFrm_Islem_Gecmisi::instance);
}

// QTEST_MAIN builds the application and runs the suite. The moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TstIslemGecmisi)
#include "tst_islem_gecmisi.moc"
