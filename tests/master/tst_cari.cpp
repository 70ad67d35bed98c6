// The account card and the account list: save paths, balances, searching, deletion rule.
#include "fixture.h"

#include "data/dataset.h"
#include "master/cari_kart.h"
#include "master/cari_liste.h"
#include "store/numberformat.h"
#include "ui/datagrid.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>

using master::CardMode;

// Each slot gets a fresh Company, which is a new copy of the database file, and a fresh
// ScriptedResponder, both built in init and dropped in cleanup. Rows written by one test therefore
// never reach the next one. The responder collects the message boxes the windows show, and the
// tests read them back through boxes(), texts() and last().
class TstCari : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void cardSavePaths();
    void cancelAndView();
    void copyTakesEveryColumn();
    void balanceColumn();
    void searchAndOrders_data();
    void searchAndOrders();
    void deletionRule_data();
    void deletionRule();
    void listOpensCards();

private:
    QStringList titles(TFrm_Cari_Liste& w);
    // Rebuilt by init for every slot, so the data module and the second seat always open a
    // pristine copy.
    std::unique_ptr<Company> c;
    // Whatever message boxes appear while it lives end up here, and slots check that list instead
    // of seeing a dialog.
    std::unique_ptr<ui::ScriptedResponder> answers;
};

void TstCari::init()
{
    // The database comes first, so the responder is in place before any window is built.
    c = std::make_unique<Company>();
    answers = std::make_unique<ui::ScriptedResponder>();
}

void TstCari::cleanup()
{
    // Torn down in the reverse order of init: the responder goes before the database it watched.
    answers.reset();
    c.reset();
}

// Reads the shown text of the UNVANI column row by row, in grid order, so a comparison checks both
// which accounts came back and their order.
QStringList TstCari::titles(TFrm_Cari_Liste& w)
{
    QStringList out;
    for (int r = 0; r < w.grid()->rowCount(); ++r)
        out << w.grid()->displayText(r, "UNVANI");
    return out;
}

void TstCari::cardSavePaths()
{
    // Group 5 is written and committed by the other seat, so the card's group lookup can resolve
    // key 5 below.
    c->exec("insert into cari_grup (pr_id, pr_parent, pr_name) values (5, -1, 'TOPTANCI')");
    // prepare must run before the card is built; the id it returns is the one the first account is
    // stored under, and the queries below use it.
    const QVariant id = TFrm_Cari_Kart::prepare(CardMode::New);
    TFrm_Cari_Kart card(CardMode::New);
    card.show();
    QCOMPARE(card.windowTitle(), QStringLiteral("Cari Hesap Kartı"));
    card.findChild<QLineEdit*>("ed_kodu")->setText("PERAKENDE");
    card.findChild<QLineEdit*>("ed_unvani")->setText("PERAKENDE MÜŞTERİ"); // code and title as an existing account's
    // Picks the group inserted above; it comes back as cari_grup_id = 5.
    card.findChild<ui::LookupCombo*>("cb_cari_grup")->setKey(5);
    card.findChild<QPlainTextEdit*>("me_aciklama")->setPlainText("Çok satırlı\naçıklama");
    // The non-ASCII letters check that the text round-trips unchanged through the database.
    card.findChild<QLineEdit*>("ed_i_eposta")->setText("şule@örnek.com.tr");
    card.findChild<QPlainTextEdit*>("me_notlar")->setPlainText("Not");
    // "Yeni": the first is stored and a second, empty account started; both saved together.
    click(&card, "bt_yeni");
    // After "Yeni" the title field is empty, ready for the second account.
    QCOMPARE(card.findChild<QLineEdit*>("ed_unvani")->text(), QString());
    card.findChild<QLineEdit*>("ed_unvani")->setText("İKİNCİ");
    click(&card, "bt_kaydet");
    QVERIFY(answers->boxes().isEmpty()); // nothing is checked, duplicates included
    // A count of 2 shows the duplicate code was stored next to another row that has it, with no
    // refusal.
    QCOMPARE(c->seen("select count(*) from cari where kodu = 'PERAKENDE'").toInt(), 2);
    QCOMPARE(c->seen("select cari_grup_id from cari where id = :ID", {{"ID", id}}).toInt(), 5);
    QCOMPARE(c->seen("select aciklama from cari where id = :ID", {{"ID", id}}).toString(), QStringLiteral("Çok satırlı\naçıklama"));
    QCOMPARE(c->seen("select i_eposta from cari where id = :ID", {{"ID", id}}).toString(), QStringLiteral("şule@örnek.com.tr"));
    QCOMPARE(c->seen("select count(*) from cari where unvani = 'İKİNCİ'").toInt(), 1);
    // A field the card never touched stays null; no default is written for it.
    QVERIFY(c->seen("select risk_limiti from cari where id = :ID", {{"ID", id}}).isNull());
}

