// The invoice reports on a demo company with three invoices of known figures: every mode
// through its window and the preview, checked in the printed text.
#include "fixture.h"
#include "reportrun.h"
#include "data/transaction.h"
#include "reports/fatura_rapor.h"

#include <QtTest>

class TstFaturaRapor : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void modes_data();
    void modes();

private:
    testsupport::ReportFixture fx_;
    QTemporaryDir tmp_;
};

namespace {

// Builds the field map handed to testsupport::fillPage from widget-name and value pairs; if a key
// repeats, the later value replaces the earlier one, since QMap::insert overwrites.
QVariantMap in(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(k, v);
    return m;
}

// One invoice line: quantity, unit price and VAT rate in percent, so {10, 100, 20} prints as net
// 1.000,00 and VAT 200,00.
struct Line {
    double qty, price, vat;
};

// Inserts one invoice header and then its lines in the caller's transaction; the header id is
// drawn from gen_fatura_id first so each line can point at it, and every line uses stock 9301 and
// depot 1.
void invoice(data::Database* db, data::Transaction* tr, int tipi, int cari, const QDate& day, const QString& evrak,
             const QList<Line>& lines)
{
    const int id = data::Query::scalar(db, tr, "select gen_id(gen_fatura_id, 1) from rdb$database").toInt();
    // giris_cikis is derived from the type: 1 for 70 and 2 for any other, so a header always
    // agrees with the direction that mode 3 filters on.
    data::Query::execute(db, tr,
                         "insert into fatura (id, tipi, giris_cikis, tarih, saat, cari_id, evrak_no)"
                         " values (:ID, :T, :G, :D, :S, :C, :E)",
                         {{"ID", id}, {"T", tipi}, {"G", tipi == 70 ? 1 : 2}, {"D", day}, {"S", QTime(10, 0)}, {"C", cari},
                          {"E", evrak}});
    for (const Line& l : lines)
        data::Query::execute(db, tr,
                             "insert into fatura_satir (id, fatura_id, tipi, stok_id, depo_id, miktar, fiyat, kdv_durum,"
                             " kdv_orani) values (gen_id(gen_fatura_satir_id, 1), :F, :T, 9301, 1, :M, :P, 1, :K)",
                             {{"F", id}, {"T", tipi}, {"M", l.qty}, {"P", l.price}, {"K", l.vat}});
}

} // namespace

// Seeds the data once for all rows and commits it in one go: two accounts, one stock item and
// three invoices; no row writes to the database, so the rows can run in any order.
void TstFaturaRapor::initTestCase()
{
    fx_.open();
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    // The doubled quote stores the name as ÇAĞ'DAŞ TİCARET, the text the quote row searches for
    // and expects back.
    data::Query::execute(db, &tr, "insert into cari (id, kodu, unvani) values (9200, 'C-20', 'ÇAĞ''DAŞ TİCARET')");
    data::Query::execute(db, &tr, "insert into cari (id, kodu, unvani) values (9201, 'C-21', 'ZEYTİN A.Ş.')");
    data::Query::execute(db, &tr,
                         "insert into stok (id, stok_kodu, stok_adi, birim, kdv) values (9301, 'ZF-URUN', 'ZF TEST ÜRÜN', 'ADET', 20)");
    invoice(db, &tr, 70, 9201, {2026, 5, 3}, "ZI-001", {{10, 100, 20}});
    // ZI-002 mixes two rates: 2 × 50 = 100 at 20% gives 20, and 1 × 300 at 10% gives 30, so it
    // prints 400,00 net, 50,00 VAT and 450,00 gross; mode 4 splits it into one row per rate.
    invoice(db, &tr, 74, 9200, {2026, 5, 10}, "ZI-002", {{2, 50, 20}, {1, 300, 10}});
    // ZI-003 falls on 1 June, so the May-only rows and the end-date row must leave it out.
    invoice(db, &tr, 74, 9200, {2026, 6, 1}, "ZI-003", {{1, 1000, 20}});
    tr.commit();
}

