#pragma once
// A company database with the data module open on it, and small helpers to put rows in and
// read them back through a connection of their own (what another till would see).
#include "data/query.h"
#include "data/transaction.h"
#include "store/datamodule.h"
#include "support/testdb.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <QtTest>

#include <memory>

struct Company {
    QTemporaryDir dir;
    QString path;
    std::unique_ptr<TFrm_DataModule> dm;
    std::unique_ptr<data::Database> other; // a second seat
    std::unique_ptr<data::Transaction> otherTr;

    // The schema is built once per test program; each test gets a fresh copy of the file.
    static QString pristine()
    {
        static std::unique_ptr<testsupport::ScratchDb> built;
        if (!built) {
            built = testsupport::ScratchDb::company();
            built->db->close();
        }
        return built->path;
    }

    Company()
    {
        path = dir.filePath("COMPANY.FDB");
        if (!QFile::copy(pristine(), path))
            qFatal("cannot copy the company database");
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        dm = std::make_unique<TFrm_DataModule>();
        dm->openCompany({path, {}, {}, {}});
        // The formats of the settings row, as the main window sets them after login.
        dm->Para_Ondalik();
        dm->Miktar_Ondalik();
        other = std::make_unique<data::Database>();
        other->setDatabaseName(path);
        other->open();
        otherTr = std::make_unique<data::Transaction>(other.get());
    }
    ~Company()
    {
        otherTr.reset();
        other.reset();
        dm.reset();
    }

    // Committed rows written by another seat.
    int exec(const QString& sql, const QVariantMap& params = {})
    {
        const int n = data::Query::execute(other.get(), otherTr.get(), sql, params);
        otherTr->commit();
        return n;
    }
    int newId(const char* generator)
    {
        const int id = data::Query::scalar(other.get(), otherTr.get(),
                                           QStringLiteral("select gen_id(%1, 1) from rdb$database").arg(QLatin1String(generator)))
                           .toInt();
        otherTr->commit();
        return id;
    }
    // What another seat sees (committed rows only).
    QVariant seen(const QString& sql, const QVariantMap& params = {})
    {
        const QVariant v = data::Query::scalar(other.get(), otherTr.get(), sql, params);
        otherTr->commit();
        return v;
    }
    int addProduct(const QString& name, const QString& code = {}, const QVariant& barcode = {}, const QVariantMap& more = {})
    {
        const int id = newId("GEN_STOK_ID");
        QVariantMap p = more;
        p.insert("ID", id);
        p.insert("STOK_ADI", name);
        p.insert("STOK_KODU", code.isEmpty() ? QVariant() : QVariant(code));
        p.insert("BARKOD", barcode);
        QStringList cols, marks;
        for (auto it = p.cbegin(); it != p.cend(); ++it) {
            cols << (it.key() == "MINIMUM" ? QStringLiteral("\"MINIMUM\"") : it.key());
            marks << ":" + it.key();
        }
        exec(QStringLiteral("insert into stok (%1) values (%2)").arg(cols.join(", "), marks.join(", ")), p);
        return id;
    }
    int addAccount(const QString& title, const QString& code = {}, const QVariant& group = {})
    {
        const int id = newId("GEN_CARI_ID");
        exec("insert into cari (id, kodu, unvani, cari_grup_id) values (:ID, :K, :U, :G)",
             {{"ID", id}, {"K", code.isEmpty() ? QVariant() : QVariant(code)}, {"U", title}, {"G", group}});
        return id;
    }
};

// Clicks a button of a window by objectName; fails the test when there is none.
inline void click(QWidget* window, const char* name)
{
    auto* b = window->findChild<QPushButton*>(QLatin1String(name));
    QVERIFY2(b, name);
    QVERIFY2(b->isEnabled(), name);
    b->click();
}

// Runs `act` on the next modal window that opens (a card opened from a list), after `trigger`
// has opened it; `act` must close it.
template <class Act>
void onNextModal(Act act)
{
    QTimer::singleShot(0, [act] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w)
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible() && top->isModal())
                    w = top;
        act(w);
    });
}

// With ROZUZA_SHOTS=<folder> set, a test can leave pictures of its windows there.
inline void shoot(QWidget* w, const QString& name)
{
    const QString dir = qEnvironmentVariable("ROZUZA_SHOTS");
    if (dir.isEmpty())
        return;
    QDir().mkpath(dir);
    w->grab().save(dir + "/" + name + ".png");
}
