// Every command that starts a document or a card: the row it writes, and that it writes nothing
// while its window is open or before its window exists.
#include "fixture.h"

#include "data/dberror.h"
#include "shell/commands.h"
#include "shell/mainform.h"

#include <QAction>
#include <QDate>
#include <QTime>

using namespace shelltest;
using shell::Window;

namespace {

// A stand-in for an editor that is not built yet: it "stays open" once opened.
struct Recorder {
    // Every start of the window appends its context here. The `open` flag answers the factory's
    // "is open" query, so after the first start the window counts as open until a test resets the
    // flag.
    QList<shell::CommandContext> calls;
    bool open = false;
    shell::WindowFactory factory()
    {
        // A factory is a pair: a predicate saying whether the window is open, and an opener taking
        // the command's context.
        return {[this] { return open; }, [this](const shell::CommandContext& c) {
                    calls.append(c);
                    open = true;
                }};
    }
};

// Removes the window of every command in the table, so no real editor is built. Each test then
// registers only what it checks.
void unregisterAll()
{
    for (const shell::CommandDef& d : shell::commandTable())
        shell::unregisterWindow(d.window);
}

// Cash slips, account cards and stock cards are read through `Tr_Edit1`, and every other table
// through `Tr_Edit`. Counting in the same transaction the command writes in makes rows that are
// written but uncommitted visible.
data::Transaction* transactionOf(TFrm_DataModule& dm, const QString& table)
{
    return table == "KASA_FIS" || table == "CARI" || table == "STOK" ? dm.Tr_Edit1 : dm.Tr_Edit;
}

// Counts inside that transaction, so the number includes rows not yet committed.
int rows(TFrm_DataModule& dm, const QString& table)
{
    return data::Query::scalar(dm.IBDatabase, transactionOf(dm, table), "select count(*) from " + table).toInt();
}

// The tables the document and card commands write to, checked before and after in
// `withoutAWindowNothingIsWritten`.
const QStringList kTables = {"STOK_FIS", "CARI_FIS", "KASA_FIS", "IRSALIYE", "FATURA", "SIPARIS", "CARI", "STOK"};

} // namespace

class TstCommands : public QObject {
    Q_OBJECT
private slots:
    // Runs after every test function and data row, registering the shell's own windows again after
    // `unregisterAll`.
    void cleanup() { shell::registerShellWindows(); }
    void documentHeader_data();
    void documentHeader();
    void newCards_data();
    void newCards();
    void withoutAWindowNothingIsWritten();
    void aWindowThatFailsLeavesNoRow();
    void numbersFollowTheCounters();
};

