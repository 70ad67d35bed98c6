// Cash receipts through the real main window on the demo company: the cash and account rows
// each kind yields, the refusals, the receipt's own transaction, receipts made by invoices,
// the receipt list, printing.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "documents/document.h"
#include "documents/opener.h"
#include "ledgers/cari_fis_kit.h"
#include "ledgers/kasa_fis.h"
#include "ledgers/kasa_fis_liste.h"
#include "ledgers/registration.h"
#include "master/cari_kart.h"
#include "master/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/kindchooser.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QToolButton>
#include <QtTest>

// Every test here shares the fixture's demo company and the three rows made in initTestCase; rows
// earlier tests leave stay in the database, so balances are always read before acting and compared
// as differences.
class TstKasaFis : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // The test account and the two cash boxes, given ids from the database generators and
    // committed once in initTestCase before any test function runs.
    int a_ = 0, k1_ = 0, k2_ = 0;

    // Opens a second connection to the same database the fixture's data module uses, so what it
    // reads is only what has been committed, never what a window's transaction still holds
    // pending.
    std::unique_ptr<data::Database> seat()
    {
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db->open();
        return db;
    }
    // Reads one value in a fresh transaction that is never committed, so it only observes. The
    // transaction is declared after the connection, so it is destroyed first, while its connection
    // still exists.
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        auto db = seat();
        data::Transaction tr(db.get());
        return data::Query::scalar(db.get(), &tr, sql, params);
    }
    // Like committed, but returns every row; the tests index the maps by upper-case column names
    // such as "GIRIS_CIKIS".
    QList<QVariantMap> committedRows(const QString& sql, const QVariantMap& params = {})
    {
        auto db = seat();
        data::Transaction tr(db.get());
        data::Query q(db.get(), &tr, sql);
        q.setParams(params);
        q.exec();
        return q.fetchAll();
    }
    // The only helper that commits: rows it writes are visible to the application's own
    // connection, which the test's windows then read.
    int exec(const QString& sql, const QVariantMap& params = {})
    {
        auto db = seat();
        data::Transaction tr(db.get());
        const int n = data::Query::execute(db.get(), &tr, sql, params);
        tr.commit();
        return n;
    }
    // Advances the named generator by one and returns the new value, so a hand-inserted row never
    // takes an id the application later draws from the same generator. The generator's name is
    // pasted into the SQL text because an identifier cannot be a bound parameter.
    int newId(const char* generator)
    {
        return committed(QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator))).toInt();
    }
    // Income minus expense over all of the box's cash rows; coalesce makes a box with no rows read
    // 0 instead of null.
    double boxBalance(int kasa)
    {
        return committed("select coalesce(sum(gelir_tutar - gider_tutar), 0) from kasa_hareket where kasa_id = :K", {{"K", kasa}})
            .toDouble();
    }
    // Debit minus credit over the account's rows, so a collection, which credits, lowers it and a
    // payment raises it.
    double accountBalance(int cari)
    {
        return committed("select coalesce(sum(borc - alacak), 0) from cari_hareket where cari_id = :C", {{"C", cari}}).toDouble();
    }

    // Used in scope guards: a failed QCOMPARE returns early from a modal handler, and without this
    // the dialog would stay open and the modal call would not return. A dialog that already closed
    // itself, as after "Kaydet", is left alone.
    static void cancelIfOpen(QDialog* w)
    {
        if (w && w->isVisible())
            w->findChild<QPushButton*>("bt_iptal")->click();
    }
    // setText does not emit editingFinished by itself, so the signal is sent by hand to pass the
    // value on as a user leaving the field would.
    static void type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        emit e->editingFinished();
    }

