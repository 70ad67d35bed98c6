// Stock receipts through the real main window: the ledger rows each kind yields, header and line
// edits reaching the ledger, deletion, copies, view mode and printing.
#include "receiptfixture.h"

#include "data/datasetmodel.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "ledgers/depo_transfer.h"
#include "ledgers/registration.h"
#include "ledgers/stok_fis.h"
#include "ledgers/stok_fis_document.h"
#include "ledgers/stok_fis_liste.h"
#include "ledgers/stok_fis_rules.h"
#include "master/registration.h"
#include "report/previewdialog.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/dateedit.h"
#include "ui/exportgrid.h"
#include "ui/numberedit.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QLabel>
#include <QScopeGuard>
#include <QTabWidget>
#include <QToolButton>

using ledgers::ReceiptEditor;
using ledgers::StockReceipt;

// Qt Test runs each private slot below as one test, in declaration order, against the single
// fixture opened in initTestCase. Database rows written by one test stay for the next, so tests
// take counts and on-hand figures as baselines before acting, and listFilters seeds its receipts
// only once.
class TstStokFis : public QObject {
    Q_OBJECT

    ReceiptFixture f;

    static void setLine(ReceiptEditor* w, int row, const QString& field, const QVariant& v)
    {
        // The grid's model is cast to data::DataSetModel only to turn a field name into a column;
        // the write then goes through the plain item model, as an edit in the grid would.
        QAbstractItemModel* m = w->lineGrid()->model();
        const int col = static_cast<data::DataSetModel*>(m)->columnOf(field);
        // A refused write marks the test failed and returns from this helper only; the caller
        // carries on.
        QVERIFY(m->setData(m->index(row, col), v));
    }
    // A saved receipt of `tipi` with the two products, written through the document.
    QVariant saved(int tipi, double a, double b, const QString& number)
    {
        // Built straight on the fixture's data module, with no window, so the receipt exists
        // before any window opens it.
        StockReceipt doc(f.fx.dm.get());
        doc.start(tipi);
        doc.setHeaderValue("EVRAK_NO", number);
        // A transfer gets both its source and its target warehouse here; other kinds are saved
        // with whatever warehouse the document fills in by itself.
        if (tipi == codes::StokFisTipi::DepoTransfer) {
            doc.setHeaderValue("DEPO_ID", f.depo1);
            doc.setHeaderValue("TRANSFER_DEPO_ID", f.depo2);
        }
        // A gets quantity a and B gets quantity b, one line each, in that order.
        doc.addProduct(f.urunA, a);
        doc.addProduct(f.urunB, b);
        doc.saveReceipt();
        // The document is destroyed on return, so only the id, not an open document, leaves this
        // helper.
        return doc.id();
    }
    TFrm_Stok_Fis_Liste* searchList(TFrm_Ana_Form& main, const QString& number)
    {
        // The list is opened through the main window's command, then reached through its static
        // instance; if the command made no list, callers get nullptr and fail on their QVERIFY.
        main.run(shell::Cmd::UrunFisListesi);
        TFrm_Stok_Fis_Liste* list = TFrm_Stok_Fis_Liste::instance.get();
        if (!list)
            return nullptr;
        // The number box matches any receipt whose number contains the text (see listFilters), so
        // a search can return more than one row when numbers share a part.
        list->findChild<QLineEdit*>("ed_evrak_no")->setText(number);
        list->bt_sorgulaClick();
        return list;
    }

private slots:
    void initTestCase()
    {
        // The fixture is opened first, then the three modules register their windows, so commands
        // and openDocument calls in every later test can find a window to open.
        f.open();
        master::registerWindows();
        documents::registerWindows();
        ledgers::registerWindows();
    }

