// The amount model of trade documents: VAT-inclusive lines, document discounts by rate and
// by amount, withholding and rounding.
#include "rules_support.h"

#include <QtTest>

#include <cmath>

using namespace rules;

namespace {

// half away from zero: n / d rounded, for d > 0
qint64 roundDiv(qint64 n, qint64 d)
{
    // Rounds half away from zero by integer division: (2n + d) / (2d) truncates toward zero, and
    // negatives are mirrored. For example, n = 5, d = 2 gives 12 / 4 = 3, and n = -5 gives -3. The
    // value 2 × |n| must fit in a qint64.
    return n >= 0 ? (2 * n + d) / (2 * d) : -((-2 * n + d) / (2 * d));
}

qint64 cents(const QVariant& v)
{
    // Turns a stored amount into integer cents, so that comparisons are not upset by binary
    // fractions such as 6.48 being held as 6.4799…. A null QVariant converts to 0.0, so an unset
    // column counts as 0 cents.
    return std::llround(v.toDouble() * 100);
}

} // namespace

// Each private slot is a Qt Test case. A slot ending in _data supplies the rows for the slot of
// the same name. Every case opens its own Transaction and rolls it back, so documents made in one
// case are never seen by another.
class TstRuleAmounts : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void vatInclusiveLinesChargeShelfPriceTimesQuantity();
    void documentDiscountByRate();
    void documentDiscountByAmount();
    void orderUsesTheSameModel();
    void lineKeepsItsOwnDocumentDiscountRate();
    void withholding_data();
    void withholding();
    void rounding_data();
    void rounding();

private:
    // Any table other than FATURA_SATIR is keyed to its header through SIPARIS_ID. The returned
    // key is what row() and update() take to reach the line.
    int line(Transaction* tr, int header, const QVariantMap& cols, const QString& table = "FATURA_SATIR");
    // Set only in initTestCase; db() dereferences it, so no case may run before that.
    std::unique_ptr<testsupport::ScratchDb> m_s;
    Database* db() const { return m_s->db.get(); }
};

void TstRuleAmounts::initTestCase()
{
    m_s = testsupport::ScratchDb::company();
    addFixture(db());
}

int TstRuleAmounts::line(Transaction* tr, int header, const QVariantMap& cols, const QString& table)
{
    // The caller's map is const, so the header key is added to a copy.
    QVariantMap c = cols;
    c.insert(table == "FATURA_SATIR" ? "FATURA_ID" : "SIPARIS_ID", header);
    return insert(db(), tr, table, c);
}

