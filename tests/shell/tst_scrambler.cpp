/*
 * Tests a reversible text scrambler. It writes any text as characters from a fixed 64-character
 * alphabet, each character holding 6 bits of the text's bytes, with the last group padded with
 * zero bits. The alphabet must be 64 distinct letters, digits, '-' or '_'. unscramble() reverses
 * scramble() for any text, and on a character outside the alphabet it stops and returns what it
 * has decoded so far.
 */
#include "shell/scrambler.h"

#include <QSet>
#include <QtTest>

class TstScrambler : public QObject {
    Q_OBJECT

private slots:
    void alphabet();
    void lengthAndBits_data();
    void lengthAndBits();
    void roundTrip_data();
    void roundTrip();
    void unscrambleStops_data();
    void unscrambleStops();
};

void TstScrambler::alphabet()
{
    const QString a = scrambler::alphabet();
    QCOMPARE(a.size(), 64);
    QCOMPARE(QSet<QChar>(a.begin(), a.end()).size(), 64);
    // Only letters, digits, '-' and '_' may appear, so scrambled text never holds spaces, quotes
    // or separators.
    for (const QChar c : a)
        QVERIFY2(c.isLetterOrNumber() || c == u'-' || c == u'_', qPrintable(QString(c)));
}

void TstScrambler::lengthAndBits_data()
{
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QList<int>>("groups"); // alphabet positions of the scrambled characters

    QTest::newRow("empty") << QString() << QList<int>{};
    // 'M' 01001101 -> 010011 01(0000)
    QTest::newRow("1 char") << "M" << QList<int>{19, 16};
    // 'M' 'M' -> 010011 010100 1101(00)
    QTest::newRow("2 chars") << "MM" << QList<int>{19, 20, 52};
    // '~' 01111110 x3 -> 011111 100111 111001 111110
    QTest::newRow("3 chars") << "~~~" << QList<int>{31, 39, 57, 62};
    // 'a' 'b' 'c' 'd' are 01100001 01100010 01100011 01100100; cut into sixes they give 011000
    // 010110 001001 100011 011001 00(0000), that is 24 22 9 35 25 0.
    QTest::newRow("4 chars") << "abcd" << QList<int>{24, 22, 9, 35, 25, 0};
}

void TstScrambler::lengthAndBits()
{
    QFETCH(QString, plain);
    QFETCH(QList<int>, groups);

    const QString a = scrambler::alphabet();
    QString expected;
    for (int g : groups)
        expected += a.at(g);
    QCOMPARE(scrambler::scramble(plain), expected);
}

void TstScrambler::roundTrip_data()
{
    QTest::addColumn<QString>("plain");

    QTest::newRow("empty") << QString();
    QTest::newRow("1") << "a";
    QTest::newRow("2") << "ab";
    QTest::newRow("3") << "abc";
    QTest::newRow("ascii") << "Parola 123!=;\"\\%";
    QTest::newRow("turkish") << QString::fromUtf8("İıŞşĞğÜüÖöÇç");
    QTest::newRow("mixed") << QString::fromUtf8("şifre€2024");
    QTest::newRow("long") << QString(200, u'x') + QString::fromUtf8("ğ");
}

void TstScrambler::roundTrip()
{
    QFETCH(QString, plain);
    const QString scrambled = scrambler::scramble(plain);
    const QString a = scrambler::alphabet();
    for (const QChar c : scrambled)
        QVERIFY(a.contains(c));
    // Any non-empty text must come out changed; the Turkish and euro rows check that characters
    // beyond ASCII survive the round trip.
    QVERIFY(plain.isEmpty() || scrambled != plain);
    QCOMPARE(scrambler::unscramble(scrambled), plain);
}

void TstScrambler::unscrambleStops_data()
{
    QTest::addColumn<QString>("scrambled");
    QTest::addColumn<QString>("plain");

    // The inputs are built from scramble() itself, so these rows hold whatever alphabet is in use.
    const QString abc = scrambler::scramble(QStringLiteral("abc"));
    const QString xyz = scrambler::scramble(QStringLiteral("xyz"));
    QTest::newRow("foreign in the middle") << abc + u'=' + xyz << "abc";
    QTest::newRow("foreign first") << u' ' + abc << "";
    QTest::newRow("non-ascii") << abc + QString::fromUtf8("ş") + xyz << "abc";
    // "ab" is 16 bits written as three characters (18 bits); the 2 padding bits and the stop at
    // '.' both leave "ab".
    QTest::newRow("leftover bits dropped") << scrambler::scramble(QStringLiteral("ab")) + u'.' << "ab";
    // Three characters are 18 bits: two whole bytes and 2 bits that are dropped.
    QTest::newRow("cut short") << abc.left(3) << "ab";
    // One character is only 6 bits, short of a byte, so nothing is decoded.
    QTest::newRow("single char") << abc.left(1) << "";
}

void TstScrambler::unscrambleStops()
{
    QFETCH(QString, scrambled);
    QFETCH(QString, plain);
    QCOMPARE(scrambler::unscramble(scrambled), plain);
}

QTEST_MAIN(TstScrambler)
#include "tst_scrambler.moc"
