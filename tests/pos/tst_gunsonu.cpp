// End of day on a fixture of paid quick sales: the cases of a till's day as one table, read
// from the two grids and their footers, and the window itself.
#include "quicksales.h"
#include "reports/fixture.h"
#include "reports/modal.h"

#include "pos/gunsonu.h"
#include "pos/raporkayit.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include "ui/datagrid.h"
#include "ui/datetimeedit.h"
#include "ui/messageservice.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

using testsupport::QuickSale;
namespace Odeme = codes::OdemeTipi;

namespace {

// Both names are written as the user of each fixture sale, so they appear in the Kullanıcı column.
// kAli is also the ADI_SOYADI of the non-administrator inserted in menu().
const QString kAli = QStringLiteral("ALİ KASİYER");
const QString kAyse = QStringLiteral("AYŞE KASİYER");
// Fixed consecutive days, so their dd.MM.yyyy texts can be written into the expected rows; only
// the last fixture sale follows the clock.
const QDate kGun1(2024, 5, 10), kGun2(2024, 5, 11), kGun3(2024, 5, 12), kGun4(2024, 5, 13), kGun5(2024, 5, 14);

// Rows of a grid as "field|field|..." texts, amounts without the format's trailing blank.
QStringList rows(const ui::DataGrid* grid)
{
    // One string per grid row: each column's display text, in column order, is joined with '|'. An
    // empty cell leaves two pipes side by side, as in "500,00||500,00". A grid with no rows gives
    // an empty list, which the "boş dönem" row expects.
    QStringList out;
    for (int r = 0; r < grid->rowCount(); ++r) {
        QStringList cells;
        for (const ui::GridColumn& c : grid->columns())
            cells << grid->displayText(r, c.field).trimmed();
        out << cells.join(u'|');
    }
    return out;
}

// Reads the footer sums of the entry, exit and balance fields in that order, for either grid.
// Unlike row cells, an empty footer still shows "0,00", as in "300,00|0,00|300,00".
QString footer(const ui::DataGrid* grid)
{
    QStringList sums;
    for (const char* f : {"GIRIS_TUTAR", "CIKIS_TUTAR", "BAKIYE"})
        sums << grid->summaryText(QLatin1String(f)).trimmed();
    return sums.join(u'|');
}

} // namespace

// initTestCase writes the sales once. Each of the other slots builds its own TFrm_GunSonu on those
// shared data.
class TstGunSonu : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void summaries_data();
    void summaries();
    void window();
    void menu();

private:
    // Opened once and kept for the whole run, so every case of summaries sees all eleven fixture
    // sales, including today's.
    testsupport::ReportFixture fx_;
};

/* Day 1: ALİ sells 600 and 400 in cash and 500 by card, and takes back 50 in cash.
   Day 2: AYŞE sells 300, paid 100 cash + 150 card + 50 on account.
   Day 3, 23:59:30: ALİ starts a sale of 80 in cash; it is paid after midnight.
   Day 4, 00:10: AYŞE sells 20 by card.
   Day 5: ALİ sells 70 in cash, AYŞE 30 in cash and returns 10 by card.
   Today 00:00:00: AYŞE sells 5 in cash (seen by the window as it opens). */
