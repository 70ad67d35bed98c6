/*
 * Manages one Firebird connection per Database object: it attaches to or creates a database from
 * ConnectParams and keeps its registered statements and transactions so close() and drop() free
 * them before the attachment. A timer calls releaseIdleTransactions at the configured interval. A
 * process-wide map of session values is written into the USER_SESSION context of a connection when
 * it opens and into every open connection when a value changes. A process-wide set of live
 * Database objects is how setSessionContext reaches them.
 */
#include "database.h"
#include "session.h"

#include "fb.h"
#include "query.h"
#include "statement.h"
#include "transaction.h"

#include <QCoreApplication>
#include <QSysInfo>
#include <QMap>
#include <QRegularExpression>

using namespace Firebird;

namespace data {

namespace {

// Function-local static: built on first use, so no order of static initialisation across files
// matters.
QMap<QString, QString>& sessionValues()
{
    static QMap<QString, QString> values;
    return values;
}

// Holds every constructed Database, open or not; the constructor inserts and the destructor
// erases.
std::set<Database*>& liveDatabases()
{
    static std::set<Database*> all;
    return all;
}

const QString kSetContext = QStringLiteral("select rdb$set_context('USER_SESSION', :N, :V) from rdb$database");

void applySessionContext(Database* db)
{
    // A local connection has no client address or process in MON$ATTACHMENTS: the log names
    // this machine and process instead.
    static const QString self = QStringLiteral("%1/%2 (%3)")
                                    .arg(QSysInfo::machineHostName(),
                                         QCoreApplication::applicationName().isEmpty()
                                             ? QStringLiteral("rozuza")
                                             : QCoreApplication::applicationName())
                                    .arg(QCoreApplication::applicationPid());
    // A copy: the process entry is added for this connection only and never enters the shared map.
    QMap<QString, QString> values = sessionValues();
    values.insert(QStringLiteral("ROZUZA_YEREL_SUREC"), self);
    // All values are set in one transaction and committed once; a failure throws out to open(),
    // which closes again.
    Transaction tr(db);
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        Query::scalar(db, &tr, kSetContext, {{QStringLiteral("N"), it.key()}, {QStringLiteral("V"), it.value()}});
    tr.commit();
}

} // namespace

void setSessionContext(const QString& name, const QString& value)
{
    if (value.isEmpty())
        sessionValues().remove(name);
    else
        sessionValues().insert(name, value);
    // Only open connections are updated now; a closed one gets the whole map at its next open().
    for (Database* db : liveDatabases()) {
        if (!db->isOpen())
            continue;
        Transaction tr(db);
        Query::scalar(db, &tr, kSetContext,
                      {{QStringLiteral("N"), name}, {QStringLiteral("V"), value.isEmpty() ? QVariant() : QVariant(value)}});
        tr.commit();
    }
}

QString sessionContext(const QString& name) { return sessionValues().value(name); }

Database::Database(QObject* parent) : QObject(parent)
{
    // The timer is not started here; setIdleReleaseInterval starts it.
    connect(&m_idleRelease, &QTimer::timeout, this, [this] { releaseIdleTransactions(); });
    liveDatabases().insert(this);
}

Database::~Database()
{
    liveDatabases().erase(this);
    // A destructor must not throw, so any DbError from close() ends here.
    try {
        close();
    } catch (const DbError&) {
        // a dying connection has nobody left to tell
    }
}

bool Database::isRemotePath(const QString& path)
{
    // "C:\x" style drive letters are not hosts; "host:/x" and "host/3050:/x" are.
    static const QRegularExpression re(QStringLiteral("^[^/\\\\:]{2,}(/[0-9]+)?:"));
    // Example: "C:\data\x.fdb" fails, as "C" is one character; "srv:/db/x.fdb" and
    // "srv/3050:/db/x.fdb" match; a path starting with "/" fails.
    return re.match(path).hasMatch();
}

namespace {

void insertDpb(IXpbBuilder* b, fb::Status& st, const QString& user, const QString& password, const QString& role)
{
    // The client character set is always UTF8, whatever the database's own set.
    b->insertString(&st, isc_dpb_lc_ctype, "UTF8");
    if (!user.isEmpty())
        b->insertString(&st, isc_dpb_user_name, user.toUtf8().constData());
    if (!password.isEmpty())
        b->insertString(&st, isc_dpb_password, password.toUtf8().constData());
    if (!role.isEmpty())
        b->insertString(&st, isc_dpb_sql_role_name, role.toUtf8().constData());
}

} // namespace

void Database::attachOrCreate(bool create, int pageSize)
{
    if (m_att)
        return;
    if (m_params.path.isEmpty())
        throw DbError(QStringLiteral("Veri tabanı yolu belirtilmemiş."));
    QString user = m_params.user;
    QString password = m_params.password;
    if (user.isEmpty())
        user = qEnvironmentVariable("ISC_USER");
    if (password.isEmpty())
        password = qEnvironmentVariable("ISC_PASSWORD");
    // Only for local paths; a remote path without a user goes without one and the server decides.
    if (user.isEmpty() && !isRemotePath(m_params.path))
        user = QStringLiteral("SYSDBA"); // the embedded engine checks no password
    fb::call([&] {
        fb::Status st;
        IXpbBuilder* b = fb::util()->getXpbBuilder(&st, IXpbBuilder::DPB, nullptr, 0);
        insertDpb(b, st, user, password, m_params.role);
        // The default -1 leaves the database's setting untouched.
        if (m_params.forcedWrites >= 0)
            b->insertInt(&st, isc_dpb_force_write, m_params.forcedWrites);
        // Page size, default character set and dialect only mean something when the file is made.
        if (create) {
            b->insertInt(&st, isc_dpb_page_size, pageSize);
            b->insertString(&st, isc_dpb_set_db_charset, "WIN1254");
            b->insertInt(&st, isc_dpb_sql_dialect, 3);
        }
        const QByteArray path = m_params.path.toUtf8();
        // The parameter buffer is disposed on both paths; an attach or create error is rethrown
        // after that.
        try {
            if (create)
                m_att = fb::provider()->createDatabase(&st, path.constData(), b->getBufferLength(&st), b->getBuffer(&st));
            else
                m_att = fb::provider()->attachDatabase(&st, path.constData(), b->getBufferLength(&st), b->getBuffer(&st));
        } catch (...) {
            b->dispose();
            throw;
        }
        b->dispose();
    });
}

void Database::open()
{
    // Already attached: nothing happens, and the session context is not applied again.
    if (m_att)
        return;
    attachOrCreate(false, 0);
    try {
        // If the session context cannot be set the connection is closed again, so open() either
        // succeeds fully or leaves it closed.
        applySessionContext(this);
    } catch (const DbError&) {
        close();
        throw;
    }
}


void Database::setIdleReleaseInterval(int ms)
{
    // Stopping first makes a new interval take effect at once; 0 or a negative value leaves the
    // timer stopped.
    m_idleRelease.stop();
    m_idleRelease.setInterval(ms);
    if (ms > 0)
        m_idleRelease.start();
}

int Database::releaseIdleTransactions()
{
    if (!m_att)
        return 0;
    int released = 0;
    // Iterates a copy, so the loop is unaffected if a transaction leaves the set while being
    // released.
    for (Transaction* t : std::set<Transaction*>(m_transactions)) {
        try {
            released += t->releaseIfClean() ? 1 : 0;
        } catch (const DbError&) {
            // A lost connection shows itself at the owner's next real use.
        }
    }
    return released;
}

void Database::create(int pageSize) { attachOrCreate(true, pageSize); }

void Database::close()
{
    if (!m_att)
        return;
    // Listeners such as DataSets drop their cursors and statements before anything here is freed.
    emit aboutToClose();
    // Cursors and statements die before their transactions, transactions before the attachment.
    for (Statement* s : std::set<Statement*>(m_statements))
        s->release();
    // A failing rollback is ignored so that the detach still runs.
    for (Transaction* t : std::set<Transaction*>(m_transactions)) {
        if (t->isActive()) {
            try {
                t->rollback();
            } catch (const DbError&) {
            }
        }
    }
    // m_att is cleared before detaching, so isOpen() is false even when the detach fails; then the
    // attachment is released and the error passed on.
    IAttachment* att = m_att;
    m_att = nullptr;
    fb::call([&] {
        fb::Status st;
        try {
            att->detach(&st);
        } catch (const FbException&) {
            att->release();
            throw;
        }
    });
}

void Database::drop()
{
    // Dropping needs an attachment, so a closed database is opened first.
    if (!m_att)
        open();
    emit aboutToClose();
    for (Statement* s : std::set<Statement*>(m_statements))
        s->release();
    for (Transaction* t : std::set<Transaction*>(m_transactions))
        if (t->isActive())
            t->rollback();
    // As in close(), the object counts as closed before the engine call.
    IAttachment* att = m_att;
    m_att = nullptr;
    fb::call([&] {
        fb::Status st;
        att->dropDatabase(&st);
    });
}

} // namespace data
