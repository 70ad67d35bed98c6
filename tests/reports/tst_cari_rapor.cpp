// "Cari Sorgula": every mode run on a small company with known figures, read back from the
// printed PDF; the run's messages; the catalogue opened from the main window.
#include "reports/fixture.h"
#include "reports/modal.h"

#include "data/transaction.h"
#include "report/designer.h"
#include "report/previewdialog.h"
#include "reports/cari_rapor.h"
#include "reports/kasa_rapor.h"
#include "reports/raporlar.h"
#include "reports/registration.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/dateedit.h"
#include "ui/messageservice.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Criteria as a test row gives them; empty ones are left as the window starts.
struct Typed {
    // An empty string leaves the box as the window opened it; fill only writes text that is
    // non-empty.
    QString unvani = {};
    QString sehir = {};
    // True sets the cb_grup box to the group created in initTestCase, the one holding the three
    // test accounts.
    bool ourGroup = true;
    QDate ftarih = {};
    QDate etarih = {};
    QList<int> types = {};
    // Passed to the choice boxes as given, even when empty.
    QVariant sign = {};
    QVariant direction = {};
    bool pageBreak = false;
};

} // namespace
// Registers Typed with the meta-type system so it can be a QTest data column.
Q_DECLARE_METATYPE(Typed)

class TstCariRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void statementOrder_data();
    void statementOrder();
    void noRows();
    void databaseError();
    void variables();
    void design();
    void catalogue_data();
    void catalogue();

private:
    // Types the criteria into the window's page, runs "Raporla" and returns the PDF's text
    // (empty when no preview came up).
    QString run(TFrm_Cari_Rapor& w, const Typed& t);
    // Sets whichever criteria boxes exist on the current page, skips those the page lacks, and
    // returns the page's objectName.
    QString fill(TFrm_Cari_Rapor& w, const Typed& t);
    // Adds one account movement inside the given transaction and returns its generated id.
    int insertMove(data::Transaction& tr, int cari, const QDate& d, int tipi, double borc, double alacak, const QString& evrak);

    // Demo folder, company database and report data module, opened once in initTestCase and shared
    // by all tests.
    testsupport::ReportFixture fx_;
    // Holds the PDFs of the runs unless REPORT_KEEP_OUTPUT names another folder.
    QTemporaryDir out_;
    // Ids of the group and the three accounts created in initTestCase; 0 until then.
    int grup_ = 0, seker_ = 0, incir_ = 0, market_ = 0;
};

int TstCariRapor::insertMove(data::Transaction& tr, int cari, const QDate& d, int tipi, double borc, double alacak,
                             const QString& evrak)
{
    // The id is drawn from the generator in the same transaction, before the insert.
    const int id = data::Query::scalar(fx_.dm->IBDatabase, &tr, "select gen_id(gen_cari_hareket_id, 1) from rdb$database").toInt();
    // borc_alacak is 1 when borc is positive and 2 otherwise; tutar is borc + alacak, e.g. 1000 +
    // 0 = 1000 for B-1; aciklama repeats the document number.
    data::Query::execute(fx_.dm->IBDatabase, &tr,
                         "insert into cari_hareket (id, cari_id, tarih, tipi, borc_alacak, borc, alacak, tutar, evrak_no, aciklama) "
                         "values (:I, :C, :D, :T, :Y, :B, :A, :U, :E, :N)",
                         {{"I", id}, {"C", cari}, {"D", d}, {"T", tipi}, {"Y", borc > 0 ? 1 : 2}, {"B", borc}, {"A", alacak},
                          {"U", borc + alacak}, {"E", evrak}, {"N", QStringLiteral("açıklama %1").arg(evrak)}});
    return id;
}

