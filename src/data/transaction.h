#pragma once
#include <QObject>
#include <QPointer>

namespace Firebird {
class ITransaction;
}

namespace data {

class Database;

// Read-write, read committed, record versions, no wait. Started on first use.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database* db, QObject* parent = nullptr);
    ~Transaction() override;

    Database* database() const { return m_db; }
    bool isActive() const { return m_tra != nullptr; }
    void start();

    // Ends the transaction; open cursors on it stop fetching.
    void commit();
    void rollback();
    // Keep the transaction's context: datasets stay open and positioned.
    void commitRetaining();
    void rollbackRetaining();

    // Starts the transaction if needed and returns its handle.
    Firebird::ITransaction* handle();

signals:
    // Emitted before a hard commit or rollback, while cursors can still be read.
    void aboutToEnd();
    void committed(bool retaining);
    void rolledBack(bool retaining);

private:
    QPointer<Database> m_db;
    Firebird::ITransaction* m_tra = nullptr;
};

} // namespace data
