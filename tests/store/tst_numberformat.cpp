/*
 * Tests store::NumberFormat in four areas: the shared money and quantity formats, how a decimals
 * setting turns into display and edit patterns, how a pattern renders a number with '.' grouping
 * and ',' decimals, and how typed text parses back to a number. Each data-driven slot pairs a
 * _data method that fills rows with a test method that reads them through QFETCH and QTEST. Every
 * slot except the first builds its own NumberFormat; the first reads the shared instances.
 */
#include "store/numberformat.h"

#include <QSignalSpy>
#include <QTest>

using store::NumberFormat;
using Kind = NumberFormat::Kind;

// Registering Kind as a metatype lets addColumn<Kind> and QFETCH(Kind, ...) carry it as row data.
Q_DECLARE_METATYPE(Kind)

class TstNumberFormat : public QObject {
    Q_OBJECT
private slots:
    void sharedFormatsStartAtProgramDefaults();
    void settingRows_data();
    void settingRows();
    void settingKeepsOrResets_data();
    void settingKeepsOrResets();
    void patterns_data();
    void patterns();
    void parse_data();
    void parse();
};

void TstNumberFormat::sharedFormatsStartAtProgramDefaults()
{
    // The shared money format starts at 3 decimals and the quantity format at 0. At 0 decimals,
    // 1234.5 rounds up to 1.235, shown with '.' as the thousands mark and a trailing blank.
    QCOMPARE(NumberFormat::money()->decimals(), 3);
    QCOMPARE(NumberFormat::money()->format(1234.5), QStringLiteral("1.234,500 "));
    QCOMPARE(NumberFormat::quantity()->decimals(), 0);
    QCOMPARE(NumberFormat::quantity()->format(1234.5), QStringLiteral("1.235 "));
}

void TstNumberFormat::settingRows_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("positive"); // 1234.56
    QTest::addColumn<QString>("negative"); // -1234.5

    // There is one entry per decimals count, indexed by that count. For example, rows[2] holds the
    // two-decimal patterns and shows 1234.56 and -1234.5 as 1.234,56 and -1.234,50.
    struct Row {
        const char* display;
        const char* edit;
        const char* positive;
        const char* negative;
    };
    // Only the zero-decimal edit pattern drops the trailing blanks; every other row's edit pattern
    // equals its display pattern.
    const Row rows[] = {
        {",0 ;-,0 ", ",0;-,0", "1.235 ", "-1.235 "},
        {",0.0 ;-,0.0 ", ",0.0 ;-,0.0 ", "1.234,6 ", "-1.234,5 "},
        {",0.00 ;-,0.00 ", ",0.00 ;-,0.00 ", "1.234,56 ", "-1.234,50 "},
        {",0.000 ;-,0.000 ", ",0.000 ;-,0.000 ", "1.234,560 ", "-1.234,500 "},
        {",0.0000 ;-,0.0000 ", ",0.0000 ;-,0.0000 ", "1.234,5600 ", "-1.234,5000 "},
        {",0.00000 ;-,0.00000 ", ",0.00000 ;-,0.00000 ", "1.234,56000 ", "-1.234,50000 "},
        {",0.000000 ;-,0.000000 ", ",0.000000 ;-,0.000000 ", "1.234,560000 ", "-1.234,500000 "},
    };
    // Kind 0 is money over settings 0 to 6 and kind 1 is quantity over 0 to 4, giving 12 rows. The
    // setting goes in as an integer QVariant and also serves as the expected decimals.
    for (int kind = 0; kind < 2; ++kind) {
        const int last = kind == 0 ? 6 : 4;
        for (int value = 0; value <= last; ++value) {
            const Row& r = rows[value];
            QTest::addRow("%s %d", kind == 0 ? "money" : "quantity", value)
                << (kind == 0 ? Kind::Money : Kind::Quantity) << QVariant(value) << value
                << QString::fromUtf8(r.display) << QString::fromUtf8(r.edit)
                << QString::fromUtf8(r.positive) << QString::fromUtf8(r.negative);
        }
    }
}

void TstNumberFormat::settingRows()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, setting);
    QFETCH(int, decimals);

    NumberFormat f(kind);
    // Every row here must be accepted, so applySetting has to return true.
    QVERIFY(f.applySetting(setting));
    QCOMPARE(f.decimals(), decimals);
    QTEST(f.displayFormat(), "display");
    QTEST(f.editFormat(), "edit");
    // At 1 decimal, 1234.56 rounds to 1.234,6, while -1234.5 needs no rounding and prints as
    // -1.234,5.
    QTEST(f.format(1234.56), "positive");
    QTEST(f.format(-1234.5), "negative");
}

