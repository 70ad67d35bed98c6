// The product index answers every search exactly as the lists' statements did: the same
// products in the same order, Turkish letters folded the database's way, '%' and '_' as
// letters; and it follows what another seat adds, renames and deletes.
#include "fixture.h"

#include "data/database.h"
#include "master/search.h"
#include "master/stok_liste.h"
#include "store/productsearch.h"
#include "store/productsearch_p.h"

// Each search is run twice, through store::findProducts and through the list's SQL from
// master::stokSearch, and the two id lists must match element for element, so the order is
// compared too.
class TstProductSearch : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void sameRowsAsTheStatement_data();
    void sameRowsAsTheStatement();
    void followsAnotherSeat();
    void changeInFlightIsFoundOnceCommitted();

private:
    void addProducts();
    QList<int> bySql(const QMap<QString, QString>& typed, bool byName, const QVariant& group = {});
    QList<int> byIndex(const QMap<QString, QString>& typed, bool byName, const QVariant& group = {});
    QStringList namesOf(const QList<int>& ids);
    std::unique_ptr<Company> c;
    int m_group = 0;
};

// A fresh database copy for every slot.
void TstProductSearch::init() { c = std::make_unique<Company>(); }
void TstProductSearch::cleanup() { c.reset(); }

void TstProductSearch::addProducts()
{
    // Group 7 serves the comparison that combines the group filter with text filters.
    c->exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (7, -1, 'KIRTASİYE')");
    // name, code, barcode, maker's code, brand; stored out of order.
    const QList<QStringList> rows{
        {"ŞEKER", "k12", "8690001", "", "Tat"},    {"inek", "K03", "8690002", "", ""},
        {"İNCİR", "K02", "", "", ""},               {"ılık SÜT", "ık1", "", "", "Sütaş"},
        {"IRMIK", "K10", "8690003", "ır-5", ""},    {"ÇAY", "Ç01", "", "", "Çaykur"},
        {"KÂĞIT", "K20", "", "", ""},               {"KAGIT", "K21", "", "", ""},
        {"%50 İNDİRİMLİ", "K30", "", "", ""},       {"100% PAMUK", "K31", "", "", ""},
        {"A_B KALEM", "K40", "", "", ""},           {"AxB KALEM", "K41", "", "", ""},
        {"straße", "K50", "", "", ""},              {"élan", "K51", "", "", ""},
        {"ÖRGÜ", "K60", "", "", ""},                {"ÜZÜM", "K61", "", "", ""},
        {"ters\\bölü", "K70", "", "", ""},          {"", "K80", "", "", ""},
        {"ĞAZ", "", "", "", ""},                    {"kalem", "k41", "8690004", "", ""},
    };
    // Maker's code and brand are set only when given, so they stay null otherwise; names with
    // KALEM in any case, plus KÂĞIT, go into group 7.
    for (const QStringList& r : rows) {
        QVariantMap more;
        if (!r[3].isEmpty())
            more.insert("URETICI_KODU", r[3]);
        if (!r[4].isEmpty())
            more.insert("MARKA", r[4]);
        if (r[0].contains(QLatin1String("KALEM"), Qt::CaseInsensitive) || r[0] == QLatin1String("KÂĞIT"))
            more.insert("STOK_GRUP_ID", 7);
        // An empty barcode is stored as null, not as an empty string.
        c->addProduct(r[0], r[1], r[2].isEmpty() ? QVariant() : QVariant(r[2]), more);
    }
    // K80 is inserted with an empty name and then set to null, so a null name is part of the data.
    c->exec("update stok set stok_adi = null where stok_kodu = 'K80'");
}

// Builds the list's own statement: one contains condition per typed column, the group equality,
// and the order by name or code. It runs on the data module's Tr_List and returns the ids in row
// order.
QList<int> TstProductSearch::bySql(const QMap<QString, QString>& typed, bool byName, const QVariant& group)
{
    master::SearchSql s = master::stokSearch();
    for (auto it = typed.cbegin(); it != typed.cend(); ++it)
        s.contains(it.key(), it.value(), 250);
    s.equals(QStringLiteral("STOK_GRUP_ID"), group);
    s.setOrderBy(byName ? QStringLiteral("stok_adi") : QStringLiteral("stok_kodu"));
    data::Query q(c->dm->IBDatabase, c->dm->Tr_List, s.sql());
    q.setParams(s.params());
    q.exec();
    QList<int> ids;
    while (q.next())
        ids << q.value("ID").toInt();
    q.close();
    return ids;
}

