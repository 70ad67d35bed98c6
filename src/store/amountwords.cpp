/*
 * Turns an amount into words in one of three forms. A double is first printed as plain decimal
 * text; that text, or text given by the caller, is parsed into sign, whole digits and fraction
 * digits, and then the Turkish or English writer renders it. The Turkish forms cut the fraction to
 * two kuruş digits, while the English form rounds to the cent and may carry into the whole part.
 * Whole parts are split into six three-digit groups from quadrillions down, and any step that
 * fails yields an empty text.
 */
#include "store/amountwords.h"

#include <QLocale>
#include <QStringList>
#include <cmath>

namespace amountwords {

namespace {

// Six groups of three digits, one for each entry of trScales and enScales.
constexpr int maxDigits = 18;

// A parsed amount. An empty whole means zero, so "0.50", ".50" and "000.50" all give the same
// value.
struct Decimal {
    bool negative = false;
    QString whole;    // digits, no leading zeros ("" for zero)
    QString fraction; // digits as written
};

bool allDigits(QStringView s)
{
    for (const QChar c : s)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Accepts an optional sign, then digits with at most one separator. A '.' is looked for before a
// ',', so "1,234.56" splits at the dot and fails because "1,234" holds a comma. The inputs "", "-"
// and "." fail for having no digits, while ".5" and "5." pass. Leading zeros are stripped before
// the 18-digit limit is checked, so "000…0123" with many zeros is still accepted.
std::optional<Decimal> parse(QStringView text)
{
    text = text.trimmed();
    Decimal d;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        d.negative = text.front() == u'-';
        text = text.mid(1);
    }
    qsizetype sep = text.indexOf(u'.');
    if (sep < 0)
        sep = text.indexOf(u',');
    const QStringView whole = sep < 0 ? text : text.left(sep);
    const QStringView fraction = sep < 0 ? QStringView() : text.mid(sep + 1);
    if (whole.isEmpty() && fraction.isEmpty())
        return std::nullopt;
    if (!allDigits(whole) || !allDigits(fraction))
        return std::nullopt;
    qsizetype lead = 0;
    while (lead < whole.size() && whole[lead] == u'0')
        ++lead;
    d.whole = whole.mid(lead).toString();
    d.fraction = fraction.toString();
    // The length is counted after stripping, so a 19-digit whole part is rejected here rather than
    // overflowing trWhole's padding.
    if (d.whole.size() > maxDigits)
        return std::nullopt;
    return d;
}

// Fifteen significant digits, like the usual float-to-text, so a sum
// carrying binary noise (2.0999999999999996) reads as the amount it stands for. From 10^12 on
// that would round into the lira, so the shortest exact form is used there; never an exponent.
QString decimalText(double amount)
{
    if (!std::isfinite(amount))
        return {};
    const double a = std::fabs(amount);
    QString s;
    // Worked example: for 2.0999999999999996 the floor is 2, which has one digit, so 14 decimals
    // give "2.10000000000000". Below 10^12 the whole part has at most 12 digits, which leaves at
    // least three decimals for the kuruş and the English rounding digit.
    if (a < 1e12) {
        const int wholeDigits = int(QString::number(std::floor(a), 'f', 0).size());
        s = QString::number(a, 'f', 15 - wholeDigits);
    } else {
        s = QString::number(a, 'f', QLocale::FloatingPointShortest);
    }
    // The sign is dropped before formatting and added back here, so both branches share the same
    // handling of negative amounts.
    if (amount < 0)
        s.prepend(u'-');
    return s;
}

// --- Turkish ---

constexpr QStringView trUnits[] = {u"", u"BİR", u"İKİ", u"ÜÇ", u"DÖRT", u"BEŞ", u"ALTI", u"YEDİ", u"SEKİZ", u"DOKUZ"};
constexpr QStringView trTens[] = {u"", u"ON", u"YİRMİ", u"OTUZ", u"KIRK", u"ELLİ", u"ALTMIŞ", u"YETMİŞ", u"SEKSEN",
                                  u"DOKSAN"};
constexpr QStringView trScales[] = {u"KATRİLYON", u"TRİLYON", u"MİLYAR", u"MİLYON", u"BİN", u""};

int digit(QChar c) { return c.unicode() - u'0'; }

QString trTwoDigits(QStringView two)
{
    QString w = trTens[digit(two[0])].toString();
    w += trUnits[digit(two[1])];
    return w;
}

// A hundreds digit of 1 writes "YÜZ" alone, and higher digits prefix their unit ("İKİYÜZ"). Groups
// of "000" are skipped by the caller, so this never runs on them.
QString trGroup(QStringView three)
{
    QString w;
    const int h = digit(three[0]);
    if (h == 1)
        w += u"YÜZ";
    else if (h > 1) {
        w += trUnits[h];
        w += u"YÜZ";
    }
    w += trTwoDigits(three.mid(1));
    return w;
}

// Worked example for 1234: the padded string ends in "001" "234". Group 4 gives "BİR"+"BİN", which
// is shortened to "BİN", and group 5 gives "İKİYÜZOTUZDÖRT", so the result is "BİNİKİYÜZOTUZDÖRT".
// A zero whole part gives an empty text.
QString trWhole(const QString& whole)
{
    const QString padded = whole.rightJustified(maxDigits, u'0');
    QString w;
    for (int g = 0; g < 6; ++g) {
        const QStringView three = QStringView(padded).mid(g * 3, 3);
        if (three == u"000")
            continue;
        QString part = trGroup(three);
        part += trScales[g];
        if (part == QStringView(u"BİRBİN")) // "bin", never "bir bin"
            part = QStringLiteral("BİN");
        w += part;
    }
    return w;
}

// Kuruş are cut after two places, never rounded.
QString cutKurus(const QString& fraction) { return fraction.left(2).leftJustified(2, u'0'); }

// Zero lira writes nothing before the suffix. In the Lira form, zero kuruş writes no words before
// ".Kr". In the Dvz form, zero kuruş drops the "VE %" part and leaves two trailing blanks.
QString turkish(const Decimal& d, Form form)
{
    const QString kurus = cutKurus(d.fraction);
    QString sign;
    if (d.negative && (!d.whole.isEmpty() || kurus != QLatin1String("00"))) // no "EKSİ" before nothing
        sign = QStringLiteral("EKSİ ");
    const QString lira = sign + trWhole(d.whole);
    if (form == Form::Lira)
        return lira + QStringLiteral(".TL / ") + trTwoDigits(kurus) + QStringLiteral(".Kr ");
    return lira + u' ' + (kurus == QLatin1String("00") ? QString() : QStringLiteral("VE %") + kurus) + u' ';
}

// --- English ---

constexpr QStringView enUnits[] = {u"",         u"one",     u"two",     u"three",     u"four",
                                   u"five",     u"six",     u"seven",   u"eight",     u"nine",
                                   u"ten",      u"eleven",  u"twelve",  u"thirteen",  u"fourteen",
                                   u"fifteen",  u"sixteen", u"seventeen", u"eighteen", u"nineteen"};
constexpr QStringView enTens[] = {u"", u"", u"twenty", u"thirty", u"forty", u"fifty", u"sixty", u"seventy",
                                  u"eighty", u"ninety"};
constexpr QStringView enScales[] = {u"quadrillion", u"trillion", u"billion", u"million", u"thousand", u""};

// Words are written without "and" or hyphens, so 115 gives "one hundred fifteen" and 42 gives
// "forty two". Values below twenty are taken straight from enUnits.
void enGroup(QStringView three, QStringList& words)
{
    const int h = digit(three[0]);
    const int rest = digit(three[1]) * 10 + digit(three[2]);
    if (h > 0) {
        words << enUnits[h].toString() << QStringLiteral("hundred");
    }
    if (rest >= 20) {
        words << enTens[rest / 10].toString();
        if (rest % 10)
            words << enUnits[rest % 10].toString();
    } else if (rest > 0) {
        words << enUnits[rest].toString();
    }
}

// Adds one to a string of digits.
QString plusOne(QString digits)
{
    // Carries from the right, so "99" becomes "100" and an empty string becomes "1". This is how a
    // zero whole part takes a carry: 0.999 turns into "one %00".
    for (qsizetype i = digits.size() - 1; i >= 0; --i) {
        if (digits[i] != u'9') {
            digits[i] = QChar(digits[i].unicode() + 1);
            return digits;
        }
        digits[i] = u'0';
    }
    return digits.prepend(u'1');
}

QString english(const Decimal& d)
{
    // Rounded to the cent as a whole, so 12.999 reads "thirteen %00" and not "twelve %00".
    QString whole = d.whole;
    QString cents = d.fraction.left(2).leftJustified(2, u'0');
    if (d.fraction.size() > 2 && digit(d.fraction[2]) >= 5) {
        cents = plusOne(cents);
        if (cents.size() > 2) {
            cents = QStringLiteral("00");
            whole = plusOne(whole);
        }
    }
    // A carry can lengthen the whole part. Eighteen nines plus a carry make nineteen digits, which
    // the six groups cannot hold.
    if (whole.size() > maxDigits)
        return {};

    QStringList words;
    if (d.negative && (!whole.isEmpty() || cents != QLatin1String("00")))
        words << QStringLiteral("minus");
    // A zero whole part is written "zero" here, whereas the Turkish forms write nothing.
    if (whole.isEmpty()) {
        words << QStringLiteral("zero");
    } else {
        const QString padded = whole.rightJustified(maxDigits, u'0');
        for (int g = 0; g < 6; ++g) {
            const QStringView three = QStringView(padded).mid(g * 3, 3);
            if (three == u"000")
                continue;
            enGroup(three, words);
            if (!enScales[g].isEmpty())
                words << enScales[g].toString();
        }
    }
    return words.join(u' ') + QStringLiteral(" %") + cents;
}

QString render(Form form, const std::optional<Decimal>& d)
{
    if (!d)
        return {};
    // Lira and Dvz both go to the Turkish writer, which tells them apart by form.
    return form == Form::English ? english(*d) : turkish(*d, form);
}

} // namespace

// NaN and infinity give an empty decimal text, which parse rejects, so the result is empty.
QString words(Form form, double amount) { return render(form, parse(decimalText(amount))); }

QString wordsOfDecimal(Form form, QStringView decimal) { return render(form, parse(decimal)); }

std::optional<Form> formOfVariable(QStringView name)
{
    // Each suffix is tested on its own. "Fatura_Yazi_DVZ" does not end in "_Yazi", so the order of
    // the tests does not change any result.
    if (name.endsWith(u"_Yazi", Qt::CaseInsensitive))
        return Form::Lira;
    if (name.endsWith(u"_Yazi_DVZ", Qt::CaseInsensitive))
        return Form::Dvz;
    if (name.endsWith(u"_Yazi_Doviz", Qt::CaseInsensitive))
        return Form::English;
    return std::nullopt;
}

} // namespace amountwords
