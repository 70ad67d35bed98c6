#pragma once
// A demo company for the counter's tests: built once per test program, copied fresh for each
// test, opened through the real data modules with a logged-in user. The counter's files
// (templates, sound, picture, print preference) live in a folder of the test's own.
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "pos/hizli_satis.h"
#include "pos/quicksale.h"
#include "reports/datamodul_rapor.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/dbbuilder.h"
#include "store/password.h"
#include "store/runtime.h"
#include "store/settings.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace counter {

inline void copyTree(const QString& from, const QString& to)
{
    QDir().mkpath(to);
    const QDir src(from);
    for (const QFileInfo& fi : src.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        if (fi.isDir())
            copyTree(fi.filePath(), to + u'/' + fi.fileName());
        else
            QFile::copy(fi.filePath(), to + u'/' + fi.fileName());
    }
}

struct Fixture {
    QTemporaryDir folder;  // FIRMA.FDB and the pristine demo company
    QTemporaryDir runtime; // Rapor/, hata.wav, Resim_Yok.png, Ayarlar/
    QString pristine;
    QString company;
    std::unique_ptr<TFrm_DataModule_Firma> firma;
    // A second till on the same company, made before the program's own module so that
    // TFrm_DataModule::instance() stays the first till's.
    std::unique_ptr<TFrm_DataModule> till2;
    std::unique_ptr<TFrm_DataModule> dm;
    std::unique_ptr<TFrm_DataModule_Rapor> rp;

    // Call from initTestCase.
    void build()
    {
        store::BuildOptions o;
        o.demo = true;
        o.adminUser = QStringLiteral("YONETICI");
        o.adminPassword = QStringLiteral("Şifre-1");
        o.schemaDir = testsupport::schemaDir();
        o.forcedWrites = false;
        store::buildFolder(folder.path(), o);
        company = folder.filePath(QStringLiteral("work.fdb"));
        pristine = store::companyPath(folder.path(), QStringLiteral("DEMO"));

        // A second, ordinary user.
        {
            data::Database reg;
            reg.setDatabaseName(store::registryPath(folder.path()));
            reg.open();
            data::Transaction t(&reg);
            data::Query::execute(&reg, &t,
                                 QStringLiteral("insert into kullanici (id, kullanici_adi, sifre, yonetici, adi_soyadi) "
                                                "values (gen_id(gen_firma_tanim_id, 1), 'KASIYER', :S, 'False', :A)"),
                                 {{QStringLiteral("S"), store::hashPassword(QStringLiteral("k"))},
                                  {QStringLiteral("A"), QStringLiteral("Ayşe Kasiyer")}});
            t.commit();
            reg.close();
        }

        const QString bin = QStringLiteral(ROZUZA_SOURCE_DIR "/resources/runtime");
        copyTree(bin + QStringLiteral("/Rapor"), runtime.filePath(QStringLiteral("Rapor")));
        for (const char* f : {"hata.wav", "Resim_Yok.png"})
            QFile::copy(bin + u'/' + QString::fromLatin1(f), runtime.filePath(QString::fromLatin1(f)));
        QDir().mkpath(runtime.filePath(QStringLiteral("Ayarlar")));
        store::setRuntimeDir(runtime.path());

        firma = std::make_unique<TFrm_DataModule_Firma>();
        firma->openRegistry(folder.path());
        firma->Tbl_Firmalar->open();
        firma->Tbl_Firmalar->locate(QStringLiteral("FIRMA_KODU"), QStringLiteral("DEMO"));
        login(QStringLiteral("YONETICI"));
        till2 = std::make_unique<TFrm_DataModule>();
        dm = std::make_unique<TFrm_DataModule>();
        rp = std::make_unique<TFrm_DataModule_Rapor>();
        rp->setTemplateFolder(runtime.filePath(QStringLiteral("Rapor")));
    }

    TFrm_DataModule* secondTill()
    {
        if (!till2->IBDatabase->isOpen())
            till2->openCompany({company, {}, {}, {}});
        return till2.get();
    }

