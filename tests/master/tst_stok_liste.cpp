// The stock list: searching (Turkish letters both ways, bound values), both orders, the
// quantity on hand, the deletion rule, opening cards, and the export of what it shows.
#include "fixture.h"

#include "data/dataset.h"
#include "master/stok_kart.h"
#include "master/search.h"
#include "master/stok_liste.h"
#include "sheet/xlsreader.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTemporaryDir>

// Qt Test calls init before and cleanup after each private slot, so every test starts with its own
// Company and its own queue of scripted message-box answers, and nothing a test writes is seen by
// the next.
class TstStokListe : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void searchFoldsTurkishLetters_data();
    void searchFoldsTurkishLetters();
    void filtersCombine();
    void bothOrdersAreTurkish();
    void bothPlansGiveTheSameRows_data();
    void bothPlansGiveTheSameRows();
    void planFollowsTheFirstBlock_data();
    void planFollowsTheFirstBlock();
    void quantityOnHand();
    void deletionRule_data();
    void deletionRule();
    void buttonsBeforeAndAfterSearch();
    void cardsOpenedFromTheList();
    void exportWritesEveryRow();

private:
    // Reads the grid's display text for one field, row by row in the grid's order, so a comparison
    // also checks the sort; the field defaults to the product name.
    QStringList names(TFrm_Stok_Liste& w, const char* field = "STOK_ADI");
    // Drives the form as a user would: fills the text boxes, picks the order, and clicks
    // "Sorgula".
    void search(TFrm_Stok_Liste& w, const QMap<QString, QString>& filters, bool byName = true);
    std::unique_ptr<Company> c;
    std::unique_ptr<ui::ScriptedResponder> answers;
};

