/*
 * Checks the document-number helpers in fisno. increment steps a number from the right with a
 * carry, moving digits and capital Latin letters only. propose turns the stored counter into the
 * number offered for a new document. writeBackValue picks what goes back into the counter when
 * another till saved in between. The counter lookups map document types to counter kinds and their
 * columns. Each check is data-driven: a _data slot fills the table, and its partner slot runs once
 * per row.
 */
#include "store/codes.h"
#include "store/fisno.h"

#include <QtTest>

using fisno::Sayac;

class TstFisNo : public QObject {
    Q_OBJECT

private slots:
    void increment_data();
    void increment();
    void propose_data();
    void propose();
    void writeBack_data();
    void writeBack();
    void counters_data();
    void counters();
};

void TstFisNo::increment_data()
{
    QTest::addColumn<QString>("current");
    QTest::addColumn<QString>("next");

    auto row = [](const char* current, const char* next) {
        QTest::addRow("%s", current) << QString::fromUtf8(current) << QString::fromUtf8(next);
    };
    // Digits roll from 9 to 0 and letters from Z to A, carrying one to the left, so AZ9 gives BA0.
    row("000123", "000124");
    row("000129", "000130");
    row("099", "100");
    row("A00099", "A00100");
    row("AZ9", "BA0");
    row("FTR-0099", "FTR-0100");
    // Separators are passed over while the carry moves left, so AB-99 gives AC-00.
    row("AB-99", "AC-00");
    // A carry beyond the leftmost position is dropped: all nines wrap to zeros of the same length,
    // and ZZ wraps to AA.
    row("999", "000");
    row("ZZ", "AA");
    // An empty number stays empty.
    row("", "");
    row("999999", "000000");
    row("2024/0099", "2024/0100");
    row("A-9", "B-0");
    // Each position keeps its kind while carrying: Z wraps to A and carries into the 9, which
    // wraps to 0, giving 0A.
    row("9Z", "0A");
    row("A 9.9", "B 0.0");
    // lower-case and Turkish letters are fixed text, skipped like separators
    row("fiş9", "fiş0");
    row("Ş-Y8", "Ş-Y9");
    row("İZ", "İA");
    // A number with no digit or capital letter comes back unchanged.
    row("---", "---");
}

void TstFisNo::increment()
{
    QFETCH(QString, current);
    QFETCH(QString, next);
    QCOMPARE(fisno::increment(current), next);
}

void TstFisNo::propose_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("number");
    QTest::addColumn<QVariant>("seed"); // invalid: the counter is left alone

    // A NULL counter, whether untyped or a typed null QString, proposes 000001 and asks for the
    // counter to be seeded with 000000.
    QTest::newRow("NULL") << QVariant() << "000001" << QVariant(QStringLiteral("000000"));
    QTest::newRow("typed NULL") << QVariant(QMetaType::fromType<QString>(), nullptr) << "000001"
                                << QVariant(QStringLiteral("000000"));
    QTest::newRow("seeded") << QVariant(QStringLiteral("000000")) << "000001" << QVariant();
    // An empty string is not NULL: nothing is proposed and no seed is asked for.
    QTest::newRow("empty") << QVariant(QString(QLatin1String(""))) << "" << QVariant();
    QTest::newRow("running") << QVariant(QStringLiteral("FTR-0099")) << "FTR-0100" << QVariant();
}

void TstFisNo::propose()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, number);
    QFETCH(QVariant, seed);

    const fisno::Proposal p = fisno::propose(stored);
    QCOMPARE(p.number, number);
    // The seed is compared first by whether it is present, then by value only when it is.
    QCOMPARE(p.seed.has_value(), seed.isValid());
    if (p.seed)
        QCOMPARE(*p.seed, seed.toString());
}

void TstFisNo::writeBack_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("pending");
    QTest::addColumn<QString>("written");

    const QVariant null;
    auto s = [](const char* v) { return QVariant(QString::fromUtf8(v)); };
    // The counter receives whichever of stored and pending is further along, so a till never moves
    // it back.
    QTest::newRow("first document") << null << "000001" << "000001";
    QTest::newRow("seeded counter") << s("000000") << "000001" << "000001";
    QTest::newRow("empty counter") << s("") << "000001" << "000001";
    QTest::newRow("next") << s("000123") << "000124" << "000124";
    // Another till saved 000126 after 000124 was proposed, so the counter keeps 000126.
    QTest::newRow("other till went further") << s("000126") << "000124" << "000126";
    QTest::newRow("other till saved the same") << s("000124") << "000124" << "000124";
    QTest::newRow("letters carry") << s("AZ9") << "BA0" << "BA0";
    QTest::newRow("letters behind") << s("BA3") << "BA1" << "BA3";
    QTest::newRow("wraps round") << s("999999") << "000000" << "000000";
    // Across the wrap, pending 000000 two steps on from 999998 is treated as behind and 999998
    // stays, while a stored 000000 beats a pending 999999.
    QTest::newRow("wrapped twice is behind") << s("999998") << "000000" << "999998";
    QTest::newRow("other till wrapped first") << s("000000") << "999999" << "000000";
    QTest::newRow("separators") << s("2024/0099") << "2024/0100" << "2024/0100";
    // When stored and pending differ in shape or length, the stored value is kept as someone typed
    // it.
    QTest::newRow("retyped by hand meanwhile") << s("FTR-0001") << "000124" << "FTR-0001";
    QTest::newRow("retyped longer") << s("0000001") << "000124" << "0000001";
    // With nothing pending, the counter is written back as stored.
    QTest::newRow("nothing pending") << s("000007") << "" << "000007";
}

