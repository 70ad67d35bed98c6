#pragma once
#include "shell/kur.h"

#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QNetworkAccessManager;

namespace shell::kur_p {

// One "Kur Al": today.xml first; a page that is missing or does not read as expected sends it
// on to today.html. A failure to reach the server ends it at once (the fallback lives on the
// same server).
class Fetcher : public QObject {
    Q_OBJECT
public:
    explicit Fetcher(QObject* parent = nullptr);
    void start(const shell::kur::RateSource& source);
    void abort();
    bool isRunning() const { return !m_reply.isNull(); }

signals:
    void finished(const shell::kur::ParsedRates& rates);

private:
    void get(const QUrl& url);
    void onFinished();
    void finish(shell::kur::ParsedRates rates);

    QNetworkAccessManager* m_nam;
    QPointer<QNetworkReply> m_reply;
    QTimer m_timer;
    shell::kur::RateSource m_source;
    bool m_onXml = true;
    bool m_timedOut = false;
    QString m_xmlProblem;
};

// The Turkish reason for a reply that never got a page; empty when it got one (even an error
// page, which the fallback may mend).
QString unreachableReason(QNetworkReply::NetworkError error, bool timedOut, int timeoutMs, const QString& qtText);

} // namespace shell::kur_p
