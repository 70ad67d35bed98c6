#pragma once
#include <QByteArray>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

#include "database.h"
#include "transaction.h"

namespace Firebird {
class IStatement;
class IMessageMetadata;
class IResultSet;
} // namespace Firebird

namespace data {

class Database;
class Transaction;

// Column description of a result.
struct FieldInfo {
    QString name;      // alias as the select names it
    QString relation;  // table it comes from, empty for expressions
    QString column;    // column in that table
    int type = 0;      // Firebird SQL type (without the null flag)
    int subType = 0;
    int scale = 0;
    int length = 0;
};

// Replaces :NAME parameters by positional markers, outside strings, identifiers and comments.
// Returns the SQL to prepare and the parameter names in order (a name may repeat).
QString translateNamedParams(const QString& sql, QStringList* names);

// One prepared statement with its buffers. Internal to Query and DataSet.
class Statement {
public:
    // raw: the text goes to the engine as written (scripts, PSQL bodies with :variables).
    Statement(Database* db, const QString& sql, bool raw = false);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    const QStringList& paramNames() const { return m_paramNames; }
    const QVector<FieldInfo>& fields() const { return m_fields; }
    bool isSelect() const { return m_isSelect; }
    // False once the connection closed under it.
    bool isValid() const { return m_stmt != nullptr; }
    QString sql() const { return m_sql; }

    // Values in parameter order.
    void bind(Transaction* tr, const QVector<QVariant>& values);
    // Runs a statement without a cursor; a singleton select or RETURNING fills row.
    void execute(Transaction* tr, QVector<QVariant>* row = nullptr);
    void openCursor(Transaction* tr);
    bool fetch(QVector<QVariant>& row);
    void closeCursor();
    bool cursorOpen() const { return m_rs != nullptr; }
    // Affected rows of the last execute (insert/update/delete).
    int affectedRows() const;

    // Frees engine handles early (connection closing).
    void release();

private:
    void prepare();
    QVector<QVariant> decodeRow(Transaction* tr);
    QVariant decode(int i, Transaction* tr) const;

    QPointer<Database> m_db;
    QString m_sql;
    QStringList m_paramNames;
    QVector<FieldInfo> m_fields;
    bool m_isSelect = false;
    bool m_locksRows = false; // select ... with lock / for update
    bool m_raw = false;
    Firebird::IStatement* m_stmt = nullptr;
    Firebird::IMessageMetadata* m_inMeta = nullptr;
    Firebird::IMessageMetadata* m_outMeta = nullptr;
    Firebird::IResultSet* m_rs = nullptr;
    QPointer<Transaction> m_cursorTr;
    quint64 m_cursorRun = 0;
    QByteArray m_in;
    QByteArray m_out;
    struct Slot {
        unsigned offset, nullOffset, type, length;
        int subType, scale;
    };
    QVector<Slot> m_inSlots;
    QVector<Slot> m_outSlots;
};

} // namespace data
