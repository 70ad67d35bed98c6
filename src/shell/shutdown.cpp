#include "shutdown.h"

#include "data/database.h"
#include "data/dberror.h"
#include "data/transaction.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>
#include <QWidget>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace shell {

namespace {

int s_pipe[2] = {-1, -1};
bool s_requested = false;
bool s_finished = false;
std::atomic<bool> s_done{false};
std::vector<QPointer<QObject>> s_roots;
std::vector<std::function<void()>> s_drops;

// Async-signal-safe: one byte into the pipe, the event loop does the rest.
void onSignal(int sig)
{
    const int saved = errno;
    const char c = char(sig);
    [[maybe_unused]] const ssize_t n = ::write(s_pipe[0], &c, 1);
    errno = saved;
}

std::vector<data::Database*> databases()
{
    std::vector<data::Database*> all;
    auto take = [&](QObject* o) {
        if (auto* db = qobject_cast<data::Database*>(o))
            all.push_back(db);
        for (data::Database* db : o->findChildren<data::Database*>())
            all.push_back(db);
    };
    for (const QPointer<QObject>& r : s_roots)
        if (r)
            take(r);
    if (qApp)
        for (QWidget* w : QApplication::topLevelWidgets())
            take(w);
    std::sort(all.begin(), all.end());
    all.erase(std::unique(all.begin(), all.end()), all.end());
    return all;
}

void dropDocuments()
{
    // Newest first: a window registered later may hold a document of an earlier one.
    auto drops = s_drops;
    for (auto it = drops.rbegin(); it != drops.rend(); ++it) {
        try {
            (*it)();
        } catch (...) {
            // A lost server must not keep the till from ending; the rollback below still runs.
        }
    }
}

void rollbackAll()
{
    for (data::Database* db : databases()) {
        if (!db->isOpen())
            continue;
        for (data::Transaction* t : db->parent() ? db->parent()->findChildren<data::Transaction*>() : QList<data::Transaction*>()) {
            if (t->database() != db || !t->isActive())
                continue;
            try {
                t->rollback();
            } catch (const data::DbError&) {
            }
        }
    }
}

void detachAll()
{
    for (data::Database* db : databases()) {
        try {
            db->close(); // rolls back whatever started meanwhile
        } catch (const data::DbError&) {
        }
    }
}

// The display went away: Qt ends the process with exit() from inside the event loop, past
// main(). While the program's objects still live, drop and detach as a signal would.
void atExit()
{
    if (s_finished || s_done)
        return;
    bool alive = false;
    for (const QPointer<QObject>& r : s_roots)
        alive = alive || !r.isNull();
    if (!alive)
        return; // main() returned: its objects have detached themselves
    s_requested = true;
    // Qt has begun tearing itself down: no dataset may tell a widget anything any more.
    for (const QPointer<QObject>& r : s_roots) {
        if (!r)
            continue;
        r->blockSignals(true);
        for (QObject* o : r->findChildren<QObject*>())
            o->blockSignals(true);
    }
    dropDocuments();
    rollbackAll();
    detachAll();
    s_finished = true;
    ::_exit(0);
}

void closeModalWindows()
{
    // Innermost first; the base class's done() so that no window asks anything on the way out.
    for (int guard = 0; guard < 50; ++guard) {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            break;
        if (auto* d = qobject_cast<QDialog*>(w))
            d->QDialog::done(QDialog::Rejected);
        else
            w->hide();
    }
}

} // namespace

static void armSignals()
{
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int sig : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(sig, &sa, nullptr);
}

void rearmSignals()
{
    if (s_pipe[0] >= 0)
        armSignals();
}

void installShutdown()
{
    if (s_pipe[0] >= 0) {
        // The database client puts handlers of its own on SIGINT and SIGTERM at its first
        // attachment; they would detach every connection from another thread while ours
        // rolls back. Called again once connected, ours take the signals back.
        armSignals();
        return;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
        return;
    ::fcntl(s_pipe[0], F_SETFL, O_NONBLOCK);
    ::fcntl(s_pipe[1], F_SETFL, O_NONBLOCK);
    auto* notifier = new QSocketNotifier(s_pipe[1], QSocketNotifier::Read, qApp);
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char buf[16];
        while (::read(s_pipe[1], buf, sizeof buf) > 0) {
        }
        requestShutdown();
    });
    armSignals();
    // A display that went away breaks the pipe to it: that must end the run through Qt's
    // exit() below, not kill the till in the middle of a write.
    ::signal(SIGPIPE, SIG_IGN);
    std::atexit(atExit);
}

void watchConnections(QObject* root) { s_roots.emplace_back(root); }

void forgetConnections(QObject* root)
{
    std::erase_if(s_roots, [root](const QPointer<QObject>& p) { return p.isNull() || p.data() == root; });
}

void onShutdown(std::function<void()> drop) { s_drops.push_back(std::move(drop)); }

bool shutdownRequested() { return s_requested; }

void requestShutdown()
{
    if (s_requested)
        return;
    s_requested = true;
    // Whatever the unwinding below waits on (a server that stopped answering), the till ends.
    std::thread([] {
        for (int i = 0; i < 45 && !s_done; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        if (!s_done)
            ::_exit(0);
    }).detach();
    // The windows' own code unwinds as if each modal window had been cancelled; the documents
    // are dropped once it has, in finishShutdown().
    closeModalWindows();
    // Every running event loop returns, and any opened from here on returns at once.
    QCoreApplication::exit(0);
}

int finishShutdown()
{
    if (!s_finished) {
        s_finished = true;
        dropDocuments();
        rollbackAll();
        detachAll();
    }
    s_done = true;
    return 0;
}

} // namespace shell