void TstCari::cancelAndView()
{
    // Counted through the other seat, which sees only committed rows.
    const int before = c->seen("select count(*) from cari").toInt();
    TFrm_Cari_Kart::prepare(CardMode::New);
    {
        TFrm_Cari_Kart card(CardMode::New);
        card.findChild<QLineEdit*>("ed_unvani")->setText("VAZGEÇİLEN");
        // "İptal" on a new card must leave no row behind.
        click(&card, "bt_iptal");
    }
    QCOMPARE(c->seen("select count(*) from cari").toInt(), before);
    // Also counted through the data module's own Tr_Edit1, so the cancelled row is not left
    // pending in the edit transaction either.
    QCOMPARE(data::Query::scalar(c->dm->IBDatabase, c->dm->Tr_Edit1, "select count(*) from cari").toInt(), before);

    const int id = c->addAccount("GÖRÜLEN", "G1");
    // The account was committed by the other seat, so the card opened in View mode can read it.
    TFrm_Cari_Kart::prepare(CardMode::View, id);
    {
        TFrm_Cari_Kart card(CardMode::View);
        card.show();
        QCOMPARE(card.findChild<QLineEdit*>("ed_unvani")->text(), QStringLiteral("GÖRÜLEN"));
        QVERIFY(card.findChild<QLineEdit*>("ed_unvani")->isReadOnly());
        QVERIFY(!card.findChild<QPushButton*>("bt_kaydet")->isEnabled());
        QVERIFY(!card.findChild<QPushButton*>("bt_yeni")->isEnabled());
        // View mode makes the card's dataset itself read-only, not just its editors.
        QVERIFY(c->dm->Tbl_Cari_Kart->isReadOnly());
        click(&card, "bt_iptal");
    }
    // Closing the card lifts read-only again, so a later card on the same dataset can edit.
    QVERIFY(!c->dm->Tbl_Cari_Kart->isReadOnly());
}

void TstCari::copyTakesEveryColumn()
{
    // An invalid QVariant as the group leaves cari_grup_id null.
    const int id = c->addAccount("ASIL", "A1", QVariant());
    // Columns are set straight in SQL, including vade, which no window edits.
    c->exec("update cari set sehir = 'İZMİR', i_adres = 'Kordon', vade = 30, risk_limiti = 1000 where id = :ID", {{"ID", id}});
    // prepare(Copy) returns the id of the new row, not the source id; every check below reads that
    // new row.
    const QVariant copy = TFrm_Cari_Kart::prepare(CardMode::Copy, id);
    TFrm_Cari_Kart card(CardMode::Copy);
    QCOMPARE(card.findChild<QLineEdit*>("ed_unvani")->text(), QStringLiteral("ASIL"));
    // Saved unchanged, so every value read below must come from the source row.
    click(&card, "bt_kaydet");
    // Reads one column of the copy through the other seat; the column name is put into the
    // statement text.
    const auto col = [&](const char* name) {
        return c->seen(QStringLiteral("select %1 from cari where id = :ID").arg(QLatin1String(name)), {{"ID", copy}});
    };
    QCOMPARE(col("unvani").toString(), QStringLiteral("ASIL"));
    QCOMPARE(col("sehir").toString(), QStringLiteral("İZMİR"));
    QCOMPARE(col("i_adres").toString(), QStringLiteral("Kordon"));
    QCOMPARE(col("vade").toDouble(), 30.0); // carried, though no window edits it
    QCOMPARE(col("risk_limiti").toDouble(), 1000.0);
}

