#pragma once
#include <QString>
#include <stdexcept>

namespace data {

// The one exception the data layer throws: the engine's own text and codes.
class DbError : public std::runtime_error {
public:
    DbError(const QString& message, int sqlCode = 0, long gdsCode = 0);
    QString message() const { return m_message; }
    int sqlCode() const { return m_sqlCode; }
    long gdsCode() const { return m_gdsCode; }
    // Lock conflict / update conflict under NOWAIT.
    bool isLockConflict() const;
    // A unique or primary key was violated.
    bool isUniqueViolation() const;
    // The server went away (stopped, crashed, network cut): the connection is dead, the
    // server rolls back what it had not committed.
    bool isConnectionLost() const;
    static bool isConnectionLostCode(long gdsCode);

private:
    QString m_message;
    int m_sqlCode;
    long m_gdsCode;
};

} // namespace data
