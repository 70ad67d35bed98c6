/*
 * Turns one QVariant into a kind plus a number or text, and estimates how wide it shows. classify
 * sends dates through serial, which may turn down the date, and then the value becomes formatted
 * text instead. All text goes through the same length cut, and empty text becomes an empty cell.
 */
#include "cell.h"
#include "writer.h"

#include <QDateTime>
#include <QTime>
#include <cmath>

namespace sheet::cell {

namespace {

constexpr double SecondsPerDay = 86400.0;

double dayFraction(QTime t)
{
    // Milliseconds over milliseconds per day. For example, 12:00 gives 43,200,000 / 86,400,000 =
    // 0.5.
    return t.msecsSinceStartOfDay() / (SecondsPerDay * 1000.0);
}

Value text(QString s)
{
    if (s.isEmpty())
        return {};
    // Text longer than the writer's limit is cut to that limit, or one unit shorter when the cut
    // would end on a high surrogate.
    if (s.size() > Writer::MaxTextLength) {
        qsizetype cut = Writer::MaxTextLength;
        // A surrogate pair cut in half would leave an unpaired code unit behind.
        if (s.at(cut - 1).isHighSurrogate())
            --cut;
        s.truncate(cut);
    }
    return {Kind::Text, 0, std::move(s)};
}

} // namespace

std::optional<double> serial(QDate date)
{
    static const QDate epoch(1899, 12, 30);
    if (!date.isValid() || date < QDate(1900, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    qint64 n = epoch.daysTo(date);
    // Days counted from the epoch are lowered by one up to 28 February 1900. 1 January 1900 is 2
    // days on and gives 1, 28 February gives 59, and 1 March stays 61, so serial 60 is never
    // produced.
    if (n <= 60) // before 1 March 1900 the phantom leap day has not been counted yet
        --n;
    return double(n);
}

Value classify(const QVariant& v)
{
    if (!v.isValid() || v.isNull())
        return {};
    switch (v.metaType().id()) {
    case QMetaType::Bool:
        return {Kind::Boolean, v.toBool() ? 1.0 : 0.0, {}};
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Float:
    case QMetaType::Double: {
        const double d = v.toDouble();
        // Infinities and NaN give an empty cell rather than a number.
        if (!std::isfinite(d))
            return {};
        return {Kind::Number, d, {}};
    }
    case QMetaType::QDate: {
        const QDate d = v.toDate();
        if (const auto s = serial(d))
            return {Kind::Date, *s, {}};
        // Dates that serial refuses become dd.MM.yyyy text instead.
        return text(d.toString(QStringLiteral("dd.MM.yyyy")));
    }
    case QMetaType::QDateTime: {
        const QDateTime dt = v.toDateTime();
        if (const auto s = serial(dt.date()))
            return {Kind::DateTime, *s + dayFraction(dt.time()), {}};
        return text(dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    }
    case QMetaType::QTime: {
        const QTime t = v.toTime();
        if (!t.isValid())
            return {};
        return {Kind::Time, dayFraction(t), {}};
    }
    default:
        // Every other type is stored as its string form, and an empty string leaves the cell
        // empty.
        return text(v.toString());
    }
}

int displayWidth(const Value& v)
{
    switch (v.kind) {
    case Kind::Empty:
        return 0;
    case Kind::Text: {
        // The longest line counts; a cell may hold several.
        int widest = 0;
        for (const auto& line : QStringView(v.text).split(u'\n'))
            widest = std::max(widest, int(line.size()));
        return widest;
    }
    case Kind::Number: {
        const double a = std::fabs(v.number);
        // This is the count of integer digits, at least 1. One more character is added for every
        // three digits, one for a minus sign, and then 3. For example, -12345.6 gives 5 + 1 + 1 +
        // 3 = 10.
        const int digits = a < 1 ? 1 : int(std::log10(a)) + 1;
        return digits + digits / 3 + (v.number < 0 ? 1 : 0) + 3;
    }
    case Kind::Boolean:
        return 6;
    case Kind::Date:
        return 10;
    case Kind::DateTime:
        return 19;
    case Kind::Time:
        return 8;
    }
    return 0;
}

} // namespace sheet::cell