private slots:
    // The users table is positioned on the YONETICI row, and the master and ledger windows are
    // registered so that main-menu commands and the document opener can create them.
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        master::registerWindows();
        ledgers::registerWindows();
        // Each id is drawn first and then inserted with exec, which commits, so the windows' own
        // connection sees the account and both boxes.
        a_ = newId("GEN_CARI_ID");
        exec("insert into cari (id, kodu, unvani) values (:ID, 'K-A', 'KASA TEST CARİ')", {{"ID", a_}});
        k1_ = newId("GEN_KASA_ID");
        exec("insert into kasa (id, kasa) values (:ID, 'MERKEZ KASA')", {{"ID", k1_}});
        k2_ = newId("GEN_KASA_ID");
        exec("insert into kasa (id, kasa) values (:ID, 'ŞUBE KASA')", {{"ID", k2_}});
    }

    // Every kind from its main-menu command: the fields the kind shows, and on "Kaydet" exactly
    // its cash rows and, for a collection or payment, its account row. Edited and deleted, the
    // rows follow.
    void kinds_data()
    {
        // One row per receipt kind: the command that opens it, the kind code the rows must carry,
        // the text the kind combo must show, and the expected direction.
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("side"); // 1 income, 2 expense, 0 transfer
        using shell::Cmd;
        QTest::newRow("cariden tahsilat") << int(Cmd::CaridenTahsilat) << 90 << "CARİDEN TAHSİLAT" << 1;
        QTest::newRow("cariye ödeme") << int(Cmd::CariyeOdeme) << 91 << "CARİYE ÖDEME" << 2;
        QTest::newRow("diğer tahsilat") << int(Cmd::DigerTahsilat) << 92 << "DİĞER TAHSİLAT" << 1;
        QTest::newRow("diğer ödeme") << int(Cmd::DigerOdeme) << 93 << "DİĞER ÖDEME" << 2;
        QTest::newRow("devir gelir") << int(Cmd::DevirGelir) << 94 << "DEVİR GELİR" << 1;
        QTest::newRow("devir gider") << int(Cmd::DevirGider) << 95 << "DEVİR GİDER" << 2;
        QTest::newRow("açılış gelir") << int(Cmd::AcilisGelir) << 96 << "AÇILIŞ GELİR" << 1;
        QTest::newRow("açılış gider") << int(Cmd::AcilisGider) << 97 << "AÇILIŞ GİDER" << 2;
        QTest::newRow("kasa virman") << int(Cmd::KasaVirman) << 98 << "KASA VİRMAN" << 0;
    }
    void kinds()
    {
        QFETCH(int, cmd);
        QFETCH(int, tipi);
        QFETCH(QString, shown);
        QFETCH(int, side);
        // Only kinds 90 and 91 involve an account; the transfer is the only row with side 0.
        const bool transfer = side == 0;
        const bool withAccount = tipi == 90 || tipi == 91;
        ui::ScriptedResponder answers;
        // Earlier rows and tests leave movements behind, so the balances are taken now and every
        // later check adds this receipt's effect to them.
        const double k1 = boxBalance(k1_), k2 = boxBalance(k2_), acc = accountBalance(a_);
        // The document number carries the kind, for example "KF-91" for a payment, so each row's
        // cash rows can be told apart.
        const QString evrak = QStringLiteral("KF-%1").arg(tipi);
        QVariant id;
        TFrm_Ana_Form main;
        // The handler runs while the receipt dialog is modal, inside main.run below; the guard
        // cancels the dialog if any check fails before "Kaydet".
        testsupport::OnModal<TFrm_Kasa_Fis> opened([&](TFrm_Kasa_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->windowTitle(), QStringLiteral("Kasa İşlemler"));
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), shown);
            QCOMPARE(w->findChild<QLabel*>("lb_kasa")->text(), transfer ? "Borçlu Kasa :" : "Kasa Seçiniz :");
            QCOMPARE(w->findChild<ui::LookupCombo*>("lc_virman_kasa")->isVisible(), transfer);
            QCOMPARE(w->findChild<ui::LookupCombo*>("lc_cari")->isVisible(), withAccount);
            QCOMPARE(w->findChild<QPushButton*>("bt_yazdir")->isVisible(), withAccount);
            QCOMPARE(w->findChild<QPushButton*>("bt_cikti_tasarla")->isVisible(), withAccount);
            // A transfer's header carries no direction because its two cash rows hold both; every
            // other kind must already carry its side when the window opens.
            if (transfer)
                QVERIFY(w->document()->headerValue("GIRIS_CIKIS").isNull());
            else
                QCOMPARE(w->document()->headerValue("GIRIS_CIKIS").toInt(), side);
            // The document has its id before anything is stored, which lets the check below show
            // that nothing is written until "Kaydet".
            id = w->document()->id();
            type(w->findChild<QLineEdit*>("ed_evrak_no"), evrak);
            w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k1_);
            if (transfer)
                w->findChild<ui::LookupCombo*>("lc_virman_kasa")->setKey(k2_);
            if (withAccount)
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
            w->findChild<ui::LookupCombo*>("lc_islem_sekli")->setKey(QStringLiteral("NAKİT"));
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(200.0);
            QCOMPARE(committed("select count(*) from kasa_fis where id = :ID", {{"ID", id}}).toInt(), 0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        // After run returns, the dialog must be gone and no message box shown; on failure the
        // texts of all boxes are joined into the failure message.
        main.run(shell::Cmd(cmd));
        QVERIFY(opened.happened());
        QVERIFY(!TFrm_Kasa_Fis::instance);
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));

        // Ordered by direction so a transfer's income row (1) comes before its expense row (2).
        const QString cashSql = "select kasa_id, giris_cikis, gelir_tutar, gider_tutar, tutar, tipi, evrak_no, islem_sekli, cari_id, "
                                "tarih from kasa_hareket where kasa_fis_id = :ID order by giris_cikis";
        QList<QVariantMap> rows = committedRows(cashSql, {{"ID", id}});
        QCOMPARE(rows.size(), transfer ? 2 : 1);
        for (const QVariantMap& r : rows) {
            const int gc = r["GIRIS_CIKIS"].toInt();
            if (!transfer)
                QCOMPARE(gc, side);
            // A transfer: the "Borçlu Kasa" receives, the "Alacaklı Kasa" gives.
            QCOMPARE(r["KASA_ID"].toInt(), transfer && gc == 2 ? k2_ : k1_);
            // For example the payment kind 93 (side 2) must give gelir 0 and gider 200, while
            // TUTAR holds 200 either way.
            QCOMPARE(r["GELIR_TUTAR"].toDouble(), gc == 1 ? 200.0 : 0.0);
            QCOMPARE(r["GIDER_TUTAR"].toDouble(), gc == 2 ? 200.0 : 0.0);
            QCOMPARE(r["TUTAR"].toDouble(), 200.0);
            QCOMPARE(r["TIPI"].toInt(), tipi);
            QCOMPARE(r["EVRAK_NO"].toString(), evrak);
            QCOMPARE(r["ISLEM_SEKLI"].toString(), QStringLiteral("NAKİT"));
            QCOMPARE(r["TARIH"].toDate(), QDate::currentDate());
            // A kind without an account leaves CARI_ID null, which toInt reads as 0.
            QCOMPARE(r["CARI_ID"].toInt(), withAccount ? a_ : 0);
        }
        const QList<QVariantMap> accountRows = committedRows(
            "select cari_id, borc_alacak, borc, alacak, tipi, islem_yeri from cari_hareket where kasa_fis_id = :ID", {{"ID", id}});
        QCOMPARE(accountRows.size(), withAccount ? 1 : 0);
        if (withAccount) {
            const QVariantMap& r = accountRows.first();
            QCOMPARE(r["CARI_ID"].toInt(), a_);
            // The window writes its account rows with ISLEM_YERI 3; invoiceReceipt below inserts a
            // receipt with 2 to get the other treatment.
            QCOMPARE(r["ISLEM_YERI"].toInt(), 3);
            QCOMPARE(r["TIPI"].toInt(), tipi);
            // A collection credits the account, a payment debits it.
            QCOMPARE(r["BORC_ALACAK"].toInt(), tipi == 90 ? 2 : 1);
            QCOMPARE(r["ALACAK"].toDouble(), tipi == 90 ? 200.0 : 0.0);
            QCOMPARE(r["BORC"].toDouble(), tipi == 91 ? 200.0 : 0.0);
        }
        // Income and transfer add 200 to k1_, expense takes 200 away; for a transfer k2_ also
        // drops by 200, so the two boxes net to zero.
        QCOMPARE(boxBalance(k1_), k1 + (side == 2 ? -200.0 : 200.0));
        QCOMPARE(boxBalance(k2_), k2 - (transfer ? 200.0 : 0.0));
        // A collection (90) credits the account and lowers its balance by 200; a payment (91)
        // debits it and raises it by 200; other kinds leave it unchanged.
        QCOMPARE(accountBalance(a_), acc + (tipi == 90 ? -200.0 : tipi == 91 ? 200.0 : 0.0));

        // The same receipt reopened for editing through the opener; saving it at 80 must replace
        // its rows, not add to them.
        testsupport::OnModal<TFrm_Kasa_Fis> edited([&](TFrm_Kasa_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(80.0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::KasaFis, id, documents::OpenMode::Edit, nullptr}));
        QVERIFY(edited.happened());
        // A transfer's two rows each carry 80, so their income and expense together give 160;
        // every other kind has one row of 80.
        QCOMPARE(committed("select sum(gelir_tutar + gider_tutar) from kasa_hareket where kasa_fis_id = :ID", {{"ID", id}}).toDouble(),
                 transfer ? 160.0 : 80.0);
        QCOMPARE(boxBalance(k1_), k1 + (side == 2 ? -80.0 : 80.0));
        QCOMPARE(accountBalance(a_), acc + (tipi == 90 ? -80.0 : tipi == 91 ? 80.0 : 0.0));

        // Deleting through a Document with no window open must remove both the cash and the
        // account rows and bring every balance back to its starting value.
        documents::Document doc(fx_.dm.get(), store::DocumentTable::KasaFis);
        QVERIFY(doc.open(id, documents::OpenMode::Edit));
        doc.remove();
        QCOMPARE(committed("select count(*) from kasa_hareket where kasa_fis_id = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(committed("select count(*) from cari_hareket where kasa_fis_id = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(boxBalance(k1_), k1);
        QCOMPARE(boxBalance(k2_), k2);
        QCOMPARE(accountBalance(a_), acc);
    }

    // Refused: no cash box, a collection from nobody's account, one box on both sides; the
    // selector to fill takes the focus and nothing is stored.
    void refusals_data()
    {
        // Each row sets only the selectors its flags name and expects the warning text and the
        // name of the selector that must take the focus.
        QTest::addColumn<int>("tipi");
        QTest::addColumn<bool>("kasa");
        QTest::addColumn<bool>("cari");
        QTest::addColumn<bool>("sameBox");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("focus");
        QTest::newRow("diğer tahsilat, kasasız") << 92 << false << false << false << "Kasa Seçiniz !" << "lc_kasa";
        QTest::newRow("cariden tahsilat, hesapsız") << 90 << true << false << false << "Cari Hesap Seçiniz !" << "lc_cari";
        QTest::newRow("cariye ödeme, kasasız") << 91 << false << true << false << "Kasa Seçiniz !" << "lc_kasa";
        // The debtor box is filled but the creditor box is not, so the complaint about a missing
        // box points at lc_virman_kasa, not lc_kasa.
        QTest::newRow("virman, alacaklı kasasız") << 98 << true << false << false << "Kasa Seçiniz !" << "lc_virman_kasa";
        QTest::newRow("virman, aynı kasa") << 98 << true << false << true << "Borçlu ve Alacaklı Kasa Aynı Olamaz !" << "lc_virman_kasa";
    }
    void refusals()
    {
        QFETCH(int, tipi);
        QFETCH(bool, kasa);
        QFETCH(bool, cari);
        QFETCH(bool, sameBox);
        QFETCH(QString, text);
        QFETCH(QString, focus);
        ui::ScriptedResponder answers;
        QVariant id;
        testsupport::OnModal<TFrm_Kasa_Fis> opened([&](TFrm_Kasa_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            id = w->document()->id();
            if (kasa)
                w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k1_);
            // sameBox puts k1_ in both the debtor and the creditor selector.
            if (sameBox)
                w->findChild<ui::LookupCombo*>("lc_virman_kasa")->setKey(k1_);
            if (cari)
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(10.0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
            // A refusal is a "Uyarı" box; the window stays open with the focus on the selector
            // that needs filling.
            QCOMPARE(answers.last().text, text);
            QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
            QVERIFY(w->isVisible());
            QCOMPARE(w->focusWidget()->objectName(), focus);
            // "Yeni" answered "Evet" checks the same way and keeps the receipt on screen.
            answers.enqueue(ui::MessageButton::Yes);
            w->findChild<QToolButton*>("bt_yeni")->menu()->findChild<QAction*>("mi_diger_odeme")->trigger();
            QCOMPARE(answers.last().text, text);
            QCOMPARE(w->document()->id(), id);
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        // Opened straight through openNew, without the main window, since only the dialog's own
        // checks are under test.
        TFrm_Kasa_Fis::openNew(tipi, nullptr);
        QVERIFY(opened.happened());
        // Neither the header nor any cash row may have reached the database.
        QCOMPARE(committed("select count(*) from kasa_fis where id = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(committed("select count(*) from kasa_hareket where kasa_fis_id = :ID", {{"ID", id}}).toInt(), 0);
    }

    // The receipt's transaction is its own, apart from the one cards and the settings share.
    void ownTransaction()
    {
        // Tr_Edit1 is the transaction that account cards and the settings share; the receipt must
        // not commit or roll it back.
        TFrm_DataModule* dm = fx_.dm.get();
        // What a card or the settings keep pending in the shared transaction outlives a cash
        // receipt saved or cancelled meanwhile: neither committed nor dropped.
        const int tur = committed("select coalesce(max(id), 0) + 1 from kasa_islem_turu").toInt();
        // Written inside Tr_Edit1 and left uncommitted: this is the pending work the receipt must
        // leave as it is.
        data::Query::execute(dm->IBDatabase, dm->Tr_Edit1, "insert into kasa_islem_turu (id, islem_turu) values (:ID, 'BEKLEYEN')",
                             {{"ID", tur}});
        // Run once with the receipt saved and once with it cancelled; after each, the pending row
        // must still be visible in Tr_Edit1 and still absent from a separate connection.
        for (const char* button : {"bt_kaydet", "bt_iptal"}) {
            testsupport::OnModal<TFrm_Kasa_Fis> leave([&](TFrm_Kasa_Fis* w) {
                const auto guard = qScopeGuard([w] { cancelIfOpen(w); });
                w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k1_);
                w->findChild<QPushButton*>(button)->click();
            });
            TFrm_Kasa_Fis::openNew(codes::KasaFisTipi::DigerTahsilat, nullptr);
            QVERIFY(leave.happened());
            QCOMPARE(data::Query::scalar(dm->IBDatabase, dm->Tr_Edit1, "select count(*) from kasa_islem_turu where id = :ID", {{"ID", tur}})
                         .toInt(),
                     1);
            QCOMPARE(committed("select count(*) from kasa_islem_turu where id = :ID", {{"ID", tur}}).toInt(), 0);
        }
        // Discards the pending row before the second half, so that half starts with nothing
        // pending.
        dm->Tr_Edit1->rollbackRetaining();

        // The other way round: a new account card opened from the receipt commits the shared
        // transaction, a cancelled one rolls it back; neither saves nor drops the receipt.
        ui::ScriptedResponder answers;
        QVariant id, newAccount;
        testsupport::OnModal<TFrm_Kasa_Fis> opened([&](TFrm_Kasa_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            id = w->document()->id();
            w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k1_);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(55.0);

            // The account card opens modally from inside the receipt's own modal handler, so it
            // gets a nested OnModal.
            testsupport::OnModal<TFrm_Cari_Kart> saved([&](TFrm_Cari_Kart* card) {
                type(card->findChild<QLineEdit*>("ed_unvani"), "YENİ MÜŞTERİ");
                card->findChild<QPushButton*>("bt_kaydet")->click();
            });
            w->findChild<QPushButton*>("bt_yeni_cari")->click();
            QVERIFY(saved.happened());
            // The new card's id lands in the receipt's header and the card is already committed,
            // yet the receipt itself is still not stored.
            newAccount = w->document()->headerValue("CARI_ID");
            QVERIFY(ledgers::hasKey(newAccount));
            QCOMPARE(committed("select unvani from cari where id = :ID", {{"ID", newAccount}}).toString(), QStringLiteral("YENİ MÜŞTERİ"));
            QCOMPARE(committed("select count(*) from kasa_fis where id = :ID", {{"ID", id}}).toInt(), 0);

            testsupport::OnModal<TFrm_Cari_Kart> dropped([&](TFrm_Cari_Kart* card) { card->findChild<QPushButton*>("bt_iptal")->click(); });
            w->findChild<QPushButton*>("bt_yeni_cari")->click();
            QVERIFY(dropped.happened());
            // The test itself ends the shared transaction both ways after the cancelled card; the
            // receipt, in its own transaction, must survive both with its typed amount intact.
            dm->Tr_Edit1->rollback();
            dm->Tr_Edit1->commitRetaining();
            // Still open, still holding what was typed, still writable.
            QCOMPARE(w->document()->headerValue("TUTAR").toDouble(), 55.0);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(60.0);
            QCOMPARE(committed("select count(*) from kasa_fis where id = :ID", {{"ID", id}}).toInt(), 0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        TFrm_Kasa_Fis::openNew(codes::KasaFisTipi::CaridenTahsilat, nullptr);
        QVERIFY(opened.happened());
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
        // The receipt is stored with the amount changed to 60, and its account row credits the
        // card created from inside it.
        QCOMPARE(committed("select tutar from kasa_fis where id = :ID", {{"ID", id}}).toDouble(), 60.0);
        QCOMPARE(committed("select cari_id from cari_hareket where kasa_fis_id = :ID", {{"ID", id}}), newAccount);
        QCOMPARE(committed("select alacak from cari_hareket where kasa_fis_id = :ID", {{"ID", id}}).toDouble(), 60.0);
    }

    // A cash receipt an invoice or a sale made belongs to it: the list refuses to edit, copy or
    // delete it, "İncele" shows it read-only, and the opener will not open it for editing.
    void invoiceReceipt()
    {
        // Inserted by hand with ISLEM_YERI 2 rather than the 3 the window writes, which makes the
        // list and the opener treat it as another document's receipt.
        const int id = newId("GEN_KASA_FIS_ID");
        exec("insert into kasa_fis (id, kasa_id, tarih, evrak_no, tipi, giris_cikis, tutar, islem_yeri) "
             "values (:ID, :K, current_date, 'FTR-KASA', 92, 1, 30, 2)",
             {{"ID", id}, {"K", k1_}});
        ui::ScriptedResponder answers;
        TFrm_Ana_Form main;
        // The list command leaves its window in TFrm_Kasa_Fis_Liste::instance; the guard closes it
        // even if a check below fails.
        main.run(shell::Cmd::KasaFisListesi);
        TFrm_Kasa_Fis_Liste* w = TFrm_Kasa_Fis_Liste::instance.get();
        QVERIFY(w);
        const auto closeList = qScopeGuard([] {
            if (TFrm_Kasa_Fis_Liste::instance)
                TFrm_Kasa_Fis_Liste::instance->close();
        });
        QCOMPARE(w->windowTitle(), QStringLiteral("Kasa Fiş Listesi"));
        QCOMPARE(w->findChild<QToolButton*>("bt_yeni")->menu()->actions().first()->text(), QStringLiteral("Carden Tahsilat"));
        // Searched in lower case but matches 'FTR-KASA', so the list's document-number filter
        // ignores case.
        w->findChild<QLineEdit*>("ed_evrak_no")->setText("ftr-kasa");
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->currentValue("KASA").toString(), QStringLiteral("MERKEZ KASA"));
        // Editing, copying and deleting each answer with their own "Bilgi" box, and none of them
        // opens a receipt window.
        for (auto [button, text] : {std::pair{"bt_duzenle", "Fatura İşlemi Düzenleme Yapılamaz !"},
                                    std::pair{"bt_kopyala", "Fatura İşlemi Kopyalama Yapılamaz !"},
                                    std::pair{"bt_sil", "Fatura İşlemi Silme Yapılamaz !"}}) {
            w->findChild<QPushButton*>(button)->click();
            QCOMPARE(answers.last().text, QString::fromUtf8(text));
            QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
        }
        QVERIFY(!TFrm_Kasa_Fis::instance);
        // "İncele" opens the receipt view-only, with "Kaydet" and "Yeni" disabled.
        testsupport::OnModal<TFrm_Kasa_Fis> viewed([&](TFrm_Kasa_Fis* f) {
            const auto leave = qScopeGuard([f] { cancelIfOpen(f); });
            QVERIFY(f->document()->isViewOnly());
            QVERIFY(!f->findChild<QPushButton*>("bt_kaydet")->isEnabled());
            QVERIFY(!f->findChild<QToolButton*>("bt_yeni")->isEnabled());
            f->findChild<QPushButton*>("bt_iptal")->click();
        });
        w->findChild<QPushButton*>("bt_incele")->click();
        QVERIFY(viewed.happened());

        // The box count is taken first so the check can show that the opener adds exactly one
        // refusal, returns true, opens no window and leaves the row in place.
        const int boxes = answers.boxes().size();
        QVERIFY(documents::openDocument({store::DocumentTable::KasaFis, id, documents::OpenMode::Edit, nullptr}));
        QCOMPARE(answers.boxes().size(), boxes + 1);
        QCOMPARE(answers.last().text, QStringLiteral("Fatura İşlemi Düzenleme Yapılamaz !"));
        QVERIFY(!TFrm_Kasa_Fis::instance);
        QCOMPARE(committed("select count(*) from kasa_fis where id = :ID", {{"ID", id}}).toInt(), 1);
    }

    // The list: filters by cash box, direction, form of payment and kind; "Kopyala" and "Sil".
    void list()
    {
        // Two receipts for k2_: kind 92 by cheque and kind 93 in cash. Starting the kind fills in
        // the direction, 1 for 92 and 2 for 93, before saving.
        for (auto [tipi, gc, sekil] : {std::tuple{92, 1, "ÇEK"}, std::tuple{93, 2, "NAKİT"}}) {
            // Saved through the domain object without a window, so only the list is under test.
            ledgers::Receipt r(fx_.dm.get(), store::DocumentTable::KasaFis);
            r.document()->start(tipi);
            r.document()->setHeaderValues({{"KASA_ID", k2_}, {"TUTAR", 5.0}, {"ISLEM_SEKLI", sekil}, {"ACIKLAMA", "liste"}});
            QCOMPARE(r.document()->headerValue("GIRIS_CIKIS").toInt(), gc);
            r.save();
        }
        ui::ScriptedResponder answers;
        auto* w = TFrm_Kasa_Fis_Liste::open(nullptr);
        const auto closeList = qScopeGuard([] {
            if (TFrm_Kasa_Fis_Liste::instance)
                TFrm_Kasa_Fis_Liste::instance->close();
        });
        w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k2_);
        // "LİSTE" finds the rows saved with "liste", so the description filter ignores case; with
        // the box filter it narrows the grid to these two receipts.
        w->findChild<QLineEdit*>("ed_aciklama")->setText("LİSTE");
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);
        auto* sekil = w->findChild<QComboBox*>("cb_islem_sekli");
        // Each filter is tried alone: after each query the previous combo is set back to index 0
        // so the filters do not stack.
        sekil->setCurrentIndex(sekil->findText("ÇEK"));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->currentValue("TIPI").toInt(), 92);
        sekil->setCurrentIndex(0);
        auto* yon = w->findChild<QComboBox*>("cb_hareket_tipi");
        yon->setCurrentIndex(yon->findText("Gider"));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->currentValue("TIPI").toInt(), 93);
        yon->setCurrentIndex(0);
        // Only kind 92 is chosen, which leaves the cheque receipt alone.
        auto* kinds = w->findChild<ui::KindChooser*>("lb_tipler");
        kinds->setChosen({codes::KasaFisTipi::DigerTahsilat});
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->currentValue("TIPI").toInt(), 92);

        // "Kopyala" opens a new receipt filled from the selected row (box k2_, ÇEK); saving it
        // adds a grid row and a cash row with the same 5.0 of income.
        QVariant copy;
        testsupport::OnModal<TFrm_Kasa_Fis> copied([&](TFrm_Kasa_Fis* f) {
            const auto leave = qScopeGuard([f] { cancelIfOpen(f); });
            copy = f->document()->id();
            QCOMPARE(f->findChild<ui::LookupCombo*>("lc_kasa")->key().toInt(), k2_);
            QCOMPARE(f->findChild<ui::LookupCombo*>("lc_islem_sekli")->key().toString(), QStringLiteral("ÇEK"));
            f->findChild<QPushButton*>("bt_kaydet")->click();
        });
        w->findChild<QPushButton*>("bt_kopyala")->click();
        QVERIFY(copied.happened());
        QCOMPARE(w->grid()->rowCount(), 2);
        QCOMPARE(committed("select gelir_tutar from kasa_hareket where kasa_fis_id = :ID", {{"ID", copy}}).toDouble(), 5.0);

        // The deletion question is answered by the responder's default; the selected receipt then
        // leaves the grid and its 5.0 of income leaves box k2_.
        const double before = boxBalance(k2_);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Seçili kaydı silmek istiyor musunuz ?"));
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(boxBalance(k2_), before - 5.0);
    }

    void print()
    {
        // Started but never saved: the report is made from the unsaved document, and cancel drops
        // it at the end.
        ledgers::Receipt r(fx_.dm.get(), store::DocumentTable::KasaFis);
        r.document()->start(codes::KasaFisTipi::CariyeOdeme);
        r.document()->setHeaderValues({{"KASA_ID", k1_}, {"CARI_ID", a_}, {"TUTAR", 75.25}, {"EVRAK_NO", "KT-7"}, {"ISLEM_SEKLI", "BANKA"}});
        // Only the payment kind 91 has a receipt template; kind 92 gets an empty name.
        QCOMPARE(ledgers::receiptTemplate(store::DocumentTable::KasaFis, 91), QStringLiteral("kasa_tediye.fr3"));
        QVERIFY(ledgers::receiptTemplate(store::DocumentTable::KasaFis, 92).isEmpty());
        QTemporaryDir tmp;
        const QString pdf = testsupport::outputPath(tmp, "kasa_tediye.pdf");
        ui::ScriptedResponder answers;
        // The document's variables and data sources go to the report, which is exported as a PDF
        // whose text must hold the title, the account, the box, the amount with a decimal comma,
        // and the amount in words.
        fx_.rp->setOutputVariables(ledgers::receiptVariables(*r.document()));
        QVERIFY(fx_.rp->exportPdf("kasa_tediye.fr3", ledgers::receiptSources(*r.document(), fx_.rp.get()), pdf));
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(text.contains("KASA TEDİYE MAKBUZU"), qPrintable(text));
        QVERIFY(text.contains("KASA TEST CARİ"));
        QVERIFY(text.contains("MERKEZ KASA"));
        QVERIFY(text.contains("75,25"));
        QVERIFY(text.contains("YETMİŞBEŞ"));
        // When ROZUZA_SHOTS names a folder, the PDF is also turned into a PNG there with pdftoppm.
        const QString shots = qEnvironmentVariable("ROZUZA_SHOTS");
        if (!shots.isEmpty())
            QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", pdf, shots + "/kasa_tediye_pdf"});
        r.document()->cancel();
    }

    void pictures()
    {
        // Screenshots are made only when ROZUZA_SHOTS names a folder; otherwise the test is
        // skipped.
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        if (dir.isEmpty())
            QSKIP("ROZUZA_SHOTS not set");
        QDir().mkpath(dir);
        // A collection with an account, a cash payment and a transfer, the three layouts the kind
        // changes.
        for (int tipi : {90, 93, 98}) {
            testsupport::OnModal<TFrm_Kasa_Fis> opened([&](TFrm_Kasa_Fis* w) {
                const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
                w->findChild<ui::LookupCombo*>("lc_kasa")->setKey(k1_);
                if (tipi == 98)
                    w->findChild<ui::LookupCombo*>("lc_virman_kasa")->setKey(k2_);
                if (tipi == 90)
                    w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
                w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(1500.0);
                // Short waits let the window finish painting before grab takes its picture.
                QTest::qWait(50);
                w->grab().save(QStringLiteral("%1/kasa_fis_%2.png").arg(dir).arg(tipi));
                w->findChild<QPushButton*>("bt_iptal")->click();
            });
            TFrm_Kasa_Fis::openNew(tipi, nullptr);
            QVERIFY(opened.happened());
        }
        auto* l = TFrm_Kasa_Fis_Liste::open(nullptr);
        l->findChild<QPushButton*>("bt_sorgula")->click();
        // A fixed size keeps the list's screenshot the same from run to run.
        l->resize(1280, 700);
        QTest::qWait(50);
        l->grab().save(dir + "/kasa_fis_liste.png");
        l->close();
    }
};

// The class lives in a .cpp file and has Q_OBJECT, so the moc output is included at the end.
QTEST_MAIN(TstKasaFis)
#include "tst_kasa_fis.moc"