// Puts the typed texts into a ProductQuery; a column that was not typed gives an empty QString.
QList<int> TstProductSearch::byIndex(const QMap<QString, QString>& typed, bool byName, const QVariant& group)
{
    store::ProductQuery q;
    q.kodu = typed.value("stok_kodu");
    q.barkod = typed.value("barkod");
    q.adi = typed.value("stok_adi");
    q.ureticiKodu = typed.value("uretici_kodu");
    q.marka = typed.value("marka");
    q.model = typed.value("model");
    q.grupId = group;
    q.order = byName ? store::ProductQuery::Order::Adi : store::ProductQuery::Order::Kodu;
    return store::findProducts(c->dm->IBDatabase, q);
}

// Names are read through the other seat; a null name becomes an empty string.
QStringList TstProductSearch::namesOf(const QList<int>& ids)
{
    QStringList n;
    for (const int id : ids)
        n << c->seen("select stok_adi from stok where id = :ID", {{"ID", id}}).toString();
    return n;
}

void TstProductSearch::sameRowsAsTheStatement_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names"); // found, in any order; empty: only the same as the statement
    QTest::newRow("i finds İ and i") << "stok_adi" << "i" << QStringList{"%50 İNDİRİMLİ", "İNCİR", "inek"};
    QTest::newRow("I finds I and ı") << "stok_adi" << "I" << QStringList{"ılık SÜT", "IRMIK", "KÂĞIT", "KAGIT"};
    QTest::newRow("ı as I") << "stok_adi" << "ı" << QStringList{"ılık SÜT", "IRMIK", "KÂĞIT", "KAGIT"};
    QTest::newRow("İ as i") << "stok_adi" << "İ" << QStringList{"%50 İNDİRİMLİ", "İNCİR", "inek"};
    QTest::newRow("ş") << "stok_adi" << "ş" << QStringList{"ŞEKER"};
    // ğ finds KÂĞIT but not KAGIT, so ğ is not folded to g.
    QTest::newRow("ğ") << "stok_adi" << "ğ" << QStringList{"ĞAZ", "KÂĞIT"};
    QTest::newRow("ü") << "stok_adi" << "ü" << QStringList{"ılık SÜT", "ÖRGÜ", "ÜZÜM", "ters\\bölü"};
    QTest::newRow("ö") << "stok_adi" << "ö" << QStringList{"ÖRGÜ", "ters\\bölü"};
    QTest::newRow("ç") << "stok_adi" << "ç" << QStringList{"ÇAY"};
    // â is not folded to a: KAGIT is not found.
    QTest::newRow("â is not a") << "stok_adi" << "â" << QStringList{"KÂĞIT"};
    // % is matched as a letter, not as a wildcard.
    QTest::newRow("% is a letter") << "stok_adi" << "%" << QStringList{"%50 İNDİRİMLİ", "100% PAMUK"};
    // _ is matched as a letter, so AxB KALEM is not found.
    QTest::newRow("_ is a letter") << "stok_adi" << "a_b" << QStringList{"A_B KALEM"};
    QTest::newRow("backslash") << "stok_adi" << "\\b" << QStringList{"ters\\bölü"};
    // ß is not expanded to SS, so nothing is found.
    QTest::newRow("ß stays") << "stok_adi" << "SS" << QStringList{};
    QTest::newRow("é") << "stok_adi" << "É" << QStringList{"élan"};
    QTest::newRow("no match") << "stok_adi" << "zz" << QStringList{};
    QTest::newRow("outside the code page") << "stok_adi" << "Ω" << QStringList{};
    // The rows with an empty list are only compared with the statement.
    QTest::newRow("code") << "stok_kodu" << "k4" << QStringList{};
    QTest::newRow("code with ı") << "stok_kodu" << "IK" << QStringList{};
    QTest::newRow("barcode") << "barkod" << "8690" << QStringList{};
    QTest::newRow("maker's code") << "uretici_kodu" << "IR-" << QStringList{};
    QTest::newRow("brand") << "marka" << "ç" << QStringList{};
}

