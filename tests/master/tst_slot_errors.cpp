// The error edge: a database refusal inside a card's save, a list's deletion or a definitions
// window is shown in the standard box and leaves the window open on its values; nothing unwinds
// through the click. A list's deletion commits nothing but itself.
#include "fixture.h"

#include "master/cari_kart.h"
#include "master/cari_liste.h"
#include "master/stok_liste.h"
#include "master/tanim.h"
#include "pos/quicksale.h"
#include "ui/datagrid.h"
#include "ui/messageservice.h"

#include <QLineEdit>
#include <QRegularExpression>

using master::CardMode;

// Each test builds its own Company and ScriptedResponder as locals, so both are destroyed when the
// test function returns. That is why cleanup has nothing to do, and why init only sets the
// application name that the refusal box's caption is compared with.
class TstSlotErrors : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void refusedSaveKeepsTheCard_data();
    void refusedSaveKeepsTheCard();
    void refusalsInMasterWindows_data();
    void refusalsInMasterWindows();
    void listDeletionLeavesTheCounterSaleOpen_data();
    void listDeletionLeavesTheCounterSaleOpen();
};

namespace {

// A rule of the database the window knows nothing about.
void refuse(Company& c, const QString& table, const QString& event)
{
    // The exception's message is the text expectRefusalBox looks for in the box, so the two
    // strings must stay identical. The trigger raises it unconditionally, so every row the event
    // touches in that table is refused.
    c.exec(QStringLiteral("create exception rz_red 'Bu kayıt değiştirilemez'"));
    // For example, refuse(c, "stok", "delete") creates trigger rz_red_stok on stok before delete,
    // and with it every delete from stok fails.
    c.exec(QStringLiteral("create trigger rz_red_%1 for %1 before %2 as begin exception rz_red; end").arg(table, event));
}

// Searches a list by the row's code.
template <class List>
void searchCode(List& w, const QString& code)
{
    // Every line edit named "ed_…" is touched. The code boxes get the code and the others are
    // emptied, so leftover filter text cannot narrow the search. Matching both ed_stok_kodu and
    // ed_kodu lets one helper serve the stock list and the account list.
    for (QLineEdit* e : w.template findChildren<QLineEdit*>(QRegularExpression(QStringLiteral("^ed_"))))
        e->setText(e->objectName() == QLatin1String("ed_stok_kodu") || e->objectName() == QLatin1String("ed_kodu") ? code : QString());
    click(&w, "bt_sorgula");
}

// Only the last box is checked, so any box shown earlier in the same click does not affect the
// result. The caption must equal the application name set in init.
void expectRefusalBox(const ui::ScriptedResponder& answers)
{
    // Guards the calls to last() below, which need at least one box.
    QVERIFY(!answers.boxes().isEmpty());
    QVERIFY2(answers.last().text.contains(QStringLiteral("Bu kayıt değiştirilemez")), qPrintable(answers.last().text));
    QCOMPARE(answers.last().caption, QStringLiteral("Rozuza"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
}

} // namespace

void TstSlotErrors::init()
{
    // Set before every test function so the standard box's caption is known.
    QApplication::setApplicationName(QStringLiteral("Rozuza"));
}

void TstSlotErrors::cleanup() {}

// Both buttons store the card before doing anything else, so both must meet the same refusal.
void TstSlotErrors::refusedSaveKeepsTheCard_data()
{
    QTest::addColumn<QString>("button");
    QTest::newRow("Kaydet") << "bt_kaydet";
    QTest::newRow("Yeni") << "bt_yeni";
}

void TstSlotErrors::refusedSaveKeepsTheCard()
{
    QFETCH(QString, button);
    Company c;
    ui::ScriptedResponder answers;
    // The account is written and committed here, so the old title is what the database holds
    // before the card opens.
    const int id = c.addAccount(QStringLiteral("ESKİ ÜNVAN"), QStringLiteral("K1"));
    // A rule of the database the window knows nothing about.
    c.exec(QStringLiteral("create exception rz_red 'Bu ünvan kullanılamaz'"));
    // Unlike refuse(), this trigger only fires for the title 'YASAK'. That lets the corrected save
    // further down go through on the same card.
    c.exec(QStringLiteral("create trigger rz_cari_red for cari before update as begin "
                          "if (new.unvani = 'YASAK') then exception rz_red; end"));

    // prepare is called with the same mode before the card is built, as in every card test.
    TFrm_Cari_Kart::prepare(CardMode::Edit, id);
    TFrm_Cari_Kart card(CardMode::Edit);
    card.show();
    auto* unvani = card.findChild<QLineEdit*>(QStringLiteral("ed_unvani"));
    unvani->setText(QStringLiteral("YASAK"));
    // click takes a const char*, hence the Latin-1 conversion of the fetched button name.
    click(&card, button.toLatin1().constData()); // an exception leaving the click would end the program here

    // Exactly one box: the refusal. No second message follows it.
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY2(answers.last().text.contains(QStringLiteral("Bu ünvan kullanılamaz")), qPrintable(answers.last().text));
    QCOMPARE(answers.last().caption, QStringLiteral("Rozuza"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    // The card stays open, keeps the typed value, and the committed row still holds the old title.
    QVERIFY(card.isVisible());
    QCOMPARE(unvani->text(), QStringLiteral("YASAK"));
    QCOMPARE(c.seen(QStringLiteral("select unvani from cari where id = :ID"), {{"ID", id}}).toString(), QStringLiteral("ESKİ ÜNVAN"));

    // Corrected, the same card saves.
    unvani->setText(QStringLiteral("YENİ ÜNVAN"));
    click(&card, "bt_kaydet");
    // Still one box, so the corrected save raised nothing new. The card then closes as accepted,
    // with the new title committed.
    QCOMPARE(answers.boxes().size(), 1);
    QVERIFY(!card.isVisible());
    QCOMPARE(card.result(), int(QDialog::Accepted));
    QCOMPARE(c.seen(QStringLiteral("select unvani from cari where id = :ID"), {{"ID", id}}).toString(), QStringLiteral("YENİ ÜNVAN"));
}

void TstSlotErrors::refusalsInMasterWindows_data()
{
    QTest::addColumn<QString>("window");
    QTest::newRow("stock list Sil") << "stok";
    QTest::newRow("account list Sil") << "cari";
    QTest::newRow("definitions Kayıt Ekle") << "birim";
}

// Each row exercises a different window against a refusal installed after its data is in place.
void TstSlotErrors::refusalsInMasterWindows()
{
    QFETCH(QString, window);
    Company c;
    ui::ScriptedResponder answers;
    // Each click below would end the test program if the refusal left the slot.
    if (window == QLatin1String("stok")) {
        // The product is committed with code K1, so searchCode finds it as the only row.
        const int id = c.addProduct(QStringLiteral("KALAN"), QStringLiteral("K1"));
        refuse(c, QStringLiteral("stok"), QStringLiteral("delete"));
        TFrm_Stok_Liste w;
        searchCode(w, QStringLiteral("K1"));
        // The deletion acts on the current row, so the test first makes sure that row is the one
        // to be refused.
        QCOMPARE(w.currentId().toInt(), id);
        click(&w, "bt_sil");
        expectRefusalBox(answers);
        QCOMPARE(c.seen(QStringLiteral("select count(*) from stok where id = :ID"), {{"ID", id}}).toInt(), 1);
        // The refused deletion also leaves the row in the list's grid, not only in the table.
        QCOMPARE(w.grid()->rowCount(), 1);
    } else if (window == QLatin1String("cari")) {
        const int id = c.addAccount(QStringLiteral("KALAN"), QStringLiteral("K1"));
        refuse(c, QStringLiteral("cari"), QStringLiteral("delete"));
        TFrm_Cari_Liste w;
        searchCode(w, QStringLiteral("K1"));
        QCOMPARE(w.currentId().toInt(), id);
        click(&w, "bt_sil");
        expectRefusalBox(answers);
        QCOMPARE(c.seen(QStringLiteral("select count(*) from cari where id = :ID"), {{"ID", id}}).toInt(), 1);
    } else {
        // The table comes from the definitions variant, so the test follows whichever table Birim
        // is mapped to.
        const master::TanimVariant& v = master::tanimVariant(master::TanimKind::Birim);
        const QString table = QLatin1String(v.table);
        // The count is taken before the trigger exists, as the baseline for the check after
        // cancelling.
        const int before = c.seen(QStringLiteral("select count(*) from %1").arg(table)).toInt();
        refuse(c, table, QStringLiteral("insert"));
        TFrm_Tanim w(master::TanimKind::Birim);
        w.show();
        // Adds a record with whatever the window holds, which the insert trigger refuses.
        click(&w, "bt_kayit_ekle");
        expectRefusalBox(answers);
        QVERIFY(w.isVisible());
        // Cancelling afterwards must leave the table as it was: the refused insert left nothing
        // committed.
        click(&w, "bt_iptal");
        QCOMPARE(c.seen(QStringLiteral("select count(*) from %1").arg(table)).toInt(), before);
    }
}

void TstSlotErrors::listDeletionLeavesTheCounterSaleOpen_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("stock list") << "stok";
    QTest::newRow("account list") << "cari";
}

void TstSlotErrors::listDeletionLeavesTheCounterSaleOpen()
{
    QFETCH(QString, list);
    Company c;
    ui::ScriptedResponder answers;
    // Both rows are committed. The sold product has code S1 and the row to delete has code X1, so
    // the search for X1 finds only the row to delete.
    const int sold = c.addProduct(QStringLiteral("SATILAN"), QStringLiteral("S1"));
    const int gone = list == QLatin1String("stok") ? c.addProduct(QStringLiteral("SİLİNECEK"), QStringLiteral("X1"))
                                                    : c.addAccount(QStringLiteral("SİLİNECEK"), QStringLiteral("X1"));
    const QString table = list == QLatin1String("stok") ? QStringLiteral("stok") : QStringLiteral("cari");

    // The counter's sale, written in Tr_Edit and not paid.
    pos::QuickSale sale(c.dm.get());
    sale.start(80, false);
    QVERIFY(sale.addProductById(sold, 1, 1));
    // The header id is kept so the sale's rows can be looked up in committed data later.
    const QVariant saleId = sale.ownHeaderId();
    // c.seen only sees committed rows, so this count stays 0 while the sale lives only in its own
    // transaction.
    const auto committedSale = [&] {
        return c.seen(QStringLiteral("select count(*) from fatura_satir where fatura_id = :ID"), {{"ID", saleId}}).toInt();
    };
    QCOMPARE(committedSale(), 0);

    // Generic lambda, so the same steps run on either list type.
    auto remove = [&](auto& w) {
        searchCode(w, QStringLiteral("X1"));
        QCOMPARE(w.currentId().toInt(), gone);
        click(&w, "bt_sil"); // "Evet"
    };
    if (list == QLatin1String("stok")) {
        TFrm_Stok_Liste w;
        remove(w);
    } else {
        TFrm_Cari_Liste w;
        remove(w);
    }
    // The deletion itself is committed: the committed view no longer has the row.
    QCOMPARE(c.seen(QStringLiteral("select count(*) from %1 where id = :ID").arg(table), {{"ID", gone}}).toInt(), 0);
    // The commit that carried the deletion did not carry the open sale's line along with it.
    QCOMPARE(committedSale(), 0); // still the counter's own, uncommitted

    // The sale is as open as before: "SATIŞ İPTAL" leaves nothing behind.
    QVERIFY(sale.isOpen());
    QCOMPARE(sale.lineCount(), 1);
    // Discarding the still-open sale leaves no header in committed data, which shows the sale's
    // transaction was never committed by the list.
    sale.discard();
    QCOMPARE(c.seen(QStringLiteral("select count(*) from fatura where id = :ID"), {{"ID", saleId}}).toInt(), 0);
}

QTEST_MAIN(TstSlotErrors)
#include "tst_slot_errors.moc"
