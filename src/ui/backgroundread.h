#pragma once
#include <QElapsedTimer>
#include <QPointer>
#include <QStringList>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace data {
class Database;
}

namespace ui {

// A select that may take seconds, read off the window's thread. A Firebird connection cannot
// serve two threads at once, so each read opens a connection of its own (same file or server,
// same credentials as `source`) and a read-only transaction. The widget is the window's
// progress strip: a running bar with the rows read so far and "Durdur"; it hides when idle.
//
// "Durdur", closing or hiding the window, a new start() and the destructor stop the statement
// where it is (fb_cancel_operation on the worker's connection); `done` is then not called. An
// error reaches the window's thread and is shown by the one error edge (ui::showError).
class BackgroundRead : public QWidget {
    Q_OBJECT
public:
    struct Rows {
        QStringList fields;
        QList<QVariantList> rows;
        // The first row by field name; empty without rows.
        QVariantMap first() const;
    };
    using Done = std::function<void(const Rows&)>;

    BackgroundRead(data::Database* source, QWidget* parent);
    ~BackgroundRead() override;

    void start(const QString& sql, const QVariantMap& params, Done done);
    void stop();
    bool isRunning() const { return m_job != nullptr; }
    // Lets events run until the read has ended (done called, error shown or stopped); false
    // when it still runs after `ms`. For tests, benchmarks and a synchronous caller.
    bool wait(int ms = 60000);
    // Rows read by the running read so far.
    int rowsRead() const;

signals:
    void finished();
    void stopped();
    void failed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Job;
    void joinWorker();
    void deliver(const std::shared_ptr<Job>& job);
    void updateProgress();

    QPointer<data::Database> m_source;
    std::shared_ptr<Job> m_job;
    std::thread m_thread;
    Done m_done;
    QElapsedTimer m_clock;
    QProgressBar* m_bar;
    QLabel* m_label;
    QPushButton* m_stop;
    QTimer* m_tick;
};

} // namespace ui