// Three accounts of one group: ŞEKERCİ O'NEİL with movements before and inside March 2026,
// entered out of date order, one of them a sales invoice with a line; İNCİR with a receipt;
// %50 İNDİRİM without movements.
void TstCariRapor::initTestCase()
{
    // Builds the demo folder and opens the registry, company and report modules; it throws if any
    // step fails.
    fx_.open();
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    // Returns the next value of the named generator; every id below comes from it.
    auto next = [&](const char* gen) {
        return data::Query::scalar(db, &tr, QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(gen)).toInt();
    };
    grup_ = next("gen_cari_grup_id");
    data::Query::execute(db, &tr, "insert into cari_grup (pr_id, pr_name) values (:I, 'TOPTANCILAR')", {{"I", grup_}});
    auto account = [&](const QString& kodu, const QString& unvani, const QString& sehir) {
        const int id = next("gen_cari_id");
        data::Query::execute(db, &tr,
                             "insert into cari (id, kodu, unvani, sehir, cari_grup_id, telefon_1, adres) "
                             "values (:I, :K, :U, :S, :G, '0232 111 22 33', 'Kordon Cad. No: 5')",
                             {{"I", id}, {"K", kodu}, {"U", unvani}, {"S", sehir}, {"G", grup_}});
        return id;
    };
    // The names hold Turkish capitals and an apostrophe for the filter and printing checks; the
    // third name starts with a percent sign.
    seker_ = account("C001", "ŞEKERCİ O'NEİL LTD.", "İZMİR");
    incir_ = account("C002", "İNCİR TİCARET A.Ş.", "AYDIN");
    market_ = account("C003", "%50 İNDİRİM MARKET", "MANİSA");

    // Before March: 1000 debit and 300 credit, giving an opening balance of 700 for March.
    insertMove(tr, seker_, QDate(2026, 2, 10), 1, 1000, 0, "B-1");
    insertMove(tr, seker_, QDate(2026, 2, 20), 3, 0, 300, "T-1");
    insertMove(tr, seker_, QDate(2026, 3, 20), 1, 200, 0, "B-3"); // entered before the earlier ones below
    // T-2 falls on 5 March like invoice F-1 and is entered before it; the statements list T-2
    // first.
    insertMove(tr, seker_, QDate(2026, 3, 5), 3, 0, 100, "T-2");
    // İNCİR's only plain movement, 50 debit in March, so İNCİR has no opening row for March.
    insertMove(tr, incir_, QDate(2026, 3, 10), 1, 50, 0, "B-4");

    // A sales invoice of 5 × 100 + 20 % VAT = 600 on 5 March; its account row comes from the rules.
    const int stok = next("gen_stok_id");
    // The product's code, name and unit are what mode 7 must print from the invoice line.
    data::Query::execute(db, &tr, "insert into stok (id, stok_kodu, stok_adi, birim) values (:I, 'U-77', 'TEST ÜRÜN ÇİKOLATA', 'ADET')",
                         {{"I", stok}});
    const int fatura = next("gen_fatura_id");
    data::Query::execute(db, &tr,
                         "insert into fatura (id, tipi, giris_cikis, tarih, evrak_no, cari_id, stok_isle, cari_isle) "
                         "values (:I, 74, 2, :D, 'F-1', :C, 'False', 'True')",
                         {{"I", fatura}, {"D", QDate(2026, 3, 5)}, {"C", seker_}});
    const int line = next("gen_fatura_satir_id");
    data::Query::execute(db, &tr,
                         "insert into fatura_satir (id, fatura_id, tipi, giris_cikis, tarih, cari_id, stok_isle) "
                         "values (:I, :F, 74, 2, :D, :C, 'False')",
                         {{"I", line}, {"F", fatura}, {"D", QDate(2026, 3, 5)}, {"C", seker_}});
    // Quantity, price and VAT are set by an update after the insert; the account row must reflect
    // them: 5 × 100 = 500, plus 20 % = 600.
    data::Query::execute(db, &tr,
                         "update fatura_satir set stok_id = :S, miktar = 5, fiyat = 100, kdv_orani = 20, kdv_durum = 1 where id = :I",
                         {{"S", stok}, {"I", line}});
    // A receipt of İNCİR: 20 collected on 12 March.
    const int fis = next("gen_cari_fis_id");
    // A credit of 20 that brings İNCİR's balance to 50 − 20 = 30.
    data::Query::execute(db, &tr,
                         "insert into cari_fis (id, cari_id, tarih, evrak_no, aciklama, tutar, borc_alacak, tipi) "
                         "values (:I, :C, :D, 'CF-1', 'nakit tahsilat', 20, 2, 3)",
                         {{"I", fis}, {"C", incir_}, {"D", QDate(2026, 3, 12)}});
    // Commits the inserts, then reads back the account rows the rules made: 600 debit for the
    // invoice and 20 credit for the receipt.
    tr.commit();
    QCOMPARE(data::Query::scalar(db, &tr, "select sum(borc) from cari_hareket where fatura_id = :F", {{"F", fatura}}).toDouble(),
             600.0);
    QCOMPARE(data::Query::scalar(db, &tr, "select sum(alacak) from cari_hareket where cari_fis_id = :F", {{"F", fis}}).toDouble(),
             20.0);
    // Commits again after the two reads made in the same transaction.
    tr.commit();
}

