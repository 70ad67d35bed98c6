// The report criteria's condition forms, run against a real company database: what a typed
// text, a date pair and a type selection select, and that nothing typed reaches the SQL text.
#include "data/query.h"
#include "data/transaction.h"
#include "reports/criteria.h"
#include "support/testdb.h"

#include <QtTest>

// The test functions share db_ and tr_ from initTestCase and only read the eleven accounts and
// three movements it inserts; typeSelection and choiceBox do not touch the database.
class TstCriteria : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void typeSelection_data();
    void typeSelection();
    void contains_data();
    void contains();
    void dates_data();
    void dates();
    void typesAndEquals_data();
    void typesAndEquals();
    void choiceBox();

private:
    // The codes of the test accounts (or movements) the conditions select, in code order.
    QStringList select(const QString& table, const std::function<void(reports::Conditions&)>& build,
                       QString* sqlOut = nullptr);

    // Declared before tr_, so tr_ is destroyed first, while the database handle it was given still
    // exists.
    std::unique_ptr<testsupport::ScratchDb> db_;
    std::unique_ptr<data::Transaction> tr_;
};

void TstCriteria::initTestCase()
{
    db_ = testsupport::ScratchDb::company();
    tr_ = std::make_unique<data::Transaction>(db_->db.get());
    // Each title serves one contains row: a quote, a percent sign, an underscore, a backslash,
    // dotted and dotless I, Turkish lower case. Index i becomes id 1000+i and code T<i>, so
    // "O'NEİL GIDA" at index 1 is T01.
    const QStringList titles{
        "ABC TİCARET", "O'NEİL GIDA", "%50 İNDİRİM", "150 KG UN", "A_B LTD", "AXB LTD", "ŞEKER A.Ş.",
        "İNCİR KURUSU", "INCIR DIŞ", "YOL\\YOLCU", "abc küçük",
    };
    // The width 2 with '0' fill pads the code: i=3 gives "T03" and i=10 gives "T10", so code order
    // matches insertion order.
    for (int i = 0; i < titles.size(); ++i)
        data::Query::execute(db_->db.get(), tr_.get(),
                             "insert into cari (id, kodu, unvani) values (:I, :K, :U)",
                             {{"I", 1000 + i}, {"K", QStringLiteral("T%1").arg(i, 2, 10, QLatin1Char('0'))}, {"U", titles[i]}});
    // Movements of account T00 on three days with three kinds.
    const QList<std::tuple<int, QDate, int, int>> moves{{1, QDate(2026, 3, 1), 1, 1},
                                                        {2, QDate(2026, 3, 15), 3, 2},
                                                        {3, QDate(2026, 3, 31), 9, 1}};
    // Each tuple is id, date, tipi, borc_alacak; evrak_no is "E" plus the id, so the 15 March
    // movement with type 3 and direction 2 is E2. All three belong to account id 1000, which is
    // T00.
    for (const auto& [id, date, tipi, yon] : moves)
        data::Query::execute(db_->db.get(), tr_.get(),
                             "insert into cari_hareket (id, cari_id, tarih, tipi, borc_alacak, borc, alacak, evrak_no) "
                             "values (:I, 1000, :D, :T, :Y, 10, 0, :E)",
                             {{"I", id}, {"D", date}, {"T", tipi}, {"Y", yon}, {"E", QStringLiteral("E%1").arg(id)}});
    // Committed once here; after this no test writes.
    tr_->commit();
}

QStringList TstCriteria::select(const QString& table, const std::function<void(reports::Conditions&)>& build,
                                QString* sqlOut)
{
    reports::Params params;
    reports::Conditions c(&params);
    build(c);
    // Accounts are identified by kodu (T00..T10) and movements by evrak_no (E1..E3). The "starting
    // with" filter keeps the result to these test rows, whatever else the company database holds.
    const QString key = table == QLatin1String("cari") ? QStringLiteral("kodu") : QStringLiteral("evrak_no");
    // The conditions refer to the table's columns: apply them on the table itself.
    const QString stmt = QStringLiteral("select %1 from %2 where (%1 starting with 'T' or %1 starting with 'E')%3 order by %1")
                             .arg(key, table, c.joined());
    // The caller gets the statement text with its placeholders, not the bound values, and scans it
    // for the typed text.
    if (sqlOut)
        *sqlOut = stmt;
    data::Query q(db_->db.get(), tr_.get(), stmt);
    // Bound only after build has run, so every placeholder the conditions wrote into joined() has
    // its value in params.
    q.setParams(params.values());
    q.exec();
    QStringList out;
    // Only the key column is read, in key order, so the expected lists are compared in that order.
    while (q.next())
        out << q.value(0).toString();
    return out;
}