void TstGunSonu::initTestCase()
{
    fx_.open();
    fx_.firma->Tbl_Kullanicilar->open();
    // Makes the administrator the current row of the user table. menu() moves it to another user
    // and back to this one.
    fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI"));
    data::Database* db = fx_.dm->IBDatabase;
    // All sales go into this one transaction and become visible only at commit, below.
    data::Transaction tr(db);
    // Every sale has a single line of this product at quantity 1, with the sale total as its
    // amount.
    const int p = testsupport::stokId(db, &tr, "S001");
    // Receipt numbers are counted up and zero-padded to six digits: the first sale gets "000001",
    // the eleventh "000011".
    int no = 0;
    auto sale = [&](int tipi, const QDateTime& an, const QString& user, double total, QList<testsupport::SalePayment> pay) {
        testsupport::writeQuickSale(db, &tr, {tipi, an, user, 1, QStringLiteral("%1").arg(++no, 6, 10, QLatin1Char('0')),
                                              {{p, 1, total}}, pay});
    };
    sale(80, QDateTime(kGun1, QTime(9, 0)), kAli, 600, {{Odeme::Nakit, 600}});
    sale(80, QDateTime(kGun1, QTime(11, 0)), kAli, 400, {{Odeme::Nakit, 400}});
    sale(80, QDateTime(kGun1, QTime(12, 0)), kAli, 500, {{Odeme::KrediKarti, 500}});
    sale(81, QDateTime(kGun1, QTime(17, 0)), kAli, 50, {{Odeme::Nakit, 50}});
    // The three payment parts sum to the total of 300. The report shows them as three rows, one
    // per payment type, each with its own amount.
    sale(80, QDateTime(kGun2, QTime(10, 0)), kAyse, 300, {{Odeme::Nakit, 100}, {Odeme::KrediKarti, 150}, {Odeme::Veresiye, 50, 0}});
    // The opening description says this sale is paid after midnight. The "gece yarısını geçen"
    // case expects it on the day it was started, and the next day's case expects it to be absent.
    sale(80, QDateTime(kGun3, QTime(23, 59, 30)), kAli, 80, {{Odeme::Nakit, 80}});
    sale(80, QDateTime(kGun4, QTime(0, 10)), kAyse, 20, {{Odeme::KrediKarti, 20}});
    sale(80, QDateTime(kGun5, QTime(13, 0)), kAli, 70, {{Odeme::Nakit, 70}});
    sale(80, QDateTime(kGun5, QTime(14, 0)), kAyse, 30, {{Odeme::Nakit, 30}});
    sale(81, QDateTime(kGun5, QTime(15, 0)), kAyse, 10, {{Odeme::KrediKarti, 10}});
    // Stamped today at 00:00:00, so it falls inside the window's default range of today 00:00 to
    // now, and inside the open-ended cases.
    sale(80, QDateTime(QDate::currentDate(), QTime(0, 0)), kAyse, 5, {{Odeme::Nakit, 5}});
    tr.commit();
}