QString TstCariRapor::fill(TFrm_Cari_Rapor& w, const Typed& t)
{
    QWidget* page = w.currentPage();
    auto set = [&](const char* name, const QString& text) {
        if (auto* e = page->findChild<QLineEdit*>(name); e && !text.isEmpty())
            e->setText(text);
    };
    set("ed_unvani", t.unvani);
    set("ed_sehir", t.sehir);
    // The group box is set only when ourGroup is true; otherwise it keeps its starting value.
    if (auto* g = page->findChild<reports::ChoiceBox*>("cb_grup"); g && t.ourGroup)
        g->setValue(grup_);
    // Both dates are always written, including invalid ones from rows that leave them out.
    if (auto* d = page->findChild<ui::DateEdit*>("ed_ftarih"))
        d->setDate(t.ftarih);
    if (auto* d = page->findChild<ui::DateEdit*>("ed_etarih"))
        d->setDate(t.etarih);
    if (auto* l = page->findChild<reports::TypeCheckList*>("cl_tip"))
        l->setChosen(t.types);
    if (auto* s = page->findChild<reports::ChoiceBox*>("cb_bakiye"))
        s->setValue(t.sign);
    if (auto* s = page->findChild<reports::ChoiceBox*>("cb_borc_alacak"))
        s->setValue(t.direction);
    // The page break box is always written, so a row without pageBreak unticks it.
    if (auto* b = page->findChild<QCheckBox*>("cb_sayfa_atla"))
        b->setChecked(t.pageBreak);
    return page->objectName();
}

QString TstCariRapor::run(TFrm_Cari_Rapor& w, const Typed& t)
{
    fill(w, t);
    // The PDF is named after the data tag with blanks made underscores, e.g.
    // cari_5_balances,_March.pdf.
    const QString pdf = testsupport::outputPath(out_, QStringLiteral("cari_%1.pdf").arg(QTest::currentDataTag()).replace(u' ', u'_'));
    // Removing an old file keeps pdfText from reading an earlier run's PDF when this export writes
    // none.
    QFile::remove(pdf);
    // The preview's modal loop lets the timer reach the dialog; it exports the PDF, and the reject
    // ends the run.
    testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(pdf);
        d->reject();
    });
    w.findChild<QPushButton*>("bt_raporla")->click();
    // Empty when no preview came up, e.g. when the run showed a message instead.
    return preview.happened() ? testsupport::pdfText(pdf) : QString();
}

