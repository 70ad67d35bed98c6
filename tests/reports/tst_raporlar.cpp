// The report catalogue offscreen: every entry opens its window in its mode, the keyboard and
// mouse behaviour of groups, closing; and "Kdv İcmal" on an empty and a filled year.
#include "fixture.h"
#include "modal.h"

#include "data/transaction.h"
#include "report/previewdialog.h"
#include "reports/raporlar.h"
#include "store/codes.h"
#include "ui/messageservice.h"

#include <QPushButton>
#include <QStandardPaths>
#include <QTreeWidget>
#include <QtTest>

using W = TFrm_Raporlar::ReportWindow;
// Registers the window enum with Qt's meta-type system so it can be a QTest data column and be
// read back with QFETCH.
Q_DECLARE_METATYPE(TFrm_Raporlar::ReportWindow)

namespace {

// A one-line invoice of the demo's first product at 20 % VAT on top of the price; the
// database works out its amounts.
void invoice(TFrm_DataModule* dm, data::Transaction* tr, int tipi, const QDate& day, double quantity, double price)
{
    data::Database* db = dm->IBDatabase;
    // Takes the next id from the gen_fatura_id generator first, because the invoice header and its
    // line both need that id.
    const int id = data::Query::scalar(db, tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    // Purchase invoices get giris_cikis 1 and every other type gets 2. Account 1 and a 10:00 time
    // are fixed for every invoice.
    data::Query::execute(db, tr,
                         "insert into fatura (id, tipi, giris_cikis, tarih, saat, cari_id) values (:ID, :T, :G, :D, :S, 1)",
                         {{"ID", id}, {"T", tipi}, {"G", tipi == codes::Tipi::AlisFatura ? 1 : 2}, {"D", day}, {"S", QTime(10, 0)}});
    // The line is written with only quantity and price (warehouse 1, kdv_durum 1, rate 20). For
    // example, 10 × 100 is expected to come out as a base of 1,000 and VAT of 200.
    data::Query::execute(db, tr,
                         "insert into fatura_satir (id, fatura_id, tipi, stok_id, depo_id, miktar, fiyat, kdv_durum, kdv_orani) "
                         "values (gen_id(gen_fatura_satir_id, 1), :F, :T, (select min(id) from stok), 1, :M, :P, 1, 20)",
                         {{"F", id}, {"T", tipi}, {"M", quantity}, {"P", price}});
}

using Opened = QList<std::pair<W, int>>;

} // namespace

// Qt runs these slots in declaration order. kdvIcmalWithoutRows therefore sees the year before
// kdvIcmalPrintsTheMonths adds its invoices.
class TstRaporlar : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();
    void entriesOpenTheirWindows_data();
    void entriesOpenTheirWindows();
    void navigation();
    void kdvIcmalWithoutRows();
    void kdvIcmalPrintsTheMonths();

private:
    static QTreeWidgetItem* item(const TFrm_Raporlar& w, const QString& text);

    // Opened once for the whole class. Tests check that its report engine has no data sources left
    // after a report.
    testsupport::ReportFixture fx_;
    // Holds the exported PDFs.
    QTemporaryDir tmp_;
    // Each (window, mode) pair that a stub opener received, in the order received.
    Opened opened_;
};

void TstRaporlar::initTestCase()
{
    // Opens the fixture once, for all test functions.
    fx_.open();
}

void TstRaporlar::init()
{
    // Runs before every test function and every data row, so each one starts with an empty record.
    opened_.clear();
    // Replaces all five report windows with stubs that only record the call, so no real report
    // window opens.
    for (W w : {W::Cari, W::Stok, W::Irsaliye, W::Fatura, W::Kasa})
        TFrm_Raporlar::setOpener(w, [this, w](int mode, QWidget* parent) {
            // A failing QVERIFY returns from the lambda, so the call is not recorded and the test
            // is marked failed.
            QVERIFY(qobject_cast<TFrm_Raporlar*>(parent));
            opened_.append({w, mode});
        });
}

void TstRaporlar::cleanup()
{
    // Empty openers put the catalogue back into its unregistered state after each test.
    for (W w : {W::Cari, W::Stok, W::Irsaliye, W::Fatura, W::Kasa})
        TFrm_Raporlar::setOpener(w, {});
}