void TstGunSonu::summaries_data()
{
    // A null QDateTime in ilk or son stands for no bound on that side.
    QTest::addColumn<QDateTime>("ilk");
    QTest::addColumn<QDateTime>("son");
    QTest::addColumn<QStringList>("kullanici"); // Kullanıcı|Tarih|N/KK/Veresiye|Satış|İade|Bakiye
    QTest::addColumn<QString>("kullaniciToplam");
    QTest::addColumn<QStringList>("genel");     // Tarih|Satış|İade|Bakiye
    QTest::addColumn<QString>("genelToplam");
    // day and end span a whole day, from 00:00:00 to 23:59:59 inclusive.
    auto day = [](const QDate& d) { return QDateTime(d, QTime(0, 0)); };
    auto end = [](const QDate& d) { return QDateTime(d, QTime(23, 59, 59)); };
    // Built in the grid's own date format, so rows for today's sale can be compared as text.
    const QString today = QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy"));

    // Cash and return share one NAKİT row: sales 600 + 400 = 1.000, return 50, balance 950. Card
    // has no return, so its İade cell is empty and its balance is 500. Totals are 1.500 | 50 |
    // 1.450.
    QTest::newRow("nakit 1.000, kart 500, nakit iade 50")
        << day(kGun1) << end(kGun1)
        << QStringList{"ALİ KASİYER|10.05.2024|NAKİT|1.000,00|50,00|950,00", "ALİ KASİYER|10.05.2024|KKARTI|500,00||500,00"}
        << "1.500,00|50,00|1.450,00" << QStringList{"10.05.2024|1.500,00|50,00|1.450,00"} << "1.500,00|50,00|1.450,00";
    // One row per payment type. The footer shows 0,00 for returns where the cells are blank.
    QTest::newRow("parçalı ödeme her yöntemde")
        << day(kGun2) << end(kGun2)
        << QStringList{"AYŞE KASİYER|11.05.2024|NAKİT|100,00||100,00", "AYŞE KASİYER|11.05.2024|KKARTI|150,00||150,00",
                       "AYŞE KASİYER|11.05.2024|VERESİYE|50,00||50,00"}
        << "300,00|0,00|300,00" << QStringList{"11.05.2024|300,00||300,00"} << "300,00|0,00|300,00";
    QTest::newRow("gece yarısını geçen satış başladığı günde")
        << day(kGun3) << end(kGun3) << QStringList{"ALİ KASİYER|12.05.2024|NAKİT|80,00||80,00"} << "80,00|0,00|80,00"
        << QStringList{"12.05.2024|80,00||80,00"} << "80,00|0,00|80,00";
    QTest::newRow("ertesi gün ondan habersiz")
        << day(kGun4) << end(kGun4) << QStringList{"AYŞE KASİYER|13.05.2024|KKARTI|20,00||20,00"} << "20,00|0,00|20,00"
        << QStringList{"13.05.2024|20,00||20,00"} << "20,00|0,00|20,00";
    // Rows come out by user, ALİ before AYŞE. A type with only a return gets an empty Satış cell
    // and a negative balance, -10. Totals are 70 + 30 = 100 sales, 10 returns, 90 balance.
    QTest::newRow("kullanıcıya göre")
        << day(kGun5) << end(kGun5)
        << QStringList{"ALİ KASİYER|14.05.2024|NAKİT|70,00||70,00", "AYŞE KASİYER|14.05.2024|NAKİT|30,00||30,00",
                       "AYŞE KASİYER|14.05.2024|KKARTI||10,00|-10,00"}
        << "100,00|10,00|90,00" << QStringList{"14.05.2024|100,00|10,00|90,00"} << "100,00|10,00|90,00";
    // Both bounds are inclusive: the 12:00 card sale and the 17:00 return count, while the 09:00
    // and 11:00 cash sales do not. The NAKİT row is left with only the return, -50.
    QTest::newRow("saat sınırları dahil")
        << QDateTime(kGun1, QTime(12, 0)) << QDateTime(kGun1, QTime(17, 0))
        << QStringList{"ALİ KASİYER|10.05.2024|NAKİT||50,00|-50,00", "ALİ KASİYER|10.05.2024|KKARTI|500,00||500,00"}
        << "500,00|50,00|450,00" << QStringList{"10.05.2024|500,00|50,00|450,00"} << "500,00|50,00|450,00";
    // Only one bound: it still applies on its side.
    QTest::newRow("yalnız bitiş")
        << QDateTime() << end(kGun2)
        << QStringList{"ALİ KASİYER|10.05.2024|NAKİT|1.000,00|50,00|950,00", "ALİ KASİYER|10.05.2024|KKARTI|500,00||500,00",
                       "AYŞE KASİYER|11.05.2024|NAKİT|100,00||100,00", "AYŞE KASİYER|11.05.2024|KKARTI|150,00||150,00",
                       "AYŞE KASİYER|11.05.2024|VERESİYE|50,00||50,00"}
        << "1.800,00|50,00|1.750,00" << QStringList{"10.05.2024|1.500,00|50,00|1.450,00", "11.05.2024|300,00||300,00"}
        << "1.800,00|50,00|1.750,00";
    // Starting at 14:00 on day 5 drops ALİ's 13:00 sale. Summed: 30 + 5 = 35 sales, 10 returns, 25
    // balance. The general grid has one row per date.
    QTest::newRow("yalnız başlangıç")
        << QDateTime(kGun5, QTime(14, 0)) << QDateTime()
        << QStringList{"AYŞE KASİYER|14.05.2024|NAKİT|30,00||30,00", "AYŞE KASİYER|14.05.2024|KKARTI||10,00|-10,00",
                       "AYŞE KASİYER|" + today + "|NAKİT|5,00||5,00"}
        << "35,00|10,00|25,00" << QStringList{"14.05.2024|30,00|10,00|20,00", today + "|5,00||5,00"} << "35,00|10,00|25,00";
    // Sales are 1.000 + 500 + 300 + 80 + 20 + 70 + 30 + 5 = 2.005 and returns 50 + 10 = 60, so the
    // balance is 1.945. The user grid is ordered by user then date, the general grid by date.
    QTest::newRow("iki tarih boş: hepsi")
        << QDateTime() << QDateTime()
        << QStringList{"ALİ KASİYER|10.05.2024|NAKİT|1.000,00|50,00|950,00", "ALİ KASİYER|10.05.2024|KKARTI|500,00||500,00",
                       "ALİ KASİYER|12.05.2024|NAKİT|80,00||80,00", "ALİ KASİYER|14.05.2024|NAKİT|70,00||70,00",
                       "AYŞE KASİYER|11.05.2024|NAKİT|100,00||100,00", "AYŞE KASİYER|11.05.2024|KKARTI|150,00||150,00",
                       "AYŞE KASİYER|11.05.2024|VERESİYE|50,00||50,00", "AYŞE KASİYER|13.05.2024|KKARTI|20,00||20,00",
                       "AYŞE KASİYER|14.05.2024|NAKİT|30,00||30,00", "AYŞE KASİYER|14.05.2024|KKARTI||10,00|-10,00",
                       "AYŞE KASİYER|" + today + "|NAKİT|5,00||5,00"}
        << "2.005,00|60,00|1.945,00"
        << QStringList{"10.05.2024|1.500,00|50,00|1.450,00", "11.05.2024|300,00||300,00", "12.05.2024|80,00||80,00",
                       "13.05.2024|20,00||20,00", "14.05.2024|100,00|10,00|90,00", today + "|5,00||5,00"}
        << "2.005,00|60,00|1.945,00";
    // Thirty days before the first sale nothing matches: both grids are empty and the footers read
    // zero.
    QTest::newRow("boş dönem") << day(kGun1.addDays(-30)) << end(kGun1.addDays(-30)) << QStringList{} << "0,00|0,00|0,00"
                               << QStringList{} << "0,00|0,00|0,00";
}

