// The selectable procedures the reports read, on one small year of documents.
#include "rules_support.h"

#include <QtTest>

using namespace rules;
using data::DbError;

namespace {

// Returns the header key; each line is {product, quantity, price, VAT state, VAT rate}.
struct Satir {
    int stok;
    double miktar, fiyat;
    int durum;
    double kdv;
};

// Kinds 70, 73, 75 and 81 are written as incoming (GIRIS_CIKIS 1) and all others as outgoing.
// Kinds 80 and above get account 1, place 2 and a cashier user. extra is applied last, so it can
// override any of these header columns. Each line repeats the header's TIPI and goes to warehouse
// 1.
int fatura(Database* db, Transaction* tr, int tipi, const QDate& gun, const QList<Satir>& satirlar, const QVariantMap& extra = {})
{
    QVariantMap h{{"TIPI", tipi}, {"GIRIS_CIKIS", QList<int>{70, 73, 75, 81}.contains(tipi) ? 1 : 2}, {"TARIH", gun},
                  {"SAAT", QTime(9, 0)}, {"CARI_ID", tipi >= 80 ? 1 : int(kAlici)}};
    if (tipi >= 80) {
        h.insert("ISLEM_YERI", 2);
        h.insert("KULLANICI", QStringLiteral("AYŞE KASİYER"));
    }
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        h.insert(it.key(), it.value());
    const int id = insert(db, tr, "FATURA", h);
    for (const Satir& s : satirlar)
        insert(db, tr, "FATURA_SATIR",
               {{"FATURA_ID", id}, {"TIPI", tipi}, {"STOK_ID", s.stok}, {"DEPO_ID", 1}, {"MIKTAR", s.miktar}, {"FIYAT", s.fiyat},
                {"KDV_DURUM", s.durum}, {"KDV_ORANI", s.kdv}});
    return id;
}

} // namespace

class TstRuleReports : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void profitByEveryCostMethod_data();
    void profitByEveryCostMethod();
    void profitRefusesUnknownMethod();
    void profitDayBoundsAndLineKinds();
    void stockValueByEveryPriceKind_data();
    void stockValueByEveryPriceKind();
    void monthlyVat();
    void vatDetail();

private:
    std::unique_ptr<testsupport::ScratchDb> m_s;
    Database* db() const { return m_s->db.get(); }
    // Keys of the three quick-sale documents of 1 March, used to pick out report rows by
    // OP_FATURA_ID.
    int m_sale = 0, m_return = 0, m_sale2 = 0;
};

/* 2024 for product P1 (VAT 18):
     opening stock 10 on 1 January
     purchases (VAT excluded): 2 × 10 on 1 January, 3 × 9 on 15 January, 1 × 12 on 1 February
       VAT-inclusive unit prices 11.80, 10.62, 14.16; net 10, 9, 12
     1 March: sales invoice 1 × 12 (included), quick sale 2 × 11.80, quick-sale return 1 × 11.80,
              and a quick sale of P2 (never bought)
     1 April: sales invoice 1,000 + 20 % VAT with 5/10 withheld
     1 May:   purchase with two VAT rates */