// Every price, quantity and rate combination of a long quick sale: each line charges
// exactly round(price × quantity), base and VAT add up to it, no line shows a discount it
// does not have, and the sale's total is the sum of the shelf amounts.
void TstRuleAmounts::vatInclusiveLinesChargeShelfPriceTimesQuantity()
{
    // The prices include half-cent values (2.675, 12.345, 0.125) and the quantities include
    // fractional weights. Together with the rates they give 10 × 8 × 5 = 400 lines on one sale.
    const QList<double> prices = {0.99, 1.05, 2.675, 9.99, 10, 12.345, 19.9, 33.33, 239, 0.125};
    const QList<double> qtys = {1, 2, 3, 7, 0.735, 1.5, 0.333, 12.5};
    const QList<int> rates = {1, 8, 10, 18, 20};
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 80}, {"GIRIS_CIKIS", 2}, {"ISLEM_YERI", 2}, {"CARI_ID", 1}});
    qint64 total = 0;
    for (double p : prices)
        for (double q : qtys)
            for (int r : rates) {
                // KDV_DURUM 2 marks the price as VAT-inclusive, as the rounding rows below also
                // show (1 is exclusive).
                const int l = line(&tr, f, {{"STOK_ID", int(kP1)}, {"MIKTAR", q}, {"FIYAT", p}, {"KDV_DURUM", 2}, {"KDV_ORANI", r}});
                const QVariantMap x = row(db(), &tr, "FATURA_SATIR", l);
                // Price is scaled to millionths and quantity to ten-thousandths, so their product
                // is exact in units of 1e-10, and dividing by 1e8 gives cents. For 2.675 × 1:
                // 2675000 × 10000 / 1e8 = 267.5, which rounds to 268, i.e. 2.68. Computing 2.675 ×
                // 100 in double instead could land below the half.
                const qint64 shelf = roundDiv(std::llround(p * 1e6) * std::llround(q * 1e4), 100000000);
                const QString at = QStringLiteral("%1 × %2 at %3 %").arg(q).arg(p).arg(r);
                QVERIFY2(cents(x["KDVLI_MATRAH"]) == shelf, qPrintable(at));
                QVERIFY2(cents(x["TUTAR"]) == shelf, qPrintable(at));
                // The base is the shelf amount divided by (1 + rate) and rounded. For example,
                // 1180 cents at 18 % gives 118000 / 118 = 1000.
                QVERIFY2(cents(x["MATRAH"]) == roundDiv(shelf * 100, 100 + r), qPrintable(at));
                // VAT is the remainder of the shelf amount, not rounded on its own, so base plus
                // VAT never drifts by a cent.
                QVERIFY2(cents(x["MATRAH"]) + cents(x["KDV_TUTARI"]) == shelf, qPrintable(at));
                QVERIFY2(cents(x["ISK_TUTAR"]) == 0 && cents(x["ALT_ISK_TUTAR"]) == 0 && cents(x["INDIRIM_TUTARI"]) == 0,
                         qPrintable(at));
                // On an inclusive line without discounts, SATIR_TUTAR holds the VAT-exclusive
                // amount, not the shelf amount.
                QVERIFY2(cents(x["SATIR_TUTAR"]) == cents(x["MATRAH"]), qPrintable(at));
                total += shelf;
            }
    const QVariantMap h = row(db(), &tr, "FATURA", f);
    // Header totals must be the sum of the per-line shelf amounts, not a re-rounding of summed
    // bases.
    QCOMPARE(cents(h["GENEL_TOPLAM"]), total);
    QCOMPARE(cents(h["MATRAH"]) + cents(h["KDV_TOPLAM"]), total);
    QCOMPARE(cents(h["TOPLAM"]) - cents(h["ISKONTO_TOPLAM"]), cents(h["MATRAH"]));
    // The sale is posted to the current account as a debit of exactly the grand total.
    QCOMPARE(cents(Query::scalar(db(), &tr, "select borc from cari_hareket where fatura_id = :F", {{"F", f}})), total);
    tr.rollback();
}

