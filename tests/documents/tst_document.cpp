// The document core on invoices: what it writes, what the database computes from it, and
// that its transaction belongs to it alone.
#include "../master/fixture.h"

#include "data/dberror.h"
#include "documents/document.h"
#include "store/codes.h"

using documents::Document;
using documents::OpenMode;
using store::DocumentTable;

namespace {

// Reads any amount as a double so it can be compared with plain numeric literals.
double num(const QVariant& v) { return v.toDouble(); }

} // namespace

class TstDocument : public QObject {
    Q_OBJECT

    std::unique_ptr<Company> c;
    // Keys of the product and account that init() creates anew for each test.
    int kalem = 0, kasa = 1, cari = 0;

private slots:
    void init()
    {
        // A new company for each test; cleanup() drops it, so no test sees another's documents.
        c = std::make_unique<Company>();
        // 100.00 before VAT, 20 % VAT, both for purchases and sales.
        kalem = c->addProduct("KALEM", "K1", "8690000000011",
                              {{"ALIS_FIYAT", 100}, {"SATIS_FIYAT", 100}, {"KDV", 20}, {"ALIS_KDV_DURUM", 1}, {"SATIS_KDV_DURUM", 1}});
        cari = c->addAccount("ÇAĞLAR TİCARET", "C1");
    }
    void cleanup() { c.reset(); }

