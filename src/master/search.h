#pragma once
#include "data/conditions.h"
#include <QString>
#include <QStringList>
#include <QVariantMap>

namespace data {
class Database;
class Transaction;
} // namespace data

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

    // How a keyed search with conditions reaches its order. Sort reads every match, then sorts
    // their keys: the first rows come after the whole table was read. IndexWalk reads the rows
    // along the order column's index and keeps the matches as it goes: the first rows come at
    // once when matches are common, but a rare match costs a walk through every row in index
    // order, about three times a plain read. Same rows, same order either way.
    enum class OrderPlan { Sort, IndexWalk };
    void setOrderPlan(OrderPlan plan) { m_plan = plan; }
    OrderPlan orderPlan() const { return m_plan; }
    // One row when the index walk meets its `block`th match within its first `walkRows` rows.
    // Empty for a search without conditions, without an order or not in the keyed form.
    QString firstBlockProbeSql(int walkRows, int block) const;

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
    OrderPlan m_plan = OrderPlan::Sort;
};

// Chooses the plan by asking the index walk itself, bounded: when the first block of rows a
// list shows (`block`) lies within the first `walkRows` rows of the walk, the walk shows them
// sooner than reading and sorting every match; otherwise the matches are rare or far along the
// index and are sorted. The probe costs at most a walk through `walkRows` rows (one short
// statement in `tr`). Nothing to choose without conditions (the index is walked anyway).
inline constexpr int kProbeWalkRows = 10000;
inline constexpr int kFirstBlockRows = 200;
void chooseOrderPlan(data::Database* db, data::Transaction* tr, SearchSql& search, int walkRows = kProbeWalkRows,
                     int block = kFirstBlockRows);

using data::fitsWin1254;

} // namespace master
