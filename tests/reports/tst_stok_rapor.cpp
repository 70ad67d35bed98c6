// The stock reports run on a demo company with a few products of their own: every mode
// through its window, "Raporla" and the preview, checked in the printed text.
#include "fixture.h"
#include "reportrun.h"
#include "data/transaction.h"
#include "reports/raporlar.h"
#include "reports/registration.h"
#include "reports/stok_rapor.h"
#include "reports/fatura_rapor.h"
#include "reports/irsaliye_rapor.h"
#include "shell/commands.h"
#include "shell/mainform.h"
#include <QPushButton>

#include <QtTest>
#include <QTreeWidget>

// Each mode of the stock criteria window is run against rows made in initTestCase, and the
// report's PDF text is compared line by line.
class TstStokRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();
    void nothingFoundSaysSo();
    void catalogueOpensTheWindows_data();
    void catalogueOpensTheWindows();

private:
    // Opened and filled once for all tests.
    testsupport::ReportFixture fx_;
    // Holds one PDF per data row.
    QTemporaryDir tmp_;
};

namespace {

// Id of the test's own product group. Rows that filter on it keep the demo's products out of the
// output.
constexpr int kGroup = 900;

// Builds the widget-name → value map for fillPage. A repeated name keeps its last value.
QVariantMap in(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(k, v);
    return m;
}

} // namespace

void TstStokRapor::initTestCase()
{
    fx_.open();
    TFrm_DataModule* dm = fx_.dm.get();
    data::Database* db = dm->IBDatabase;
    data::Transaction tr(db);
    const auto exec = [&](const QString& sql, const QVariantMap& p) { data::Query::execute(db, &tr, sql, p); };
    // The group, the account and the products carry Turkish letters, apostrophes and a percent
    // sign. This tests quoting, LIKE escaping and Turkish case matching in the filters.
    exec("insert into stok_grup (pr_id, pr_name) values (:I, 'TEST GRUBU ĞÜŞ')", {{"I", kGroup}});
    // A second depot, 902, alongside the demo's depot 1, which the expected lines print as MERKEZ
    // DEPO.
    exec("insert into depo (id, depo_kodu, depo_adi) values (902, '02', 'ŞUBE DEPO')", {});
    // The apostrophe is doubled to escape it inside the SQL literal.
    exec("insert into cari (id, kodu, unvani) values (9100, 'C-01', 'O''NEİL GIDA')", {});
    const QString product = "insert into stok (id, stok_grup_id, stok_kodu, barkod, stok_adi, birim, alis_fiyat, satis_fiyat,"
                            " \"MINIMUM\", maksimum) values (:I, :G, :K, :B, :A, 'ADET', :AF, :SF, :MIN, :MAX)";
    exec(product, {{"I", 9001}, {"G", kGroup}, {"K", "ZT-001"}, {"B", "869001"}, {"A", "ÇİĞ KÖFTE"}, {"AF", 10}, {"SF", 15},
                   {"MIN", 5}, {"MAX", 100}});
    exec(product, {{"I", 9002}, {"G", kGroup}, {"K", "ZT-002"}, {"B", "869002"}, {"A", "O'NEİL ŞEKER"}, {"AF", 7.5},
                   {"SF", 22.5}, {"MIN", 2}, {"MAX", 50}});
    // ZT-003 has no minimum or maximum and no movements at all.
    exec(product, {{"I", 9003}, {"G", kGroup}, {"K", "ZT-003"}, {"B", "869003"}, {"A", "%50 İNDİRİMLİ UN"}, {"AF", 1},
                   {"SF", 2}, {"MIN", QVariant()}, {"MAX", QVariant()}});
    // Entered out of date order on purpose: the statement must sort them itself.
    struct Move {
        int id, stok;
        QDate day;
        const char* evrak;
        double in, out;
        int depo;
        QVariant cari;
    };
    // For ZT-001: +10 Jan 10, −3 Feb 1, −4 Mar 5 (account 9100), +5 Mar 20, +1 Apr 15. For ZT-002:
    // +2 Jan 5 in depot 902.
    const QList<Move> moves{{900001, 9001, {2026, 3, 20}, "E-3", 5, 0, 1, {}},
                            {900002, 9001, {2026, 1, 10}, "E-1", 10, 0, 1, {}},
                            {900003, 9001, {2026, 3, 5}, "E-2", 0, 4, 1, 9100},
                            {900004, 9001, {2026, 2, 1}, "E-0", 0, 3, 1, {}},
                            {900005, 9001, {2026, 4, 15}, "E-4", 1, 0, 1, {}},
                            {900006, 9002, {2026, 1, 5}, "E-5", 2, 0, 902, {}}};
    // Type and direction are 1 for incoming and 2 for outgoing. Amounts are quantity × 10 in and ×
    // 15 out, so E-2's four out give 60,00.
    for (const Move& m : moves)
        exec("insert into stok_hareket (id, stok_id, cari_id, depo_id, evrak_no, tarih, tipi, giris_cikis, giris, cikis,"
             " giris_tutar, cikis_tutar) values (:I, :S, :C, :D, :E, :T, :TI, :GC, :G, :CK, :GT, :CT)",
             {{"I", m.id}, {"S", m.stok}, {"C", m.cari}, {"D", m.depo}, {"E", m.evrak}, {"T", m.day},
              {"TI", m.in > 0 ? 1 : 2}, {"GC", m.in > 0 ? 1 : 2}, {"G", m.in}, {"CK", m.out}, {"GT", m.in * 10},
              {"CT", m.out * 15}});
    // ZF-001 is an incoming receipt of Mar 1 with the account, and ZF-002 an outgoing one of Mar
    // 10 in depot 902 with no account.
    const QString receipt = "insert into stok_fis (id, tipi, giris_cikis, cari_id, tarih, evrak_no, depo_id, aciklama)"
                            " values (:I, :T, :G, :C, :D, :E, :DP, :A)";
    exec(receipt, {{"I", 90001}, {"T", 1}, {"G", 1}, {"C", 9100}, {"D", QDate(2026, 3, 1)}, {"E", "ZF-001"}, {"DP", 1},
                   {"A", "Açılış girişi"}});
    exec(receipt, {{"I", 90002}, {"T", 2}, {"G", 2}, {"C", QVariant()}, {"D", QDate(2026, 3, 10)}, {"E", "ZF-002"},
                   {"DP", 902}, {"A", "Şube çıkışı"}});
    // One commit for all rows, before any test runs.
    tr.commit();
}

