/*
 * Sends receipt bytes to the till's receipt printer through one of three routes (a device file, a
 * TCP socket, or the system's lp command) and keeps the printer settings in an INI file. deliver
 * picks the route from PrinterSettings and returns an empty string on success, or a Turkish
 * reason; each route gives up after stallMs without progress. The ReceiptPrinter entry points
 * reload the settings on every call, render the bytes in receipt.h's functions, deliver them and
 * show at most one warning. The last receipt is kept as JSON with a printed flag, so a reprint
 * gives the original once and copies after that. Drawer attempts go to a tab-separated log.
 */
#include "receiptprinter.h"

#include "pos/receipt.h"
#include "store/codes.h"
#include "store/datamodule_firma.h"
#include "store/settings.h"
#include "ui/messageservice.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QProcess>
#include <QSaveFile>
#include <QSettings>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <linux/sockios.h>
#include <netdb.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pos {

namespace {

// Prefix for every key, so all of the printer's settings sit in one INI group.
const QString kGroup = QStringLiteral("FisYazici/");

// The C library's text for an errno value, decoded with the locale's encoding.
QString reason(int err) { return QString::fromLocal8Bit(std::strerror(err)); }

QString stalled(int stallMs)
{
    // Seconds come from integer division: 3000 ms reads "3", 2500 ms reads "2".
    return QStringLiteral("Yazıcı %1 saniyedir veri almıyor (kapalı, kağıdı bitmiş ya da kapağı açık olabilir).").arg(stallMs / 1000);
}

// Writes everything to a non-blocking descriptor; a stretch of `stallMs` without progress
// gives up. Sockets get MSG_NOSIGNAL: a printer that hangs up must not end the program.
QString writeAll(int fd, bool socket, const QByteArray& bytes, int stallMs)
{
    // A partial write only advances `done`. A zero return or EAGAIN falls through to poll, which
    // waits at most stallMs for room. Every write that moves bytes starts a fresh wait, so the
    // limit is on a stretch without progress, not on the whole job.
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = socket ? ::send(fd, bytes.constData() + done, size_t(bytes.size() - done), MSG_NOSIGNAL)
                                 : ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n > 0) {
            done += n;
            continue;
        }
        // An interrupted call did nothing, so it is simply retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            return QStringLiteral("Yazıcıya yazılamadı: ") + reason(errno);
        pollfd p{fd, POLLOUT, 0};
        // A ready descriptor, or a poll interrupted by a signal, loops back to the write; only a
        // full stallMs with no room, or a real poll error, ends the loop.
        const int r = ::poll(&p, 1, stallMs);
        if (r == 0)
            return stalled(stallMs);
        if (r < 0 && errno != EINTR)
            return QStringLiteral("Yazıcıya yazılamadı: ") + reason(errno);
    }
    // Empty means every byte was accepted.
    return {};
}

// A socket's bytes count as taken once the printer has acknowledged them, not when the
// kernel has queued them: a printer whose buffer is full keeps them queued here.
QString drain(int fd, int stallMs)
{
    // SIOCOUTQ gives the bytes still in the send queue, not yet acknowledged by the peer. If the
    // ioctl fails, the data counts as delivered, since send already took all of it.
    int queued = 0;
    if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
        return {};
    QElapsedTimer since;
    since.start();
    int last = queued;
    while (queued > 0) {
        // usleep takes microseconds: it checks every 0.2 ms for the first 20 ms after progress,
        // then every 2 ms.
        QThread::usleep(since.elapsed() < 20 ? 200 : 2000);
        if (::ioctl(fd, SIOCOUTQ, &queued) != 0)
            return {};
        // Only a shrinking queue restarts the timer. With stallMs 3000, a queue stuck at 512 bytes
        // for 3 s returns the stalled message.
        if (queued < last) {
            last = queued;
            since.restart();
        } else if (since.elapsed() >= stallMs)
            return stalled(stallMs);
    }
    return {};
}