void TstStokListe::init()
{
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstStokListe::cleanup()
{
    answers.reset();
    c.reset();
}

QStringList TstStokListe::names(TFrm_Stok_Liste& w, const char* field)
{
    QStringList out;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        out << w.grid()->displayText(r, QLatin1String(field));
    return out;
}

void TstStokListe::search(TFrm_Stok_Liste& w, const QMap<QString, QString>& filters, bool byName)
{
    // Every line edit whose object name starts with "ed_" gets the map's value, and QMap::value
    // gives an empty string for any box not in the map, so text left from an earlier search is
    // cleared.
    for (QLineEdit* e : w.findChildren<QLineEdit*>(QRegularExpression("^ed_")))
        e->setText(filters.value(e->objectName()));
    // byName picks ordering by name, otherwise ordering by code.
    w.findChild<QRadioButton*>(byName ? "rb_ada_gore" : "rb_koda_gore")->setChecked(true);
    click(&w, "bt_sorgula");
}

void TstStokListe::searchFoldsTurkishLetters_data()
{
    // box is the object name of the line edit typed into, typed is its text, and found is the
    // expected names in the grid's order.
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("found");
    const QString adi = "ed_stok_adi";
    // Ş sorts before T in the Turkish alphabet, so ŞEKERPARE comes before Toz ŞEKER.
    QTest::newRow("ş finds Ş") << adi << "şeker" << QStringList{"ŞEKERPARE", "Toz ŞEKER"};
    QTest::newRow("i finds İ") << adi << "incir" << QStringList{"İNCİR", "incir reçeli"};
    QTest::newRow("İ finds i") << adi << "İNCİR" << QStringList{"İNCİR", "incir reçeli"};
    QTest::newRow("I is not İ") << adi << "INCIR" << QStringList{};
    QTest::newRow("ı finds I") << adi << "ılık" << QStringList{"ILIK SÜT"};
    QTest::newRow("ğ ü") << adi << "yoğurt" << QStringList{"Süzme YOĞURT"};
    QTest::newRow("ü finds Ü") << adi << "süt" << QStringList{"ILIK SÜT"};
    QTest::newRow("ö ç") << adi << "çörek" << QStringList{"ÇÖREK OTU"};
    QTest::newRow("upper finds lower") << adi << "ÇÖREK" << QStringList{"ÇÖREK OTU"};
    QTest::newRow("contains, mid-word") << adi << "erpa" << QStringList{"ŞEKERPARE"};
    QTest::newRow("a quote is just a letter") << adi << "o'ne" << QStringList{"O'NEIL ÇAY"};
    // A Cyrillic word matches no product.
    QTest::newRow("a letter outside the charset") << adi << "Жук" << QStringList{};
    // The LIKE wildcards are matched literally: % finds only the name that holds a percent sign.
    QTest::newRow("% is a letter") << adi << "%" << QStringList{"%100 PAMUK"};
    // d_a must find KOD_A ÜRÜN but not KODXA ÜRÜN, which is listed only to catch _ acting as a
    // one-letter wildcard.
    QTest::newRow("_ is a letter") << adi << "d_a" << QStringList{"KOD_A ÜRÜN"};
    QTest::newRow("\\ is a letter") << adi << "a\\b" << QStringList{"A\\B KABLO"};
    // Codes match by containment and fold case: "ab" is found inside XAB1 and ab2.
    QTest::newRow("code") << "ed_stok_kodu" << "ab" << QStringList{"ŞEKERPARE", "Toz ŞEKER"};
    // The barcode 8690000000017 contains 0001, so İNCİR is found.
    QTest::newRow("barcode") << "ed_barkod" << "0001" << QStringList{"İNCİR"};
    QTest::newRow("brand") << "ed_marka" << "öz" << QStringList{"Süzme YOĞURT"};
    QTest::newRow("model") << "ed_model" << "ı" << QStringList{"ÇÖREK OTU"};
    // ğ is found in the producer code DĞ-5, so the search folds Ğ to ğ.
    QTest::newRow("producer code") << "ed_uretici_kodu" << "ğ" << QStringList{"incir reçeli"};
}

void TstStokListe::searchFoldsTurkishLetters()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QStringList, found);
    // addProduct takes name, code, an optional barcode and a map of further columns.
    c->addProduct("Toz ŞEKER", "XAB1");
    c->addProduct("ŞEKERPARE", "ab2");
    c->addProduct("İNCİR", "N1", "8690000000017");
    c->addProduct("incir reçeli", "N2", QVariant(), {{"URETICI_KODU", "DĞ-5"}});
    c->addProduct("ILIK SÜT", "S1");
    c->addProduct("Süzme YOĞURT", "Y1", QVariant(), {{"MARKA", "ÖZ SÜT"}});
    c->addProduct("ÇÖREK OTU", "C1", QVariant(), {{"MODEL", "KIRMIZI"}});
    c->addProduct("O'NEIL ÇAY", "O1");
    c->addProduct("%100 PAMUK", "P1");
    c->addProduct("KOD_A ÜRÜN", "K1");
    c->addProduct("KODXA ÜRÜN", "K2");
    c->addProduct("A\\B KABLO", "K3");
    TFrm_Stok_Liste w;
    // Only one box is filled and the list is ordered by name.
    search(w, {{box, typed}});
    QCOMPARE(names(w), found);
}

void TstStokListe::filtersCombine()
{
    // The group id comes from the generator and the group is a top-level one with parent -1.
    const int grup = c->newId("GEN_STOK_GRUP_ID");
    c->exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (:ID, -1, 'İÇECEK')", {{"ID", grup}});
    c->addProduct("ÇAY SİYAH", "K1", QVariant(), {{"STOK_GRUP_ID", grup}});
    c->addProduct("ÇAY YEŞİL", "K2");
    c->addProduct("KAHVE", "K3", QVariant(), {{"STOK_GRUP_ID", grup}});
    TFrm_Stok_Liste w;
    // Opening the form lists nothing until the first search.
    QCOMPARE(w.grid()->rowCount(), 0); // nothing before "Sorgula"
    // The group and the name combine: KAHVE is in the group but fails the name, and ÇAY YEŞİL has
    // the name but no group.
    w.findChild<ui::LookupCombo*>("cb_grup")->setKey(grup);
    search(w, {{"ed_stok_adi", "çay"}});
    QCOMPARE(names(w), QStringList{"ÇAY SİYAH"});
    // The grid also shows the group's name in PR_NAME.
    QCOMPARE(names(w, "PR_NAME"), QStringList{"İÇECEK"});
    // Clearing the combo's key drops the group condition, so only the name and code boxes filter.
    w.findChild<ui::LookupCombo*>("cb_grup")->setKey(QVariant());
    search(w, {{"ed_stok_adi", "çay"}, {"ed_stok_kodu", "k2"}});
    QCOMPARE(names(w), QStringList{"ÇAY YEŞİL"});
    // With every box empty and no group, all three products are listed.
    search(w, {});
    QCOMPARE(w.grid()->rowCount(), 3);
}

