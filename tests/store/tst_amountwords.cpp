/*
 * Checks that amountwords spells numbers out as amounts in the Lira, Dvz and English forms, and
 * that it picks a form from a template variable name. Each data function builds one row per case,
 * and the matching test fetches the row and compares one call exactly, trailing spaces included.
 * Both entry points, text and double, share one set of limits: at most 18 integer digits. Anything
 * longer, unparsable or not finite gives an empty string.
 */
#include "store/amountwords.h"

#include <QtTest>
#include <limits>

using amountwords::Form;

// Registers Form with the meta-type system; without it addColumn<Form> and QFETCH(Form, ...) would
// not compile.
Q_DECLARE_METATYPE(Form)

class TstAmountWords : public QObject {
    Q_OBJECT

private slots:
    void words_data();
    void words();
    void variables_data();
    void variables();
};

namespace {
// Integer part of 999999999999999999 in the Lira and Dvz forms, written once for the two rows that
// share it.
const QString nines18 = QString::fromUtf8("DOKUZYÜZDOKSANDOKUZKATRİLYONDOKUZYÜZDOKSANDOKUZTRİLYONDOKUZYÜZDOKSANDOKUZMİLYAR"
                                          "DOKUZYÜZDOKSANDOKUZMİLYONDOKUZYÜZDOKSANDOKUZBİNDOKUZYÜZDOKSANDOKUZ");
}

