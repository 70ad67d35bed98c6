#pragma once
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

// Pieces of the ledger lists' search statements. Every value is a bound parameter; several
// condition lists of one statement share one ParamSet so their names never clash.
namespace ledgers {

// '%' + typed + '%' where the typed '\', '%' and '_' are escaped with '\' (the statement says
// "escape '\'"), so that they match themselves and not any text.
QString containsPattern(const QString& typed);

class ParamSet {
public:
    // Binds a value and gives its placeholder (":P1", ":P2" ...).
    QString bind(const QVariant& value);
    const QVariantMap& values() const { return m_values; }

private:
    QVariantMap m_values;
};

class Conditions {
public:
    explicit Conditions(ParamSet* params) : m_params(params) {}

    // "upper(column) LIKE" the typed text as a contains-pattern, both sides upper-cased the
    // Turkish way (the parameter is cast into the column's character set and collation first).
    // maxLength is what the filter box takes. Empty text adds nothing; a text the databases'
    // character set cannot hold matches nothing.
    void contains(const QString& column, const QString& typed, int maxLength);
    // "column = value"; a NULL value adds nothing.
    void equals(const QString& column, const QVariant& value);
    // "column between from and to", only when both dates are given (bounds included).
    void between(const QString& column, const QDate& from, const QDate& to);
    // "column in (...)" of the codes; none adds nothing.
    void in(const QString& column, const QList<int>& codes);
    // A condition of the caller's own; its values must come from bind().
    void add(const QString& condition) { m_conditions << condition; }
    QString bind(const QVariant& value) { return m_params->bind(value); }

    bool isEmpty() const { return m_conditions.isEmpty(); }
    // The conditions joined with " and ", after `lead` (" where ", " and "); empty without any.
    QString joined(const QString& lead) const;

private:
    ParamSet* m_params;
    QStringList m_conditions;
};

} // namespace ledgers
