// Decoding scale and label-printer barcodes.
#include "pos/specialbarcode.h"

#include <QtTest>

using pos::SpecialBarcode;
using pos::SpecialBarcodeLayout;

// Registered so Kind can be both a test-data column and a QFETCH type.
Q_DECLARE_METATYPE(SpecialBarcode::Kind)

class TstBarcodeDecoder : public QObject {
    Q_OBJECT
private slots:
    void decode_data();
    void decode();
    void layoutValidity();
};

void TstBarcodeDecoder::decode_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<int>("prefix");
    QTest::addColumn<int>("fiyatMiktar");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<SpecialBarcode::Kind>("kind");
    QTest::addColumn<QString>("plu");
    QTest::addColumn<double>("value");
    using K = SpecialBarcode;
    // Worked example: 2700123012345 splits into prefix 27, PLU 00123, number 01234 and one final
    // digit; with 3 decimals, 01234 reads as 1.234.
    QTest::newRow("worked example") << "2700123012345" << 27 << 1 << 3 << K::Decoded << "00123" << 1.234;
    QTest::newRow("price layout") << "2700123012345" << 27 << 2 << 3 << K::Decoded << "00123" << 1.234;
    // 2700123001205 gives number 00120, which reads as 120 with no decimals.
    QTest::newRow("no decimals") << "2700123001205" << 27 << 1 << 0 << K::Decoded << "00123" << 120.0;
    QTest::newRow("12 characters") << "270012301234" << 27 << 1 << 3 << K::WrongLength << "" << 0.0;
    QTest::newRow("14 characters") << "27001230123456" << 27 << 1 << 3 << K::WrongLength << "" << 0.0;
    QTest::newRow("other prefix") << "2800123012345" << 27 << 1 << 3 << K::NotSpecial << "" << 0.0;
    QTest::newRow("letter first") << "A700123012345" << 27 << 1 << 3 << K::NotSpecial << "" << 0.0;
    QTest::newRow("one digit") << "2" << 27 << 1 << 3 << K::NotSpecial << "" << 0.0;
    QTest::newRow("empty") << "" << 27 << 1 << 3 << K::NotSpecial << "" << 0.0;
    QTest::newRow("ordinary EAN") << "8690000000012" << 27 << 1 << 3 << K::NotSpecial << "" << 0.0;
    // A non-digit after a matching prefix is expected as WrongLength, not as NotSpecial.
    QTest::newRow("letter in number") << "27001230A2345" << 27 << 1 << 3 << K::WrongLength << "" << 0.0;
    // GS1 Türkiye weighed goods: prefix 28, 5-digit PLU, 5-digit weight in grams.
    QTest::newRow("gs1 weight 28") << "2812345007505" << 28 << 1 << 3 << K::Decoded << "12345" << 0.75;
    // 2812345024998 gives PLU 12345 and number 02499, which reads as 24.99 with 2 decimals.
    QTest::newRow("gs1 price 28") << "2812345024998" << 28 << 2 << 2 << K::Decoded << "12345" << 24.99;
}

void TstBarcodeDecoder::decode()
{
    QFETCH(QString, code);
    QFETCH(int, prefix);
    QFETCH(int, fiyatMiktar);
    QFETCH(int, decimals);
    QFETCH(SpecialBarcode::Kind, kind);
    QFETCH(QString, plu);
    QFETCH(double, value);
    // The layout fields are prefix, fiyatMiktar, PLU length, number length and decimals, and the
    // decoder is given this single layout.
    const QVector<SpecialBarcodeLayout> layouts{{prefix, fiyatMiktar, 5, 5, decimals}};
    const SpecialBarcode r = pos::decodeSpecialBarcode(code, layouts);
    QCOMPARE(r.kind, kind);
    // Refused rows carry placeholder columns, so for them only the kind is checked.
    if (kind == SpecialBarcode::Decoded) {
        QCOMPARE(r.plu, plu);
        QCOMPARE(r.value, value);
        QCOMPARE(r.fiyatMiktar, fiyatMiktar);
    }
}

void TstBarcodeDecoder::layoutValidity()
{
    QVERIFY((SpecialBarcodeLayout{27, 1, 5, 5, 3}).isValid());
    QVERIFY(!(SpecialBarcodeLayout{27, 1, 5, 3, 3}).isValid()); // decimals take the whole number
    // A PLU length of zero makes the layout invalid as well.
    QVERIFY(!(SpecialBarcodeLayout{27, 1, 0, 5, 0}).isValid());
    // A code under an unreadable layout is refused, not misread.
    QCOMPARE(pos::decodeSpecialBarcode("2700123012", {{27, 1, 5, 2, 2}}).kind, SpecialBarcode::WrongLength);
    // The first matching layout wins.
    const auto r = pos::decodeSpecialBarcode("2700123012345", {{27, 1, 5, 5, 0}, {27, 2, 5, 5, 3}});
    // Both layouts match prefix 27. The first, with no decimals, reads 01234 as 1234, so the
    // second layout's 1.234 never comes into play.
    QCOMPARE(r.value, 1234.0);
}

QTEST_GUILESS_MAIN(TstBarcodeDecoder)
#include "tst_barcode_decoder.moc"
