/*
 * Runs one SQL statement with named parameters in a given database and transaction. The statement
 * is prepared on first exec, parameters are kept by upper-cased name and bound in the order the
 * statement lists its parameters, and a select's rows are read one at a time through next. setSql
 * drops the prepared statement and current row, so the next exec prepares again. scalar and
 * execute wrap these steps for one-off use.
 */
#include "query.h"

#include "database.h"
#include "dberror.h"
#include "statement.h"
#include "transaction.h"

namespace data {

Query::Query(Database* db, Transaction* tr, const QString& sql) : m_db(db), m_tr(tr), m_sql(sql) {}

Query::~Query() = default;

void Query::setSql(const QString& sql)
{
    // Unchanged text keeps the prepared statement and its current row.
    if (sql == m_sql)
        return;
    m_sql = sql;
    m_stmt.reset();
    m_row.clear();
}

void Query::setParam(const QString& name, const QVariant& value) { m_params.insert(name.toUpper(), value); }

void Query::setParams(const QVariantMap& values)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        setParam(it.key(), it.value());
}

void Query::ensurePrepared()
{
    if (!m_db)
        throw DbError(QStringLiteral("Veri tabanı bağlantısı yok."));
    // Also prepares again when the statement reports itself invalid. The lookup keeps the first
    // column of each upper-cased name, so a duplicate name resolves to the leftmost column.
    if (!m_stmt || !m_stmt->isValid()) {
        m_stmt = std::make_unique<Statement>(m_db, m_sql);
        m_fieldIndex.clear();
        const auto& fields = m_stmt->fields();
        for (int i = 0; i < fields.size(); ++i)
            if (!m_fieldIndex.contains(fields[i].name.toUpper()))
                m_fieldIndex.insert(fields[i].name.toUpper(), i);
    }
}

QVector<QVariant> Query::boundValues() const
{
    QVector<QVariant> values;
    values.reserve(m_stmt->paramNames().size());
    for (const QString& n : m_stmt->paramNames())
        values.append(m_params.value(n));
    return values;
}

void Query::exec()
{
    ensurePrepared();
    if (!m_tr)
        throw DbError(QStringLiteral("Sorgunun işlemi (transaction) yok."));
    // Clears the previous row; for a non-select, execute fills m_row with whatever values the
    // statement returns.
    m_row.clear();
    m_stmt->bind(m_tr, boundValues());
    if (m_stmt->isSelect())
        m_stmt->openCursor(m_tr);
    else
        m_stmt->execute(m_tr, &m_row);
}

bool Query::next()
{
    // False before exec, after close, and for non-select statements, which open no cursor.
    if (!m_stmt || !m_stmt->cursorOpen())
        return false;
    return m_stmt->fetch(m_row);
}

void Query::close()
{
    if (m_stmt)
        m_stmt->closeCursor();
}

bool Query::isActive() const { return m_stmt && m_stmt->cursorOpen(); }

QStringList Query::fieldNames() const
{
    QStringList names;
    if (m_stmt)
        for (const auto& f : m_stmt->fields())
            names << f.name;
    return names;
}

int Query::fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toUpper(), -1); }

QVariant Query::value(const QString& name) const
{
    const int i = fieldIndex(name);
    return i < 0 ? QVariant() : m_row.value(i);
}

int Query::affectedRows() const { return m_stmt ? m_stmt->affectedRows() : 0; }

QList<QVariantMap> Query::fetchAll()
{
    QList<QVariantMap> rows;
    const QStringList names = fieldNames();
    while (next()) {
        QVariantMap m;
        for (int i = 0; i < names.size(); ++i)
            m.insert(names[i], m_row.value(i));
        rows.append(m);
    }
    return rows;
}

QVariant Query::scalar(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params)
{
    Query q(db, tr, sql);
    q.setParams(params);
    q.exec();
    // For a select only the first row is read and the cursor is closed; otherwise the value comes
    // from the row that execute returned.
    if (q.m_stmt->isSelect()) {
        const QVariant v = q.next() ? q.value(0) : QVariant();
        q.close();
        return v;
    }
    return q.value(0);
}

int Query::execute(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params)
{
    Query q(db, tr, sql);
    q.setParams(params);
    q.exec();
    // Selects always report 0 affected rows.
    return q.m_stmt->isSelect() ? 0 : q.affectedRows();
}

} // namespace data
