// The receipt printer after a cash payment in the real counter window (offscreen): from the
// sale's commit to the last byte of a 30-line receipt in the printer's hands, for a network
// printer (a loopback listener that reads) and a device (a named pipe read by another thread).
// The clock stops when the fake printer has read the last byte, so what it measures includes
// everything between: reading the sale, laying out, encoding, connecting and writing.
// Usage: ROZUZA_SCHEMA_DIR=src/store/schema bench_receipt [sales=200] [lines=30]
#include "data/database.h"
#include "data/dataset.h"
#include "data/query.h"
#include "data/transaction.h"
#include "pos/hizli_satis.h"
#include "pos/nakit_satis.h"
#include "pos/receipt.h"
#include "pos/receiptprinter.h"
#include "store/datamodule.h"
#include "store/dbbuilder.h"
#include "store/settings.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include "timing.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Converts the span from a to b into fractional milliseconds, so a b earlier than a gives a
// negative value.
double msBetween(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

// Reads whatever arrives and notes when the last byte of each job came in.
struct FakePrinter {
    std::atomic<bool> stop{false};
    std::atomic<int> jobs{0};
    // Holds Clock::time_point::time_since_epoch().count(); main rebuilds a time_point from it with
    // Clock::duration, so both sides must use the same steady clock.
    std::atomic<long long> lastByte{0}; // steady clock ticks
    // A running total over every job, never reset; main takes the difference across one sale to
    // get that sale's receipt size.
    std::atomic<long long> bytes{0};

    // Returns on end of file or a read error. A poll that times out after 20 ms returns only once
    // stop is set. A network connection therefore ends at the client's close, while the pipe,
    // which never sees end of file, ends only at stop.
    void take(int fd)
    {
        char buf[8192];
        for (;;) {
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0) {
                if (stop)
                    return;
                continue;
            }
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0)
                return;
            // Stamped after every read, so after a job it holds the time of that job's last chunk.
            lastByte = Clock::now().time_since_epoch().count();
            bytes += n;
        }
    }
};

