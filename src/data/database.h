#pragma once
#include <QObject>
#include <QString>
#include <QTimer>

#include <set>

namespace Firebird {
class IAttachment;
}

namespace data {

class Transaction;
class Statement;

// Where to find a database and as whom. A path such as "/srv/db/FIRMA.FDB" opens the file
// in-process (embedded engine); "host:/srv/db/FIRMA.FDB" or "host/port:/..." goes through the server.
struct ConnectParams {
    QString path;
    QString user;      // empty: ISC_USER, else SYSDBA for the embedded engine
    QString password;  // empty: ISC_PASSWORD
    QString role;
    // -1 leaves the database's setting; 0/1 switch synchronous writes off/on for good (owner only).
    // Only scratch databases of tests turn them off: a till's data must reach the disk at commit.
    int forcedWrites = -1;
};

// One connection. Text travels as UTF8; the databases themselves are WIN1254.
class Database : public QObject {
    Q_OBJECT
public:
    explicit Database(QObject* parent = nullptr);
    ~Database() override;

    void setParams(const ConnectParams& p) { m_params = p; }
    const ConnectParams& params() const { return m_params; }
    // Convenience for the common case: the file (or host:file) only.
    void setDatabaseName(const QString& path) { m_params.path = path; }
    QString databaseName() const { return m_params.path; }

    void open();
    void close();
    bool isOpen() const { return m_att != nullptr; }

    // Creates a new, empty database (dialect 3, WIN1254, given page size) and leaves it attached.
    void create(int pageSize = 16384);
    // Detaches and removes the database file.
    void drop();

    static bool isRemotePath(const QString& path);

    Firebird::IAttachment* attachment() const { return m_att; }

    // Statements and transactions register so that close() can free them in the right order.
    void registerStatement(Statement* s) { m_statements.insert(s); }
    void unregisterStatement(Statement* s) { m_statements.erase(s); }
    void registerTransaction(Transaction* t) { m_transactions.insert(t); }
    void unregisterTransaction(Transaction* t) { m_transactions.erase(t); }

    // Read-write transactions that only read are released now and then (Transaction::releaseIfClean),
    // so windows left open all day do not hold back garbage collection. 0 switches it off.
    void setIdleReleaseInterval(int ms);
    int idleReleaseInterval() const { return m_idleRelease.interval(); }
    // Returns how many transactions were released; a failing one is left to its owner.
    int releaseIdleTransactions();

signals:
    void aboutToClose();

private:
    QByteArray buildDpb(bool forCreate, int pageSize) const;
    void attachOrCreate(bool create, int pageSize);

    ConnectParams m_params;
    Firebird::IAttachment* m_att = nullptr;
    std::set<Statement*> m_statements;
    std::set<Transaction*> m_transactions;
    QTimer m_idleRelease;
};

} // namespace data
