// The account statement and the balance list on rows the database derived from account
// receipts, invoices and cash receipts.
#include "ledgers/fixture.h"

#include "ledgers/cari_bakiye.h"
#include "ledgers/cari_hareket.h"
#include "ledgers/kindchooser.h"
#include "ui/backgroundread.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QtTest>

using namespace ledgertest;
using namespace codes::CariFisTipi;

namespace {

const QDate kJan5(2026, 1, 5), kJan6(2026, 1, 6), kJan10(2026, 1, 10), kFeb15(2026, 2, 15), kFeb28(2026, 2, 28),
    kMar3(2026, 3, 3);

// from and to are the object names of the two date boxes; the rows with no period pass invalid
// QDates.
void setDates(QWidget* w, const char* from, const char* to, const QDate& f, const QDate& t)
{
    w->findChild<ui::DateEdit*>(QLatin1String(from))->setDate(f);
    w->findChild<ui::DateEdit*>(QLatin1String(to))->setDate(t);
}

} // namespace

// Qt calls init before each test function and before each data row, so every row starts from a
// reset company with the same two accounts and six receipts.
class TstCari : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { fx.build(); }
    void init();
    void cleanupTestCase() { fx.close(); }

    void statementRunsByDateThenEntry_data();
    void statementRunsByDateThenEntry();
    void balanceListKeepsAccountsApart_data();
    void balanceListKeepsAccountsApart();
    void balanceListOpensTheRowsAccount();
    void openDocument_data();
    void openDocument();

private:
    Company fx;
    // Ids returned by fx.account in init, read again after each reset.
    int a = 0, b = 0;
};

void TstCari::init()
{
    fx.reset();
    a = fx.account("AKDENİZ İTHALAT", "AK-1");
    b = fx.account("BOZKIR TARIM", "BZ-1");
    // Typed out of date order: the opening of 5 January is entered last, after a collection of
    // the same day.
    fx.accountReceipt(Tahsilat, a, kJan5, 300, "T-1", "ilk tahsilat");
    // B-2, on the later date, is typed before B-1, so date order and not typing order must decide
    // where each row lands.
    fx.accountReceipt(BorcDekontu, a, kFeb15, 200, "B-2");
    fx.accountReceipt(BorcDekontu, a, kJan10, 500, "B-1");
    fx.accountReceipt(BorcDekontu, b, kJan10, 50, "B-9");
    // A-0 shares its day with T-1 and is entered after it, yet it must come first as an opening.
    fx.accountReceipt(AcilisBorc, a, kJan5, 1000, "A-0");
    fx.accountReceipt(DevirAlacak, b, kMar3, 80, "D-9");
}

void TstCari::statementRunsByDateThenEntry_data()
{
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QList<int>>("kinds");
    QTest::addColumn<QStringList>("expected"); // date, number, debit, credit, balance
    QTest::addColumn<QString>("fark");
    // Trace: A-0 debit 1000 gives 1000, T-1 credit 300 gives 700, B-1 debit 500 gives 1200, B-2
    // debit 200 gives 1400. In "one kind" B-1 still shows 1200 because the hidden A-0 and T-1
    // count, while fark is 700, the 500 + 200 of the shown rows alone.
    QTest::newRow("all") << QDate() << QDate() << QList<int>{}
                         << QStringList{"05.01 A-0 1000 0 1000", "05.01 T-1 0 300 700", "10.01 B-1 500 0 1200", "15.02 B-2 200 0 1400"}
                         << "1400";
    // The carried row, on the start bound and numbered '-', holds 1000 - 300 = 700 from the rows
    // before the period; the running balance continues from it.
    QTest::newRow("period carries the balance in") << kJan6 << kFeb28 << QList<int>{}
                                                   << QStringList{"06.01 - 700 0 700", "10.01 B-1 500 0 1200", "15.02 B-2 200 0 1400"}
                                                   << "1400";
    // No row falls in this period, so only the carried row remains, holding the 1400 of all four
    // rows.
    QTest::newRow("a quiet period still shows the balance") << QDate(2026, 4, 1) << QDate(2026, 4, 30) << QList<int>{}
                                                            << QStringList{"01.04 - 1400 0 1400"} << "1400";
    // Hidden rows still count in the balance after each row shown.
    QTest::newRow("one kind") << QDate() << QDate() << QList<int>{BorcDekontu}
                              << QStringList{"10.01 B-1 500 0 1200", "15.02 B-2 200 0 1400"} << "700";
    // The carried row is filtered as the rows are: the kind's own total before the period.
    QTest::newRow("one kind over a period") << QDate(2026, 2, 1) << kFeb28 << QList<int>{BorcDekontu}
                                            << QStringList{"01.02 - 500 0 500", "15.02 B-2 200 0 1400"} << "700";
    // A Tahsilat row (T-1) exists before the period, yet the list is empty and fark 0: with a kind
    // chosen and no row of it inside the period, no carried row appears, unlike the unfiltered
    // quiet period.
    QTest::newRow("kind without a row in the period") << kFeb15 << kFeb28 << QList<int>{Tahsilat} << QStringList{} << "0";
}

