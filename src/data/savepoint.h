#pragma once
#include <QString>

namespace data {

class Database;
class Transaction;

// A savepoint inside a transaction, rolled back to when it goes out of scope unless released:
// a step that fails half way leaves the transaction as it was before the step, and whatever
// the transaction held before stays pending.
//
//     data::Savepoint sp(db, tr, "RZ_ODEME");
//     ... writes ...
//     sp.release();          // kept; without it the writes above are undone
class Savepoint {
public:
    Savepoint(Database* db, Transaction* tr, const char* name);
    ~Savepoint();
    Savepoint(const Savepoint&) = delete;
    Savepoint& operator=(const Savepoint&) = delete;

    // Undoes what was written since the savepoint (now, not at the end of the scope).
    void rollback();
    void release();
    // The transaction was committed: nothing is left to release or undo.
    void forget() { m_done = true; }

private:
    Database* m_db;
    Transaction* m_tr;
    QString m_name;
    bool m_done = false;
};

} // namespace data