void TstCommands::documentHeader_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("sideColumn"); // GIRIS_CIKIS or BORC_ALACAK
    QTest::addColumn<int>("side");           // 0: left NULL
    QTest::addColumn<int>("counter");        // 0: EVRAK_NO not numbered
    QTest::addColumn<bool>("depo");

    auto row = [](const char* action, const char* table, int tipi, const char* sideColumn, int side, int counter,
                  bool depo = false) {
        QTest::addRow("%s", action) << QString(action) << QString(table) << tipi << QString(sideColumn) << side << counter << depo;
    };
    const char* GC = "GIRIS_CIKIS";
    const char* BA = "BORC_ALACAK";
    // `side` is 1 or 2 for the value of `BORC_ALACAK` or `GIRIS_CIKIS`, and 0 where the column
    // must stay NULL. `counter` picks the expected `EVRAK_NO` from the map in `documentHeader`: 1
    // for the invoice counter, 2 for the delivery note counter, 3 for the order counter.
    row("mi_borc_dekontu", "CARI_FIS", 1, BA, 1, 0);
    row("mi_alacak_dekontu", "CARI_FIS", 2, BA, 2, 0);
    row("mi_tahsilat", "CARI_FIS", 3, BA, 2, 0);
    row("mi_odeme", "CARI_FIS", 4, BA, 1, 0);
    row("mi_acilis_borc", "CARI_FIS", 5, BA, 1, 0);
    row("mi_acilis_alacak", "CARI_FIS", 6, BA, 2, 0);
    row("mi_devir_borc", "CARI_FIS", 7, BA, 1, 0);
    row("mi_devir_alacak", "CARI_FIS", 8, BA, 2, 0);
    // A transfer between accounts has no single side, so the column stays NULL.
    row("mi_cari_virman", "CARI_FIS", 9, BA, 0, 0);
    row("mi_stok_giris_fisi", "STOK_FIS", 1, GC, 1, 0, true);
    row("mi_stok_cikis_fisi", "STOK_FIS", 2, GC, 2, 0, true);
    row("mi_sayim_fazlasi", "STOK_FIS", 3, GC, 2, 0, true);
    row("mi_sayim_eksigi", "STOK_FIS", 4, GC, 1, 0, true);
    row("mi_fire_fisi", "STOK_FIS", 5, GC, 2, 0, true);
    row("mi_sarf_fisi", "STOK_FIS", 6, GC, 2, 0, true);
    row("mi_uretimden_giris", "STOK_FIS", 7, GC, 1, 0, true);
    row("mi_stok_acilis_fisi", "STOK_FIS", 8, GC, 1, 0, true);
    row("mi_stok_devir_fisi", "STOK_FIS", 9, GC, 1, 0, true);
    // A warehouse transfer is the only stock slip whose header gets no warehouse from the
    // settings.
    row("mi_depo_transfer_fisi", "STOK_FIS", 10, GC, 0, 0, false);
    row("mi_alis_irsaliyesi", "IRSALIYE", 50, GC, 1, 0);
    row("mi_satis_irsaliyesi", "IRSALIYE", 54, GC, 2, 2);
    row("mi_alis_iade_irsaliyesi", "IRSALIYE", 51, GC, 2, 2);
    row("mi_satis_iade_irsaliyesi", "IRSALIYE", 55, GC, 1, 0);
    row("mi_toptan_satis_irsaliyesi", "IRSALIYE", 52, GC, 2, 2);
    row("mi_toptan_satis_iade_irsaliyesi", "IRSALIYE", 53, GC, 1, 0);
    row("mi_alis_fatura", "FATURA", 70, GC, 1, 0);
    row("mi_satis_fatura", "FATURA", 74, GC, 2, 1);
    row("mi_alis_iade_fatura", "FATURA", 71, GC, 2, 1);
    row("mi_satis_iade_fatura", "FATURA", 75, GC, 1, 0);
    row("mi_toptan_satis_faturasi", "FATURA", 72, GC, 2, 1);
    row("mi_toptan_satis_iade_faturasi", "FATURA", 73, GC, 1, 0);
    row("mi_cariden_tahsilat", "KASA_FIS", 90, GC, 1, 0);
    row("mi_cariye_odeme", "KASA_FIS", 91, GC, 2, 0);
    row("mi_diger_tahsilat", "KASA_FIS", 92, GC, 1, 0);
    row("mi_diger_odeme", "KASA_FIS", 93, GC, 2, 0);
    row("mi_devir_gelir", "KASA_FIS", 94, GC, 1, 0);
    row("mi_devir_gider", "KASA_FIS", 95, GC, 2, 0);
    row("mi_acilis_gelir", "KASA_FIS", 96, GC, 1, 0);
    row("mi_acilis_gider", "KASA_FIS", 97, GC, 2, 0);
    row("mi_kasa_virman", "KASA_FIS", 98, GC, 0, 0);
    row("mi_verilen_siparis", "SIPARIS", 101, GC, 1, 3);
    row("mi_alinan_siparis", "SIPARIS", 100, GC, 2, 0);
    // Quick sales and their returns are both numbered from the invoice counter, unlike ordinary
    // sales returns.
    row("mi_hizli_satis", "FATURA", 80, GC, 2, 1);
    row("mi_hizli_satis_iade", "FATURA", 81, GC, 1, 1);
}