// Opened non-blocking so that writeAll's poll, not the kernel, decides how long to wait. O_NOCTTY
// keeps a serial port from becoming the controlling terminal, and O_CLOEXEC keeps the descriptor
// out of child processes such as lp.
QString toDevice(const QString& path, const QByteArray& bytes, int stallMs)
{
    // Never created: a mistyped path must not quietly fill a file instead of printing.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_APPEND | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        // A missing node or absent device reads as an unplugged printer, and permission errors get
        // their own message; anything else shows the system's reason.
        if (err == ENOENT || err == ENXIO || err == ENODEV)
            return QStringLiteral("Yazıcı aygıtı bulunamadı (%1). Yazıcı bağlı ve açık mı?").arg(path);
        if (err == EACCES || err == EPERM)
            return QStringLiteral("Yazıcı aygıtına yazma izni yok (%1).").arg(path);
        return QStringLiteral("Yazıcı aygıtı açılamadı (%1): %2").arg(path, reason(err));
    }
    // No drain here: for a device file, the write finishing is the only measure of delivery. The
    // descriptor is closed whether or not the write succeeded.
    const QString error = writeAll(fd, false, bytes, stallMs);
    ::close(fd);
    return error;
}

QString toNetwork(const QString& host, int port, const QByteArray& bytes, int stallMs)
{
    // Built from the host as entered, so the messages show what the user typed.
    const QString where = QStringLiteral("%1:%2").arg(host).arg(port);
    if (host.trimmed().isEmpty())
        return QStringLiteral("Yazıcının ağ adresi girilmemiş.");
    // AF_UNSPEC resolves both IPv4 and IPv6 addresses, which are tried in the order getaddrinfo
    // returns them.
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.trimmed().toUtf8().constData(), QByteArray::number(port).constData(), &hints, &found) != 0 || !found)
        return QStringLiteral("Yazıcının adresi bulunamadı (%1).").arg(host);
    // Stays the answer only if socket() fails for every address.
    QString error = QStringLiteral("Yazıcıya bağlanılamadı (%1).").arg(where);
    for (addrinfo* a = found; a; a = a->ai_next) {
        // Non-blocking, so connect returns EINPROGRESS at once and the wait below is bounded by
        // stallMs.
        const int fd = ::socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
        if (fd < 0)
            continue;
        int err = 0;
        if (::connect(fd, a->ai_addr, a->ai_addrlen) != 0) {
            err = errno;
            // The socket becoming writable only means the attempt ended; SO_ERROR says whether it
            // succeeded. A poll error other than EINTR also reads SO_ERROR.
            if (err == EINPROGRESS) {
                pollfd p{fd, POLLOUT, 0};
                int r;
                do
                    r = ::poll(&p, 1, stallMs);
                while (r < 0 && errno == EINTR);
                if (r == 0)
                    err = ETIMEDOUT;
                else {
                    socklen_t len = sizeof err;
                    ::getsockopt(fd, SOL_SOCKET, SO_ERROR, &err, &len);
                }
            }
        }
        // A failed address is closed and its reason replaces the previous one, so only the last
        // address's failure is reported.
        if (err != 0) {
            ::close(fd);
            if (err == ECONNREFUSED)
                error = QStringLiteral("Yazıcı bağlantıyı reddetti (%1). Yazıcı açık mı, port doğru mu?").arg(where);
            else if (err == ETIMEDOUT)
                error = QStringLiteral("Yazıcı %1 saniye içinde yanıt vermedi (%2).").arg(stallMs / 1000).arg(where);
            else
                error = QStringLiteral("Yazıcıya bağlanılamadı (%1): %2").arg(where, reason(err));
            continue;
        }
        // The first address that connects is the only one used: its write and drain result is
        // returned even when it fails, and no further address is tried.
        error = writeAll(fd, true, bytes, stallMs);
        if (error.isEmpty())
            error = drain(fd, stallMs);
        ::close(fd);
        break;
    }
    ::freeaddrinfo(found);
    return error;
}

// Hands the bytes to CUPS as a raw job through lp's standard input.
QString toQueue(const QString& queue, const QByteArray& bytes, int stallMs)
{
    if (queue.trimmed().isEmpty())
        return QStringLiteral("Yazıcı kuyruğunun adı girilmemiş.");
    QProcess lp;
    // An argument list, no shell: the queue's name is only ever a name.
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue.trimmed(), QStringLiteral("-o"), QStringLiteral("raw")});
    // False when lp cannot be started, for example when it is not installed.
    if (!lp.waitForStarted(stallMs))
        return QStringLiteral("Yazdırma komutu (lp) çalıştırılamadı. CUPS kurulu mu?");
    lp.write(bytes);
    // Closing stdin gives lp end of file, and lp only submits the job after that.
    lp.closeWriteChannel();
    if (!lp.waitForFinished(stallMs)) {
        // On timeout the process is killed and given a second to exit before the QProcess goes out
        // of scope.
        lp.kill();
        lp.waitForFinished(1000);
        return QStringLiteral("Yazdırma komutu (lp) %1 saniye içinde bitmedi.").arg(stallMs / 1000);
    }
    // A crash or a non-zero exit reports lp's stderr: "(queue): why", or "(queue)." when lp said
    // nothing.
    if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        return QStringLiteral("Yazıcı kuyruğu işi almadı (%1)%2").arg(queue, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why);
    }
    return {};
}