void TstGunSonu::summaries()
{
    QFETCH(QDateTime, ilk);
    QFETCH(QDateTime, son);
    QFETCH(QStringList, kullanici);
    QFETCH(QString, kullaniciToplam);
    QFETCH(QStringList, genel);
    QFETCH(QString, genelToplam);

    // Message boxes are captured instead of shown. The test requires that none appears.
    ui::ScriptedResponder answers;
    TFrm_GunSonu w;
    // The window already queried once on showing, with its default range. Setting both edits and
    // clicking bt_sorgula queries again with this row's bounds.
    w.show();
    w.findChild<ui::DateTimeEdit*>("ed_ilk_trh")->setDateTime(ilk);
    w.findChild<ui::DateTimeEdit*>("ed_son_trh")->setDateTime(son);
    w.findChild<QPushButton*>("bt_sorgula")->click();
    auto* gk = w.findChild<ui::DataGrid*>("grid_kullanici");
    auto* gg = w.findChild<ui::DataGrid*>("grid_genel");
    QCOMPARE(rows(gk), kullanici);
    QCOMPARE(rows(gg), genel);
    QCOMPARE(footer(gk), kullaniciToplam);
    QCOMPARE(footer(gg), genelToplam);
    QVERIFY(answers.boxes().isEmpty());
}

