// Account receipts through the real main window on the demo company: the account rows each
// kind yields, the refusals, "Yeni", view mode, the receipt list, printing.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "documents/document.h"
#include "documents/opener.h"
#include "ledgers/cari_fis.h"
#include "ledgers/cari_fis_kit.h"
#include "ledgers/cari_fis_liste.h"
#include "ledgers/registration.h"
#include "master/registration.h"
#include "report/previewdialog.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "store/codes.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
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

using ledgers::Refusal;

// The demo company is opened once and never reset between tests, so receipts saved by one test
// stay for the next. Tests therefore compare balances and counts with values read just before they
// act, not with fixed totals.
class TstCariFis : public QObject {
    Q_OBJECT

    testsupport::ReportFixture fx_;
    // Ids of the two accounts made in initTestCase and shared by all the tests.
    int a_ = 0, b_ = 0;

    std::unique_ptr<data::Database> seat()
    {
        // A separate connection to the fixture's database on each call, living as long as the
        // returned pointer.
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(fx_.dm->IBDatabase->databaseName());
        db->open();
        return db;
    }
    // What another seat sees: committed rows only.
    QVariant committed(const QString& sql, const QVariantMap& params = {})
    {
        // tr is declared after db, so it ends first; the scalar is already copied out when both
        // go, and nothing is committed.
        auto db = seat();
        data::Transaction tr(db.get());
        return data::Query::scalar(db.get(), &tr, sql, params);
    }
    QList<QVariantMap> committedRows(const QString& sql, const QVariantMap& params = {})
    {
        auto db = seat();
        data::Transaction tr(db.get());
        data::Query q(db.get(), &tr, sql);
        q.setParams(params);
        q.exec();
        // fetchAll copies the rows, so they outlive the query, transaction and connection that end
        // at return.
        return q.fetchAll();
    }
    int exec(const QString& sql, const QVariantMap& params = {})
    {
        auto db = seat();
        data::Transaction tr(db.get());
        const int n = data::Query::execute(db.get(), &tr, sql, params);
        // Committed before the connection goes, so the write is visible to the fixture's
        // connection and to windows opened later.
        tr.commit();
        return n;
    }
    int addAccount(const QString& title)
    {
        // The id is drawn first and reused in the code, so each account gets its own code: id 42
        // gives T42.
        const int id = committed("select gen_id(gen_cari_id, 1) from rdb$database").toInt();
        exec("insert into cari (id, kodu, unvani) values (:ID, :K, :U)", {{"ID", id}, {"K", QStringLiteral("T%1").arg(id)}, {"U", title}});
        return id;
    }
    double balance(int cari)
    {
        // Debit minus credit over all of the account's rows, or 0 when it has none: a debit of 100
        // and a credit of 40 give 60.
        return committed("select coalesce(sum(borc - alacak), 0) from cari_hareket where cari_id = :C", {{"C", cari}}).toDouble();
    }

    // A failed check returns early from a modal's handler: the window must still go.
    static void cancelIfOpen(QDialog* w)
    {
        if (w && w->isVisible())
            w->findChild<QPushButton*>("bt_iptal")->click();
    }
    static void type(QLineEdit* e, const QString& text)
    {
        e->setText(text);
        // setText does not emit editingFinished; emitting it runs what the window does when a box
        // is left.
        emit e->editingFinished();
    }
    static void chooseNew(QWidget* w, const char* action)
    {
        // The action is looked up by object name among the children of bt_yeni's menu; a missing
        // one fails with that name.
        auto* a = w->findChild<QToolButton*>("bt_yeni")->menu()->findChild<QAction*>(action);
        QVERIFY2(a, action);
        a->trigger();
    }

private slots:
    void initTestCase()
    {
        fx_.open();
        fx_.firma->Tbl_Kullanicilar->open();
        // QVERIFY returns from initTestCase on failure, which skips the window registration and
        // the two accounts.
        QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
        // The master and ledger windows are registered once here, before any command or document
        // is opened in the tests.
        master::registerWindows();
        ledgers::registerWindows();
        a_ = addAccount("ALFA TİCARET");
        b_ = addAccount("BETA GIDA");
    }

