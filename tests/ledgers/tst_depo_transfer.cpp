// Warehouse transfers: two different warehouses or nothing is written; a transfer moves goods
// between them and leaves the product's total as it was.
#include "receiptfixture.h"

#include "data/datasetmodel.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "ledgers/depo_transfer.h"
#include "ledgers/registration.h"
#include "ledgers/stok_fis_document.h"
#include "ledgers/stok_fis_rules.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QScopeGuard>

using ledgers::ReceiptEditor;
using ledgers::StockReceipt;

class TstDepoTransfer : public QObject {
    Q_OBJECT

    ReceiptFixture f;

    // Net quantity of a product in one warehouse: all incoming minus all outgoing over its stock
    // movement rows, and coalesce makes a warehouse with no rows read as 0 instead of null.
    double inWarehouse(int stokId, int depoId)
    {
        return f.seen("select coalesce(sum(giris) - sum(cikis), 0) from stok_hareket where stok_id = :S and depo_id = :D",
                      {{"S", stokId}, {"D", depoId}})
            .toDouble();
    }

private slots:
    // Runs once before every test in the class, registering the master, document and ledger
    // windows.
    void initTestCase()
    {
        f.open();
        master::registerWindows();
        documents::registerWindows();
        ledgers::registerWindows();
    }

    // Each row pairs an out and an in warehouse with the exact text transferRefusal must return,
    // and an empty text means the pair is accepted. A missing side is reported before the equality
    // check, so 2 and 2 only reach the last message once both are present, and 0 gives the same
    // text as a null out side.
    void refusal_data()
    {
        QTest::addColumn<QVariant>("cikis");
        QTest::addColumn<QVariant>("giris");
        QTest::addColumn<QString>("text");
        QTest::newRow("neither") << QVariant() << QVariant() << "Depo Seçiniz.";
        QTest::newRow("no way in") << QVariant(1) << QVariant() << "Giriş Depo seçiniz.";
        QTest::newRow("no way out") << QVariant() << QVariant(2) << "Çıkış Depo seçiniz.";
        QTest::newRow("0 is none") << QVariant(0) << QVariant(2) << "Çıkış Depo seçiniz.";
        QTest::newRow("same on both sides") << QVariant(2) << QVariant(2)
                                            << "Çıkış Depo ile Giriş Depo aynı olamaz. Farklı iki depo seçiniz.";
        QTest::newRow("two warehouses") << QVariant(1) << QVariant(2) << "";
    }
    void refusal()
    {
        QFETCH(QVariant, cikis);
        QFETCH(QVariant, giris);
        QFETCH(QString, text);
        QCOMPARE(ledgers::transferRefusal(cikis, giris), text);
    }