void TstRuleReports::initTestCase()
{
    m_s = testsupport::ScratchDb::company();
    addFixture(db());
    // This transaction is committed, so every case sees the same year of documents; the cases
    // themselves mostly roll back what they add.
    Transaction tr(db());
    // Opening stock of 10 × 10 for kP1 on a stock receipt of kind 8, dated 1 January.
    const int sf = insert(db(), &tr, "STOK_FIS", {{"TIPI", 8}, {"GIRIS_CIKIS", 1}, {"TARIH", QDate(2024, 1, 1)}, {"DEPO_ID", 1}});
    insert(db(), &tr, "STOK_FIS_SATIR",
           {{"FIS_ID", sf}, {"TIPI", 8}, {"GIRIS_CIKIS", 1}, {"DEPO_ID", 1}, {"STOK_ID", int(kP1)}, {"MIKTAR", 10}, {"FIYAT", 10},
            {"TARIH", QDate(2024, 1, 1)}});
    fatura(db(), &tr, 70, QDate(2024, 1, 1), {{kP1, 2, 10, 1, 18}});
    fatura(db(), &tr, 70, QDate(2024, 1, 15), {{kP1, 3, 9, 1, 18}});
    fatura(db(), &tr, 70, QDate(2024, 2, 1), {{kP1, 1, 12, 1, 18}});
    fatura(db(), &tr, 74, QDate(2024, 3, 1), {{kP1, 1, 12, 2, 18}});
    m_sale = fatura(db(), &tr, 80, QDate(2024, 3, 1), {{kP1, 2, 11.80, 2, 18}});
    m_return = fatura(db(), &tr, 81, QDate(2024, 3, 1), {{kP1, 1, 11.80, 2, 18}});
    m_sale2 = fatura(db(), &tr, 80, QDate(2024, 3, 1), {{kP2, 1, 25, 2, 8}});
    // Withholding comes in through extra, on the April sale whose VAT the monthly report shows as
    // 100 withheld.
    fatura(db(), &tr, 74, QDate(2024, 4, 1), {{kP3, 1, 1000, 1, 20}}, {{"TEVKIFAT_PAY", 5}, {"TEVKIFAT_PAYDA", 10}});
    // Two lines at different rates on one purchase, which the VAT detail must report as two rows.
    fatura(db(), &tr, 70, QDate(2024, 5, 1), {{kP3, 1, 100, 1, 18}, {kP3, 1, 50, 1, 8}});
    tr.commit();
}

void TstRuleReports::profitByEveryCostMethod_data()
{
    // The method is passed as text; an empty string must behave like method 1, as the last row
    // checks.
    QTest::addColumn<QString>("method");
    QTest::addColumn<QString>("cost");      // OP_MALIYET_TUTAR of the quick sale of 2 × P1
    QTest::addColumn<QString>("costNever");  // of the quick sale of P2, which was never bought
    QTest::newRow("1 ortalama alış") << "1" << "24.39" << "20";  // 2 × (11.80 + 10.62 + 14.16) / 3
    QTest::newRow("2 ortalama satış") << "2" << "23.8" << "25";  // 2 × (12 + 11.80) / 2; P2: its own sale
    QTest::newRow("3 stok alış") << "3" << "23.6" << "20";       // 10 + 18 %; P2's price includes VAT
    QTest::newRow("4 stok satış") << "4" << "24" << "32.4";      // 12 includes VAT; P2: 30 + 8 %
    QTest::newRow("5 fiyat 1") << "5" << "26" << "0";
    QTest::newRow("6 fiyat 2") << "6" << "33.04" << "0";         // 14 + 18 %
    QTest::newRow("7 fiyat 3") << "7" << "35.4" << "0";          // 15, no VAT state: + 18 %
    QTest::newRow("8 hızlı satış") << "8" << "23.6" << "27";     // 25 with no VAT state: + 8 %
    QTest::newRow("9 en son alış") << "9" << "28.32" << "20";    // 1 February: 14.16
    QTest::newRow("10 ağırlıklı alış") << "10" << "23.21" << "20";  // 2 × 69.62 / 6
    QTest::newRow("11 ağırlıklı satış") << "11" << "23.73" << "25";  // 2 × 35.60 / 3
    // The cheapest purchase is 10.62, and 2 × 10.62 = 21.24.
    QTest::newRow("12 en ucuz alış") << "12" << "21.24" << "20";
    // The dearest purchase is 14.16, and 2 × 14.16 = 28.32.
    QTest::newRow("13 en pahalı alış") << "13" << "28.32" << "20";
    QTest::newRow("empty means 1") << "" << "24.39" << "20";
}

