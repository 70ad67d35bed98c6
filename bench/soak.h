/*
 * Runs a multi-process soak test of the point-of-sale program and then reconciles the database
 * against what the processes reported. childMain reads the role from the environment and runs a
 * windowed till (TillRun), a headless till (bareTill) or the bookkeeper (books), each printing
 * event lines through say. run, in the parent, snapshots a baseline, starts the children, drains
 * their stdout and samples transaction gaps while they run. It then parses the lines, compares
 * receipts, totals, parked sales, stock and cash against the tables, and condenses the timings
 * with figures. summary turns a Result into one report line.
 */
#pragma once
// Several tills and a bookkeeper on one company through the server, each its own process with
// real windows offscreen: the tills scan, hold, resume and pay in cash as fast as a cashier
// never could; the bookkeeper runs the product list and the sales reports meanwhile. At the
// end the books are checked against what the tills say they sold, and the timings summed up.
// Used by bench/bench_soak (2, 4, 8 tills, 10 minutes) and by tests/multiseat/tst_soak (CI).
// Tills may also run headless (ROZUZA_SOAK_ROLE=bare): the same sale object, no window, so
// more tills fit on a small machine beside the windowed ones.
//
// A child is this same program with ROZUZA_SOAK_ROLE=till|bare|books; it prints one line per event:
//   SCAN <ms>              barcode to line and total on screen
//   PAY <ms>               "Tamam" of the cash window to the next sale on screen
//   HOLD <ms>              how long that payment held the settings row (the receipt number's lock)
//   HELD <id> <code>:<qty>,...      a sale parked
//   PAID <fis> <total> <code>:<qty>,... [R<id>,...]   a paid sale, the held sales it resumed
//   REPORT <ms>            one round of the bookkeeper's list and reports
//   MSG <text>             a message box (none should appear)
#include "data/database.h"
#include "data/dataset.h"
#include "data/dberror.h"
#include "data/query.h"
#include "data/transaction.h"
#include "master/stok_liste.h"
#include "pos/hizli_satis.h"
#include "pos/hsatis_rapor1.h"
#include "pos/nakit_satis.h"
#include "pos/quicksale.h"
#include "pos/receiptlock.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "ui/messageservice.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace soak {