void TstStokListe::bothOrdersAreTurkish()
{
    // Expected Turkish alphabetical order with case folded: C before Ç, ılık before IRMIK (l
    // before r), and İNCİR before inek (c before e).
    const QStringList turkish{"CAM", "ÇAY", "DUT", "ılık", "IRMIK", "İNCİR", "inek", "OK", "ÖRGÜ", "SABUN", "ŞEKER", "UN", "ÜZÜM"};
    QStringList shuffled = turkish;
    // Reversing and then swapping two entries stores the rows neither in order nor in exact
    // reverse, so a correct result cannot come from insertion order.
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[7]);
    // All products go into group 1 so that filtering by it keeps every row.
    c->exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (1, -1, 'HEPSİ')");
    for (const QString& n : shuffled)
        c->addProduct(n, n, QVariant(), {{"STOK_GRUP_ID", 1}}); // code and name alike
    // The whole table (read along the column's index) and a filtered result (sorted).
    TFrm_Stok_Liste w;
    // Each pass must give the Turkish order both by name and by code.
    for (const QVariant& group : {QVariant(), QVariant(1)}) {
        w.findChild<ui::LookupCombo*>("cb_grup")->setKey(group);
        search(w, {}, true);
        QCOMPARE(names(w), turkish);
        search(w, {}, false);
        QCOMPARE(names(w, "STOK_KODU"), turkish);
    }
}

namespace {

// Already in Turkish alphabetical order; tests compare results against it.
const QStringList kTurkishNames{"CAM", "ÇAY", "DUT", "ılık", "IRMIK", "İNCİR", "inek", "OK", "ÖRGÜ", "SABUN", "ŞEKER", "UN", "ÜZÜM"};

// Products whose names and codes are the Turkish list, stored out of order.
void addTurkishProducts(Company& c)
{
    // The same shuffle as in bothOrdersAreTurkish, for the same reason.
    QStringList shuffled = kTurkishNames;
    std::reverse(shuffled.begin(), shuffled.end());
    std::swap(shuffled[2], shuffled[7]);
    for (const QString& n : shuffled)
        c.addProduct(n, n);
}

// Runs the built statement with its bound parameters in the list transaction and returns the names
// in the order the database returns them.
QStringList run(Company& c, const master::SearchSql& s)
{
    data::Query q(c.dm->IBDatabase, c.dm->Tr_List, s.sql());
    q.setParams(s.params());
    q.exec();
    QStringList out;
    while (q.next())
        out << q.value("STOK_ADI").toString();
    // The query is closed after reading, before the helper returns.
    q.close();
    return out;
}

} // namespace

// Walking the index and sorting the matches are two ways to the same rows in the same Turkish
// order, whichever column orders them.
void TstStokListe::bothPlansGiveTheSameRows_data()
{
    // typed is searched in the name, order is the column that orders the result, and expected is
    // the names in that order.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("order");
    QTest::addColumn<QStringList>("expected");
    // i matches İ as well, so İNCİR and inek are found, but not ılık or IRMIK.
    QTest::newRow("i, by name") << "i" << "stok_adi" << QStringList{"İNCİR", "inek"};
    // ı matches only ılık and IRMIK; ordering by code gives the same order because the codes equal
    // the names.
    QTest::newRow("ı, by code") << "ı" << "stok_kodu" << QStringList{"ılık", "IRMIK"};
    // u finds DUT, SABUN and UN but not ÜZÜM or ÖRGÜ, since ü is a letter of its own.
    QTest::newRow("u, by name") << "u" << "stok_adi" << QStringList{"DUT", "SABUN", "UN"};
    QTest::newRow("nothing") << "zz" << "stok_adi" << QStringList{};
}

void TstStokListe::bothPlansGiveTheSameRows()
{
    QFETCH(QString, typed);
    QFETCH(QString, order);
    QFETCH(QStringList, expected);
    addTurkishProducts(*c);
    // Both plans are run on the same search and each must return exactly the expected list.
    for (const auto plan : {master::SearchSql::OrderPlan::Sort, master::SearchSql::OrderPlan::IndexWalk}) {
        master::SearchSql s = master::stokSearch();
        s.contains(QStringLiteral("stok_adi"), typed, 250);
        s.setOrderBy(order);
        s.setOrderPlan(plan);
        QCOMPARE(run(*c, s), expected);
    }
}

