#pragma once
// A till as a child process: the test program starts itself again with ROZUZA_TILL set, and
// the child runs the program's own start-up (data modules, shutdown handling, main window, the
// counter at start) on a shop folder, does what the mode asks and prints "READY" when it
// waits in its event loop. The parent then signals it, kills it or stops the server under it.
#include "data/query.h"
#include "data/transaction.h"
#include "pos/hizli_satis.h"
#include "pos/nakit_satis.h"
#include "pos/quicksale.h"
#include "pos/registration.h"
#include "reports/datamodul_rapor.h"
#include "shell/mainform.h"
#include "shell/shutdown.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/runtime.h"
#include "store/settings.h"
#include "support/testdb.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/turkish.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QSettings>
#include <QSocketNotifier>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>

#include <unistd.h>

namespace multiseat {

inline const QString kUser = QStringLiteral("YONETICI");
inline const QString kPassword = QStringLiteral("Yön-1");

// A shop's database folder and a till's Ayarlar folder naming it (plain path or host:/path).
struct Shop {
    QTemporaryDir dir;
    QString data() const { return dir.filePath(QStringLiteral("veri")); }
    QString ayarlar() const { return dir.filePath(QStringLiteral("Ayarlar")); }
    QString company() const { return store::companyPath(data(), QStringLiteral("DEMO")); }

    Shop()
    {
        testsupport::buildDemoFolder(data(), kUser, kPassword);
        QDir().mkpath(ayarlar());
        setFolder(data());
    }
    // What Db_Ayar.ini names: the folder itself or "127.0.0.1/port:" + the folder.
    void setFolder(const QString& folder, const QString& user = {}, const QString& password = {}) const
    {
        QSettings ini(ayarlar() + QStringLiteral("/Db_Ayar.ini"), QSettings::IniFormat);
        ini.setValue(QStringLiteral("DB_YOL/Veri Tabani Yol"), folder);
        if (!user.isEmpty()) {
            ini.setValue(QStringLiteral("DB_YOL/Kullanici"), user);
            ini.setValue(QStringLiteral("DB_YOL/Sifre"), password);
        }
        ini.sync();
    }