void TstCriteria::typeSelection_data()
{
    QTest::addColumn<QList<int>>("checked");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("back");
    // Every selection text starts with a space and joins the codes with commas and no spaces; the
    // empty selection is the single space, which parses back to an empty list.
    QTest::newRow("none") << QList<int>{} << " " << QList<int>{};
    QTest::newRow("one") << QList<int>{3} << " 3" << QList<int>{3};
    QTest::newRow("1, 2 and 9") << QList<int>{1, 2, 9} << " 1,2,9" << QList<int>{1, 2, 9};
    // The codes keep the order they were checked in, 70,90,80, and are not sorted.
    QTest::newRow("invoice, cash, counter") << QList<int>{70, 90, 80} << " 70,90,80" << QList<int>{70, 90, 80};
}

// The selection text the window keeps, and the codes a condition lists from it.
void TstCriteria::typeSelection()
{
    QFETCH(QList<int>, checked);
    QFETCH(QString, text);
    QFETCH(QList<int>, back);
    QCOMPARE(reports::typeSelection(checked), text);
    QCOMPARE(reports::selectedTypes(text), back);
    // setChosen must emit selectionChanged exactly once, also when the list it gets is empty.
    reports::TypeCheckList list(reports::typeEntries(reports::TypeList::CariHareket));
    QSignalSpy changed(&list, &reports::TypeCheckList::selectionChanged);
    list.setChosen(checked);
    QCOMPARE(list.selection(), text);
    QCOMPARE(changed.count(), 1);
    // The displayed text is never empty: with nothing checked it reads "Tümü".
    QCOMPARE(list.text().isEmpty(), false);
    if (checked.isEmpty())
        QCOMPARE(list.text(), QStringLiteral("Tümü"));
}

void TstCriteria::contains_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("empty: no condition") << "" << QStringList{"T00", "T01", "T02", "T03", "T04", "T05", "T06", "T07", "T08", "T09", "T10"};
    // "abc" matches T00 "ABC TİCARET" and T10 "abc küçük": the match ignores case.
    QTest::newRow("lower case finds capitals") << "abc" << QStringList{"T00", "T10"};
    QTest::newRow("quote") << "o'neil" << QStringList{"T01"};
    QTest::newRow("quote alone") << "'" << QStringList{"T01"};
    // % and _ are LIKE wildcards, yet "%50" finds only T02 and "a_b" must not also find "AXB LTD"
    // (T05).
    QTest::newRow("percent is a letter") << "%50" << QStringList{"T02"};
    QTest::newRow("underscore is a letter") << "a_b" << QStringList{"T04"};
    QTest::newRow("backslash is a letter") << "l\\y" << QStringList{"T09"};
    QTest::newRow("ş folds to Ş") << "şeker" << QStringList{"T06"};
    // Turkish folding: "incir" finds "İNCİR KURUSU" (T07) but not "INCIR DIŞ" (T08), which only
    // "ıncır" finds.
    QTest::newRow("i folds to İ, not I") << "incir" << QStringList{"T07"};
    QTest::newRow("ı folds to I") << "ıncır" << QStringList{"T08"};
    QTest::newRow("ü in the middle") << "KÜÇ" << QStringList{"T10"};
    // A character outside the stored character set is expected to give no rows.
    QTest::newRow("not in the character set") << "ø" << QStringList{};
    // The quotes stay part of the searched text, so no title matches and the or-clause never takes
    // effect.
    QTest::newRow("SQL in the text") << "x' or '1'='1" << QStringList{};
}

// A typed title matches itself anywhere in the stored title, case folded the Turkish way.
void TstCriteria::contains()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, codes);
    QString sql;
    QCOMPARE(select("cari", [&](reports::Conditions& c) { c.contains("unvani", typed, reports::width::UNVANI); }, &sql),
             codes);
    // One-character texts are skipped because a single letter or quote can appear in the statement
    // anyway, e.g. "'" is in the literal 'T'.
    if (typed.size() > 1) // the text never goes into the statement
        QVERIFY2(!sql.contains(typed, Qt::CaseInsensitive), qPrintable(sql));
}

