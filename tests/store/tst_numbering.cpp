// Fis_No and the counter write-back of the data module against a real company database,
// with a second connection standing in for another till.
#include "data/dberror.h"
#include "data/query.h"
#include "store/datamodule.h"
#include "support/testdb.h"

#include <QtTest>

namespace {

struct Company {
    // Each Company gets a fresh company database file. Its own connection, file->db, plays the
    // other till, while dm opens the same file separately.
    std::unique_ptr<testsupport::ScratchDb> file = testsupport::ScratchDb::company();
    TFrm_DataModule dm;
    // Opens the data module on the scratch file's path, with the other three fields left empty.
    Company() { dm.openCompany({file->path, {}, {}, {}}); }

    // What the other till sees, and what it does.
    QVariant committed(const char* column)
    {
        // Reads in a transaction of its own that is committed at once, so it sees only what has
        // been committed.
        data::Transaction tr(file->db.get());
        // Column names cannot be bound as parameters, so they are spliced into the statement. Only
        // literal names from these tests reach it.
        const QVariant v = data::Query::scalar(file->db.get(), &tr, QStringLiteral("select %1 from tanimlar").arg(QLatin1String(column)));
        tr.commit();
        return v;
    }
    void otherTillSets(const char* column, const QString& value)
    {
        data::Transaction tr(file->db.get());
        // Updates the counter column on every row of tanimlar and commits, as another till saving
        // would.
        data::Query::execute(file->db.get(), &tr, QStringLiteral("update tanimlar set %1 = :V").arg(QLatin1String(column)), {{"V", value}});
        tr.commit();
    }
};

} // namespace

class TstNumbering : public QObject {
    Q_OBJECT
private slots:
    void nullCounterStartsAtOne();
    void proposalRepeatsUntilWrittenBack();
    void writeBackNeverMovesBackwards_data();
    void writeBackNeverMovesBackwards();
    void proposalReadsTheCounterAfresh();
    void writeBackWaitsForNoOne();
    void unknownKinds();
    void twoTillsSeedAnEmptyCounter();
};

void TstNumbering::nullCounterStartsAtOne()
{
    Company c;
    // Kind 1 reads fatura_no. A null counter proposes 000001 and commits 000000 as the seed, all
    // without a pending write in Tr_Edit1.
    QVERIFY(c.committed("fatura_no").isNull());
    QCOMPARE(c.dm.Fis_No(1), QStringLiteral("000001"));
    QCOMPARE(c.dm.pendingFisNo(1), QStringLiteral("000001"));
    // The seed is committed at once and holds no lock on the settings row.
    QCOMPARE(c.committed("fatura_no").toString(), QStringLiteral("000000"));
    QVERIFY(!c.dm.Tr_Edit1->hasWrites());

    // The write-back commits the proposed number and also sets the open settings table, and the
    // next proposal moves on to 000002.
    QCOMPARE(c.dm.writeBackFisNo(1), QStringLiteral("000001"));
    QCOMPARE(c.committed("fatura_no").toString(), QStringLiteral("000001"));
    QCOMPARE(c.dm.Tbl_Tanimlar->value("FATURA_NO").toString(), QStringLiteral("000001"));
    QCOMPARE(c.dm.Fis_No(1), QStringLiteral("000002"));
    // The other counters were not touched.
    QVERIFY(c.committed("irsaliye_no").isNull());
    QVERIFY(c.committed("hizli_satis_no").isNull());
}

void TstNumbering::proposalRepeatsUntilWrittenBack()
{
    Company c;
    c.otherTillSets("siparis_no", "S-099");
    // S-099 proposes S-100, keeping the prefix. Asking again without a write-back proposes the
    // same number.
    QCOMPARE(c.dm.Fis_No(3), QStringLiteral("S-100"));
    QCOMPARE(c.dm.Fis_No(3), QStringLiteral("S-100"));
    // A cancelled document leaves the counter: the same number comes again.
    c.dm.Tr_Edit1->rollbackRetaining();
    QCOMPARE(c.dm.Fis_No(3), QStringLiteral("S-100"));
    QCOMPARE(c.committed("siparis_no").toString(), QStringLiteral("S-099"));
    c.dm.writeBackFisNo(3);
    QCOMPARE(c.committed("siparis_no").toString(), QStringLiteral("S-100"));
}