// The saved receipt with whether it has reached paper; false marks it as still the original.
struct LastReceipt {
    Receipt receipt;
    bool printed = false;
};

// Null when the file is missing or unreadable, is not a JSON object, or has no object under "fis".
// A missing "yazildi" reads as false, so such a receipt reprints as the original.
std::optional<LastReceipt> readLast()
{
    QFile f(ReceiptPrinter::lastReceiptFile());
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    if (!doc.isObject() || !doc.object().value(QStringLiteral("fis")).isObject())
        return std::nullopt;
    return LastReceipt{Receipt::fromJson(doc.object().value(QStringLiteral("fis")).toObject()),
                       doc.object().value(QStringLiteral("yazildi")).toBool()};
}

// QSaveFile writes to a temporary file and replaces the old one only on commit, so an interrupted
// write leaves the previous receipt intact. If the file cannot be opened, nothing is saved and no
// error is raised.
void writeLast(const Receipt& r, bool printed)
{
    QDir().mkpath(QFileInfo(ReceiptPrinter::lastReceiptFile()).absolutePath());
    QSaveFile f(ReceiptPrinter::lastReceiptFile());
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(QJsonDocument(QJsonObject{{QStringLiteral("fis"), r.toJson()}, {QStringLiteral("yazildi"), printed}}).toJson());
    f.commit();
}

// The user name on the users table's current row; empty when the company data module is missing or
// the table is closed.
QString userName()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    if (!firma || !firma->Tbl_Kullanicilar->isOpen())
        return {};
    return firma->Tbl_Kullanicilar->value(QStringLiteral("KULLANICI_ADI")).toString();
}

// Appends one line: time as yyyy-MM-dd HH:mm:ss, the user or "-", then the event, separated by
// tabs. simplified() turns newlines in error texts into spaces, so each attempt stays on one line.
void logDrawer(const QString& what)
{
    QFile f(ReceiptPrinter::drawerLogFile());
    QDir().mkpath(QFileInfo(f).absolutePath());
    if (!f.open(QIODevice::Append | QIODevice::Text))
        return;
    const QString user = userName().simplified();
    f.write((QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + u'\t'
             + (user.isEmpty() ? QStringLiteral("-") : user) + u'\t' + what.simplified() + u'\n')
                .toUtf8());
}

} // namespace

QString PrinterSettings::describe() const
{
    switch (connection) {
    case Connection::Device: return device;
    case Connection::Network: return QStringLiteral("%1:%2").arg(host).arg(port);
    case Connection::Queue: return QStringLiteral("lp -d %1").arg(queue);
    case Connection::None: break;
    }
    // Connection::None, and any value outside the enum, read as "yok".
    return QStringLiteral("yok");
}

QString PrinterSettings::defaultFile() { return store::settingsDir() + QStringLiteral("/FisYazici.ini"); }

