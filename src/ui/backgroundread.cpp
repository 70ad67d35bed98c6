/*
 * Runs one select on a worker std::thread with a connection of its own and hands the rows back to
 * the widget's thread. start() stops and joins any earlier read, then creates a fresh Job shared
 * with the worker. The worker fills the job's result and atomic row count while a 200 ms timer
 * shows progress. When the worker ends it queues deliver() on the widget, and deliver() ignores
 * any job that is no longer m_job, so a stopped or replaced read never reaches its callback. The
 * worker's connection is published under the job's mutex, which lets cancel() reach it only while
 * it is open.
 */
#include "ui/backgroundread.h"

#include "data/cancel.h"
#include "data/database.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "store/numberformat.h"
#include "ui/errorbox.h"

#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <atomic>
#include <mutex>
#include <optional>

namespace ui {

// The widget and the worker lambda hold the job jointly through shared_ptr, so it outlives
// whichever side lets go first.
struct BackgroundRead::Job {
    // Checked by the worker before the statement starts and between rows; set from the widget's
    // thread.
    std::atomic<bool> stop{false};
    // Counted up by the worker and read by updateProgress() and rowsRead() on the widget's thread,
    // hence atomic.
    std::atomic<int> rows{0};
    std::mutex lock;
    data::Database* db = nullptr; // published while the statement may run
    // result and the two errors are written only by the worker and read by deliver() after
    // joinWorker(), so they need no lock.
    Rows result;
    std::optional<data::DbError> dbError;
    QString otherError;