void TstCariRapor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<Typed>("typed");
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QStringList>("absent");
    const QDate mar1(2026, 3, 1), mar31(2026, 3, 31);
    // The city filter "izmir" must match İZMİR despite case and the dotted capital; the criteria
    // line prints the value as typed.
    QTest::newRow("1 list, city folded") << 1 << Typed{.sehir = "izmir"}
                                         << QStringList{"Cari Hesap Listesi", "ŞEKERCİ O'NEİL LTD.", "Şehir: izmir", "Toplam 1 cari hesap", "Sayfa 1 / 1"}
                                         << QStringList{"İNCİR"};
    QTest::newRow("2 receipts") << 2 << Typed{.unvani = "incir", .ourGroup = false}
                                << QStringList{"Cari Fiş Listesi", "CF-1", "Tahsilat", "İNCİR TİCARET A.Ş.", "20,00"}
                                << QStringList{"ŞEKERCİ"};
    // Type 3 picks T-1 and T-2 only; the type 1 movements B-1 and B-3 must not print.
    QTest::newRow("3 movements, type 3") << 3 << Typed{.types = {3}}
                                         << QStringList{"Cari Hareket Listesi", "T-1", "T-2", "Tahsilat", "İşlem Tipi: Tahsilat"}
                                         << QStringList{"B-1", "B-3", "Satış"};
    // Without a start date, everything up to 28 Feb prints (B-1 at 1.000,00, T-1 at 300,00) and
    // nothing from March.
    QTest::newRow("3 movements, end date only") << 3 << Typed{.etarih = QDate(2026, 2, 28)}
                                                << QStringList{"B-1", "T-1", "1.000,00", "300,00"}
                                                << QStringList{"B-3", "T-2", "B-4"};
    // A lower-case filter with ş and an apostrophe must match ŞEKERCİ O'NEİL. February folds into
    // the DEVİR row, and March ends at 700 − 100 + 600 + 200 = 1.400,00.
    QTest::newRow("4 statement, quote and Turkish letters") << 4 << Typed{.unvani = "şekerci o'neil", .ftarih = mar1, .etarih = mar31}
                                                            << QStringList{"Cari Hesap Ekstresi", "ŞEKERCİ O'NEİL LTD.", "DEVİR",
                                                                           "Ünvanı: şekerci o'neil", "01.03.2026", "31.03.2026",
                                                                           "1.400,00", "Sayfa 1 / 1"}
                                                            << QStringList{"İNCİR", "B-1", "T-1"};
    // From 6 March the opening row takes in T-2 and F-1: 1000 − 300 − 100 + 600 = 1.200,00; B-3
    // then brings the balance to 1.400,00.
    QTest::newRow("4 statement, start date only") << 4 << Typed{.unvani = "o'neil", .ftarih = QDate(2026, 3, 6)}
                                                  << QStringList{"DEVİR", "B-3", "1.200,00", "1.400,00"}
                                                  << QStringList{"T-2", "F-1"};
    // With only an end date there is no opening row; 1000 − 300 gives 700,00.
    QTest::newRow("4 statement, end date only") << 4 << Typed{.unvani = "o'neil", .etarih = QDate(2026, 2, 28)}
                                                << QStringList{"B-1", "T-1", "700,00"}
                                                << QStringList{"DEVİR", "B-3"};
    // İNCİR has nothing before March, so no DEVİR row; its statement starts with B-4 at 50,00.
    QTest::newRow("4 statement, first move inside the range") << 4 << Typed{.unvani = "incir", .ftarih = mar1, .etarih = mar31}
                                                              << QStringList{"B-4", "50,00"} << QStringList{"DEVİR"};
    // With no name filter both accounts with movements print; without a page break they share one
    // page.
    QTest::newRow("4 statements on one page") << 4 << Typed{.ftarih = mar1}
                                              << QStringList{"ŞEKERCİ", "İNCİR", "Sayfa 1 / 1"} << QStringList{"Sayfa 1 / 2"};
    // With the page break ticked, each account gets its own page, numbered 1 / 2 and 2 / 2.
    QTest::newRow("4 statements, a page each") << 4 << Typed{.ftarih = mar1, .pageBreak = true}
                                               << QStringList{"ŞEKERCİ", "İNCİR", "Sayfa 1 / 2", "Sayfa 2 / 2"} << QStringList{};
    // Mode 7 adds the invoice lines, so the product code, name and unit of F-1 appear.
    QTest::newRow("7 statement with lines") << 7 << Typed{.unvani = "o'neil", .ftarih = mar1, .etarih = mar31}
                                            << QStringList{"Cari Hesap Ekstresi (Stoklu)", "TEST ÜRÜN ÇİKOLATA", "U-77", "ADET", "F-1"}
                                            << QStringList{"İNCİR"};
    // All movements: ŞEKERCİ 1.400,00, İNCİR 50 − 20 = 30,00, the market at zero, a total of
    // 1.430,00.
    QTest::newRow("5 balances, no dates") << 5 << Typed{}
                                          << QStringList{"Cari Bakiye Listesi", "1.400,00", "30,00", "%50 İNDİRİM MARKET", "1.430,00"}
                                          << QStringList{};
    // March only: ŞEKERCİ −100 + 600 + 200 = 700,00, İNCİR 30,00, total 730,00; the market, which
    // has no movements, drops out.
    QTest::newRow("5 balances, March") << 5 << Typed{.ftarih = mar1, .etarih = mar31}
                                       << QStringList{"700,00", "30,00", "730,00"} << QStringList{"%50 İNDİRİM MARKET"};
    // Sign 2 keeps the two accounts with a balance and leaves out the market at zero.
    QTest::newRow("5 balances, debit only") << 5 << Typed{.sign = 2}
                                            << QStringList{"ŞEKERCİ", "İNCİR", "Bakiye: Borç Bakiye"} << QStringList{"%50"};
    // Sign 3 keeps only the market, the one account at zero.
    QTest::newRow("5 balances, zero only") << 5 << Typed{.sign = 3}
                                           << QStringList{"%50 İNDİRİM MARKET"} << QStringList{"ŞEKERCİ", "İNCİR"};
    // As of 20 Feb, B-1 and T-1 count: 1000 − 300 = 700,00, shown as debit; the full 1.400,00 must
    // not appear.
    QTest::newRow("6 letter, as of 20 Feb") << 6 << Typed{.unvani = "o'neil", .ftarih = QDate(2026, 2, 20)}
                                            << QStringList{"CARİ HESAP MUTABAKAT MEKTUBU", "Sayın", "ŞEKERCİ O'NEİL LTD.", "700,00",
                                                           "Borç", "20.02.2026", "Mutabıkız"}
                                            << QStringList{"1.400,00"};
    // With no date, one letter per account gives three pages with the full balances.
    QTest::newRow("6 letters, no date") << 6 << Typed{}
                                        << QStringList{"1.400,00", "30,00", "Sayfa 1 / 3", "Sayfa 3 / 3"} << QStringList{};
    // By month from January: March has debit 200 + 50 + 600 = 850,00, credit 100 + 20 = 120,00 and
    // balance 730,00.
    QTest::newRow("8 monthly") << 8 << Typed{.ftarih = QDate(2026, 1, 1), .etarih = mar31}
                               << QStringList{"Cari Hesap Özeti", "2026 / 2", "2026 / 3", "Aylara Göre Genel Toplam", "730,00",
                                              "850,00", "120,00"}
                               << QStringList{"%50"};
}