QTreeWidgetItem* TstRaporlar::item(const TFrm_Raporlar& w, const QString& text)
{
    // Searches the whole tree, groups as well as reports. The match is exact, so "Stok Değer " has
    // to include its trailing space.
    const auto found = w.findChild<QTreeWidget*>("tl_raporlar")->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
    // A text found twice counts as not found. QVERIFY(it) then fails on an ambiguous entry as well
    // as on a missing one.
    return found.size() == 1 ? found.first() : nullptr;
}

void TstRaporlar::entriesOpenTheirWindows_data()
{
    // One row per catalogue entry, tagged with the entry's text.
    QTest::addColumn<QString>("group");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<W>("window");
    QTest::addColumn<int>("mode");
    auto row = [](const char* group, const char* entry, W window, int mode) {
        // The literals are converted from UTF-8 because of the Turkish letters.
        QTest::newRow(entry) << QString::fromUtf8(group) << QString::fromUtf8(entry) << window << mode;
    };
    row("Cari Hesap", "Cari Hesap Listesi", W::Cari, 1);
    row("Cari Hesap", "Cari Fiş Listesi", W::Cari, 2);
    row("Cari Hesap", "Cari Hareket Listesi", W::Cari, 3);
    row("Cari Hesap", "Cari Hesap Ekstresi", W::Cari, 4);
    // Modes do not follow display order: "Ekstresi(Stoklu)" is mode 7, while the Bakiye Listesi
    // after it is mode 5.
    row("Cari Hesap", "Cari Hesap Ekstresi(Stoklu)", W::Cari, 7);
    row("Cari Hesap", "Bakiye Listesi", W::Cari, 5);
    row("Cari Hesap", "Cari Mutabakat Mektubu", W::Cari, 6);
    row("Cari Hesap", "Cari Hesap Özeti", W::Cari, 8);
    row("Ürün", "Stok Listesi", W::Stok, 1);
    row("Ürün", "Stok Fiş Listesi", W::Stok, 2);
    row("Ürün", "Stok Hareket-1", W::Stok, 3);
    row("Ürün", "Stok Hareket-2", W::Stok, 4);
    row("Ürün", "Stok Ektresi", W::Stok, 5);
    row("Ürün", "Stok Bakiye-1", W::Stok, 6);
    row("Ürün", "Stok Bakiye-2", W::Stok, 7);
    row("Ürün", "Stok Değer ", W::Stok, 8);
    row("Ürün", "Stok Fiyat Listesi", W::Stok, 9);
    row("Ürün", "Stok Sayım Listesi", W::Stok, 10);
    row("İrsaliye", "İrsaliye Listesi", W::Irsaliye, 1);
    row("İrsaliye", "İrsaliye Listesi (Detaylı)", W::Irsaliye, 2);
    row("Fatura", "Fatura Listesi", W::Fatura, 1);
    row("Fatura", "Fatura Listesi (Detaylı)", W::Fatura, 2);
    row("Fatura", "Kdv Raporu -1", W::Fatura, 3);
    row("Fatura", "Kdv Raporu -2", W::Fatura, 4);
    row("Kasa", "Kasa Hareket", W::Kasa, 1);
    row("Kasa", "Kasa Ekstresi", W::Kasa, 2);
    row("Kasa", "Kasa Bakiye", W::Kasa, 3);
}

void TstRaporlar::entriesOpenTheirWindows()
{
    QFETCH(QString, group);
    QFETCH(QString, entry);
    QFETCH(W, window);
    QFETCH(int, mode);
    TFrm_Raporlar w;
    w.show();
    QTreeWidgetItem* it = item(w, entry);
    QVERIFY(it);
    // Entries are second-level items, so parent() is their group.
    QCOMPARE(it->parent()->text(0), group);
    w.findChild<QTreeWidget*>("tl_raporlar")->setCurrentItem(it);
    w.findChild<QPushButton*>("bt_raporla")->click();
    // Exactly one window opens per click, with the row's mode.
    QCOMPARE(opened_, (Opened{{window, mode}}));
    QVERIFY(w.isVisible()); // the catalogue stays open under the report window
}

