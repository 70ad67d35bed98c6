// The reminders: every list on rows that are due and rows that are not, stock that ran low or
// out, dispatch notes waiting for their invoice; invoicing one chosen note; opening a document
// that was deleted meanwhile; and who gets the window at login.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "documents/document.h"
#include "documents/fatura.h"
#include "documents/registration.h"
#include "documents/tarih_sorgu.h"
#include "documents/uyari.h"
#include "ledgers/registration.h"
#include "master/registration.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "store/settings.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTabWidget>
#include <QtTest>

using documents::Document;
using documents::OpenMode;
using store::DocumentTable;

// Tests of the reminder window TFrm_Uyari. initTestCase seeds documents and products whose
// EVRAK_NO or STOK_KODU begins with "HTR-", and the slots look for those values in the lists. Qt
// Test runs the slots in declaration order, and some of them change the shared data: dispatchLists
// still expects HTR-I1 and HTR-I2 open, invoiceOneNote invoices HTR-I2, invoiceNoteTakenMeanwhile
// then invoices HTR-I1, and layoutFits relies on HTR-I8 being the only note still pending.
// Reordering the slots or reusing these notes breaks these expectations.
class TstUyari : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // Settings directory for the whole run, so the Acilis.ini that loginSwitchAndRights writes
    // lands here; cleanupTestCase points the settings back to an empty path.
    QTemporaryDir ayarlar_;
    // Two different accounts and the first product; initTestCase fails at once if either account
    // is missing or both are the same.
    int cari = 0, other = 0, stok1 = 0;
    // Ids of the two documents due today; inspectOpensInvoiceReadOnly expects the invoice's id to
    // be the one the editor opens.
    QVariant invoiceDueToday, cariFisDueToday;
    // Filled in initTestCase with the generator ids of the five HTR- products, so stock movements
    // can name them by code.
    QMap<QString, int> products; // code -> id

    // A separate connection to the same database as the fixture; it stays open as long as the
    // returned pointer lives.
    std::unique_ptr<data::Database> connectAgain()
    {
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db->open();
        return db;
    }
    // Reads one value through its own connection and transaction, not the fixture's, so checks see
    // what was actually saved; nothing is committed here.
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        auto db = connectAgain();
        data::Transaction tr(db.get());
        return data::Query::scalar(db.get(), &tr, sql, params);
    }
    // Builds a document of the given table and type, sets the header fields in the map's key
    // order, adds one line per (stock id, quantity) pair with an empty third part, saves it and
    // returns its id.
    QVariant saved(DocumentTable table, int tipi, const QVariantMap& header, const QList<std::pair<int, double>>& lines = {})
    {
        Document d(fx_.dm.get(), table);
        d.start(tipi);
        for (auto it = header.cbegin(); it != header.cend(); ++it)
            d.setHeaderValue(it.key(), it.value());
        for (const auto& [stok, miktar] : lines)
            d.addLine({stok, miktar, {}});
        d.save();
        return d.id();
    }
    // Collects one field of every row in the tab's list as text. A list that is not open gives an
    // empty result instead of failing, so callers can test what a closed list shows.
    static QStringList column(TFrm_Uyari& w, TFrm_Uyari::Tab tab, const char* field)
    {
        QStringList out;
        data::DataSet* ds = w.list(tab);
        for (int r = 0; ds->isOpen() && r < ds->rowCount(); ++r)
            out << ds->value(r, QLatin1String(field)).toString();
        return out;
    }
    // A missing button fails the test with its name; the failure only leaves this helper, so the
    // caller keeps running and its later checks may fail as well.
    static void click(QWidget& w, const char* name)
    {
        auto* b = w.findChild<QPushButton*>(name);
        QVERIFY2(b, name);
        b->click();
    }
    // Looks for the first list row whose field matches and makes it the grid's current row. The
    // row index is passed through rowOfSource because the grid may show the rows in another order
    // or filtered. Returns false when nothing matches, so callers wrap it in QVERIFY.
    static bool selectRow(TFrm_Uyari& w, TFrm_Uyari::Tab tab, const char* field, const QString& value)
    {
        data::DataSet* ds = w.list(tab);
        for (int r = 0; r < ds->rowCount(); ++r) {
            if (ds->value(r, QLatin1String(field)).toString() == value) {
                w.grid(tab)->setCurrentRow(w.grid(tab)->rowOfSource(r));
                return true;
            }
        }
        return false;
    }