// Each mode prints its title, the criteria, its rows and totals.
void TstCariRapor::modes()
{
    QFETCH(int, mode);
    QFETCH(Typed, typed);
    QFETCH(QStringList, present);
    QFETCH(QStringList, absent);
    // Collects the message boxes the run shows, so the test can read them and require that none
    // came up.
    ui::ScriptedResponder answers;
    TFrm_Cari_Rapor w(mode);
    w.show();
    if (!qEnvironmentVariableIsEmpty("REPORT_KEEP_OUTPUT")) // the window itself, for a look
        w.grab().save(testsupport::outputPath(out_, QStringLiteral("%1_window_%2.png").arg(w.objectName()).arg(mode)));
    const QString text = run(w, typed);
    // When the text is empty, the failure shows the last box's text, or "no preview" when no box
    // was shown.
    QVERIFY2(!text.isEmpty(), qPrintable(answers.boxes().isEmpty() ? QString("no preview") : answers.boxes().last().text));
    for (const QString& s : present)
        QVERIFY2(text.contains(s), qPrintable(s + "\n---\n" + text));
    for (const QString& s : absent)
        QVERIFY2(!text.contains(s), qPrintable(s + "\n---\n" + text));
    // A correct run shows no message box.
    QVERIFY(answers.boxes().isEmpty());
}

void TstCariRapor::statementOrder_data()
{
    QTest::addColumn<int>("mode");
    // The same order and totals must hold for the plain statement and the one with invoice lines.
    QTest::newRow("statement") << 4;
    QTest::newRow("statement with lines") << 7;
}

