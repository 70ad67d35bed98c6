#pragma once

// Tests that type as a user types bring their own X server: a window needs a real one to be
// active and focused, and keys sent through it (xdotool, XTEST) reach whatever has the focus,
// as a keyboard's do.

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>

namespace ownx {

// Runs xdotool, keeping the event loop going so keys are handled as they come.
inline bool xdo(const QStringList& args)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    if (!p.waitForStarted(5000))
        return false;
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 20000)
        QTest::qWait(5);
    QTest::qWait(30);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// Starts Xvfb on a display nobody holds (Xvfb takes its lock file or exits, and then the next
// number is tried) with a Turkish keyboard, runs the test object on it and stops the server.
template <class Test>
int run(int argc, char** argv, int firstDisplay)
{
    qputenv("QT_QPA_PLATFORM", "xcb");
    pid_t xvfb = -1;
    int display = 0;
    for (int n = firstDisplay + getpid() % 400, tries = 0; tries < 50 && xvfb < 0; ++n, ++tries) {
        if (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(n)))
            continue;
        const pid_t child = fork();
        if (child == 0) {
            const QByteArray name = ":" + QByteArray::number(n);
            execlp("Xvfb", "Xvfb", name.constData(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        for (int waited = 0; waited < 200; ++waited) {
            if (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(n))) {
                xvfb = child;
                display = n;
                break;
            }
            int status = 0;
            if (waitpid(child, &status, WNOHANG) == child)
                break; // lost the race for this number, or no Xvfb at all
            usleep(50 * 1000);
        }
    }
    if (xvfb < 0) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 2;
    }
    qputenv("DISPLAY", ":" + QByteArray::number(display));
    // A Turkish keyboard, so that ç, ğ, ı, İ, ö, ş, ü are keys of their own, as at a shop's till.
    if (std::system(QByteArray("setxkbmap -display :" + QByteArray::number(display) + " tr").constData()) != 0)
        std::fprintf(stderr, "setxkbmap failed: Turkish letters will not type\n");
    int rc = 0;
    {
        QApplication app(argc, argv);
        Test t;
        rc = QTest::qExec(&t, argc, argv);
    }
    kill(xvfb, SIGTERM);
    waitpid(xvfb, nullptr, 0);
    return rc;
}

} // namespace ownx