    // Each kind the invoice menu creates: the header's codes, its number, the lines' amounts,
    // the document amounts, and the movements the committed document yields.
    void sixKinds_data()
    {
        // girisCikis 1 is inward and 2 is outward: 1 posts stock to GIRIS and credits the account,
        // and 2 posts to CIKIS and debits it. Only the outward kinds get a proposed number, 000001
        // on a fresh counter.
        QTest::addColumn<int>("tipi");
        QTest::addColumn<int>("girisCikis");
        QTest::addColumn<bool>("numbered");
        QTest::newRow("alış") << 70 << 1 << false;
        QTest::newRow("alış iade") << 71 << 2 << true;
        QTest::newRow("toptan satış") << 72 << 2 << true;
        QTest::newRow("toptan satış iade") << 73 << 1 << false;
        QTest::newRow("satış") << 74 << 2 << true;
        QTest::newRow("satış iade") << 75 << 1 << false;
    }
    void sixKinds()
    {
        QFETCH(int, tipi);
        QFETCH(int, girisCikis);
        QFETCH(bool, numbered);

        Document doc(c->dm.get(), DocumentTable::Fatura);
        // start() opens a new document in a transaction of its own. Nothing is committed, so
        // c->seen, which reads through another connection, counts no invoices.
        doc.start(tipi);
        QCOMPARE(doc.headerValue("TIPI").toInt(), tipi);
        QCOMPARE(doc.headerValue("GIRIS_CIKIS").toInt(), girisCikis);
        QCOMPARE(doc.headerValue("EVRAK_NO").toString(), numbered ? QStringLiteral("000001") : QString());
        // Nothing is visible to another seat before saving.
        QCOMPARE(c->seen("select count(*) from fatura").toInt(), 0);

        doc.setHeaderValue("CARI_ID", cari);
        // The price comes from the product card: 100 × 2 = 200 before VAT, and 200 + 20 % VAT
        // gives a total of 240.
        const int row = doc.addLine({kalem, 2, {}});
        QCOMPARE(num(doc.lines()->value(row, "FIYAT")), 100.0);
        QCOMPARE(num(doc.lines()->value(row, "TUTAR")), 200.0);
        QCOMPARE(doc.lines()->value(row, "CARI_ID").toInt(), cari);
        QCOMPARE(num(doc.headerValue("GENEL_TOPLAM")), 240.0);

        doc.setLineValue(row, "MIKTAR", 3);
        QCOMPARE(num(doc.headerValue("GENEL_TOPLAM")), 360.0);
        doc.setLineValue(row, "ISKONTO_ORANI", 10);       // 300 - 30 = 270, VAT 54
        QCOMPARE(num(doc.headerValue("GENEL_TOPLAM")), 324.0);
        doc.setAmountValue("ALT_ISK_ORAN", 10);           // 270 - 27 = 243, VAT 48.60
        QCOMPARE(num(doc.headerValue("MATRAH")), 243.0);
        QCOMPARE(num(doc.headerValue("KDV_TOPLAM")), 48.6);
        doc.setAmountValue("ALT_ISK_ORAN", 0);
        doc.setAmountValue("ALT_ISK_TUTAR", 20);          // 270 - 20 = 250, VAT 50
        QCOMPARE(num(doc.headerValue("MATRAH")), 250.0);
        QCOMPARE(num(doc.lines()->value(0, "ALT_ISK_TUTAR")), 20.0);
        doc.setAmountValue("TEVKIFAT_PAY", 5);
        doc.setAmountValue("TEVKIFAT_PAYDA", 10);         // half of 50 withheld
        QCOMPARE(num(doc.headerValue("TEVKIFAT")), 25.0);
        doc.setAmountValue("YUVARLA", 0.5);
        // Base 250 + VAT 50 − withheld 25 + rounding 0.5 gives a total of 275.5.
        QCOMPARE(num(doc.headerValue("GENEL_TOPLAM")), 250.0 + 50 - 25 + 0.5);
        // VAT included: the same 300 gross now holds its VAT.
        doc.setEveryLine("KDV_DURUM", 2);
        QCOMPARE(doc.lines()->value(0, "KDV_DURUM").toInt(), 2);
        // With KDV_DURUM 2, the prices include VAT, so part of the same gross amount becomes VAT
        // and the base falls below 250.
        QVERIFY(num(doc.headerValue("MATRAH")) < 250.0);
        // All lines share the 20 % rate, so the VAT summary has one row, and its amount equals the
        // header's VAT total.
        QCOMPARE(doc.vatSummary()->rowCount(), 1);
        QCOMPARE(num(doc.vatSummary()->value(0, "KDVTUTAR")), num(doc.headerValue("KDV_TOPLAM")));

        const double total = num(doc.headerValue("GENEL_TOPLAM"));
        // save() commits the document's transaction, closes the document and returns the document
        // number.
        const QString no = doc.save();
        QCOMPARE(no, numbered ? QStringLiteral("000001") : QString());
        QVERIFY(!doc.isOpen());

        // Committed: the other seat sees the document, its counter and its movements.
        const int id = doc.id().toInt();
        QCOMPARE(num(c->seen("select genel_toplam from fatura where id = :ID", {{"ID", id}})), total);
        QCOMPARE(c->seen("select fatura_no from tanimlar").toString(), numbered ? QStringLiteral("000001") : QString());
        // The direction picks the side: inward documents post the quantity 3 to GIRIS and credit
        // the account, and outward ones post to CIKIS and debit it. Either way the account
        // movement equals the whole total.
        const QString stockSide = girisCikis == 1 ? "giris" : "cikis";
        QCOMPARE(num(c->seen("select sum(" + stockSide + ") from stok_hareket where fatura_ref = :ID", {{"ID", id}})), 3.0);
        const QString accountSide = girisCikis == 2 ? "borc" : "alacak";
        QCOMPARE(num(c->seen("select sum(" + accountSide + ") from cari_hareket where fatura_id = :ID and cari_id = :C",
                             {{"ID", id}, {"C", cari}})),
                 total);

        // Reopened, it shows what was saved.
        Document again(c->dm.get(), DocumentTable::Fatura);
        // Reopening in Edit mode reads the committed header and lines. cancel() then leaves them
        // as saved.
        QVERIFY(again.open(id, OpenMode::Edit));
        QCOMPARE(again.lineCount(), 1);
        QCOMPARE(num(again.headerValue("GENEL_TOPLAM")), total);
        again.cancel();
    }