void TstFisNo::writeBack()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, pending);
    QFETCH(QString, written);
    QCOMPARE(fisno::writeBackValue(stored, pending), written);
}

void TstFisNo::counters_data()
{
    QTest::addColumn<int>("tipi");
    QTest::addColumn<int>("evrakNo"); // counter kind, 0 when typed or empty
    QTest::addColumn<int>("fisNo");
    QTest::addColumn<QString>("column");

    using namespace codes;
    // Kind 0 means the type takes its number by hand; kinds 1 to 3 use the FATURA_NO, IRSALIYE_NO
    // and SIPARIS_NO columns in this table.
    QTest::newRow("purchase invoice") << Tipi::AlisFatura << 0 << 0 << "";
    QTest::newRow("purchase return invoice") << Tipi::AlisIadeFatura << 1 << 0 << "FATURA_NO";
    QTest::newRow("wholesale invoice") << Tipi::ToptanSatisFatura << 1 << 0 << "FATURA_NO";
    QTest::newRow("wholesale return invoice") << Tipi::ToptanSatisIadeFatura << 0 << 0 << "";
    QTest::newRow("sales invoice") << Tipi::SatisFatura << 1 << 0 << "FATURA_NO";
    QTest::newRow("sales return invoice") << Tipi::SatisIadeFatura << 0 << 0 << "";
    // A quick sale and its return each use two counters: the invoice number, and kind 4 on
    // HIZLI_SATIS_NO from fisNoSayaci.
    QTest::newRow("quick sale") << Tipi::HizliSatis << 1 << 4 << "FATURA_NO";
    QTest::newRow("quick sale return") << Tipi::HizliSatisIade << 1 << 4 << "FATURA_NO";
    QTest::newRow("purchase note") << Tipi::AlisIrsaliye << 0 << 0 << "";
    QTest::newRow("purchase return note") << Tipi::AlisIadeIrsaliye << 2 << 0 << "IRSALIYE_NO";
    QTest::newRow("wholesale note") << Tipi::ToptanSatisIrsaliye << 2 << 0 << "IRSALIYE_NO";
    QTest::newRow("sales note") << Tipi::SatisIrsaliye << 2 << 0 << "IRSALIYE_NO";
    QTest::newRow("sales return note") << Tipi::SatisIadeIrsaliye << 0 << 0 << "";
    QTest::newRow("order received") << Tipi::AlinanSiparis << 0 << 0 << "";
    QTest::newRow("order given") << Tipi::VerilenSiparis << 3 << 0 << "SIPARIS_NO";
    // Stock and cash receipt types go through the same lookups and get no counter of either kind.
    QTest::newRow("stock receipt") << StokFisTipi::StokGiris << 0 << 0 << "";
    QTest::newRow("cash receipt") << KasaFisTipi::CaridenTahsilat << 0 << 0 << "";
}

void TstFisNo::counters()
{
    QFETCH(int, tipi);
    QFETCH(int, evrakNo);
    QFETCH(int, fisNo);
    QFETCH(QString, column);

    const auto evrak = fisno::evrakNoSayaci(tipi);
    // A missing counter is read as 0, so the table column can hold plain ints.
    QCOMPARE(evrak ? int(*evrak) : 0, evrakNo);
    QCOMPARE(evrak ? QString(fisno::column(*evrak)) : QString(), column);
    const auto fis = fisno::fisNoSayaci(tipi);
    QCOMPARE(fis ? int(*fis) : 0, fisNo);
    if (fis)
        QCOMPARE(fisno::column(*fis), QLatin1String("HIZLI_SATIS_NO"));

    if (evrak)
        QCOMPARE(fisno::sayacOf(evrakNo), evrak); // Fis_No's integer kind maps back
    // Integers outside the known kinds, here 0 and 5, map to no counter.
    QVERIFY(!fisno::sayacOf(0));
    QVERIFY(!fisno::sayacOf(5));
}

QTEST_MAIN(TstFisNo)
#include "tst_fisno.moc"
