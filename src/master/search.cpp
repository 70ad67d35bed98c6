#include "master/search.h"

#include "data/query.h"

namespace master {

SearchSql SearchSql::keyed(const QString& head, const QString& table, const QString& joins)
{
    SearchSql s(head);
    s.m_table = table;
    s.m_joins = joins;
    return s;
}

QString SearchSql::nextParam() { return QStringLiteral("P%1").arg(m_params.size() + 1); }

void SearchSql::contains(const QString& column, const QString& typed, int maxLength)
{
    if (typed.isEmpty())
        return;
    if (!fitsWin1254(typed)) {
        m_conditions << QStringLiteral("1 = 0");
        return;
    }
    const QString p = nextParam();
    // A parameter is upper-cased by the connection's rules (UTF8: i -> I); cast into the
    // column's character set and collation it is upper-cased the Turkish way (i -> İ).
    // Every typed character may come escaped: twice the length, and the two '%'.
    m_conditions << QStringLiteral("upper(%1) LIKE upper(cast(:%2 as varchar(%3) character set win1254) collate pxw_turk) "
                                   "ESCAPE '\\'")
                        .arg(column, p)
                        .arg(2 * maxLength + 2);
    m_params.insert(p, data::containsPattern(typed.left(maxLength)));
}

void SearchSql::equals(const QString& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return;
    const QString p = nextParam();
    m_conditions << QStringLiteral("%1 = :%2").arg(column, p);
    m_params.insert(p, value);
}

QString SearchSql::sql() const
{
    QString where;
    for (int i = 0; i < m_conditions.size(); ++i)
        where += (i == 0 ? QStringLiteral(" where ") : QStringLiteral(" and ")) + m_conditions[i];
    // The bare column walks its own index, which gives the Turkish order since the column's
    // collation is PXW_TURK, and shows the first rows at once rather than after sorting every
    // row. "collate pxw_turk" gives the same order but never walks an index: the matches are
    // read and sorted, which is the better plan when they are rare (see OrderPlan).
    QString order;
    if (!m_orderColumn.isEmpty())
        order = m_conditions.isEmpty() || m_plan == OrderPlan::IndexWalk
                    ? QStringLiteral(" order by %1").arg(m_orderColumn)
                    : QStringLiteral(" order by %1 collate pxw_turk").arg(m_orderColumn);
    if (m_table.isEmpty())
        return m_select + where + order;
    // The engine's sort carries every selected column; on a wide row that costs more than the
    // search. Sorted here are the keys alone; the join reads the rows in the keys' order (the
    // subquery drives the join, the table is reached through its primary key).
    return QStringLiteral("%1 from (select %2.id as rz_id from %2%3%4) rz_k join %2 on %2.id = rz_k.rz_id %5")
        .arg(m_select, m_table, where, order, m_joins);
}

QString SearchSql::firstBlockProbeSql(int walkRows, int block) const
{
    if (m_conditions.isEmpty() || m_orderColumn.isEmpty() || m_table.isEmpty())
        return {};
    // The derived table bounds the walk; "first 1 skip" stops it at the block's last row.
    return QStringLiteral("select first 1 skip %1 %2.id from (select first %3 * from %2 order by %4) %2 where %5")
        .arg(block - 1)
        .arg(m_table)
        .arg(walkRows)
        .arg(m_orderColumn, m_conditions.join(QStringLiteral(" and ")));
}

void chooseOrderPlan(data::Database* db, data::Transaction* tr, SearchSql& search, int walkRows, int block)
{
    const QString sql = search.firstBlockProbeSql(walkRows, block);
    if (sql.isEmpty())
        return;
    data::Query q(db, tr, sql);
    q.setParams(search.params());
    q.exec();
    search.setOrderPlan(q.next() ? SearchSql::OrderPlan::IndexWalk : SearchSql::OrderPlan::Sort);
    q.close();
}

} // namespace master