    std::unique_ptr<data::Database> connect(const QString& path = {}) const
    {
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(path.isEmpty() ? company() : path);
        db->open();
        return db;
    }
    QVariant scalar(const QString& sql, const QVariantMap& params = {}, const QString& path = {}) const
    {
        auto db = connect(path);
        data::Transaction t(db.get());
        const QVariant v = data::Query::scalar(db.get(), &t, sql, params);
        t.commit();
        return v;
    }
    void execute(const QString& sql, const QVariantMap& params = {}) const
    {
        auto db = connect();
        data::Transaction t(db.get());
        data::Query::execute(db.get(), &t, sql, params);
        t.commit();
    }
};

inline void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Polls until `ready` holds, then runs `act` once.
inline void when(std::function<bool()> ready, std::function<void()> act, int periodMs = 20)
{
    auto* t = new QTimer(qApp);
    t->setInterval(periodMs);
    QObject::connect(t, &QTimer::timeout, [t, ready, act] {
        if (!ready())
            return;
        t->stop();
        t->deleteLater();
        act();
    });
    t->start();
}

inline TFrm_Hizli_Satis* counterWindow()
{
    TFrm_Hizli_Satis* w = TFrm_Hizli_Satis::instance.get();
    return w && w->isVisible() ? w : nullptr;
}

inline void scanAt(TFrm_Hizli_Satis* w, const QString& barkod)
{
    w->findChild<QLineEdit*>(QStringLiteral("Ed_Barkod"))->setText(barkod);
    w->Ed_BarkodKeyPress();
}

// Pays the counter's sale in cash through its payment window; `then` runs once it is paid.
inline void payCash(TFrm_Hizli_Satis* w, std::function<void(QString)> then)
{
    when([] { return qobject_cast<TFrm_Nakit_Satis*>(QApplication::activeModalWidget()) != nullptr; },
         [then] {
             auto* dlg = qobject_cast<TFrm_Nakit_Satis*>(QApplication::activeModalWidget());
             dlg->bt_tamamClick();
             const QString fisNo = dlg->paid() ? dlg->receiptNumber() : QString();
             if (!dlg->paid())
                 dlg->reject(); // the cashier gives up on the payment window
             QTimer::singleShot(0, [then, fisNo] { then(fisNo); });
         });
    QTimer::singleShot(0, w, [w] { w->bt_nakitClick(); });
}

// The child's whole run. Modes (ROZUZA_TILL):
//   idle   the main window, no counter
//   sale   the counter with a paid sale behind it and an open one of two lines
//   modal  as sale, and the cash payment window open over it
// ROZUZA_TILL_BARCODES: the barcodes scanned, comma-separated.
inline int tillMain(int argc, char** argv)
{
    ui::Application app(argc, argv);
    ui::setupTurkishLocale(&app);
    const QByteArray mode = qgetenv("ROZUZA_TILL");
    const QStringList barcodes = qEnvironmentVariable("ROZUZA_TILL_BARCODES").split(u',', Qt::SkipEmptyParts);
    store::setRuntimeDir(testsupport::binDir());

    TFrm_DataModule_Firma firma;
    TFrm_DataModule company;
    TFrm_DataModule_Rapor reports;
    shell::installShutdown();
    for (QObject* m : std::initializer_list<QObject*>{&firma, &company, &reports})
        shell::watchConnections(m);
    pos::registerWindows();

    // What the login window does on "Tamam".
    const store::DbSettings s = store::readDbSettings();
    firma.openRegistry(s.folder, s);
    firma.Tbl_Firmalar->open();
    firma.Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
    firma.Tbl_Kullanicilar->open();
    firma.Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), kUser);
    company.openCompany({store::companyPath(s.folder, QStringLiteral("DEMO")), s.user, s.password, {}});
    company.Para_Ondalik();
    company.Miktar_Ondalik();
    shell::installShutdown(); // connected: take the signals back from the database client

    QTimer::singleShot(0, [] { TFrm_Ana_Form::startAfterLogin(); });
    if (mode == "idle") {
        when([] { return TFrm_Ana_Form::instance && TFrm_Ana_Form::instance->isVisible(); }, [] { say("READY"); });
    } else {
        when([] { return counterWindow() != nullptr && QApplication::activeModalWidget() == counterWindow(); }, [mode, barcodes] {
            TFrm_Hizli_Satis* w = counterWindow();
            scanAt(w, barcodes.value(0));
            payCash(w, [w, mode, barcodes](const QString& fisNo) {
                say("PAID " + fisNo.toUtf8());
                scanAt(w, barcodes.value(0));
                scanAt(w, barcodes.value(1));
                if (mode == "modal") {
                    when([] { return qobject_cast<TFrm_Nakit_Satis*>(QApplication::activeModalWidget()) != nullptr; },
                         [] { say("READY"); });
                    QTimer::singleShot(0, w, [w] { w->bt_nakitClick(); });
                } else {
                    say("READY");
                }
            });
        });
    }

    // Every message box is printed ("MSG ...") and answered No or Ok.
    ui::MessageService::setResponder([](const ui::MessageRequest& r) {
        say("MSG " + r.text.simplified().toUtf8());
        return r.buttons.testFlag(ui::MessageButton::No) ? ui::MessageButton::No : ui::MessageButton::Ok;
    });
    // Commands on stdin, one a line: "SCAN <barcode>", "PAY", "LINES".
    auto* in = new QSocketNotifier(0, QSocketNotifier::Read, &app);
    auto buffer = std::make_shared<QByteArray>();
    QObject::connect(in, &QSocketNotifier::activated, [in, buffer] {
        char chunk[256];
        const ssize_t n = ::read(0, chunk, sizeof chunk);
        if (n <= 0) {
            in->setEnabled(false);
            return;
        }
        buffer->append(chunk, n);
        for (int nl; (nl = buffer->indexOf('\n')) >= 0;) {
            const QString cmd = QString::fromUtf8(buffer->left(nl)).trimmed();
            buffer->remove(0, nl + 1);
            TFrm_Hizli_Satis* w = counterWindow();
            if (!w)
                say("NO COUNTER");
            else if (cmd.startsWith(QLatin1String("SCAN "))) {
                scanAt(w, cmd.mid(5));
                say("DONE");
            } else if (cmd == QLatin1String("PAY")) {
                payCash(w, [](const QString& fisNo) { say(fisNo.isEmpty() ? QByteArray("UNPAID") : "PAID " + fisNo.toUtf8()); });
            } else if (cmd == QLatin1String("LINES")) {
                say("LINES " + QByteArray::number(w->sale()->lineCount()));
            }
        }
    });

    const int rc = shell::shutdownRequested() ? 0 : app.exec();
    if (shell::shutdownRequested())
        shell::finishShutdown();
    delete TFrm_Ana_Form::instance.get();
    return shell::shutdownRequested() ? 0 : rc;
}

// The parent's side: a started till and what it printed.
struct Till {
    QProcess p;
    QStringList lines;

    void start(const Shop& shop, const QByteArray& mode, const QStringList& barcodes, const QProcessEnvironment& extra = {})
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ROZUZA_TILL"), QString::fromLatin1(mode));
        env.insert(QStringLiteral("ROZUZA_TILL_BARCODES"), barcodes.join(u','));
        env.insert(QStringLiteral("ROZUZA_AYARLAR"), shop.ayarlar());
        for (const QString& k : extra.keys())
            env.insert(k, extra.value(k));
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(QCoreApplication::applicationFilePath(), {});
    }
    // Waits for a line starting with `prefix`; its remainder, or a null string on timeout.
    QString waitFor(const QByteArray& prefix, int ms = 60000)
    {
        QElapsedTimer t;
        t.start();
        for (;;) {
            while (p.canReadLine()) {
                const QString line = QString::fromUtf8(p.readLine()).trimmed();
                lines << line;
                if (line.startsWith(QLatin1String(prefix)))
                    return line.mid(prefix.size()).trimmed();
            }
            if (t.elapsed() > ms || p.state() == QProcess::NotRunning)
                return {};
            p.waitForReadyRead(100);
        }
    }
    // Milliseconds until it ended, or -1 if it still runs after `ms`.
    qint64 waitEnd(int ms)
    {
        QElapsedTimer t;
        t.start();
        if (!p.waitForFinished(ms))
            return -1;
        return t.elapsed();
    }
    ~Till()
    {
        if (p.state() != QProcess::NotRunning) {
            p.kill();
            p.waitForFinished(5000);
        }
    }
};

} // namespace multiseat