// Missing keys keep the struct's defaults, and numbers are clamped: port 0 becomes 1, width 100
// becomes 80, CekmeceSure 1 becomes 2. A missing or unknown Baglanti means no printer.
PrinterSettings PrinterSettings::load(const QString& file)
{
    PrinterSettings s;
    const QSettings ini(file, QSettings::IniFormat);
    const QString kind = ini.value(kGroup + QStringLiteral("Baglanti")).toString();
    s.connection = kind == QLatin1String("Aygit") ? Connection::Device
                   : kind == QLatin1String("Ag")  ? Connection::Network
                   : kind == QLatin1String("Kuyruk") ? Connection::Queue
                                                     : Connection::None;
    s.device = ini.value(kGroup + QStringLiteral("Aygit"), s.device).toString();
    s.host = ini.value(kGroup + QStringLiteral("Adres")).toString();
    s.port = qBound(1, ini.value(kGroup + QStringLiteral("Port"), s.port).toInt(), 65535);
    s.queue = ini.value(kGroup + QStringLiteral("Kuyruk")).toString();
    s.width = qBound(16, ini.value(kGroup + QStringLiteral("Genislik"), s.width).toInt(), 80);
    s.codePage = qBound(0, ini.value(kGroup + QStringLiteral("KodSayfasi"), s.codePage).toInt(), 255);
    // Both flags are set only when the stored text equals codes::True. An absent Kes falls back to
    // "True", and an absent Cekmece to "False".
    s.cut = ini.value(kGroup + QStringLiteral("Kes"), QStringLiteral("True")).toString() == codes::True;
    s.drawer = ini.value(kGroup + QStringLiteral("Cekmece"), QStringLiteral("False")).toString() == codes::True;
    // Any value other than 1, including a missing key, selects pin 0.
    s.drawerPin = ini.value(kGroup + QStringLiteral("CekmecePin")).toInt() == 1 ? 1 : 0;
    s.pulseMs = qBound(2, ini.value(kGroup + QStringLiteral("CekmeceSure"), s.pulseMs).toInt(), 500);
    const QString code = ini.value(kGroup + QStringLiteral("FisNoKodu"), QStringLiteral("Barkod")).toString();
    // Anything other than "QR" or "Yok", including no key, means a barcode.
    s.numberCode = code == QLatin1String("QR") ? NumberCode::Qr : code == QLatin1String("Yok") ? NumberCode::None : NumberCode::Barcode;
    s.logo = ini.value(kGroup + QStringLiteral("Logo")).toString();
    s.footer = ini.value(kGroup + QStringLiteral("AltBilgi")).toStringList();
    // Entries that do not parse as integers are dropped.
    for (const QString& id : ini.value(kGroup + QStringLiteral("CekmeceKullanicilari")).toStringList())
        if (bool ok = false; id.toInt(&ok), ok)
            s.drawerUsers << id.toInt();
    return s;
}

// Returns false when sync could not write the file, for example in an unwritable directory.
bool PrinterSettings::save(const QString& file) const
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    QSettings ini(file, QSettings::IniFormat);
    // None is written as "Yok", which load does not recognise and so reads back as None.
    const char* kind = connection == Connection::Device    ? "Aygit"
                       : connection == Connection::Network ? "Ag"
                       : connection == Connection::Queue   ? "Kuyruk"
                                                           : "Yok";
    ini.setValue(kGroup + QStringLiteral("Baglanti"), QString::fromLatin1(kind));
    ini.setValue(kGroup + QStringLiteral("Aygit"), device);
    ini.setValue(kGroup + QStringLiteral("Adres"), host);
    ini.setValue(kGroup + QStringLiteral("Port"), port);
    ini.setValue(kGroup + QStringLiteral("Kuyruk"), queue);
    ini.setValue(kGroup + QStringLiteral("Genislik"), width);
    ini.setValue(kGroup + QStringLiteral("KodSayfasi"), codePage);
    ini.setValue(kGroup + QStringLiteral("Kes"), QString(codes::flag(cut)));
    ini.setValue(kGroup + QStringLiteral("Cekmece"), QString(codes::flag(drawer)));
    ini.setValue(kGroup + QStringLiteral("CekmecePin"), drawerPin);
    ini.setValue(kGroup + QStringLiteral("CekmeceSure"), pulseMs);
    ini.setValue(kGroup + QStringLiteral("FisNoKodu"), numberCode == NumberCode::Qr     ? QStringLiteral("QR")
                                                       : numberCode == NumberCode::None ? QStringLiteral("Yok")
                                                                                        : QStringLiteral("Barkod"));
    ini.setValue(kGroup + QStringLiteral("Logo"), logo);
    ini.setValue(kGroup + QStringLiteral("AltBilgi"), footer);
    QStringList users;
    for (int id : drawerUsers)
        users << QString::number(id);
    ini.setValue(kGroup + QStringLiteral("CekmeceKullanicilari"), users);
    ini.sync();
    return ini.status() == QSettings::NoError;
}

// Only dispatches to a route; the error texts come from the routes themselves.
QString deliver(const PrinterSettings& s, const QByteArray& bytes, int stallMs)
{
    switch (s.connection) {
    case PrinterSettings::Connection::Device: return toDevice(s.device, bytes, stallMs);
    case PrinterSettings::Connection::Network: return toNetwork(s.host, s.port, bytes, stallMs);
    case PrinterSettings::Connection::Queue: return toQueue(s.queue, bytes, stallMs);
    case PrinterSettings::Connection::None: break;
    }
    return QStringLiteral("Bu kasada fiş yazıcısı tanımlı değil.");
}