private slots:
    // Runs once before every slot. The settings directory is set before the fixture opens, the
    // user YONETICI is located as the logged-in user, and the windows of three modules are
    // registered so the reminder window can open their editors.
    void initTestCase()
    {
        store::setSettingsDir(ayarlar_.path());
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        documents::registerWindows();
        ledgers::registerWindows();
        cari = committed("select first 1 id from cari order by id").toInt();
        other = committed("select first 1 skip 1 id from cari order by id").toInt();
        stok1 = committed("select first 1 id from stok order by id").toInt();
        // Every later query uses these ids; a database without two accounts and a product stops
        // the run here.
        QVERIFY(cari && other && cari != other && stok1);

        // Due dates are counted from this day; dueLists works out its ranges from the current date
        // again.
        const QDate today = QDate::currentDate();
        using namespace codes;
        // Account side: an invoice due today, an account receipt due today and one due in ten days.
        invoiceDueToday = saved(DocumentTable::Fatura, Tipi::SatisFatura,
                                {{"CARI_ID", cari}, {"EVRAK_NO", "HTR-FTR"}, {"VADE_TARIHI", today}}, {{stok1, 1}});
        // Debit receipt due today on the second account: listed under today and in every range
        // that includes today.
        cariFisDueToday = saved(DocumentTable::CariFis, CariFisTipi::BorcDekontu,
                                {{"CARI_ID", other}, {"EVRAK_NO", "HTR-CF1"}, {"TUTAR", 150}, {"VADE_TARIHI", today}});
        // Credit receipt due in ten days: outside today's list, inside the ranges 0 to 10 and 1 to
        // 30.
        saved(DocumentTable::CariFis, CariFisTipi::AlacakDekontu,
              {{"CARI_ID", other}, {"EVRAK_NO", "HTR-CF2"}, {"TUTAR", 75}, {"VADE_TARIHI", today.addDays(10)}});
        // Cash side: one due today, one due yesterday.
        saved(DocumentTable::KasaFis, KasaFisTipi::DigerTahsilat,
              {{"KASA_ID", 1}, {"EVRAK_NO", "HTR-KF1"}, {"TUTAR", 40}, {"VADE_TARIHI", today}});
        // Cash payment due yesterday: only the range -1 to -1 should list it.
        saved(DocumentTable::KasaFis, KasaFisTipi::DigerOdeme,
              {{"KASA_ID", 1}, {"EVRAK_NO", "HTR-KF2"}, {"TUTAR", 30}, {"VADE_TARIHI", today.addDays(-1)}});

        // Products: low, exhausted, negative, plenty, never moved.
        {
            // Products are inserted straight into the table, each with a minimum: HTR-DUSUK 10,
            // HTR-SIFIR 2, HTR-EKSI 0, HTR-BOL 5, HTR-YENI 1.
            auto db = connectAgain();
            data::Transaction tr(db.get());
            const QList<std::pair<QString, double>> minimums = {
                {"HTR-DUSUK", 10}, {"HTR-SIFIR", 2}, {"HTR-EKSI", 0}, {"HTR-BOL", 5}, {"HTR-YENI", 1}};
            for (const auto& [code, minimum] : minimums) {
                // The id is taken from the generator first so the same value can be stored in
                // products.
                const int id = data::Query::scalar(db.get(), &tr, "select gen_id(gen_stok_id, 1) from rdb$database").toInt();
                data::Query::execute(db.get(), &tr,
                                     "insert into stok (id, stok_kodu, stok_adi, birim, \"MINIMUM\") values (:ID, :K, :K, 'ADET', :M)",
                                     {{"ID", id}, {"K", code}, {"M", minimum}});
                products.insert(code, id);
            }
            // Committed before the stock slips below are saved through the fixture, which refer to
            // these product ids.
            tr.commit();
        }
        // Stock in: HTR-DUSUK 5, which is under its minimum of 10; HTR-SIFIR 3; HTR-BOL 20, well
        // above its minimum of 5 and so in no list.
        saved(DocumentTable::StokFis, StokFisTipi::StokGiris, {{"EVRAK_NO", "HTR-SG"}},
              {{products["HTR-DUSUK"], 5}, {products["HTR-SIFIR"], 3}, {products["HTR-BOL"], 20}});
        // Stock out: HTR-SIFIR 3 leaves 3-3 = 0, which is in the zero list and under its minimum
        // of 2; HTR-EKSI 2 leaves -2, in the negative list and under its minimum of 0. HTR-YENI
        // never moves, so it counts as 0 against a minimum of 1.
        saved(DocumentTable::StokFis, StokFisTipi::StokCikis, {{"EVRAK_NO", "HTR-SC"}},
              {{products["HTR-SIFIR"], 3}, {products["HTR-EKSI"], 2}});

        // Outgoing dispatch notes: two fresh ones of one account, one eight days old; an incoming one.
        saved(DocumentTable::Irsaliye, Tipi::ToptanSatisIrsaliye, {{"CARI_ID", cari}, {"EVRAK_NO", "HTR-I1"}}, {{stok1, 2}});
        // HTR-I2 has two lines of the same product, so the invoice built from it must carry
        // exactly two lines.
        saved(DocumentTable::Irsaliye, Tipi::ToptanSatisIrsaliye, {{"CARI_ID", cari}, {"EVRAK_NO", "HTR-I2"}}, {{stok1, 3}, {stok1, 1}});
        // Dated eight days back and of retail type, so dispatchLists expects it out of the
        // seven-day list and shown as "PERAKENDE SATIŞ".
        saved(DocumentTable::Irsaliye, Tipi::SatisIrsaliye,
              {{"CARI_ID", other}, {"EVRAK_NO", "HTR-I8"}, {"TARIH", today.addDays(-8)}}, {{stok1, 1}});
        // An incoming purchase note; neither outgoing list may show it.
        saved(DocumentTable::Irsaliye, Tipi::AlisIrsaliye, {{"CARI_ID", other}, {"EVRAK_NO", "HTR-IG"}}, {{stok1, 1}});
    }
    // Puts the settings directory back so later runs do not write into the deleted temporary
    // directory.
    void cleanupTestCase() { store::setSettingsDir(QString()); }

    // The due lists: today's by the window's own opening and by "Vadesi Bu Gün", a range through
    // the date dialog; what is due on another day stays out; an empty range finds nothing.
    void dueLists_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<int>("fromDays"); // -100: left empty; 100: "Vadesi Bu Gün"
        QTest::addColumn<int>("toDays");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notListed");
        // Stored as int because the tab column is int; dueLists turns them back into
        // TFrm_Uyari::Tab.
        const int cariTab = TFrm_Uyari::CariTab, kasaTab = TFrm_Uyari::KasaTab;
        // Due today: the invoice and the debit receipt are listed, while the receipt due in ten
        // days and the cash receipt stay out.
        QTest::newRow("account, today") << cariTab << 100 << 100 << QStringList{"HTR-FTR", "HTR-CF1"} << QStringList{"HTR-CF2", "HTR-KF1"};
        QTest::newRow("account, ten days") << cariTab << 0 << 10 << QStringList{"HTR-FTR", "HTR-CF1", "HTR-CF2"} << QStringList{};
        QTest::newRow("account, tomorrow on") << cariTab << 1 << 30 << QStringList{"HTR-CF2"} << QStringList{"HTR-FTR", "HTR-CF1"};
        // Both ends left empty: no rows at all, as the rowCount check further down requires.
        QTest::newRow("account, no dates") << cariTab << -100 << -100 << QStringList{} << QStringList{"HTR-FTR", "HTR-CF1", "HTR-CF2"};
        QTest::newRow("cash, today") << kasaTab << 100 << 100 << QStringList{"HTR-KF1"} << QStringList{"HTR-KF2", "HTR-CF1"};
        QTest::newRow("cash, yesterday") << kasaTab << -1 << -1 << QStringList{"HTR-KF2"} << QStringList{"HTR-KF1"};
        // Start five days back with an empty end: no rows, even though yesterday's payment falls
        // after the start.
        QTest::newRow("cash, end empty") << kasaTab << -5 << -100 << QStringList{} << QStringList{"HTR-KF1", "HTR-KF2"};
    }
    void dueLists()
    {
        QFETCH(int, tab);
        QFETCH(int, fromDays);
        QFETCH(int, toDays);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notListed);
        ui::ScriptedResponder answers;
        TFrm_Uyari w;
        w.show();
        // The window opens on the account tab with today's account list already loaded.
        QCOMPARE(w.tabs()->currentIndex(), int(TFrm_Uyari::CariTab));
        QVERIFY(w.list(TFrm_Uyari::CariTab)->isOpen()); // today's account list comes with the window
        // Changing the tab closes the list: a list is there only when its button loaded it.
        w.tabs()->setCurrentIndex(TFrm_Uyari::StokTab);
        // The detour through StokTab makes sure the index really changes even when tab is CariTab,
        // so the list opened with the window is closed too.
        w.tabs()->setCurrentIndex(tab);
        QVERIFY(!w.list(TFrm_Uyari::Tab(tab))->isOpen());
        // Button names are the prefix plus "bugun" for today or "vade" for the date dialog.
        const char* prefix = tab == TFrm_Uyari::CariTab ? "bt_cari_" : "bt_kasa_";
        if (fromDays == 100) {
            click(w, QByteArray(prefix).append("bugun").constData());
        } else {
            const QDate today = QDate::currentDate();
            testsupport::OnModal<TFrm_Tarih_Sorgu> dialog([&](TFrm_Tarih_Sorgu* d) {
                // The date dialog is expected in mode 1 for accounts and 2 for cash.
                QCOMPARE(int(d->mode()), tab == TFrm_Uyari::CariTab ? 1 : 2);
                // -100 gives a null QDate, which means an empty field in the dialog.
                d->setRange(fromDays == -100 ? QDate() : today.addDays(fromDays), toDays == -100 ? QDate() : today.addDays(toDays));
                d->findChild<QPushButton*>("bt_sorgula")->click();
            });
            click(w, QByteArray(prefix).append("vade").constData());
            QVERIFY(dialog.happened());
        }
        const QStringList shown = column(w, TFrm_Uyari::Tab(tab), "EVRAK_NO");
        for (const QString& no : listed)
            QVERIFY2(shown.contains(no), qPrintable(no + " missing from " + shown.join(',')));
        for (const QString& no : notListed)
            QVERIFY2(!shown.contains(no), qPrintable(no + " listed"));
        // With an empty end the list must be empty, not just free of the named documents.
        if (fromDays == -100 || toDays == -100)
            QCOMPARE(w.list(TFrm_Uyari::Tab(tab))->rowCount(), 0);
        // No message box may appear on any of these paths.
        QVERIFY(answers.boxes().isEmpty());
    }

    // The account list names the origin and the kind; the cash list the cash box and direction.
    void dueListTexts()
    {
        // No button is clicked for the account tab because the window loads today's account list
        // when it opens.
        TFrm_Uyari w;
        w.show();
        ui::DataGrid* g = w.grid(TFrm_Uyari::CariTab);
        QVERIFY(selectRow(w, TFrm_Uyari::CariTab, "EVRAK_NO", "HTR-FTR"));
        // An invoice's movement shows "FTR" as its origin and a receipt's shows "CHF".
        QCOMPARE(g->displayText(g->currentRow(), "ISLEM_YERI"), QStringLiteral("FTR"));
        QVERIFY(selectRow(w, TFrm_Uyari::CariTab, "EVRAK_NO", "HTR-CF1"));
        QCOMPARE(g->displayText(g->currentRow(), "ISLEM_YERI"), QStringLiteral("CHF"));
        QCOMPARE(g->displayText(g->currentRow(), "TIPI"), codes::cariHareketCaption(codes::CariFisTipi::BorcDekontu));
        w.tabs()->setCurrentIndex(TFrm_Uyari::KasaTab);
        // Unlike the account list, the cash list only loads when its button is pressed.
        click(w, "bt_kasa_bugun");
        ui::DataGrid* k = w.grid(TFrm_Uyari::KasaTab);
        QVERIFY(selectRow(w, TFrm_Uyari::KasaTab, "EVRAK_NO", "HTR-KF1"));
        // The test expects cash box 1, used for HTR-KF1, to be named "MERKEZ KASA" in the
        // fixture's data; the tahsilat appears as income.
        QCOMPARE(k->displayText(k->currentRow(), "KASA"), QStringLiteral("MERKEZ KASA"));
        QCOMPARE(k->displayText(k->currentRow(), "GIRIS_CIKIS"), QStringLiteral("Gelir"));
        QCOMPARE(k->displayText(k->currentRow(), "TIPI"), QStringLiteral("Diğer Tahsilat"));
    }

    // Stock per product and warehouse: at or under the minimum, below zero, exactly zero (a
    // product that never moved counts as zero).
    void stockLists_data()
    {
        // Button object names go in as strings and are passed to click through qPrintable.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("listed");
        // Only HTR-BOL, with 20 against a minimum of 5, is missing from the minimum list.
        QTest::newRow("minimum") << "bt_stok_minimum" << QStringList{"HTR-DUSUK", "HTR-SIFIR", "HTR-EKSI", "HTR-YENI"};
        QTest::newRow("negative") << "bt_stok_ekside" << QStringList{"HTR-EKSI"};
        QTest::newRow("zero") << "bt_stok_sifir" << QStringList{"HTR-SIFIR", "HTR-YENI"};
    }
    void stockLists()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, listed);
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::StokTab);
        click(w, qPrintable(button));
        QStringList ours;
        for (const QString& code : column(w, TFrm_Uyari::StokTab, "STOK_KODU")) {
            // Only the HTR- products are compared, because the fixture's own products may show up
            // in these lists as well.
            if (code.startsWith("HTR-"))
                ours << code;
        }
        // Both lists are sorted, so the order the window lists them in does not matter.
        ours.sort();
        listed.sort();
        QCOMPARE(ours, listed);
        // The exhausted product's row carries its warehouse and its in and out.
        if (button == "bt_stok_sifir") {
            QVERIFY(selectRow(w, TFrm_Uyari::StokTab, "STOK_KODU", "HTR-SIFIR"));
            // The grid's current row is mapped back to the list row, because value() reads the
            // list and not the grid.
            const int r = w.grid(TFrm_Uyari::StokTab)->currentSourceRow();
            // HTR-SIFIR went in 3 and out 3, so its row shows both totals with a warehouse name.
            QCOMPARE(w.list(TFrm_Uyari::StokTab)->value(r, "TGIRIS").toDouble(), 3.0);
            QCOMPARE(w.list(TFrm_Uyari::StokTab)->value(r, "TCIKIS").toDouble(), 3.0);
            QVERIFY(!w.list(TFrm_Uyari::StokTab)->value(r, "DEPO_ADI").toString().isEmpty());
        }
    }

    // Outgoing notes not yet invoiced; the seven-day list leaves out the one eight days old.
    void dispatchLists_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QStringList>("notListed");
        // The incoming note HTR-IG is missing even from the full list.
        QTest::newRow("all") << "bt_irs_bekleyen" << QStringList{"HTR-I1", "HTR-I2", "HTR-I8"} << QStringList{"HTR-IG"};
        QTest::newRow("seven days") << "bt_irs_yedi_gun" << QStringList{"HTR-I1", "HTR-I2"} << QStringList{"HTR-I8", "HTR-IG"};
    }
    void dispatchLists()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, listed);
        QFETCH(QStringList, notListed);
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::IrsaliyeTab);
        click(w, qPrintable(button));
        const QStringList shown = column(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO");
        for (const QString& no : listed)
            QVERIFY2(shown.contains(no), qPrintable(no));
        for (const QString& no : notListed)
            QVERIFY2(!shown.contains(no), qPrintable(no));
        if (button == "bt_irs_bekleyen") {
            QVERIFY(selectRow(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO", "HTR-I8"));
            ui::DataGrid* g = w.grid(TFrm_Uyari::IrsaliyeTab);
            // The note created as SatisIrsaliye is shown with that type caption.
            QCOMPARE(g->displayText(g->currentRow(), "TIPI"), QStringLiteral("PERAKENDE SATIŞ"));
        }
    }

    // "Faturalandır" of one of two notes of the same account: a wholesale invoice of that
    // account holding only the chosen note's lines; the other note stays open.
    void invoiceOneNote()
    {
        ui::ScriptedResponder answers;
        // Ids are read before any invoicing so the note links can be checked afterwards.
        const QVariant i1 = committed("select id from irsaliye where evrak_no = 'HTR-I1'");
        const QVariant i2 = committed("select id from irsaliye where evrak_no = 'HTR-I2'");
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::IrsaliyeTab);
        click(w, "bt_irs_bekleyen");
        QVERIFY(selectRow(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO", "HTR-I2"));
        QVariant invoiceId;
        int editorLines = -1, tipi = 0;
        QVariant editorCari;
        // The editor is modal, so its state is captured inside the callback; saving it closes it.
        testsupport::OnModal<TFrm_Fatura> editor([&](TFrm_Fatura* f) {
            invoiceId = f->document()->id();
            tipi = f->document()->tipi();
            editorCari = f->document()->headerValue("CARI_ID");
            editorLines = f->document()->lineCount();
            f->findChild<QPushButton*>("bt_kaydet")->click();
        });
        click(w, "bt_irs_faturalandir");
        QVERIFY(editor.happened());
        // A wholesale note gives a wholesale sales invoice for the note's own account.
        QCOMPARE(tipi, int(codes::Tipi::ToptanSatisFatura));
        QCOMPARE(editorCari.toInt(), cari);
        // Two lines, the two lines of HTR-I2 and none from HTR-I1 of the same account.
        QCOMPARE(editorLines, 2);
        // Once saved, no invoice editor instance is left behind.
        QVERIFY(!TFrm_Fatura::instance);
        // In the database: the invoice is saved with a number and the chosen note's lines only.
        QVERIFY(!committed("select evrak_no from fatura where id = :ID", {{"ID", invoiceId}}).toString().isEmpty());
        QCOMPARE(committed("select count(*) from fatura_satir where fatura_id = :ID", {{"ID", invoiceId}}).toInt(), 2);
        QCOMPARE(committed("select count(*) from fatura_satir where fatura_id = :ID and irsaliye_id = :I", {{"ID", invoiceId}, {"I", i2}}).toInt(), 2);
        // The test expects the invoiced note flagged "F" and linked to the new invoice, while the
        // other stays "I".
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", i2}}).toString(), QStringLiteral("F"));
        QCOMPARE(committed("select fatura_irsaliye from irsaliye where id = :ID", {{"ID", i1}}).toString(), QStringLiteral("I"));
        QCOMPARE(committed("select fatura_id from irsaliye where id = :ID", {{"ID", i2}}), invoiceId);
        // The list re-read: the invoiced note is gone from it, the other one stays.
        const QStringList shown = column(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO");
        QVERIFY(!shown.contains("HTR-I2"));
        QVERIFY(shown.contains("HTR-I1"));
    }

    // A note another till invoiced after the list was read: refused, no invoice left behind.
    void invoiceNoteTakenMeanwhile()
    {
        ui::ScriptedResponder answers;
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::IrsaliyeTab);
        // The list is read before HTR-I1 is invoiced elsewhere, so it still shows that note.
        click(w, "bt_irs_bekleyen");
        QVERIFY(selectRow(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO", "HTR-I1"));
        const QVariant i1 = committed("select id from irsaliye where evrak_no = 'HTR-I1'");
        {
            Document d(fx_.dm.get(), DocumentTable::Fatura);
            d.start(codes::Tipi::ToptanSatisFatura);
            d.setHeaderValue("CARI_ID", cari);
            // Invoiced through the fixture's own Document, the way another till would do it.
            d.transferDispatchNotes({i1});
            d.save();
        }
        // Counted after that invoice, so any rise would come from "Faturalandır" alone.
        const int invoices = committed("select count(*) from fatura").toInt();
        testsupport::OnModal<TFrm_Fatura> editor([](TFrm_Fatura* f) { f->findChild<QPushButton*>("bt_iptal")->click(); });
        click(w, "bt_irs_faturalandir");
        QVERIFY(!editor.happened());
        // Exactly one message box, the refusal; no editor opened and no invoice was added.
        QCOMPARE(answers.boxes().size(), 1); // the refusal
        QCOMPARE(committed("select count(*) from fatura").toInt(), invoices);
        // After the refusal the list is read again and no longer shows HTR-I1.
        QVERIFY(!column(w, TFrm_Uyari::IrsaliyeTab, "EVRAK_NO").contains("HTR-I1"));
    }

    void emptyListsAnswer_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::newRow("account İncele") << int(TFrm_Uyari::CariTab) << "bt_cari_incele";
        QTest::newRow("cash İncele") << int(TFrm_Uyari::KasaTab) << "bt_kasa_incele";
        QTest::newRow("Faturalandır") << int(TFrm_Uyari::IrsaliyeTab) << "bt_irs_faturalandir";
    }
    // Before a list is loaded there is nothing to open or invoice.
    void emptyListsAnswer()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        ui::ScriptedResponder answers;
        TFrm_Uyari w;
        w.show();
        // Leaving the tab and coming back closes the list, including the account list that opened
        // with the window.
        w.tabs()->setCurrentIndex(TFrm_Uyari::StokTab);
        w.tabs()->setCurrentIndex(tab);
        // Should an editor come up after all, it is closed so that the failure shows.
        testsupport::OnModal<QDialog> editor([](QDialog* d) {
            if (auto* b = d->findChild<QPushButton*>("bt_iptal"))
                b->click();
        });
        click(w, qPrintable(button));
        QVERIFY(!editor.happened());
        // Exactly one box, with this text, and nothing else.
        QCOMPARE(answers.texts(), QStringList{"Kayıt bulunamadı !"});
        QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    }

    // An account movement from an invoice opens that invoice, read-only.
    void inspectOpensInvoiceReadOnly()
    {
        ui::ScriptedResponder answers;
        TFrm_Uyari w;
        w.show();
        // Today's account list comes with the window, so the invoice's row can be selected
        // straight away.
        QVERIFY(selectRow(w, TFrm_Uyari::CariTab, "EVRAK_NO", "HTR-FTR"));
        QVariant opened;
        bool viewOnly = false;
        testsupport::OnModal<TFrm_Fatura> editor([&](TFrm_Fatura* f) {
            opened = f->document()->id();
            viewOnly = f->document()->isViewOnly();
            f->findChild<QPushButton*>("bt_iptal")->click();
        });
        click(w, "bt_cari_incele");
        QVERIFY(editor.happened());
        // The movement leads to the invoice it came from, opened view-only.
        QCOMPARE(opened, invoiceDueToday);
        QVERIFY(viewOnly);
        QVERIFY(answers.boxes().isEmpty());
    }

    // The document behind a listed row was deleted after the list was read: the user is told,
    // and no editor opens on nothing.
    void inspectDeletedDocument()
    {
        ui::ScriptedResponder answers;
        // Saved before the window opens, so the receipt is due today and appears in its opening
        // list.
        const QVariant gone = saved(DocumentTable::CariFis, codes::CariFisTipi::BorcDekontu,
                                    {{"CARI_ID", other}, {"EVRAK_NO", "HTR-SIL"}, {"TUTAR", 10}, {"VADE_TARIHI", QDate::currentDate()}});
        TFrm_Uyari w;
        w.show();
        QVERIFY(selectRow(w, TFrm_Uyari::CariTab, "EVRAK_NO", "HTR-SIL"));
        {
            Document d(fx_.dm.get(), DocumentTable::CariFis);
            // Deleted through the fixture after the list was read; the window still shows the row.
            QVERIFY(d.open(gone, OpenMode::Edit));
            d.remove();
        }
        testsupport::OnModal<QDialog> editor([](QDialog* d) {
            if (auto* b = d->findChild<QPushButton*>("bt_iptal"))
                b->click();
        });
        click(w, "bt_cari_incele");
        // No editor opens, and the only box is the warning about the missing document.
        QVERIFY(!editor.happened());
        QCOMPARE(answers.texts(), QStringList{"Bu kaydın evrakı bulunamadı, silinmiş olabilir !"});
        QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    }

    // "Kayıt Ara" puts the caret in the tab's search column; typing there filters the list.
    void findRecord()
    {
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::IrsaliyeTab);
        click(w, "bt_irs_bekleyen");
        ui::DataGrid* g = w.grid(TFrm_Uyari::IrsaliyeTab);
        // A filter matching nothing, so that clearing it can be seen.
        g->setFilterText("EVRAK_NO", "nothing like it");
        click(w, "bt_irs_ara");
        // "Kayıt Ara" emptied the search column's filter.
        QCOMPARE(g->filterText("EVRAK_NO"), QString());
        g->setFilterText("EVRAK_NO", "HTR-I8");
        // QTRY_COMPARE allows the filter to apply later; only HTR-I8 matches the text.
        QTRY_COMPARE(g->rowCount(), 1);
    }

    // "Excel'e Aktar" writes the grid's rows to the chosen file.
    void exportList()
    {
        ui::ScriptedFileDialogs files;
        QTemporaryDir out;
        const QString path = out.filePath("uyari.xls");
        // The scripted dialog answers the next save-file request with this path.
        files.enqueue(path);
        TFrm_Uyari w;
        w.show();
        w.tabs()->setCurrentIndex(TFrm_Uyari::IrsaliyeTab);
        click(w, "bt_irs_bekleyen");
        click(w, "bt_irs_excel");
        // Exactly one file was asked for, and the file was written with some content.
        QCOMPARE(files.requests().size(), 1);
        QVERIFY(QFileInfo(path).size() > 0);
    }

    // Every tab with its list loaded: no button or heading cut by the fixed size. With
    // UYARI_SHOTS set, each tab and the date dialog are saved there as pictures.
    void layoutFits()
    {
        // Pictures are only saved when the variable is set; the size checks run either way.
        const QString shots = qEnvironmentVariable("UYARI_SHOTS");
        if (!shots.isEmpty())
            QDir().mkpath(shots);
        TFrm_Uyari w;
        w.show();
        const QList<std::pair<TFrm_Uyari::Tab, const char*>> loads = {{TFrm_Uyari::CariTab, "bt_cari_bugun"},
                                                                      {TFrm_Uyari::KasaTab, "bt_kasa_bugun"},
                                                                      {TFrm_Uyari::StokTab, "bt_stok_minimum"},
                                                                      {TFrm_Uyari::IrsaliyeTab, "bt_irs_bekleyen"}};
        for (const auto& [tab, button] : loads) {
            w.tabs()->setCurrentIndex(tab);
            click(w, button);
            // A tab with an empty list would not test the layout with rows; by now HTR-I8 is the
            // only note the dispatch list still shows.
            QVERIFY(w.list(tab)->rowCount() > 0);
            // Lets layout run so the widths compared below are the ones actually shown.
            QCoreApplication::processEvents();
            for (QWidget* c : w.tabs()->currentWidget()->findChildren<QWidget*>()) {
                // Every visible button and label must be at least as wide as its size hint,
                // otherwise its text would be cut.
                if ((qobject_cast<QPushButton*>(c) || qobject_cast<QLabel*>(c)) && c->isVisible())
                    QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
            }
            if (!shots.isEmpty())
                w.grab().save(QStringLiteral("%1/uyari_%2.png").arg(shots).arg(int(tab)));
        }
        // The date dialog is checked in account mode with a week's range filled in.
        TFrm_Tarih_Sorgu d(TFrm_Tarih_Sorgu::Cari, &w);
        d.setRange(QDate::currentDate(), QDate::currentDate().addDays(7));
        d.show();
        QCoreApplication::processEvents();
        for (QWidget* c : d.findChildren<QWidget*>()) {
            if ((qobject_cast<QPushButton*>(c) || qobject_cast<QLabel*>(c)) && c->isVisible())
                QVERIFY2(c->width() >= c->sizeHint().width(), qPrintable(c->objectName()));
        }
        if (!shots.isEmpty())
            d.grab().save(shots + QStringLiteral("/tarih_sorgu.png"));
    }

    // The box decides whether the window opens after the next login, and only for a user who
    // may see what it shows.
    void loginSwitchAndRights_data()
    {
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("administrator");
        QTest::addColumn<bool>("opensAtLogin");
        QTest::newRow("on, administrator") << true << true << true;
        QTest::newRow("off, administrator") << false << true << false;
        QTest::newRow("on, cashier") << true << false << false;
    }
    void loginSwitchAndRights()
    {
        QFETCH(bool, checked);
        QFETCH(bool, administrator);
        QFETCH(bool, opensAtLogin);
        ui::ScriptedResponder answers;
        {
            // The scope destroys the window after "Kapat", before the settings file is read.
            TFrm_Uyari w;
            w.show();
            w.findChild<QCheckBox*>("cb_acilis")->setChecked(checked);
            click(w, "bt_kapat");
        }
        // The box's state is stored under UYARI/DURUM in Acilis.ini as codes::flag of the checked
        // state.
        QCOMPARE(QSettings(store::settingsFile("Acilis.ini"), QSettings::IniFormat).value("UYARI/DURUM").toString(),
                 QString(codes::flag(checked)));

        TFrm_DataModule_Firma* firma = fx_.firma.get();
        {
            data::Transaction tr(firma->IBDatabase);
            // Changes whether YONETICI is an administrator, committed on the fixture's connection.
            data::Query::execute(firma->IBDatabase, &tr, "update kullanici set yonetici = :Y where kullanici_adi = 'YONETICI'",
                                 {{"Y", QString(codes::flag(administrator))}});
            tr.commit();
        }
        // Refreshed so the fixture's user table shows the new flag, which isAdministrator then
        // reports.
        firma->Tbl_Kullanicilar->refresh();
        // Puts the administrator flag back even when a check below returns early, so later slots
        // still run as administrator.
        auto restore = qScopeGuard([firma] {
            data::Transaction tr(firma->IBDatabase);
            data::Query::execute(firma->IBDatabase, &tr, "update kullanici set yonetici = 'True' where kullanici_adi = 'YONETICI'");
            tr.commit();
            firma->Tbl_Kullanicilar->refresh();
        });
        QCOMPARE(firma->isAdministrator(), administrator);

        bool shown = false;
        testsupport::OnModal<TFrm_Uyari> reminders([&](TFrm_Uyari* u) {
            shown = true;
            u->findChild<QPushButton*>("bt_kapat")->click();
        });
        // Opening the main window after login reads both the setting and the user's rights; the
        // guard deletes it when the slot ends.
        TFrm_Ana_Form* main = TFrm_Ana_Form::startAfterLogin();
        auto closeMain = qScopeGuard([main] { delete main; });
        // The window opens only when the box was on and the user is an administrator; a cashier
        // never gets it.
        QCOMPARE(shown, opensAtLogin);
        // The window's instance must clear once it is closed, and no refusal box may appear at
        // login.
        QTRY_VERIFY(!TFrm_Uyari::instance);
        QVERIFY(answers.boxes().isEmpty()); // no refusal box at login
    }
};

// Builds the application object and runs the slots in declaration order, which the shared data
// above depends on.
QTEST_MAIN(TstUyari)
#include "tst_uyari.moc"
