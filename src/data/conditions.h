#pragma once
// Search conditions of list and report statements. Every value is a bound parameter; several
// condition lists of one statement share one SqlParams so their names never clash.
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <QVariantMap>

namespace data {

// '%' + typed + '%' where the typed '\', '%' and '_' are escaped with '\' (the statement says
// "escape '\'"), so that they match themselves and not any text.
QString containsPattern(const QString& typed);

// Whether every character can be stored in the databases' character set (Windows Turkish).
// A typed text that cannot matches nothing stored there.
bool fitsWin1254(QStringView text);

class SqlParams {
public:
    // Binds a value and gives its placeholder (":P1", ":P2" ...).
    QString bind(const QVariant& value);
    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

class Conditions {
public:
    explicit Conditions(SqlParams* params) : m_params(params) {}

    // A substring match: "upper(column) LIKE" the typed text, both sides upper-cased under
    // Turkish rules ("şeker" finds "ŞEKER", "incir" finds "İNCİR"). A typed '%', '_', '\' or
    // quote matches itself. maxLength is what the filter box takes. Empty text adds nothing;
    // text the character set cannot hold matches nothing.
    void contains(const QString& column, const QString& typed, int maxLength);
    // "column = value"; a NULL value or an empty text adds nothing.
    void equals(const QString& column, const QVariant& value);
    // "column between from and to", only when both dates are given (bounds included).
    void between(const QString& column, const QDate& from, const QDate& to);
    // Each given bound applies on its own: "column >= from", "column <= to" (both included).
    void range(const QString& column, const QDate& from, const QDate& to);
    // "column < date" when the date is given.
    void before(const QString& column, const QDate& date);
    // "column in (...)" of the codes; none adds nothing.
    void in(const QString& column, const QList<int>& codes);
    // A condition of the caller's own; its values must come from bind().
    void add(const QString& condition) { m_conditions << condition; }
    QString bind(const QVariant& value) { return m_params->bind(value); }

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // The conditions joined with " and ", after `lead` (" where ", " and "); empty without any.
    QString joined(const QString& lead = QStringLiteral(" and ")) const;

private:
    SqlParams* m_params;
    QStringList m_conditions;
};

} // namespace data
