/*
 * Formats and reads numbers with Turkish separators for the shared format objects. Each object
 * keeps a decimals count and two pattern strings built from it; setDecimals and applySetting
 * rebuild both and emit changed only when the count actually changes. formatPattern splits a
 * pattern into sections and picks one. parseSection turns that section into a Section of literal
 * text, digit counts and a grouping flag. applySection then renders the rounded absolute value
 * with "." grouping and "," decimals. parse goes the other way: it takes one comma as the decimal
 * point and ignores dots and spaces.
 */
#include "store/numberformat.h"

#include <cfloat>
#include <cmath>

namespace store {

namespace {

// Starting decimals before any setting is applied: 3 for money and 0 for quantities.
constexpr int kDefaultMoneyDecimals = 3;
constexpr int kDefaultQuantityDecimals = 0;

// One parsed section: text before and after the digits, whether grouping was asked for, whether
// any placeholder appeared, required integer digits, and required and maximum decimals.
struct Section {
    QString prefix;
    QString suffix;
    bool grouping = false;
    bool hasDigits = false;
    int minInt = 0;
    int minDec = 0;
    int maxDec = 0;
};

// Splits on ";" only outside single or double quotes, so a quoted ";" stays literal and an
// unclosed quote keeps the rest in one section. The last piece is always added, so "a" gives one
// section and "a;" gives two, the second empty.
QList<QStringView> splitSections(QStringView pattern)
{
    QList<QStringView> out;
    qsizetype start = 0;
    QChar quote;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u';') {
            out << pattern.mid(start, i - start);
            start = i + 1;
        }
    }
    out << pattern.mid(start);
    return out;
}

Section parseSection(QStringView s)
{
    Section sec;
    bool afterPoint = false;
    QChar quote;
    for (const QChar c : s) {
        // Literal text goes to prefix until the first placeholder, and to suffix after it.
        QString& literal = sec.hasDigits ? sec.suffix : sec.prefix;
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                literal += c;
            continue;
        }
        if (c == u'"' || c == u'\'') {
            quote = c;
        } else if (c == u'0' || c == u'#') {
            sec.hasDigits = true;
            // Text between placeholders is rare; it is kept after the number.
            if (afterPoint) {
                // After the point every placeholder raises maxDec, and a "0" lifts minDec up to
                // it. So "0.0#" gives minDec 1 and maxDec 2, while "0.#0" gives 2 and 2. Before
                // the point only "0" counts, as a required integer digit.
                ++sec.maxDec;
                if (c == u'0')
                    sec.minDec = sec.maxDec;
            } else if (c == u'0') {
                ++sec.minInt;
            }
        } else if (c == u'.') {
            afterPoint = true;
        } else if (c == u',') {
            sec.grouping = true;
        } else {
            literal += c;
        }
    }
    return sec;
}

// Rounds half away from zero on the decimal value the user meant: 1.005 is stored as
// 1.00499999..., which a plain conversion would show as 1,00.
QString digitsOf(double absValue, int decimals)
{
    // The nudge is four units of relative rounding error. The stored 1.00499999... then lies just
    // above 1.005 and prints as "1.01" with two decimals. QString::number uses "." as the point
    // here, which applySection splits on.
    const double nudged = absValue + absValue * 4 * DBL_EPSILON;
    return QString::number(nudged, 'f', decimals);
}

QString applySection(const Section& sec, double absValue)
{
    if (!sec.hasDigits)
        return sec.prefix + sec.suffix;
    // Digits are rounded to maxDec places, then trailing zeros are trimmed down to minDec. With
    // "0.0#", 2.5 shows as "2,5" and 2.567 as "2,57".
    const QString digits = digitsOf(absValue, sec.maxDec);
    const qsizetype point = digits.indexOf(u'.');
    QString intPart = point < 0 ? digits : digits.left(point);
    QString decPart = point < 0 ? QString() : digits.mid(point + 1);
    while (decPart.size() > sec.minDec && decPart.endsWith(u'0'))
        decPart.chop(1);
    // A lone zero integer part is dropped when no integer digit is required, so "#.00" shows 0.5
    // as ",50". Zeros then pad up to minInt.
    if (intPart == u"0" && sec.minInt == 0)
        intPart.clear();
    while (intPart.size() < sec.minInt)
        intPart.prepend(u'0');
    if (sec.grouping) {
        // A dot goes in every three digits counted from the right: 1234567 becomes 1.234.567.
        for (qsizetype i = intPart.size() - 3; i > 0; i -= 3)
            intPart.insert(i, u'.');
    }
    QString out = sec.prefix + intPart;
    if (!decPart.isEmpty())
        out += u',' + decPart;
    return out + sec.suffix;
}