// The editor's protocol for a document discount rate: header written with ISLEM 1, lines
// rewritten, ISLEM back to 0.
void TstRuleAmounts::documentDiscountByRate()
{
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    const int a = line(&tr, f, {{"STOK_ID", int(kP2)}, {"MIKTAR", 3}});                          // 3 × 30, VAT excluded 8 %
    const int b = line(&tr, f, {{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"ISKONTO_ORANI", 12.5}});  // 3 × 12, included 18 %
    const QStringList lineCols = {"SATIR_TUTAR", "ISK_TUTAR", "ALT_ISK", "ALT_ISK_TUTAR", "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH"};
    const QStringList headCols = {"TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM"};

    // ISLEM 1 asks for the recalculation; the second write returns the flag to 0, as the editor
    // does.
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_ORAN", 10}, {"ISLEM", 1}});
    update(db(), &tr, "FATURA", f, {{"ISLEM", 0}});
    // Line a: 10 % of 90 is 9, leaving a base of 81, VAT 8 % = 6.48, total 87.48.
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", a), lineCols), QString("90 0 10 9 81 6.48 87.48"));
    // 36 × 0.875 × 0.9 = 28.35 paid; the discounts are the VAT-exclusive steps 30.51 → 26.69 → 24.03
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", b), lineCols), QString("30.51 3.82 10 2.66 24.03 4.32 28.35"));
    // The header sums the lines: TOPLAM 90 + 30.51, discounts 9 + 3.82 + 2.66 = 15.48, VAT 6.48 +
    // 4.32, total 87.48 + 28.35.
    QCOMPARE(values(row(db(), &tr, "FATURA", f), headCols), QString("120.51 15.48 105.03 10.8 115.83"));

    // Setting the rate back to 0 through the same protocol must remove every share and restore the
    // line-only amounts.
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_ORAN", 0}, {"ISLEM", 1}});
    update(db(), &tr, "FATURA", f, {{"ISLEM", 0}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", a), lineCols), QString("90 0 0 0 90 7.2 97.2"));
    // Line b keeps its own 3.82 line discount; its VAT is 31.50 − 26.69 = 4.81.
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", b), lineCols), QString("30.51 3.82 0 0 26.69 4.81 31.5"));
    QCOMPARE(values(row(db(), &tr, "FATURA", f), headCols), QString("120.51 3.82 116.69 12.01 128.7"));
    tr.rollback();
}

// An amount is spread in proportion to the lines' amounts after their own discount; the
// last line takes the remainder, so the lines always add up to the amount, also after lines
// come and go.
void TstRuleAmounts::documentDiscountByAmount()
{
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    // These are VAT-exclusive lines at 20 % on product kP3, with the price given explicitly.
    auto excl = [&](double m, double p) {
        return line(&tr, f, {{"STOK_ID", int(kP3)}, {"MIKTAR", m}, {"FIYAT", p}, {"KDV_DURUM", 1}, {"KDV_ORANI", 20}});
    };
    const int l1 = excl(1, 10), l2 = excl(2, 10), l3 = excl(1, 33.33);
    // The discount is 10 over bases of 10, 20 and 33.33 (63.33). The shares are 10 × 10 / 63.33 =
    // 1.58 and 3.16, and the last line takes 10 − 4.74 = 5.26.
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_TUTAR", 10}, {"ISLEM", 1}});
    update(db(), &tr, "FATURA", f, {{"ISLEM", 0}});
    const QStringList cols = {"ALT_ISK_TUTAR", "MATRAH", "KDV_TUTARI"};
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l1), cols), QString("1.58 8.42 1.68"));
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l2), cols), QString("3.16 16.84 3.37"));
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l3), cols), QString("5.26 28.07 5.61"));
    // Header VAT is the sum of the line VATs (1.68 + 3.37 + 5.61 = 10.66), not 20 % of 53.33,
    // which would round to 10.67.
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM"}),
             QString("10 53.33 10.66 63.99"));

    // Reads each line's amount after its own discount and its share, ordered by id so that the
    // last row is the one that took the remainder. It checks that amount minus share equals
    // MATRAH, that the shares total 1000 cents, and that every line but the last got its rounded
    // proportional share.
    auto spreadHolds = [&](const char* when) {
        Query q(db(), &tr, "select id, satir_tutar - isk_tutar, alt_isk_tutar, matrah from fatura_satir where fatura_id = :F order by id");
        q.setParam("F", f);
        q.exec();
        qint64 sum = 0, base = 0;
        QList<std::array<qint64, 2>> lines;
        while (q.next()) {
            lines.append({cents(q.value(1)), cents(q.value(2))});
            QVERIFY2(cents(q.value(1)) - cents(q.value(2)) == cents(q.value(3)), when);
            sum += cents(q.value(2));
            base += cents(q.value(1));
        }
        QVERIFY2(sum == 1000, when);
        for (int i = 0; i + 1 < lines.size(); ++i)
            QVERIFY2(lines[i][1] == roundDiv(1000 * lines[i][0], base), when);
    };
    // a VAT-inclusive line joins: base 10.00, VAT added to what is left of it
    const int l4 = line(&tr, f, {{"STOK_ID", int(kP1)}, {"MIKTAR", 1}, {"FIYAT", 11.80}, {"KDV_DURUM", 2}, {"KDV_ORANI", 18}});
    spreadHolds("line added");
    // With bases 10, 20, 33.33 and 10 (73.33), the first three shares are 1.36, 2.73 and 4.55, so
    // the new last line takes 10 − 8.64 = 1.36. Its VAT is 8.64 × 18 % = 1.56.
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l4), {"ALT_ISK_TUTAR", "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH"}),
             QString("1.36 8.64 1.56 10.2"));
    // The line is deleted by a plain SQL statement, so the re-spread that spreadHolds then sees is
    // done by the database itself, not by the test helpers.
    Query::execute(db(), &tr, "delete from fatura_satir where id = :I", {{"I", l2}});
    spreadHolds("line deleted");
    update(db(), &tr, "FATURA_SATIR", l3, {{"MIKTAR", 2}});
    spreadHolds("quantity changed");
    QCOMPARE(cents(row(db(), &tr, "FATURA", f)["ISKONTO_TOPLAM"]), 1000);

    // taking the amount away clears every share
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_TUTAR", 0}});
    // The amount is cleared without an ISLEM request, yet both the amount share and the rate
    // column of every line must return to zero.
    QCOMPARE(count(db(), &tr, "select count(*) from fatura_satir where fatura_id = :F and (alt_isk_tutar <> 0 or alt_isk <> 0)",
                   {{"F", f}}), 0);
    // The bases without discount are 10 + 2 × 33.33 + 10 = 86.66.
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"ISKONTO_TOPLAM", "MATRAH"}), QString("0 86.66"));
    tr.rollback();
}