void TstStokRapor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("fill");
    QTest::addColumn<QStringList>("expected"); // lines in this order
    // Text that must not appear anywhere in the output.
    QTest::addColumn<QStringList>("absent");
    const QVariant group(kGroup);
    const QDate march1(2026, 3, 1), march31(2026, 3, 31);

    // The first word of each tag is the mode the window opens in.
    QTest::newRow("1 list by code") << 1 << in({{"cb_grup", group}})
                                    << QStringList{"Stok Listesi", "Ürün Grubu: TEST GRUBU ĞÜŞ",
                                                   "ZT-001 869001 ÇİĞ KÖFTE TEST GRUBU ĞÜŞ ADET", "ZT-002", "ZT-003",
                                                   "Genel Toplam (3 ürün)"}
                                    << QStringList{};
    // Sorted by name, "%50" comes before "Ç" and "Ç" before "O".
    QTest::newRow("1 list by name") << 1 << in({{"cb_grup", group}, {"cb_sirala", 2}})
                                    << QStringList{"%50 İNDİRİMLİ UN", "ÇİĞ KÖFTE", "O'NEİL ŞEKER"} << QStringList{};
    // "%50" must match literally; as a wildcard it would also bring back ZT-001 and ZT-002.
    QTest::newRow("1 percent sign matches itself")
        << 1 << in({{"ed_stok_adi", "%50"}}) << QStringList{"ZT-003 869003 %50 İNDİRİMLİ UN", "Genel Toplam (1 ürün)"}
        << QStringList{"ZT-001", "ZT-002"};
    // Lower-case "o'neil" has to match "O'NEİL", which needs Turkish i → İ casing and the
    // apostrophe kept in the query.
    QTest::newRow("9 quote and Turkish case") << 9 << in({{"ed_stok_adi", "o'neil şeker"}})
                                              << QStringList{"Stok Fiyat Listesi", "Ürün Adı: o'neil şeker",
                                                             "ZT-002 869002 O'NEİL ŞEKER ADET 7,50 22,50",
                                                             "Genel Toplam (1 ürün)"}
                                              << QStringList{"ZT-001"};
    // The evrak filter matches regardless of case. Only a start of Mar 5 drops ZF-001 (Mar 1) and
    // keeps ZF-002 (Mar 10).
    QTest::newRow("2 receipts, start date only") << 2 << in({{"ed_evrak_no", "zf-"}, {"ed_ftarih", QDate(2026, 3, 5)}})
                                                 << QStringList{"Stok Fiş Listesi", "Başlangıç Tarihi: 05.03.2026",
                                                                "10.03.2026 ZF-002 Stok Çıkış Fişi Çıkış ŞUBE DEPO Şube çıkışı",
                                                                "Genel Toplam (1 fiş)"}
                                                 << QStringList{"ZF-001"};
    // An end of Mar 5 keeps ZF-001 and drops ZF-002.
    QTest::newRow("2 receipts, end date only") << 2 << in({{"ed_evrak_no", "ZF-"}, {"ed_etarih", QDate(2026, 3, 5)}})
                                               << QStringList{"01.03.2026 ZF-001 Stok Giriş Fişi Giriş MERKEZ DEPO O'NEİL GIDA",
                                                              "Genel Toplam (1 fiş)"}
                                               << QStringList{"ZF-002"};
    // In March only E-2 (out 4) and E-3 (in 5) fall inside for ZT-001, giving totals 5 in, 4 out.
    // ZT-002 has nothing in March.
    QTest::newRow("3 movements by product")
        << 3 << in({{"cb_grup", group}, {"ed_ftarih", march1}, {"ed_etarih", march31}})
        << QStringList{"Stok Hareket-1", "ZT-001 ÇİĞ KÖFTE (ADET)", "05.03.2026 E-2 Stok Çıkış Fişi MERKEZ DEPO O'NEİL GIDA 0 4",
                       "20.03.2026 E-3 Stok Giriş Fişi MERKEZ DEPO 5 0", "Ürün Toplamı 5 4", "Genel Toplam (2 hareket) 5 4"}
        << QStringList{"E-1", "E-4", "ZT-002"};
    // Only E-2 carries account 9100: 0 in, 4 out, amounts 0,00 and 60,00.
    QTest::newRow("4 movements of one account") << 4 << in({{"cb_grup", group}, {"ed_cari", "o'neil"}})
                                                << QStringList{"Stok Hareket-2",
                                                               "05.03.2026 ZT-001 ÇİĞ KÖFTE E-2 MERKEZ DEPO O'NEİL GIDA 0 4 0,00 60,00",
                                                               "Genel Toplam (1 hareket) 0 4 0,00 60,00"}
                                                << QStringList{"E-3"};
    // DEVİR sums what came before Mar 1: in 10, out 3, amounts 100/45, balance 7. E-2 brings it to
    // 3 and E-3 to 8. The grand total adds ZT-002's carry-over of 2 (20,00), giving 17 7 170,00
    // 105,00 10.
    QTest::newRow("5 statement with opening balance")
        << 5 << in({{"cb_grup", group}, {"ed_ftarih", march1}, {"ed_etarih", march31}})
        << QStringList{"Stok Ekstresi", "ZT-001 869001 ÇİĞ KÖFTE", "01.03.2026 DEVİR 10 3 100,00 45,00 7",
                       "05.03.2026 E-2 Stok Çıkış Fişi C-01 O'NEİL GIDA 0 4 0,00 60,00 3", "20.03.2026 E-3 Stok Giriş Fişi 5 0 50,00 0,00 8",
                       "Ürün Toplamı 15 7 150,00 105,00 8", "ZT-002 869002 O'NEİL ŞEKER", "01.03.2026 DEVİR 2 0 20,00 0,00 2",
                       "Genel Toplam 17 7 170,00 105,00 10"}
        << QStringList{"E-1", "E-4", "ZT-003"};
    // With no start date there is no DEVİR row. Rows come out in date order even though they were
    // inserted out of order, and E-4 (Apr 15) falls after the end.
    QTest::newRow("5 statement, end date only")
        << 5 << in({{"cb_grup", group}, {"ed_etarih", march31}})
        << QStringList{"10.01.2026 E-1 Stok Giriş Fişi 10 0 100,00 0,00 10", "01.02.2026 E-0 Stok Çıkış Fişi 0 3 0,00 45,00 7",
                       "05.03.2026 E-2", "20.03.2026 E-3 Stok Giriş Fişi 5 0 50,00 0,00 8"}
        << QStringList{"DEVİR", "E-4"};
    // The carried-over row obeys the page's other criteria too.
    QTest::newRow("5 statement of outgoing only")
        << 5 << in({{"cb_grup", group}, {"ed_ftarih", march1}, {"ed_etarih", march31}, {"cb_giris_cikis", 2}})
        << QStringList{"ZT-001", "01.03.2026 DEVİR 0 3 0,00 45,00 -3", "05.03.2026 E-2 Stok Çıkış Fişi C-01 O'NEİL GIDA 0 4 0,00 60,00 -7",
                       "Ürün Toplamı 0 7 0,00 105,00 -7"}
        << QStringList{"E-3", "ZT-002"};
    // No movement with this account comes before Mar 1, so there is no carry-over and E-2 alone
    // gives −4.
    QTest::newRow("5 statement of one account") << 5 << in({{"ed_ftarih", march1}, {"ed_cari", "O'NEİL"}})
                                                << QStringList{"05.03.2026 E-2 Stok Çıkış Fişi C-01 O'NEİL GIDA 0 4 0,00 60,00 -4"}
                                                << QStringList{"DEVİR", "E-3"};
    // ZT-002's balance of 2 equals its minimum of 2 and is listed. ZT-001's balance of 9 is above
    // its minimum of 5, and ZT-003 has no minimum.
    QTest::newRow("6 balance at minimum") << 6 << in({{"cb_grup", group}, {"cb_diger", 2}})
                                          << QStringList{"Stok Bakiye-1", "Sorgu Türü: Minumum Sevide Olan Ürünler",
                                                         "ZT-002 O'NEİL ŞEKER ŞUBE DEPO ADET 2 0 2"}
                                          << QStringList{"ZT-001", "ZT-003"};
    // ZT-001: in 10+5+1 = 16, out 3+4 = 7, balance 9. ZT-003 is listed with zeros and no depot.
    // Totals are 18 7 11.
    QTest::newRow("6 balance, no conditions on movements")
        << 6 << in({{"cb_grup", group}})
        << QStringList{"ZT-003 %50 İNDİRİMLİ UN ADET 0 0 0", "ZT-001 ÇİĞ KÖFTE MERKEZ DEPO ADET 16 7 9",
                       "ZT-002 O'NEİL ŞEKER ŞUBE DEPO ADET 2 0 2", "Genel Toplam (3 satır) 18 7 11"}
        << QStringList{};
    // By Feb 15, ZT-001 has 10 in and 3 out. Unlike mode 6, ZT-003 with no movements is left out
    // here.
    QTest::newRow("7 balance as of a day") << 7 << in({{"cb_grup", group}, {"ed_ftarih", QDate(2026, 2, 15)}})
                                           << QStringList{"Stok Bakiye-2", "ZT-001 ÇİĞ KÖFTE MERKEZ DEPO ADET 10 3 7",
                                                          "ZT-002 O'NEİL ŞEKER ŞUBE DEPO ADET 2 0 2"}
                                           << QStringList{"ZT-003"};
    // Depot 902 holds only ZT-002.
    QTest::newRow("10 count sheet of one depot") << 10 << in({{"cb_grup", group}, {"cb_depo", 902}})
                                                 << QStringList{"Stok Sayım Listesi", "Depo: ŞUBE DEPO",
                                                                "ZT-002 869002 O'NEİL ŞEKER ŞUBE DEPO ADET 2",
                                                                "Genel Toplam (1 satır) 2"}
                                                 << QStringList{"ZT-001"};
    // By Mar 31, ZT-001 stands at 10−3−4+5 = 8, and 8 × 10,00 = 80,00. ZT-002 gives 2 × 7,50 =
    // 15,00, so the total is 10 items, 95,00.
    QTest::newRow("8 stock value at purchase price")
        << 8 << in({{"cb_grup", group}, {"ed_ftarih", march31}, {"cb_diger", 3}})
        << QStringList{"Stok Değer", "Fiyat Türü: Stok Alış Fiyatı", "ZT-001 ÇİĞ KÖFTE TEST GRUBU ĞÜŞ ADET 8 10,00 80,00",
                       "ZT-002 O'NEİL ŞEKER TEST GRUBU ĞÜŞ ADET 2 7,50 15,00", "Genel Toplam (2 ürün) 10 95,00"}
        << QStringList{"ZT-003"};
}