// True when the value rounded to the section's maxDec has only zeros, e.g. 0.004 with two
// decimals.
bool roundsToZero(double absValue, const Section& sec)
{
    const QString digits = digitsOf(absValue, sec.maxDec);
    for (const QChar c : digits) {
        if (c != u'0' && c != u'.')
            return false;
    }
    return true;
}

} // namespace

// Both patterns are built from m_decimals, which works because m_decimals is declared before
// m_display and m_edit.
NumberFormat::NumberFormat(Kind kind, QObject* parent)
    : QObject(parent)
    , m_kind(kind)
    , m_decimals(kind == Kind::Money ? kDefaultMoneyDecimals : kDefaultQuantityDecimals)
    , m_display(displayPatternFor(m_decimals))
    , m_edit(editPatternFor(m_decimals))
{
}

NumberFormat* NumberFormat::money()
{
    // A function-local static is built on the first call, has no parent, and lives until program
    // exit.
    static NumberFormat instance(Kind::Money);
    return &instance;
}

NumberFormat* NumberFormat::quantity()
{
    static NumberFormat instance(Kind::Quantity);
    return &instance;
}

QString NumberFormat::displayPatternFor(int decimals)
{
    // With 0 decimals the body is just ",0". Each section ends in a space, and the negative
    // section carries its own "-".
    const QString body = decimals > 0 ? QStringLiteral(",0.") + QString(decimals, u'0') : QStringLiteral(",0");
    return body + QStringLiteral(" ;-") + body + u' ';
}

QString NumberFormat::editPatternFor(int decimals)
{
    // With no decimals the edit pattern lacks the display pattern's trailing spaces; otherwise the
    // two are the same.
    if (decimals == 0)
        return QStringLiteral(",0;-,0");
    return displayPatternFor(decimals);
}

bool NumberFormat::setDecimals(int decimals)
{
    // An out-of-range count changes nothing. An unchanged count succeeds without emitting changed,
    // so listeners repaint only on a real change.
    if (decimals < 0 || decimals > maxDecimals())
        return false;
    if (decimals == m_decimals)
        return true;
    m_decimals = decimals;
    m_display = displayPatternFor(decimals);
    m_edit = editPatternFor(decimals);
    emit changed();
    return true;
}

bool NumberFormat::applySetting(const QVariant& value)
{
    if (value.isNull() || value.toString().trimmed().isEmpty())
        return setDecimals(0);
    bool ok = false;
    // Text such as "2.5" or "x" fails toInt and is refused.
    const int decimals = value.toString().trimmed().toInt(&ok);
    return ok && setDecimals(decimals);
}

std::optional<double> NumberFormat::parse(const QString& text)
{
    QString plain;
    bool negative = false;
    bool seenComma = false;
    // Digits of any script are mapped to ASCII through digitValue. Only the first comma becomes
    // the point, and a second comma makes the text unreadable. "-" counts only before any digit.
    // "1.234,50" builds "1234.50"; "-" alone leaves plain empty and gives nullopt.
    for (const QChar c : text) {
        if (c.isDigit()) {
            plain += QChar(u'0' + c.digitValue());
        } else if (c == u',' && !seenComma) {
            seenComma = true;
            plain += u'.';
        } else if (c == u'-' && plain.isEmpty()) {
            negative = true;
        } else if (c == u'.' || c.isSpace()) {
            continue;
        } else {
            return std::nullopt;
        }
    }
    if (plain.isEmpty() || plain == u".")
        return std::nullopt;
    bool ok = false;
    const double v = plain.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return negative ? -v : v;
}

QString NumberFormat::formatPattern(double value, QStringView pattern)
{
    if (!std::isfinite(value))
        return QString();
    const QList<QStringView> sections = splitSections(pattern);
    const Section positive = parseSection(sections.value(0));
    const double absValue = std::fabs(value);

    // The negative section is used only when it exists and is non-empty.
    const bool ownNegative = value < 0 && sections.size() > 1 && !sections[1].isEmpty();
    const Section section = ownNegative ? parseSection(sections[1]) : positive;
    // The zero test uses the section that would format the value. -0.001 under ",0.00" rounds to
    // "0.00", so it goes to the zero section if there is one, otherwise to the positive section
    // with 0.
    if (roundsToZero(absValue, section)) {
        // A value that shows as zero is shown as zero, never as "-0,00".
        if (sections.size() > 2 && !sections[2].isEmpty())
            return applySection(parseSection(sections[2]), 0);
        return applySection(positive, 0);
    }
    if (value >= 0 || ownNegative)
        return applySection(section, absValue);
    return u'-' + applySection(positive, absValue);
}

} // namespace store