// The plan asks the walk itself: the first block within the bounded prefix walks the index;
// matches that are rare, or that lie beyond the prefix, are sorted.
void TstStokListe::planFollowsTheFirstBlock_data()
{
    // walkRows and block are handed to chooseOrderPlan; walk is whether it must pick the index
    // walk.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("walkRows");
    QTest::addColumn<int>("block");
    QTest::addColumn<bool>("walk");
    // CAM ÇAY DUT ılık IRMIK İNCİR inek OK ÖRGÜ SABUN ŞEKER UN ÜZÜM
    QTest::newRow("two a's in the first three") << "a" << 3 << 2 << true;
    // Only CAM lies within one row, so the block of two is not reached and the matches are sorted.
    QTest::newRow("second a beyond the first row") << "a" << 1 << 2 << false;
    // k is in ılık, IRMIK and inek, rows 4, 5 and 7, so seven rows reach the third match.
    QTest::newRow("third match is the last row walked") << "k" << 7 << 3 << true;
    QTest::newRow("third match one row beyond") << "k" << 6 << 3 << false;
    // ÜZÜM is row 13, beyond the ten rows walked, so even a block of one is sorted.
    QTest::newRow("only at the far end") << "üz" << 10 << 1 << false;
    // No row matches, so no block is found and the plan is Sort.
    QTest::newRow("no match") << "zz" << 13 << 1 << false;
}

void TstStokListe::planFollowsTheFirstBlock()
{
    QFETCH(QString, typed);
    QFETCH(int, walkRows);
    QFETCH(int, block);
    QFETCH(bool, walk);
    addTurkishProducts(*c);
    master::SearchSql s = master::stokSearch();
    s.contains(QStringLiteral("stok_adi"), typed, 250);
    s.setOrderBy(QStringLiteral("stok_adi"));
    // chooseOrderPlan sets the plan on s itself; its result is read back afterwards.
    master::chooseOrderPlan(c->dm->IBDatabase, c->dm->Tr_List, s, walkRows, block);
    QCOMPARE(s.orderPlan(), walk ? master::SearchSql::OrderPlan::IndexWalk : master::SearchSql::OrderPlan::Sort);
    // Without a condition there is nothing to choose: the index is walked.
    master::SearchSql all = master::stokSearch();
    all.setOrderBy(QStringLiteral("stok_adi"));
    QVERIFY(all.firstBlockProbeSql(walkRows, block).isEmpty());
}

void TstStokListe::quantityOnHand()
{
    // Only UN gets movements; TUZ keeps none.
    const int with = c->addProduct("UN", "U1");
    c->addProduct("TUZ", "T1");
    // In 10 and out 3.5: the quantity on hand is 10 − 3.5 = 6.5.
    c->exec("insert into stok_hareket (id, stok_id, giris, cikis) values (gen_id(gen_stok_hareket_id, 1), :S, 10, 0)", {{"S", with}});
    c->exec("insert into stok_hareket (id, stok_id, giris, cikis) values (gen_id(gen_stok_hareket_id, 1), :S, 0, 3.5)", {{"S", with}});
    TFrm_Stok_Liste w;
    search(w, {}, true);
    // TUZ comes before UN by name, so row 0 is the product without movements.
    QCOMPARE(names(w), (QStringList{"TUZ", "UN"}));
    // A product with no movements has a null MEVCUT, shown as an empty cell rather than zero.
    QVERIFY(w.grid()->rawValue(0, "MEVCUT").isNull());
    QCOMPARE(w.grid()->displayText(0, "MEVCUT"), QString());
    QCOMPARE(w.grid()->rawValue(1, "MEVCUT").toDouble(), 6.5);
    // The value is shown with the quantity number format.
    QCOMPARE(w.grid()->displayText(1, "MEVCUT"), store::NumberFormat::quantity()->format(6.5));
    // "Mevcut" stays at the right edge, and is the last column a spreadsheet gets.
    QCOMPARE(w.grid()->fixedRightField(), QStringLiteral("MEVCUT"));
    QCOMPARE(w.grid()->visibleColumnsInViewOrder().last().caption, QStringLiteral("Mevcut"));
    // Barkod is the first visible column.
    QCOMPARE(w.grid()->visibleColumnsInViewOrder().first().caption, QStringLiteral("Barkod"));
}

