// Dispatch notes: the editor, and their transfer into invoices with its release and its race.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/datasetmodel.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/irsaliye.h"
#include "documents/irsaliye_liste.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QRadioButton>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using documents::Document;
using documents::OpenMode;
using store::DocumentTable;

// Each private slot runs as one test case against the fixture's database, and initTestCase fills
// the shared ids before any other slot runs. Notes made by one slot stay in the database for the
// later ones, so several checks use an account of their own.
class TstIrsaliye : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // These are the ids of the first two accounts and the first two stock items by id order. They
    // stay zero until initTestCase has read them, and note() alternates its lines between stok1
    // and stok2.
    int cari = 0, other = 0, stok1 = 0, stok2 = 0;

    // Opens a connection of its own on the fixture's database file and reads one value in a fresh
    // transaction. The checks therefore see the database through a connection other than the one
    // the documents use, much as another user would.
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr, sql, params);
    }
    // A saved dispatch note of `tipi` for `account` with one line per quantity.
    QVariant note(int tipi, int account, const QList<double>& quantities)
    {
        // Line i takes stok2 when i is odd and stok1 when it is even. For example, {2, 7} gives
        // stok1 with quantity 2, then stok2 with quantity 7. The id is read after save().
        Document d(fx_.dm.get(), DocumentTable::Irsaliye);
        d.start(tipi);
        d.setHeaderValue("CARI_ID", account);
        for (int i = 0; i < quantities.size(); ++i)
            d.addLine({i % 2 ? stok2 : stok1, quantities[i], {}});
        d.save();
        return d.id();
    }
    // Clicks "bt_iptal" only while the dialog is still shown, so a handler that has already saved
    // and closed it is not clicked again. Run from a qScopeGuard, it also closes the modal when a
    // failing QVERIFY returns early from the handler, so the modal loop can end.
    static void cancelIfOpen(QDialog* w)
    {
        if (w && w->isVisible())
            w->findChild<QPushButton*>("bt_iptal")->click();
    }

