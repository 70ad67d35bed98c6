#pragma once
#include <QString>
#include <QVariant>

// What a cell's number format says about its number, for both readers: a date, a time, a
// percentage or a plain number.
namespace sheet::numfmt {

enum class Kind { Plain, Date, DateTime, Time, Percent };

// Excel's built-in number formats (ids below 164).
Kind builtin(int id);

// A format code: a date when, outside quotes, brackets and escapes, it has day, month or
// year letters; a time with hours or seconds; a percentage with "%". Only the first section
// (positive numbers) counts. "General" (which LibreOffice writes as a format of its own,
// id 164) and the exponent of "0.00E+00" are no date letters.
Kind custom(const QString& code);

// The serial of a date/time cell as a QDate, QDateTime or QTime (1900 or 1904 system);
// the plain number for a serial outside 0 .. 9999-12-31.
QVariant fromSerial(double serial, Kind kind, bool mode1904);

} // namespace sheet::numfmt