    // Sets stop first, so a worker that has not yet reached its check never starts the statement.
    // It then cancels under the lock: the worker cannot clear db in the meantime, and the
    // connection cannot close while cancelOperation is running.
    void cancel()
    {
        stop = true;
        std::lock_guard<std::mutex> g(lock);
        if (db)
            data::cancelOperation(db);
    }
};

// Pairs field names with the first row's values up to the shorter of the two. Keys are
// upper-cased, e.g. fields "id","barkod" give the keys "ID" and "BARKOD".
QVariantMap BackgroundRead::Rows::first() const
{
    QVariantMap m;
    if (rows.isEmpty())
        return m;
    const QVariantList& r = rows.first();
    for (int i = 0; i < fields.size() && i < r.size(); ++i)
        m.insert(fields.at(i).toUpper(), r.at(i));
    return m;
}

BackgroundRead::BackgroundRead(data::Database* source, QWidget* parent)
    : QWidget(parent)
    , m_source(source)
    , m_bar(new QProgressBar(this))
    , m_label(new QLabel(this))
    , m_stop(new QPushButton(QStringLiteral("Durdur"), this))
    , m_tick(new QTimer(this))
{
    setObjectName(QStringLiteral("pn_okuma"));
    m_bar->setObjectName(QStringLiteral("pb_okuma"));
    m_bar->setRange(0, 0); // how many rows will come is not known: a running bar
    m_bar->setTextVisible(false);
    m_bar->setMaximumWidth(160);
    m_label->setObjectName(QStringLiteral("lb_okuma"));
    m_stop->setObjectName(QStringLiteral("bt_durdur"));
    // Keeps the button from becoming the default, so that inside a dialog Return does not press
    // Durdur.
    m_stop->setAutoDefault(false);
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(0, 0, 0, 0);
    l->addWidget(m_bar);
    l->addWidget(m_label);
    l->addWidget(m_stop);
    connect(m_stop, &QPushButton::clicked, this, &BackgroundRead::stop);
    m_tick->setInterval(200);
    connect(m_tick, &QTimer::timeout, this, &BackgroundRead::updateProgress);
    // The filter watches the top-level window, so that hiding it stops the read; a widget without
    // a parent watches nothing.
    if (parent)
        parent->window()->installEventFilter(this);
    hide();
}

BackgroundRead::~BackgroundRead()
{
    // Cancel before join: join waits for the worker, and the worker ends soon once its statement
    // is cancelled. Because the worker captures `this`, it must be finished before the members go.
    if (m_job)
        m_job->cancel();
    joinWorker();
}

void BackgroundRead::joinWorker()
{
    // A thread is joinable only between start() and its first join, so calling this twice is
    // harmless.
    if (m_thread.joinable())
        m_thread.join();
}

// 0 when idle, and also right after stop(), because stop() resets m_job.
int BackgroundRead::rowsRead() const { return m_job ? m_job->rows.load() : 0; }

void BackgroundRead::start(const QString& sql, const QVariantMap& params, Done done)
{
    // Cancels and forgets any running read (emitting stopped); the join that follows waits for its
    // worker before a second connection is opened.
    stop();
    joinWorker(); // a stopped read ends at once; its connection closes before the next opens
    if (!m_source)
        return;
    // A new Job for every read, so a late deliver() for the old one compares unequal to m_job and
    // is dropped.
    auto job = std::make_shared<Job>();
    m_job = job;
    m_done = std::move(done);
    // The connection parameters are copied on this thread; the worker never touches m_source.
    const data::ConnectParams connect = m_source->params();
    // sql, params and connect are captured by value; `this` serves only as the target of the
    // queued deliver().
    m_thread = std::thread([this, job, connect, sql, params] {
        try {
            data::Database db;
            data::ConnectParams p = connect;
            p.forcedWrites = -1; // a reader changes nothing about the database
            db.setParams(p);
            db.open();
            // Makes db visible to cancel() exactly while the connection is open. Because it is
            // declared after db, its destructor clears the pointer before db is destroyed.
            struct Published {
                Job* job;
                data::Database* db;
                Published(Job* j, data::Database* d) : job(j), db(d)
                {
                    std::lock_guard<std::mutex> g(job->lock);
                    job->db = db;
                }
                ~Published()
                {
                    std::lock_guard<std::mutex> g(job->lock);
                    job->db = nullptr;
                }
            } published(job.get(), &db);
            // A stop that arrived while the connection was opening skips the statement entirely;
            // deliver() is still posted and ignores the job.
            if (!job->stop) {
                data::Transaction tr(&db);
                tr.setReadOnly(true);
                data::Query q(&db, &tr, sql);
                q.setParams(params);
                q.exec();
                job->result.fields = q.fieldNames();
                // Stop is tested between rows; rows already read stay in result, but deliver()
                // discards the job in any case.
                while (!job->stop && q.next()) {
                    job->result.rows.append(QVariantList(q.row().cbegin(), q.row().cend()));
                    ++job->rows;
                }
                q.close();
                // Ends the read-only transaction before the connection goes out of scope.
                tr.commit();
            }
        } catch (const data::DbError& e) {
            // Errors are only recorded here; they are shown by deliver() on the widget's thread,
            // because the worker must not touch widgets.
            job->dbError = e;
        } catch (const std::exception& e) {
            job->otherError = QString::fromLocal8Bit(e.what());
        }
        // Posted to the widget: if it is gone by then, the event goes with it.
        QMetaObject::invokeMethod(this, [this, job] { deliver(job); }, Qt::QueuedConnection);
    });
    // The clock starts with the read, and updateProgress() shows whole seconds from it.
    m_clock.start();
    m_label->clear();
    m_tick->start();
    show();
}

void BackgroundRead::stop()
{
    // Does nothing when idle, so stopped is emitted once per read at most.
    if (!m_job)
        return;
    m_job->cancel();
    // Dropping the job and the callback here means a later deliver() for this read finds nothing
    // to call. The worker is not joined; the next start() or the destructor joins it.
    m_job.reset();
    m_done = nullptr;
    m_tick->stop();
    hide();
    emit stopped();
}

bool BackgroundRead::wait(int ms)
{
    QElapsedTimer t;
    t.start();
    // Runs the event loop in slices of up to 20 ms so the queued deliver() can run; m_job clears
    // in deliver() or stop().
    while (m_job && t.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return !m_job;
}

void BackgroundRead::deliver(const std::shared_ptr<Job>& job)
{
    if (job != m_job)
        return; // stopped or replaced: nobody waits for it
    // Posting deliver() is the worker's last act, so this join returns almost at once.
    joinWorker();
    m_job.reset();
    m_tick->stop();
    hide();
    // The callback is taken out and m_done cleared before it runs, so a start() called from inside
    // done keeps the callback it installs.
    Done done = std::move(m_done);
    m_done = nullptr;
    // A database error is checked before any other error; either case emits failed and never calls
    // done.
    if (job->dbError) {
        showError(*job->dbError, window());
        emit failed();
    } else if (!job->otherError.isEmpty()) {
        showError(std::runtime_error(job->otherError.toStdString()), window());
        emit failed();
    } else {
        // done runs inside the error edge, so an exception it throws is shown over the window and
        // finished is still emitted.
        if (done)
            guarded(window(), [&] { done(job->result); });
        emit finished();
    }
}

void BackgroundRead::updateProgress()
{
    if (!m_job)
        return;
    const int n = m_job->rows.load();
    const qint64 s = m_clock.elapsed() / 1000;
    QString text = QStringLiteral("Okunuyor…");
    // The row count is shown only above 1 and the seconds from 1 on, e.g. "Okunuyor… <n> satır, 3
    // sn", with n grouped by the ",0" pattern.
    if (n > 1)
        text += QStringLiteral(" %1 satır").arg(store::NumberFormat::formatPattern(n, u",0"));
    if (s > 0)
        text += QStringLiteral(", %1 sn").arg(s);
    m_label->setText(text);
}

bool BackgroundRead::eventFilter(QObject* watched, QEvent* event)
{
    // Closed or hidden by the program; a minimised window (a spontaneous hide) reads on.
    if (watched == window() && event->type() == QEvent::Hide && !event->spontaneous() && m_job)
        stop();
    // The event is never consumed: the window still hides or closes as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace ui