void TstRuleAmounts::orderUsesTheSameModel()
{
    Transaction tr(db());
    // Order headers and lines (SIPARIS, SIPARIS_SATIR) take the same lines as the rate test above
    // and must yield the same figures.
    const int s = insert(db(), &tr, "SIPARIS", {{"TIPI", 100}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    const int a = line(&tr, s, {{"STOK_ID", int(kP2)}, {"MIKTAR", 3}}, "SIPARIS_SATIR");
    line(&tr, s, {{"STOK_ID", int(kP1)}, {"MIKTAR", 3}, {"ISKONTO_ORANI", 12.5}}, "SIPARIS_SATIR");
    update(db(), &tr, "SIPARIS", s, {{"ALT_ISK_ORAN", 10}, {"ISLEM", 1}});
    // The rounding amount 0.17 is added on top of the invoice's 115.83, giving a grand total of
    // 116.
    update(db(), &tr, "SIPARIS", s, {{"ISLEM", 0}, {"YUVARLA", 0.17}});
    QCOMPARE(values(row(db(), &tr, "SIPARIS", s), {"TOPLAM", "ISKONTO_TOPLAM", "MATRAH", "KDV_TOPLAM", "GENEL_TOPLAM"}),
             QString("120.51 15.48 105.03 10.8 116"));
    // Switching from a rate to an amount in one write, without ISLEM, must drop the rate shares
    // and spread the amount instead.
    update(db(), &tr, "SIPARIS", s, {{"ALT_ISK_ORAN", 0}, {"ALT_ISK_TUTAR", 5}});
    QCOMPARE(Query::scalar(db(), &tr, "select sum(alt_isk_tutar) from siparis_satir where siparis_id = :S", {{"S", s}}).toDouble(), 5.0);
    QCOMPARE(values(row(db(), &tr, "SIPARIS_SATIR", a), {"ALT_ISK_TUTAR", "MATRAH"}), QString("3.86 86.14"));  // 5 × 90 / 116.69
    tr.rollback();
}

// A line brought over from an order or a held sale carries the document discount it had
// there; it stands until the document's own discount is changed.
void TstRuleAmounts::lineKeepsItsOwnDocumentDiscountRate()
{
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    // With 5 % of 30 taken on the line itself, the share is 1.50 and the base 28.50.
    const int l = line(&tr, f, {{"STOK_ID", int(kP2)}, {"MIKTAR", 1}, {"ALT_ISK", 5}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l), {"ALT_ISK", "ALT_ISK_TUTAR", "MATRAH"}), QString("5 1.5 28.5"));
    // The line's own rate follows its new quantity: 60 × 0.95 = 57.
    update(db(), &tr, "FATURA_SATIR", l, {{"MIKTAR", 2}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l), {"ALT_ISK", "MATRAH"}), QString("5 57"));
    update(db(), &tr, "FATURA", f, {{"YUVARLA", 0.44}, {"ISLEM", 1}});  // a recalculation alone keeps it
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l), {"ALT_ISK", "MATRAH"}), QString("5 57"));
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"GENEL_TOPLAM"}), QString("62"));  // 57 + 4.56 + 0.44
    // Giving the document a rate replaces the line's 5 % with 10 %: 60 − 6 = 54.
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_ORAN", 10}, {"ISLEM", 1}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l), {"ALT_ISK", "MATRAH"}), QString("10 54"));
    // Clearing the document rate clears the carried rate too, here even with ISLEM 0, leaving the
    // full 60.
    update(db(), &tr, "FATURA", f, {{"ALT_ISK_ORAN", 0}, {"ISLEM", 0}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l), {"ALT_ISK", "MATRAH"}), QString("0 60"));
    tr.rollback();
}