void TstRuleReports::profitByEveryCostMethod()
{
    QFETCH(QString, method);
    QFETCH(QString, cost);
    QFETCH(QString, costNever);
    Transaction tr(db());
    Query q(db(), &tr, "select * from FTRKZ(:M) order by op_id");
    q.setParam("M", method);
    q.exec();
    QMap<int, QVariantMap> rows;
    // Each quick-sale document has one line, so keying rows by document loses none.
    for (const QVariantMap& r : q.fetchAll())
        rows.insert(r["OP_FATURA_ID"].toInt(), r);
    QCOMPARE(rows.size(), 3);  // the three quick-sale lines, nothing else
    const QVariantMap sale = rows[m_sale], ret = rows[m_return], never = rows[m_sale2];
    // OP_TUTAR is the VAT-inclusive amount charged, 2 × 11.80.
    QCOMPARE(values(sale, {"OP_TIPI", "OP_MIKTAR", "OP_TUTAR"}), QString("80 2 23.6"));
    QCOMPARE(num(sale["OP_MALIYET_TUTAR"]), cost);
    // Profit is the charged amount less the cost of the chosen method.
    QCOMPARE(sale["OP_KAR"].toDouble(), 23.6 - cost.toDouble());
    QCOMPARE(num(never["OP_MALIYET_TUTAR"]), costNever);
    QCOMPARE(values(ret, {"OP_TIPI", "OP_TUTAR"}), QString("81 11.8"));
    QCOMPARE(sale["OP_TARIH"].toDate(), QDate(2024, 3, 1));
    QCOMPARE(sale["OP_KULLANICI"].toString(), QStringLiteral("AYŞE KASİYER"));
    QCOMPARE(sale["OP_CARI_UNVANI"].toString(), QStringLiteral("PERAKENDE MÜŞTERİ"));
    // the profit report's own query over it (kind 4)
    const QVariant maliyet = Query::scalar(
        db(), &tr,
        "select sum(case when op_tipi = 80 then op_maliyet_tutar else 0 end) from FTRKZ(:M) "
        "where op_tarih + op_saat between :A and :B",
        {{"M", method}, {"A", QDateTime(QDate(2024, 3, 1), QTime(0, 0))}, {"B", QDateTime(QDate(2024, 3, 1), QTime(23, 59))}});
    QCOMPARE(num(maliyet), num(cost.toDouble() + costNever.toDouble()));
    tr.commit();
}

void TstRuleReports::profitRefusesUnknownMethod()
{
    Transaction tr(db());
    // A number above 13, zero and a non-number must each raise DbError; QFAIL is reached only if
    // the call returns.
    for (const char* m : {"14", "0", "x"}) {
        try {
            Query::scalar(db(), &tr, "select count(*) from FTRKZ(:M)", {{"M", m}});
            QFAIL(m);
        } catch (const DbError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("maliyet yöntemi")), qPrintable(e.message()));
        }
    }
    tr.rollback();
}

// The optional day bounds keep the quick sales of those days (an undated one only without
// bounds); purchases count by their document's kind whatever their lines carry (a dispatch
// note's 50, or nothing).
void TstRuleReports::profitDayBoundsAndLineKinds()
{
    Transaction tr(db());
    // An invalid QDate leaves the quick sale without a date.
    const int undated = fatura(db(), &tr, 80, QDate(), {{kP1, 1, 11.80, 2, 18}});
    // This purchase is created without lines; its two kP2 lines are inserted directly, one with
    // line kind 50 and one with no kind. Both must still count as purchases, and they are kP2's
    // only ones.
    const int alis = fatura(db(), &tr, 70, QDate(2024, 2, 10), {});
    insert(db(), &tr, "FATURA_SATIR",
           {{"FATURA_ID", alis}, {"TIPI", 50}, {"STOK_ID", int(kP2)}, {"DEPO_ID", 1}, {"MIKTAR", 1}, {"FIYAT", 10},
            {"KDV_DURUM", 1}, {"KDV_ORANI", 8}});
    insert(db(), &tr, "FATURA_SATIR",
           {{"FATURA_ID", alis}, {"STOK_ID", int(kP2)}, {"DEPO_ID", 1}, {"MIKTAR", 1}, {"FIYAT", 20}, {"KDV_DURUM", 1},
            {"KDV_ORANI", 8}});
    // A null QVariant leaves that bound open; the bounds compare by whole day and include both
    // ends.
    auto ids = [&](const QVariant& from, const QVariant& to) {
        QList<int> out;
        Query q(db(), &tr, "select op_fatura_id from FTRKZ('3', :A, :B) order by op_id");
        q.setParam("A", from);
        q.setParam("B", to);
        q.exec();
        while (q.next())
            out << q.value(0).toInt();
        return out;
    };
    const QList<int> march{m_sale, m_return, m_sale2};
    // The undated sale appears only when both bounds are open, and it comes last by op_id.
    QCOMPARE(ids({}, {}), (QList<int>{m_sale, m_return, m_sale2, undated}));
    QCOMPARE(ids(QDate(2024, 3, 1), QDate(2024, 3, 1)), march);
    QCOMPARE(ids(QDate(2024, 3, 1), {}), march);
    QCOMPARE(ids({}, QDate(2024, 3, 1)), march);
    QCOMPARE(ids(QDate(2024, 3, 2), {}), QList<int>{});
    QCOMPARE(ids({}, QDate(2024, 2, 29)), QList<int>{});
    // P2 bought at 10.80 and 21.60 with VAT: mean 16.20, latest and dearest 21.60 (by line key)
    for (auto [method, cost] : {std::pair{"1", "16.2"}, {"9", "21.6"}, {"12", "10.8"}, {"13", "21.6"}, {"10", "16.2"}}) {
        const QVariant c = Query::scalar(db(), &tr, "select op_maliyet_tutar from FTRKZ(:M) where op_fatura_id = :F",
                                         {{"M", method}, {"F", m_sale2}});
        QCOMPARE(num(c), QString::fromLatin1(cost));
    }
    tr.rollback();
}