void TstNumbering::writeBackNeverMovesBackwards_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("otherTill"); // what another till saved meanwhile; empty: nothing
    QTest::addColumn<QString>("after");
    // The write-back stores whichever is later, the proposal or the committed value. 000041
    // proposes 000042, so an earlier 000040 loses and 000045 wins. Text of another shape replaces
    // the proposal. 999999 proposes 000000, which counts as later, as does another till's 000000
    // against a proposal of 999999.
    QTest::newRow("nobody else") << "000041" << "" << "000042";
    QTest::newRow("other till saved a later number") << "000041" << "000045" << "000045";
    QTest::newRow("other till saved the same number") << "000041" << "000042" << "000042";
    QTest::newRow("other till saved an earlier number") << "000041" << "000040" << "000042";
    QTest::newRow("retyped by hand in another shape") << "000041" << "F-0001" << "F-0001";
    QTest::newRow("wrap-around counts as later") << "999999" << "" << "000000";
    QTest::newRow("other till wrapped first") << "999998" << "000000" << "000000";
}

void TstNumbering::writeBackNeverMovesBackwards()
{
    QFETCH(QString, start);
    QFETCH(QString, otherTill);
    QFETCH(QString, after);
    Company c;
    c.otherTillSets("hizli_satis_no", start);
    // The proposal is taken first, and the other till writes between the proposal and the
    // write-back.
    c.dm.Fis_No(4);
    if (!otherTill.isEmpty())
        c.otherTillSets("hizli_satis_no", otherTill);
    QCOMPARE(c.dm.writeBackFisNo(4), after);
    QCOMPARE(c.committed("hizli_satis_no").toString(), after);
    QCOMPARE(c.dm.Tbl_Tanimlar->value("HIZLI_SATIS_NO").toString(), after);
}

void TstNumbering::proposalReadsTheCounterAfresh()
{
    Company c;
    // Even with the settings table open, Fis_No reads the committed counter, so the other till's
    // 099 gives 100.
    c.dm.openSettings();
    c.otherTillSets("irsaliye_no", "099");
    QCOMPARE(c.dm.Fis_No(2), QStringLiteral("100"));
    c.otherTillSets("irsaliye_no", "A-9");
    // A carry out of the last digit moves into the letter: A-9 becomes B-0.
    QCOMPARE(c.dm.Fis_No(2), QStringLiteral("B-0"));
}

void TstNumbering::writeBackWaitsForNoOne()
{
    // Another till holds the settings row: the write-back reports the conflict instead of
    // overwriting what that till is about to save.
    Company c;
    c.otherTillSets("fatura_no", "000010");
    QCOMPARE(c.dm.Fis_No(1), QStringLiteral("000011"));
    // This transaction stays open with its update uncommitted, so it holds the row while
    // writeBackFisNo runs.
    data::Transaction other(c.file->db.get());
    data::Query::execute(c.file->db.get(), &other, "update tanimlar set fatura_no = '000020'");
    try {
        c.dm.writeBackFisNo(1);
        QFAIL("no conflict");
    } catch (const data::DbError& e) {
        QVERIFY2(e.isLockConflict(), qPrintable(e.message()));
    }
    // After the other till commits and dm's transaction is rolled back, the write-back sees
    // 000020. That is later than the proposed 000011, so 000020 is kept.
    other.commit();
    c.dm.Tr_Edit1->rollbackRetaining();
    QCOMPARE(c.dm.writeBackFisNo(1), QStringLiteral("000020"));
}

void TstNumbering::unknownKinds()
{
    Company c;
    // Kinds 0 and 5 have no counter. Both the proposal and the write-back return an empty string
    // and leave the settings table out of edit mode.
    QCOMPARE(c.dm.Fis_No(0), QString());
    QCOMPARE(c.dm.Fis_No(5), QString());
    QCOMPARE(c.dm.writeBackFisNo(5), QString());
    QVERIFY(!c.dm.Tbl_Tanimlar->isOpen() || !c.dm.Tbl_Tanimlar->isEditing());
}

void TstNumbering::twoTillsSeedAnEmptyCounter()
{
    // Two tills start their first sale on an empty counter; neither may block the other.
    Company a;
    TFrm_DataModule b;
    b.openCompany({a.file->path, {}, {}, {}});
    // Neither till has written back yet, so both propose 000001. Once a writes it back, b reads
    // the counter afresh, gets 000002, and that is what ends up committed.
    QCOMPARE(a.dm.Fis_No(4), QStringLiteral("000001"));
    QCOMPARE(b.Fis_No(4), QStringLiteral("000001"));
    QCOMPARE(a.dm.writeBackFisNo(4), QStringLiteral("000001"));
    QCOMPARE(b.Fis_No(4), QStringLiteral("000002"));
    QCOMPARE(b.writeBackFisNo(4), QStringLiteral("000002"));
    QCOMPARE(a.committed("hizli_satis_no").toString(), QStringLiteral("000002"));
}

QTEST_MAIN(TstNumbering)
#include "tst_numbering.moc"