void TstRuleAmounts::withholding_data()
{
    QTest::addColumn<double>("pay");
    QTest::addColumn<double>("payda");
    QTest::addColumn<double>("yuvarla");
    // The grand total is 1000 + 200 − 200 × pay / payda + yuvarla. For 2/3 that is 133.33
    // withheld, 1066.67, and 1066 after −0.67.
    QTest::addColumn<QString>("expected");  // KDV_TOPLAM TEVKIFAT GENEL_TOPLAM
    // one line of 1,000 + 20 % VAT
    QTest::newRow("5/10") << 5.0 << 10.0 << 0.0 << "200 100 1100";
    QTest::newRow("9/10") << 9.0 << 10.0 << 0.0 << "200 180 1020";
    QTest::newRow("2/3 rounds") << 2.0 << 3.0 << 0.0 << "200 133.33 1066.67";
    QTest::newRow("2/3 and rounding amount") << 2.0 << 3.0 << -0.67 << "200 133.33 1066";
    QTest::newRow("0/10 none") << 0.0 << 10.0 << 0.0 << "200 0 1200";
    // A zero denominator must mean no withholding rather than a division error.
    QTest::newRow("5/0 none, no division") << 5.0 << 0.0 << 0.0 << "200 0 1200";
}

void TstRuleAmounts::withholding()
{
    QFETCH(double, pay);
    QFETCH(double, payda);
    QFETCH(double, yuvarla);
    QFETCH(QString, expected);
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    line(&tr, f, {{"STOK_ID", int(kP3)}, {"MIKTAR", 1}, {"FIYAT", 1000}, {"KDV_DURUM", 1}, {"KDV_ORANI", 20}});
    // the editor writes the fraction without a recalculation request
    update(db(), &tr, "FATURA", f, {{"TEVKIFAT_PAY", pay}, {"TEVKIFAT_PAYDA", payda}, {"YUVARLA", yuvarla}});
    QCOMPARE(values(row(db(), &tr, "FATURA", f), {"KDV_TOPLAM", "TEVKIFAT", "GENEL_TOPLAM"}), expected);
    // The single account movement is checked against the third field of expected, i.e. the grand
    // total after withholding.
    QCOMPARE(accountRows(db(), &tr, "fatura_id = :F", {{"F", f}}),
             QStringList{"C2 B " + expected.section(u' ', 2)});
    tr.rollback();
}