void TstRuleReports::stockValueByEveryPriceKind_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("expected");  // MIKTAR FIYAT TUTAR of P1, VAT excluded
    // An invalid QDate is passed as null, and the inventory then covers every movement.
    const QDate all;  // every movement
    // The stock is 10 + 2 + 3 + 1 in, less 1 invoiced and 2 sold plus 1 returned, giving 14; 14 ×
    // 10.333333 = 144.67.
    QTest::newRow("1 ortalama alış") << 1 << all << "14 10.333333 144.67";   // (10 + 9 + 12) / 3
    // By 31 January only 10 + 2 + 3 = 15 are in, with purchases at 10 and 9, so 15 × 9.5 = 142.5.
    QTest::newRow("1 ortalama alış, 31 Ocak") << 1 << QDate(2024, 1, 31) << "15 9.5 142.5";
    QTest::newRow("2 ortalama satış") << 2 << all << "14 10.085 141.19";     // (10.17 + 20 / 2) / 2
    QTest::newRow("2 before any sale") << 2 << QDate(2024, 1, 31) << "15 10.169492 152.54";  // card: 12 / 1.18
    QTest::newRow("3 stok alış") << 3 << all << "14 10 140";
    // 12 / 1.18 = 10.169492 per unit, times 14.
    QTest::newRow("4 stok satış") << 4 << all << "14 10.169492 142.37";
    QTest::newRow("5 hızlı satış") << 5 << all << "14 10 140";
    QTest::newRow("6 fiyat 1") << 6 << all << "14 11.016949 154.24";
    QTest::newRow("7 fiyat 2") << 7 << all << "14 14 196";
    QTest::newRow("8 fiyat 3") << 8 << all << "14 15 210";
}

void TstRuleReports::stockValueByEveryPriceKind()
{
    QFETCH(int, kind);
    QFETCH(QDate, date);
    QFETCH(QString, expected);
    Transaction tr(db());
    // the stock report's call, filters included
    Query q(db(), &tr, "SELECT * from STOKENVANTER (:K, :T) where 1 = 1 and upper(stokkodu) like :C and stok_grup_id is null");
    q.setParams({{"K", kind}, {"T", date}, {"C", "%P1%"}});
    q.exec();
    const auto rows = q.fetchAll();
    QCOMPARE(rows.size(), 1);
    QCOMPARE(values(rows.first(), {"MIKTAR", "FIYAT", "TUTAR"}), expected);
    QCOMPARE(rows.first()["STOKADI"].toString(), QStringLiteral("ŞEKER"));
    // P2 was sold but never came in: it is listed with its negative stock
    QCOMPARE(num(Query::scalar(db(), &tr, "select miktar from STOKENVANTER(:K, :T) where stokkodu = 'P2'", {{"K", kind}, {"T", date}})),
             date.isValid() ? QString("null") : QString("-1"));
    // Kind 9 lies beyond the eight price kinds and must be refused.
    QVERIFY_THROWS_EXCEPTION(DbError, Query::scalar(db(), &tr, "select count(*) from STOKENVANTER(9, null)"));
    tr.rollback();
}

