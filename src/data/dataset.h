#pragma once
#include "statement.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include <memory>

namespace data {

class Database;
class Transaction;

// A cached, editable result of one select. Edits are written at once (post) inside the
// dataset's transaction; committing is the transaction's business.
class DataSet : public QObject {
    Q_OBJECT
public:
    enum State { Inactive, Browse, Edit, Insert };
    Q_ENUM(State)
    enum LocateOption { NoOption = 0, CaseInsensitive = 1, PartialKey = 2 };
    Q_DECLARE_FLAGS(LocateOptions, LocateOption)

    DataSet(Database* db, Transaction* tr, QObject* parent = nullptr);
    ~DataSet() override;

    Database* database() const { return m_db; }
    Transaction* transaction() const { return m_tr; }
    void setTransaction(Transaction* tr);

    // Statements. Without given insert/update/delete/refresh statements they are generated
    // from the table and key; an update then writes only the columns that changed.
    void setSelectSql(const QString& sql);
    QString selectSql() const { return m_selectSql; }
    void setTable(const QString& table, const QString& keyField = QStringLiteral("ID"));
    QString table() const { return m_table; }
    QString keyField() const { return m_keyField; }
    void setInsertSql(const QString& sql) { m_insertSql = sql; m_insertStmt.reset(); }
    void setUpdateSql(const QString& sql) { m_updateSql = sql; m_updateStmt.reset(); }
    void setDeleteSql(const QString& sql) { m_deleteSql = sql; m_deleteStmt.reset(); }
    void setRefreshSql(const QString& sql) { m_refreshSql = sql; m_refreshStmt.reset(); }
    // The key of a new row is drawn from this generator when insert begins.
    void setGenerator(const QString& generator) { m_generator = generator; }
    QString generator() const { return m_generator; }
    void setReadOnly(bool ro) { m_readOnly = ro; }
    bool isReadOnly() const { return m_readOnly; }
    // Re-read a posted row so that values the database computed show at once (default on).
    void setRefreshAfterPost(bool on) { m_refreshAfterPost = on; }
    // Fetch everything at open (default) or in blocks as a view scrolls.
    void setFetchAll(bool all) { m_fetchAll = all; }
    void setFetchBlock(int rows) { m_fetchBlock = rows; }

    // Parameters of the select (and of given statements).
    void setParam(const QString& name, const QVariant& value);
    QVariant param(const QString& name) const { return m_params.value(name.toUpper()); }

    // Detail of a master: whenever the master's current row changes, the detail re-opens
    // with each parameter set to the named master field. New detail rows copy those values
    // into their fields of the same name.
    struct Link {
        QString param;
        QString masterField;
    };
    void setMaster(DataSet* master, const QList<Link>& links);
    DataSet* master() const { return m_master; }

    void open();
    void close();
    bool isOpen() const { return m_state != Inactive; }
    State state() const { return m_state; }
    bool isEditing() const { return m_state == Edit || m_state == Insert; }
    // Re-runs the select, keeping the current row by key where it still exists.
    void refresh();

    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    bool canFetchMore() const;
    void fetchMore(int rows);
    void fetchAllRows();

    int currentRow() const { return m_current; }
    void setCurrentRow(int row);
    void first() { setCurrentRow(0); }
    void last();
    void next() { setCurrentRow(m_current + 1); }
    void prior() { setCurrentRow(m_current - 1); }

    QStringList fieldNames() const;
    int fieldIndex(const QString& name) const { return m_fieldIndex.value(name.toUpper(), -1); }
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    const QVector<FieldInfo>& fields() const { return m_fields; }

    QVariant value(const QString& field) const;
    QVariant value(int row, int column) const;
    QVariant value(int row, const QString& field) const;
    QVariant oldValue(const QString& field) const;
    // Starts editing when browsing.
    void setValue(const QString& field, const QVariant& value);
    bool isModified() const { return !m_dirty.isEmpty(); }

    void insert();  // new row before the current one
    void append();  // new row at the end
    void edit();
    void post();
    void cancel();
    void remove();
    void refreshCurrent();
    bool locate(const QString& field, const QVariant& value, LocateOptions options = NoOption);

signals:
    void aboutToReset();
    void reset();              // rows replaced (open, close, refresh)
    void aboutToInsertRow(int row);
    void aboutToRemoveRow(int row);
    void rowsFetched(int first, int last);
    void currentChanged(int row);
    void rowChanged(int row);  // values of one row changed
    void rowInserted(int row);
    void rowRemoved(int row);
    void stateChanged(data::DataSet::State state);
    void afterPost();

private:
    void requireOpen() const;
    void requireWritable() const;
    void setState(State s);
    void fetchRows(int limit);
    void reopenFromMaster();
    void stopCursor();
    Statement* cached(std::unique_ptr<Statement>& slot, const QString& sql);
    QVector<QVariant> bindFor(Statement* st, const QVector<QVariant>& row, const QVector<QVariant>& old,
                              const QHash<QString, QVariant>& extra = {}) const;
    bool fromTable(int i) const;
    QString columnName(int i) const;
    void readBack(int row, const QVector<QVariant>& values, const QVector<FieldInfo>& fields);
    void postInsert();
    void postUpdate();
    void beginInsert(int at);

    QPointer<Database> m_db;
    QPointer<Transaction> m_tr;
    QString m_selectSql, m_table, m_keyField = QStringLiteral("ID"), m_generator;
    QString m_insertSql, m_updateSql, m_deleteSql, m_refreshSql;
    bool m_readOnly = false, m_refreshAfterPost = true, m_fetchAll = true;
    int m_fetchBlock = 200;
    QHash<QString, QVariant> m_params;
    QPointer<DataSet> m_master;
    QList<Link> m_links;
    QVector<QVariant> m_masterKey;

    std::unique_ptr<Statement> m_select, m_insertStmt, m_updateStmt, m_deleteStmt, m_refreshStmt, m_genStmt;
    QHash<QString, std::shared_ptr<Statement>> m_generated; // by column set
    QVector<FieldInfo> m_fields;
    QHash<QString, int> m_fieldIndex;
    QVector<QVector<QVariant>> m_rows;
    int m_current = -1;
    State m_state = Inactive;
    QVector<QVariant> m_original; // row as it was before editing
    QHash<int, bool> m_dirty;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(DataSet::LocateOptions)

} // namespace data