// Takes v by value so the caller's samples stay unsorted, and returns median, p95 and max. For 100
// samples that is indices 50, 95 (clamped to 99 at most) and 99. A single sample fills all three,
// and no samples gives zeros.
std::vector<double> percentiles(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    if (v.empty())
        return {0, 0, 0};
    return {v[v.size() / 2], v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back()};
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // atoi yields 0 for non-numeric text, which would mean no sales or empty sales.
    const int sales = argc > 1 ? atoi(argv[1]) : 200;
    const int lines = argc > 2 ? atoi(argv[2]) : 30;

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("BENCH.FDB"));
    store::buildDatabase(path, QStringLiteral("company"), store::defaultSchemaDir(), false);
    store::fillCompany(path, 1000, 10, 0);
    store::setSettingsDir(dir.filePath(QStringLiteral("Ayarlar")));

    TFrm_DataModule dm;
    dm.openCompany({path, {}, {}, {}});
    dm.Para_Ondalik();
    dm.Miktar_Ondalik();
    // Its boxes() are checked at the end, and any box the sale or payment raised makes the run
    // fail.
    ui::ScriptedResponder answers; // nothing should ask; counted below

    QStringList codes;
    {
        data::Transaction tr(dm.IBDatabase);
        // These barcodes are reused in a cycle for every line of every sale.
        data::Query q(dm.IBDatabase, &tr, QStringLiteral("select first 200 barkod from stok where barkod is not null order by id"));
        q.exec();
        while (q.next())
            codes << q.value(0).toString();
        tr.commit();
    }

    // The network printer: one connection per job, read on a thread of its own.
    FakePrinter net;
    // The listener is bound to loopback with port zero from the zeroed address, so the kernel
    // picks a free port, and getsockname writes it back into a for ps.port.
    const int lfd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(lfd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(lfd, 8);
    socklen_t alen = sizeof a;
    ::getsockname(lfd, reinterpret_cast<sockaddr*>(&a), &alen);
    // Accepts one connection at a time and reads it to end of file before counting a job, so a
    // second job waits in the backlog of 8 until the first is drained.
    std::thread netThread([&] {
        while (!net.stop) {
            pollfd p{lfd, POLLIN, 0};
            if (::poll(&p, 1, 20) <= 0)
                continue;
            const int c = ::accept(lfd, nullptr, nullptr);
            net.take(c);
            ::close(c);
            ++net.jobs;
        }
    });
    // The device: a named pipe kept open by its reader, as a printer's device file is there
    // for as long as the printer is.
    FakePrinter dev;
    const QByteArray fifo = QFile::encodeName(dir.filePath(QStringLiteral("lp0")));
    ::mkfifo(fifo.constData(), 0600);
    // The reading end is opened first and non-blocking: a non-blocking write-only open of a FIFO
    // fails while no reader has it open, and a blocking read-only open would wait for a writer.
    const int rfd = ::open(fifo.constData(), O_RDONLY | O_NONBLOCK);
    // While this descriptor stays open the reader sees no end of file when the receipt writer
    // closes its end, so dev.take keeps running until stop.
    const int keep = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK); // no EOF between jobs
    std::thread devThread([&] { dev.take(rfd); });

    TFrm_Hizli_Satis w;
    w.sale()->setUser(QStringLiteral("Kasa 1"));
    w.sale()->start(80, false);
    w.resize(1280, 800);
    w.show();
    QApplication::processEvents();
    auto* box = w.findChild<QLineEdit*>(QStringLiteral("Ed_Barkod"));

    Clock::time_point committedAt;
    // Only a final commit sets the mark, so a retaining commit during the sale does not move the
    // start of the commit-to-last-byte interval.
    QObject::connect(dm.Tr_Edit, &data::Transaction::committed, [&](bool retaining) {
        if (!retaining)
            committedAt = Clock::now();
    });

    std::vector<double> toLastByte[2], tamam[2], render;
    long long receiptBytes = 0;
    for (int s = 0; s < sales; ++s) {
        // Even-numbered sales print to the network listener and odd ones to the pipe, so each of
        // the two series gets half the sales.
        const bool network = s % 2 == 0;
        pos::PrinterSettings ps;
        ps.connection = network ? pos::PrinterSettings::Connection::Network : pos::PrinterSettings::Connection::Device;
        ps.host = QStringLiteral("127.0.0.1");
        ps.port = ntohs(a.sin_port);
        ps.device = QString::fromLocal8Bit(fifo);
        ps.width = 48;
        ps.drawer = true;
        ps.footer = {QStringLiteral("Bizi tercih ettiğiniz için teşekkür ederiz"), QStringLiteral("İyi günler dileriz")};
        // Written before the cash dialog is made, so the settings stored for this sale name this
        // iteration's connection.
        ps.save();

        for (int i = 0; i < lines; ++i) {
            // With 30 lines, sale 1 starts at code 30 and sale 6 starts at 180; indices wrap
            // modulo the number of codes fetched.
            box->setText(codes[(s * lines + i) % codes.size()]);
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
            QApplication::sendEvent(box, &press);
        }
        QApplication::processEvents();
        FakePrinter& printer = network ? net : dev;
        // The byte total before payment lets the wait below tell this job's bytes from earlier
        // jobs' bytes.
        const long long before = printer.bytes;

        TFrm_Nakit_Satis cash(w.sale(), &w);
        cash.findChild<ui::MoneyEdit*>(QStringLiteral("ed_alinan"))->setNumber(100000);
        cash.findChild<QCheckBox*>(QStringLiteral("cb_yazdir"))->setChecked(true);
        const Clock::time_point click = Clock::now();
        // The "Tamam" interval covers only the synchronous click, from pressing until control
        // returns for the next sale.
        cash.findChild<QPushButton*>(QStringLiteral("bt_tamam"))->click();
        const Clock::time_point back = Clock::now();
        // Wait for the printer's thread to have read everything this job sent.
        const Clock::time_point deadline = back + std::chrono::seconds(5);
        long long last = -1;
        // Stops once the byte count has grown past before and stayed the same across one 5 ms
        // sleep. If nothing arrives at all, it waits the full 5 seconds.
        while (Clock::now() < deadline) {
            const long long now = printer.bytes;
            if (now > before && now == last)
                break;
            last = now;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        receiptBytes = printer.bytes - before;
        // Rebuilds the reader's last-byte time from its stored tick count.
        const Clock::time_point lastByte{Clock::duration(printer.lastByte.load())};
        toLastByte[network ? 0 : 1].push_back(msBetween(committedAt, lastByte));
        tamam[network ? 0 : 1].push_back(msBetween(click, back));
        w.saleChanged();
        QApplication::processEvents();
    }
    {
        // A receipt built in memory, with no database and no printer, so the timing isolates
        // layout and encoding, using default PrinterSettings.
        pos::Receipt r;
        r.number = QStringLiteral("000001");
        for (int i = 0; i < lines; ++i)
            r.lines << pos::Receipt::Line{QStringLiteral("ÜRÜN ADI ŞÖYLE UZUNCA BİR İSİM %1").arg(i), 2, QStringLiteral("AD"), 12.5, 25, 0, 0};
        r.payments << pos::Receipt::Payment{1, 750};
        pos::PrinterSettings ps;
        for (double v : bench::timed(500, [&] { (void)pos::renderReceipt(r, ps); }))
            render.push_back(v);
    }

    // Both readers notice stop within one 20 ms poll timeout, and must do so before the joins
    // return and the descriptors are closed.
    net.stop = dev.stop = true;
    netThread.join();
    devThread.join();
    ::close(lfd);
    ::close(keep);
    ::close(rfd);

    std::printf("%d sales of %d lines paid in cash, receipt of %lld bytes with the drawer pulse\n", sales, lines, receiptBytes);
    std::printf("%-46s %8s %8s %8s\n", "", "median", "p95", "max");
    for (int k = 0; k < 2; ++k) {
        const auto p = percentiles(toLastByte[k]);
        std::printf("commit -> last byte read, %-20s %6.2f ms %6.2f ms %6.2f ms\n", k == 0 ? "network" : "device", p[0], p[1], p[2]);
        const auto t = percentiles(tamam[k]);
        std::printf("\"Tamam\" -> next sale, %-25s %6.2f ms %6.2f ms %6.2f ms\n", k == 0 ? "network" : "device", t[0], t[1], t[2]);
    }
    const auto r = percentiles(render);
    std::printf("%-46s %6.3f ms %6.3f ms %6.3f ms\n", "layout and encoding alone", r[0], r[1], r[2]);
    std::printf("boxes shown: %d (should be 0)\n", int(answers.boxes().size()));
    // Passing needs p95 of commit-to-last-byte at or under 50 ms on both connections; the exit
    // code also requires that no message box was shown.
    const bool ok = percentiles(toLastByte[0])[1] <= 50 && percentiles(toLastByte[1])[1] <= 50;
    std::printf("target commit -> last byte <= 50 ms at p95: %s\n", ok ? "met" : "NOT met");
    return ok && answers.boxes().isEmpty() ? 0 : 1;
}
