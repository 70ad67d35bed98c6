#pragma once
#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>

// What both file formats need to know about one QVariant cell.
namespace sheet::cell {

// A number that is not finite has no place in a sheet and is left empty.
enum class Kind { Empty, Number, Text, Boolean, Date, DateTime, Time };

struct Value {
    Kind kind = Kind::Empty;
    double number = 0; // the number, the boolean as 0/1, or the date/time serial
    QString text;
};

Value classify(const QVariant& v);

// Day number of the 1900 date system, which counts a 29 February 1900 that never was;
// nothing outside 1900-01-01 .. 9999-12-31, the range a spreadsheet shows as dates.
std::optional<double> serial(QDate date);

// Rough shown width in characters, for column widths.
int displayWidth(const Value& v);

} // namespace sheet::cell