    // The rules the windows rely on, without a database.
    void rules_data()
    {
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QString>("yon");
        // 10 is passed as the buy price and 15 as the sell price, so an in-kind expects 10, an
        // out-kind 15, and the transfer a null price with an empty direction caption.
        QTest::addColumn<QVariant>("price"); // of a product bought at 10 and sold at 15
        QTest::newRow("stok giriş") << 1 << "GİRİŞ" << QVariant(10);
        QTest::newRow("stok çıkış") << 2 << "ÇIKIŞ" << QVariant(15);
        // Kinds 3 and 4 are swapped against their names: 3 counts as out and 4 as in.
        QTest::newRow("sayım fazlası goes out") << 3 << "ÇIKIŞ" << QVariant(15);
        QTest::newRow("sayım eksiği comes in") << 4 << "GİRİŞ" << QVariant(10);
        QTest::newRow("fire") << 5 << "ÇIKIŞ" << QVariant(15);
        QTest::newRow("sarf") << 6 << "ÇIKIŞ" << QVariant(15);
        QTest::newRow("üretimden giriş") << 7 << "GİRİŞ" << QVariant(10);
        QTest::newRow("açılış") << 8 << "GİRİŞ" << QVariant(10);
        QTest::newRow("devir") << 9 << "GİRİŞ" << QVariant(10);
        QTest::newRow("transfer: no price") << 10 << "" << QVariant();
    }
    void rules()
    {
        QFETCH(int, tipi);
        QFETCH(QString, yon);
        QFETCH(QVariant, price);
        // The caption alone is checked here; kind 10 must yield an empty string.
        QCOMPARE(ledgers::directionCaption(tipi), yon);
        // Example: tipi 2 maps to the out direction, so linePrice gives the second price, 15; tipi
        // 7 maps to in and gives 10.
        const QVariant p = ledgers::linePrice(codes::stokFisDirection(tipi), 10, 15);
        // Null-ness must match first, so the transfer passes only if linePrice returns a null
        // variant rather than 0.
        QCOMPARE(p.isNull(), price.isNull());
        if (!price.isNull())
            QCOMPARE(p.toDouble(), price.toDouble());
        // With both prices null, a priced kind yields 0.0, not a null; the transfer row skips this
        // check since its price is null anyway.
        if (!price.isNull())
            QCOMPARE(ledgers::linePrice(codes::stokFisDirection(tipi), QVariant(), QVariant()).toDouble(), 0.0);
    }