    // Header values that the lines copy follow every change; STOK_ISLE leaves lines from a
    // dispatch note alone.
    void headerCarriedIntoLines()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        doc.setHeaderValue("CARI_ID", cari);
        doc.addLine({kalem, 1, {}});
        doc.addLine({kalem, 1, {}});
        const int other = c->addAccount("BAŞKA", "C2");
        // Changing the account, date or number after lines exist rewrites that field in every
        // line.
        doc.setHeaderValue("CARI_ID", other);
        doc.setHeaderValue("TARIH", QDate(2026, 1, 31));
        doc.setHeaderValue("EVRAK_NO", "A-77");
        for (int r = 0; r < 2; ++r) {
            QCOMPARE(doc.lines()->value(r, "CARI_ID").toInt(), other);
            QCOMPARE(doc.lines()->value(r, "TARIH").toDate(), QDate(2026, 1, 31));
            QCOMPARE(doc.lines()->value(r, "EVRAK_NO").toString(), QStringLiteral("A-77"));
        }
        // STOK_ISLE is copied into the lines too. The saved invoice then posts no stock movement
        // but still posts its account movement, with the new date.
        doc.setHeaderValue("STOK_ISLE", "False");
        QCOMPARE(doc.lines()->value(0, "STOK_ISLE").toString(), QStringLiteral("False"));
        // The id is read before save() because save closes the document.
        const int id = doc.id().toInt();
        doc.save();
        QCOMPARE(c->seen("select count(*) from stok_hareket where fatura_ref = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(c->seen("select max(tarih) from cari_hareket where fatura_id = :ID", {{"ID", id}}).toDate(), QDate(2026, 1, 31));
    }

    // "Stoklara İşle" unchecked before the first line: the lines must not post to stock.
    void stockFlagBeforeLines()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::AlisFatura);
        doc.setHeaderValue("STOK_ISLE", "False");
        // A flag set before any line exists still applies to the lines added later.
        doc.addLine({kalem, 5, {}});
        QCOMPARE(doc.lines()->value(0, "STOK_ISLE").toString(), QStringLiteral("False"));
        doc.save();
        QCOMPARE(c->seen("select count(*) from stok_hareket").toInt(), 0);
    }

    void cancelNewAndEdited()
    {
        {
            // Cancelling a new document writes nothing and leaves the counter empty, even though
            // an outward kind proposed a number.
            Document doc(c->dm.get(), DocumentTable::Fatura);
            doc.start(codes::Tipi::SatisFatura);
            doc.addLine({kalem, 1, {}});
            doc.cancel();
        }
        QCOMPARE(c->seen("select count(*) from fatura").toInt(), 0);
        QCOMPARE(c->seen("select count(*) from fatura_satir").toInt(), 0);
        QCOMPARE(c->seen("select fatura_no from tanimlar").toString(), QString());

        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        doc.setHeaderValue("CARI_ID", cari);
        doc.addLine({kalem, 1, {}});
        doc.save();
        const int id = doc.id().toInt();

        // A cancelled edit drops every change made in it: the new quantity, the added line and the
        // cleared account. The stock movement from the earlier save stays at 1.
        Document edit(c->dm.get(), DocumentTable::Fatura);
        QVERIFY(edit.open(id, OpenMode::Edit));
        edit.setLineValue(0, "MIKTAR", 9);
        edit.addLine({kalem, 4, {}});
        edit.setHeaderValue("CARI_ID", QVariant());
        edit.cancel();
        QCOMPARE(c->seen("select sum(miktar) from fatura_satir where fatura_id = :ID", {{"ID", id}}).toDouble(), 1.0);
        QCOMPARE(c->seen("select cari_id from fatura where id = :ID", {{"ID", id}}).toInt(), cari);
        QCOMPARE(c->seen("select sum(cikis) from stok_hareket where fatura_ref = :ID", {{"ID", id}}).toDouble(), 1.0);
    }

    // A document dropped without save or cancel (window destroyed, program ending) leaves nothing.
    void destroyedUnsavedLeavesNothing()
    {
        {
            // The document goes out of scope without save() or cancel(); its uncommitted invoice
            // must not reach the database.
            Document doc(c->dm.get(), DocumentTable::Fatura);
            doc.start(codes::Tipi::AlisFatura);
            doc.addLine({kalem, 1, {}});
        }
        QCOMPARE(c->seen("select count(*) from fatura").toInt(), 0);
    }

    void viewOnlyWritesNothing()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        doc.addLine({kalem, 1, {}});
        doc.save();

        Document view(c->dm.get(), DocumentTable::Fatura);
        // In View mode every change throws, including save and remove, while cancel() is still
        // allowed.
        QVERIFY(view.open(doc.id(), OpenMode::View));
        QVERIFY(view.isViewOnly());
        QVERIFY_THROWS_EXCEPTION(std::exception, view.setLineValue(0, "MIKTAR", 5));
        QVERIFY_THROWS_EXCEPTION(std::exception, view.addLine({kalem, 1, {}}));
        QVERIFY_THROWS_EXCEPTION(std::exception, view.setHeaderValue("EVRAK_NO", "X"));
        QVERIFY_THROWS_EXCEPTION(std::exception, view.save());
        QVERIFY_THROWS_EXCEPTION(std::exception, view.remove());
        view.cancel();
        QCOMPARE(c->seen("select sum(miktar) from fatura_satir").toDouble(), 1.0);
        // Opening an id with no invoice returns false instead of throwing.
        QVERIFY(!Document(c->dm.get(), DocumentTable::Fatura).open(999999, OpenMode::View));
    }

    // The document's transaction is its own: commits and rollbacks of the shared transactions
    // (cards, settings, the counter) neither save nor drop it.
    void ownTransaction()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::AlisFatura);
        doc.addLine({kalem, 2, {}});
        // The data module's shared transactions are rolled back and committed in turn. The
        // document keeps working in its own transaction and is saved only by its own save().
        c->dm->Tr_Edit->rollback();
        c->dm->Tr_Edit1->rollback();
        c->dm->Tr_Edit->commit();
        c->dm->Tr_Edit1->commitRetaining();
        QCOMPARE(c->seen("select count(*) from fatura").toInt(), 0); // not committed by them
        doc.addLine({kalem, 1, {}});                                   // and still alive
        doc.save();
        QCOMPARE(c->seen("select sum(miktar) from fatura_satir").toDouble(), 3.0);
    }

    // Two tills start outgoing invoices at once: both are shown 000001; the one that saves
    // second gets 000002, also when it has to wait for the other's lock.
    void twoTillsTwoNumbers()
    {
        // A second data module opening the same company file acts as another till, with its own
        // connection.
        TFrm_DataModule second;
        second.openCompany({c->path, {}, {}, {}});
        Document a(c->dm.get(), DocumentTable::Fatura);
        Document b(&second, DocumentTable::Fatura);
        a.start(codes::Tipi::SatisFatura);
        b.start(codes::Tipi::SatisFatura);
        // Neither document has saved yet, so both read the same counter and propose 000001.
        QCOMPARE(a.headerValue("EVRAK_NO").toString(), QStringLiteral("000001"));
        QCOMPARE(b.headerValue("EVRAK_NO").toString(), QStringLiteral("000001"));
        b.addLine({kalem, 1, {}});
        QCOMPARE(a.save(), QStringLiteral("000001"));
        // b saves second and gets 000002, so the number is taken again from the counter at save
        // time, not from the proposal.
        QCOMPARE(b.save(), QStringLiteral("000002"));
        QCOMPARE(c->seen("select count(*) from fatura_satir where evrak_no = '000002'").toInt(), 1);
        QCOMPARE(c->seen("select fatura_no from tanimlar").toString(), QStringLiteral("000002"));

        // A third till is in the middle of its save (holds the row): we wait, then follow it.
        Document d(c->dm.get(), DocumentTable::Fatura);
        d.start(codes::Tipi::SatisFatura);
        QCOMPARE(d.headerValue("EVRAK_NO").toString(), QStringLiteral("000003"));
        // The other connection changes the counter row without committing and so holds its lock.
        data::Query::execute(c->other.get(), c->otherTr.get(), "update tanimlar set fatura_no = '000003'");
        int waits = 0;
        // save() calls the retry callback when it meets the lock. Here the callback commits the
        // holder and returns true to try again. The counter then reads 000003, so d gets 000004
        // after exactly one wait.
        d.setRetryWait([&](int) {
            ++waits;
            c->otherTr->commit();
            return true;
        });
        QCOMPARE(d.save(), QStringLiteral("000004"));
        QCOMPARE(waits, 1);
        QCOMPARE(c->seen("select fatura_no from tanimlar").toString(), QStringLiteral("000004"));
    }

    // A number typed over the proposal is kept; the counter moves on as before.
    void typedNumberKept()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        // The typed number is saved as it is, while the counter still advances to 000001 as it
        // would for a proposed number.
        doc.setHeaderValue("EVRAK_NO", "ÖZEL-1");
        QCOMPARE(doc.save(), QStringLiteral("ÖZEL-1"));
        QCOMPARE(c->seen("select fatura_no from tanimlar").toString(), QStringLiteral("000001"));
    }

    // Deleting a line taken from a dispatch note takes the note's other lines with it and
    // opens the note for invoicing again; the account lock follows.
    void dispatchLineRemoval()
    {
        // A dispatch note for the same account, with FATURA_IRSALIYE 'F'. Removing its lines from
        // the invoice and saving must set it to 'I'.
        const int irs = c->newId("GEN_IRSALIYE_ID");
        c->exec("insert into irsaliye (id, tipi, giris_cikis, cari_id, tarih, fatura_irsaliye) values (:ID, 54, 2, :C, current_date, 'F')",
                {{"ID", irs}, {"C", cari}});
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        doc.setHeaderValue("CARI_ID", cari);
        doc.addLine({kalem, 1, {}});
        QVERIFY(!doc.accountLocked());
        // Lines carrying IRSALIYE_ID tie the invoice to the note and lock the account.
        doc.addLine({kalem, 2, {{"IRSALIYE_ID", irs}}});
        doc.addLine({kalem, 3, {{"IRSALIYE_ID", irs}}});
        QVERIFY(doc.accountLocked());
        QVERIFY(doc.linkedToDispatch());
        // Removing either line of the note removes both and reports DispatchNote. That leaves the
        // one plain line and unlocks the account.
        QCOMPARE(doc.removeLine(2), Document::Removal::DispatchNote);
        QCOMPARE(doc.lineCount(), 1);
        QVERIFY(!doc.accountLocked());
        QCOMPARE(doc.removeLine(0), Document::Removal::Line);
        QCOMPARE(doc.lineCount(), 0);
        doc.save();
        QCOMPARE(c->seen("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", irs}}).toString(), QStringLiteral("I"));
    }

    void mergeAndRemove()
    {
        Document doc(c->dm.get(), DocumentTable::Fatura);
        doc.start(codes::Tipi::SatisFatura);
        // A second addOrMerge of the same product adds to the existing line instead of creating
        // another: 1 + 2 = 3.
        doc.addOrMerge(kalem, 1);
        doc.addOrMerge(kalem, 2);
        QCOMPARE(doc.lineCount(), 1);
        QCOMPARE(num(doc.lines()->value(0, "MIKTAR")), 3.0);
        doc.save();

        Document del(c->dm.get(), DocumentTable::Fatura);
        QVERIFY(del.open(doc.id(), OpenMode::Edit));
        // remove() deletes the saved invoice, and its stock and account movements go with it.
        del.remove();
        QCOMPARE(c->seen("select count(*) from fatura").toInt(), 0);
        QCOMPARE(c->seen("select count(*) from stok_hareket").toInt(), 0);
        QCOMPARE(c->seen("select count(*) from cari_hareket").toInt(), 0);
    }
};

QTEST_MAIN(TstDocument)
#include "tst_document.moc"
