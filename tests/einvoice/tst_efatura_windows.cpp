// "e-Fatura / e-Arşiv Oluştur" on the invoice list and editor of the demo company, the list's state
// columns and filter, and an issued invoice opening for viewing only.
#include "documents/invoicerows.h"
#include "reports/modal.h"

#include "data/dataset.h"
#include "documents/fatura.h"
#include "documents/fatura_liste.h"
#include "documents/opener.h"
#include "documents/registration.h"
#include "master/registration.h"
#include "ui/datagrid.h"
#include "ui/dateedit.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QtTest>

using namespace codes::Tipi;

// All tests share one database, so invoices from earlier tests remain; each test searches its own
// date range (May, July, August) so that its queries see only the invoices it made.
class TstEFaturaWindows : public QObject {
    Q_OBJECT

    InvoiceRows db_;
    int alici_ = 0, urun_ = 0;

    // A cari of 0 means the default buyer alici_; the direction follows the type, 1 for odd and 2
    // for even. Every sale gets one line of product urun_.
    int sale(int tipi, QDate date, const QString& no, int cari = 0)
    {
        const int id = db_.addInvoice({tipi, tipi % 2 ? 1 : 2, date, no, cari ? cari : alici_});
        db_.addLine(id, urun_, 2, 50, 20);
        return id;
    }
    // A NULL efatura_no comes back as an empty string, which the tests read as "not issued".
    QString number(int id) { return db_.scalar("select efatura_no from fatura where id = :I", {{"I", id}}).toString(); }
    // Finds the action by object name and fires it as the menu would.
    static void trigger(QWidget* w, const char* action) { w->findChild<QAction*>(QLatin1String(action))->trigger(); }
    // Values of one field in the order the list currently shows its result rows.
    static QStringList column(TFrm_Fatura_Liste& w, const char* field)
    {
        QStringList out;
        for (int r = 0; r < w.result()->rowCount(); ++r)
            out << w.result()->value(r, QLatin1String(field)).toString();
        return out;
    }

private slots:
    // The windows must be registered before any list or editor opens them.
    void initTestCase()
    {
        db_.open();
        master::registerWindows();
        documents::registerWindows();
        // The company as Şirket Bilgilerim keeps it.
        data::Query::execute(db_.fx.firma->IBDatabase, db_.fx.firma->IBTransaction,
                             "update firma_tanim set vergi_no = '9876543217', vergi_dairesi = 'KADIKÖY', ilce = :D, il = :C, "
                             "efatura_onek = 'ABC', earsiv_onek = 'EAR' where firma_kodu = 'DEMO'",
                             {{"D", QStringLiteral("Üsküdar")}, {"C", QStringLiteral("İSTANBUL")}});
        // The update is committed and the current company row refreshed, so the windows read the
        // new tax number, district and prefixes.
        db_.fx.firma->IBTransaction->commit();
        db_.fx.firma->Tbl_Firmalar->refreshCurrent();
        alici_ = db_.addAccount(QStringLiteral("ŞEN GIDA İÇ VE DIŞ TİC. A.Ş."), "C-E1");
        db_.exec("update cari set vergi_no = '1234567890', ilce = :D, sehir = :C, efatura_mukellefi = 'True' where id = :I",
                 {{"D", QStringLiteral("Çankaya")}, {"C", QStringLiteral("ANKARA")}, {"I", alici_}});
        urun_ = db_.addProduct(QStringLiteral("ÇAY 500 GR"), "CAY-1");
    }