void TstFaturaRapor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("fill");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    // Each row gives the window mode, the field values to type, the strings the printed text must
    // hold and the strings it must not.
    const QDate may1(2026, 5, 1), may31(2026, 5, 31);

    // The lowercase filter with a quote has to match the dotted capital name; the total adds
    // ZI-002 and ZI-003: 400 + 1000 = 1.400,00 net, 50 + 200 = 250,00 VAT and 1.650,00 gross.
    QTest::newRow("1 quote and Turkish letters")
        << 1 << in({{"ed_unvani", "çağ'daş"}})
        << QStringList{"Fatura Listesi", "Cari Ünvanı: çağ'daş", "10.05.2026 ZI-002 Satış (Fatura-Fiş) C-20 ÇAĞ'DAŞ TİCARET 400,00 400,00 50,00 450,00",
                       "01.06.2026 ZI-003 Satış (Fatura-Fiş) C-20 ÇAĞ'DAŞ TİCARET 1.000,00 1.000,00 200,00 1.200,00",
                       "Genel Toplam (2 fatura) 1.400,00 1.400,00 250,00 1.650,00"}
        << QStringList{"ZI-001"};
    // 5 May comes after ZI-001's 3 May, so only the two later invoices remain.
    QTest::newRow("1 start date only") << 1 << in({{"ed_ftarih", QDate(2026, 5, 5)}})
                                       << QStringList{"ZI-002", "ZI-003", "Genel Toplam (2 fatura)"}
                                       << QStringList{"ZI-001"};
    QTest::newRow("1 one type") << 1 << in({{"cl_tipler", QVariantList{70}}})
                                << QStringList{"Fatura Türü: Alış (Fatura-Fiş)",
                                               "03.05.2026 ZI-001 Alış (Fatura-Fiş) C-21 ZEYTİN A.Ş. 1.000,00 1.000,00 200,00 1.200,00",
                                               "Genel Toplam (1 fatura)"}
                                << QStringList{"ZI-002"};
    // The 31 May end date drops ZI-003; each invoice is followed by its lines, with the rate
    // printed before the net and VAT amounts.
    QTest::newRow("2 with lines, end date only")
        << 2 << in({{"ed_etarih", may31}})
        << QStringList{"Fatura Listesi (Detaylı)", "ZI-001", "ZF-URUN ZF TEST ÜRÜN 10 ADET 100,00 20 1.000,00 200,00", "ZI-002",
                       "ZF-URUN ZF TEST ÜRÜN 2 ADET 50,00 20 100,00 20,00", "ZF-URUN ZF TEST ÜRÜN 1 ADET 300,00 10 300,00 30,00",
                       "Genel Toplam (2 fatura) 1.400,00 1.400,00 250,00 1.650,00"}
        << QStringList{"ZI-003", "1.000,00 200,00 1.200,00 ZF"};
    // Without a cb_giris_cikis value only the type 70 invoice is reported, so ZI-003 stays out
    // even though the range reaches 30 June.
    QTest::newRow("3 purchases by default") << 3 << in({{"ed_ftarih", may1}, {"ed_etarih", QDate(2026, 6, 30)}})
                                            << QStringList{"Kdv Raporu -1", "Alış/Satış: Alış", "ZI-001 ZEYTİN A.Ş.",
                                                           "Genel Toplam (1 fatura) 1.000,00 200,00 1.200,00"}
                                            << QStringList{"ZI-002", "ZI-003"};
    QTest::newRow("3 sales") << 3 << in({{"ed_ftarih", may1}, {"ed_etarih", may31}, {"cb_giris_cikis", 2}})
                             << QStringList{"10.05.2026 ZI-002 ÇAĞ'DAŞ TİCARET 400,00 50,00 450,00",
                                            "Genel Toplam (1 fatura) 400,00 50,00 450,00"}
                             << QStringList{"ZI-001", "ZI-003"};
    // ZI-001's amounts fill the first pair of columns and ZI-002's the second; there are three
    // rows because ZI-002 yields one per rate, and the sales total is 300 + 100 = 400,00.
    QTest::newRow("4 per document and rate")
        << 4 << in({{"ed_ftarih", may1}, {"ed_etarih", may31}})
        << QStringList{"Kdv Raporu -2", "Ay: 5 / 2026", "03.05.2026 ZI-001 ZEYTİN A.Ş. 20 1.000,00 200,00 0,00 0,00",
                       "10.05.2026 ZI-002 ÇAĞ'DAŞ TİCARET 10 0,00 0,00 300,00 30,00",
                       "10.05.2026 ZI-002 ÇAĞ'DAŞ TİCARET 20 0,00 0,00 100,00 20,00",
                       "Ay Toplamı 1.000,00 200,00 400,00 50,00", "Genel Toplam (3 satır) 1.000,00 200,00 400,00 50,00"}
        << QStringList{"ZI-003"};
}

void TstFaturaRapor::modes()
{
    QFETCH(int, mode);
    QFETCH(QVariantMap, fill);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    // Catches every message box the window raises instead of showing it; the check below fails
    // with their texts.
    ui::ScriptedResponder answers;
    TFrm_Fatura_Rapor w(mode);
    w.show();
    testsupport::fillPage(w, fill);
    // The PDF is named after the data tag with spaces turned into underscores, so each row writes
    // its own file in the temporary directory.
    const QString text = testsupport::runReport(
        w, testsupport::outputPath(tmp_, QStringLiteral("fatura_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_')));
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('\n')));
    QVERIFY2(text.contains("DEMO BAKKAL"), qPrintable(text));
    QVERIFY2(text.contains("Sayfa 1 / 1"), qPrintable(text));
    // misprinted's result must be empty; otherwise it becomes the failure message.
    const QString wrong = testsupport::misprinted(text, expected, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TstFaturaRapor)
#include "tst_fatura_rapor.moc"
