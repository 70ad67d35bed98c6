/*
 * Sorts a cell's number format into plain, date, date-time, time or percent, either from a
 * built-in format id or by scanning a custom format code, and turns a stored serial number into a
 * QDate, QDateTime or QTime according to that kind. The scan in custom() passes over quoted text,
 * bracketed parts, escaped characters and an exponent marker before it looks at letters. It stops
 * at the first ";".
 */
#include "numfmt_p.h"

#include <QDateTime>
#include <cmath>

namespace sheet::numfmt {

Kind builtin(int id)
{
    if ((id >= 14 && id <= 17) || (id >= 27 && id <= 31) || (id >= 34 && id <= 36) || (id >= 50 && id <= 58))
        return Kind::Date;
    if (id == 22)
        return Kind::DateTime;
    if ((id >= 18 && id <= 21) || (id >= 45 && id <= 47) || id == 32 || id == 33)
        return Kind::Time;
    if (id == 9 || id == 10)
        return Kind::Percent;
    return Kind::Plain;
}

Kind custom(const QString& code)
{
    bool date = false, time = false, percent = false;
    bool quoted = false;
    for (qsizetype i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (quoted) {
            quoted = c != u'"';
            continue;
        }
        if (c == u'"') {
            quoted = true;
        } else if (c == u'\\' || c == u'_' || c == u'*') {
            // The character after a backslash, underscore or asterisk is skipped, so it never
            // counts as a date or time letter.
            ++i;
        } else if (c == u'[') {
            // An unclosed "[" ends the scan. Only [h], [hh], [mm] and [ss] mark a time; any other
            // bracketed text is passed over whole.
            const qsizetype end = code.indexOf(u']', i);
            if (end < 0)
                break;
            const QString inner = code.mid(i + 1, end - i - 1).toLower();
            if (inner == u"h" || inner == u"hh" || inner == u"mm" || inner == u"ss")
                time = true;
            i = end;
        } else if (c == u';') {
            break;
        } else if (c == u'%') {
            percent = true;
        } else if (QStringView(code).mid(i, 7).compare(u"General", Qt::CaseInsensitive) == 0) {
            // "General" is skipped as a word so that its "e" is not taken as a date letter.
            i += 6;
        } else if ((c == u'E' || c == u'e') && i + 1 < code.size() && (code.at(i + 1) == u'+' || code.at(i + 1) == u'-')) {
            ++i; // scientific notation's exponent
        } else {
            const QChar l = c.toLower();
            if (l == u'd' || l == u'y' || l == u'e')
                date = true;
            else if (l == u'h' || l == u's')
                time = true;
            else if (l == u'm')
                date = date || !time; // "mm" after hours is minutes
        }
    }
    if (date && time)
        return Kind::DateTime;
    if (date)
        return Kind::Date;
    if (time)
        return Kind::Time;
    return percent ? Kind::Percent : Kind::Plain;
}

QVariant fromSerial(double serial, Kind kind, bool mode1904)
{
    if (!std::isfinite(serial) || serial < 0 || serial >= 2958466)
        return serial;
    qint64 days = qint64(std::floor(serial));
    // Example: serial 45000.75 gives days 45000 and seconds llround(0.75 × 86400) = 64800, i.e.
    // 18:00:00. A fraction that rounds up to 86400 seconds is carried into the next day below.
    qint64 seconds = qint64(std::llround((serial - double(days)) * 86400.0));
    if (seconds >= 86400) {
        ++days;
        seconds -= 86400;
    }
    const QTime time = QTime(0, 0).addSecs(int(seconds));
    if (kind == Kind::Time)
        return time;
    QDate date;
    if (mode1904)
        date = QDate(1904, 1, 1).addDays(days);
    else // serial 60 is the 29 February 1900 that never was
        date = days < 61 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
    // A Date-kind serial that still has seconds comes back as a QDateTime, so its time is kept.
    if (kind == Kind::Date && seconds == 0)
        return date;
    return QDateTime(date, time);
}

} // namespace sheet::numfmt