void TstGunSonu::window()
{
    ui::ScriptedResponder answers;
    TFrm_GunSonu w;
    QCOMPARE(w.windowTitle(), QStringLiteral("Gün Sonu Özet Rapor"));
    w.show();
    const QDateTime now = QDateTime::currentDateTime();
    auto* ilk = w.findChild<ui::DateTimeEdit*>("ed_ilk_trh");
    auto* son = w.findChild<ui::DateTimeEdit*>("ed_son_trh");
    // The start defaults to today at midnight. The end is checked against a clock read after show,
    // allowing up to two seconds.
    QCOMPARE(ilk->dateTime(), QDateTime(QDate::currentDate(), QTime(0, 0)));
    QVERIFY(son->dateTime().secsTo(now) >= 0 && son->dateTime().secsTo(now) <= 2);
    // Queried once on opening: today's sale is there without "Sorgula".
    auto* gk = w.findChild<ui::DataGrid*>("grid_kullanici");
    auto* gg = w.findChild<ui::DataGrid*>("grid_genel");
    // Only the fixture sale stamped today lies in the default range; the others are on fixed
    // earlier dates.
    QCOMPARE(rows(gg), QStringList{QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")) + "|5,00||5,00"});
    QCOMPARE(gk->rowCount(), 1);

    QStringList captions;
    for (const ui::GridColumn& c : gk->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"Kullanıcı", "Tarih", "N/KK/Veresiye", "Satış", "İade", "Bakiye"}));
    captions.clear();
    for (const ui::GridColumn& c : gg->columns())
        captions << c.caption;
    QCOMPARE(captions, (QStringList{"Tarih", "Satış", "İade", "Bakiye"}));
    // Both grids are checked read-only.
    QVERIFY(gk->isReadOnly() && gg->isReadOnly());
    QStringList titles;
    for (const QLabel* l : w.findChildren<QLabel*>())
        titles << l->text();
    QVERIFY(titles.contains(QStringLiteral("KULLANICIYA GÖRE  ÖZET BİLGİ")));
    QVERIFY(titles.contains(QStringLiteral("GENEL ÖZET BİLGİ")));

    ilk->setFocus();
    // Delete on a date edit leaves it null, the same no-bound state that the null rows of
    // summaries_data use.
    QTest::keyClick(ilk, Qt::Key_Delete);
    QVERIFY(ilk->isNull());
    QTest::keyClick(son, Qt::Key_Delete);
    QVERIFY(son->isNull());

    // Runs only when REPORT_KEEP_OUTPUT names a folder. It queries days 1 to 5 and saves a picture
    // of the window there.
    if (const QString keep = qEnvironmentVariable("REPORT_KEEP_OUTPUT"); !keep.isEmpty()) {
        ilk->setDateTime(QDateTime(kGun1, QTime(0, 0)));
        son->setDateTime(QDateTime(kGun5, QTime(23, 59, 59)));
        w.findChild<QPushButton*>("bt_sorgula")->click();
        QTest::qWait(200); // the footers are painted after their timer
        w.grab().save(keep + QStringLiteral("/gunsonu.png"));
    }

    // Escape hides the window. It is shown again so the close button can be tried the same way.
    QTest::keyClick(&w, Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    w.show();
    w.findChild<QPushButton*>("bt_kapat")->click();
    QVERIFY(!w.isVisible());
    QVERIFY(answers.boxes().isEmpty());
}

// "Gün Sonu Özet Rapor" of the menu opens the window for administrators only.
void TstGunSonu::menu()
{
    // Registers the report windows so main.run can open the end-of-day window for this command.
    pos::registerReportWindows();
    ui::ScriptedResponder answers;
    TFrm_Ana_Form main;
    {
        // Rejects the window as soon as it is shown modally. The block ends the hook before the
        // user is switched.
        testsupport::OnModal<TFrm_GunSonu> opened([](TFrm_GunSonu* w) { w->reject(); });
        main.run(shell::Cmd::GunSonuOzetRapor);
        QVERIFY(opened.happened());
    }
    QVERIFY(answers.boxes().isEmpty());

    auto* users = fx_.firma->Tbl_Kullanicilar;
    {
        // Adds a non-administrator, 'ali', and commits so that refresh below can find the new row.
        data::Transaction reg(fx_.firma->IBDatabase);
        data::Query::execute(fx_.firma->IBDatabase, &reg,
                             "insert into kullanici (id, kullanici_adi, sifre, yonetici, adi_soyadi) "
                             "values (gen_id(gen_firma_tanim_id, 1), 'ali', 'x', 'False', :A)",
                             {{"A", kAli}});
        reg.commit();
    }
    users->refresh();
    QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("ali")));
    // Catches any dialog shown. The test requires that none appears for this user.
    testsupport::OnModal<QDialog> anyWindow([](QDialog* d) { d->reject(); });
    main.run(shell::Cmd::GunSonuOzetRapor);
    // Moves the current user back to the administrator, and checks that the row is still found.
    QVERIFY(users->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    // The refusal is the only box shown, with this text and the caption "Uyarı".
    QCOMPARE(answers.texts(), QStringList{"Giriş Yetkiniz Yok !"});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY(!anyWindow.happened());
}

QTEST_MAIN(TstGunSonu)
#include "tst_gunsonu.moc"