void TstCommands::documentHeader()
{
    QFETCH(QString, action);
    QFETCH(QString, table);
    QFETCH(int, tipi);
    QFETCH(QString, sideColumn);
    QFETCH(int, side);
    QFETCH(int, counter);
    QFETCH(bool, depo);

    // Captures any message box instead of showing it. The test requires that none appears.
    ui::ScriptedResponder answers;
    Session s;
    // A settings row with a warehouse and counters in mid-run.
    data::Query::execute(s.dm.IBDatabase, s.dm.Tr_Edit1,
                         "update tanimlar set depo_id = 7, fatura_no = 'F-0041', irsaliye_no = '000199', "
                         "siparis_no = 'S099', hizli_satis_no = '000009', hizli_satis_cari = 1");
    // Committed so that the fresh connections used by `Folder::committed` see these starting
    // counters. The expected next values are F-0041 to F-0042, 000199 to 000200, S099 to S100, and
    // quick-sale receipt 000009 to 000010.
    s.dm.Tr_Edit1->commit();
    TFrm_Ana_Form w;
    w.show();
    // The main form is built before the windows are unregistered. Only the `Recorder` is then
    // registered, under this command's window.
    unregisterAll();
    Recorder editor;
    const shell::CommandDef* def = nullptr;
    // Finds the command definition by its action's object name. If two entries matched, the last
    // one would win.
    for (const shell::CommandDef& d : shell::commandTable())
        if (action == QLatin1String(d.objectName))
            def = &d;
    QVERIFY(def);
    shell::registerWindow(def->window, editor.factory());
    const int before = rows(s.dm, table);

    const QDate today = QDate::currentDate();
    // One second is taken off the start time so a `SAAT` stored in whole seconds still compares as
    // no earlier.
    const QTime started = QTime::currentTime().addSecs(-1);
    QAction* a = w.findChild<QAction*>(action);
    QVERIFY(a);
    a->trigger();
    // On failure, prints every message text joined with "|".
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    QCOMPARE(editor.calls.size(), 1);
    const shell::CommandContext& ctx = editor.calls.first();
    QVERIFY(ctx.document);
    QCOMPARE(ctx.document->tipi, tipi);
    QCOMPARE(ctx.mainWindow, &w);
    const QVariant id = ctx.document->id;
    QVERIFY(id.toInt() > 0);
    // The editor gets its header on the new row, ready for editing.
    QCOMPARE(ctx.document->header->value("ID"), id);
    // The editor receives the header positioned on the new row and already in edit mode.
    QCOMPARE(ctx.document->header->state(), data::DataSet::Edit);

    // Written at once, inside the document transaction, not committed.
    data::Transaction* tr = transactionOf(s.dm, table);
    // The row is read back through the command's own transaction, since it is not yet committed.
    data::Query q(s.dm.IBDatabase, tr, "select * from " + table + " where id = :ID");
    q.setParam("ID", id);
    q.exec();
    QVERIFY(q.next());
    QCOMPARE(q.value("TIPI").toInt(), tipi);
    // The side column is NULL exactly when the data row gives 0.
    QCOMPARE(q.value(sideColumn).isNull(), side == 0);
    if (side)
        QCOMPARE(q.value(sideColumn).toInt(), side);
    QCOMPARE(q.value("TARIH").toDate(), today);
    QVERIFY(q.value("SAAT").toTime() >= started);
    // Only stock slips are checked for a NULL warehouse. Where `depo` is set, the warehouse must
    // be 7, taken from the settings row.
    if (table == "STOK_FIS")
        QCOMPARE(q.value("DEPO_ID").isNull(), !depo);
    if (depo)
        QCOMPARE(q.value("DEPO_ID").toInt(), 7);
    const QMap<int, QString> next = {{1, "F-0042"}, {2, "000200"}, {3, "S100"}};
    // Unnumbered documents map to counter 0, and `QMap::value` yields an empty string for it, so
    // those rows expect no document number.
    if (q.fieldIndex("EVRAK_NO") >= 0)
        QCOMPARE(q.value("EVRAK_NO").toString(), next.value(counter));
    QCOMPARE(ctx.document->numbered, counter != 0);
    // Quick sales also get sale place 2, the next receipt number from 000009, the account set in
    // the settings, and a user name.
    if (tipi == 80 || tipi == 81) {
        QCOMPARE(q.value("ISLEM_YERI").toInt(), 2);
        QCOMPARE(q.value("FIS_NO").toString(), QStringLiteral("000010"));
        QCOMPARE(q.value("CARI_ID").toInt(), 1);
        QCOMPARE(q.value("KULLANICI").toString(), QStringLiteral("Yönetici"));
    } else if (table == "FATURA") {
        QVERIFY(q.value("ISLEM_YERI").isNull());
        QVERIFY(q.value("FIS_NO").isNull());
    }
    q.close();
    // Another connection sees no such row, so the insert is still uncommitted.
    QCOMPARE(s.folder.committed("DEMO.Fdb", "select count(*) from " + table + " where id = :ID", {{"ID", id}}).toInt(), 0);
    // The session's own transaction sees exactly one new row.
    QCOMPARE(rows(s.dm, table), before + 1);
    // Proposing a number moves no counter.
    QCOMPARE(s.folder.committed("DEMO.Fdb", "select fatura_no from tanimlar").toString(), QStringLiteral("F-0041"));

    // A second start while the editor is open does nothing.
    a->trigger();
    // The second trigger starts nothing while the `Recorder` reports the window open, and the
    // header stays on the same row.
    QCOMPARE(editor.calls.size(), 1);
    QCOMPARE(rows(s.dm, table), before + 1);
    QCOMPARE(ctx.document->header->value("ID"), id);
    // Rolling back drops the header row, so the next data row starts from the same state.
    tr->rollback();
}