// Flushes after every line so the parent's pipe reader sees each event as it happens, and so
// nothing still sits in the stdio buffer if the parent has to kill this child.
inline void say(const QByteArray& line)
{
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Converts nanoseconds to fractional milliseconds: 2,500,000 ns gives 2.5.
inline double ms(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// ---------------------------------------------------------------- the children

inline void answerNothing()
{
    // Answers every message box without a user: the text is reported as a MSG line, which the
    // parent counts as a fault, and the box gets No when No is offered and Ok otherwise.
    ui::MessageService::setResponder([](const ui::MessageRequest& r) {
        say("MSG " + r.text.simplified().toUtf8());
        return r.buttons.testFlag(ui::MessageButton::No) ? ui::MessageButton::No : ui::MessageButton::Ok;
    });
}

// Drives one windowed quick-sale screen from the event loop, one customer per turn. customer scans
// items and then either parks the basket and schedules the next customer, or calls pay. pay
// presses the cash dialog's button from a poll timer. m_expected holds the codes of the current
// sale and is cleared after each HELD or PAID line.
class TillRun : public QObject {
public:
    TillRun(TFrm_DataModule* dm, int number, const QStringList& barcodes, qint64 endAt, quint32 seed)
        : m_dm(dm), m_codes(barcodes), m_endAt(endAt), m_rnd(seed)
    {
        m_w = std::make_unique<TFrm_Hizli_Satis>();
        // The user name "Kasa N" is unique per till; oldestHeld and the max(id) lookup in customer
        // tell this till's parked sales from other tills' by it.
        m_w->sale()->setUser(QStringLiteral("Kasa %1").arg(number));
        m_w->sale()->start(codes::Tipi::HizliSatis, false);
        m_w->resize(1280, 800);
        m_w->show();
        // The barcode box is found by its object name; scan types into it directly.
        m_box = m_w->findChild<QLineEdit*>(QStringLiteral("Ed_Barkod"));
        // Deferred so that the first customer starts only once childMain has entered app.exec.
        QTimer::singleShot(0, this, [this] { customer(); });
    }

private:
    void scan(const QString& code)
    {
        m_box->setText(code);
        // Return is sent as a press and a release, as a scanner would send it, so the box handles
        // the barcode the same way it would handle a real scan.
        QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        QElapsedTimer t;
        t.start();
        QApplication::sendEvent(m_box, &press);
        QApplication::sendEvent(m_box, &release);
        // The timing covers everything up to this point, so SCAN measures barcode to painted line
        // and total, not only the key handler.
        QApplication::processEvents(); // the line and the total painted
        say("SCAN " + QByteArray::number(ms(t), 'f', 2));
        m_expected[code] += 1;
    }

    // QMap iterates in key order, so the text is "code:count" pairs sorted by code, joined by
    // commas. run parses this format from HELD and PAID lines, splitting each pair at its colon.
    QByteArray lines() const
    {
        QByteArrayList parts;
        for (auto it = m_expected.cbegin(); it != m_expected.cend(); ++it)
            parts << it.key().toUtf8() + ':' + QByteArray::number(it.value());
        return parts.join(',');
    }

    // The oldest sale another till parked, if any.
    QVariant oldestHeld()
    {
        // A short transaction of its own, committed at once, so the lookup does not stay open and
        // hold back the oldest active transaction the parent samples. The result is a null
        // QVariant when no other till has a parked sale.
        data::Transaction tr(m_dm->IBDatabase);
        const QVariant id = data::Query::scalar(m_dm->IBDatabase, &tr, QStringLiteral("select first 1 id from beklet where kullanici <> :K order by id"),
                                                {{QStringLiteral("K"), m_w->sale()->user()}});
        tr.commit();
        return id;
    }

    void customer()
    {
        // The end time is checked only between customers, so a sale already under way is finished
        // and reported before the till exits. exit(0) makes app.exec in childMain return 0.
        if (QDateTime::currentMSecsSinceEpoch() >= m_endAt) {
            // The cashier logs out: the empty sale goes as SATIŞ İPTAL drops it.
            m_w->sale()->discard();
            m_w->hide();
            QCoreApplication::exit(0);
            return;
        }
        // Now and then the next customer is one who came back for a parked basket.
        if (m_rnd.bounded(100) < 15) {
            const QVariant id = oldestHeld();
            if (!id.isNull() && m_w->sale()->resume(id) == pos::QuickSale::Resume::Done)
                m_resumed << id;
        }
        // bounded(8) yields 0 to 7, so each customer buys 1 to 8 items, possibly the same code
        // more than once.
        const int items = 1 + int(m_rnd.bounded(8));
        for (int i = 0; i < items; ++i)
            scan(m_codes.at(int(m_rnd.bounded(m_codes.size()))));
        // Some customers forget their wallet (only a basket of their own is parked again).
        if (m_resumed.isEmpty() && m_rnd.bounded(100) < 10) {
            m_w->bt_bekletClick();
            // The newest parked sale of this till's user is the one just written.
            data::Transaction tr(m_dm->IBDatabase);
            // Looked up by this till's unique user, so the highest id is the row the click just
            // wrote.
            const QVariant id = data::Query::scalar(m_dm->IBDatabase, &tr, QStringLiteral("select max(id) from beklet where kullanici = :K"),
                                                    {{QStringLiteral("K"), m_w->sale()->user()}});
            tr.commit();
            // The parked items are reported and then forgotten, so they count toward stock only if
            // some PAID line later names this id with R.
            say("HELD " + id.toString().toUtf8() + ' ' + lines());
            m_expected.clear();
            // Rescheduled through the event loop instead of calling customer directly, so the
            // stack does not grow with each customer and pending events get processed.
            QTimer::singleShot(0, this, [this] { customer(); });
            return;
        }
        pay();
    }

    // Pays the current sale in cash. The 1 ms poll timer is started before the cash button is
    // clicked, so it is already running inside the dialog's modal loop. It waits until the cash
    // window is the active modal widget, then presses Tamam and reports. The next customer is
    // scheduled only after the click returns.
    void pay()
    {
        // The total is read before payment, while the invoice row still holds this sale, so the
        // PAID line carries the amount the parent later adds to paidTotal.
        const double total = m_dm->Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM")).toDouble();
        auto* poll = new QTimer(this);
        poll->setInterval(1);
        connect(poll, &QTimer::timeout, this, [this, poll, total] {
            auto* dlg = qobject_cast<TFrm_Nakit_Satis*>(QApplication::activeModalWidget());
            if (!dlg)
                return;
            poll->stop();
            // deleteLater because the timer is still inside its own timeout handler.
            poll->deleteLater();
            QElapsedTimer t;
            t.start();
            dlg->bt_tamamClick();
            QApplication::processEvents();
            const double took = ms(t);
            // A payment that did not go through closes the window and reports UNPAID, which the
            // parent counts as a fault.
            if (!dlg->paid()) {
                dlg->reject();
                say("UNPAID");
                return;
            }
            say("PAY " + QByteArray::number(took, 'f', 2));
            // Read right after this payment, so the value belongs to the receipt-lock hold of this
            // sale.
            say("HOLD " + QByteArray::number(pos::lastReceiptLockHoldMs(), 'f', 2));
            QByteArrayList r;
            for (const QVariant& id : std::as_const(m_resumed))
                r << 'R' + id.toString().toUtf8();
            // Fields: receipt number, total to two decimals, lines, then the R-prefixed resumed
            // ids. When nothing was resumed the last field is empty and the line ends with a
            // space, which the parent reads as an empty fifth word.
            say("PAID " + dlg->receiptNumber().toUtf8() + ' ' + QByteArray::number(total, 'f', 2) + ' ' + lines() + ' ' + r.join(','));
            m_expected.clear();
            m_resumed.clear();
        });
        poll->start();
        // The click runs from the event loop rather than inside customer, so the modal dialog it
        // opens does not nest further into this call chain.
        QTimer::singleShot(0, this, [this] {
            m_w->bt_nakitClick(); // returns once the window is closed
            QTimer::singleShot(0, this, [this] { customer(); });
        });
    }

    TFrm_DataModule* m_dm;
    QStringList m_codes;
    // Milliseconds since the epoch, the same value for every child of one run.
    qint64 m_endAt;
    // Seeded from the till number in childMain, so the same till makes the same choices on each
    // run.
    QRandomGenerator m_rnd;
    std::unique_ptr<TFrm_Hizli_Satis> m_w;
    QLineEdit* m_box = nullptr;
    // Code to count for the sale in progress.
    QMap<QString, int> m_expected;
    // Ids of parked sales resumed into the sale in progress.
    QList<QVariant> m_resumed;
};

// A till without a window: the sale object scans and pays cash as fast as it can.
inline void bareTill(TFrm_DataModule* dm, int number, const QStringList& codes, qint64 endAt, quint32 seed)
{
    // Runs in a plain loop with no event loop, so it blocks until endAt and childMain returns
    // straight after it.
    QRandomGenerator rnd(seed);
    // The cash box from the settings row, used as the one cash payment part of every sale.
    const QVariant kasa = dm->Tbl_Tanimlar->value(QStringLiteral("NAKIT_KASA"));
    pos::QuickSale sale(dm);
    sale.setUser(QStringLiteral("Kasa %1").arg(number));
    sale.start(codes::Tipi::HizliSatis, false);
    while (QDateTime::currentMSecsSinceEpoch() < endAt) {
        QMap<QString, int> sold;
        const int items = 1 + int(rnd.bounded(8));
        for (int i = 0; i < items; ++i) {
            const QString code = codes.at(int(rnd.bounded(codes.size())));
            QElapsedTimer t;
            t.start();
            sale.scan(code, QVariant(), 1);
            say("SCAN " + QByteArray::number(ms(t), 'f', 2));
            sold[code] += 1;
        }
        // Taken before pay for the same reason as in TillRun::pay: it is the total this sale is
        // reported with.
        const double total = dm->Tbl_Fatura->value(QStringLiteral("GENEL_TOPLAM")).toDouble();
        QElapsedTimer t;
        t.start();
        QString fis;
        try {
            // A new sale is started right after each payment so the next loop turn has one open to
            // scan into.
            fis = sale.pay({pos::PaymentPart{codes::OdemeTipi::Nakit, kasa, {}}});
            sale.start(codes::Tipi::HizliSatis, false);
        } catch (const data::DbError& e) {
            // A failed payment is reported as MSG, which the parent counts as a fault. The sale is
            // dropped and restarted, and no PAID line is written, so the parent expects nothing of
            // it in the books.
            say("MSG " + e.message().simplified().toUtf8());
            sale.discard();
            sale.start(codes::Tipi::HizliSatis, false);
            continue;
        }
        say("PAY " + QByteArray::number(ms(t), 'f', 2));
        say("HOLD " + QByteArray::number(pos::lastReceiptLockHoldMs(), 'f', 2));
        QByteArrayList parts;
        for (auto it = sold.cbegin(); it != sold.cend(); ++it)
            parts << it.key().toUtf8() + ':' + QByteArray::number(it.value());
        // Headless tills never resume, so the resumed-id field stays empty after the trailing
        // space.
        say("PAID " + fis.toUtf8() + ' ' + QByteArray::number(total, 'f', 2) + ' ' + parts.join(',') + ' ');
    }
    // Drops the sale that was started after the last payment and never paid.
    sale.discard();
}

// The bookkeeper: the product list searched again and three sales reports for today, in the
// program's list transaction, every second.
inline void books(TFrm_DataModule* dm, qint64 endAt)
{
    // The list window has no parent; the timer deletes it when the run ends.
    auto* list = new TFrm_Stok_Liste;
    list->resize(1280, 800);
    list->show();
    // Parented to the application, so it lives as long as the event loop.
    auto* t = new QTimer(qApp);
    t->setInterval(1000);
    QObject::connect(t, &QTimer::timeout, [dm, list, t, endAt] {
        // Checked before the round, so no round starts after endAt; each round that starts runs to
        // the end and is reported.
        if (QDateTime::currentMSecsSinceEpoch() >= endAt) {
            t->stop();
            delete list;
            QCoreApplication::exit(0);
            return;
        }
        QElapsedTimer e;
        e.start();
        list->bt_sorgulaClick();
        TFrm_HSatis_Rapor1::Filter f;
        // From midnight to 23:59:59 today, so each report covers every sale the run makes on that
        // day.
        f.ftarih = QDateTime(QDate::currentDate(), QTime(0, 0));
        f.etarih = QDateTime(QDate::currentDate(), QTime(23, 59, 59));
        for (int kind : {TFrm_HSatis_Rapor1::GunlukSatis, TFrm_HSatis_Rapor1::KarZarar, TFrm_HSatis_Rapor1::GenelRapor}) {
            const TFrm_HSatis_Rapor1::Statement s = TFrm_HSatis_Rapor1::statement(kind, f);
            // The statements run on the data module's list transaction, the one the program's own
            // lists use, so a long-lived one shows up in the parent's gap samples.
            data::Query q(dm->IBDatabase, dm->Tr_List, s.sql);
            q.setParams(s.params);
            q.exec();
            q.fetchAll();
            q.close();
        }
        QApplication::processEvents();
        // One REPORT per round, covering the list query, the three reports and repainting.
        say("REPORT " + QByteArray::number(ms(e), 'f', 2));
    });
    t->start();
}

// The child's whole run; ROZUZA_SOAK_DB names the company ("host/port:/path"), credentials
// come from ISC_USER/ISC_PASSWORD.
inline int childMain(int argc, char** argv)
{
    // Offscreen unless the caller chose a platform, so the windows need no display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QByteArray role = qgetenv("ROZUZA_SOAK_ROLE");
    const qint64 endAt = qgetenv("ROZUZA_SOAK_END").toLongLong();
    TFrm_DataModule dm;
    // The company and its settings are opened before any role runs, because every role reads them
    // through the data module.
    dm.openCompany({qEnvironmentVariable("ROZUZA_SOAK_DB"), {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    dm.openSettings();
    answerNothing();
    // Declared outside the branches so the till lives through app.exec; it is reset before the
    // connection is closed, so the window goes first.
    std::unique_ptr<TillRun> till;
    if (role == "books") {
        books(&dm, endAt);
    } else if (role == "bare") {
        // Seed: till 3 gives 3 * 7919 + 1 = 23758, so each till gets a different sequence.
        bareTill(&dm, qEnvironmentVariableIntValue("ROZUZA_SOAK_TILL"),
                 qEnvironmentVariable("ROZUZA_SOAK_CODES").split(u',', Qt::SkipEmptyParts), endAt,
                 quint32(qEnvironmentVariableIntValue("ROZUZA_SOAK_TILL") * 7919 + 1));
        // The headless till has already run to endAt, so there is no event loop to enter.
        dm.IBDatabase->close();
        return 0;
    } else {
        QStringList codes = qEnvironmentVariable("ROZUZA_SOAK_CODES").split(u',', Qt::SkipEmptyParts);
        till = std::make_unique<TillRun>(&dm, qEnvironmentVariableIntValue("ROZUZA_SOAK_TILL"), codes, endAt,
                                         quint32(qEnvironmentVariableIntValue("ROZUZA_SOAK_TILL") * 7919 + 1));
    }
    const int rc = app.exec();
    till.reset();
    dm.IBDatabase->close();
    return rc;
}

// ---------------------------------------------------------------- the parent

struct Figures {
    double median = 0, p95 = 0, p99 = 0, max = 0;
    int count = 0;
};

// Takes a copy, sorts it and picks nearest-rank values by floor index. For 10 samples, the median
// is v[5] (the upper middle), p95 is v[min(9, 9)] and p99 is v[9]. Below 100 samples p99 therefore
// equals max. An empty list leaves every figure 0.
inline Figures figures(std::vector<double> v)
{
    Figures f;
    f.count = int(v.size());
    if (v.empty())
        return f;
    std::sort(v.begin(), v.end());
    f.median = v[v.size() / 2];
    f.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    f.p99 = v[std::min(v.size() - 1, v.size() * 99 / 100)];
    f.max = v.back();
    return f;
}

struct Result {
    QStringList faults;
    Figures scan, pay, report, hold;
    int sales = 0, held = 0, resumed = 0, stillHeld = 0;
    double salesPerMinute = 0;
    // In transaction numbers: next 1500 with oldest active 1420 gives 80.
    qint64 gcGapMax = 0;  // next transaction - oldest active, worst seen
    qint64 oitGapMax = 0; // next transaction - oldest interesting, worst seen
    // Measured once more after the children have ended.
    qint64 gcGapEnd = 0, oitGapEnd = 0;
    qint64 gcGapLate = 0; // worst in the last third of the run
    // "the parent" when no child's process id matched the holder.
    QString gcHolder;     // who held the oldest active transaction at the worst moment
};

struct Setup {
    int tills = 2;
    // Numbered after the windowed tills, so 2 tills and 1 headless make tills 1, 2 and 3.
    int headless = 0; // tills without a window, beside the windowed ones
    int seconds = 60;
    bool bookkeeper = true;
    QString company;             // as the tills name it ("127.0.0.1/port:/path/DEMO.Fdb")
    QString program;             // the executable to start as a child
    QStringList barcodes;        // the products the tills sell
};

// Oldest active / oldest interesting / next transaction, as gstat -h shows them.
// The holder is the process whose transaction is the oldest active one, and its kind.
inline void gcGaps(data::Database* db, qint64* active, qint64* interesting, qint64* holderPid = nullptr, QString* holderKind = nullptr)
{
    data::Transaction tr(db);
    data::Query q(db, &tr, QStringLiteral("select mon$oldest_transaction, mon$oldest_active, mon$next_transaction from mon$database"));
    q.exec();
    if (q.next()) {
        *interesting = q.value(2).toLongLong() - q.value(0).toLongLong();
        *active = q.value(2).toLongLong() - q.value(1).toLongLong();
    }
    q.close();
    if (holderPid) {
        data::Query h(db, &tr,
                      QStringLiteral("select a.mon$remote_pid, t.mon$isolation_mode, t.mon$read_only, "
                                     "datediff(millisecond from t.mon$timestamp to current_timestamp), t.mon$transaction_id "
                                     "from mon$transactions t join mon$attachments a on a.mon$attachment_id = t.mon$attachment_id "
                                     "where t.mon$transaction_id = (select mon$oldest_active from mon$database)"));
        h.exec();
        if (h.next()) {
            *holderPid = h.value(0).toLongLong();
            // Index clamped to 0..3 so the lookup never leaves the array.
            static const char* modes[] = {"consistency", "concurrency", "read committed, record version", "read committed, no record version"};
            *holderKind = QStringLiteral("%1, %2, open %3 s")
                              .arg(QLatin1String(modes[qBound(0, h.value(1).toInt(), 3)]))
                              .arg(h.value(2).toInt() ? QStringLiteral("read only") : QStringLiteral("read-write"))
                              .arg(h.value(3).toLongLong() / 1000) + QStringLiteral(" #") + h.value(4).toString();
        }
        h.close();
    }
    tr.commit();
}

// Order matters: the baseline, stock and cash are taken before any child starts, and the books are
// read only after every child has ended or been killed. The parent's connection stays open only
// for a remote server; it is reopened later for the checks.
inline Result run(const Setup& s)
{
    Result r;
    auto db = std::make_unique<data::Database>();
    db->setDatabaseName(s.company);
    db->open();
    int baseline = 0;
    QHash<QString, QVariant> idOf; // barcode -> product
    QHash<QString, double> stockBefore;
    QHash<QString, double> boxBefore;
    {
        data::Transaction tr(db.get());
        // Only invoice rows above this id count as the run's sales.
        baseline = data::Query::scalar(db.get(), &tr, QStringLiteral("select coalesce(max(id), 0) from fatura")).toInt();
        // Barcodes with no product row are left out of idOf, so their stock is never checked.
        data::Query q(db.get(), &tr, QStringLiteral("select barkod, id from stok where barkod = :B"));
        for (const QString& b : s.barcodes) {
            q.setParam(QStringLiteral("B"), b);
            q.exec();
            if (q.next())
                idOf.insert(b, q.value(1));
            q.close();
        }
        tr.commit();
    }
    // Stock is the sum of in minus out over all movements of the product.
    auto stockOf = [&](const QVariant& id) {
        data::Transaction tr(db.get());
        const double v = data::Query::scalar(db.get(), &tr,
                                             QStringLiteral("select coalesce(sum(giris - cikis), 0) from stok_hareket where stok_id = :S"),
                                             {{QStringLiteral("S"), id}})
                             .toDouble();
        tr.commit();
        return v;
    };
    // Net balance per cash box, keyed by box id as text.
    auto boxes = [&] {
        QHash<QString, double> m;
        data::Transaction tr(db.get());
        data::Query q(db.get(), &tr, QStringLiteral("select kasa_id, sum(gelir_tutar - gider_tutar) from kasa_hareket group by kasa_id"));
        q.exec();
        while (q.next())
            m.insert(q.value(0).toString(), q.value(1).toDouble());
        q.close();
        tr.commit();
        return m;
    };
    {
        // A shop past its first sale: a counter that is still empty is seeded by whichever
        // till opens a sale first, and two doing it at once collide (noted in the report).
        data::Transaction tr(db.get());
        data::Query::execute(db.get(), &tr, QStringLiteral("update tanimlar set hizli_satis_no = '000000' where hizli_satis_no is null"));
        tr.commit();
    }
    // Keyed by product id as text, the same key the stock check looks it up by.
    for (const QVariant& id : idOf)
        stockBefore.insert(id.toString(), stockOf(id));
    boxBefore = boxes();
    // The embedded engine lets one process at a time have the file: the parent steps aside.
    const bool served = data::Database::isRemotePath(s.company);
    if (!served)
        db->close();

    // A 60 s run ends 63,000 ms from now; every child gets this same instant.
    const qint64 endAt = QDateTime::currentMSecsSinceEpoch() + qint64(s.seconds) * 1000 + 3000; // start-up allowance
    std::vector<std::unique_ptr<QProcess>> kids;
    // Each child is this program again, told its role through the environment. stderr goes
    // straight to the parent's stderr, while stdout is captured for parsing.
    auto start = [&](const QByteArray& role, int n) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ROZUZA_SOAK_ROLE"), QString::fromLatin1(role));
        env.insert(QStringLiteral("ROZUZA_SOAK_END"), QString::number(endAt));
        env.insert(QStringLiteral("ROZUZA_SOAK_DB"), s.company);
        env.insert(QStringLiteral("ROZUZA_SOAK_TILL"), QString::number(n));
        env.insert(QStringLiteral("ROZUZA_SOAK_CODES"), s.barcodes.join(u','));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(s.program, {});
        kids.push_back(std::move(p));
    };
    // Windowed tills get numbers 1 to tills, headless ones the numbers after, and the bookkeeper
    // 0. Kids are stored in start order, which the holder lookup below relies on.
    for (int i = 1; i <= s.tills; ++i)
        start("till", i);
    for (int i = 1; i <= s.headless; ++i)
        start("bare", s.tills + i);
    if (s.bookkeeper)
        start("books", 0);

    // Stdout is read as it comes (a full pipe would stall a till), the GC gap sampled.
    std::vector<QByteArray> out(kids.size());
    QElapsedTimer wall;
    wall.start();
    // The run time plus 120 s of grace; children still running then are killed and recorded as
    // faults.
    const qint64 limit = qint64(s.seconds) * 1000 + 120000;
    qint64 lastSample = 0;
    for (;;) {
        bool running = false;
        for (size_t i = 0; i < kids.size(); ++i) {
            // Waits up to 50 ms per child, so one round of the loop takes at most 50 ms times the
            // number of children.
            kids[i]->waitForReadyRead(50);
            out[i] += kids[i]->readAllStandardOutput();
            running = running || kids[i]->state() != QProcess::NotRunning;
        }
        // Sampled about every 2 s, and only with a remote server, where the connection stayed
        // open.
        if (served && wall.elapsed() - lastSample > 2000) {
            lastSample = wall.elapsed();
            qint64 a = 0, o = 0, pid = 0;
            QString kind;
            gcGaps(db.get(), &a, &o, &pid, &kind);
            if (a > r.gcGapMax) {
                r.gcGapMax = a;
                r.gcHolder = QStringLiteral("the parent");
                // Child index i below tills plus headless is the till numbered i + 1, matching the
                // start order above.
                for (size_t i = 0; i < kids.size(); ++i)
                    if (kids[i]->processId() == pid)
                        r.gcHolder = i < size_t(s.tills + s.headless) ? QStringLiteral("till %1").arg(i + 1) : QStringLiteral("the bookkeeper");
                r.gcHolder += QStringLiteral(" (") + kind + u')';
            }
            r.oitGapMax = std::max(r.oitGapMax, o);
            // The last third of the run: the gap a running shop lives with.
            if (wall.elapsed() > qint64(s.seconds) * 1000 * 2 / 3)
                r.gcGapLate = std::max(r.gcGapLate, a);
        }
        if (!running || wall.elapsed() > limit)
            break;
    }
    // Any child still running is killed and waited for before its last output is read, so its
    // trailing lines are not lost.
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->state() != QProcess::NotRunning) {
            r.faults << QStringLiteral("child %1 did not end").arg(i);
            kids[i]->kill();
            kids[i]->waitForFinished(5000);
        }
        out[i] += kids[i]->readAllStandardOutput();
        if (kids[i]->exitStatus() != QProcess::NormalExit || kids[i]->exitCode() != 0)
            r.faults << QStringLiteral("child %1 ended with %2").arg(i).arg(kids[i]->exitCode());
    }
    // Wall time includes start-up and shutdown, so sales per minute is measured over the whole
    // run.
    const double minutes = wall.elapsed() / 60000.0;
    if (!db->isOpen())
        db->open();

    // What the tills say.
    std::vector<double> scans, pays, reports, holds;
    QHash<QString, QMap<QString, int>> heldLines;
    QHash<QString, double> expectedStock; // barcode -> sold
    QStringList receipts, resumed;
    double paidTotal = 0;
    // Splits each pair at its last colon, so a code that itself contains a colon stays whole. sign
    // scales the count.
    auto addLines = [&](const QString& items, int sign) {
        for (const QString& part : items.split(u',', Qt::SkipEmptyParts)) {
            const int colon = int(part.lastIndexOf(u':'));
            expectedStock[part.left(colon)] += sign * part.mid(colon + 1).toDouble();
        }
    };
    QList<QStringList> paid;
    for (const QByteArray& o : out) {
        // Output from all children is parsed together. The HELD lines are gathered before any PAID
        // line is applied, because a sale parked by one till may be paid by another whose output
        // comes earlier in out.
        for (const QByteArray& raw : o.split('\n')) {
            const QString line = QString::fromUtf8(raw).trimmed();
            const QStringList w = line.split(u' ');
            if (w.value(0) == QLatin1String("SCAN"))
                scans.push_back(w.value(1).toDouble());
            else if (w.value(0) == QLatin1String("PAY"))
                pays.push_back(w.value(1).toDouble());
            else if (w.value(0) == QLatin1String("HOLD"))
                holds.push_back(w.value(1).toDouble());
            else if (w.value(0) == QLatin1String("REPORT"))
                reports.push_back(w.value(1).toDouble());
            else if (w.value(0) == QLatin1String("HELD")) {
                ++r.held;
                // Keyed by the parked id; each pair is split at its first colon.
                QMap<QString, int>& m = heldLines[w.value(1)];
                for (const QString& part : w.value(2).split(u',', Qt::SkipEmptyParts))
                    m[part.section(u':', 0, 0)] += part.section(u':', 1).toInt();
            } else if (w.value(0) == QLatin1String("PAID"))
                paid << w;
            else if (w.value(0) == QLatin1String("MSG") || w.value(0) == QLatin1String("UNPAID"))
                r.faults << QStringLiteral("a till said: ") + line;
        }
    }
    // Each resumed id must have been parked and may be paid only once. Its parked items count as
    // sold on this receipt.
    for (const QStringList& w : std::as_const(paid)) {
        receipts << w.value(1);
        paidTotal += w.value(2).toDouble();
        addLines(w.value(3), 1);
        for (const QString& id : w.value(4).split(u',', Qt::SkipEmptyParts)) {
            const QString held = id.mid(1);
            if (resumed.contains(held))
                r.faults << QStringLiteral("held sale %1 paid twice").arg(held);
            if (!heldLines.contains(held))
                r.faults << QStringLiteral("held sale %1 paid but never held").arg(held);
            resumed << held;
            const QMap<QString, int> m = heldLines.value(held);
            for (auto it = m.cbegin(); it != m.cend(); ++it)
                expectedStock[it.key()] += it.value();
        }
    }
    r.sales = int(receipts.size());
    r.resumed = int(resumed.size());
    // removeDuplicates works on a copy and returns how many it removed, so receipts itself keeps
    // every entry.
    if (QStringList(receipts).removeDuplicates() > 0)
        r.faults << QStringLiteral("a receipt number reported twice");

    // What the books say.
    {
        data::Transaction tr(db.get());
        const QList<QVariantMap> rows = [&] {
            // Only invoices written since the baseline.
            data::Query q(db.get(), &tr, QStringLiteral("select fis_no, genel_toplam from fatura where id > :B"));
            q.setParam(QStringLiteral("B"), baseline);
            q.exec();
            QList<QVariantMap> v = q.fetchAll();
            q.close();
            return v;
        }();
        QStringList inBooks;
        double booked = 0;
        for (const QVariantMap& row : rows) {
            inBooks << row.value(QStringLiteral("FIS_NO")).toString();
            booked += row.value(QStringLiteral("GENEL_TOPLAM")).toDouble();
        }
        // Sorted before comparing, so the check ignores order but counts every receipt: a missing,
        // extra or doubled number makes the lists differ.
        QStringList sortedBooks = inBooks, sortedReceipts = receipts;
        std::sort(sortedBooks.begin(), sortedBooks.end());
        std::sort(sortedReceipts.begin(), sortedReceipts.end());
        if (sortedBooks != sortedReceipts)
            r.faults << QStringLiteral("%1 sales paid, %2 in the books (lost or extra sales)").arg(receipts.size()).arg(inBooks.size());
        if (QStringList(inBooks).removeDuplicates() > 0)
            r.faults << QStringLiteral("a receipt number twice in the books");
        // Tolerance of 0.01 per sale, at least 0.01: 200 sales allow a 2.00 difference.
        if (qAbs(booked - paidTotal) > 0.01 * std::max(1, r.sales))
            r.faults << QStringLiteral("paid %1, booked %2").arg(paidTotal, 0, 'f', 2).arg(booked, 0, 'f', 2);
        QStringList held;
        // Every parked row, including any from before the run, so stillHeld counts those too.
        data::Query q(db.get(), &tr, QStringLiteral("select id from beklet"));
        q.exec();
        while (q.next())
            held << q.value(0).toString();
        q.close();
        tr.commit();
        r.stillHeld = int(held.size());
        for (const QString& id : std::as_const(resumed))
            if (held.contains(id))
                r.faults << QStringLiteral("held sale %1 paid and still held").arg(id);
        // A sale parked during the run must end up either resumed or still parked.
        for (auto it = heldLines.cbegin(); it != heldLines.cend(); ++it)
            if (!resumed.contains(it.key()) && !held.contains(it.key()))
                r.faults << QStringLiteral("held sale %1 vanished unpaid").arg(it.key());
    }
    for (auto it = idOf.cbegin(); it != idOf.cend(); ++it) {
        // Stock fell by before minus after: 50 before and 47 after means 3 moved, which must equal
        // the 3 the tills reported selling.
        const double moved = stockBefore.value(it.value().toString()) - stockOf(it.value());
        if (qAbs(moved - expectedStock.value(it.key())) > 1e-6)
            r.faults << QStringLiteral("product %1: %2 sold, stock went down by %3").arg(it.key()).arg(expectedStock.value(it.key())).arg(moved);
    }
    {
        const QHash<QString, double> after = boxes();
        double moved = 0;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            moved += it.value() - boxBefore.value(it.key());
        if (qAbs(moved - paidTotal) > 0.01 * std::max(1, r.sales))
            r.faults << QStringLiteral("cash paid %1, cash boxes moved %2").arg(paidTotal, 0, 'f', 2).arg(moved, 0, 'f', 2);
    }
    gcGaps(db.get(), &r.gcGapEnd, &r.oitGapEnd);
    r.scan = figures(scans);
    r.pay = figures(pays);
    r.report = figures(reports);
    r.hold = figures(holds);
    // 120 sales over 1.5 minutes give 80 per minute; the 0.01 floor avoids dividing by zero.
    r.salesPerMinute = r.sales / std::max(0.01, minutes);
    db->close();
    return r;
}

inline QString summary(const Setup& s, const Result& r)
{
    // QString::arg fills the lowest-numbered placeholder left, so the .arg calls go in number
    // order, not text order. %14 to %19 take the active gap's maximum and end, the interesting
    // gap's maximum and end, the holder, then the late gap. The first argument reads "2+1
    // headless" when there are headless tills.
    return QStringLiteral("%1 till(s), %2 s: %3 sales (%4/min), scan median %5 ms p99 %6 ms (%7), pay median %8 ms p99 %9 ms, "
                          "report round median %10 ms; held %11, resumed %12, still held %13; "
                          "next - oldest active: max %14 (held by %18), last third %19, after %15; "
                          "next - oldest interesting: max %16, after %17")
               .arg(s.headless ? QStringLiteral("%1+%2 headless").arg(s.tills).arg(s.headless) : QString::number(s.tills))
        .arg(s.seconds)
        .arg(r.sales)
        .arg(r.salesPerMinute, 0, 'f', 1)
        .arg(r.scan.median, 0, 'f', 1)
        .arg(r.scan.p99, 0, 'f', 1)
        .arg(r.scan.count)
        .arg(r.pay.median, 0, 'f', 1)
        .arg(r.pay.p99, 0, 'f', 1)
        .arg(r.report.median, 0, 'f', 1)
        .arg(r.held)
        .arg(r.resumed)
        .arg(r.stillHeld)
        .arg(r.gcGapMax)
        .arg(r.gcGapEnd)
        .arg(r.oitGapMax)
        .arg(r.oitGapEnd)
        .arg(r.gcHolder)
        .arg(r.gcGapLate)
        + QStringLiteral("; receipt lock held median %1 ms p95 %2 ms p99 %3 ms max %4 ms (%5 payments)")
              .arg(r.hold.median, 0, 'f', 1)
              .arg(r.hold.p95, 0, 'f', 1)
              .arg(r.hold.p99, 0, 'f', 1)
              .arg(r.hold.max, 0, 'f', 1)
              .arg(r.hold.count);
}

} // namespace soak