void TstCriteria::dates_data()
{
    // Movement dates are E1 on 1 March, E2 on 15 March and E3 on 31 March; "before" lists what
    // lies strictly before from.
    QTest::addColumn<QDate>("from");
    QTest::addColumn<QDate>("to");
    QTest::addColumn<QStringList>("docs");
    QTest::addColumn<QStringList>("before");
    const QStringList all{"E1", "E2", "E3"};
    QTest::newRow("none") << QDate() << QDate() << all << all;
    // before(1 March) is empty, so the start day itself is not "before"; range keeps both end
    // days.
    QTest::newRow("both, ends included") << QDate(2026, 3, 1) << QDate(2026, 3, 15) << QStringList{"E1", "E2"} << QStringList{};
    QTest::newRow("only the start") << QDate(2026, 3, 15) << QDate() << QStringList{"E2", "E3"} << QStringList{"E1"};
    // An invalid from puts no bound on before, so it keeps all three rows.
    QTest::newRow("only the end") << QDate() << QDate(2026, 3, 14) << QStringList{"E1"} << all;
    QTest::newRow("same day") << QDate(2026, 3, 31) << QDate(2026, 3, 31) << QStringList{"E3"} << QStringList{"E1", "E2"};
    // A from after to gives an empty range rather than being swapped; before still uses from
    // alone, giving E1 and E2.
    QTest::newRow("reversed") << QDate(2026, 3, 31) << QDate(2026, 3, 1) << QStringList{} << QStringList{"E1", "E2"};
}

// Each given bound applies, also when the other is left empty; "before" is what an opening
// balance sums.
void TstCriteria::dates()
{
    QFETCH(QDate, from);
    QFETCH(QDate, to);
    QFETCH(QStringList, docs);
    QFETCH(QStringList, before);
    QCOMPARE(select("cari_hareket", [&](reports::Conditions& c) { c.range("tarih", from, to); }), docs);
    QCOMPARE(select("cari_hareket", [&](reports::Conditions& c) { c.before("tarih", from); }), before);
}

void TstCriteria::typesAndEquals_data()
{
    // Movement types are 1, 3 and 9, directions 1, 2 and 1, for E1, E2 and E3.
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QVariant>("direction");
    QTest::addColumn<QStringList>("docs");
    QTest::newRow("blank: every type") << " " << QVariant() << QStringList{"E1", "E2", "E3"};
    // " 1,2,9" keeps E1 (type 1) and E3 (type 9); code 2 matches nothing.
    QTest::newRow("1,2,9") << " 1,2,9" << QVariant() << QStringList{"E1", "E3"};
    QTest::newRow("3") << " 3" << QVariant() << QStringList{"E2"};
    QTest::newRow("a code nobody has") << " 70" << QVariant() << QStringList{};
    QTest::newRow("direction 1") << " " << QVariant(1) << QStringList{"E1", "E3"};
    // Types 1 and 3 give E1 and E2, direction 2 leaves only E2: the two conditions are combined
    // with and.
    QTest::newRow("types and direction") << " 1,3" << QVariant(2) << QStringList{"E2"};
    // An empty string adds no condition, just as a null value does.
    QTest::newRow("empty text choice") << " " << QVariant(QString()) << QStringList{"E1", "E2", "E3"};
}

void TstCriteria::typesAndEquals()
{
    QFETCH(QString, selection);
    QFETCH(QVariant, direction);
    QFETCH(QStringList, docs);
    QCOMPARE(select("cari_hareket",
                    [&](reports::Conditions& c) {
                        c.types("tipi", selection);
                        c.equals("borc_alacak", direction);
                    }),
             docs);
}

// "Tümü" stores nothing; a value finds its entry again.
void TstCriteria::choiceBox()
{
    reports::ChoiceBox box;
    box.setEntries(reports::choiceEntries(reports::ChoiceList::BakiyeIsareti));
    // Item 0 is "Borç Bakiye", so the "Tümü" shown for a null value is not the first entry.
    QCOMPARE(box.itemText(0), QStringLiteral("Borç Bakiye"));
    box.setValue(QVariant());
    QCOMPARE(box.currentText(), QStringLiteral("Tümü"));
    QVERIFY(box.value().isNull());
    box.setValue(1);
    QCOMPARE(box.currentText(), QStringLiteral("Alacak Bakiye"));
    QCOMPARE(box.value().toInt(), 1);
    // Replacing the entries switches to a list whose values are strings; "ÇEK" comes back as the
    // same string.
    box.setEntries(reports::choiceEntries(reports::ChoiceList::OdemeSekli));
    box.setValue(QStringLiteral("ÇEK"));
    QCOMPARE(box.value().toString(), QStringLiteral("ÇEK"));
}

QTEST_MAIN(TstCriteria)
#include "tst_criteria.moc"