void TstCommands::newCards_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("table");
    QTest::addRow("Hesap Tanımla") << "mi_hesap_tanimla" << "CARI";
    QTest::addRow("Ürün Tanımla") << "mi_urun_tanimla" << "STOK";
}

void TstCommands::newCards()
{
    QFETCH(QString, action);
    QFETCH(QString, table);
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Ana_Form w;
    unregisterAll();
    Recorder card;
    shell::registerWindow(table == "CARI" ? Window::CariKart : Window::StokKart, card.factory());
    const int before = rows(s.dm, table);
    // Card commands make no open-window check, so the second trigger writes a second empty row and
    // starts the card again.
    w.findChild<QAction*>(action)->trigger();
    // No instance check: a second command makes a second empty row and opens the card again.
    w.findChild<QAction*>(action)->trigger();
    QCOMPARE(card.calls.size(), 2);
    QVERIFY(card.calls[0].card && card.calls[1].card);
    // The two cards are two distinct new rows.
    QVERIFY(card.calls[0].card->id != card.calls[1].card->id);
    QCOMPARE(rows(s.dm, table), before + 2);
    QCOMPARE(card.calls[1].card->dataSet->value("ID"), card.calls[1].card->id);
    // Unlike document headers, the card's dataset stays in browse mode on the new row.
    QCOMPARE(card.calls[1].card->dataSet->state(), data::DataSet::Browse);
    // Account and stock cards are written in `Tr_Edit1`, so that transaction is rolled back.
    s.dm.Tr_Edit1->rollback();
}

