/*
 * Wraps a Firebird transaction handle that handle() starts lazily. commit, rollback and
 * releaseIfClean drop the handle and advance m_run, so cursors of an earlier run can be told
 * apart. The write flag and cursor count decide whether the handle may be quietly released.
 */
#include "transaction.h"

#include "database.h"
#include "fb.h"

#include <QVariant>

using namespace Firebird;

namespace data {

Transaction::Transaction(Database* db, QObject* parent) : QObject(parent ? parent : db), m_db(db)
{
    m_db->registerTransaction(this);
}

Transaction::~Transaction()
{
    // An open handle is rolled back. If that fails, the handle is released and dropped so no
    // exception leaves the destructor.
    if (m_tra) {
        try {
            rollback();
        } catch (const DbError&) {
            if (m_tra)
                m_tra->release();
            m_tra = nullptr;
        }
    }
    if (m_db)
        m_db->unregisterTransaction(this);
}

void Transaction::start()
{
    if (m_tra)
        return;
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("Veri tabanı bağlantısı açık değil."));
    // A transaction with the property "recordVersion" false reads without record versions: a row
    // another transaction changed and has not committed makes the read fail at once (a lock
    // conflict) instead of giving the committed version (see docs/data-access.md).
    const QVariant recordVersion = property("recordVersion");
    // Record versions stay on unless the property is set and converts to false. Every transaction
    // is read committed and nowait, and read-only when m_readOnly is set.
    const bool versions = !recordVersion.isValid() || recordVersion.toBool();
    const unsigned char tpb[] = {isc_tpb_version3, static_cast<unsigned char>(m_readOnly ? isc_tpb_read : isc_tpb_write),
                                 isc_tpb_read_committed, static_cast<unsigned char>(versions ? isc_tpb_rec_version : isc_tpb_no_rec_version),
                                 isc_tpb_nowait};
    fb::call([&] {
        fb::Status st;
        m_tra = m_db->attachment()->startTransaction(&st, sizeof tpb, tpb);
    });
}

ITransaction* Transaction::handle()
{
    start();
    return m_tra;
}

void Transaction::commit()
{
    if (!m_tra)
        return;
    // aboutToEnd goes out while the handle is still live. If the engine call throws, m_tra and the
    // flags stay as they were.
    emit aboutToEnd();
    fb::call([&] {
        fb::Status st;
        m_tra->commit(&st); // releases the handle on success
    });
    m_tra = nullptr;
    m_wrote = false;
    m_cursors = 0;
    ++m_run;
    emit committed(false);
}

void Transaction::rollback()
{
    if (!m_tra)
        return;
    emit aboutToEnd();
    fb::call([&] {
        fb::Status st;
        m_tra->rollback(&st);
    });
    m_tra = nullptr;
    m_wrote = false;
    m_cursors = 0;
    ++m_run;
    emit rolledBack(false);
}

void Transaction::commitRetaining()
{
    if (!m_tra)
        return;
    // Keeps the same handle, run number and cursor count; only the write flag resets.
    fb::call([&] {
        fb::Status st;
        m_tra->commitRetaining(&st);
    });
    m_wrote = false;
    emit committed(true);
}

void Transaction::rollbackRetaining()
{
    if (!m_tra)
        return;
    fb::call([&] {
        fb::Status st;
        m_tra->rollbackRetaining(&st);
    });
    m_wrote = false;
    emit rolledBack(true);
}

bool Transaction::releaseIfClean()
{
    // Commits only when nothing was written, no cursor is open and the transaction is not
    // read-only. No signal is emitted, but m_run still advances.
    if (!m_tra || m_wrote || m_readOnly || m_cursors > 0)
        return false;
    fb::call([&] {
        fb::Status st;
        m_tra->commit(&st);
    });
    m_tra = nullptr;
    ++m_run;
    return true;
}

} // namespace data
