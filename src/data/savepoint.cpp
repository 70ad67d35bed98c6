/*
 * Issues SAVEPOINT in the given transaction on construction. rollback, release and forget each set
 * m_done, so the destructor's own rollback runs at most once.
 */
#include "savepoint.h"

#include "dberror.h"
#include "query.h"
#include "transaction.h"

namespace data {

Savepoint::Savepoint(Database* db, Transaction* tr, const char* name)
    : m_db(db)
    , m_tr(tr)
    , m_name(QString::fromLatin1(name))
{
    Query::execute(m_db, m_tr, QStringLiteral("SAVEPOINT ") + m_name);
}

Savepoint::~Savepoint()
{
    if (m_done)
        return;
    try {
        rollback();
    } catch (const DbError&) {
        // The transaction ended meanwhile; nothing is left to undo.
    }
}

void Savepoint::rollback()
{
    // The flag is set before the statement runs, so even a failed rollback keeps the destructor
    // from trying again.
    m_done = true;
    if (m_tr->isActive())
        Query::execute(m_db, m_tr, QStringLiteral("ROLLBACK TO SAVEPOINT ") + m_name);
}

void Savepoint::release()
{
    m_done = true;
    if (m_tr->isActive())
        Query::execute(m_db, m_tr, QStringLiteral("RELEASE SAVEPOINT ") + m_name);
}

} // namespace data