void TstRuleReports::monthlyVat()
{
    Transaction tr(db());
    // Formats each month row as one string so that a whole run compares as a list.
    auto run = [&](const QDate& from) {
        return select(db(), &tr, "select * from AYLIKKDV(:T)", {{"T", from}}, [](const Query& q) {
            return QStringLiteral("%1 alış %2 satış %3 tevkifat %4 devreden %5 ödenecek %6 sonraki %7")
                .arg(q.value("AY_ADI").toString(), num(q.value("ALIS_KDV")), num(q.value("SATIS_KDV")),
                     num(q.value("SATIS_TEVKIFAT")), num(q.value("DEVREDEN_KDV")), num(q.value("ODENECEK_KDV")),
                     num(q.value("SONRAKI_DEVREDEN")));
        }, false);
    };
    // January 3.60 + 4.86 deductible, February 2.16; March 1.83 + 3.60 + 1.85 due less a
    // 1.80 return; April 200 due, 100 withheld by the buyer; May 18 + 4 deductible.
    QCOMPARE(run(QDate(2024, 1, 1)),
             (QStringList{"OCAK alış 8.46 satış 0 tevkifat 0 devreden 0 ödenecek 0 sonraki 8.46",
                          "ŞUBAT alış 2.16 satış 0 tevkifat 0 devreden 8.46 ödenecek 0 sonraki 10.62",
                          "MART alış 0 satış 5.48 tevkifat 0 devreden 10.62 ödenecek 0 sonraki 5.14",
                          "NİSAN alış 0 satış 200 tevkifat 100 devreden 5.14 ödenecek 94.86 sonraki 0",
                          "MAYIS alış 22 satış 0 tevkifat 0 devreden 0 ödenecek 0 sonraki 22"}));
    // from March on, earlier months neither show nor carry over
    QCOMPARE(run(QDate(2024, 3, 1)).first(), QString("MART alış 0 satış 5.48 tevkifat 0 devreden 0 ödenecek 5.48 sonraki 0"));
    // A start in 2023 returns no rows at all, although every document lies in 2024.
    QVERIFY(run(QDate(2023, 1, 1)).isEmpty());
    tr.rollback();
}

void TstRuleReports::vatDetail()
{
    Transaction tr(db());
    // the report's own statement with its date range
    const QStringList march = select(
        db(), &tr, "SELECT * from AYLIKKDVDETAY where 1=1 and tarih between :A and :B order by tarih", {{"A", QDate(2024, 3, 1)},
                                                                                                        {"B", QDate(2024, 3, 31)}},
        [](const Query& q) {
            // Formats each row as kind, rate, base and VAT, then the signed sales base and VAT.
            return QStringLiteral("%1 %2% %3 %4 / satış %5 %6").arg(q.value("TIPI").toString(), num(q.value("KDV_ORANI")),
                                                                    num(q.value("MATRAH")), num(q.value("KDV_TUTARI")),
                                                                    num(q.value("SATIS_MATRAH")), num(q.value("SATIS_KDV")));
        });
    // The return (81) shows a positive base and VAT but negative sales columns. The invoice's
    // inclusive 12 splits into 10.17 + 1.83, and kP2's 25 at 8 % into 23.15 + 1.85.
    QCOMPARE(march, (QStringList{"74 18% 10.17 1.83 / satış 10.17 1.83", "80 18% 20 3.6 / satış 20 3.6",
                                 "80 8% 23.15 1.85 / satış 23.15 1.85", "81 18% 10 1.8 / satış -10 -1.8"}));
    // one row per rate of a document
    QCOMPARE(select(db(), &tr, "select * from AYLIKKDVDETAY where tarih = '2024-05-01'", {},
                    [](const Query& q) {
                        // The May purchase splits by rate into 100 with 18 and 50 with 4, each
                        // carrying the account's name.
                        return num(q.value("KDV_ORANI")) + " " + num(q.value("ALIS_MATRAH")) + " " + num(q.value("ALIS_KDV")) +
                               " " + q.value("UNVANI").toString();
                    }),
             (QStringList{"18 100 18 ALICI A.Ş.", "8 50 4 ALICI A.Ş."}));
    tr.rollback();
}

QTEST_GUILESS_MAIN(TstRuleReports)
#include "tst_rules_reports.moc"