// The running balance follows the statement's order (date, then entry, openings first within
// their day) whatever order the rows were typed in, and starts from the carried balance.
void TstCari::statementRunsByDateThenEntry()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QList<int>, kinds);
    QFETCH(QStringList, expected);
    QFETCH(QString, fark);
    TFrm_Cari_Hareket w;
    // The title is typed in lower case; of the two accounts only AKDENİZ İTHALAT matches it.
    w.findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("akdeniz"));
    setDates(&w, "ed_ftarih", "ed_etarih", from, to);
    w.findChild<ledgers::KindChooser*>("cb_islem_tipi")->setChosen(kinds);
    w.bt_sorgulaClick();
    QCOMPARE(rows(w.grid(), {"TARIH", "EVRAK_NO", "BORC", "ALACAK", "BAKIYE"}), expected);
    w.updateTotals();
    QCOMPARE(rules::num(w.totalValue("FARK")), fark);
    // The carried row is numbered '-', so its description identifies it; it is only looked for
    // when a start date is set and the list is not empty.
    if (from.isValid() && !expected.isEmpty())
        QCOMPARE(w.grid()->rawValue(0, "ACIKLAMA").toString(), QStringLiteral("DEVİR"));

    // Both accounts: each runs its own balance.
    w.findChild<QLineEdit*>("ed_cari")->clear();
    // With the box cleared both accounts come back in one grid; B's rows are picked out by
    // CARI_ID, and their balances must come from B's own rows only.
    w.bt_sorgulaClick();
    QStringList bozkir;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        if (w.grid()->rawValue(r, "CARI_ID").toInt() == b)
            bozkir << rows(w.grid(), {"EVRAK_NO", "BAKIYE"}).at(r);
    // Checked only for rows with neither period nor kind: B-9 debit 50 gives 50, then D-9 credit
    // 80 gives -30.
    if (!from.isValid() && kinds.isEmpty())
        QCOMPARE(bozkir, QStringList({"B-9 50", "D-9 -30"}));
}

void TstCari::balanceListKeepsAccountsApart_data()
{
    QTest::addColumn<int>("choice");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("all") << 0 << QStringList{"AYNI KOD 100 0 100", "AYNI KOD 0 40 -40", "AYNI KOD 0 0 0"};
    QTest::newRow("credit balances") << 1 << QStringList{"AYNI KOD 0 40 -40"};
    QTest::newRow("debit balances") << 2 << QStringList{"AYNI KOD 100 0 100"};
    QTest::newRow("zero balances") << 3 << QStringList{"AYNI KOD 0 0 0"};
}