void TstCari::balanceColumn()
{
    // All three codes, B1 to B3, contain "b" regardless of case, so one search finds all of them.
    const int owes = c->addAccount("BORÇLU", "B1");
    c->addAccount("HAREKETSİZ", "B2");
    const int owed = c->addAccount("ALACAKLI", "B3");
    const QString ins = "insert into cari_hareket (id, cari_id, borc, alacak) values (gen_id(gen_cari_hareket_id, 1), :C, :B, :A)";
    // The balance is borc minus alacak summed per account: BORÇLU 100 − 30 = 70, ALACAKLI 10 −
    // 25.5 = −15.5, and HAREKETSİZ has no movement.
    c->exec(ins, {{"C", owes}, {"B", 100.0}, {"A", 0.0}});
    c->exec(ins, {{"C", owes}, {"B", 0.0}, {"A", 30.0}});
    c->exec(ins, {{"C", owed}, {"B", 10.0}, {"A", 25.5}});
    TFrm_Cari_Liste w;
    QCOMPARE(w.grid()->rowCount(), 0); // empty until "Sorgula"
    // The lower-case "b" matches the upper-case codes, so the search ignores case.
    w.findChild<QLineEdit*>("ed_kodu")->setText("b");
    click(&w, "bt_sorgula");
    // With no order chosen, rows come by code: B1, B2, B3.
    QCOMPARE(titles(w), (QStringList{"BORÇLU", "HAREKETSİZ", "ALACAKLI"}));
    QCOMPARE(w.grid()->rawValue(0, "BAKIYE").toDouble(), 70.0);
    // The shown value uses the money number format, not the raw double.
    QCOMPARE(w.grid()->displayText(0, "BAKIYE"), store::NumberFormat::money()->format(70.0));
    // An account with no movements has a null balance, shown as empty text rather than zero.
    QVERIFY(w.grid()->rawValue(1, "BAKIYE").isNull());
    QCOMPARE(w.grid()->displayText(1, "BAKIYE"), QString());
    QCOMPARE(w.grid()->rawValue(2, "BAKIYE").toDouble(), -15.5);
    QStringList captions;
    // Only visible columns, in view order; I_ISIM is a column of the list but stays hidden.
    for (const ui::GridColumn& col : w.grid()->visibleColumnsInViewOrder())
        captions << col.caption;
    QCOMPARE(captions, (QStringList{"Cari Kodu", "Cari Ünvanı", "Cari Grup", "Telefon 1", "Telefon 2", "Bakiye"}));
    QVERIFY(!w.grid()->isColumnVisible("I_ISIM"));
}

