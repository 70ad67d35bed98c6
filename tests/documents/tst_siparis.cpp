// Orders: the editor, and order lines delivered into dispatch notes and invoices.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/registration.h"
#include "documents/siparis.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTabWidget>
#include <QtTest>

using documents::Document;
using documents::OpenMode;
using store::DocumentTable;

class TstSiparis : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    int stok = 0;

    // Opens its own connection and transaction on the fixture's database file, so it sees only
    // what has been committed and not what the fixture's data module still holds open; it returns
    // the first column of the first row.
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        return data::Query::scalar(&db, &tr, sql, params);
    }
    // Takes the next key from gen_cari_id and inserts a bare account on a separate connection,
    // then commits before returning, so documents started through the fixture's data module can
    // see the account.
    int newAccount(const QString& name)
    {
        data::Database db;
        db.setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db.open();
        data::Transaction tr(&db);
        const int id = data::Query::scalar(&db, &tr, "select gen_id(gen_cari_id, 1) from rdb$database").toInt();
        data::Query::execute(&db, &tr, "insert into cari (id, unvani) values (:ID, :U)", {{"ID", id}, {"U", name}});
        tr.commit();
        return id;
    }
    // A saved order of `tipi` for `cari` with one line of `miktar`; returns the order line's key.
    QVariant order(int tipi, int cari, double miktar)
    {
        Document d(fx_.dm.get(), DocumentTable::Siparis);
        d.start(tipi);
        d.setHeaderValue("CARI_ID", cari);
        d.addLine({stok, miktar, {}});
        const QVariant line = d.lines()->value(0, "ID");
        d.save();
        return line;
    }
    // bekleyen_miktar as committed for one order line; for example, 10 ordered with 7 delivered
    // reads 3.
    double pending(const QVariant& line)
    {
        return committed("select bekleyen_miktar from siparis_satir where id = :ID", {{"ID", line}}).toDouble();
    }