    // The document refuses lines, the other side's warehouse and saving before it writes.
    void documentRefuses()
    {
        // Counted first so the later comparisons show that neither the refused save nor the cancel
        // wrote a receipt row.
        const int receipts = f.seen("select count(*) from stok_fis").toInt();
        StockReceipt doc(f.fx.dm.get());
        doc.start(codes::StokFisTipi::DepoTransfer);
        // A new transfer starts with no warehouse and no direction in its header.
        QVERIFY(doc.headerValue("DEPO_ID").isNull());
        QVERIFY(doc.headerValue("GIRIS_CIKIS").isNull());
        // Adding a line before any warehouse is chosen throws and leaves the document with no
        // lines.
        QVERIFY_THROWS_EXCEPTION(ledgers::Refused, doc.addProduct(f.urunA, 1));
        QCOMPARE(doc.lineCount(), 0);
        doc.setWarehouse("DEPO_ID", f.depo1);
        // Naming the out warehouse again for the in side throws, and the in field stays null
        // instead of holding the duplicate.
        QVERIFY_THROWS_EXCEPTION(ledgers::Refused, doc.setWarehouse("TRANSFER_DEPO_ID", f.depo1));
        QVERIFY(doc.headerValue("TRANSFER_DEPO_ID").isNull());
        // Saving with only one warehouse throws, but the document stays open and can still be
        // cancelled.
        QVERIFY_THROWS_EXCEPTION(ledgers::Refused, doc.saveReceipt());
        QVERIFY(doc.isOpen());
        QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts);
        doc.cancel();
        QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts);
    }

    // Through the main window: the refusals as the user meets them, then a transfer of 4 units
    // picked in the picker's transfer mode.
    void window()
    {
        ui::ScriptedResponder answers;
        // Totals taken before the window opens, so the checks after saving can compare against
        // them.
        const double total = f.onHand(f.urunA), d1 = inWarehouse(f.urunA, f.depo1), d2 = inWarehouse(f.urunA, f.depo2);
        QVariant id;
        TFrm_Ana_Form main;
        // Runs when the editor is shown modally. The scope guard calls cancelIfOpen on every way
        // out of the lambda, including an early return from a failed QVERIFY.
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QVERIFY(qobject_cast<TFrm_Depo_Transfer*>(w));
            // The id is read while the editor is open so the receipt can be looked up in the
            // tables after the window is gone.
            id = w->document()->id();
            auto* out = w->findChild<ui::LookupCombo*>("lc_depo");
            auto* in = w->findChild<ui::LookupCombo*>("lc_transfer_depo");
            QVERIFY(!w->findChild<QWidget*>("lc_cari"));

            {
                // Refused before the picker opens.
                testsupport::OnModal<TFrm_Stok_Sec> notYet([](TFrm_Stok_Sec* p) { p->reject(); });
                // The picker handler rejects at once if the picker ever appears; the 60 ms wait
                // gives a modal time to show, so happened() staying false means the click was
                // refused before the picker opened.
                w->findChild<QPushButton*>("bt_urun_ekle")->click();
                QTest::qWait(60);
                QVERIFY(!notYet.happened());
            }
            // Adding a product with no warehouse shows the same text as transferRefusal for two
            // missing sides, with the caption Bilgi.
            QCOMPARE(answers.last().text, QStringLiteral("Depo Seçiniz."));
            QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
            // Scanning a barcode is refused the same way and adds no line.
            scan(w, "SFA");
            QCOMPARE(answers.last().text, QStringLiteral("Depo Seçiniz."));
            QCOMPARE(w->document()->lineCount(), 0);

            // Choosing the out warehouse for the in side as well shows a warning with caption
            // Uyarı and clears both the combo and the document's field.
            out->setKey(f.depo1);
            in->setKey(f.depo1);
            QCOMPARE(answers.last().text, QStringLiteral("Çıkış Depo ile Giriş Depo aynı olamaz. Farklı iki depo seçiniz."));
            QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
            QVERIFY(in->key().isNull());
            QVERIFY(w->document()->headerValue("TRANSFER_DEPO_ID").isNull());
            // Cleared so texts() holds only what the save click produces: a single message about
            // the missing in side, with the window still visible and no stok_fis row for this id.
            answers.clear();
            w->findChild<QPushButton*>("bt_kaydet")->click();
            QCOMPARE(answers.texts(), QStringList{"Giriş Depo seçiniz."});
            QVERIFY(w->isVisible());
            QCOMPARE(f.seen("select count(*) from stok_fis where id = :ID", {{"ID", id}}).toInt(), 0);

            // With depo2 the pair is valid, so the picker now opens. Its script checks the mode
            // the transfer window asks for, searches SFA, picks 4 units and rejects to close, and
            // the picked line stays on the document.
            in->setKey(f.depo2);
            testsupport::OnModal<TFrm_Stok_Sec> picker([](TFrm_Stok_Sec* p) {
                QCOMPARE(p->mode(), 11);
                p->findChild<QLineEdit*>("ed_stok_kodu")->setText("SFA");
                p->bt_sorgulaClick();
                p->findChild<ui::NumberEdit*>("ed_miktar")->setValue(4.0);
                p->bt_urun_secClick();
                p->reject();
            });
            w->findChild<QPushButton*>("bt_urun_ekle")->click();
            QVERIFY(picker.happened());
            QCOMPARE(w->document()->lineCount(), 1);
            data::DataSet* l = w->document()->lines();
            // The line takes its in warehouse from the header and carries direction 0 and account
            // 0.
            QVERIFY(l->value(0, "FIYAT").isNull()); // a transfer line has no price
            QCOMPARE(l->value(0, "GIRIS_CIKIS").toInt(), 0);
            QCOMPARE(l->value(0, "CARI_ID").toInt(), 0);
            QCOMPARE(l->value(0, "TRANSFER_DEPO_ID").toInt(), f.depo2);
            QCOMPARE(w->lineGrid()->summaryText("STOK_ADI"), QStringLiteral("Toplam Satır: 1"));
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        // After run returns, the handler must have fired and the transfer window's instance must
        // be cleared.
        main.run(shell::Cmd::DepoTransferFisi);
        QVERIFY(opened.happened());
        QVERIFY(!TFrm_Depo_Transfer::instance);
        // The receipt's ledger holds one out row from D1 and one in row to D2, each of 4 units.
        // The product's total is unchanged while D1 drops by 4 and D2 rises by 4; for example, 10
        // and 0 become 6 and 4.
        QCOMPARE(f.ledger(id), (QStringList{"A D1 C 4 0", "A D2 G 4 0"}));
        QCOMPARE(f.onHand(f.urunA), total);
        QCOMPARE(inWarehouse(f.urunA, f.depo1), d1 - 4);
        QCOMPARE(inWarehouse(f.urunA, f.depo2), d2 + 4);
        f.checkMevcut(f.urunA, "SFA", total);
    }

    // A transfer stored with one warehouse on both sides (earlier windows allowed it) opens, but
    // is not saved until it names two.
    void storedSameWarehouse()
    {
        const int id = f.newId("GEN_STOK_FIS_ID");
        // Written straight to the table, so the document's warehouse checks never run on this row.
        f.exec("insert into stok_fis (id, tipi, tarih, evrak_no, depo_id, transfer_depo_id) values (:ID, 10, current_date, 'ESKİ-1', 1, 1)",
               {{"ID", id}});
        ui::ScriptedResponder answers;
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QVERIFY(qobject_cast<TFrm_Depo_Transfer*>(w));
            // The document number is changed so a save that went through would show in the table;
            // the final query finds ESKİ-1 still stored.
            typeInto(w, "ed_evrak_no", "ESKİ-2");
            w->findChild<QPushButton*>("bt_kaydet")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Çıkış Depo ile Giriş Depo aynı olamaz. Farklı iki depo seçiniz."));
            QVERIFY(w->isVisible());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // Opened for editing through the document opener, which must return true and show the
        // transfer editor.
        QVERIFY(documents::openDocument({store::DocumentTable::StokFis, id, documents::OpenMode::Edit, nullptr}));
        QVERIFY(opened.happened());
        QCOMPARE(f.seen("select evrak_no from stok_fis where id = :ID", {{"ID", id}}).toString(), QStringLiteral("ESKİ-1"));
    }

    // Pictures for the eye (ROZUZA_SHOTS): a transfer of 20 lines.
    void pictures()
    {
        // Pictures are made only when the variable names a folder; otherwise the test is skipped.
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        if (dir.isEmpty())
            QSKIP("ROZUZA_SHOTS not set");
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            w->findChild<ui::LookupCombo*>("lc_depo")->setKey(f.depo1);
            w->findChild<ui::LookupCombo*>("lc_transfer_depo")->setKey(f.depo2);
            typeInto(w, "ed_evrak_no", "TRF-1");
            // The index wraps by the number of barcodes found, so with fewer than 20 products some
            // are scanned again to reach 20 lines.
            const QList<QVariantMap> products = f.rows("select first 20 barkod from stok where barkod is not null order by id");
            for (int i = 0; i < 20; ++i)
                scan(w, products[i % products.size()]["BARKOD"].toString());
            QDir().mkpath(dir);
            // A fixed size keeps the pictures comparable, and the short wait lets the layout
            // settle before the grab.
            w->resize(1000, 680);
            QTest::qWait(50);
            w->grab().save(dir + "/depo_transfer.png");
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Depo_Transfer::openNew(nullptr);
        QVERIFY(opened.happened());
    }
};

QTEST_MAIN(TstDepoTransfer)
#include "tst_depo_transfer.moc"
