// Start-up times on a demo folder: from process start to the login window on screen, and from
// "&Tamam" to the main window on screen. Each run is a fresh process that starts the way the
// program does (same libraries, data modules, windows), with the login remembered.
// The login window reads the registry right after its first paint, so the time until its
// fields are filled in is reported as well.
// Usage: bench_startup [runs=15]   (ROZUZA_SCHEMA_DIR=src/store/schema; run under xvfb-run for real painting)
#include "shell/acilis.h"
#include "shell/giris.h"
#include "shell/mainform.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "reports/datamodul_rapor.h"
#include "store/dbbuilder.h"
#include "store/settings.h"
#include "ui/errorbox.h"
#include "ui/turkish.h"

#include "timing.h"

#include <QEventLoop>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using bench::median;

qint64 nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Quits a loop on the first paint of a window: the moment it is on screen.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QEventLoop* loop) : m_loop(loop) {}
    qint64 at = 0;
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && !at && o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
            at = nowNs();
            QTimer::singleShot(0, m_loop, &QEventLoop::quit);
        }
        return false;
    }

private:
    QEventLoop* m_loop;
};

int child(int argc, char** argv)
{
    const qint64 started = qEnvironmentVariable("BENCH_T0").toLongLong();
    ui::Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZELKA Rozuza  3.0.2.9.e"));
    ui::setupTurkishLocale(&app);
    TFrm_DataModule_Firma firma;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;

    TFrm_Giris login;
    QEventLoop shown;
    FirstPaint loginPaint(&shown);
    login.installEventFilter(&loginPaint);
    login.show();
    shown.exec();
    login.removeEventFilter(&loginPaint);
    // The company list and the remembered login arrive right after the first paint.
    while (!login.isLoaded())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 loaded = nowNs();

    // "&Tamam" pressed the moment the window is there; the main window's first paint ends it.
    QEventLoop mainShown;
    FirstPaint mainPaint(&mainShown);
    app.installEventFilter(&mainPaint);
    const qint64 pressed = nowNs();
    login.findChild<QPushButton*>(QStringLiteral("bt_tamam"))->click();
    if (!TFrm_Ana_Form::instance)
        return 2;
    if (!mainPaint.at)
        mainShown.exec();
    std::printf("%lld %lld %lld\n", (loginPaint.at - started) / 1000, (loaded - started) / 1000, (mainPaint.at - pressed) / 1000);
    delete TFrm_Ana_Form::instance.get();
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc > 1 && qstrcmp(argv[1], "--child") == 0)
        return child(argc, argv);

    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir dir;
    const QString data = dir.filePath(QStringLiteral("veri"));
    const QString ayarlar = dir.filePath(QStringLiteral("Ayarlar"));
    store::BuildOptions o;
    o.demo = true;
    o.adminUser = QStringLiteral("YONETICI");
    o.adminPassword = QStringLiteral("bench-1");
    if (qEnvironmentVariableIsSet("ROZUZA_SCHEMA_DIR"))
        o.schemaDir = qEnvironmentVariable("ROZUZA_SCHEMA_DIR");
    QDir().mkpath(data);
    store::buildFolder(data, o);
    QDir().mkpath(ayarlar);
    {
        QSettings ini(ayarlar + QStringLiteral("/Db_Ayar.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DB_YOL/Veri Tabani Yol"), data);
    }
    store::setSettingsDir(ayarlar);
    shell::writeRemembered({true, QStringLiteral("DEMO"), o.adminUser, o.adminPassword});

    std::vector<double> login, ready, main;
    for (int i = 0; i < runs; ++i) {
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ROZUZA_AYARLAR"), ayarlar);
        const qint64 t0 = nowNs();
        env.insert(QStringLiteral("BENCH_T0"), QString::number(t0));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child")});
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            std::fprintf(stderr, "run %d failed (exit %d)\n", i, p.exitCode());
            return 1;
        }
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        if (f.size() != 3)
            return 1;
        login.push_back(f[0].toDouble() / 1000.0);
        ready.push_back(f[1].toDouble() / 1000.0);
        main.push_back(f[2].toDouble() / 1000.0);
    }
    std::printf("runs: %d\n", runs);
    std::printf("process start -> login window shown: median %.1f ms (min %.1f, max %.1f)\n", median(login),
                *std::min_element(login.begin(), login.end()), *std::max_element(login.begin(), login.end()));
    std::printf("process start -> login filled in:    median %.1f ms (min %.1f, max %.1f)\n", median(ready),
                *std::min_element(ready.begin(), ready.end()), *std::max_element(ready.begin(), ready.end()));
    std::printf("\"&Tamam\" -> main window shown:      median %.1f ms (min %.1f, max %.1f)\n", median(main),
                *std::min_element(main.begin(), main.end()), *std::max_element(main.begin(), main.end()));
    return 0;
}
