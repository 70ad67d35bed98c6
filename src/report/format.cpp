/*
 * Turns report values into display text in Turkish notation, with a dot for thousands and a comma
 * for decimals, and reads numbers back from variants and typed text. DisplayFormat::parse and
 * toString convert between a format keyword and its kind plus decimals. formatValue branches on
 * that kind: numbers go through toNumber and formatNumber, and anything a branch cannot handle
 * goes to plain. isZeroValue reuses toNumber, so hide-zero checks accept the same inputs as
 * numeric formatting.
 */
#include "report/format.h"

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <limits>

namespace report {

DisplayFormat DisplayFormat::parse(const QString& text)
{
    // Case and surrounding spaces are ignored, so " Money " parses as Money; any unknown keyword
    // leaves the default None kind.
    const QString t = text.trimmed().toLower();
    DisplayFormat f;
    if (t.isEmpty())
        return f;
    if (t == QLatin1String("money"))
        f.kind = Money;
    else if (t == QLatin1String("qty"))
        f.kind = Quantity;
    else if (t == QLatin1String("date"))
        f.kind = Date;
    else if (t == QLatin1String("time"))
        f.kind = Time;
    else if (t == QLatin1String("datetime"))
        f.kind = DateTime;
    else if (t.size() == 2 && t.at(0) == QLatin1Char('n') && t.at(1).isDigit()) {
        f.kind = Number;
        f.decimals = std::min(t.at(1).digitValue(), 6);
    }
    return f;
}

QString DisplayFormat::toString() const
{
    switch (kind) {
    case None: return {};
    case Money: return QStringLiteral("money");
    case Quantity: return QStringLiteral("qty");
    // The decimals are written back, so parse(toString()) gives the same format for n0 to n6.
    case Number: return QStringLiteral("n%1").arg(decimals);
    case Date: return QStringLiteral("date");
    case Time: return QStringLiteral("time");
    case DateTime: return QStringLiteral("datetime");
    }
    return {};
}

QString formatNumber(double value, int decimals)
{
    // NaN and infinities print as empty text.
    if (!std::isfinite(value))
        return {};
    decimals = std::clamp(decimals, 0, 6);
    // Example: 1234.5 with 2 decimals gives scale 100, scaled 123450, digits "123450", integer
    // part "1234" and output "1.234,50".
    const double scale = std::pow(10.0, decimals);
    // Nudge by a relative epsilon so 1.005 (stored as 1.00499..) rounds as written.
    double scaled = std::round(value * scale * (1 + 4 * std::numeric_limits<double>::epsilon()));
    if (scaled == 0)
        scaled = 0; // no "-0,00"
    const bool negative = scaled < 0;
    QString digits = QString::number(std::fabs(scaled), 'f', 0);
    // Padding keeps at least one integer digit: 0.05 with 2 decimals scales to 5, pads to "005"
    // and prints "0,05".
    if (digits.size() <= decimals)
        digits = QString(decimals - digits.size() + 1, QLatin1Char('0')) + digits;
    const QString intPart = digits.left(digits.size() - decimals);
    QString out;
    out.reserve(intPart.size() + intPart.size() / 3 + decimals + 2);
    if (negative)
        out += QLatin1Char('-');
    for (int i = 0; i < intPart.size(); ++i) {
        // A dot goes before each digit whose number of remaining digits is a multiple of three, so
        // "1234567" becomes "1.234.567".
        if (i > 0 && (intPart.size() - i) % 3 == 0)
            out += QLatin1Char('.');
        out += intPart.at(i);
    }
    if (decimals > 0) {
        out += QLatin1Char(',');
        out += QStringView(digits).right(decimals);
    }
    return out;
}

bool toNumber(const QVariant& value, double* out)
{
    // Only numeric, boolean and string variants convert; dates and all other types return false
    // and leave *out untouched.
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::Long:
        *out = value.toDouble();
        return true;
    case QMetaType::Bool:
        *out = value.toBool() ? 1 : 0;
        return true;
    case QMetaType::QString: {
        QString s = value.toString().trimmed();
        if (s.isEmpty())
            return false;
        bool ok = false;
        double d = s.toDouble(&ok);
        // Plain notation is tried first, so "1.234" reads as 1.234, not 1234; "1.234,5" fails it,
        // then loses its dots and has its comma turned into a point, giving 1234.5.
        if (!ok) {
            // Turkish writing: thousands ".", decimals ","
            s.remove(QLatin1Char('.'));
            s.replace(QLatin1Char(','), QLatin1Char('.'));
            d = s.toDouble(&ok);
        }
        if (ok)
            *out = d;
        return ok;
    }
    default:
        return false;
    }
}

bool isZeroValue(const QVariant& value)
{
    double d = 0;
    // Invalid values, empty text and text that is not a number are not zero.
    return value.isValid() && toNumber(value, &d) && d == 0;
}

static QString plain(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        return {};
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return {};
        // Example: 2.5 becomes "2.500000", then "2.5" after trimming, then "2,5"; 3.0 also loses
        // its point and prints "3".
        QString s = QString::number(d, 'f', 6);
        while (s.endsWith(QLatin1Char('0')))
            s.chop(1);
        if (s.endsWith(QLatin1Char('.')))
            s.chop(1);
        // A tiny negative such as -0.0000001 trims to "-0", which prints as "0".
        if (s == QLatin1String("-0"))
            s = QStringLiteral("0");
        return s.replace(QLatin1Char('.'), QLatin1Char(','));
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime:
        return value.toDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    case QMetaType::QByteArray:
        return {}; // pictures and other blobs have no text
    default:
        return value.toString();
    }
}

QString formatValue(const QVariant& value, const DisplayFormat& format, const NumberFormats& numbers)
{
    // Null values of any type except QString print as empty text; a null string continues to the
    // branches below.
    if (value.isNull() && value.typeId() != QMetaType::QString)
        return {};
    switch (format.kind) {
    case DisplayFormat::Money:
    case DisplayFormat::Quantity:
    case DisplayFormat::Number: {
        double d = 0;
        // Text stays text: a code such as "0042" must not print as 42,00.
        if (value.typeId() == QMetaType::QString || !toNumber(value, &d))
            return plain(value);
        // Money and quantity take their decimals from the caller's shared settings; n-formats use
        // their own.
        const int decimals = format.kind == DisplayFormat::Money      ? numbers.money
                             : format.kind == DisplayFormat::Quantity ? numbers.quantity
                                                                      : format.decimals;
        return formatNumber(d, decimals);
    }
    case DisplayFormat::Date:
        // A value of the wrong type for the chosen date or time format falls back to plain instead
        // of printing empty.
        if (value.typeId() == QMetaType::QDate || value.typeId() == QMetaType::QDateTime)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case DisplayFormat::Time:
        if (value.typeId() == QMetaType::QTime || value.typeId() == QMetaType::QDateTime)
            return value.toTime().toString(QStringLiteral("HH:mm:ss"));
        break;
    case DisplayFormat::DateTime:
        // A bare QDate uses the same date-only pattern as plain; a QDateTime falls through to
        // plain, which prints both parts.
        if (value.typeId() == QMetaType::QDate)
            return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
        break;
    case DisplayFormat::None:
        break;
    }
    return plain(value);
}

} // namespace report