    // Every kind from its main-menu command: the window as the kind says, the balance box
    // following the amount before anything is saved, and on "Kaydet" exactly the account rows
    // of the kind. Changing the saved receipt moves its rows; deleting it takes them away.
    void kinds_data()
    {
        QTest::addColumn<int>("cmd");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("side"); // 1 debit, 2 credit; 0 transfer
        using shell::Cmd;
        // tipi is the kind code stored on the rows. side says which column takes the amount,
        // matching BORC_ALACAK 1 for debit and 2 for credit; 0 marks the transfer, which writes
        // one row of each.
        QTest::newRow("borç dekontu") << int(Cmd::BorcDekontu) << 1 << "BORÇ DEKONTU" << 1;
        QTest::newRow("alacak dekontu") << int(Cmd::AlacakDekontu) << 2 << "ALACAK DEKONTU" << 2;
        QTest::newRow("tahsilat") << int(Cmd::Tahsilat) << 3 << "TAHSİLAT" << 2;
        QTest::newRow("ödeme") << int(Cmd::Odeme) << 4 << "ÖDEME" << 1;
        QTest::newRow("açılış borç") << int(Cmd::AcilisBorc) << 5 << "AÇILIŞ BORÇ" << 1;
        QTest::newRow("açılış alacak") << int(Cmd::AcilisAlacak) << 6 << "AÇILIŞ ALACAK" << 2;
        QTest::newRow("devir borç") << int(Cmd::DevirBorc) << 7 << "DEVİR BORÇ" << 1;
        QTest::newRow("devir alacak") << int(Cmd::DevirAlacak) << 8 << "DEVİR ALACAK" << 2;
        QTest::newRow("cari virman") << int(Cmd::CariVirman) << 9 << "CARİ VİRMAN" << 0;
    }
    void kinds()
    {
        QFETCH(int, cmd);
        QFETCH(int, tipi);
        QFETCH(QString, shown);
        QFETCH(int, side);
        const bool transfer = side == 0;
        ui::ScriptedResponder answers;
        // Earlier data rows and tests leave receipts on both accounts, so the balances and the
        // cash row count are taken just before this row acts.
        const double aBefore = balance(a_), bBefore = balance(b_);
        const int cashRows = committed("select count(*) from kasa_hareket").toInt();
        // The document number carries the kind, for example CF-9 for the transfer, so the receipts
        // of different data rows can be told apart.
        const QString evrak = QStringLiteral("CF-%1").arg(tipi);
        QVariant id;
        TFrm_Ana_Form main;
        // The handler runs while the modal is open; the guard cancels the window when a failed
        // check returns from the lambda early, so main.run can return.
        testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            QCOMPARE(w->windowTitle(), QStringLiteral("Cari İşlemler"));
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), shown);
            QVERIFY(!w->findChild<QComboBox*>("cb_tipi")->isEnabled());
            // The transfer relabels the first account box and shows the second one; the plain
            // kinds hide it.
            QCOMPARE(w->findChild<QLabel*>("lb_cari")->text(), transfer ? "Borçlu Hesap :" : "Cari Hesap :");
            QCOMPARE(w->findChild<ui::LookupCombo*>("lc_virman_cari")->isVisible(), transfer);
            QCOMPARE(w->document()->headerValue("TARIH").toDate(), QDate::currentDate());
            // Plain kinds preset BORC_ALACAK to their side; a transfer leaves it null because it
            // writes both sides.
            if (!transfer)
                QCOMPARE(w->document()->headerValue("BORC_ALACAK").toInt(), side);
            else
                QVERIFY(w->document()->headerValue("BORC_ALACAK").isNull());
            // The id is known before anything is saved, and the count query below shows no
            // cari_fis row has it yet.
            id = w->document()->id();

            type(w->findChild<QLineEdit*>("ed_evrak_no"), evrak);
            type(w->findChild<QLineEdit*>("ed_aciklama"), "deneme");
            w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
            if (transfer)
                w->findChild<ui::LookupCombo*>("lc_virman_cari")->setKey(b_);
            // Before an amount is typed, the box shows the account's stored balance.
            QCOMPARE(w->findChild<ui::NumberEdit*>("ne_bakiye")->number(), aBefore);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(100.0);
            // The box includes the receipt being edited (debit raises, credit lowers).
            QCOMPARE(w->findChild<ui::NumberEdit*>("ne_bakiye")->number(), aBefore + (side == 2 ? -100.0 : 100.0));
            QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", id}}).toInt(), 0);
            // Saving closes the window, which is why instance is empty once main.run returns.
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        // run opens the modal for the command and returns only after it closes, so the handler has
        // already run by the next line.
        main.run(shell::Cmd(cmd));
        QVERIFY(opened.happened());
        QVERIFY(!TFrm_Cari_Fis::instance);
        // Any message box raised along the way fails the test, with the box texts joined by |.
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));

        // Sorted by BORC_ALACAK, so a transfer's debit row, for a_, comes before its credit row,
        // for b_.
        const QString rowsSql = "select cari_id, borc_alacak, borc, alacak, tutar, tipi, islem_yeri, evrak_no, aciklama, tarih "
                                "from cari_hareket where cari_fis_id = :ID order by borc_alacak";
        QList<QVariantMap> rows = committedRows(rowsSql, {{"ID", id}});
        QCOMPARE(rows.size(), transfer ? 2 : 1);
        for (const QVariantMap& r : rows) {
            const int ba = r["BORC_ALACAK"].toInt();
            QCOMPARE(r["CARI_ID"].toInt(), transfer && ba == 2 ? b_ : a_);
            if (!transfer)
                QCOMPARE(ba, side);
            // Only the column of the row's side holds the amount; TUTAR holds it on every row.
            QCOMPARE(r["BORC"].toDouble(), ba == 1 ? 100.0 : 0.0);
            QCOMPARE(r["ALACAK"].toDouble(), ba == 2 ? 100.0 : 0.0);
            QCOMPARE(r["TUTAR"].toDouble(), 100.0);
            QCOMPARE(r["TIPI"].toInt(), tipi);
            QCOMPARE(r["ISLEM_YERI"].toInt(), 1);
            QCOMPARE(r["EVRAK_NO"].toString(), evrak);
            QCOMPARE(r["ACIKLAMA"].toString(), QStringLiteral("deneme"));
            QCOMPARE(r["TARIH"].toDate(), QDate::currentDate());
        }
        // With aBefore at 0, a credit kind leaves -100 and a debit kind 100; a transfer also
        // lowers b_ by 100.
        QCOMPARE(balance(a_), aBefore + (side == 2 ? -100.0 : 100.0));
        QCOMPARE(balance(b_), bBefore - (transfer ? 100.0 : 0.0));
        QCOMPARE(committed("select count(*) from kasa_hareket").toInt(), cashRows); // no cash box moves

        // Edited: a new amount; a plain receipt moves to the other account.
        testsupport::OnModal<TFrm_Cari_Fis> edited([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // The amount drops to 40; a plain receipt also moves from a_ to b_, while a transfer
            // keeps its two accounts.
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(40.0);
            if (!transfer)
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(b_);
            w->findChild<QPushButton*>("bt_kaydet")->click();
        });
        // Opening in edit mode through the registry shows the same window modally, and the handler
        // above drives it.
        QVERIFY(documents::openDocument({store::DocumentTable::CariFis, id, documents::OpenMode::Edit, nullptr}));
        QVERIFY(edited.happened());
        rows = committedRows(rowsSql, {{"ID", id}});
        QCOMPARE(rows.size(), transfer ? 2 : 1);
        for (const QVariantMap& r : rows) {
            // Each row holds 40 in one column and 0 in the other, so the sum is 40.
            QCOMPARE(r["BORC"].toDouble() + r["ALACAK"].toDouble(), 40.0);
            // A transfer keeps its debit row on a_ and its credit row on b_; a plain receipt now
            // sits wholly on b_.
            QCOMPARE(r["CARI_ID"].toInt(), transfer && r["BORC_ALACAK"].toInt() == 1 ? a_ : b_);
        }
        // a_ ends at aBefore + 40 for the transfer, and back at aBefore for a plain receipt, whose
        // row moved to b_.
        QCOMPARE(balance(a_), aBefore + (transfer ? 40.0 : 0.0));

        documents::Document doc(fx_.dm.get(), store::DocumentTable::CariFis);
        QVERIFY(doc.open(id, documents::OpenMode::Edit));
        // Removing through a Document, with no window, takes the account rows with it and brings
        // both balances back.
        doc.remove();
        QCOMPARE(committed("select count(*) from cari_hareket where cari_fis_id = :ID", {{"ID", id}}).toInt(), 0);
        QCOMPARE(balance(a_), aBefore);
        QCOMPARE(balance(b_), bBefore);
    }

    // The checks, as a table.
    void checks_data()
    {
        QTest::addColumn<bool>("cash");
        QTest::addColumn<int>("tipi");
        QTest::addColumn<QVariant>("first");  // CARI_ID / KASA_ID
        QTest::addColumn<QVariant>("second"); // VIRMAN_CARI_ID / VIRMAN_KASA_ID
        QTest::addColumn<QVariant>("cari");   // KASA_FIS.CARI_ID
        QTest::addColumn<int>("refusal");
        // none is a null QVariant.
        const QVariant none;
        // Each row pairs a kind code and the chosen ids with the expected refusal; cash rows go to
        // checkCashReceipt, where first is the cash box and cari the account.
        QTest::newRow("tahsilat, hesapsız") << false << 3 << none << none << none << int(Refusal::NoAccount);
        QTest::newRow("tahsilat") << false << 3 << QVariant(5) << none << none << int(Refusal::None);
        // An id of 0 is refused just as a null one is.
        QTest::newRow("açılış alacak, hesap 0") << false << 6 << QVariant(0) << none << none << int(Refusal::NoAccount);
        // With both sides empty the credit side is reported first; the missing debit side shows
        // only once the credit side is filled.
        QTest::newRow("virman, ikisi boş") << false << 9 << none << none << none << int(Refusal::NoCreditAccount);
        QTest::newRow("virman, borçlu boş") << false << 9 << none << QVariant(5) << none << int(Refusal::NoAccount);
        QTest::newRow("virman, aynı hesap") << false << 9 << QVariant(5) << QVariant(5) << none << int(Refusal::SameAccount);
        QTest::newRow("virman") << false << 9 << QVariant(5) << QVariant(6) << none << int(Refusal::None);
        // 92 and 93 need only a cash box; 90 and 91 also need an account in cari.
        QTest::newRow("diğer tahsilat, kasasız") << true << 92 << none << none << none << int(Refusal::NoCashBox);
        QTest::newRow("diğer ödeme") << true << 93 << QVariant(1) << none << none << int(Refusal::None);
        QTest::newRow("cariden tahsilat, hesapsız") << true << 90 << QVariant(1) << none << none << int(Refusal::NoAccount);
        QTest::newRow("cariye ödeme, kasasız") << true << 91 << none << none << QVariant(7) << int(Refusal::NoCashBox);
        QTest::newRow("cariye ödeme") << true << 91 << QVariant(1) << none << QVariant(7) << int(Refusal::None);
        // The cash-box transfer keeps the same order as the account transfer: empty credit box
        // first, then debit box, then the same box on both sides.
        QTest::newRow("kasa virman, ikisi boş") << true << 98 << none << none << none << int(Refusal::NoCreditBox);
        QTest::newRow("kasa virman, borçlu boş") << true << 98 << none << QVariant(2) << none << int(Refusal::NoCashBox);
        QTest::newRow("kasa virman, aynı kasa") << true << 98 << QVariant(2) << QVariant(2) << none << int(Refusal::SameCashBox);
        QTest::newRow("kasa virman") << true << 98 << QVariant(1) << QVariant(2) << none << int(Refusal::None);
    }
    void checks()
    {
        QFETCH(bool, cash);
        QFETCH(int, tipi);
        QFETCH(QVariant, first);
        QFETCH(QVariant, second);
        QFETCH(QVariant, cari);
        QFETCH(int, refusal);
        // The check functions are called directly, without a window or the database.
        const Refusal r = cash ? ledgers::checkCashReceipt(tipi, first, second, cari) : ledgers::checkAccountReceipt(tipi, first, second);
        QCOMPARE(int(r), refusal);
    }

    // A transfer is refused until both sides name two different accounts; the empty side takes
    // the focus, the window stays and nothing is visible elsewhere.
    void transferRefusals()
    {
        ui::ScriptedResponder answers;
        QVariant id;
        testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            id = w->document()->id();
            auto* kaydet = w->findChild<QPushButton*>("bt_kaydet");
            auto* cari = w->findChild<ui::LookupCombo*>("lc_cari");
            auto* virman = w->findChild<ui::LookupCombo*>("lc_virman_cari");
            // With both boxes empty, the message asks for an account and the focus goes to the
            // transfer box, the credit side, matching the order in checks.
            kaydet->click();
            QCOMPARE(answers.last().text, QStringLiteral("Cari Hesap Seçiniz !"));
            QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
            QCOMPARE(answers.last().icon, ui::MessageIcon::Warning);
            QCOMPARE(w->focusWidget(), virman);
            // With the credit side filled, the same message now moves the focus to the debit box.
            virman->setKey(a_);
            kaydet->click();
            QCOMPARE(answers.last().text, QStringLiteral("Cari Hesap Seçiniz !"));
            QCOMPARE(w->focusWidget(), cari);
            cari->setKey(a_);
            kaydet->click();
            // The same account on both sides is refused; the window stays open and the receipt is
            // still not in the database.
            QCOMPARE(answers.last().text, QStringLiteral("Borçlu ve Alacaklı Hesap Aynı Olamaz !"));
            QVERIFY(w->isVisible());
            QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", id}}).toInt(), 0);
            // Debit b_ and credit a_ now differ, so the save goes through and the window closes.
            cari->setKey(b_);
            kaydet->click();
            QVERIFY(!w->isVisible());
        });
        TFrm_Cari_Fis::openNew(codes::CariFisTipi::CariVirman, nullptr);
        QVERIFY(opened.happened());
        // Exactly the three refusals; the final save raises no box.
        QCOMPARE(answers.boxes().size(), 3);
        // The saved transfer wrote one debit row and one credit row.
        QCOMPARE(committed("select count(*) from cari_hareket where cari_fis_id = :ID", {{"ID", id}}).toInt(), 2);
    }

    // "Yeni" saves the receipt on screen only after the same check as "Kaydet"; refused, the
    // receipt stays on screen. Answered "Hayır" the receipt is dropped; a new one starts.
    void yeniChecksAndSaves()
    {
        ui::ScriptedResponder answers;
        QVariant first, second, third;
        testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            first = w->document()->id();
            // Answers are queued before the click that raises the question; Yes asks to save the
            // Tahsilat receipt, which has no account yet.
            answers.enqueue(ui::MessageButton::Yes);
            chooseNew(w, "mi_odeme");
            QCOMPARE(answers.boxes().at(0).caption, QStringLiteral("Onay"));
            // The first box is the confirmation and the last the refusal; the same receipt and
            // kind stay on screen.
            QCOMPARE(answers.last().text, QStringLiteral("Cari Hesap Seçiniz !"));
            QCOMPARE(w->document()->id(), first);
            QCOMPARE(w->document()->tipi(), int(codes::CariFisTipi::Tahsilat));

            // No drops the unsaved receipt and starts an Ödeme one with a new id, and the combo
            // follows the kind.
            answers.enqueue(ui::MessageButton::No);
            chooseNew(w, "mi_odeme");
            second = w->document()->id();
            QVERIFY(second != first);
            QCOMPARE(w->document()->tipi(), int(codes::CariFisTipi::Odeme));
            QCOMPARE(w->findChild<QComboBox*>("cb_tipi")->currentText(), QStringLiteral("ÖDEME"));

            w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(15.0);
            // Now with an account and 15, Yes saves the Ödeme receipt before the transfer starts;
            // the label change shows the window took the transfer's layout.
            answers.enqueue(ui::MessageButton::Yes);
            chooseNew(w, "mi_cari_virman");
            third = w->document()->id();
            QVERIFY(third != second);
            QCOMPARE(w->findChild<QLabel*>("lb_cari")->text(), QStringLiteral("Borçlu Hesap :"));
            // İptal drops the third, unsaved receipt and closes the window.
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Cari_Fis::openNew(codes::CariFisTipi::Tahsilat, nullptr);
        QVERIFY(opened.happened());
        // Only the second receipt reached the database, with its amount of 15.
        QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", first}}).toInt(), 0);
        QCOMPARE(committed("select tutar from cari_fis where id = :ID", {{"ID", second}}).toDouble(), 15.0);
        QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", third}}).toInt(), 0);
    }

    // "İncele": nothing can be changed and nothing is written.
    void viewWritesNothing()
    {
        // The receipt is made and saved without any window; the committed reads at the end show
        // that this save was committed.
        ledgers::Receipt r(fx_.dm.get(), store::DocumentTable::CariFis);
        r.document()->start(codes::CariFisTipi::BorcDekontu);
        r.document()->setHeaderValue("CARI_ID", a_);
        r.document()->setHeaderValue("TUTAR", 12.5);
        r.save();
        const QVariant id = r.document()->id();

        ui::ScriptedResponder answers;
        testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            // In view mode each input checked here is disabled or read-only.
            QVERIFY(w->document()->isViewOnly());
            QVERIFY(!w->findChild<QPushButton*>("bt_kaydet")->isEnabled());
            QVERIFY(!w->findChild<QToolButton*>("bt_yeni")->isEnabled());
            QVERIFY(!w->findChild<QPushButton*>("bt_yeni_cari")->isEnabled());
            QVERIFY(!w->findChild<ui::LookupCombo*>("lc_cari")->isEnabled());
            QVERIFY(w->findChild<QLineEdit*>("ed_evrak_no")->isReadOnly());
            QCOMPARE(w->findChild<ui::NumberEdit*>("ne_tutar")->number(), 12.5);
            // QAbstractButton::click does nothing on a disabled button, so this checks that the
            // changed amount reaches the database by no other path.
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(99.0);
            w->findChild<QPushButton*>("bt_kaydet")->click();
            // Escape and the close box do not leave; "İptal" does.
            QTest::keyClick(w, Qt::Key_Escape);
            QVERIFY(w->isVisible());
            // close() is refused as well; only the İptal button ends the modal.
            w->close();
            QVERIFY(w->isVisible());
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        QVERIFY(documents::openDocument({store::DocumentTable::CariFis, id, documents::OpenMode::View, nullptr}));
        QVERIFY(opened.happened());
        QVERIFY(answers.boxes().isEmpty());
        // Both the receipt and its account row keep 12.5.
        QCOMPARE(committed("select tutar from cari_fis where id = :ID", {{"ID", id}}).toDouble(), 12.5);
        QCOMPARE(committed("select borc from cari_hareket where cari_fis_id = :ID", {{"ID", id}}).toDouble(), 12.5);
    }

    // The list from the main window: empty until "Sorgula"; a typed '%' matches itself;
    // "Kopyala" stores a copy only when saved; "Sil" asks, then takes the receipt and its rows.
    void list()
    {
        // Y%Z and YQZ differ only where a % wildcard would match any character, so a single hit
        // shows the % was taken literally.
        for (const char* no : {"Y%Z", "YQZ"}) {
            ledgers::Receipt r(fx_.dm.get(), store::DocumentTable::CariFis);
            r.document()->start(codes::CariFisTipi::Tahsilat);
            r.document()->setHeaderValues({{"CARI_ID", a_}, {"TUTAR", 7.0}, {"EVRAK_NO", no}, {"ACIKLAMA", "kopya"}});
            r.save();
        }
        ui::ScriptedResponder answers;
        TFrm_Ana_Form main;
        // The command opens the list as a non-modal window reached through its instance; the guard
        // closes it even when a check fails.
        main.run(shell::Cmd::CariFisListesi);
        TFrm_Cari_Fis_Liste* w = TFrm_Cari_Fis_Liste::instance.get();
        QVERIFY(w);
        const auto closeList = qScopeGuard([] {
            if (TFrm_Cari_Fis_Liste::instance)
                TFrm_Cari_Fis_Liste::instance->close();
        });
        QCOMPARE(w->windowTitle(), QStringLiteral("Cari Fiş Listesi"));
        QCOMPARE(w->grid()->rowCount(), 0);
        // No query has run yet, so the grid is empty and both buttons answer with a box.
        w->findChild<QPushButton*>("bt_duzenle")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Kayıt bulunamadı !"));
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().text, QStringLiteral("Silinecek kayıt bulunumadı !"));

        // y%z is in lower case and contains %, yet it matches only Y%Z.
        w->findChild<QLineEdit*>("ed_evrak_no")->setText("y%z");
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(w->currentValue("EVRAK_NO").toString(), QStringLiteral("Y%Z"));
        QCOMPARE(w->currentValue("UNVANI").toString(), QStringLiteral("ALFA TİCARET"));
        const QVariant original = w->currentValue("ID");

        QVariant copy;
        // Kopyala opens a new receipt filled from the current row; its id is new, and it is not
        // stored until Kaydet.
        testsupport::OnModal<TFrm_Cari_Fis> copied([&](TFrm_Cari_Fis* f) {
            const auto leave = qScopeGuard([f] { cancelIfOpen(f); });
            copy = f->document()->id();
            QVERIFY(copy != original);
            QCOMPARE(f->findChild<QLineEdit*>("ed_evrak_no")->text(), QStringLiteral("Y%Z"));
            QCOMPARE(f->findChild<ui::LookupCombo*>("lc_cari")->key().toInt(), a_);
            QCOMPARE(f->findChild<QComboBox*>("cb_tipi")->currentText(), QStringLiteral("TAHSİLAT"));
            QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", copy}}).toInt(), 0);
            f->findChild<QPushButton*>("bt_kaydet")->click();
        });
        w->findChild<QPushButton*>("bt_kopyala")->click();
        QVERIFY(copied.happened());
        QCOMPARE(w->grid()->rowCount(), 2); // the list re-read after the save
        // The copy's account row puts 7 on the credit side, as the Tahsilat original does, and the
        // copy keeps the description.
        QCOMPARE(committed("select alacak from cari_hareket where cari_fis_id = :ID", {{"ID", copy}}).toDouble(), 7.0);
        QCOMPARE(committed("select aciklama from cari_fis where id = :ID", {{"ID", copy}}).toString(), QStringLiteral("kopya"));

        // Row 0 is the original, as the counts afterwards show.
        w->grid()->setCurrentRow(0);
        // No keeps both rows; the second click, with no answer queued, goes on to delete the row.
        answers.enqueue(ui::MessageButton::No);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(answers.last().caption, QStringLiteral("Dikkat"));
        QCOMPARE(w->grid()->rowCount(), 2);
        w->findChild<QPushButton*>("bt_sil")->click();
        QCOMPARE(w->grid()->rowCount(), 1);
        QCOMPARE(committed("select count(*) from cari_fis where id = :ID", {{"ID", original}}).toInt(), 0);
        QCOMPARE(committed("select count(*) from cari_hareket where cari_fis_id = :ID", {{"ID", original}}).toInt(), 0);

        // Kind and side filters.
        w->findChild<QLineEdit*>("ed_evrak_no")->clear();
        // The description filter is typed in upper case and matches the two stored in lower case:
        // the copy and YQZ, the original being gone.
        w->findChild<QLineEdit*>("ed_aciklama")->setText("KOPYA");
        auto* side = w->findChild<QComboBox*>("cb_hareket_tipi");
        // Both are Tahsilat receipts with credit rows, so Borç finds none and Alacak finds both.
        side->setCurrentIndex(side->findText("Borç"));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 0);
        side->setCurrentIndex(side->findText("Alacak"));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);
        // A date range counts only with both bounds, and includes them.
        auto* from = w->findChild<ui::DateEdit*>("de_ftarih");
        auto* to = w->findChild<ui::DateEdit*>("de_etarih");
        // With only the start bound set, the range is ignored. An end of yesterday matches
        // nothing, and an end of today matches both, since the receipts carry today's date.
        from->setDate(QDate::currentDate().addDays(-3));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);
        to->setDate(QDate::currentDate().addDays(-1));
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 0);
        to->setDate(QDate::currentDate());
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);
        auto* kinds = w->findChild<ui::KindChooser*>("lb_tipler");
        // Ödeme alone finds nothing; adding Tahsilat brings both back.
        kinds->setChosen({codes::CariFisTipi::Odeme});
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 0);
        kinds->setChosen({codes::CariFisTipi::Tahsilat, codes::CariFisTipi::Odeme});
        w->findChild<QPushButton*>("bt_sorgula")->click();
        QCOMPARE(w->grid()->rowCount(), 2);
    }

    // A collection printed through the report runner: the template of its kind, the account,
    // the amount and the account's totals.
    void print()
    {
        // The receipt is filled but never saved; cancel at the end drops it.
        ledgers::Receipt r(fx_.dm.get(), store::DocumentTable::CariFis);
        r.document()->start(codes::CariFisTipi::Tahsilat);
        r.document()->setHeaderValues({{"CARI_ID", a_}, {"TUTAR", 1234.5}, {"EVRAK_NO", "TM-1"}, {"ACIKLAMA", "Elden tahsilat"}});
        // Templates are picked by kind code; 3, 7 and 8 are checked here.
        QCOMPARE(ledgers::receiptTemplate(store::DocumentTable::CariFis, 3), QStringLiteral("tahsilat.fr3"));
        QCOMPARE(ledgers::receiptTemplate(store::DocumentTable::CariFis, 7), QStringLiteral("borc_dekont.fr3"));
        QCOMPARE(ledgers::receiptTemplate(store::DocumentTable::CariFis, 8), QStringLiteral("alacak_dekont.fr3"));
        QTemporaryDir tmp;
        const QString pdf = testsupport::outputPath(tmp, "cari_tahsilat.pdf");
        ui::ScriptedResponder answers;
        // Variables and sources both come from the unsaved document, so the PDF shows values held
        // only in memory.
        fx_.rp->setOutputVariables(ledgers::receiptVariables(*r.document()));
        QVERIFY(fx_.rp->exportPdf("tahsilat.fr3", ledgers::receiptSources(*r.document(), fx_.rp.get()), pdf));
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(text.contains("TAHSİLAT MAKBUZU"), qPrintable(text));
        QVERIFY(text.contains("ALFA TİCARET"));
        // The amount is printed with a dot for thousands and a comma for decimals.
        QVERIFY(text.contains("1.234,50"));
        QVERIFY(text.contains("Elden tahsilat"));
        QVERIFY(text.contains("BİNİKİYÜZOTUZDÖRT"));
        // When ROZUZA_SHOTS is set, the PDF is also turned into a PNG there with pdftoppm; its
        // exit status is not checked.
        const QString shots = qEnvironmentVariable("ROZUZA_SHOTS");
        if (!shots.isEmpty())
            QProcess::execute("pdftoppm", {"-png", "-r", "80", "-singlefile", pdf, shots + "/cari_tahsilat_pdf"});
        r.document()->cancel();
    }

    // "Yazdır" in the window: the transfer's template, both accounts, the amount typed a moment
    // ago (read in the receipt's own transaction, before any save).
    void printFromWindow()
    {
        QTemporaryDir tmp;
        const QString pdf = testsupport::outputPath(tmp, "cari_virman.pdf");
        ui::ScriptedResponder answers;
        QString exportError;
        testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
            const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
            w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
            w->findChild<ui::LookupCombo*>("lc_virman_cari")->setKey(b_);
            w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(321.0);
            // The preview is a modal opened from within the receipt's modal, so its handler is set
            // up inside the first one; it exports and then accepts, handing control back to the
            // receipt window.
            testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
                d->exportPdf(pdf, &exportError);
                d->accept();
            });
            w->findChild<QPushButton*>("bt_yazdir")->click();
            QVERIFY(preview.happened());
            // Cancelled afterwards, so the transfer is printed but never saved.
            w->findChild<QPushButton*>("bt_iptal")->click();
        });
        TFrm_Cari_Fis::openNew(codes::CariFisTipi::CariVirman, nullptr);
        QVERIFY(opened.happened());
        // The export error is checked after the windows have closed, where a failed QVERIFY2 ends
        // the test itself.
        QVERIFY2(exportError.isEmpty(), qPrintable(exportError));
        QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
        const QString text = testsupport::pdfText(pdf);
        QVERIFY2(text.contains("CARİ VİRMAN"), qPrintable(text));
        QVERIFY(text.contains("ALFA TİCARET"));
        QVERIFY(text.contains("BETA GIDA"));
        QVERIFY(text.contains("321,00"));
        QVERIFY(text.contains("ÜÇYÜZYİRMİBİR"));
    }

    // Pictures for the eye (ROZUZA_SHOTS): the window for a plain receipt and a transfer, the list.
    void pictures()
    {
        const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
        // Without ROZUZA_SHOTS the test is skipped, not failed.
        if (dir.isEmpty())
            QSKIP("ROZUZA_SHOTS not set");
        QDir().mkpath(dir);
        // 3 is a plain receipt and 9 a transfer, which also needs the second account.
        for (int tipi : {3, 9}) {
            testsupport::OnModal<TFrm_Cari_Fis> opened([&](TFrm_Cari_Fis* w) {
                const auto leave = qScopeGuard([w] { cancelIfOpen(w); });
                w->findChild<ui::LookupCombo*>("lc_cari")->setKey(a_);
                if (tipi == 9)
                    w->findChild<ui::LookupCombo*>("lc_virman_cari")->setKey(b_);
                w->findChild<ui::NumberEdit*>("ne_tutar")->setValue(250.0);
                // The short wait lets the window paint before grab().
                QTest::qWait(50);
                w->grab().save(QStringLiteral("%1/cari_fis_%2.png").arg(dir).arg(tipi));
                w->findChild<QPushButton*>("bt_iptal")->click();
            });
            TFrm_Cari_Fis::openNew(tipi, nullptr);
            QVERIFY(opened.happened());
        }
        // The list opens without a modal loop, so it is driven and closed directly.
        auto* l = TFrm_Cari_Fis_Liste::open(nullptr);
        l->findChild<QPushButton*>("bt_sorgula")->click();
        l->resize(1280, 700);
        QTest::qWait(50);
        l->grab().save(dir + "/cari_fis_liste.png");
        l->close();
    }
};

// QTEST_MAIN builds the application object the windows need and runs each private slot in turn.
QTEST_MAIN(TstCariFis)
#include "tst_cari_fis.moc"
