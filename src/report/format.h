#pragma once
#include <QString>
#include <QVariant>

namespace report {

// Decimals of the program's two shared number formats, handed in by the caller.
struct NumberFormats {
    int money = 2;
    int quantity = 0;
};

// How a text object shows its values. Stored in templates as a short keyword:
// "money", "qty", "n0".."n6", "date", "time", "datetime"; empty = as the value comes.
struct DisplayFormat {
    enum Kind { None, Money, Quantity, Number, Date, Time, DateTime };
    Kind kind = None;
    int decimals = 0;

    static DisplayFormat parse(const QString& text);
    QString toString() const;
    bool operator==(const DisplayFormat&) const = default;
};

// 1234.5 with 2 decimals -> "1.234,50"; rounding half away from zero.
QString formatNumber(double value, int decimals);
QString formatValue(const QVariant& value, const DisplayFormat& format, const NumberFormats& numbers);
// Whether a value counts as zero for "hide zero" objects.
bool isZeroValue(const QVariant& value);
// Numbers typed in Turkish ("1.234,5") or plain ("1234.5").
bool toNumber(const QVariant& value, double* out);

} // namespace report