void TstRuleAmounts::rounding_data()
{
    QTest::addColumn<int>("durum");
    QTest::addColumn<QVariant>("miktar");
    QTest::addColumn<double>("fiyat");
    QTest::addColumn<QVariant>("kdv");
    QTest::addColumn<double>("isk");
    // NET_FIYAT is the base divided by the quantity, kept to six decimals and shown unsigned, e.g.
    // 1.01 / 3 = 0.336667.
    QTest::addColumn<QString>("expected");  // TUTAR SATIR_TUTAR ISK_TUTAR MATRAH KDV_TUTARI KDVLI_MATRAH NET_FIYAT
    QTest::newRow("half a kuruş up") << 1 << QVariant(1) << 2.675 << QVariant(0) << 0.0 << "2.68 2.68 0 2.68 0 2.68 2.68";
    QTest::newRow("half a kuruş away from zero") << 1 << QVariant(-1) << 2.675 << QVariant(0) << 0.0
                                                 << "-2.68 -2.68 0 -2.68 0 -2.68 2.68";
    // 10 % of 10.05 is 1.005, which rounds up to 1.01.
    QTest::newRow("VAT on the half") << 1 << QVariant(1) << 10.05 << QVariant(10) << 0.0 << "10.05 10.05 0 10.05 1.01 11.06 10.05";
    QTest::newRow("small amounts") << 1 << QVariant(3) << 0.335 << QVariant(10) << 0.0 << "1.01 1.01 0 1.01 0.1 1.11 0.336667";
    // 15 % of 10.10 is 1.515, which rounds to 1.52, leaving 8.58; its VAT of 1.5444 rounds to
    // 1.54.
    QTest::newRow("line discount on the half") << 1 << QVariant(1) << 10.10 << QVariant(18) << 15.0
                                               << "10.1 10.1 1.52 8.58 1.54 10.12 8.58";
    // 0.735 × 239 = 175.665, which rounds to 175.67; 175.67 / 1.01 = 173.93, and VAT is the 1.74
    // remainder.
    QTest::newRow("weighed goods, VAT included") << 2 << QVariant(0.735) << 239.0 << QVariant(1) << 0.0
                                                 << "175.67 173.93 0 173.93 1.74 175.67 236.639456";
    // The inclusive discount is taken on the inclusive amount: 10 × 0.875 = 8.75, whose base is
    // 7.42, so ISK is 8.47 − 7.42 = 1.05.
    QTest::newRow("included, line discount") << 2 << QVariant(1) << 10.0 << QVariant(18) << 12.5 << "10 8.47 1.05 7.42 1.33 8.75 7.42";
    QTest::newRow("included, base on the half") << 2 << QVariant(1) << 1.01 << QVariant(100) << 0.0 << "1.01 0.51 0 0.51 0.5 1.01 0.51";
    // −24 / 1.18 = −20.34, and −21.60 / 1.18 = −18.31; the negative amounts round away from zero,
    // while NET_FIYAT stays positive at 18.31 / 2.
    QTest::newRow("included, negative") << 2 << QVariant(-2) << 12.0 << QVariant(18) << 10.0
                                        << "-24 -20.34 -2.03 -18.31 -3.29 -21.6 9.155";
    QTest::newRow("large, excluded") << 1 << QVariant(1000) << 999999.99 << QVariant(18) << 0.0
                                     << "999999990 999999990 0 999999990 179999998.2 1179999988.2 999999.99";
    QTest::newRow("large, included with discount") << 2 << QVariant(1000) << 999999.99 << QVariant(18) << 10.0
                                                    << "999999990 847457618.64 84745761.86 762711856.78 137288134.22 899999991 762711.85678";
    // With no quantity, every amount is 0 and the net price is null rather than a division by
    // zero.
    QTest::newRow("no quantity") << 1 << QVariant() << 5.0 << QVariant(18) << 0.0 << "0 0 0 0 0 0 null";
    QTest::newRow("no VAT rate") << 2 << QVariant(2) << 5.0 << QVariant() << 0.0 << "10 10 0 10 0 10 5";
    // A rate of −100 would make 100 + rate zero; it is treated like no VAT.
    QTest::newRow("rate that would divide by zero") << 2 << QVariant(2) << 5.0 << QVariant(-100) << 0.0 << "10 10 0 10 0 10 5";
}

void TstRuleAmounts::rounding()
{
    QFETCH(int, durum);
    QFETCH(QVariant, miktar);
    QFETCH(double, fiyat);
    QFETCH(QVariant, kdv);
    QFETCH(double, isk);
    QFETCH(QString, expected);
    Transaction tr(db());
    const int f = insert(db(), &tr, "FATURA", {{"TIPI", 74}, {"GIRIS_CIKIS", 2}, {"CARI_ID", int(kAlici)}});
    const int l = line(&tr, f, {{"STOK_ID", int(kP3)}, {"MIKTAR", miktar}, {"FIYAT", fiyat}, {"KDV_DURUM", durum},
                                {"KDV_ORANI", kdv}, {"ISKONTO_ORANI", isk}});
    QCOMPARE(values(row(db(), &tr, "FATURA_SATIR", l),
                    {"TUTAR", "SATIR_TUTAR", "ISK_TUTAR", "MATRAH", "KDV_TUTARI", "KDVLI_MATRAH", "NET_FIYAT"}),
             expected);
    // stock receipts take the same product rounding
    const int s = insert(db(), &tr, "STOK_FIS", {{"TIPI", 1}, {"GIRIS_CIKIS", 1}});
    // A stock receipt line with the same quantity and price must get the same TUTAR as the invoice
    // line, i.e. the first field of expected.
    const int sl = insert(db(), &tr, "STOK_FIS_SATIR", {{"FIS_ID", s}, {"STOK_ID", int(kP3)}, {"MIKTAR", miktar}, {"FIYAT", fiyat}});
    QCOMPARE(num(row(db(), &tr, "STOK_FIS_SATIR", sl)["TUTAR"]), expected.section(u' ', 0, 0));
    tr.rollback();
}

QTEST_GUILESS_MAIN(TstRuleAmounts)
#include "tst_rules_amounts.moc"