void TstNumberFormat::settingKeepsOrResets_data()
{
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<QVariant>("setting");
    QTest::addColumn<bool>("applied");
    QTest::addColumn<int>("decimals"); // starting from 2

    // Money refuses 9, the text "7", -1 and non-numeric text, and quantity refuses 5. A refused
    // setting reports false and keeps 2. A null or empty setting counts as 0, and " 6 " is trimmed
    // to 6.
    QTest::newRow("money 9 keeps") << Kind::Money << QVariant(9) << false << 2;
    QTest::newRow("money 7 keeps") << Kind::Money << QVariant(QStringLiteral("7")) << false << 2;
    QTest::newRow("money -1 keeps") << Kind::Money << QVariant(-1) << false << 2;
    QTest::newRow("money text keeps") << Kind::Money << QVariant(QStringLiteral("iki")) << false << 2;
    QTest::newRow("quantity 5 keeps") << Kind::Quantity << QVariant(5) << false << 2;
    QTest::newRow("money NULL is 0") << Kind::Money << QVariant() << true << 0;
    QTest::newRow("quantity empty is 0") << Kind::Quantity << QVariant(QString()) << true << 0;
    QTest::newRow("money 6 as text") << Kind::Money << QVariant(QStringLiteral(" 6 ")) << true << 6;
}

void TstNumberFormat::settingKeepsOrResets()
{
    QFETCH(Kind, kind);
    QFETCH(QVariant, setting);
    QFETCH(bool, applied);
    QFETCH(int, decimals);

    NumberFormat f(kind);
    // Decimals are set to 2 before the spy is attached, so the spy sees only what applySetting
    // emits.
    QVERIFY(f.setDecimals(2));
    QSignalSpy spy(&f, &NumberFormat::changed);
    QCOMPARE(f.applySetting(setting), applied);
    QCOMPARE(f.decimals(), decimals);
    QCOMPARE(f.displayFormat(), NumberFormat::displayPatternFor(decimals));
    // changed fires once when the decimals actually leave 2, and not at all when the setting is
    // refused.
    QCOMPARE(spy.count(), decimals == 2 ? 0 : 1);
}

void TstNumberFormat::patterns_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");

    QTest::newRow("row count") << "Satır : ,0" << 1234.0 << "Satır : 1.234";
    // A comma placed before a blank groups nothing and is dropped from the output, so 3 prints as
    // "Satır : 3".
    QTest::newRow("comma before blank") << "Satır :, 0" << 3.0 << "Satır : 3";
    QTest::newRow("millions") << ",0.00 ;-,0.00 " << 1234567.891 << "1.234.567,89 ";
    // 1.005 has no exact double and is stored just below it, yet two decimals must still give
    // 1,01.
    QTest::newRow("stored just below half") << ",0.00 ;-,0.00 " << 1.005 << "1,01 ";
    QTest::newRow("negative half rounds away") << ",0 ;-,0 " << -2.5 << "-3 ";
    // -0.001 rounds to zero at two decimals and is then shown through the positive section,
    // without a minus sign.
    QTest::newRow("tiny negative is zero") << ",0.00 ;-,0.00 " << -0.001 << "0,00 ";
    QTest::newRow("no negative section") << ",0.0" << -1234.5 << "-1.234,5";
    QTest::newRow("no grouping") << "0.00" << 1234.5 << "1234,50";
    QTest::newRow("optional decimals") << "#,##0.##" << 1.5 << "1,5";
    // A third section is used for zero, and its single-quoted text prints without the quotes.
    QTest::newRow("zero section") << ",0.00;-,0.00;'Yok'" << 0.0 << "Yok";
    // Inside double quotes the 0 is literal; only the bare 0 after them takes the value.
    QTest::newRow("quoted digits") << "\"No 0\" 0" << 7.0 << "No 0 7";
}

void TstNumberFormat::patterns()
{
    QFETCH(QString, pattern);
    QFETCH(double, value);
    QTEST(NumberFormat::formatPattern(value, pattern), "text");
}

void TstNumberFormat::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<double>("value");

    // '.' is read as a grouping mark and dropped, ',' is read as the decimal mark, and the
    // trailing blank of a displayed value is accepted.
    QTest::newRow("shown money") << "1.234,50 " << true << 1234.5;
    QTest::newRow("negative") << "-1.234,5" << true << -1234.5;
    QTest::newRow("dot groups only") << "1.234" << true << 1234.0;
    QTest::newRow("comma last") << "12," << true << 12.0;
    QTest::newRow("comma first") << ",5" << true << 0.5;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("blank") << "  " << false << 0.0;
    QTest::newRow("letters") << "12a" << false << 0.0;
    // A second comma makes the text invalid, just as letters do, or text that is empty or only
    // blanks.
    QTest::newRow("two commas") << "1,2,3" << false << 0.0;
}

void TstNumberFormat::parse()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    // parse returns an empty optional for invalid text, so the value is compared only when valid
    // is true.
    const std::optional<double> parsed = NumberFormat::parse(text);
    QCOMPARE(parsed.has_value(), valid);
    if (valid)
        QCOMPARE(*parsed, value);
}

QTEST_MAIN(TstNumberFormat)
#include "tst_numberformat.moc"