    void login(const QString& user)
    {
        if (!firma->Tbl_Kullanicilar->isOpen())
            firma->Tbl_Kullanicilar->open();
        firma->Tbl_Kullanicilar->locate(QStringLiteral("KULLANICI_ADI"), user);
    }

    // Call from init: a company as the builder left it.
    void fresh()
    {
        till2->IBDatabase->close();
        dm->IBDatabase->close();
        QFile::remove(company);
        QFile::copy(pristine, company);
        QFile::setPermissions(company, QFile::ReadOwner | QFile::WriteOwner);
        dm->openCompany({company, {}, {}, {}});
        // What the main window does when it shows: the settings' decimals everywhere.
        dm->Para_Ondalik();
        dm->Miktar_Ondalik();
        login(QStringLiteral("YONETICI"));
        QFile::remove(runtime.filePath(QStringLiteral("Ayarlar/FYazdir.ini")));
    }

    // Another connection to the same company, as a second till would have.
    std::unique_ptr<data::Database> connectAgain() const
    {
        auto db = std::make_unique<data::Database>();
        db->setDatabaseName(company);
        db->open();
        return db;
    }

    // Changes every later fresh() company starts from (call with the company closed).
    void executePristine(const QString& sql, const QVariantMap& params = {}) const
    {
        data::Database db;
        db.setDatabaseName(pristine);
        db.open();
        data::Transaction t(&db);
        data::Query::execute(&db, &t, sql, params);
        t.commit();
        db.close();
    }

    // A committed read through a connection of its own.
    QVariant scalar(const QString& sql, const QVariantMap& params = {}) const
    {
        auto db = connectAgain();
        data::Transaction t(db.get());
        const QVariant v = data::Query::scalar(db.get(), &t, sql, params);
        t.commit();
        return v;
    }
    QList<QVariantMap> rows(const QString& sql, const QVariantMap& params = {}) const
    {
        auto db = connectAgain();
        data::Transaction t(db.get());
        data::Query q(db.get(), &t, sql);
        q.setParams(params);
        q.exec();
        QList<QVariantMap> r = q.fetchAll();
        q.close();
        t.commit();
        return r;
    }
    void execute(const QString& sql, const QVariantMap& params = {}) const
    {
        auto db = connectAgain();
        data::Transaction t(db.get());
        data::Query::execute(db.get(), &t, sql, params);
        t.commit();
    }
};

// The text of a PDF, as a reader would copy it.
inline QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The counter window with a new sale of the kind, shown offscreen.
inline std::unique_ptr<TFrm_Hizli_Satis> openCounter(int tipi = 80, bool withEvrakNo = true)
{
    auto w = std::make_unique<TFrm_Hizli_Satis>();
    w->sale()->start(tipi, withEvrakNo);
    w->resize(1280, 800);
    w->show();
    w->activateWindow();
    (void)QTest::qWaitForWindowActive(w.get());
    return w;
}

inline void scan(TFrm_Hizli_Satis* w, const QString& code)
{
    auto* box = w->findChild<QLineEdit*>(QStringLiteral("Ed_Barkod"));
    box->setText(code);
    QTest::keyClick(box, Qt::Key_Return);
}

inline QPushButton* button(QWidget* w, const char* name) { return w->findChild<QPushButton*>(QString::fromLatin1(name)); }

// Runs `act` on the next modal window of type W as soon as it shows, while the caller's
// action opens it (a dialog's exec() would otherwise wait forever).
template <class W>
inline void whenShown(std::function<void(W*)> act, bool* seen = nullptr)
{
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, seen, tries, poll] {
        if (auto* w = qobject_cast<W*>(QApplication::activeModalWidget())) {
            if (seen)
                *seen = true;
            act(w);
            return;
        }
        if (++*tries < 500)
            QTimer::singleShot(10, *poll);
    };
    QTimer::singleShot(0, *poll);
}

// Product ids of the demo company by barcode.
inline QVariant stokId(const Fixture& f, const QString& barkod)
{
    return f.scalar(QStringLiteral("select id from stok where barkod = :B"), {{QStringLiteral("B"), barkod}});
}

} // namespace counter