void TstCari::searchAndOrders_data()
{
    // Each row holds a code filter and a title filter, whether to order by title, and the titles
    // expected in that exact order.
    QTest::addColumn<QString>("kodu");
    QTest::addColumn<QString>("unvani");
    QTest::addColumn<bool>("byTitle");
    QTest::addColumn<QStringList>("found");
    // "ab" matches anywhere in the codes ab1 and XAB1, in either case.
    QTest::newRow("code contains, any case") << "ab" << "" << false << QStringList{"ab1 LTD", "ÇAĞRI XAB1"};
    QTest::newRow("code by Turkish order") << "" << "" << false << QStringList{"ab1 LTD", "CEM", "ıslak İŞ", "İLKER", "ÇAĞRI XAB1"};
    // By title, Ç follows C, and ı comes before İ.
    QTest::newRow("title by Turkish order") << "" << "" << true << QStringList{"ab1 LTD", "CEM", "ÇAĞRI XAB1", "ıslak İŞ", "İLKER"};
    // A lower-case "iş" must fold to the upper-case "İŞ" in the title.
    QTest::newRow("ş in the title") << "" << "iş" << true << QStringList{"ıslak İŞ"};
    QTest::newRow("ç ğ") << "" << "çağ" << true << QStringList{"ÇAĞRI XAB1"};
    QTest::newRow("İ finds i") << "" << "İLK" << true << QStringList{"İLKER"};
    QTest::newRow("I finds ı") << "" << "ISLAK" << true << QStringList{"ıslak İŞ"};
    // The two filters combine: code contains "x" and title contains "çağ".
    QTest::newRow("both filters") << "x" << "çağ" << true << QStringList{"ÇAĞRI XAB1"};
}

void TstCari::searchAndOrders()
{
    QFETCH(QString, kodu);
    QFETCH(QString, unvani);
    QFETCH(bool, byTitle);
    QFETCH(QStringList, found);
    // Clears every account first, so only the five below can be found and the expected lists are
    // complete.
    c->exec("delete from cari");
    c->addAccount("ÇAĞRI XAB1", "XAB1");
    c->addAccount("ab1 LTD", "ab1");
    c->addAccount("İLKER", "İ1");
    c->addAccount("ıslak İŞ", "I1");
    c->addAccount("CEM", "C1");
    TFrm_Cari_Liste w;
    w.findChild<QLineEdit*>("ed_kodu")->setText(kodu);
    w.findChild<QLineEdit*>("ed_unvani")->setText(unvani);
    // The radio button picks the order the list query uses.
    w.findChild<QRadioButton*>(byTitle ? "rb_unvana_gore" : "rb_koda_gore")->setChecked(true);
    click(&w, "bt_sorgula");
    QCOMPARE(titles(w), found);
}

void TstCari::deletionRule_data()
{
    // reference is a statement run with :C set to the new account's id; refused says whether
    // deletion must then be refused.
    QTest::addColumn<QString>("reference");
    QTest::addColumn<bool>("refused");
    QTest::newRow("account movement")
        << "insert into cari_hareket (id, cari_id, borc) values (gen_id(gen_cari_hareket_id, 1), :C, 1)" << true;
    QTest::newRow("named on a stock receipt only") << "insert into stok_fis (id, tipi, cari_id) values (gen_id(gen_stok_fis_id, 1), 1, :C)" << true;
    QTest::newRow("named on an order") << "insert into siparis (id, tipi, cari_id) values (gen_id(gen_siparis_id, 1), 100, :C)" << true;
    // Being the quick-sale account in the settings row also counts as a use of the account.
    QTest::newRow("quick-sale account of the settings") << "update tanimlar set hizli_satis_cari = :C" << true;
    // An empty reference runs nothing, so the account is unused.
    QTest::newRow("nothing") << "" << false;
}