void TstStokRapor::modes()
{
    QFETCH(int, mode);
    QFETCH(QVariantMap, fill);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    ui::ScriptedResponder answers;
    // The window opens straight in the row's mode.
    TFrm_Stok_Rapor w(mode);
    w.show();
    testsupport::fillPage(w, fill);
    // Each row writes its own PDF, named from the data tag with spaces replaced by underscores.
    const QString text = testsupport::runReport(
        w, testsupport::outputPath(tmp_, QStringLiteral("stok_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_')));
    // Any message box fails the row, and its texts become the failure message.
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('\n')));
    QVERIFY(!text.isEmpty());
    QVERIFY2(text.contains("DEMO BAKKAL"), qPrintable(text));
    QVERIFY2(text.contains("Sayfa 1 / 1"), qPrintable(text));
    // Empty when every expected line is found in order and no absent text appears. Otherwise it
    // describes the mismatch.
    const QString wrong = testsupport::misprinted(text, expected, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

void TstStokRapor::nothingFoundSaysSo()
{
    ui::ScriptedResponder answers;
    TFrm_Stok_Rapor w(1);
    w.show();
    // A code with an apostrophe that matches nothing.
    testsupport::fillPage(w, in({{"ed_stok_kodu", "YOK'YOK"}}));
    // No report text is produced, only the warning box.
    QVERIFY(testsupport::runReport(w, tmp_.filePath("yok.pdf")).isEmpty());
    QCOMPARE(answers.texts(), QStringList{"Kayıt bulunamadı."});
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
}

void TstStokRapor::catalogueOpensTheWindows_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QString>("page");
    // Modes 7 and 10 share the stok_bakiye page, while mode 5 uses stok_hareket.
    QTest::newRow("stok 1") << "Stok Listesi" << "Stok Sorgula" << 1 << "stok_liste";
    QTest::newRow("stok 5") << "Stok Ektresi" << "Stok Sorgula" << 5 << "stok_hareket";
    QTest::newRow("stok 7") << "Stok Bakiye-2" << "Stok Sorgula" << 7 << "stok_bakiye";
    QTest::newRow("stok 8") << "Stok Değer " << "Stok Sorgula" << 8 << "Stok_Deger";
    QTest::newRow("stok 10") << "Stok Sayım Listesi" << "Stok Sorgula" << 10 << "stok_bakiye";
    QTest::newRow("fatura 2") << "Fatura Listesi (Detaylı)" << "Fatura Sorgula" << 2 << "fatura_listesi";
    QTest::newRow("fatura 3") << "Kdv Raporu -1" << "Fatura Sorgula" << 3 << "fatura_kdv";
    QTest::newRow("fatura 4") << "Kdv Raporu -2" << "Fatura Sorgula" << 4 << "fatura_kdv2";
    QTest::newRow("irsaliye 2") << "İrsaliye Listesi (Detaylı)" << "İrsaliye Sorgula" << 2 << "irsaliye_liste";
}

// "Raporlar" on the main window, an entry of the catalogue, its window in its mode.
void TstStokRapor::catalogueOpensTheWindows()
{
    QFETCH(QString, entry);
    QFETCH(QString, title);
    QFETCH(int, mode);
    QFETCH(QString, page);
    // The users table is opened with the YONETICI row as its current row before the main window is
    // built.
    fx_.firma->Tbl_Kullanicilar->open();
    QVERIFY(fx_.firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), QStringLiteral("YONETICI")));
    // Registers the real report windows as the catalogue's openers, so Raporla brings up a
    // criteria window that the handler below catches.
    reports::registerWindows();
    ui::ScriptedResponder answers;
    TFrm_Ana_Form main;
    QString seenTitle, seenPage;
    int seenMode = 0;
    // Records the criteria window's title, mode and page, then closes it with its own Kapat
    // button.
    testsupport::OnModal<reports::CriteriaWindow> criteria([&](reports::CriteriaWindow* w) {
        seenTitle = w->windowTitle();
        seenMode = w->mode();
        seenPage = w->currentPage()->objectName();
        w->findChild<QPushButton*>("bt_kapat")->click();
    });
    testsupport::OnModal<TFrm_Raporlar> catalogue([&](TFrm_Raporlar* r) {
        auto* tree = r->findChild<QTreeWidget*>("tl_raporlar");
        const auto found = tree->findItems(entry, Qt::MatchExactly | Qt::MatchRecursive);
        QCOMPARE(found.size(), 1);
        tree->setCurrentItem(found.first());
        // The criteria window opens modally from inside this click and is dealt with by the
        // handler above before the catalogue is closed.
        r->findChild<QPushButton*>("bt_raporla")->click();
        r->findChild<QPushButton*>("bt_kapat")->click();
    });
    // Opens the catalogue the same way the main window's "Raporlar" command does.
    main.run(shell::Cmd::Raporlar);
    QVERIFY(catalogue.happened());
    QVERIFY(criteria.happened());
    QCOMPARE(seenTitle, title);
    QCOMPARE(seenMode, mode);
    QCOMPARE(seenPage, page);
    // Polled, since the windows' instance pointers may be cleared only after the event loop runs.
    QTRY_VERIFY(!TFrm_Stok_Rapor::instance);
    QTRY_VERIFY(!TFrm_Fatura_Rapor::instance);
    QTRY_VERIFY(!TFrm_Irsaliye_Rapor::instance);
}

QTEST_MAIN(TstStokRapor)
#include "tst_stok_rapor.moc"