// Opening row first, then by date and entry, whatever order the rows were entered in; the
// running balance follows: 700 − 100 + 600 + 200.
void TstCariRapor::statementOrder()
{
    QFETCH(int, mode);
    ui::ScriptedResponder answers;
    TFrm_Cari_Rapor w(mode);
    w.show();
    const QString text = run(w, Typed{.unvani = "o'neil", .ftarih = QDate(2026, 3, 1), .etarih = QDate(2026, 3, 31)});
    QVERIFY(!text.isEmpty());
    // Lines are kept as pdftotext lays them out, so the running balance is the last column of its
    // row.
    const QStringList lines = text.split(u'\n');
    // Finds a key's first line, skipping lines with Ünvanı, the printed criteria.
    auto lineOf = [&](const QString& key) {
        for (int i = 0; i < lines.size(); ++i)
            if (lines[i].contains(key) && !lines[i].contains(QStringLiteral("Ünvanı")))
                return i;
        return -1;
    };
    // Each key must come after the one before it, and its line must end with the running balance.
    const QList<std::pair<QString, QString>> expected{
        {"DEVİR", "700,00"}, {"T-2", "600,00"}, {"F-1", "1.200,00"}, {"B-3", "1.400,00"}};
    int previous = -1;
    for (const auto& [key, balance] : expected) {
        const int at = lineOf(key);
        QVERIFY2(at > previous, qPrintable(key + "\n" + text));
        QVERIFY2(lines[at].trimmed().endsWith(balance), qPrintable(lines[at]));
        previous = at;
    }
    // The account's totals: debit 700 + ... opening 1000 + 600 + 200, credit 300 + 100.
    QVERIFY2(text.contains(QRegularExpression("Hesap Toplamı\\s+1\\.800,00\\s+400,00\\s+1\\.400,00")), qPrintable(text));
}

// No rows: the message, and the window stays with its criteria.
void TstCariRapor::noRows()
{
    ui::ScriptedResponder answers;
    // With sign 1, the o'neil account, whose balance is a 1.400 debit, is expected to yield no
    // rows.
    TFrm_Cari_Rapor w(5);
    w.show();
    testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
    const QString text = run(w, Typed{.unvani = "o'neil", .sign = 1});
    QVERIFY(text.isEmpty());
    // Exactly one information box, captioned Uyarı, with the no-record text.
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.boxes().first().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers.boxes().first().text, QStringLiteral("Kayıt bulunamadı."));
    QCOMPARE(answers.boxes().first().icon, ui::MessageIcon::Information);
    // The window stays open, and both the criteria and the name box keep o'neil for another try.
    QVERIFY(w.isVisible());
    QCOMPARE(w.criteria().UNVANI, QStringLiteral("o'neil"));
    QCOMPARE(w.currentPage()->findChild<QLineEdit*>("ed_unvani")->text(), QStringLiteral("o'neil"));
}

// The database fails while running (here: the connection is gone): its text is shown,
// nothing is printed, the window stays with its criteria.
void TstCariRapor::databaseError()
{
    ui::ScriptedResponder answers;
    TFrm_Cari_Rapor w(1);
    w.show();
    // The criteria are typed while the connection is still open.
    fill(w, Typed{.unvani = "o'neil"});
    {
        // This handler lives only inside the block, so the later run sets up its own; a preview
        // must not appear here.
        testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
        // With the connection closed, the Raporla run fails inside the database.
        fx_.dm->IBDatabase->close();
        w.findChild<QPushButton*>("bt_raporla")->click();
        // Reopened at once, so the rest of this test and the later tests have a connection.
        fx_.dm->IBDatabase->open();
        QVERIFY(!preview.happened());
    }
    QCOMPARE(answers.boxes().size(), 1);
    // The single box carries the database's connection error text.
    QVERIFY2(answers.boxes().first().text.contains(QStringLiteral("bağlantısı")), qPrintable(answers.boxes().first().text));
    QVERIFY(w.isVisible());
    QCOMPARE(w.criteria().UNVANI, QStringLiteral("o'neil"));
    // And the next run works.
    QVERIFY(!run(w, Typed{.unvani = "o'neil"}).isEmpty());
}