// Accounts sharing a code and a title are listed each on its own line with its own balance.
void TstCari::balanceListKeepsAccountsApart()
{
    QFETCH(int, choice);
    QFETCH(QStringList, expected);
    // Three accounts with the same title and code: x1 gets a debit of 100 and x2 a credit of 40,
    // while the third gets nothing, giving balances of 100, -40 and 0.
    const int x1 = fx.account("AYNI TİCARET", "AYNI KOD");
    const int x2 = fx.account("AYNI TİCARET", "AYNI KOD");
    fx.account("AYNI TİCARET", "AYNI KOD");
    fx.accountReceipt(BorcDekontu, x1, kJan10, 100);
    fx.accountReceipt(AlacakDekontu, x2, kJan10, 40);
    TFrm_Cari_Bakiye w;
    // The filter is typed in lower case and still matches the upper-case code.
    w.findChild<QLineEdit*>("ed_cari_kodu")->setText(QStringLiteral("aynı"));
    w.setChoice(ledgers::CariBakiyeSecim(choice));
    w.bt_sorgulaClick();
    QCOMPARE(rows(w.grid(), {"KODU", "TBORC", "TALACAK", "BAKIYE"}), expected);
    // The footer, summed apart from the rows (off the window's thread), covers the same accounts.
    QVERIFY(w.totalsReader()->wait());
    // The footer total is recomputed from expected: for "all" it is 100 - 40 + 0 = 60 over 3
    // accounts; each single-choice row gives its one balance.
    double bakiye = 0;
    for (const QString& r : expected)
        bakiye += r.section(u' ', -1).toDouble();
    QCOMPARE(w.totalValue("N").toInt(), expected.size());
    QCOMPARE(w.totalValue("BAKIYE").toDouble(), bakiye);

    // With a period only accounts that moved in it, with the period's sums.
    w.setChoice(ledgers::CariBakiyeSecim::Tum);
    w.findChild<QLineEdit*>("ed_cari_kodu")->clear();
    // kJan6 to kJan10 takes in B-1 500 for AK-1, x1's 100, x2's 40 and B-9 50. The kJan5 and
    // kFeb15 rows and the moveless third AYNI account drop out, so the total is 500 + 100 - 40 +
    // 50 = 610 over 4 accounts.
    setDates(&w, "ed_ftarih", "ed_etarih", kJan6, kJan10);
    w.bt_sorgulaClick();
    QCOMPARE(rows(w.grid(), {"KODU", "TBORC", "TALACAK", "BAKIYE"}),
             QStringList({"AK-1 500 0 500", "AYNI KOD 100 0 100", "AYNI KOD 0 40 -40", "BZ-1 50 0 50"}));
    w.updateTotals();
    QCOMPARE(w.totalValue("N").toInt(), 4);
    QCOMPARE(w.totalValue("BAKIYE").toDouble(), 610.0);
}

// "Cari Hareket" shows the row's own account, not every account of the same title.
void TstCari::balanceListOpensTheRowsAccount()
{
    const int x1 = fx.account("AYNI TİCARET", "AYNI KOD");
    const int x2 = fx.account("AYNI TİCARET", "AYNI KOD");
    fx.accountReceipt(BorcDekontu, x1, kJan10, 100, "X1");
    fx.accountReceipt(AlacakDekontu, x2, kJan10, 40, "X2");
    TFrm_Cari_Bakiye w;
    w.findChild<QLineEdit*>("ed_cari_adi")->setText(QStringLiteral("aynı ticaret"));
    w.bt_sorgulaClick();
    // In this test only x1 and x2 carry the title, each on its own line.
    QCOMPARE(w.grid()->rowCount(), 2);
    // Row 1 is x2's: the statement that opens shows only X2 with -40, even though ed_cari shows
    // the shared title.
    w.grid()->setCurrentRow(1);
    w.bt_cari_hareketClick();
    // The button opens the statement window as TFrm_Cari_Hareket::instance, not as a local.
    QVERIFY(TFrm_Cari_Hareket::instance);
    TFrm_Cari_Hareket* list = TFrm_Cari_Hareket::instance.get();
    QCOMPARE(list->findChild<QLineEdit*>("ed_cari")->text(), QStringLiteral("AYNI TİCARET"));
    QCOMPARE(rows(list->grid(), {"EVRAK_NO", "BAKIYE"}), QStringList({"X2 -40"}));
    // Typing in the box searches by title again: both accounts.
    QTest::keyClicks(list->findChild<QLineEdit*>("ed_cari"), QStringLiteral(" "));
    // After the keystroke the box gets the title again and is queried, and the rows of both
    // accounts come back.
    list->findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("aynı ticaret"));
    list->bt_sorgulaClick();
    QCOMPARE(list->grid()->rowCount(), 2);
    // Deleted here so the statement window does not outlive the test.
    delete list;
}