void TstCommands::withoutAWindowNothingIsWritten()
{
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Ana_Form w;
    w.show();
    unregisterAll();
    QMap<QString, int> before;
    for (const QString& t : kTables)
        before[t] = rows(s.dm, t);
    // `coalesce` with 'x' turns a NULL counter into text. Seeding a NULL counter to any value
    // would therefore change the concatenated string compared at the end.
    const QVariant counters = s.folder.committed("DEMO.Fdb", "select coalesce(fatura_no, 'x') || coalesce(hizli_satis_no, 'x') from tanimlar");
    for (const shell::CommandDef& d : shell::commandTable()) {
        // Built-in commands are skipped. Every other command runs while no window is registered.
        if (d.action == shell::Action::Builtin)
            continue;
        w.run(d.cmd);
    }
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    for (const QString& t : kTables)
        QCOMPARE(rows(s.dm, t), before[t]);
    // No dataset is left in edit mode. The counters are then read back through `Tr_Edit1`, so even
    // an uncommitted change would show.
    for (data::DataSet* ds : {s.dm.Tbl_Fatura, s.dm.Tbl_Irsaliye, s.dm.Tbl_Siparis, s.dm.Tbl_Stok_Fis, s.dm.Tbl_Cari_Fis,
                              s.dm.Tbl_Kasa_Fis, s.dm.Tbl_Cari_Kart, s.dm.Tbl_Stok_Kart})
        QVERIFY(!ds->isEditing());
    // Not even a NULL counter was seeded.
    QCOMPARE(data::Query::scalar(s.dm.IBDatabase, s.dm.Tr_Edit1, "select coalesce(fatura_no, 'x') || coalesce(hizli_satis_no, 'x') from tanimlar"),
             counters);
}

void TstCommands::aWindowThatFailsLeavesNoRow()
{
    ui::ScriptedResponder answers;
    Session s;
    TFrm_Ana_Form w;
    unregisterAll();
    // No open-state predicate is given, and the opener throws a database error as the window
    // starts.
    shell::registerWindow(Window::Fatura, {{}, [](const shell::CommandContext&) {
                                               throw data::DbError(QStringLiteral("pencere açılamadı"));
                                           }});
    const int before = rows(s.dm, "FATURA");
    w.findChild<QAction*>("mi_satis_fatura")->trigger();
    // The error text is shown once, as a critical message, and the row and the edit state are
    // gone.
    QCOMPARE(answers.texts(), QStringList{"pencere açılamadı"});
    QCOMPARE(answers.last().icon, ui::MessageIcon::Critical);
    QCOMPARE(rows(s.dm, "FATURA"), before);
    QVERIFY(!s.dm.Tbl_Fatura->isEditing());
}

void TstCommands::numbersFollowTheCounters()
{
    // Counters NULL as in an empty company; each editor cancels before the next start.
    ui::ScriptedResponder answers;
    // Here the counters are left unset, unlike in `documentHeader`.
    Session s;
    TFrm_Ana_Form w;
    unregisterAll();
    Recorder fatura, hizli;
    shell::registerWindow(Window::Fatura, fatura.factory());
    shell::registerWindow(Window::HizliSatis, hizli.factory());
    // Resets `open` so the trigger is not blocked, then returns the document from the latest
    // start. The start writes into the session's transactions, and the caller rolls them back.
    auto start = [&](Recorder& r, const char* action) {
        r.open = false;
        w.findChild<QAction*>(action)->trigger();
        return r.calls.last().document.value();
    };
    // With no counter set, numbering starts at "000001".
    QCOMPARE(start(fatura, "mi_satis_fatura").evrakNo, QStringLiteral("000001"));
    s.dm.Tr_Edit->rollback();
    // Cancelled: the same number again; a quick sale takes it too, and its own receipt number.
    QCOMPARE(start(fatura, "mi_alis_iade_fatura").evrakNo, QStringLiteral("000001"));
    // Each rollback undoes the header, and proposing a number moved no counter, so the next start
    // proposes the same number.
    s.dm.Tr_Edit->rollback();
    const store::NewDocument sale = start(hizli, "mi_hizli_satis");
    QCOMPARE(sale.evrakNo, QStringLiteral("000001"));
    QCOMPARE(sale.fisNo, QStringLiteral("000001"));
    QVERIFY(sale.numbered);
    s.dm.Tr_Edit->rollback();
    // Purchase invoices and sales returns are not numbered.
    QCOMPARE(start(fatura, "mi_alis_fatura").evrakNo, QString());
    QVERIFY(!fatura.calls.last().document->numbered);
    s.dm.Tr_Edit->rollback();
    // Both transactions are rolled back, since the starts may have written in either one.
    s.dm.Tr_Edit1->rollback();
}

QTEST_MAIN(TstCommands)
#include "tst_commands.moc"