void TstProductSearch::sameRowsAsTheStatement()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    addProducts();
    // Both orders are compared in full, so the index must sort the way the statement does.
    for (const bool byName : {true, false}) {
        const QList<int> expected = bySql({{column, typed}}, byName);
        QCOMPARE(byIndex({{column, typed}}, byName), expected);
        // Names are sorted on both sides because the expected list may come in any order.
        if (byName && !names.isEmpty()) {
            QStringList found = namesOf(expected);
            found.sort();
            names.sort();
            QCOMPARE(found, names);
        }
    }
    // With the group and a second text together.
    QCOMPARE(byIndex({{column, typed}, {"stok_kodu", "K"}}, true, 7), bySql({{column, typed}, {"stok_kodu", "K"}}, true, 7));
    // Nothing typed: every product, in both orders.
    QCOMPARE(byIndex({}, false), bySql({}, false));
    QCOMPARE(byIndex({}, true), bySql({}, true));
}

void TstProductSearch::followsAnotherSeat()
{
    addProducts();
    // The first search loads the index.
    QCOMPARE(byIndex({{"stok_adi", "kalem"}}, true), bySql({{"stok_adi", "kalem"}}, true)); // loaded
    // Another seat adds, renames, re-codes and deletes; the next search sees each.
    const int added = c->addProduct("BEYAZ KALEM", "K405", "8690009");
    c->exec("update stok set stok_adi = 'ÇİZGİLİ KALEM' where stok_kodu = 'K20'");
    c->exec("update stok set stok_kodu = 'A01' where stok_kodu = 'K41'");
    c->exec("delete from stok where stok_kodu = 'K40'");
    c->exec("update stok set alis_fiyat = 3 where stok_kodu = 'K03'"); // not searched: no new stamp
    for (const bool byName : {true, false}) {
        // After the other seat's changes, the index matches the statement in both orders, filtered
        // and unfiltered.
        QCOMPARE(byIndex({{"stok_adi", "kalem"}}, byName), bySql({{"stok_adi", "kalem"}}, byName));
        QCOMPARE(byIndex({}, byName), bySql({}, byName));
    }
    // The added product is also found by its barcode.
    QVERIFY(byIndex({{"barkod", "8690009"}}, false).contains(added));
    QStringList found = namesOf(byIndex({{"stok_adi", "kalem"}}, true));
    found.sort();
    // The renamed K20 now matches, the deleted A_B KALEM is gone, and the re-coded AxB KALEM is
    // still found.
    QCOMPARE(found, (QStringList{"AxB KALEM", "BEYAZ KALEM", "kalem", "ÇİZGİLİ KALEM"}));
    // A second search with nothing changed fetches nothing.
    byIndex({{"stok_adi", "kalem"}}, true);
    // lastFetched 0: the second search fetched no rows from the database.
    QCOMPARE(store::ProductIndex::of(c->dm->IBDatabase)->stats().lastFetched, 0);
}

void TstProductSearch::changeInFlightIsFoundOnceCommitted()
{
    addProducts();
    // Loads the index before the uncommitted insert happens.
    byIndex({}, true);
    // Another seat saves a product and has not committed yet: the search goes on without it.
    data::Transaction open(c->other.get());
    data::Query::execute(c->other.get(), &open,
                         "insert into stok (id, stok_kodu, stok_adi) values (gen_id(gen_stok_id, 1), 'K99', 'YENİ KALEM')");
    // A product committed after it, with a later stamp.
    c->addProduct("SONRAKİ KALEM", "K98");
    // An uncommitted product is not found.
    QCOMPARE(namesOf(byIndex({{"stok_adi", "yeni"}}, true)), QStringList{});
    // The product committed later is found, and the uncommitted earlier one does not hold it back.
    QCOMPARE(namesOf(byIndex({{"stok_adi", "sonraki"}}, true)), QStringList{"SONRAKİ KALEM"});
    open.commit();
    // Once committed, the product is found on the next search, though its change came before the
    // one already loaded.
    QCOMPARE(namesOf(byIndex({{"stok_adi", "yeni"}}, true)), QStringList{"YENİ KALEM"});
    QCOMPARE(byIndex({}, false), bySql({}, false));
}

QTEST_MAIN(TstProductSearch)
#include "tst_productsearch.moc"