void TstAmountWords::words_data()
{
    // A QString amount goes through the decimal-text entry, anything else as a double.
    QTest::addColumn<QVariant>("amount");
    QTest::addColumn<Form>("form");
    QTest::addColumn<QString>("expected");

    auto row = [](const char* name, const QVariant& amount, Form form, const QString& expected) {
        QTest::newRow(name) << amount << form << expected;
    };
    // A plain UTF-8 conversion that hides QObject::tr inside this function; no translation lookup
    // happens.
    auto tr = [](const char* s) { return QString::fromUtf8(s); };
    const Form L = Form::Lira, D = Form::Dvz, E = Form::English;

    row("1234.56 lira", 1234.56, L, tr("BİNİKİYÜZOTUZDÖRT.TL / ELLİALTI.Kr "));
    row("1234.56 dvz", 1234.56, D, tr("BİNİKİYÜZOTUZDÖRT VE %56 "));
    row("1234.56 english", 1234.56, E, "one thousand two hundred thirty four %56");
    // A zero fraction in Lira form leaves the kuruş words empty but keeps ".Kr ". In Dvz form
    // (next row) only the "VE %nn" text disappears, and both spaces around it stay.
    row("100 lira", 100.0, L, tr("YÜZ.TL / .Kr "));
    row("100 dvz", 100.0, D, tr("YÜZ  "));
    row("100 english", 100.0, E, "one hundred %00");
    row("1000 lira", 1000.0, L, tr("BİN.TL / .Kr "));
    row("1000 english", 1000.0, E, "one thousand %00");
    row("2000 lira", 2000.0, L, tr("İKİBİN.TL / .Kr "));
    row("1001 lira", 1001.0, L, tr("BİNBİR.TL / .Kr "));
    row("101000 lira", 101000.0, L, tr("YÜZBİRBİN.TL / .Kr "));
    row("1000000 lira", 1000000.0, L, tr("BİRMİLYON.TL / .Kr "));
    row("1234567 lira", 1234567.0, L, tr("BİRMİLYONİKİYÜZOTUZDÖRTBİNBEŞYÜZALTMIŞYEDİ.TL / .Kr "));
    row("1234567 english", 1234567.0, E, "one million two hundred thirty four thousand five hundred sixty seven %00");
    row("2000017 english", 2000017.0, E, "two million seventeen %00");
    row("40.1 english", 40.1, E, "forty %10");
    row("0.5 lira", 0.5, L, tr(".TL / ELLİ.Kr "));
    row("0.5 dvz", 0.5, D, tr(" VE %50 "));
    row("0.5 english", 0.5, E, "zero %50");
    row("0.05 lira", 0.05, L, tr(".TL / BEŞ.Kr "));
    // Lira and Dvz cut the fraction to two digits while English rounds it. So 12.349 gives 34
    // kuruş but %35, and 12.999 gives 99 kuruş but carries to thirteen %00.
    row("12.349 lira cut", 12.349, L, tr("ONİKİ.TL / OTUZDÖRT.Kr "));
    row("12.349 dvz cut", 12.349, D, tr("ONİKİ VE %34 "));
    row("12.349 english rounded", 12.349, E, "twelve %35");
    row("12.999 lira cut", 12.999, L, tr("ONİKİ.TL / DOKSANDOKUZ.Kr "));
    row("12.999 english carries", 12.999, E, "thirteen %00");
    row("-5 lira", -5.0, L, tr("EKSİ BEŞ.TL / .Kr "));
    row("-5 dvz", -5.0, D, tr("EKSİ BEŞ  "));
    row("-5 english", -5.0, E, "minus five %00");
    row("-0.5 lira", -0.5, L, tr("EKSİ .TL / ELLİ.Kr "));
    row("zero lira", 0.0, L, tr(".TL / .Kr "));
    row("zero dvz", 0.0, D, tr("  "));
    row("zero english", 0.0, E, "zero %00");
    // A result that cuts or rounds to zero drops the minus sign. The -0.5 row above keeps the sign
    // because its kuruş part is not zero.
    row("-0.001 lira no sign", -0.001, L, tr(".TL / .Kr "));
    row("-0.001 english no sign", -0.001, E, "zero %00");
    // 0.7 * 3 is 2.0999999999999996 as a double, so plain truncation would give 9 kuruş. The
    // expected 10 kuruş means binary error is corrected before cutting.
    row("binary noise", 0.7 * 3, L, tr("İKİ.TL / ON.Kr "));
    row("largest 18 digits lira", QStringLiteral("999999999999999999.99"), L, nines18 + tr(".TL / DOKSANDOKUZ.Kr "));
    row("largest 18 digits dvz", QStringLiteral("999999999999999999.99"), D, nines18 + tr(" VE %99 "));
    row("largest 18 digits english", QStringLiteral("999999999999999999.99"), E,
        "nine hundred ninety nine quadrillion nine hundred ninety nine trillion nine hundred ninety nine billion "
        "nine hundred ninety nine million nine hundred ninety nine thousand nine hundred ninety nine %99");
    // a double of this size prints as its exact integer, never with an exponent
    row("18 digits as double", 123456789012345678.0, L,
        tr("YÜZYİRMİÜÇKATRİLYONDÖRTYÜZELLİALTITRİLYONYEDİYÜZSEKSENDOKUZMİLYARONİKİMİLYONÜÇYÜZKIRKBEŞBİN"
           "ALTIYÜZSEKSEN.TL / .Kr "));
    // 1e18 has 19 integer digits, so it yields an empty string. The row above ends in 680 because
    // the nearest double to 123456789012345678 is 123456789012345680.
    row("19 digits", 1e18, L, QString());
    row("19 digits text", QStringLiteral("1000000000000000000"), D, QString());
    // Rounding .995 carries the amount over into 19 digits, so the limit is applied after
    // rounding.
    row("rounds past 18 digits", QStringLiteral("999999999999999999.995"), E, QString());
    row("leading zeros", QStringLiteral("000000000000000000001000"), L, tr("BİN.TL / .Kr "));
    // A comma is accepted as the decimal separator in text input, so -1234,5 reads as 1234.50 with
    // the sign kept.
    row("decimal comma", QStringLiteral("-1234,5"), L, tr("EKSİ BİNİKİYÜZOTUZDÖRT.TL / ELLİ.Kr "));
    row("not a number text", QStringLiteral("12a"), L, QString());
    row("NaN", std::numeric_limits<double>::quiet_NaN(), E, QString());
    row("infinity", std::numeric_limits<double>::infinity(), L, QString());
}

void TstAmountWords::words()
{
    QFETCH(QVariant, amount);
    QFETCH(Form, form);
    QFETCH(QString, expected);

    const QString got = amount.typeId() == QMetaType::QString
                            ? amountwords::wordsOfDecimal(form, amount.toString())
                            : amountwords::words(form, amount.toDouble());
    // The comparison is exact, so spacing, case and the dotted İ all count.
    QCOMPARE(got, expected);
}

void TstAmountWords::variables_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("form"); // -1: not an amount variable

    QTest::newRow("Fatura_Yazi") << "Fatura_Yazi" << int(Form::Lira);
    QTest::newRow("kasa_yazi_dvz") << "kasa_yazi_dvz" << int(Form::Dvz);
    QTest::newRow("Belge_Yazi_Doviz") << "Belge_Yazi_Doviz" << int(Form::English);
    // Not an amount variable, so formOfVariable returns no value and the test maps that to -1.
    QTest::newRow("Baslangic_Tarihi") << "Baslangic_Tarihi" << -1;
}

void TstAmountWords::variables()
{
    QFETCH(QString, name);
    QFETCH(int, form);
    const auto got = amountwords::formOfVariable(name);
    QCOMPARE(got ? int(*got) : -1, form);
}

QTEST_MAIN(TstAmountWords)
#include "tst_amountwords.moc"