private slots:
    // The "YONETICI" user must be current, and both window registries must be filled, before any
    // test opens an editor or a main-window command.
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
        // "first 1" takes the lowest id and "first 1 skip 1" the second lowest. Only the two
        // accounts are checked to be distinct and non-zero; the stock ids are not.
        cari = committed("select first 1 id from cari order by id").toInt();
        other = committed("select first 1 skip 1 id from cari order by id").toInt();
        stok1 = committed("select first 1 id from stok order by id").toInt();
        stok2 = committed("select first 1 skip 1 id from stok order by id").toInt();
        QVERIFY(other != 0 && other != cari);
    }

    // What a transfer writes: one invoice line per dispatch line, in line order, pointing back;
    // the notes marked; only notes of the invoice's account and kind offered.
    void transfers_data()
    {
        // The expected line count is notes × linesEach: 1 × 3 = 3 for the first row and 3 × 2 = 6
        // for the second.
        QTest::addColumn<int>("notes");
        QTest::addColumn<int>("linesEach");
        QTest::newRow("one note") << 1 << 3;
        QTest::newRow("three notes of one account") << 3 << 2;
    }
    void transfers()
    {
        QFETCH(int, notes);
        QFETCH(int, linesEach);
        QList<QVariant> ids;
        for (int n = 0; n < notes; ++n)
            ids << note(codes::Tipi::SatisIrsaliye, cari, QList<double>(linesEach, 2.0 + n));
        // These two notes are never passed to the transfer: one belongs to the other account and
        // one is a purchase note. They must still be in state "I" after the invoice is saved.
        const QVariant foreign = note(codes::Tipi::SatisIrsaliye, other, {1});
        const QVariant purchase = note(codes::Tipi::AlisIrsaliye, cari, {1});
        // Read after all the notes are saved, so this sum already includes the outgoing stock of
        // their lines.
        const double stockBefore = committed("select sum(cikis) from stok_hareket").toDouble();

        Document inv(fx_.dm.get(), DocumentTable::Fatura);
        inv.start(codes::Tipi::SatisFatura);
        inv.setHeaderValue("CARI_ID", cari);
        // The return value is the number of lines taken over, which here equals the invoice's line
        // count.
        QCOMPARE(inv.transferDispatchNotes(ids), notes * linesEach);
        QCOMPARE(inv.lineCount(), notes * linesEach);
        QVERIFY(inv.accountLocked());
        // In note order, each line pointing at its dispatch line, priced by the database.
        QVariant lastSource;
        for (int r = 0; r < inv.lineCount(); ++r) {
            QVERIFY(!inv.lines()->value(r, "IRSALIYE_ID").isNull());
            // lastSource starts as a null QVariant, whose toInt() is 0, so the first row only
            // needs a positive source id. Each later row must point at a strictly higher dispatch
            // line id, which holds when lines come over in note order and line order.
            QVERIFY(inv.lines()->value(r, "IRSALIYE_SATIR_ID").toInt() > lastSource.toInt());
            // The line keeps the dispatch note's kind rather than the invoice's.
            QCOMPARE(inv.lines()->value(r, "TIPI").toInt(), int(codes::Tipi::SatisIrsaliye));
            lastSource = inv.lines()->value(r, "IRSALIYE_SATIR_ID");
        }
        QVERIFY(inv.headerValue("GENEL_TOPLAM").toDouble() > 0);
        inv.save();

        for (const QVariant& id : ids) {
            // Every transferred note must carry state "F" and point at the saved invoice's id.
            QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", id}}).toString(), QStringLiteral("F"));
            QCOMPARE(committed("select fatura_id from irsaliye where id = :ID", {{"ID", id}}).toInt(), inv.id().toInt());
        }
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", foreign}}).toString(), QStringLiteral("I"));
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", purchase}}).toString(), QStringLiteral("I"));
        // The goods left once: with the dispatch notes, not again with the invoice.
        QCOMPARE(committed("select sum(cikis) from stok_hareket").toDouble(), stockBefore);
    }

    // Deleting one invoice line of a note releases the whole note; deleting the invoice releases
    // all; "İptal" after a transfer leaves the notes open.
    void release()
    {
        // Note a has two lines and b has one, so each transfer below yields three invoice lines.
        const QVariant a = note(codes::Tipi::SatisIrsaliye, cari, {1, 2});
        const QVariant b = note(codes::Tipi::SatisIrsaliye, cari, {3});
        {
            // This Document is cancelled and destroyed inside the braces, before the check below
            // reads both notes back.
            Document inv(fx_.dm.get(), DocumentTable::Fatura);
            inv.start(codes::Tipi::SatisFatura);
            inv.setHeaderValue("CARI_ID", cari);
            inv.transferDispatchNotes({a, b});
            inv.cancel();
        }
        QCOMPARE(committed("select count(*) from irsaliye where id in (:A, :B) and fatura_irsaliye = 'I'", {{"A", a}, {"B", b}}).toInt(), 2);

        Document inv(fx_.dm.get(), DocumentTable::Fatura);
        inv.start(codes::Tipi::SatisFatura);
        inv.setHeaderValue("CARI_ID", cari);
        inv.transferDispatchNotes({a, b});
        // Row 0 comes from note a. Removing it takes out both of a's lines, so 3 lines drop to 1
        // (b's single line), and the call reports the removal as a whole dispatch note.
        QCOMPARE(inv.removeLine(0), Document::Removal::DispatchNote);
        QCOMPARE(inv.lineCount(), 1);
        inv.save();
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", a}}).toString(), QStringLiteral("I"));
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", b}}).toString(), QStringLiteral("F"));

        Document del(fx_.dm.get(), DocumentTable::Fatura);
        // A second Document opens the saved invoice for editing and deletes it. Afterwards b must
        // be back in state "I" with no fatura_id.
        QVERIFY(del.open(inv.id(), OpenMode::Edit));
        del.remove();
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", b}}).toString(), QStringLiteral("I"));
        QVERIFY(committed("select fatura_id from irsaliye where id = :ID", {{"ID", b}}).isNull());
    }

    // A note's date, number and account follow into its lines and stock rows.
    void headerIntoLines()
    {
        // A purchase note with two lines; its header is changed only after the lines exist.
        const QVariant n = note(codes::Tipi::AlisIrsaliye, cari, {4, 6});
        Document d(fx_.dm.get(), DocumentTable::Irsaliye);
        QVERIFY(d.open(n, OpenMode::Edit));
        d.setHeaderValue("TARIH", QDate(2026, 3, 1));
        d.setHeaderValue("CARI_ID", other);
        d.setHeaderValue("EVRAK_NO", "İRS-9");
        d.save();
        // Both lines (count 2) must carry the new date, account and number. Both stock rows tied
        // to the note by irsaliye_ref must carry the new date and account.
        QCOMPARE(committed("select count(*) from irsaliye_satir where irsaliye_id = :ID and tarih = '2026-03-01' and cari_id = :C "
                           "and evrak_no = 'İRS-9'",
                           {{"ID", n}, {"C", other}})
                     .toInt(),
                 2);
        QCOMPARE(committed("select count(*) from stok_hareket where irsaliye_ref = :ID and tarih = '2026-03-01' and cari_id = :C",
                           {{"ID", n}, {"C", other}})
                     .toInt(),
                 2);
    }

    // "Stoklara İşle" on a note decides whether its lines post stock, whichever way it was
    // set first and whether lines were there before the change.
    void stockFlag_data()
    {
        // The flag is stored as the text "True" or "False".
        QTest::addColumn<QString>("before"); // set before the lines; empty: the default
        QTest::addColumn<QString>("after");  // set after the lines; empty: left
        QTest::addColumn<int>("movements");
        // Two lines are added, so posting gives 2 stock movements and not posting gives 0. The
        // last row unticks before the lines and ticks again after them.
        QTest::newRow("default posts") << "" << "" << 2;
        QTest::newRow("unticked after the lines") << "" << "False" << 0;
        QTest::newRow("unticked before the lines") << "False" << "" << 0;
        QTest::newRow("ticked again after the lines") << "False" << "True" << 2;
    }
    void stockFlag()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, movements);
        Document d(fx_.dm.get(), DocumentTable::Irsaliye);
        d.start(codes::Tipi::SatisIrsaliye);
        d.setHeaderValue("CARI_ID", cari);
        if (!before.isEmpty())
            d.setHeaderValue("STOK_ISLE", before);
        d.addLine({stok1, 1.0, {}});
        d.addLine({stok2, 2.0, {}});
        if (!after.isEmpty())
            d.setHeaderValue("STOK_ISLE", after);
        d.save();
        // Any non-zero expected count means both lines must be stored with "True". Zero means both
        // must be stored with "False".
        const QString flag = movements ? QStringLiteral("True") : QStringLiteral("False");
        QCOMPARE(committed("select count(*) from irsaliye_satir where irsaliye_id = :ID and stok_isle = :F",
                           {{"ID", d.id()}, {"F", flag}}).toInt(), 2);
        QCOMPARE(committed("select count(*) from stok_hareket where irsaliye_ref = :ID", {{"ID", d.id()}}).toInt(), movements);
    }

    // An ordinary note keeps its account free; one with a line from an order locks it.
    void accountLock()
    {
        const QVariant n = note(codes::Tipi::SatisIrsaliye, cari, {1, 2});
        // The note is reopened from the database, so the lock state is the one derived from saved
        // data, not from the Document that made it.
        Document d(fx_.dm.get(), DocumentTable::Irsaliye);
        QVERIFY(d.open(n, OpenMode::Edit));
        QVERIFY(!d.accountLocked());
        QVERIFY(!d.linkedToDispatch());
        d.setHeaderValue("CARI_ID", other);
        d.save();
        QCOMPARE(committed("select cari_id from irsaliye where id = :ID", {{"ID", n}}).toInt(), other);
        // The editor lets the account be changed.
        testsupport::OnModal<TFrm_Irsaliye> opened([&](TFrm_Irsaliye* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QVERIFY(w->findChild<ui::LookupCombo*>("lc_cari")->isEnabled());
            QVERIFY(w->findChild<QPushButton*>("bt_yeni_cari")->isEnabled());
        });
        // Blocks until the modal editor is closed, here by the scope guard inside the handler.
        TFrm_Irsaliye::openExisting(n, OpenMode::Edit, nullptr);
        QVERIFY(opened.happened());
    }

    // A note without lines is refused by a transfer, and stays open to be invoiced later.
    void emptyNoteIsNotTransferred()
    {
        // Saved with a header and no lines.
        Document empty(fx_.dm.get(), DocumentTable::Irsaliye);
        empty.start(codes::Tipi::SatisIrsaliye);
        empty.setHeaderValue("CARI_ID", cari);
        empty.save();
        const QVariant full = note(codes::Tipi::SatisIrsaliye, cari, {3});
        Document inv(fx_.dm.get(), DocumentTable::Fatura);
        inv.start(codes::Tipi::SatisFatura);
        inv.setHeaderValue("CARI_ID", cari);
        // The full note comes first in the list, yet its line must not stay on the invoice after
        // the empty note makes the call throw. Neither note may be marked afterwards.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, inv.transferDispatchNotes({full, empty.id()}));
        QCOMPARE(inv.lineCount(), 0);
        inv.cancel();
        for (const QVariant& id : {empty.id(), full})
            QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", id}}).toString(), QStringLiteral("I"));
    }

    // The editor through the main window: a sales note gets its number, takes lines by barcode
    // and is saved; the invoice editor's tab then offers it and takes it over.
    void editorAndTabs()
    {
        // Records the messages the program shows, so that later refusals can be read back through
        // last().
        ui::ScriptedResponder answers;
        const QString barcode = committed("select first 1 barkod from stok where barkod is not null order by id").toString();
        QVariant noteId;
        // An account of its own, so that only this note waits for it.
        int buyer = 0;
        {
            data::Database db;
            db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
            db.open();
            data::Transaction tr(&db);
            // The new id comes from the gen_cari_id generator. The row is committed so that the
            // main window's connection can see the account.
            buyer = data::Query::scalar(&db, &tr, "select gen_id(gen_cari_id, 1) from rdb$database").toInt();
            data::Query::execute(&db, &tr, "insert into cari (id, kodu, unvani) values (:ID, 'IRS-T', 'İRSALİYE ALICISI')", {{"ID", buyer}});
            tr.commit();
        }
        // run() opens the editor for a command as a modal window, and the matching OnModal handler
        // works on it while it is shown.
        TFrm_Ana_Form main;
        {
            testsupport::OnModal<TFrm_Irsaliye> opened([&](TFrm_Irsaliye* w) {
                const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
                QCOMPARE(w->windowTitle(), QStringLiteral("İrsaliye İşlemler"));
                QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), QStringLiteral("SATIŞ İRSALİYESİ"));
                // A new sales note already has a number before anything is typed.
                QVERIFY(!w->findChild<QLineEdit*>("ed_evrak_no")->text().isEmpty());
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(buyer);
                auto* box = w->findChild<QLineEdit*>("Ed_Barkod");
                // The same barcode is scanned three times, and each Return adds a line of its own,
                // as the count of 3 shows.
                for (int i = 0; i < 3; ++i) {
                    box->setText(barcode);
                    QTest::keyClick(box, Qt::Key_Return);
                }
                QCOMPARE(w->document()->lineCount(), 3);
                // The id is taken before saving and then used to read the saved note back.
                noteId = w->document()->id();
                w->findChild<QPushButton*>("bt_kaydet")->click();
            });
            main.run(shell::Cmd::SatisIrsaliyesi);
            QVERIFY(opened.happened());
        }
        QCOMPARE(committed("select count(*) from irsaliye_satir where irsaliye_id = :ID", {{"ID", noteId}}).toInt(), 3);

        QVariant invoiceId;
        {
            testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
                const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(buyer);
                // The transfer button must switch to the tab that lists the notes waiting to be
                // invoiced.
                w->findChild<QPushButton*>("bt_irsaliye_aktar")->click();
                // Finds a tab by its caption, returning -1 when no tab has that text.
                auto tab = [w](const QString& text) {
                    for (int i = 0; i < w->tabs()->count(); ++i)
                        if (w->tabs()->tabText(i) == text)
                            return i;
                    return -1;
                };
                QCOMPARE(w->tabs()->tabText(w->tabs()->currentIndex()), QStringLiteral("Faturalandırılacak İrsaliyeler"));
                auto* offered = w->findChild<ui::DataGrid*>("grd_irsaliye_aktar");
                // Only one note is offered, because the buyer account was made by this test.
                QCOMPARE(offered->rowCount(), 1);
                // Taking over all the notes returns to the first tab, brings in the note's three
                // lines and disables the account choice.
                w->findChild<QPushButton*>("bt_irsaliye_aktar_tumu")->click();
                QCOMPARE(w->tabs()->currentIndex(), 0);
                QCOMPARE(w->document()->lineCount(), 3);
                QVERIFY(!w->findChild<ui::LookupCombo*>("lc_cari")->isEnabled());
                // Quantity and warehouse of a taken line stay as the note says; it is drawn red.
                QAbstractItemModel* m = w->lineGrid()->model();
                // The cast assumes the line grid's model is a DataSetModel, so that a column can
                // be found by its field name.
                const int miktar = static_cast<data::DataSetModel*>(m)->columnOf("MIKTAR");
                QVERIFY(!(m->flags(m->index(0, miktar)) & Qt::ItemIsEditable));
                QCOMPARE(m->data(m->index(0, miktar), Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::red));
                w->tabs()->setCurrentIndex(tab(QStringLiteral("Bağlı İrsaliyeler")));
                // The linked tab lists the note taken over, and once back on the offer tab that
                // note is no longer offered.
                QCOMPARE(w->findChild<ui::DataGrid*>("grd_bagli_irsaliye")->rowCount(), 1);
                w->tabs()->setCurrentIndex(tab(QStringLiteral("Faturalandırılacak İrsaliyeler")));
                QCOMPARE(offered->rowCount(), 0);
                invoiceId = w->document()->id();
                w->findChild<QPushButton*>("bt_kaydet")->click();
            });
            main.run(shell::Cmd::SatisFatura);
            QVERIFY(opened.happened());
        }
        // After saving, the note points at this invoice.
        QCOMPARE(committed("select fatura_id from irsaliye where id = :ID", {{"ID", noteId}}).toInt(), invoiceId.toInt());

        // An invoiced note can no longer be edited or copied.
        TFrm_Irsaliye::openExisting(noteId, OpenMode::Edit, nullptr);
        QCOMPARE(answers.last().text, QStringLiteral("Faturalandırılan irsaliyede düzenleme yapılamaz !"));
        TFrm_Irsaliye::openCopy(noteId, nullptr);
        QCOMPARE(answers.last().text, QStringLiteral("Faturalandırılan irsaliye kopyalanamaz !"));
    }

    // "Kopyala": goods and quantities, a new number for an outgoing note, never the order links.
    void copy()
    {
        // Two lines: stok1 with 2 and stok2 with 7, giving a total quantity of 9.
        const QVariant n = note(codes::Tipi::SatisIrsaliye, cari, {2, 7});
        {
            // One of its lines delivers an order line.
            data::Database db;
            db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
            db.open();
            data::Transaction tr(&db);
            // Ids come from the generators, and the order and its line are committed before the
            // copy is opened. The update ties the note's lowest-id line, stok1 with quantity 2, to
            // the new order line.
            const int order = data::Query::scalar(&db, &tr, "select gen_id(gen_siparis_id, 1) from rdb$database").toInt();
            const int line = data::Query::scalar(&db, &tr, "select gen_id(gen_siparis_satir_id, 1) from rdb$database").toInt();
            data::Query::execute(&db, &tr, "insert into siparis (id, tipi, cari_id, tarih) values (:ID, 100, :C, current_date)",
                                 {{"ID", order}, {"C", cari}});
            data::Query::execute(&db, &tr, "insert into siparis_satir (id, siparis_id, stok_id, miktar) values (:ID, :S, :K, 10)",
                                 {{"ID", line}, {"S", order}, {"K", stok1}});
            data::Query::execute(&db, &tr,
                                 "update irsaliye_satir set siparis_satir_id = :L where id = (select min(id) from irsaliye_satir "
                                 "where irsaliye_id = :N)",
                                 {{"L", line}, {"N", n}});
            tr.commit();
        }
        QCOMPARE(committed("select count(*) from irsaliye_satir where irsaliye_id = :ID and siparis_satir_id is not null", {{"ID", n}})
                     .toInt(),
                 1);
        // The original number is read so that the copy's new number can be compared with it.
        const QString number = committed("select evrak_no from irsaliye where id = :ID", {{"ID", n}}).toString();
        QVariant copyId;
        testsupport::OnModal<TFrm_Irsaliye> opened([&](TFrm_Irsaliye* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->document()->lineCount(), 2);
            QVERIFY(w->findChild<QLineEdit*>("ed_evrak_no")->text() != number);
            copyId = w->document()->id();
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        TFrm_Irsaliye::openCopy(n, nullptr);
        QVERIFY(opened.happened());
        // 2 + 7 = 9: the copy keeps every line's goods and quantity, keeps the account, drops the
        // order link from the line that had one, and starts in state "I".
        QCOMPARE(committed("select sum(miktar) from irsaliye_satir where irsaliye_id = :ID", {{"ID", copyId}}).toDouble(), 9.0);
        QCOMPARE(committed("select cari_id from irsaliye where id = :ID", {{"ID", copyId}}).toInt(), cari);
        QCOMPARE(committed("select count(*) from irsaliye_satir where irsaliye_id = :ID and siparis_satir_id is not null",
                           {{"ID", copyId}})
                     .toInt(),
                 0);
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", copyId}}).toString(), QStringLiteral("I"));
    }

    // "İrsaliye Listesi" through the main window: its filters, and what "Sil" may delete.
    void list()
    {
        ui::ScriptedResponder answers;
        int buyer = 0;
        {
            data::Database db;
            db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
            db.open();
            data::Transaction tr(&db);
            buyer = data::Query::scalar(&db, &tr, "select gen_id(gen_cari_id, 1) from rdb$database").toInt();
            // The name holds Turkish capitals and a literal "%", which the searches below depend
            // on.
            data::Query::execute(&db, &tr, "insert into cari (id, unvani) values (:ID, 'ŞIK İĞNE %50 ÇARŞI')", {{"ID", buyer}});
            tr.commit();
        }
        const QVariant open = note(codes::Tipi::SatisIrsaliye, buyer, {1});
        const QVariant taken = note(codes::Tipi::SatisIrsaliye, buyer, {2});
        {
            // Only the "taken" note is transferred and saved, so of the buyer's two notes exactly
            // one is invoiced.
            Document inv(fx_.dm.get(), DocumentTable::Fatura);
            inv.start(codes::Tipi::SatisFatura);
            inv.setHeaderValue("CARI_ID", buyer);
            inv.transferDispatchNotes({taken});
            inv.save();
        }
        TFrm_Ana_Form main;
        main.run(shell::Cmd::IrsaliyeListesi);
        // The list opens without a modal and is reached through its static instance; the scope
        // guard closes it at the end.
        TFrm_Irsaliye_Liste* w = TFrm_Irsaliye_Liste::instance.get();
        QVERIFY(w);
        const auto close = qScopeGuard([w] { w->close(); });
        // Types the account text, picks a state filter by the radio button's object name, runs the
        // query and returns the grid's row count.
        auto search = [&](const QString& cari, const char* state) {
            w->findChild<QLineEdit*>("ed_cari")->setText(cari);
            w->findChild<QRadioButton*>(state)->setChecked(true);
            w->bt_sorgulaClick();
            return w->grid()->rowCount();
        };
        // Lower-case Turkish letters find the upper-case name; a typed % matches itself.
        QCOMPARE(search("şık iğne %50", "rb_tum"), 2);
        // Without the "%", the text no longer matches part of the name, so the "%" is not treated
        // as a wildcard.
        QCOMPARE(search("iğne 50", "rb_tum"), 0);
        QCOMPARE(search("ÇARŞI", "rb_faturalastirilacak"), 1);
        QCOMPARE(search("ÇARŞI", "rb_faturalandirilan"), 1);
        // The selected row decides, not the list's first: with the invoiced note first, the open
        // note in the second row opens for editing.
        QCOMPARE(search("ÇARŞI", "rb_tum"), 2);
        // The grid's order is not assumed; the open note's row is found by its ID.
        const int openRow = w->grid()->rawValue(0, "ID") == open ? 0 : 1;
        w->grid()->setCurrentRow(openRow);
        {
            testsupport::OnModal<TFrm_Irsaliye> edited([&](TFrm_Irsaliye* e) {
                QCOMPARE(e->document()->id(), open);
                cancelIfOpen(e);
            });
            // Cleared first, so that an empty list afterwards proves the editor opened without a
            // message.
            answers.clear();
            w->findChild<QPushButton*>("bt_duzenle")->click();
            QVERIFY(edited.happened());
            QVERIFY(answers.texts().isEmpty());
        }
        w->grid()->setCurrentRow(1 - openRow);
        answers.clear();
        w->findChild<QPushButton*>("bt_duzenle")->click();
        QCOMPARE(answers.texts(), QStringList{QStringLiteral("Faturalandırılan irsaliyede düzenleme yapılamaz !")});
        // The invoiced note stays; the open one goes.
        QCOMPARE(search("ÇARŞI", "rb_faturalastirilacak"), 1);
        QCOMPARE(search("ÇARŞI", "rb_faturalandirilan"), 1);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Faturalandırılan irsaliye silinemez !"));
        QCOMPARE(search("ÇARŞI", "rb_faturalastirilacak"), 1);
        // The queued Yes answers the delete confirmation for the open note, which the
        // not-yet-invoiced filter has put in the grid.
        answers.enqueue(ui::MessageButton::Yes);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(committed("select count(*) from irsaliye where id = :ID", {{"ID", open}}).toInt(), 0);
        QCOMPARE(committed("select count(*) from irsaliye where id = :ID", {{"ID", taken}}).toInt(), 1);
        // The not-yet-invoiced filter had only the open note, so after the delete the re-read grid
        // is empty.
        QCOMPARE(w->grid()->rowCount(), 0); // re-read after the delete
    }

    // Two tills take the same note: the second gets a clear message and no half-made invoice,
    // whether the first is still at work (lock) or has already saved. Last: the second data
    // module takes the program-wide one over for the rest of the run.
    void twoTillsOneNote()
    {
        // Note n has two lines and "free" has one.
        const QVariant n = note(codes::Tipi::SatisIrsaliye, cari, {1, 1});
        const QVariant free = note(codes::Tipi::SatisIrsaliye, cari, {5});
        TFrm_DataModule second;
        // A second data module on the same database file acts as another till, with the remaining
        // connection fields left empty.
        second.openCompany({fx_.dm->IBDatabase->databaseName(), {}, {}, {}});
        Document a(fx_.dm.get(), DocumentTable::Fatura);
        Document b(&second, DocumentTable::Fatura);
        for (Document* d : {&a, &b}) {
            d->start(codes::Tipi::SatisFatura);
            d->setHeaderValue("CARI_ID", cari);
        }
        // a takes n first and holds it unsaved while b tries.
        QCOMPARE(a.transferDispatchNotes({n}), 2);
        // b asks for the free note and the taken one: nothing of it may stay.
        bool refused = false;
        try {
            b.transferDispatchNotes({free, n});
        } catch (const std::exception& e) {
            refused = true;
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("başka bir kullanıcı")));
        }
        QVERIFY(refused);
        // Even though "free" came first in b's request, none of its line may remain on b.
        QCOMPARE(b.lineCount(), 0);
        a.save();
        refused = false;
        try {
            b.transferDispatchNotes({free, n});
        } catch (const std::exception& e) {
            refused = true;
            // Once a has saved, the refusal's message changes from the one about the lock to the
            // one about another invoice.
            QVERIFY(QString::fromUtf8(e.what()).contains(QStringLiteral("başka bir faturaya")));
        }
        QVERIFY(refused);
        QCOMPARE(b.lineCount(), 0);
        // b can still take the free note alone: 1 line.
        QCOMPARE(b.transferDispatchNotes({free}), 1);
        b.save();
        QCOMPARE(committed("select fatura_id from irsaliye where id = :ID", {{"ID", n}}).toInt(), a.id().toInt());
        // Each note ends up pointing at the invoice of the till that took it.
        QCOMPARE(committed("select fatura_id from irsaliye where id = :ID", {{"ID", free}}).toInt(), b.id().toInt());
    }
};

QTEST_MAIN(TstIrsaliye)
#include "tst_irsaliye.moc"
