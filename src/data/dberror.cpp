/*
 * Sorts Firebird errors by GDS status code and SQL code so callers can react to lock conflicts,
 * duplicate keys and a lost server without reading the message text.
 */
#include "dberror.h"

namespace data {

namespace {
constexpr long isc_lock_conflict = 335544345L;
constexpr long isc_deadlock = 335544336L;
constexpr long isc_update_conflict = 335544451L;
constexpr long isc_unique_key_violation = 335544665L;
constexpr long isc_no_dup = 335544349L;
constexpr long isc_shutdown = 335544528L;
constexpr long isc_network_error = 335544721L;
constexpr long isc_net_read_err = 335544726L;
constexpr long isc_net_write_err = 335544727L;
constexpr long isc_lost_db_connection = 335544741L;
constexpr long isc_att_shutdown = 335544856L;
}

DbError::DbError(const QString& message, int sqlCode, long gdsCode)
    : std::runtime_error(message.toStdString()), m_message(message), m_sqlCode(sqlCode), m_gdsCode(gdsCode)
{
}

bool DbError::isLockConflict() const
{
    // Matches any of three GDS codes, SQL code -913, or SQL code -901 whose text mentions a lock
    // conflict, which covers errors that carry only the generic code.
    return m_gdsCode == isc_lock_conflict || m_gdsCode == isc_deadlock || m_gdsCode == isc_update_conflict
           || m_sqlCode == -913 || (m_sqlCode == -901 && m_message.contains(QLatin1String("lock conflict")));
}

bool DbError::isUniqueViolation() const
{
    return m_gdsCode == isc_unique_key_violation || m_gdsCode == isc_no_dup || m_sqlCode == -803;
}

// Static so that toDbError can test every GDS code in a status vector, not only the first one.
bool DbError::isConnectionLostCode(long gdsCode)
{
    switch (gdsCode) {
    case isc_shutdown:
    case isc_network_error:
    case isc_net_read_err:
    case isc_net_write_err:
    case isc_lost_db_connection:
    case isc_att_shutdown:
        return true;
    default:
        return false;
    }
}

bool DbError::isConnectionLost() const { return isConnectionLostCode(m_gdsCode); }

} // namespace data