void TstCari::openDocument_data()
{
    QTest::addColumn<QString>("evrak");
    QTest::addColumn<int>("table");
    QTest::addColumn<QString>("message");
    // table is the opener the row must reach, or -1 where none is expected; message is the box
    // text, empty where no box may appear.
    QTest::newRow("account receipt") << "B-1" << int(store::DocumentTable::CariFis) << QString();
    QTest::newRow("invoice") << "F-7" << int(store::DocumentTable::Fatura) << QString();
    QTest::newRow("cash receipt, no editor") << "K-7" << int(store::DocumentTable::KasaFis)
                                             << "Kasa fişi penceresi bu sürümde yok; hareketin belgesi açılamıyor !";
    QTest::newRow("carried balance") << "DEVİR" << -1 << "Devir satırı bir belgeden gelmez; açılacak belge yok !";
}

// "İncele" opens the document behind the row through its registered editor.
void TstCari::openDocument()
{
    QFETCH(QString, evrak);
    QFETCH(int, table);
    QFETCH(QString, message);
    // An invoice and a cash receipt for account a on kJan10 add rows to its statement; the cash
    // receipt's number is set afterwards by an update so its row can be found as K-7.
    const int p = fx.product("ÖRNEK", "ÖR-1");
    const int fatura = fx.invoice(codes::Tipi::SatisFatura, a, kJan10, p, 1, 10, 1, "F-7");
    const int kasaFis = fx.cashReceipt(codes::KasaFisTipi::CaridenTahsilat, 1, kJan10, 25, a);
    fx.execute("update kasa_fis set evrak_no = 'K-7' where id = :I", {{"I", kasaFis}});
    const QVariant cariFis = fx.scalar("select id from cari_fis where evrak_no = 'B-1'");
    OpenerLog log;
    // Openers are logged only for account receipts and invoices; a cash receipt has none, which is
    // what leads to the message in its row.
    log.install({store::DocumentTable::CariFis, store::DocumentTable::Fatura});
    ui::ScriptedResponder answers;
    TFrm_Cari_Hareket w;
    w.findChild<QLineEdit*>("ed_cari")->setText(QStringLiteral("AKDENİZ"));
    // Starting at kJan6 puts a carried row at the top, while B-1, F-7 and K-7 on kJan10 fall
    // inside the period.
    setDates(&w, "ed_ftarih", "ed_etarih", kJan6, kFeb28);
    w.bt_sorgulaClick();
    int row = -1;
    // A row matches by its number or, for the carried row, by its DEVİR description; the last
    // match wins.
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        if (w.grid()->rawValue(r, "EVRAK_NO").toString() == evrak || w.grid()->rawValue(r, "ACIKLAMA").toString() == evrak)
            row = r;
    QVERIFY(row >= 0);
    w.grid()->setCurrentRow(row);
    w.bt_inceleClick();
    // A row with an editor opens without any message box; the other two rows each show exactly
    // one.
    QCOMPARE(answers.texts(), message.isEmpty() ? QStringList{} : QStringList{message});
    if (table == int(store::DocumentTable::CariFis) || table == int(store::DocumentTable::Fatura)) {
        QCOMPARE(log.requests.size(), 1);
        QCOMPARE(int(log.requests[0].table), table);
        // The invoice row must ask for the invoice's id and the account receipt row for the id of
        // B-1's receipt, both in view mode.
        QCOMPARE(log.requests[0].id, table == int(store::DocumentTable::Fatura) ? QVariant(fatura) : cariFis);
        QCOMPARE(log.requests[0].mode, documents::OpenMode::View);
    } else {
        QVERIFY(log.requests.isEmpty());
    }
}

// QTEST_MAIN builds the application object the windows need and runs each private slot in turn.
QTEST_MAIN(TstCari)
#include "tst_cari.moc"
