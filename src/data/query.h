#pragma once
#include <QHash>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include "database.h"
#include "transaction.h"
#include <QVector>

#include <memory>

namespace data {

class Database;
class Transaction;
class Statement;

// One statement with named parameters (:ID, :P1). Values are always bound, never pasted.
class Query {
public:
    Query(Database* db, Transaction* tr, const QString& sql = {});
    ~Query();
    Query(const Query&) = delete;
    Query& operator=(const Query&) = delete;

    // Prepares on first use; the prepared statement is kept while the text stays the same.
    void setSql(const QString& sql);
    QString sql() const { return m_sql; }
    void setTransaction(Transaction* tr) { m_tr = tr; }
    Transaction* transaction() const { return m_tr; }

    void setParam(const QString& name, const QVariant& value);
    void setParams(const QVariantMap& values);
    QVariant param(const QString& name) const { return m_params.value(name.toUpper()); }
    void clearParams() { m_params.clear(); }

    // Runs the statement; a select opens its cursor (read rows with next()).
    void exec();
    bool next();
    void close();
    bool isActive() const;

    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const;
    QVariant value(int i) const { return m_row.value(i); }
    QVariant value(const QString& name) const;
    const QVector<QVariant>& row() const { return m_row; }
    int affectedRows() const;

    // All rows of a select as maps (small results only).
    QList<QVariantMap> fetchAll();

    // One-shot helpers.
    static QVariant scalar(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params = {});
    static int execute(Database* db, Transaction* tr, const QString& sql, const QVariantMap& params = {});

private:
    void ensurePrepared();
    QVector<QVariant> boundValues() const;

    QPointer<Database> m_db;
    QPointer<Transaction> m_tr;
    QString m_sql;
    QHash<QString, QVariant> m_params;
    std::unique_ptr<Statement> m_stmt;
    QHash<QString, int> m_fieldIndex;
    QVector<QVariant> m_row;
};

} // namespace data