void TstStokListe::deletionRule_data()
{
    QTest::addColumn<QStringList>("reference"); // rows that refer to the product :S
    QTest::addColumn<bool>("refused");
    // Each row inserts a header with id 900 where the table needs one, then the row that refers to
    // the product.
    QTest::newRow("stock movement") << QStringList{"insert into stok_hareket (id, stok_id) values (900, :S)"} << true;
    QTest::newRow("invoice line") << QStringList{"insert into fatura (id, tipi) values (900, 74)",
                                                 "insert into fatura_satir (id, fatura_id, stok_id) values (900, 900, :S)"}
                                  << true;
    QTest::newRow("dispatch-note line") << QStringList{"insert into irsaliye (id, tipi) values (900, 54)",
                                                       "insert into irsaliye_satir (id, irsaliye_id, stok_id) values (900, 900, :S)"}
                                        << true;
    QTest::newRow("order line") << QStringList{"insert into siparis (id, tipi) values (900, 100)",
                                               "insert into siparis_satir (id, siparis_id, stok_id) values (900, 900, :S)"}
                                << true;
    QTest::newRow("stock receipt line") << QStringList{"insert into stok_fis (id, tipi) values (900, 1)",
                                                       "insert into stok_fis_satir (id, fis_id, stok_id) values (900, 900, :S)"}
                                        << true;
    QTest::newRow("held sale") << QStringList{"insert into beklet (id) values (900)",
                                              "insert into beklet_stok (id, beklet_id, stok_id) values (900, 900, :S)"}
                               << true;
    // A product waiting in the barcode label queue also counts as a reference.
    QTest::newRow("label queue") << QStringList{"insert into barkod (id, stok_kart_id, basim_adedi) values (900, :S, 2)"} << true;
    // With no reference, deletion goes on to the confirmation question.
    QTest::newRow("nothing") << QStringList{} << false;
}