void TstCari::deletionRule()
{
    QFETCH(QString, reference);
    QFETCH(bool, refused);
    const int id = c->addAccount("SİLİNECEK", "S-1");
    // The reference is committed by the other seat before the list opens.
    if (!reference.isEmpty())
        c->exec(reference, {{"C", id}});
    TFrm_Cari_Liste w;
    click(&w, "bt_sil"); // before a search: nothing
    QVERIFY(answers->boxes().isEmpty());
    // The lower-case "s-" is enough to find the code S-1.
    w.findChild<QLineEdit*>("ed_kodu")->setText("s-");
    click(&w, "bt_sorgula");
    // Deletes the found row, so the account's references are checked now.
    click(&w, "bt_sil");
    if (refused) {
        // A refusal shows exactly one box and asks nothing.
        QCOMPARE(answers->texts(), QStringList{"Hareket gören kayıt silinemez !\r\nÖncelikle hareketleri siliniz."});
        QCOMPARE(answers->last().caption, QStringLiteral("Bilgi"));
    } else {
        // Without references, a confirmation comes first; the count below shows deletion then went
        // ahead, and the row leaves the grid.
        QCOMPARE(answers->texts(), QStringList{"Seçili kaydı silmek istiyor musunuz ?"});
        QCOMPARE(answers->last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(w.grid()->rowCount(), 0);
    }
    // The row survives only when deletion was refused.
    QCOMPARE(c->seen("select count(*) from cari where id = :ID", {{"ID", id}}).toInt(), refused ? 1 : 0);
    // An empty result.
    answers->clear();
    // After a deletion this search finds nothing.
    click(&w, "bt_sorgula");
    if (!refused) {
        click(&w, "bt_sil");
        // "Sil" on an empty result gives the not-found message; this only happens when the row was
        // really deleted.
        QCOMPARE(answers->texts(), QStringList{"Kayıt bulunumadı !"});
    }
}

void TstCari::listOpensCards()
{
    const int id = c->addAccount("DÜZENLENECEK", "D1");
    // open() returns the list window and keeps it as instance until it closes.
    TFrm_Cari_Liste* w = TFrm_Cari_Liste::open(nullptr);
    w->resize(900, 500);
    w->findChild<QLineEdit*>("ed_kodu")->setText("d1");
    click(w, "bt_sorgula");
    // Queued before the click: the zero-delay timer fires inside the modal loop of the card that
    // bt_duzenle opens, and the callback's save closes it.
    onNextModal([](QWidget* card) {
        card->findChild<QLineEdit*>("ed_unvani")->setText("DÜZENLENDİ");
        click(card, "bt_kaydet");
    });
    // Returns only after the queued callback has saved and closed the card.
    click(w, "bt_duzenle");
    QCOMPARE(w->grid()->displayText(0, "UNVANI"), QStringLiteral("DÜZENLENDİ")); // the list re-read
    QCOMPARE(c->seen("select unvani from cari where id = :ID", {{"ID", id}}).toString(), QStringLiteral("DÜZENLENDİ"));
    // The copy card is saved as it opens, so the copy keeps code D1 and the list shows two rows.
    onNextModal([](QWidget* card) { click(card, "bt_kaydet"); });
    click(w, "bt_kopyala");
    QCOMPARE(w->grid()->rowCount(), 2);
    // Fifty accounts with balances, for a look at the list.
    for (int i = 0; i < 50; ++i) {
        // Codes run M000 to M049, zero-padded to three digits, with balances from 0 to 1234.5 ×
        // 49.
        const int a = c->addAccount(QStringLiteral("MÜŞTERİ %1 TİC. LTD. ŞTİ.").arg(i), QStringLiteral("M%1").arg(i, 3, 10, QLatin1Char('0')));
        c->exec("insert into cari_hareket (id, cari_id, borc, alacak) values (gen_id(gen_cari_hareket_id, 1), :C, :B, 0)",
                {{"C", a}, {"B", 1234.5 * i}});
    }
    w->findChild<QLineEdit*>("ed_kodu")->setText("m");
    click(w, "bt_sorgula");
    QCOMPARE(w->grid()->rowCount(), 50);
    w->show();
    // Saves a picture only when ROZUZA_SHOTS is set.
    shoot(w, "cari_liste");
    w->close();
    // The instance pointer is cleared after the close, not during it, so QTRY waits for it.
    QTRY_VERIFY(!TFrm_Cari_Liste::instance);
    // Closing the list also closes its dataset in the data module.
    QVERIFY(!c->dm->Tbl_Cari_Liste->isOpen());
}

QTEST_MAIN(TstCari)
#include "tst_cari.moc"