// The engine's questions are answered from the open window's criteria.
void TstCariRapor::variables()
{
    {
        TFrm_Cari_Rapor w(4);
        w.show();
        fill(w, Typed{.unvani = "o'neil", .ourGroup = false, .ftarih = QDate(2026, 3, 1), .etarih = QDate(2026, 3, 31)});
        w.currentPage()->findChild<QCheckBox*>("cb_sayfa_atla")->setChecked(true);
        // The report module answers from the shown mode 4 window; dates come out as dd.MM.yyyy.
        QCOMPARE(fx_.rp->variable("Baslangic_Tarihi").toString(), QStringLiteral("01.03.2026"));
        // The lower-case variable name is found as well.
        QCOMPARE(fx_.rp->variable("bitis_tarihi").toString(), QStringLiteral("31.03.2026"));
        QCOMPARE(fx_.rp->variable("Sayfa_Atla").toString(), QStringLiteral("True"));
        QCOMPARE(fx_.rp->variable("Rapor_Adi").toString(), QStringLiteral("Cari Hesap Ekstresi"));
        // Shown again: the page break starts unticked.
        w.currentPage()->findChild<reports::TypeCheckList*>("cl_tip")->setChosen({1, 2, 9});
        // The chosen codes become a comma list after a leading blank; with none chosen the value
        // is a single blank.
        QCOMPARE(w.criteria().tipler, QStringLiteral(" 1,2,9"));
        // Hiding and showing the window resets both the page break and the type list.
        w.hide();
        w.show();
        QCOMPARE(fx_.rp->variable("Sayfa_Atla").toString(), QStringLiteral("False"));
        QVERIFY(!w.currentPage()->findChild<QCheckBox*>("cb_sayfa_atla")->isChecked());
        // and the type selection starts over
        QCOMPARE(w.criteria().tipler, QStringLiteral(" "));
        // With nothing chosen, the type list shows Tümü.
        QCOMPARE(w.currentPage()->findChild<reports::TypeCheckList*>("cl_tip")->text(), QStringLiteral("Tümü"));
    }
    {
        TFrm_Cari_Rapor w(6);
        w.show();
        // Mode 6 starts with today's date as its start date.
        QCOMPARE(w.currentPage()->findChild<ui::DateEdit*>("ed_ftarih")->date(), QDate::currentDate());
        QCOMPARE(w.criteria().ftarih, QDate::currentDate());
    }
    // Once both windows are gone, the variable is invalid or empty.
    QVERIFY(!fx_.rp->variable("Baslangic_Tarihi").isValid() || fx_.rp->variable("Baslangic_Tarihi").toString().isEmpty());
}

