#pragma once
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

namespace store {

// A shared display format for money or quantities. Every money or quantity editor and grid
// column holds a pointer to one of the two process-wide instances and repaints on changed(),
// so a new decimals setting reaches all open windows at once.
//
// Texts always use Turkish separators (thousands ".", decimals ","), whatever QLocale says:
// the formats are part of the data's meaning here, not of the machine's preferences.
class NumberFormat : public QObject {
    Q_OBJECT
public:
    enum class Kind { Money, Quantity };

    explicit NumberFormat(Kind kind, QObject* parent = nullptr);

    // The two instances the whole program shares.
    static NumberFormat* money();
    static NumberFormat* quantity();

    Kind kind() const { return m_kind; }
    int decimals() const { return m_decimals; }
    // Highest decimals the settings may ask for: 6 for money, 4 for quantities.
    int maxDecimals() const { return m_kind == Kind::Money ? 6 : 4; }

    // Pattern strings in the ",0.00 ;-,0.00 " notation (see formatPattern).
    QString displayFormat() const { return m_display; }
    QString editFormat() const { return m_edit; }

    QString format(double value) const { return formatPattern(value, m_display); }
    QString formatForEdit(double value) const { return formatPattern(value, m_edit); }
    // Reads a Turkish number ("1.234,50", "-3", "12,"); "." is only ever a thousands separator.
    // Empty or unreadable text gives nullopt.
    static std::optional<double> parse(const QString& text);

    // Applies a decimals value from the settings row. Empty or NULL reads as 0; a value outside
    // 0..maxDecimals() (or not a whole number) keeps the current format. Returns whether applied.
    bool applySetting(const QVariant& value);
    // Same rule, for a number already at hand.
    bool setDecimals(int decimals);

    // The display pattern for a number of decimals: 2 -> ",0.00 ;-,0.00 ".
    static QString displayPatternFor(int decimals);
    static QString editPatternFor(int decimals);

    // Formats with a pattern of sections "positive;negative;zero". In a section "0" is a
    // required digit, "#" an optional one, "." the decimal point, "," anywhere asks for
    // thousands grouping, text in quotes and any other character is copied as it stands
    // ("Satır : ,0" -> "Satır : 1.234"). Without a negative section "-" goes in front.
    static QString formatPattern(double value, QStringView pattern);

signals:
    void changed();

private:
    Kind m_kind;
    int m_decimals;
    QString m_display;
    QString m_edit;
};

} // namespace store
