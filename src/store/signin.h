#pragma once
#include <QDateTime>
#include <QString>
#include <QVariant>

namespace data {
class Database;
}

// Sign-in attempts, kept in the registry (FIRMA.FDB) so that neither a restart of the program
// nor another till clears them: a run of wrong passwords per user, the wait it starts, the last
// successful sign-in, and one GIRIS_KAYDI row per attempt (never a password). Every call works
// in a short transaction of its own, committed before it returns. Times are the database's.
namespace store::signin {

inline constexpr int kMaxFailures = 5; // wrong passwords in a row before a wait
inline constexpr int kWaitSeconds = 30;

enum class Event { WrongPassword = 1, UnknownUser = 2, WaitStarted = 3, RefusedWhileWaiting = 4, SignedIn = 5 };

// This computer's name, as the log and the main window show the till.
QString tillName();

// Seconds the user still has to wait before an attempt is looked at; 0 when none.
int secondsToWait(data::Database* registry, int userId);

// One row of GIRIS_KAYDI. `userId` NULL for a name that is no user.
void log(data::Database* registry, const QVariant& userId, const QString& userName, Event event, const QString& till);

// A wrong password: counted and logged. From the kMaxFailures-th in a row on, each one starts a
// wait of kWaitSeconds; returns its length (0 when none started).
int recordFailure(data::Database* registry, int userId, const QString& userName, const QString& till);

struct LastSignIn {
    bool known = false; // someone signed in during this run (the value below is then meaningful)
    QDateTime when;     // invalid: the user had never signed in before
    QString till;
};

// A right password: the run of failures ends, this sign-in is kept and logged. Returns the
// sign-in before it.
LastSignIn recordSuccess(data::Database* registry, int userId, const QString& userName, const QString& till);

// The logged-in user's sign-in before this one, as the login found it (the main window shows it).
LastSignIn previousSignIn();
void setPreviousSignIn(const LastSignIn& last);

// "Son giriş: 13.12.2026 18:04:11 (KASA-2)", "Son giriş: ilk giriş"; empty when not known.
QString describe(const LastSignIn& last);

} // namespace store::signin