void TstStokListe::deletionRule()
{
    QFETCH(QStringList, reference);
    QFETCH(bool, refused);
    const int id = c->addProduct("SİLİNECEK", "S1");
    c->addProduct("KALACAK", "S2");
    for (const QString& sql : reference)
        c->exec(sql, sql.contains(":S") ? QVariantMap{{"S", id}} : QVariantMap{});
    TFrm_Stok_Liste w;
    // s1 finds only S1, so the current row is the product to delete.
    search(w, {{"ed_stok_kodu", "s1"}});
    QCOMPARE(w.currentId().toInt(), id);
    // The queued No answers the first box the click shows.
    answers->enqueue(ui::MessageButton::No);
    click(&w, "bt_sil");
    if (refused) {
        // Any reference refuses the deletion with an information box, and the product stays.
        QCOMPARE(answers->texts(), QStringList{"Hareket gören kayıt silinemez !\r\nÖncelikle hareketleri siliniz."});
        QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
        QCOMPARE(c->seen("select count(*) from stok where id = :ID", {{"ID", id}}).toInt(), 1);
        return;
    }
    // Without references the form first asks in a box captioned Dikkat.
    QCOMPARE(answers->last().caption, QStringLiteral("Dikkat"));
    QCOMPARE(answers->last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
    QCOMPARE(c->seen("select count(*) from stok where id = :ID", {{"ID", id}}).toInt(), 1); // "Hayır" keeps it
    click(&w, "bt_sil"); // "Evet"
    QCOMPARE(c->seen("select count(*) from stok where id = :ID", {{"ID", id}}).toInt(), 0); // committed
    // The deleted row leaves the grid, and only KALACAK remains in the table.
    QCOMPARE(w.grid()->rowCount(), 0);
    QCOMPARE(c->seen("select count(*) from stok").toInt(), 1);
}

void TstStokListe::buttonsBeforeAndAfterSearch()
{
    TFrm_Stok_Liste w;
    // Before any search the copy, edit, inspect and delete buttons show no box at all.
    for (const char* b : {"bt_kopyala", "bt_duzenle", "bt_incele", "bt_sil"})
        click(&w, b);
    QVERIFY(answers->boxes().isEmpty()); // before the first search nothing happens
    // A search that matches nothing leaves an empty result.
    search(w, {{"ed_stok_adi", "yok böyle"}});
    for (const char* b : {"bt_kopyala", "bt_duzenle", "bt_incele", "bt_sil"})
        click(&w, b);
    // Each button shows its own box, so the texts are compared exactly as each shows them; the
    // first differs in spelling from the other three.
    QCOMPARE(answers->texts(),
             (QStringList{"Kayıt bulunamadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !", "Kayıt bulunumadı !"}));
    for (const auto& box : answers->boxes())
        QCOMPARE(box.caption, QStringLiteral("Bilgi"));
}

void TstStokListe::cardsOpenedFromTheList()
{
    const int id = c->addProduct("MAKARNA", "M1");
    // open returns the form; instance is checked at the end to be cleared after it closes.
    TFrm_Stok_Liste* w = TFrm_Stok_Liste::open(nullptr);
    search(*w, {{"ed_stok_kodu", "m"}});
    // "Düzenle": the card on the chosen product; its save re-reads the list.
    QString shown;
    // The handler runs on the next modal window the click opens, here the product card.
    onNextModal([&](QWidget* card) {
        auto* name = card->findChild<QLineEdit*>("ed_stok_adi");
        shown = name->text();
        name->setText("MAKARNA BURGU");
        click(card, "bt_kaydet");
    });
    click(w, "bt_duzenle");
    QCOMPARE(shown, QStringLiteral("MAKARNA"));
    // After the card saves, the list shows the new name.
    QCOMPARE(w->grid()->displayText(0, "STOK_ADI"), QStringLiteral("MAKARNA BURGU"));
    // "Kopyala" then "Kaydet" with the barcode cleared: a second row, listed after a re-read.
    onNextModal([&](QWidget* card) { click(card, "bt_kaydet"); });
    click(w, "bt_kopyala");
    // The copy is a second product, so the re-read list holds two rows.
    QCOMPARE(w->grid()->rowCount(), 2);
    // "İncele" changes nothing.
    onNextModal([&](QWidget* card) {
        // Opened for inspection, the card cannot be saved.
        QVERIFY(!card->findChild<QPushButton*>("bt_kaydet")->isEnabled());
        click(card, "bt_iptal");
    });
    click(w, "bt_incele");
    // Inspecting leaves the card's table writable for later edits.
    QVERIFY(!c->dm->Tbl_Stok_Kart->isReadOnly());
    // The name saved through "Düzenle" is in the database.
    QCOMPARE(c->seen("select count(*) from stok where id = :ID and stok_adi = 'MAKARNA BURGU'", {{"ID", id}}).toInt(), 1);
    w->close();
    // QTRY_VERIFY keeps the event loop running until instance is cleared after the close, or fails
    // on timeout.
    QTRY_VERIFY(!TFrm_Stok_Liste::instance);
}

void TstStokListe::exportWritesEveryRow()
{
    // More rows than one fetch block: the export must not stop at what the grid has read.
    const int count = 450;
    // Rows are inserted through a second connection in one transaction, committed once after the
    // loop.
    data::Transaction tr(c->other.get());
    data::Query ins(c->other.get(), &tr,
                    "insert into stok (id, stok_kodu, stok_adi, barkod, satis_fiyat, alis_fiyat, hizli_satis_fiyat, kdv) "
                    "values (gen_id(gen_stok_id, 1), :K, :A, :B, :F, :F, :F, 20)");
    for (int i = 0; i < count; ++i) {
        // i = 3 gives code K0003, barcode 8690000000003 and price 1003.25; the padding makes code
        // order equal numeric order.
        ins.setParams({{"K", QStringLiteral("K%1").arg(i, 4, 10, QLatin1Char('0'))},
                       {"A", QStringLiteral("ÜRÜN ĞÇŞ %1").arg(i)},
                       {"B", QStringLiteral("869%1").arg(i, 10, 10, QLatin1Char('0'))},
                       {"F", 1000 + i + 0.25}});
        ins.exec();
    }
    tr.commit();
    // Only K0003 gets 5 pieces in, so its Mevcut is 5.
    c->exec("insert into stok_hareket (id, stok_id, giris, cikis) select gen_id(gen_stok_hareket_id, 1), id, 5, 0 from stok where stok_kodu = 'K0003'");
    // Fifty of them in a group, with the columns a shop fills, for a look at the list.
    c->exec("insert into stok_grup (pr_id, pr_parent, pr_name) values (1, -1, 'ŞARKÜTERİ')");
    // Text comparison with K0050 selects the fifty codes K0000 to K0049.
    c->exec("update stok set stok_grup_id = 1, marka = 'ÖZKAYNAK', model = 'CAM ŞİŞE', raf = 'A-12', uretici = 'ÇAĞLAR GIDA', "
            "uretici_kodu = 'ÇG-' || id, ozelkod1 = 'SOĞUK' where stok_kodu < 'K0050'");
    // Movements are given to K0010 to K0049 only, so K0004 keeps no quantity on hand.
    c->exec("insert into stok_hareket (id, stok_id, giris, cikis) select gen_id(gen_stok_hareket_id, 1), id, mod(id, 17) * 3.5, 1 "
            "from stok where stok_kodu between 'K0010' and 'K0049'");
    TFrm_Stok_Liste w;
    // The window is shown at a set size before shoot captures it.
    w.resize(1280, 720);
    w.show();
    w.findChild<ui::LookupCombo*>("cb_grup")->setKey(1);
    search(w, {}, true);
    // The group filter lists the fifty grouped products.
    QCOMPARE(w.grid()->rowCount(), 50);
    shoot(&w, "stok_liste");
    w.findChild<ui::LookupCombo*>("cb_grup")->setKey(QVariant());
    // No group and ordering by code lists all 450 products.
    search(w, {}, false);
    QVERIFY(w.result()->rowCount() < count); // read as the grid scrolls

    QTemporaryDir dir;
    ui::ScriptedFileDialogs files;
    // The scripted dialog answers the save question with this path.
    files.enqueue(dir.filePath("ürünler.xls"));
    click(&w, "bt_excele_aktar");
    QCOMPARE(files.last().defaultSuffix, QStringLiteral("xls"));
    // A successful export shows no message box.
    QVERIFY(answers->boxes().isEmpty());
    sheet::XlsReader xls;
    QVERIFY2(xls.open(dir.filePath("ürünler.xls")), qPrintable(xls.errorString()));
    // One header row plus one row per product.
    QCOMPARE(xls.rowCount(), count + 1);
    const QStringList header{"Barkod", "Ürün kodu", "Ürün Adı", "Üretici Kodu", "Ürün Grubu", "Raf", "Özel Alan 1", "Özel Alan 2",
                             "Marka", "Model", "Üretici", "Kdv", "Alış Fiyatı", "Satış Fiyatı", "Hızlı Satış Fiyatı", "Kdv Dahil Satış",
                             "Mevcut"};
    QCOMPARE(xls.columnCount(), header.size());
    for (int col = 0; col < header.size(); ++col)
        QCOMPARE(xls.value(0, col).toString(), header[col]);
    // Sheet row 1 is K0000 because the list is ordered by code.
    QCOMPARE(xls.value(1, 1).toString(), QStringLiteral("K0000"));
    // Sheet row 4 is the product with i = 3.
    QCOMPARE(xls.value(4, 2).toString(), QStringLiteral("ÜRÜN ĞÇŞ 3"));
    // Column 13 is Satış Fiyatı: 1000 + 3 + 0.25.
    QCOMPARE(xls.value(4, 13).toDouble(), 1003.25);
    QCOMPARE(xls.value(4, 11).toDouble(), 20.0);
    // 1003.25 with 20 percent VAT: 1003.25 × 1.20 = 1203.9.
    QCOMPARE(xls.value(4, 15).toDouble(), 1203.9); // VAT included, by the till's rule (no VAT state: excluded)
    QCOMPARE(xls.value(4, 16).toDouble(), 5.0);
    QCOMPARE(xls.value(1, 4).toString(), QStringLiteral("ŞARKÜTERİ"));
    // Sheet row 5 is K0004, which has no movements.
    QVERIFY(!xls.value(5, 16).isValid()); // no quantity on hand: an empty cell
    // The last row, index 450, holds the last code, K0449.
    QCOMPARE(xls.value(count, 1).toString(), QStringLiteral("K%1").arg(count - 1, 4, 10, QLatin1Char('0')));
}

QTEST_MAIN(TstStokListe)
#include "tst_stok_liste.moc"
