#pragma once
#include <QObject>
#include <QPointer>

namespace Firebird {
class ITransaction;
}

namespace data {

class Database;

// Read committed, record versions, no wait; read-write unless set read-only. Started on first use.
class Transaction : public QObject {
    Q_OBJECT
public:
    explicit Transaction(Database* db, QObject* parent = nullptr);
    ~Transaction() override;

    Database* database() const { return m_db; }
    bool isActive() const { return m_tra != nullptr; }
    void start();

    // A read-only read-committed transaction does not hold back garbage collection however long
    // it stays open, so long-lived list transactions use it. Takes effect at the next start.
    void setReadOnly(bool readOnly) { m_readOnly = readOnly; }
    bool isReadOnly() const { return m_readOnly; }

    // Ends the transaction; open cursors on it stop fetching.
    void commit();
    void rollback();
    // Keep the transaction's context: datasets stay open and positioned.
    void commitRetaining();
    void rollbackRetaining();

    // Whether anything was written (or rows locked) since the transaction last ended.
    bool hasWrites() const { return m_wrote; }
    void noteWrite() { m_wrote = true; }
    // A read-write transaction that only read and has no cursor open is ended, so a window that
    // keeps it for hours does not hold back garbage collection (a retaining commit would not do:
    // the engine keeps the old transaction's place). It starts again at its next use; no
    // committed() is sent since nothing was. Returns whether it was released.
    bool releaseIfClean();

    // Open cursors, counted per start so a cursor of an ended run is not miscounted.
    quint64 run() const { return m_run; }
    void cursorOpened() { ++m_cursors; }
    void cursorClosed(quint64 run)
    {
        if (run == m_run && m_cursors > 0)
            --m_cursors;
    }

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
    bool m_readOnly = false;
    bool m_wrote = false;
    int m_cursors = 0;
    quint64 m_run = 0;
};

} // namespace data