void TstRaporlar::navigation()
{
    // Captures any message box, so the test can check that none was shown.
    ui::ScriptedResponder answers;
    TFrm_Raporlar w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Raporlar"));
    w.show();
    auto* tree = w.findChild<QTreeWidget*>("tl_raporlar");
    auto* raporla = w.findChild<QPushButton*>("bt_raporla");
    QVERIFY(tree && raporla && w.findChild<QPushButton*>("bt_kapat"));
    QCOMPARE(raporla->text(), QStringLiteral("Raporla"));

    QStringList groups;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        QTreeWidgetItem* g = tree->topLevelItem(i);
        groups << g->text(0);
        // Groups are bold and their reports are not.
        QVERIFY(g->font(0).bold());
        QVERIFY(!g->child(0)->font(0).bold());
    }
    QCOMPARE(groups, (QStringList{"Cari Hesap", "Ürün", "İrsaliye", "Fatura", "Kasa"}));

    // Shown: the first report selected, the focus on the tree; Enter opens it at once.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Cari Hesap Listesi"));
    QVERIFY(tree->currentItem()->isSelected());
    QCOMPARE(w.focusWidget(), tree);
    // Return goes to whatever has the focus, which was just shown to be the tree.
    QTest::keyClick(w.focusWidget(), Qt::Key_Return);
    QCOMPARE(opened_, (Opened{{W::Cari, 1}}));

    QTest::keyClick(tree, Qt::Key_Down);
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Cari Fiş Listesi"));
    // The keypad Enter key opens a report just as Return does.
    QTest::keyClick(tree, Qt::Key_Enter);
    QCOMPARE(opened_.last(), std::make_pair(W::Cari, 2));

    QTreeWidgetItem* stokListesi = item(w, "Stok Listesi");
    // Scrolled into view first, so its visual rectangle falls inside the viewport before the
    // double click.
    tree->scrollToItem(stokListesi);
    testsupport::doubleClick(tree, tree->visualItemRect(stokListesi).center());
    QCOMPARE(opened_.last(), std::make_pair(W::Stok, 1));

    // Clicking a group collapses the others and selects the group's first report.
    QTreeWidgetItem* kasa = item(w, "Kasa");
    tree->scrollToItem(kasa);
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(kasa).center());
    // QTRY polls, since the move to the group's first report may finish after the click event
    // returns.
    QTRY_COMPARE(tree->currentItem()->text(0), QStringLiteral("Kasa Hareket"));
    QVERIFY(tree->currentItem()->isSelected());
    // The clicked group row does not stay selected itself.
    QVERIFY(!kasa->isSelected());
    // After the click, Kasa is the only expanded group.
    for (int i = 0; i < tree->topLevelItemCount(); ++i)
        QCOMPARE(tree->topLevelItem(i)->isExpanded(), tree->topLevelItem(i) == kasa);
    // Up from the first report lands on the group, which hands back its first report.
    QTest::keyClick(tree, Qt::Key_Up);
    // Up from "Kasa Hareket" reaches the "Kasa" row, which sends the current item straight back
    // down.
    QTRY_COMPARE(tree->currentItem()->text(0), QStringLiteral("Kasa Hareket"));
    // Down past a group's last report: the next group, opened on its first report.
    tree->setCurrentItem(item(w, "İrsaliye Listesi (Detaylı)"));
    // Down from İrsaliye's last report reaches the Fatura group. Fatura then hands on to its first
    // report and İrsaliye collapses.
    QTest::keyClick(tree, Qt::Key_Down);
    QTRY_COMPARE(tree->currentItem()->text(0), QStringLiteral("Fatura Listesi"));
    QVERIFY(!item(w, "İrsaliye")->isExpanded());

    // Enter on a group, before the tree has moved on: the group's first report.
    const int before = int(opened_.size());
    tree->setCurrentItem(item(w, "Ürün"));
    QTest::keyClick(tree, Qt::Key_Return);
    // A single opening: the group is not opened a second time once the current item moves to its
    // report.
    QCOMPARE(opened_.size(), before + 1);
    QCOMPARE(opened_.last(), std::make_pair(W::Stok, 1));
    QTRY_COMPARE(tree->currentItem()->text(0), QStringLiteral("Stok Listesi"));

    // A report whose window is not registered does nothing.
    TFrm_Raporlar::setOpener(W::Kasa, {});
    tree->setCurrentItem(item(w, "Kasa Bakiye"));
    raporla->click();
    QCOMPARE(opened_.size(), before + 1);
    QVERIFY(answers.boxes().isEmpty());
    QVERIFY(w.isVisible());

    // Escape hides the catalogue with a Rejected result.
    QTest::keyClick(tree, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));

    // Shown again: first report again, and "Kapat" closes.
    w.show();
    // Showing the catalogue again resets the current item to the first report.
    QCOMPARE(tree->currentItem()->text(0), QStringLiteral("Cari Hesap Listesi"));
    w.findChild<QPushButton*>("bt_kapat")->click();
    QVERIFY(!w.isVisible());
}

