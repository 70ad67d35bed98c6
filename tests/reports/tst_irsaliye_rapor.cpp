// The dispatch-note reports on a demo company with two notes of known lines: both modes
// through the window and the preview, checked in the printed text.
#include "fixture.h"
#include "reportrun.h"
#include "data/transaction.h"
#include "reports/irsaliye_rapor.h"

#include <QtTest>

class TstIrsaliyeRapor : public QObject {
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

// Turns name and value pairs into the field map for fillPage; a repeated key keeps only its last
// value.
QVariantMap in(std::initializer_list<std::pair<QString, QVariant>> values)
{
    QVariantMap m;
    for (const auto& [k, v] : values)
        m.insert(k, v);
    return m;
}

} // namespace

// Seeds two accounts, a second depot, two stock items and two dispatch notes with fixed ids,
// committed once and shared by every row.
void TstIrsaliyeRapor::initTestCase()
{
    fx_.open();
    data::Database* db = fx_.dm->IBDatabase;
    data::Transaction tr(db);
    // Runs one statement in the shared transaction; it captures db and tr by reference, so it is
    // only used inside this function.
    const auto exec = [&](const QString& sql, const QVariantMap& p = {}) { data::Query::execute(db, &tr, sql, p); };
    exec("insert into cari (id, kodu, unvani) values (9200, 'C-20', 'ÇAĞ''DAŞ TİCARET')");
    exec("insert into cari (id, kodu, unvani) values (9201, 'C-21', 'ZEYTİN A.Ş.')");
    exec("insert into depo (id, depo_kodu, depo_adi) values (902, '02', 'ŞUBE DEPO')");
    exec("insert into stok (id, stok_kodu, stok_adi, birim) values (9301, 'ZF-URUN', 'ZF TEST ÜRÜN', 'ADET')");
    exec("insert into stok (id, stok_kodu, stok_adi, birim) values (9302, 'ZF-KOLI', 'ZF KOLİ', 'KOLİ')");
    const QString note = "insert into irsaliye (id, tipi, giris_cikis, cari_id, tarih, evrak_no, fatura_irsaliye)"
                         " values (:I, :T, :G, :C, :D, :E, :F)";
    // ZD-001 carries fatura_irsaliye 'I' and ZD-002 carries 'F'; the rows expect them printed as
    // Faturalanacak and Faturalandı, and cb_irs_if "F" keeps only ZD-002.
    exec(note, {{"I", 9501}, {"T", 50}, {"G", 1}, {"C", 9201}, {"D", QDate(2026, 5, 2)}, {"E", "ZD-001"}, {"F", "I"}});
    exec(note, {{"I", 9502}, {"T", 54}, {"G", 2}, {"C", 9200}, {"D", QDate(2026, 5, 12)}, {"E", "ZD-002"}, {"F", "F"}});
    const QString line = "insert into irsaliye_satir (id, irsaliye_id, stok_id, miktar, depo_id)"
                         " values (gen_id(gen_irsaliye_satir_id, 1), :I, :S, :M, :D)";
    // ZD-001's only line prints as 5 ADET; the start-date row lists that text as absent to prove
    // its lines are skipped.
    exec(line, {{"I", 9501}, {"S", 9301}, {"M", 5}, {"D", 1}});
    exec(line, {{"I", 9502}, {"S", 9301}, {"M", 2}, {"D", 902}});
    // Depot 1 is not inserted here, yet the detail row expects it to print as MERKEZ DEPO;
    // ZD-002's quantities add up to 2 + 3 = 5.
    exec(line, {{"I", 9502}, {"S", 9302}, {"M", 3}, {"D", 1}});
    tr.commit();
}

void TstIrsaliyeRapor::modes_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<QVariantMap>("fill");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("1 both") << 1 << in({{"ed_ftarih", QDate(2026, 5, 1)}, {"ed_etarih", QDate(2026, 5, 31)}})
                            << QStringList{"İrsaliye Listesi", "02.05.2026 ZD-001 Alış İrsaliyesi C-21 ZEYTİN A.Ş. Faturalanacak",
                                           "12.05.2026 ZD-002 Satış İrsaliyesi C-20 ÇAĞ'DAŞ TİCARET Faturalandı",
                                           "Genel Toplam (2 irsaliye)"}
                            << QStringList{};
    // Choosing "F" also puts the chosen filter into the heading as Faturalandırılan İrsaliyeler.
    QTest::newRow("1 invoiced only") << 1 << in({{"cb_irs_if", "F"}})
                                     << QStringList{"Faturalama: Faturalandırılan İrsaliyeler", "ZD-002",
                                                    "Genel Toplam (1 irsaliye)"}
                                     << QStringList{"ZD-001"};
    // The lowercase "zeytin a.ş." must match ZEYTİN A.Ş., which needs Turkish case folding between
    // i and İ.
    QTest::newRow("1 Turkish title and dotted capitals") << 1 << in({{"ed_unvani", "zeytin a.ş."}})
                                                         << QStringList{"ZD-001 Alış İrsaliyesi C-21 ZEYTİN A.Ş.", "Genel Toplam (1 irsaliye)"}
                                                         << QStringList{"ZD-002"};
    // A fragment that contains a quote, to be found inside the stored ÇAĞ'DAŞ TİCARET.
    QTest::newRow("1 quote") << 1 << in({{"ed_unvani", "ağ'd"}}) << QStringList{"ZD-002", "Genel Toplam (1 irsaliye)"}
                             << QStringList{"ZD-001"};
    // 10 May keeps ZD-002 of 12 May and drops ZD-001 of 2 May; the footer adds ZD-002's two line
    // quantities.
    QTest::newRow("2 lines, start date only")
        << 2 << in({{"ed_ftarih", QDate(2026, 5, 10)}})
        << QStringList{"İrsaliye Listesi (Detaylı)", "Başlangıç Tarihi: 10.05.2026", "12.05.2026 ZD-002",
                       "ZF-URUN ZF TEST ÜRÜN ŞUBE DEPO 2 ADET", "ZF-KOLI ZF KOLİ MERKEZ DEPO 3 KOLİ",
                       "Genel Toplam (1 irsaliye) Toplam Miktar: 5"}
        << QStringList{"ZD-001", "5 ADET"};
}

void TstIrsaliyeRapor::modes()
{
    QFETCH(int, mode);
    QFETCH(QVariantMap, fill);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);

    ui::ScriptedResponder answers;
    TFrm_Irsaliye_Rapor w(mode);
    w.show();
    testsupport::fillPage(w, fill);
    const QString text = testsupport::runReport(
        w, testsupport::outputPath(tmp_, QStringLiteral("irsaliye_%1.pdf").arg(QTest::currentDataTag()).replace(' ', '_')));
    // Any message box means the report warned or refused; the texts of those boxes become the
    // failure message.
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('\n')));
    QVERIFY2(text.contains("Sayfa 1 / 1"), qPrintable(text));
    const QString wrong = testsupport::misprinted(text, expected, absent);
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
}

QTEST_MAIN(TstIrsaliyeRapor)
#include "tst_irsaliye_rapor.moc"