    // "Listedeki Tüm Faturalar": every sales invoice the search found that is not issued yet.
    void listIssuesTheSearchedRange()
    {
        // The May 1–31 search finds s1, s2 and alis; later falls in June and stays outside the
        // range.
        const int s1 = sale(SatisFatura, QDate(2026, 5, 10), "E-1");
        const int s2 = sale(ToptanSatisFatura, QDate(2026, 5, 11), "E-2");
        const int alis = sale(AlisFatura, QDate(2026, 5, 12), "E-3");
        const int later = sale(SatisFatura, QDate(2026, 6, 1), "E-4");
        QTemporaryDir folder;
        ui::ScriptedFileDialogs dialogs;
        // Only one folder answer is queued; the later requests().size() == 1 check proves that the
        // second run asked for none.
        dialogs.enqueue(folder.path());
        ui::ScriptedResponder answers;

        TFrm_Fatura_Liste w;
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 5, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 5, 31));
        w.bt_sorgulaClick();
        QCOMPARE(w.result()->rowCount(), 3);
        trigger(&w, "mi_efatura_tumu");

        QCOMPARE(dialogs.last().kind, ui::FileRequest::Folder);
        // Numbers are the prefix, the year and a nine-digit counter: "ABC" + "2026" + "000000001",
        // assigned in list order.
        QCOMPARE(number(s1), QStringLiteral("ABC2026000000001"));
        QCOMPARE(number(s2), QStringLiteral("ABC2026000000002"));
        // The AlisFatura invoice is in the result but is not issued, and the June one is outside
        // the search.
        QVERIFY(number(alis).isEmpty());
        QVERIFY(number(later).isEmpty());
        QCOMPARE(QDir(folder.path()).entryList({"*.xml"}, QDir::Files),
                 (QStringList{"ABC2026000000001.xml", "ABC2026000000002.xml"}));
        QVERIFY2(answers.last().text.startsWith("2 fatura oluşturuldu"), qPrintable(answers.last().text));
        // The list re-read: state columns and the filter on them.
        QCOMPARE(column(w, "EFATURA_NO"), (QStringList{"ABC2026000000001", "ABC2026000000002", ""}));
        QCOMPARE(column(w, "ETTN")[0].size(), 36);
        auto* state = w.findChild<QComboBox*>("cb_efatura");
        // Index 2 keeps the issued rows and index 1 only the unissued E-3; index 0 below shows all
        // of them again.
        state->setCurrentIndex(2);
        w.bt_sorgulaClick();
        QCOMPARE(column(w, "EVRAK_NO"), (QStringList{"E-1", "E-2"}));
        state->setCurrentIndex(1);
        w.bt_sorgulaClick();
        QCOMPARE(column(w, "EVRAK_NO"), QStringList{"E-3"});

        // Nothing left to issue in the range: said so, no dialog.
        state->setCurrentIndex(0);
        w.bt_sorgulaClick();
        trigger(&w, "mi_efatura_tumu");
        QCOMPARE(answers.last().text, QStringLiteral("e-Fatura / e-Arşiv oluşturulacak fatura yok."));
        QCOMPARE(dialogs.requests().size(), 1);

        // An issued invoice cannot be deleted from the list.
        answers.enqueue(ui::MessageButton::Yes);
        w.findChild<QLineEdit*>("ed_evrak_no")->setText("E-1");
        w.bt_sorgulaClick();
        w.bt_silClick();
        QVERIFY2(answers.last().text.contains("silinemez"), qPrintable(answers.last().text));
        QCOMPARE(db_.scalar("select count(*) from fatura where id = :I", {{"I", s1}}).toInt(), 1);
    }

    // "Seçili Faturalar": the refused one says why, the other is issued.
    void listIssuesTheSelectedRows()
    {
        // The account is given a city but no district, which is why its invoice is refused.
        const int bad = db_.addAccount(QStringLiteral("İLÇESİZ LTD."), "C-E2");
        db_.exec("update cari set vergi_no = '7351273109', sehir = 'BURSA', efatura_mukellefi = 'True' where id = :I", {{"I", bad}});
        const int good = sale(SatisFatura, QDate(2026, 7, 1), "S-1");
        const int refused = sale(SatisFatura, QDate(2026, 7, 2), "S-2", bad);
        sale(SatisFatura, QDate(2026, 7, 3), "S-3"); // not selected
        QTemporaryDir folder;
        ui::ScriptedFileDialogs dialogs;
        dialogs.enqueue(folder.path());
        ui::ScriptedResponder answers;

        TFrm_Fatura_Liste w;
        w.findChild<ui::DateEdit*>("ed_ftarih")->setDate(QDate(2026, 7, 1));
        w.findChild<ui::DateEdit*>("ed_etarih")->setDate(QDate(2026, 7, 31));
        w.bt_sorgulaClick();
        QItemSelectionModel* sel = w.grid()->view()->selectionModel();
        // Rows 0 and 1 are selected, which relies on the list showing S-1 and S-2, dated July 1
        // and 2, first; S-3 stays unselected.
        sel->clearSelection();
        for (int r : {0, 1})
            sel->select(w.grid()->view()->model()->index(r, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        trigger(&w, "mi_efatura_secili");

        QVERIFY(!number(good).isEmpty());
        QVERIFY(number(refused).isEmpty());
        // Only the accepted invoice writes a file; the refused one leaves neither a number nor
        // XML.
        QCOMPARE(QDir(folder.path()).entryList({"*.xml"}, QDir::Files).size(), 1);
        const QString text = answers.last().text;
        QVERIFY2(text.contains("1 fatura oluşturuldu") && text.contains("Fatura S-2: Alıcı (İLÇESİZ LTD.) adresinin ilçesi boş."),
                 qPrintable(text));
        QCOMPARE(db_.scalar("select count(*) from fatura where evrak_no = 'S-3' and efatura_no is null").toInt(), 1);
    }

    // An issued invoice asked for editing opens for viewing, and the editor says what it is.
    void issuedInvoiceOpensForViewing()
    {
        const int id = sale(SatisFatura, QDate(2026, 8, 1), "V-1");
        QTemporaryDir folder;
        ui::ScriptedResponder answers;
        {
            ui::ScriptedFileDialogs dialogs;
            dialogs.enqueue(folder.path());
            // From the editor opened for viewing: issue, and the state line follows.
            bool seen = false;
            // The callback runs while the editor is shown modally. The guard clicks bt_iptal on
            // every exit, including a failed QVERIFY's early return, so the modal closes and
            // openDocument can return.
            testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
                const auto leave = qScopeGuard([w] { w->findChild<QPushButton*>("bt_iptal")->click(); });
                auto* button = w->findChild<QPushButton*>("bt_efatura");
                auto* state = w->findChild<QLabel*>("lb_efatura_durum");
                QVERIFY(button->isVisible() && button->isEnabled());
                QCOMPARE(state->text(), QStringLiteral("e-Fatura / e-Arşiv: düzenlenmedi"));
                // Issuing from the editor updates the label in place to the new number and
                // disables the button against a second issue.
                button->click();
                QVERIFY2(state->text().contains("ABC2026"), qPrintable(state->text()));
                QVERIFY(!button->isEnabled());
                seen = true;
            });
            QVERIFY(documents::openDocument({store::DocumentTable::Fatura, id, documents::OpenMode::View, nullptr}));
            // seen proves that the callback actually ran, since its checks cannot fail the test
            // otherwise.
            QVERIFY(seen);
        }
        const QString issued = number(id);
        QVERIFY(!issued.isEmpty());

        bool seen = false;
        testsupport::OnModal<TFrm_Fatura> opened([&](TFrm_Fatura* w) {
            const auto leave = qScopeGuard([w] { w->findChild<QPushButton*>("bt_iptal")->click(); });
            QVERIFY(w->document()->isViewOnly());
            QVERIFY(w->findChild<QLabel*>("lb_efatura_durum")->text().contains(issued));
            seen = true;
        });
        // Edit is requested, but the issued invoice opens view-only, and a message naming its
        // number says it can no longer be changed.
        QVERIFY(documents::openDocument({store::DocumentTable::Fatura, id, documents::OpenMode::Edit, nullptr}));
        QVERIFY(seen);
        // texts() gathers the messages from both openings, so they are joined before the search.
        QVERIFY2(answers.texts().join('\n').contains(QStringLiteral("(%1) ve artık değiştirilemez").arg(issued)),
                 qPrintable(answers.texts().join('\n')));
    }
};

QTEST_MAIN(TstEFaturaWindows)
#include "tst_efatura_windows.moc"