private slots:
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        // Positions the users table on the YONETICI row; the test stops here if locate finds no
        // such row.
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        // Both registrations run once, before any test opens an editor by command, openNew or
        // openExisting.
        master::registerWindows();
        documents::registerWindows();
        // The lowest stock key; every order line in this class uses it.
        stok = committed("select first 1 id from stok order by id").toInt();
    }

    // Delivered in parts: 7 of 10 by a dispatch note, the other 3 by an invoice; a line taken
    // already is not taken again; the order is then delivered.
    void partialDeliveries()
    {
        const int cari = newAccount("SİPARİŞ MÜŞTERİSİ");
        const QVariant line = order(codes::Tipi::AlinanSiparis, cari, 10);
        QCOMPARE(pending(line), 10.0);

        Document note(fx_.dm.get(), DocumentTable::Irsaliye);
        note.start(codes::Tipi::SatisIrsaliye);
        note.setHeaderValue("CARI_ID", cari);
        // The note takes the whole pending 10 and fills the line's warehouse; the return value
        // counts the lines that were taken.
        QCOMPARE(note.transferOrderLines({line}), 1);
        QCOMPARE(note.lines()->value(0, "MIKTAR").toDouble(), 10.0);
        QVERIFY(!note.lines()->value(0, "DEPO_ID").isNull()); // the settings row's warehouse
        // Taken once already in this note: nothing pending, skipped and named.
        QStringList skipped;
        // The line is already in this unsaved note, so nothing is pending for it: the return is 0
        // and the line's one entry goes to skipped.
        QCOMPARE(note.transferOrderLines({line}, &skipped), 0);
        QCOMPARE(skipped.size(), 1);
        // Only 7 of the 10 are saved, so the committed pending quantity becomes 10 - 7 = 3.
        note.setLineValue(0, "MIKTAR", 7);
        note.save();
        QCOMPARE(pending(line), 3.0);

        Document inv(fx_.dm.get(), DocumentTable::Fatura);
        inv.start(codes::Tipi::SatisFatura);
        inv.setHeaderValue("CARI_ID", cari);
        QCOMPARE(inv.transferOrderLines({line}), 1);
        // The invoice is offered just the remaining 3, priced from the order line's fiyat.
        QCOMPARE(inv.lines()->value(0, "MIKTAR").toDouble(), 3.0);
        QCOMPARE(inv.lines()->value(0, "FIYAT").toDouble(),
                 committed("select fiyat from siparis_satir where id = :ID", {{"ID", line}}).toDouble());
        // After a transfer the invoice's account can no longer be changed.
        QVERIFY(inv.accountLocked());
        inv.save();
        QCOMPARE(pending(line), 0.0);
        // With 0 pending, both the line and the order header read statu 2.
        QCOMPARE(committed("select statu from siparis_satir where id = :ID", {{"ID", line}}).toInt(), 2);
        QCOMPARE(committed("select s.statu from siparis s join siparis_satir l on l.siparis_id = s.id where l.id = :ID", {{"ID", line}})
                     .toInt(),
                 2);
    }

    // A closed order offers nothing, and its lines are skipped if asked for all the same.
    void closedOrder()
    {
        const int cari = newAccount("KAPALI SİPARİŞ");
        const QVariant line = order(codes::Tipi::AlinanSiparis, cari, 4);
        const QVariant orderId = committed("select siparis_id from siparis_satir where id = :ID", {{"ID", line}});
        Document o(fx_.dm.get(), DocumentTable::Siparis);
        QVERIFY(o.open(orderId, OpenMode::Edit));
        // Closing goes through the order editor in Edit mode and is saved before the invoice tries
        // the line.
        o.setHeaderValue("KAPANDI", 2);
        o.save();
        Document inv(fx_.dm.get(), DocumentTable::Fatura);
        inv.start(codes::Tipi::SatisFatura);
        inv.setHeaderValue("CARI_ID", cari);
        QStringList skipped;
        QCOMPARE(inv.transferOrderLines({line}, &skipped), 0);
        QCOMPARE(skipped.size(), 1);
        // No line is added to the invoice, and cancel discards the unsaved document.
        QCOMPARE(inv.lineCount(), 0);
        inv.cancel();
    }

    // The order editor is modeless and keeps its own transaction: what the invoice editor, the
    // counter's transaction or a card commits or rolls back does not end it.
    void editorBesideOthers()
    {
        // Captures message boxes instead of showing them; the last check expects none at all.
        ui::ScriptedResponder answers;
        const int cari = newAccount("AÇIK SİPARİŞ");
        // Order count and number counter are read before the editor opens, so the save can be seen
        // to add exactly one order and advance the counter.
        const int before = committed("select count(*) from siparis").toInt();
        const QString counter = committed("select siparis_no from tanimlar").toString();
        TFrm_Ana_Form main;
        main.run(shell::Cmd::VerilenSiparis);
        TFrm_Siparis* w = TFrm_Siparis::instance.get();
        QVERIFY(w);
        // If a check fails, the guard cancels the editor that is still open so it does not outlive
        // the test.
        const auto leave = qScopeGuard([] {
            if (TFrm_Siparis::instance)
                TFrm_Siparis::instance->findChild<QPushButton*>("bt_iptal")->click();
        });
        QVERIFY(w->isVisible());
        QVERIFY(!w->isModal());
        QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), QStringLiteral("VERİLEN SİPARİŞ"));
        const QString number = w->findChild<QLineEdit*>("ed_evrak_no")->text();
        QVERIFY(!number.isEmpty());
        w->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
        w->document()->addLine({stok, 5, {}});

        // Meanwhile: another document saved, the shared transactions ended.
        Document other(fx_.dm.get(), DocumentTable::Fatura);
        other.start(codes::Tipi::AlisFatura);
        other.save();
        fx_.dm->Tr_Edit->rollback();
        fx_.dm->Tr_Edit1->commit();
        // The open order has not been committed by any of these steps.
        QCOMPARE(committed("select count(*) from siparis").toInt(), before);

        // Both lines survive the commit and rollback above: 5 + 1 = 6 is saved under the editor's
        // number.
        w->document()->addLine({stok, 1, {}});
        w->findChild<QPushButton*>("bt_kaydet")->click();
        QCOMPARE(committed("select count(*) from siparis").toInt(), before + 1);
        QCOMPARE(committed("select sum(miktar) from siparis_satir where evrak_no = :E", {{"E", number}}).toDouble(), 6.0);
        QVERIFY(committed("select siparis_no from tanimlar").toString() != counter);
        QVERIFY(answers.boxes().isEmpty());
    }

    // A delivered line cannot be deleted, and the tab of the invoice editor offers the open
    // lines of its account and direction only.
    void deliveredLineAndTab()
    {
        ui::ScriptedResponder answers;
        const int cari = newAccount("TEK SATIR");
        const QVariant line = order(codes::Tipi::AlinanSiparis, cari, 10);
        // Same account but a purchase order; the sales invoice's tab must not list it, so the grid
        // shows one row.
        order(codes::Tipi::VerilenSiparis, cari, 10); // a purchase: not for a sales invoice
        // The callback runs while the modal invoice editor is shown; its guard cancels the editor
        // if the callback leaves early.
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* f) {
            const auto leave = qScopeGuard([f] {
                if (f->isVisible())
                    f->findChild<QPushButton*>("bt_iptal")->click();
            });
            f->findChild<ui::LookupCombo*>("lc_cari")->setKey(cari);
            int at = -1;
            for (int i = 0; i < f->tabs()->count(); ++i)
                if (f->tabs()->tabText(i) == QStringLiteral("Faturalandırılacak Siparişler"))
                    at = i;
            // The tab must exist and must not be the first one.
            QVERIFY(at > 0);
            f->tabs()->setCurrentIndex(at);
            QCOMPARE(f->findChild<ui::DataGrid*>("grd_siparis_aktar")->rowCount(), 1);
            // Transferring the selected row moves the editor back to its line tab, holding the one
            // transferred line.
            f->findChild<QPushButton*>("bt_siparis_aktar_secili")->click();
            QCOMPARE(f->tabs()->currentIndex(), 0);
            QCOMPARE(f->document()->lineCount(), 1);
            // Saving 4 of the 10 leaves 10 - 4 = 6 pending.
            f->document()->setLineValue(0, "MIKTAR", 4);
            f->findChild<QPushButton*>("bt_kaydet")->click();
        });
        TFrm_Fatura::openNew(codes::Tipi::SatisFatura, nullptr);
        QVERIFY(opened.happened());
        QCOMPARE(pending(line), 6.0);

        const QVariant orderId = committed("select siparis_id from siparis_satir where id = :ID", {{"ID", line}});
        TFrm_Siparis* w = TFrm_Siparis::openExisting(orderId, OpenMode::Edit, nullptr);
        QVERIFY(w);
        // The Yes answer is queued for the delete confirmation; the delete is then refused with
        // the message below, because the line has been delivered from.
        answers.enqueue(ui::MessageButton::Yes);
        w->findChild<QPushButton*>("bt_urun_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("İşlem gören kayıt silinemez !"));
        QCOMPARE(w->document()->lineCount(), 1);
        // The account of an order that has deliveries is locked in the editor.
        QVERIFY(!w->findChild<ui::LookupCombo*>("lc_cari")->isEnabled());
        w->findChild<QPushButton*>("bt_iptal")->click();
    }

    // Two tills deliver the same order line: the second meets the first's lock and writes
    // nothing. Last: the second data module takes the program-wide one over.
    void twoTillsOneLine()
    {
        const int cari = newAccount("İKİ KASA");
        const QVariant line = order(codes::Tipi::AlinanSiparis, cari, 2);
        // A second data module on the same database stands for a second till with its own
        // connection.
        TFrm_DataModule second;
        second.openCompany({fx_.dm->IBDatabase->databaseName(), {}, {}, {}});
        Document a(fx_.dm.get(), DocumentTable::Fatura);
        Document b(&second, DocumentTable::Irsaliye);
        a.start(codes::Tipi::SatisFatura);
        b.start(codes::Tipi::SatisIrsaliye);
        a.setHeaderValue("CARI_ID", cari);
        b.setHeaderValue("CARI_ID", cari);
        QCOMPARE(a.transferOrderLines({line}), 1);
        // While the first document holds the line unsaved, the second till's transfer throws and
        // adds nothing.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, b.transferOrderLines({line}));
        QCOMPARE(b.lineCount(), 0);
        a.save();
        QStringList skipped;
        // After the first document saves all 2, nothing is pending, so the retry skips the line
        // instead of throwing.
        QCOMPARE(b.transferOrderLines({line}, &skipped), 0);
        QCOMPARE(skipped.size(), 1);
        b.cancel();
        QCOMPARE(pending(line), 0.0);
    }
};

QTEST_MAIN(TstSiparis)
#include "tst_siparis.moc"