// "Çıktı Tasarla" opens the mode's template with the rows of the last run (the statement's
// invoice lines only while the designer is open); a missing template is the engine's message.
void TstCariRapor::design()
{
    ui::ScriptedResponder answers;
    TFrm_Cari_Rapor w(7);
    w.show();
    QString opened;
    bool linesOpen = false;
    {
        // A first run gives the designer the rows of a last run; the preview is rejected at once.
        testsupport::OnModal<report::PreviewDialog> preview([](report::PreviewDialog* d) { d->reject(); });
        fill(w, Typed{.unvani = "o'neil", .ftarih = QDate(2026, 3, 1)});
        w.findChild<QPushButton*>("bt_raporla")->click();
        QVERIFY(preview.happened());
    }
    // Checked while the designer is open: its path, and whether Tbl_Rapor2 holds the single
    // invoice line of F-1.
    testsupport::OnModal<report::Designer> designer([&](report::Designer* d) {
        opened = d->path();
        linesOpen = w.Tbl_Rapor2->isOpen() && w.Tbl_Rapor2->rowCount() == 1;
        d->close();
    });
    w.findChild<QPushButton*>("bt_tasarla")->click();
    QVERIFY(designer.happened());
    QVERIFY2(opened.endsWith("/Rp7.fr3"), qPrintable(opened));
    QVERIFY(linesOpen);
    // After the designer closes, the lines table is closed again.
    QVERIFY(!w.Tbl_Rapor2->isOpen());
    QVERIFY(answers.boxes().isEmpty());

    // An empty folder leaves Rp7.fr3 missing for both buttons.
    QTemporaryDir empty;
    fx_.rp->setTemplateFolder(empty.path());
    w.findChild<QPushButton*>("bt_tasarla")->click();
    w.findChild<QPushButton*>("bt_raporla")->click();
    // The real folder is restored before the checks, so a failed check still leaves the later
    // tests their templates.
    fx_.rp->setTemplateFolder(QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime/Rapor"));
    // Each button gives one box naming the missing template, two in all.
    QCOMPARE(answers.boxes().size(), 2);
    for (const ui::MessageRequest& box : answers.boxes())
        QVERIFY2(box.text.contains("Rp7.fr3"), qPrintable(box.text));
    QVERIFY(w.isVisible());
}

void TstCariRapor::catalogue_data()
{
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("window");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("page");
    QTest::newRow("statement with lines") << "Cari Hesap" << "Cari Hesap Ekstresi(Stoklu)" << "Cari Sorgula" << 7 << "cari_ekstre";
    QTest::newRow("letter") << "Cari Hesap" << "Cari Mutabakat Mektubu" << "Cari Sorgula" << 6 << "cari_mutabakat";
    QTest::newRow("cash statement") << "Kasa" << "Kasa Ekstresi" << "Kasa Sorgula" << 2 << "kasa_hareket";
    QTest::newRow("cash balances") << "Kasa" << "Kasa Bakiye" << "Kasa Sorgula" << 3 << "kasa_bakiye";
}

// "Raporlar" on the main window opens the catalogue; an entry opens its window in its mode.
void TstCariRapor::catalogue()
{
    QFETCH(QString, group);
    QFETCH(QString, entry);
    QFETCH(QString, window);
    QFETCH(int, mode);
    QFETCH(QString, page);
    // Locates the YONETICI user, created with the demo folder, before the main window is built.
    fx_.firma->Tbl_Kullanicilar->open();
    QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    // Registers the criteria windows so the catalogue's entries can open them.
    reports::registerWindows();
    ui::ScriptedResponder answers;
    TFrm_Ana_Form main;
    QString seenTitle, seenPage;
    int seenMode = 0;
    // Fires inside the nested modal loop that the catalogue's Raporla starts; it records the
    // window and closes it with Kapat.
    testsupport::OnModal<reports::CriteriaWindow> criteria([&](reports::CriteriaWindow* w) {
        seenTitle = w->windowTitle();
        seenMode = w->mode();
        seenPage = w->currentPage()->objectName();
        w->findChild<QPushButton*>("bt_kapat")->click();
    });
    bool catalogueSeen = false;
    // Finds the entry exactly once anywhere in the tree and checks its parent group. It then
    // chooses the entry and presses Raporla, whose modal window the handler above closes, and
    // Kapat ends the catalogue.
    testsupport::OnModal<TFrm_Raporlar> catalogue([&](TFrm_Raporlar* r) {
        catalogueSeen = true;
        auto* tree = r->findChild<QTreeWidget*>("tl_raporlar");
        const auto found = tree->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found.first()->parent()->text(0), group);
        tree->setCurrentItem(found.first());
        r->findChild<QPushButton*>("bt_raporla")->click();
        r->findChild<QPushButton*>("bt_kapat")->click();
    });
    // Runs the Raporlar command; the catalogue handler does the rest.
    main.run(shell::Cmd::Raporlar);
    QVERIFY(catalogueSeen);
    QVERIFY(criteria.happened());
    QCOMPARE(seenTitle, window);
    QCOMPARE(seenMode, mode);
    QCOMPARE(seenPage, page);
    // QTRY_VERIFY keeps checking for a while, so a window deleted after it closes can still clear
    // its instance in time.
    QTRY_VERIFY(!TFrm_Cari_Rapor::instance);
    QTRY_VERIFY(!TFrm_Kasa_Rapor::instance);
}

QTEST_MAIN(TstCariRapor)
#include "tst_cari_rapor.moc"
