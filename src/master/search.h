#pragma once
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace master {

// One list search statement: a fixed select part, the conditions of the filled filters and an
// order. Every typed value is a bound parameter.
class SearchSql {
public:
    // The plain form: `select` holds the select list, the table and its joins.
    explicit SearchSql(const QString& select) : m_select(select) {}
    // The keyed form for wide rows: the conditions and the order go into a subquery over
    // `table` that sorts only its keys, and each key, in that order, is joined to its row.
    // `head` is the select list ("SELECT a, b, ..."), `joins` what follows the table.
    static SearchSql keyed(const QString& head, const QString& table, const QString& joins);

    // "upper(column) LIKE" '%' + typed + '%'. The typed text is upper-cased by the database
    // under the Turkish collation, exactly as the stored text is, so "şeker" finds "ŞEKER"
    // and "incir" finds "İNCİR". maxLength is the longest text the filter box takes.
    // Empty text adds nothing. A typed '%', '_' or '\' is a letter like any other.
    void contains(const QString& column, const QString& typed, int maxLength);
    // "column = value"; a NULL value adds nothing.
    void equals(const QString& column, const QVariant& value);
    // Ordered by a text column in Turkish order (the columns carry PXW_TURK).
    void setOrderBy(const QString& column) { m_orderColumn = column; }

    QString sql() const;
    const QVariantMap& params() const { return m_params; }
    bool hasConditions() const { return !m_conditions.isEmpty(); }

private:
    QString nextParam();

    QString m_select;
    QString m_table, m_joins; // keyed form
    QStringList m_conditions;
    QVariantMap m_params;
    QString m_orderColumn;
};

// Whether every character can be stored in the databases' character set (Windows Turkish).
// A typed text that cannot matches nothing stored there.
bool fitsWin1254(QStringView text);

} // namespace master