void TstRaporlar::kdvIcmalWithoutRows()
{
    ui::ScriptedResponder answers;
    // Rejects any dialog that shows up, so a stray window cannot block the test. happened() must
    // stay false.
    testsupport::OnModal<QDialog> anyWindow([](QDialog* d) { d->reject(); });
    TFrm_Raporlar w;
    w.show();
    w.findChild<QTreeWidget*>("tl_raporlar")->setCurrentItem(item(w, "Kdv İcmal"));
    w.findChild<QPushButton*>("bt_raporla")->click();
    // With no invoices in the current year, the user gets a single information box instead of a
    // preview.
    QCOMPARE(answers.texts(), QStringList{"Kayıt bulunamadı."});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QCOMPARE(answers.last().icon, ui::MessageIcon::Information);
    QVERIFY(!anyWindow.happened());
    QVERIFY(fx_.rp->engine().sources().isEmpty());
}

void TstRaporlar::kdvIcmalPrintsTheMonths()
{
    TFrm_DataModule* dm = fx_.dm.get();
    // Current-year dates are used because the report is expected to leave out the December invoice
    // of the year before.
    const int year = QDate::currentDate().year();
    {
        data::Transaction tr(dm->IBDatabase);
        using namespace codes::Tipi;
        invoice(dm, &tr, AlisFatura, QDate(year, 1, 10), 10, 100);     // 1,000 + 200
        invoice(dm, &tr, SatisFatura, QDate(year, 1, 20), 5, 300);     // 1,500 + 300
        invoice(dm, &tr, SatisFatura, QDate(year, 2, 5), 2, 617.25);   // 1,234.50 + 246.90
        invoice(dm, &tr, AlisFatura, QDate(year - 1, 12, 30), 1, 777); // last year
        // Committed before the catalogue opens, so the report's query sees the rows.
        tr.commit();
    }

    ui::ScriptedResponder answers;
    const QString out = testsupport::outputPath(tmp_, "kdv_icmal.pdf");
    QString exportError;
    // Runs when the preview opens modally: it exports the PDF and then accepts, which closes the
    // preview.
    testsupport::OnModal<report::PreviewDialog> preview([&](report::PreviewDialog* d) {
        d->exportPdf(out, &exportError);
        d->accept();
    });
    TFrm_Raporlar w;
    w.show();
    w.findChild<QTreeWidget*>("tl_raporlar")->setCurrentItem(item(w, "Kdv İcmal"));
    // This time Return on the tree starts the report, not the button.
    QTest::keyClick(w.findChild<QTreeWidget*>("tl_raporlar"), Qt::Key_Return);
    QVERIFY(preview.happened());
    QVERIFY2(exportError.isEmpty(), qPrintable(exportError));
    QVERIFY(answers.boxes().isEmpty());

    const QString text = testsupport::pdfText(out);
    QVERIFY2(text.contains(QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ")), qPrintable(text));
    QVERIFY(text.contains(QStringLiteral("KDV İcmal Raporu")));
    const QStringList lines = text.split(u'\n');
    // Needs the key followed by a space, so "1" matches "1 …" and not "12 …". It returns an empty
    // string when no line matches.
    auto lineOf = [&](const QString& first) {
        for (const QString& l : lines)
            if (l.simplified().startsWith(first + u' '))
                return l.simplified();
        return QString();
    };
    // month, purchase base, purchase VAT, sales base, sales VAT, difference
    QCOMPARE(lineOf("1"), QStringLiteral("1 1.000,00 200,00 1.500,00 300,00 100,00"));
    QCOMPARE(lineOf("2"), QStringLiteral("2 0,00 0,00 1.234,50 246,90 246,90"));
    // Totals: sales base 1,500 + 1,234.50 = 2,734.50, VAT 300 + 246.90 = 546.90, difference 546.90
    // − 200 = 346.90.
    QCOMPARE(lineOf("Toplam"), QStringLiteral("Toplam 1.000,00 200,00 2.734,50 546,90 346,90"));
    QVERIFY2(!text.contains(QStringLiteral("777,00")), "last year's months stay out");
    // The report engine has no data sources left after the preview.
    QVERIFY(fx_.rp->engine().sources().isEmpty());
}

QTEST_MAIN(TstRaporlar)
#include "tst_raporlar.moc"