    // Every receipt command through the main window: lines by barcode, the exact ledger rows at
    // "Kaydet"; then a header and a line edit reach every line and its rows; then "Sil" in the
    // list takes it all away. "Mevcut" in the stock list and the picker follows each step.
    void kinds_data()
    {
        // Each row drives one receipt kind through its own main-window command; ledger and edited
        // are the expected rows from f.ledger after saving and after the header and line edit, and
        // deltaA is how far A's stock moves.
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QStringList>("ledger");
        QTest::addColumn<QStringList>("edited");
        QTest::addColumn<double>("deltaA");
        using shell::Cmd;
        // In-kinds: A at 5 gives 50 and B at 1 gives 2.5; after the edit B's quantity is 3, so 3 ×
        // 2.5 = 7.5, and the warehouse column moves from D1 to D2.
        const QStringList in{"A D1 G 5 50", "B D1 G 1 2.5"}, inEdited{"A D2 G 5 50", "B D2 G 3 7.5"};
        // Out-kinds price at the sell side: A 5 gives 75, B 1 gives 4, and B at 3 gives 12.
        const QStringList out{"A D1 C 5 75", "B D1 C 1 4"}, outEdited{"A D2 C 5 75", "B D2 C 3 12"};
        QTest::newRow("Stok Giriş Fişi") << int(Cmd::StokGirisFisi) << 1 << in << inEdited << 5.0;
        QTest::newRow("Stok Çıkış Fişi") << int(Cmd::StokCikisFisi) << 2 << out << outEdited << -5.0;
        QTest::newRow("Sayım Fazlası (out)") << int(Cmd::SayimFazlasi) << 3 << out << outEdited << -5.0;
        QTest::newRow("Sayım Eksiği (in)") << int(Cmd::SayimEksigi) << 4 << in << inEdited << 5.0;
        QTest::newRow("Fire Fişi") << int(Cmd::FireFisi) << 5 << out << outEdited << -5.0;
        QTest::newRow("Sarf Fişi") << int(Cmd::SarfFisi) << 6 << out << outEdited << -5.0;
        QTest::newRow("Üretimden Giriş") << int(Cmd::UretimdenGiris) << 7 << in << inEdited << 5.0;
        QTest::newRow("Stok Açılış Fişi") << int(Cmd::StokAcilisFisi) << 8 << in << inEdited << 5.0;
        QTest::newRow("Stok Devir Fişi") << int(Cmd::StokDevirFisi) << 9 << in << inEdited << 5.0;
        // A transfer yields two zero-amount rows per line, C out of the source and G into the
        // target; the edit moves the source to D3 while the target stays D2, and deltaA is 0 since
        // stock only moves between warehouses.
        QTest::newRow("Depo Transfer Fişi") << int(Cmd::DepoTransferFisi) << 10
                                            << QStringList{"A D1 C 5 0", "A D2 G 5 0", "B D1 C 1 0", "B D2 G 1 0"}
                                            << QStringList{"A D3 C 5 0", "A D2 G 5 0", "B D3 C 3 0", "B D2 G 3 0"} << 0.0;
    }
    void kinds()
    {
        QFETCH(int, cmd);
        QFETCH(int, tipi);
        QFETCH(QStringList, ledger);
        QFETCH(QStringList, edited);
        QFETCH(double, deltaA);
        // Picks the transfer path: a different window class and title, no default warehouse, no
        // account, and four rows instead of two.
        const bool transfer = tipi == codes::StokFisTipi::DepoTransfer;
        // Records every message box shown while it lives; the checks below expect none during
        // saving and editing, and only the delete question later.
        ui::ScriptedResponder answers;
        // Taken before anything runs, since earlier rows and tests have already moved these two
        // products.
        const double a0 = f.onHand(f.urunA), b0 = f.onHand(f.urunB);
        // Numbers carry the kind so each row's receipt is unique; the renumbered one is what the
        // list must find after the edit.
        const QString number = QStringLiteral("SF-%1").arg(tipi), renumbered = QStringLiteral("SF-%1-B").arg(tipi);
        QVariant id;
        TFrm_Ana_Form main;

        // The callback runs while the editor is modal; the scope guard calls cancelIfOpen on every
        // way out, including a failed check that returns early, so a failure does not leave the
        // window open.
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->windowTitle(), transfer ? QStringLiteral("Depo Transfer Fişi") : QStringLiteral("Stok Fişi"));
            QCOMPARE(bool(qobject_cast<TFrm_Depo_Transfer*>(w)), transfer);
            // The kind combo shows this kind and ignores the mouse, so the kind chosen by the
            // command cannot be changed in the window.
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), codes::stokFisCaption(tipi));
            QVERIFY(w->findChild<QComboBox*>("cb_tipi")->testAttribute(Qt::WA_TransparentForMouseEvents));
            const QString yon = ledgers::directionCaption(tipi);
            // A transfer labels the source warehouse instead of showing a direction; the label's
            // full text is printed if the check fails.
            QVERIFY2(w->findChild<QLabel*>("lb_yon")->text().contains(transfer ? QStringLiteral("ÇIKIŞ DEPO") : yon),
                     qPrintable(w->findChild<QLabel*>("lb_yon")->text()));
            // The new receipt already has an id before saving, which the count check before
            // "Kaydet" confirms is not yet in stok_fis.
            id = w->document()->id();
            auto* depo = w->findChild<ui::LookupCombo*>("lc_depo");
            if (transfer) {
                // A transfer starts with no warehouse and gets both set here; other kinds start on
                // depo1.
                QVERIFY(depo->key().isNull());
                depo->setKey(f.depo1);
                w->findChild<ui::LookupCombo*>("lc_transfer_depo")->setKey(f.depo2);
            } else {
                QCOMPARE(depo->key().toInt(), f.depo1); // the settings row's warehouse
            }
            typeInto(w, "ed_evrak_no", number);
            // One line by barcode and one by product code; each scan adds quantity 1, which is why
            // B shows 1 in the expected ledger.
            scan(w, "8699990000011");
            scan(w, "SFB"); // a product code works as well
            QCOMPARE(w->document()->lineCount(), 2);
            // Only A's quantity is raised, to 5, giving the 5 and 1 in the expected rows.
            setLine(w, 0, "MIKTAR", 5.0);
            QCOMPARE(f.seen("select count(*) from stok_fis where id = :ID", {{"ID", id}}).toInt(), 0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        main.run(shell::Cmd(cmd));
        QVERIFY(opened.happened());
        // Saving closes the window and leaves neither window's static instance behind.
        QVERIFY(!TFrm_Stok_Fis::instance && !TFrm_Depo_Transfer::instance);
        QCOMPARE(answers.boxes().size(), 0);
        QCOMPARE(f.ledger(id), ledger);
        f.checkMevcut(f.urunA, "SFA", a0 + deltaA);
        // B moved 1 where A moved 5, hence a fifth of deltaA, e.g. -1 for an out-kind.
        f.checkMevcut(f.urunB, "SFB", b0 + deltaA / 5);

        // The header's date, number, account and warehouse reach every line and its rows.
        const QDate day(2026, 1, 15);
        // The saved receipt is reopened through the document opener rather than the command, to
        // edit the header and B's line.
        testsupport::OnModal<ReceiptEditor> editor([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->document()->id(), id);
            w->findChild<ui::DateEdit*>("de_tarih")->setValue(day);
            typeInto(w, "ed_evrak_no", renumbered);
            // For a transfer only the source warehouse changes, to depo3; other kinds get an
            // account and move to depo2.
            if (transfer)
                w->findChild<ui::LookupCombo*>("lc_depo")->setKey(f.depo3);
            else {
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(f.cari);
                w->findChild<ui::LookupCombo*>("lc_depo")->setKey(f.depo2);
            }
            // B goes from 1 to 3 while A stays at 5, giving the edited rows' 3 and its scaled
            // amount.
            setLine(w, 1, "MIKTAR", 3.0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::StokFis, id, documents::OpenMode::Edit, &main}));
        QVERIFY(editor.happened());
        QCOMPARE(answers.boxes().size(), 0);
        QCOMPARE(f.ledger(id), edited);
        // Every row of this receipt must carry the new date, number and kind; the account is 0 for
        // a transfer, which never set one.
        for (const QVariantMap& r : f.rows("select tarih, evrak_no, cari_id, tipi from stok_hareket where stok_ref = :ID and islem_yeri = 1",
                                           {{"ID", id}})) {
            QCOMPARE(r["TARIH"].toDate(), day);
            QCOMPARE(r["EVRAK_NO"].toString(), renumbered);
            QCOMPARE(r["CARI_ID"].toInt(), transfer ? 0 : f.cari);
            QCOMPARE(r["TIPI"].toInt(), tipi);
        }
        f.checkMevcut(f.urunA, "SFA", a0 + deltaA);
        // A's stock is as after the first save, since its quantity did not change; B's is now
        // three times its first move, e.g. +3 for an in-kind, and 0 for a transfer.
        f.checkMevcut(f.urunB, "SFB", b0 + 3 * deltaA / 5);

        // "Sil" in the list: header, lines and rows go.
        TFrm_Stok_Fis_Liste* list = searchList(main, renumbered);
        QVERIFY(list);
        // The list is closed however the rest of the test ends.
        const auto closeList = qScopeGuard([list] { list->close(); });
        QCOMPARE(list->grid()->rowCount(), 1);
        QCOMPARE(list->grid()->displayText(0, "TIPI"), codes::stokFisCaption(tipi));
        // The responder's default answer lets the confirmation through, and the question's text
        // and caption are checked next.
        list->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(f.seen("select count(*) from stok_fis where id = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(f.seen("select count(*) from stok_fis_satir where fis_id = :ID", {{"ID", id}}).toInt(), 0);
        QVERIFY(f.ledger(id).isEmpty());
        // After deleting, the list runs its query again, so the row disappears from the grid as
        // well as the database.
        QCOMPARE(list->grid()->rowCount(), 0); // the list re-read
        f.checkMevcut(f.urunA, "SFA", a0);
        // With header, lines and rows gone, both products are back at their starting stock.
        f.checkMevcut(f.urunB, "SFB", b0);
    }

    // "Kopyala": the copy is a new receipt with the same header and lines, nothing committed
    // until "Kaydet"; "İptal" leaves the database as it was, "Kaydet" doubles the movements.
    void copy()
    {
        ui::ScriptedResponder answers;
        // A stock-in receipt with A at 2 and B at 7, saved through the document.
        const QVariant source = saved(codes::StokFisTipi::StokGiris, 2, 7, "KOPYA-1");
        {
            StockReceipt doc(f.fx.dm.get());
            QVERIFY(doc.open(source, documents::OpenMode::Edit));
            doc.setHeaderValue("TESLIM_EDEN", "AHMET");
            doc.setHeaderValue("CARI_ID", f.cari);
            doc.save();
        }
        // Baselines include the source, so the loop checks only what each copy adds.
        const int receipts = f.seen("select count(*) from stok_fis").toInt();
        const int movements = f.seen("select count(*) from stok_hareket").toInt();
        TFrm_Ana_Form main;
        TFrm_Stok_Fis_Liste* list = searchList(main, "KOPYA-1");
        QVERIFY(list);
        const auto closeList = qScopeGuard([list] { list->close(); });
        QCOMPARE(list->grid()->rowCount(), 1);

        // The same source is copied twice: first cancelled, then kept, so the second run starts
        // from a database the first left untouched.
        for (bool keep : {false, true}) {
            QVariant copyId;
            testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
                const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
                copyId = w->document()->id();
                // The copy gets its own id and is new, while header fields and lines are the
                // source's, checked one by one below.
                QVERIFY(copyId != source);
                QVERIFY(w->document()->isNew());
                QCOMPARE(w->document()->tipi(), int(codes::StokFisTipi::StokGiris));
                QCOMPARE(w->findChild<QLineEdit*>("ed_evrak_no")->text(), QStringLiteral("KOPYA-1"));
                QCOMPARE(w->findChild<QLineEdit*>("ed_teslim_eden")->text(), QStringLiteral("AHMET"));
                QCOMPARE(w->findChild<ui::LookupCombo*>("lc_cari")->key().toInt(), f.cari);
                QCOMPARE(w->document()->lineCount(), 2);
                QCOMPARE(w->document()->lines()->value(0, "STOK_ID").toInt(), f.urunA);
                QCOMPARE(w->document()->lines()->value(1, "MIKTAR").toDouble(), 7.0);
                // While the copy is open, stok_fis still has only the baseline count; nothing of
                // the copy is committed yet.
                QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts);
                w->findChild<QPushButton*>(keep ? "bt_kaydet" : "bt_iptal")->click();
            });
            list->findChild<QPushButton*>("bt_kopyala")->click();
            QVERIFY(opened.happened());
            QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts + (keep ? 1 : 0));
            // Keeping adds one receipt and one movement per line, two here for the two lines.
            QCOMPARE(f.seen("select count(*) from stok_hareket").toInt(), movements + (keep ? 2 : 0));
            if (keep)
                QCOMPARE(f.ledger(copyId), f.ledger(source));
        }
        QVERIFY(answers.boxes().isEmpty());
    }

    // A copy whose lines cannot be written leaves no header behind either.
    void copyFailsWhole()
    {
        const QVariant source = saved(codes::StokFisTipi::StokCikis, 1, 1, "KOPYA-2");
        const int receipts = f.seen("select count(*) from stok_fis").toInt();
        // A database trigger raises an error before any line insert, so copying fails at the line
        // step after the header was written.
        f.exec("create trigger test_refuse_lines for stok_fis_satir before insert position 9 as "
               "begin exception kayit_hatasi 'satır yazılamaz'; end");
        // The trigger is dropped however the test ends, since later tests must insert lines.
        const auto drop = qScopeGuard([this] { f.exec("drop trigger test_refuse_lines"); });
        StockReceipt doc(f.fx.dm.get());
        // startCopy must throw and leave the document closed rather than half-open.
        QVERIFY_THROWS_EXCEPTION(std::exception, doc.startCopy(source));
        QVERIFY(!doc.isOpen());
        QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts);
        // Nor in the document's own transaction.
        QCOMPARE(data::Query::scalar(f.fx.dm->IBDatabase, doc.transaction(), "select count(*) from stok_fis").toInt(), receipts);
    }

    // "İncele": nothing can be changed and nothing is written.
    void viewMode()
    {
        // A Fire receipt, A at 3 and B at 1, whose rows must survive viewing unchanged.
        const QVariant id = saved(codes::StokFisTipi::Fire, 3, 1, "INCELE-1");
        const QStringList before = f.ledger(id);
        ui::ScriptedResponder answers;
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QVERIFY(w->document()->isViewOnly());
            // Every editing, printing and account button is disabled in view mode; the name is
            // printed on failure.
            for (const char* name : {"bt_urun_ekle", "bt_urun_sil", "bt_barkod_okut", "bt_kaydet", "bt_yazdir", "bt_cikti_tasarla",
                                     "bt_yeni_cari"})
                QVERIFY2(!w->findChild<QPushButton*>(name)->isEnabled(), name);
            QVERIFY(w->findChild<QLineEdit*>("ed_evrak_no")->isReadOnly());
            QVERIFY(!w->findChild<ui::LookupCombo*>("lc_depo")->isEnabled());
            QAbstractItemModel* m = w->lineGrid()->model();
            const QModelIndex qty = m->index(0, static_cast<data::DataSetModel*>(m)->columnOf("MIKTAR"));
            // The grid cell reports itself not editable and refuses a direct setData.
            QVERIFY(!(m->flags(qty) & Qt::ItemIsEditable));
            QVERIFY(!m->setData(qty, 9.0));
            // The document itself throws on header and line changes, so view mode does not rest on
            // the widgets alone.
            QVERIFY_THROWS_EXCEPTION(std::exception, w->document()->setHeaderValue("DEPO_ID", f.depo2));
            QVERIFY_THROWS_EXCEPTION(std::exception, w->document()->addProduct(f.urunA, 1));
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // Opened with no parent window, in view mode.
        QVERIFY(documents::openDocument({store::DocumentTable::StokFis, id, documents::OpenMode::View, nullptr}));
        QVERIFY(opened.happened());
        QVERIFY(answers.boxes().isEmpty());
        QCOMPARE(f.ledger(id), before);
        // The stored number is unchanged as well as the ledger rows.
        QCOMPARE(f.seen("select evrak_no from stok_fis where id = :ID", {{"ID", id}}).toString(), QStringLiteral("INCELE-1"));
    }

    // The window's own refusals and questions; "İptal" on a new receipt with lines leaves nothing.
    void editorInside()
    {
        // Every question is answered No unless a Yes is queued, so confirmations are declined by
        // default.
        ui::ScriptedResponder answers(ui::MessageButton::No);
        const int receipts = f.seen("select count(*) from stok_fis").toInt();
        const int lines = f.seen("select count(*) from stok_fis_satir").toInt();
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // The "bt_yeni" button is hidden inside this window.
            QVERIFY(!w->findChild<QPushButton*>("bt_yeni")->isVisible());
            // With no lines and no account, delete, stock card and account card each show a
            // refusal instead of acting.
            w->findChild<QPushButton*>("bt_urun_sil")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));
            w->findChild<QPushButton*>("bt_stok_karti")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Kayıt bulunumadı !"));
            w->findChild<QPushButton*>("bt_cari_kart")->click();
            QCOMPARE(answers.last().text, QStringLiteral("Kayıt bulunumadı !"));
            // An unknown barcode shows a message and adds no line.
            scan(w, "0000000000000");
            QCOMPARE(answers.last().text, QStringLiteral("Ürün Bulunamadı !"));
            QCOMPARE(w->document()->lineCount(), 0);

            // The picker hands each pick to this document.
            testsupport::OnModal<TFrm_Stok_Sec> picker([](TFrm_Stok_Sec* p) {
                p->findChild<QLineEdit*>("ed_stok_kodu")->setText("SFA");
                p->bt_sorgulaClick();
                p->findChild<ui::NumberEdit*>("ed_miktar")->setValue(4.0);
                p->bt_urun_secClick();
                p->bt_urun_secClick();
                p->reject();
            });
            w->findChild<QPushButton*>("bt_urun_ekle")->click();
            QVERIFY(picker.happened());
            // Two picks make two lines, not one line of 8.
            QCOMPARE(w->document()->lineCount(), 2); // each pick its own line
            QCOMPARE(w->document()->lines()->value(1, "MIKTAR").toDouble(), 4.0);
            // A Sarf receipt goes out, so the sell price applies: 4 × 15 = 60.
            QCOMPARE(w->document()->lines()->value(1, "FIYAT").toDouble(), 15.0); // out: sales price
            QCOMPARE(w->document()->lines()->value(1, "TUTAR").toDouble(), 60.0);
            QCOMPARE(w->document()->lines()->value(1, "CARI_ID").toInt(), 0);

            // The first delete is declined by the default No; the next Yes is queued for the
            // second delete only.
            w->findChild<QPushButton*>("bt_urun_sil")->click(); // answered No
            QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
            QCOMPARE(w->document()->lineCount(), 2);
            answers.enqueue(ui::MessageButton::Yes);
            w->findChild<QPushButton*>("bt_urun_sil")->click();
            QCOMPARE(w->document()->lineCount(), 1);

            // Neither Escape nor close() shuts the window; only "İptal" does.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            w->close();
            QVERIFY(w->isVisible());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // A new Sarf receipt, opened directly without the main window.
        TFrm_Stok_Fis::openNew(codes::StokFisTipi::Sarf, nullptr);
        QVERIFY(opened.happened());
        QCOMPARE(f.seen("select count(*) from stok_fis").toInt(), receipts);
        // Cancelling a new receipt that had a line leaves no header and no lines in the database.
        QCOMPARE(f.seen("select count(*) from stok_fis_satir").toInt(), lines);
    }

    // The list's filters: each narrows to what it names; typed '%' and '_' match themselves.
    void listFilters_data()
    {
        QTest::addColumn<QString>("evrakNo");
        QTest::addColumn<QList<int>>("kinds");
        QTest::addColumn<int>("girisCikis");
        QTest::addColumn<QString>("teslimEden");
        QTest::addColumn<QStringList>("expected");
        const QList<int> none;
        // The four seeded numbers differ just where '-', '_', '%' and 'X' sit, so a wildcard
        // reading of '_' or '%' would pull in extra rows.
        QTest::newRow("number contains") << "LST" << none << 0 << "" << QStringList{"LST-1", "LST_2", "LST%3", "LSTX4"};
        QTest::newRow("'_' is itself") << "LST_" << none << 0 << "" << QStringList{"LST_2"};
        QTest::newRow("'%' is itself") << "T%" << none << 0 << "" << QStringList{"LST%3"};
        // Kinds 3 and 10 pick the Sayım Fazlası and transfer receipts.
        QTest::newRow("kinds") << "LST" << QList<int>{3, 10} << 0 << "" << QStringList{"LST_2", "LSTX4"};
        QTest::newRow("in") << "LST" << none << 1 << "" << QStringList{"LST-1", "LST%3"};
        // Out finds only LST_2: the transfer has no direction, so neither in nor out includes it.
        QTest::newRow("out") << "LST" << none << 2 << "" << QStringList{"LST_2"};
        // Lower-case "şükrü" must match the stored 'ŞÜKRÜ IŞIK', which needs Turkish case rules.
        QTest::newRow("teslim eden, Turkish case") << "LST" << none << 0 << "şükrü" << QStringList{"LST%3"};
    }
    void listFilters()
    {
        QFETCH(QString, evrakNo);
        QFETCH(QList<int>, kinds);
        QFETCH(int, girisCikis);
        QFETCH(QString, teslimEden);
        QFETCH(QStringList, expected);
        // Seeded on the first data row only; later rows find them, since the fixture keeps them.
        if (f.seen("select count(*) from stok_fis where evrak_no starting with 'LST'").toInt() == 0) {
            saved(codes::StokFisTipi::StokGiris, 1, 1, "LST-1");
            saved(codes::StokFisTipi::SayimFazlasi, 1, 1, "LST_2");
            const QVariant third = saved(codes::StokFisTipi::SayimEksigi, 1, 1, "LST%3");
            saved(codes::StokFisTipi::DepoTransfer, 1, 1, "LSTX4");
            // Only the third receipt gets a "teslim eden", set directly in the table.
            f.exec("update stok_fis set teslim_eden = 'ŞÜKRÜ IŞIK' where id = :ID", {{"ID", third}});
        }
        TFrm_Stok_Fis_Liste list;
        // A fresh list shows nothing until "Sorgula" is pressed.
        QCOMPARE(list.grid()->rowCount(), 0); // empty until "Sorgula"
        list.findChild<QLineEdit*>("ed_evrak_no")->setText(evrakNo);
        list.setChosenKinds(kinds);
        auto* gc = list.findChild<QComboBox*>("cb_giris_cikis");
        // The direction item is chosen by its data value: 0 none, 1 in, 2 out.
        gc->setCurrentIndex(gc->findData(girisCikis));
        list.findChild<QLineEdit*>("ed_teslim_eden")->setText(teslimEden);
        list.bt_sorgulaClick();
        QStringList got;
        for (int r = 0; r < list.grid()->rowCount(); ++r)
            got << list.grid()->displayText(r, "EVRAK_NO");
        QCOMPARE(got, expected);
        const QString shown = list.findChild<QToolButton*>("cb_islem_tipi")->text();
        // The kind button shows "Tümü" with no kinds chosen, else the chosen kinds' captions
        // joined by commas.
        QCOMPARE(shown, kinds.isEmpty() ? QStringLiteral("Tümü") : QStringLiteral("Sayım Fazlası, Depo Transfer Fişi"));
    }

    // A date range needs both ends; the export writes every row.
    void listDatesAndExport()
    {
        const QVariant id = saved(codes::StokFisTipi::StokAcilis, 1, 1, "TARIH-1");
        // The date is forced in the table so the range checks below have a fixed value.
        f.exec("update stok_fis set tarih = '2025-03-10' where id = :ID", {{"ID", id}});
        TFrm_Stok_Fis_Liste list;
        list.findChild<QLineEdit*>("ed_evrak_no")->setText("TARIH-");
        auto* from = list.findChild<ui::DateEdit*>("de_ftarih");
        auto* to = list.findChild<ui::DateEdit*>("de_etarih");
        // Only the start date is set, so the date filter stays off and the number filter still
        // finds the row.
        from->setValue(QDate(2025, 3, 10));
        list.bt_sorgulaClick();
        QCOMPARE(list.grid()->rowCount(), 1); // one bound alone filters nothing
        to->setValue(QDate(2025, 3, 10));
        list.bt_sorgulaClick();
        QCOMPARE(list.grid()->rowCount(), 1);
        // A range starting the day after the receipt's date leaves nothing.
        from->setValue(QDate(2025, 3, 11));
        to->setValue(QDate(2025, 12, 31));
        list.bt_sorgulaClick();
        QCOMPARE(list.grid()->rowCount(), 0);

        // With no result: "Sil" says so, the others do nothing.
        ui::ScriptedResponder answers;
        // With an empty grid, "Sil" reports there is nothing to delete, while edit, view and copy
        // stay silent and open no window.
        list.findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.texts(), QStringList{"Silinecek kayıt bulunumadı !"});
        for (const char* name : {"bt_duzenle", "bt_incele", "bt_kopyala"})
            list.findChild<QPushButton*>(name)->click();
        QCOMPARE(answers.boxes().size(), 1);
        QVERIFY(!TFrm_Stok_Fis::instance && !TFrm_Depo_Transfer::instance);

        // Clearing the start date turns the date filter off again before the export.
        list.findChild<ui::DateEdit*>("de_ftarih")->setValue(QVariant());
        list.bt_sorgulaClick();
        QTemporaryDir tmp;
        const QString path = tmp.filePath("fisler.xls");
        QString error;
        // The export must succeed and write a non-empty file; the error text is printed if it does
        // not.
        QVERIFY2(ui::exportGridTo(list.grid(), path, &error), qPrintable(error));
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // "Yazdır" in the window: the report runner's preview on RpF1.fr3 with the kind, its
    // direction, the warehouses, the lines and the total.
    void print_data()
    {
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QStringList>("expected");
        // 83,00 is the out-priced total: A 5 × 15 = 75 plus B 2 × 4 = 8, written with a comma
        // decimal.
        QTest::newRow("sayım fazlası") << 3 << QStringList{"SAYIM FAZLASI", "ÇIKIŞ", "YAZ-3", "MERKEZ DEPO", "STOKFİŞ ÜRÜN A", "83,00"};
        QTest::newRow("transfer") << 10 << QStringList{"DEPO TRANSFER FİŞİ", "YAZ-10", "MERKEZ DEPO → ŞUBE DEPO", "STOKFİŞ ÜRÜN B"};
    }
    void print()
    {
        QFETCH(int, tipi);
        QFETCH(QStringList, expected);
        // Saved with A at 5 and B at 2, numbered by kind.
        const QVariant id = saved(tipi, 5, 2, QStringLiteral("YAZ-%1").arg(tipi));
        QTemporaryDir tmp;
        const QString pdf = testsupport::outputPath(tmp, QStringLiteral("stok_fisi_%1.pdf").arg(tipi));
        ui::ScriptedResponder answers;
        // Starts non-empty so the check after the editor fails if the preview never opened; the
        // preview callback clears it.
        QString exportError = QStringLiteral("no preview");
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // Nested inside the editor's callback: "Yazdır" opens the preview modally on top of
            // the editor, which exports it to PDF and closes it.
            testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
                exportError.clear();
                d->exportPdf(pdf, &exportError);
                d->accept();
            });
            w->findChild<QPushButton*>("bt_yazdir")->click();
            QVERIFY(preview.happened());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::StokFis, id, documents::OpenMode::Edit, nullptr}));
        QVERIFY(opened.happened());
        QVERIFY2(exportError.isEmpty(), qPrintable(exportError));
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
        const QString text = testsupport::pdfText(pdf);
        // The PDF text is read by an external tool; with no text the test skips rather than fails.
        if (text.isEmpty())
            QSKIP("pdftotext not available");
        for (const QString& s : expected)
            QVERIFY2(text.contains(s), qPrintable(s + " in\n" + text));
    }

    // The receipt's templates read the account's title as UNVANI, others as CARI_UNVANI.
    void accountTitleForTemplates()
    {
        // Works on the document alone; no window is opened.
        StockReceipt doc(f.fx.dm.get());
        doc.start(codes::StokFisTipi::StokGiris);
        doc.setHeaderValue("CARI_ID", f.cari);
        // Both names are read back from the header after setting only the account id.
        QCOMPARE(doc.headerValue("UNVANI").toString(), QStringLiteral("STOKFİŞ TEDARİK"));
        QCOMPARE(doc.headerValue("CARI_UNVANI").toString(), QStringLiteral("STOKFİŞ TEDARİK"));
        // Cancelled so nothing of this receipt is written.
        doc.cancel();
    }

    // Pictures for the eye (ROZUZA_SHOTS): a 20-line receipt.
    void pictures()
    {
        // Runs only when ROZUZA_SHOTS names an output folder.
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        if (dir.isEmpty())
            QSKIP("ROZUZA_SHOTS not set");
        testsupport::OnModal<ReceiptEditor> opened([&](ReceiptEditor* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            w->findChild<ui::LookupCombo*>("lc_cari")->setKey(f.cari);
            typeInto(w, "ed_evrak_no", "GÖRÜNÜM-1");
            typeInto(w, "ed_teslim_eden", "AHMET YILMAZ");
            // Up to 20 barcoded products are cycled by index to make 20 lines.
            const QList<QVariantMap> products = f.rows("select first 20 barkod from stok where barkod is not null order by id");
            for (int i = 0; i < 20; ++i)
                scan(w, products[i % products.size()]["BARKOD"].toString());
            QDir().mkpath(dir);
            // The editor is grabbed at two window sizes, with a short wait so the layout settles
            // first.
            for (QSize s : {QSize(1000, 680), QSize(1280, 800)}) {
                w->resize(s);
                QTest::qWait(50);
                w->grab().save(QStringLiteral("%1/stok_fis_%2.png").arg(dir).arg(s.width()));
            }
            // Tab 1 is grabbed, then tab 0 restored before the report is made.
            w->tabs()->setCurrentIndex(1);
            QTest::qWait(50);
            w->grab().save(dir + "/stok_fis_detay.png");
            w->tabs()->setCurrentIndex(0);
            auto* rp = f.fx.rp.get();
            // The report runner is fed the same variables and datasets as a printed receipt:
            // company data, R1 as the header and R2 as the lines.
            rp->setOutputVariables({{"Fis_Adi", codes::stokFisCaption(1)}, {"Fis_Yonu", "GİRİŞ"}, {"Depolar", "MERKEZ DEPO"}});
            rp->exportPdf("RpF1.fr3", {rp->company(), {"R1", w->document()->header()}, {"R2", w->document()->lines()}},
                          dir + "/stok_fis.pdf");
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Stok_Fis::openNew(codes::StokFisTipi::StokGiris, nullptr);
        QVERIFY(opened.happened());
        // Three more kinds are saved so the list picture shows several kinds.
        saved(codes::StokFisTipi::StokGiris, 3, 2, "LİSTE-1");
        saved(codes::StokFisTipi::DepoTransfer, 1, 1, "LİSTE-2");
        saved(codes::StokFisTipi::SayimFazlasi, 1, 1, "LİSTE-3");
        TFrm_Stok_Fis_Liste list;
        // No filters are set, so the query returns every receipt written so far in the run.
        list.bt_sorgulaClick();
        list.resize(1200, 600);
        list.show();
        QTest::qWait(50);
        list.grab().save(dir + "/stok_fis_liste.png");
    }
};

// Builds the application and runs TstStokFis's slots in order.
QTEST_MAIN(TstStokFis)
#include "tst_stok_fis.moc"