QString ReceiptPrinter::lastReceiptFile() { return store::settingsDir() + QStringLiteral("/SonFis.json"); }

QString ReceiptPrinter::drawerLogFile() { return store::settingsDir() + QStringLiteral("/Cekmece.log"); }

// Settings are reloaded on each payment, so changes on the settings page apply without a restart.
// The drawer opens only when it is set up and the payment includes cash.
bool ReceiptPrinter::afterPayment(const Receipt& r, bool print, QWidget* parent)
{
    const PrinterSettings s = PrinterSettings::load();
    const bool drawer = s.drawer && r.paysCash();
    // Kept first: whatever happens at the printer, the receipt can be printed again.
    writeLast(r, false);
    // Nothing to send, and nothing failed.
    if (!print && !drawer)
        return true;
    // When printing, the pulse is part of the receipt's bytes, so a single delivery prints and
    // opens the drawer; without printing, only the pulse is sent.
    const QByteArray bytes = print ? renderReceipt(r, s, {false, drawer}) : renderDrawerPulse(s);
    const QString error = deliver(s, bytes);
    // The printed flag is set only after a printed receipt arrives. A successful pulse alone
    // leaves it false, so the first reprint is not marked as a copy.
    if (error.isEmpty()) {
        if (print)
            writeLast(r, true);
        return true;
    }
    ui::MessageService::warning(QStringLiteral("Satış kaydedildi, fakat fiş yazıcısı kullanılamadı.\n%1\n"
                                               "Yazıcı hazır olunca fiş \"Son Fişi Yazdır\" ile yazdırılabilir.")
                                    .arg(error),
                                parent);
    return false;
}

// Needs a configured printer and a saved receipt; never opens the drawer.
bool ReceiptPrinter::reprintLast(QWidget* parent)
{
    const PrinterSettings s = PrinterSettings::load();
    if (!s.configured()) {
        ui::MessageService::warning(QStringLiteral("Bu kasada fiş yazıcısı tanımlı değil."), parent);
        return false;
    }
    const std::optional<LastReceipt> last = readLast();
    if (!last) {
        ui::MessageService::warning(QStringLiteral("Yazdırılacak fiş yok."), parent);
        return false;
    }
    // A receipt that never reached the paper is the original, not a copy.
    const QString error = deliver(s, renderReceipt(last->receipt, s, {last->printed, false}));
    if (!error.isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Fiş yazdırılamadı.\n") + error, parent);
        return false;
    }
    // After the first successful delivery, every later reprint is marked "KOPYA".
    if (!last->printed)
        writeLast(last->receipt, true);
    return true;
}

// Needs a current user row. Administrators always pass, and only non-administrators cause the
// settings file to be read for the user list.
bool ReceiptPrinter::mayOpenDrawer()
{
    auto* firma = TFrm_DataModule_Firma::instance();
    if (!firma || !firma->Tbl_Kullanicilar->isOpen() || firma->Tbl_Kullanicilar->currentRow() < 0)
        return false;
    return firma->isAdministrator() || PrinterSettings::load().drawerUsers.contains(firma->userId());
}

// A refusal is logged, and so is each delivery attempt, with its outcome. A till without a drawer
// set up only gets a warning.
bool ReceiptPrinter::openDrawer(QWidget* parent)
{
    if (!mayOpenDrawer()) {
        logDrawer(QStringLiteral("reddedildi: yetki yok"));
        ui::MessageService::warning(QStringLiteral("Yetkiniz Yok !"), parent);
        return false;
    }
    const PrinterSettings s = PrinterSettings::load();
    if (!s.configured() || !s.drawer) {
        ui::MessageService::warning(QStringLiteral("Bu kasada fiş yazıcısına bağlı çekmece tanımlı değil."), parent);
        return false;
    }
    const QString error = deliver(s, renderDrawerPulse(s));
    logDrawer(error.isEmpty() ? QStringLiteral("açıldı") : QStringLiteral("açılamadı: ") + error);
    if (!error.isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Çekmece açılamadı.\n") + error, parent);
        return false;
    }
    return true;
}

// Uses the settings it is given rather than the file, so the page can test values that have not
// been saved.
bool ReceiptPrinter::printTestPage(const PrinterSettings& s, QWidget* parent)
{
    const QString error = deliver(s, renderTestPage(s));
    if (!error.isEmpty()) {
        ui::MessageService::warning(QStringLiteral("Test sayfası yazdırılamadı.\n") + error, parent);
        return false;
    }
    return true;
}

} // namespace pos
