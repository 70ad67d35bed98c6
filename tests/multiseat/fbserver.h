#pragma once
// A throw-away Firebird server for one test program (scripts/fbserver): started on first use,
// stopped when the program ends. Tests that need it skip when no server is installed.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>

#include <memory>

namespace multiseat {

class FbServer {
public:
    static QString script() { return QStringLiteral(ROZUZA_SOURCE_DIR "/scripts/fbserver"); }
    static bool installed() { return QFile::exists(qEnvironmentVariable("FB_SERVER", QStringLiteral("/usr/sbin/firebird"))); }

    // Starts it (again, on the same port, after stop()); the error text, or empty.
    QString start()
    {
        QProcess p;
        p.setProcessChannelMode(QProcess::SeparateChannels);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FBSERVER_OWNER_PID"), QString::number(QCoreApplication::applicationPid()));
        p.setProcessEnvironment(env);
        QStringList args{QStringLiteral("start"), m_dir.path()};
        if (m_port > 0)
            args << QString::number(m_port);
        p.start(script(), args);
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return QString::fromUtf8(p.readAllStandardError());
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QString l = QString::fromUtf8(line);
            if (l.startsWith(QLatin1String("FB_PORT=")))
                m_port = l.mid(8).toInt();
            else if (l.startsWith(QLatin1String("ISC_USER=")))
                m_user = l.mid(9);
            else if (l.startsWith(QLatin1String("ISC_PASSWORD=")))
                m_password = l.mid(13);
        }
        // Every connection of this program and of its children signs in with these.
        qputenv("ISC_USER", m_user.toUtf8());
        qputenv("ISC_PASSWORD", m_password.toUtf8());
        return {};
    }
    void stop()
    {
        QProcess::execute(script(), {QStringLiteral("stop"), m_dir.path()});
    }
    // The server dies as in a power cut of its machine's process (not of its disk).
    void kill()
    {
        QFile f(m_dir.filePath(QStringLiteral("server.pid")));
        if (f.open(QIODevice::ReadOnly)) {
            const qint64 pid = f.readAll().trimmed().toLongLong();
            if (pid > 0)
                ::kill(pid_t(pid), SIGKILL);
            for (int i = 0; i < 500 && ::kill(pid_t(pid), 0) == 0; ++i)
                QThread::msleep(10);
        }
        f.remove();
    }
    ~FbServer() { stop(); }

    // How a till names a file (or a folder) on this server.
    QString remote(const QString& path) const { return QStringLiteral("127.0.0.1/%1:%2").arg(m_port).arg(path); }
    int port() const { return m_port; }
    QString user() const { return m_user; }
    QString password() const { return m_password; }
    QString folder() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    int m_port = 0;
    QString m_user, m_password;
};

// The server of this test program, started once.
inline FbServer* server(QString* why)
{
    static std::unique_ptr<FbServer> s; // stopped as the program ends
    static QString error;
    if (!s && error.isEmpty()) {
        auto fresh = std::make_unique<FbServer>();
        error = fresh->start();
        if (error.isEmpty())
            s = std::move(fresh);
    }
    if (why)
        *why = error;
    return s.get();
}

} // namespace multiseat
