/*
 * Keeps each user's sign-in state in the registry database and logs every attempt. recordFailure
 * and recordSuccess lock the user's GIRIS_DURUMU row, change it and add a GIRIS_KAYDI row in one
 * transaction. That transaction runs through retrying, which repeats the whole body when another
 * till holds the row or inserted it first. secondsToWait reads the wait that recordFailure set,
 * and recordSuccess clears it together with the failure count.
 */
#include "store/signin.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"

#include <QSysInfo>
#include <QThread>

namespace store::signin {

namespace {

const QString kUser = QStringLiteral("U");

// Two tills counting the same user's failure at the same moment: the later one waits for the
// row (NOWAIT conflict) or finds the row the other one just inserted.
template <class F>
auto retrying(data::Database* db, F&& body)
{
    // Up to 50 attempts, each in a fresh transaction and 50 ms apart; any other error, or a
    // conflict on the 50th attempt, is rethrown as it came.
    for (int attempt = 1;; ++attempt) {
        data::Transaction tr(db);
        try {
            auto result = body(&tr);
            tr.commit();
            return result;
        } catch (const data::DbError& e) {
            tr.rollback();
            if (!(e.isLockConflict() || e.isUniqueViolation()) || attempt >= 50)
                throw;
            QThread::msleep(50);
        }
    }
}

void insertLog(data::Database* db, data::Transaction* tr, const QVariant& userId, const QString& userName, Event event,
               const QString& till)
{
    // The time is the server's current_timestamp; an empty user name is stored as NULL, and name
    // and till are cut to 100 characters.
    data::Query::execute(db, tr,
                         QStringLiteral("insert into giris_kaydi (id, kullanici_id, kullanici_adi, zaman, kasa, olay) "
                                        "values (next value for gen_giris_kaydi_id, :U, :AD, current_timestamp, :K, :O)"),
                         {{kUser, userId}, {QStringLiteral("AD"), userName.isEmpty() ? QVariant() : QVariant(userName.left(100))}, {QStringLiteral("K"), till.left(100)},
                          {QStringLiteral("O"), int(event)}});
}

} // namespace

QString tillName()
{
    const QString host = QSysInfo::machineHostName();
    // An empty host name shows as "?".
    return host.isEmpty() ? QStringLiteral("?") : host;
}

int secondsToWait(data::Database* registry, int userId)
{
    data::Transaction tr(registry);
    const QVariant ms = data::Query::scalar(
        registry, &tr, QStringLiteral("select datediff(millisecond from current_timestamp to bekle_bitis) from giris_durumu where kullanici_id = :U"),
        {{kUser, userId}});
    tr.commit();
    // No row, no wait set, or a wait already over all give 0.
    if (ms.isNull() || ms.toLongLong() <= 0)
        return 0;
    // Rounds up to whole seconds: 1500 ms gives 2, and 1 ms gives 1.
    return int((ms.toLongLong() + 999) / 1000);
}

void log(data::Database* registry, const QVariant& userId, const QString& userName, Event event, const QString& till)
{
    retrying(registry, [&](data::Transaction* tr) {
        insertLog(registry, tr, userId, userName, event, till);
        return 0;
    });
}

int recordFailure(data::Database* registry, int userId, const QString& userName, const QString& till)
{
    return retrying(registry, [&](data::Transaction* tr) {
        // The lock makes a second till wait here. When two tills both find no row, one insert
        // fails as a duplicate, and retrying runs the body again, which then finds the row.
        const QVariant before = data::Query::scalar(registry, tr,
                                                    QStringLiteral("select hatali from giris_durumu where kullanici_id = :U with lock"),
                                                    {{kUser, userId}});
        const int failures = before.isNull() ? 1 : before.toInt() + 1;
        if (before.isNull())
            data::Query::execute(registry, tr, QStringLiteral("insert into giris_durumu (kullanici_id, hatali) values (:U, 1)"), {{kUser, userId}});
        else
            data::Query::execute(registry, tr, QStringLiteral("update giris_durumu set hatali = :N where kullanici_id = :U"),
                                 {{kUser, userId}, {QStringLiteral("N"), failures}});
        insertLog(registry, tr, userId, userName, Event::WrongPassword, till);
        // With kMaxFailures at 5, failures 1 to 4 are only counted; the fifth and each one after
        // it set a new wait ending kWaitSeconds from now.
        if (failures < kMaxFailures)
            return 0;
        data::Query::execute(registry, tr,
                             QStringLiteral("update giris_durumu set bekle_bitis = dateadd(%1 second to current_timestamp) "
                                            "where kullanici_id = :U")
                                 .arg(kWaitSeconds),
                             {{kUser, userId}});
        insertLog(registry, tr, userId, userName, Event::WaitStarted, till);
        return kWaitSeconds;
    });
}

LastSignIn recordSuccess(data::Database* registry, int userId, const QString& userName, const QString& till)
{
    return retrying(registry, [&](data::Transaction* tr) {
        LastSignIn last;
        last.known = true;
        // The previous sign-in is read before the update below overwrites it.
        data::Query q(registry, tr, QStringLiteral("select son_giris, son_giris_kasa from giris_durumu where kullanici_id = :U with lock"));
        q.setParam(kUser, userId);
        q.exec();
        // No row means the user never signed in, so when stays invalid and describe shows the
        // first-sign-in text.
        if (q.next()) {
            last.when = q.value(QStringLiteral("SON_GIRIS")).toDateTime();
            last.till = q.value(QStringLiteral("SON_GIRIS_KASA")).toString();
        }
        q.close();
        // The failure count goes back to 0 and any wait is cleared; a missing row is created.
        data::Query::execute(registry, tr,
                             QStringLiteral("update or insert into giris_durumu (kullanici_id, hatali, bekle_bitis, son_giris, son_giris_kasa) "
                                            "values (:U, 0, null, current_timestamp, :K) matching (kullanici_id)"),
                             {{kUser, userId}, {QStringLiteral("K"), till.left(100)}});
        insertLog(registry, tr, userId, userName, Event::SignedIn, till);
        return last;
    });
}

namespace {
// Shared by the whole process; stays not known until setPreviousSignIn is called.
LastSignIn g_previous;
}

LastSignIn previousSignIn() { return g_previous; }

void setPreviousSignIn(const LastSignIn& last) { g_previous = last; }

QString describe(const LastSignIn& last)
{
    if (!last.known)
        return {};
    if (!last.when.isValid())
        return QStringLiteral("Son giriş: ilk giriş");
    QString text = QStringLiteral("Son giriş: ") + last.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    // The till is left out when none was recorded.
    if (!last.till.isEmpty())
        text += QStringLiteral(" (%1)").arg(last.till);
    return text;
}

} // namespace store::signin
