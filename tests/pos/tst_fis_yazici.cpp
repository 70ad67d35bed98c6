// The receipt printer at the counter, against fake printers that are real sockets and files:
// what a paid sale sends, what an unreachable printer costs (one message, never the sale),
// "Son Fişi Yazdır", "Çekmece Aç" with its right and log, and the settings page.
#include "pos/counterfixture.h"
#include "pos/escposreader.h"

#include "pos/escpos.h"
#include "pos/kkarti_satis.h"
#include "pos/nakit_satis.h"
#include "pos/parcali_odeme.h"
#include "pos/receipt.h"
#include "pos/receiptprinter.h"
#include "pos/receiptprinter_page.h"
#include "pos/registration.h"
#include "pos/veresiye_satis.h"
#include "shell/tanimlar.h"
#include "store/numberformat.h"
#include "store/settings.h"
#include "ui/lookupcombo.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QtTest>

#include <arpa/inet.h>
#include <atomic>
#include <mutex>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using counter::button;
using counter::scan;

namespace {

// A listening socket on a free loopback port. `rcvbuf` > 0 shrinks what the kernel takes on
// the printer's behalf before someone reads.
int listenOn(quint16* port, int rcvbuf = 0)
{
    // Binding to port 0 lets the kernel pick a free loopback port, which getsockname then reads
    // back. The receive buffer is set before listen, so accepted and queued connections get the
    // smaller size.
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (rcvbuf > 0)
        ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd, 4);
    socklen_t len = sizeof a;
    ::getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

// A network printer: accepts one connection after another and keeps every byte.
class TcpPrinter {
public:
    // The socket is listening before the thread starts, so port() is valid as soon as the object
    // exists.
    TcpPrinter()
    {
        m_fd = listenOn(&m_port);
        m_thread = std::thread([this] { run(); });
    }
    // run checks m_stop between polls that time out after 50 ms, so join returns soon after, as
    // long as no connection is being read.
    ~TcpPrinter()
    {
        m_stop = true;
        m_thread.join();
        ::close(m_fd);
    }
    quint16 port() const { return m_port; }
    // The bytes of the connections that have ended, waiting up to `ms` for `jobs` of them.
    QByteArray bytes(int jobs = 1, int ms = 5000)
    {
        QElapsedTimer t;
        t.start();
        while (m_jobs < jobs && t.elapsed() < ms)
            QThread::msleep(5);
        std::lock_guard lock(m_mutex);
        return m_bytes;
    }

private:
    // Reads each accepted connection to its end before accepting the next one, so successive jobs
    // are appended in order and never interleave.
    void run()
    {
        while (!m_stop) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 50) <= 0)
                continue;
            const int c = ::accept(m_fd, nullptr, nullptr);
            char buf[4096];
            // read returns 0 when the sender closes, which ends the job. Each chunk is appended
            // under the mutex because bytes() reads m_bytes from the test thread.
            for (ssize_t n; (n = ::read(c, buf, sizeof buf)) > 0;) {
                std::lock_guard lock(m_mutex);
                m_bytes.append(buf, n);
            }
            ::close(c);
            ++m_jobs;
        }
    }

    int m_fd = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    // Both flags are atomic because the test thread and the accept thread both touch them.
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_jobs{0};
    std::mutex m_mutex;
    QByteArray m_bytes;
};

// A missing or unopenable file reads as empty, which the tests treat as nothing having been sent.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// Starts at 1 and travels through test data as an int, cast back with Kind(kind).
enum Kind { Nakit = 1, KKarti, Veresiye, Parcali };

} // namespace

class TstFisYazici : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deliverToEachConnection();
    void paidSalePrints_data();
    void paidSalePrints();
    void unreachablePrinter_data();
    void unreachablePrinter();
    void drawerCommandNeedsItsRight();
    void settingsPage();
    void withoutPrinterTheTemplatePrints();

private:
    // A printer on the device file m_device, 42 columns wide, on code page 13, with a drawer; the
    // other fields keep their defaults.
    pos::PrinterSettings deviceSettings() const
    {
        pos::PrinterSettings s;
        s.connection = pos::PrinterSettings::Connection::Device;
        s.device = m_device;
        s.width = 42;
        s.codePage = 13;
        s.drawer = true;
        return s;
    }
    // Saves s first, and a failed save stops the test before the counter opens.
    void openCounter(const pos::PrinterSettings& s)
    {
        QVERIFY(s.save());
        w = counter::openCounter(80, false);
    }
    // Scans T1, then PRN01 up to PRN(products-1), all seeded in initTestCase. For example, sell(3)
    // sells DENEME ÜRÜNÜ ŞİŞE, ÇEŞİTLİ ÜRÜN 1 and ÇEŞİTLİ ÜRÜN 2.
    void sell(int products)
    {
        scan(w.get(), QStringLiteral("T1"));
        for (int i = 1; i < products; ++i)
            scan(w.get(), QStringLiteral("PRN%1").arg(i, 2, 10, QChar(u'0')));
    }
    // Pays through the kind's window with "Tamam"; returns the window, paid or not.
    std::unique_ptr<pos::PaymentWindow> pay(Kind kind, bool print = true);

    counter::Fixture f;
    // The settings directory, emptied in init so that no saved printer settings carry over from
    // one test to the next.
    QTemporaryDir m_ayarlar;
    QTemporaryDir m_devices;
    QString m_device;
    std::unique_ptr<TFrm_Hizli_Satis> w;
};

void TstFisYazici::initTestCase()
{
    f.build();
    store::setSettingsDir(m_ayarlar.path());
    f.executePristine(QStringLiteral("insert into stok (id, stok_adi, barkod, birim, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                                     "values (gen_id(gen_stok_id, 1), 'DENEME ÜRÜNÜ ŞİŞE', 'T1', 'AD', 20, 100, 2)"));
    // A recursive query inserts 59 products, PRN01 to PRN59, priced 2.5 with 10% VAT, in one
    // statement; sell(50) needs 49 of them.
    f.executePristine(QStringLiteral("insert into stok (id, stok_adi, barkod, birim, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                                     "with recursive n (i) as (select 1 from rdb$database union all select i + 1 from n where i < 59) "
                                     "select gen_id(gen_stok_id, 1), 'ÇEŞİTLİ ÜRÜN ' || i, 'PRN' || lpad(i, 2, '0'), 'AD', 10, 2.5, 2 from n"));
    pos::registerWindows();
}

// Each test starts with an empty settings directory and a truncated lp0, because tests compare the
// device's whole content.
void TstFisYazici::init()
{
    f.fresh();
    QDir(m_ayarlar.path()).removeRecursively();
    QDir().mkpath(m_ayarlar.path());
    m_device = m_devices.filePath(QStringLiteral("lp0"));
    QFile dev(m_device);
    QVERIFY(dev.open(QIODevice::WriteOnly | QIODevice::Truncate));
}

// Closes the counter with any messages answered silently, then logs back in as YONETICI, since
// drawerCommandNeedsItsRight changes the user.
void TstFisYazici::cleanup()
{
    ui::ScriptedResponder quiet;
    if (w)
        button(w.get(), "bt_kapat")->click();
    w.reset();
    f.login(QStringLiteral("YONETICI"));
}

// Nakit enters 200 received. Parcali puts 60 on the first POS and the window's remainder on the
// cash box, both keyed 1, so the split matches the total. The print tick is set just before Tamam,
// and the window is returned either way so that callers can check paid().
std::unique_ptr<pos::PaymentWindow> TstFisYazici::pay(Kind kind, bool print)
{
    std::unique_ptr<pos::PaymentWindow> dlg;
    switch (kind) {
    case Nakit: {
        auto* d = new TFrm_Nakit_Satis(w->sale(), w.get());
        d->findChild<ui::MoneyEdit*>("ed_alinan")->setNumber(200);
        dlg.reset(d);
        break;
    }
    case KKarti: dlg.reset(new TFrm_KKarti_Satis(w->sale(), w.get())); break;
    case Veresiye: dlg.reset(new TFrm_Veresiye_Satis(w->sale(), w.get())); break;
    case Parcali: {
        auto* d = new TFrm_Parcali_Odeme(w->sale(), w.get());
        d->findChild<ui::MoneyEdit*>("ed_pos1_tutar")->setNumber(60);
        d->findChild<ui::LookupCombo*>("cb_pos1")->setKey(1);
        d->findChild<ui::MoneyEdit*>("ed_kasa_tutar")->setNumber(d->remainder());
        d->findChild<ui::LookupCombo*>("cb_kasa")->setKey(1);
        dlg.reset(d);
        break;
    }
    }
    dlg->findChild<QCheckBox*>("cb_yazdir")->setChecked(print);
    button(dlg.get(), "bt_tamam")->click();
    return dlg;
}

void TstFisYazici::deliverToEachConnection()
{
    // 20000 bytes is several of TcpPrinter's 4096-byte reads, so the job must arrive whole across
    // many chunks.
    const QByteArray job = QByteArray("\x1b@") + QByteArray(20000, 'x') + "\n";
    pos::PrinterSettings s;

    s.connection = pos::PrinterSettings::Connection::Device;
    s.device = m_device;
    QCOMPARE(pos::deliver(s, job), QString());
    QCOMPARE(pos::deliver(s, "2"), QString());
    QCOMPARE(readFile(m_device), job + "2"); // appended, as a device takes one job after another

    TcpPrinter printer;
    s.connection = pos::PrinterSettings::Connection::Network;
    s.host = QStringLiteral("127.0.0.1");
    s.port = printer.port();
    QCOMPARE(pos::deliver(s, job), QString());
    QCOMPARE(printer.bytes(), job);

    // A queue goes through lp; whether lp is missing or refuses the queue, the user is told.
    s.connection = pos::PrinterSettings::Connection::Queue;
    // The queue name carries a shell command after a semicolon. The kabuk file would appear only
    // if the name were run through a shell.
    s.queue = QStringLiteral("rozuza-yok; touch %1").arg(m_devices.filePath(QStringLiteral("kabuk")));
    const QString error = pos::deliver(s, job);
    // The error may name lp or the queue; either wording passes.
    QVERIFY(error.contains(QStringLiteral("lp")) || error.contains(QStringLiteral("kuyru")));
    QVERIFY(!QFile::exists(m_devices.filePath(QStringLiteral("kabuk")))); // the name never reached a shell
}

void TstFisYazici::paidSalePrints_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("print");
    QTest::addColumn<bool>("network");
    QTest::addColumn<bool>("drawer");
    // The drawer column is the number of pulses expected: cash and the split that includes cash
    // get one, card and credit get none, with or without a receipt.
    QTest::newRow("nakit, aygıt") << int(Nakit) << true << false << true;
    QTest::newRow("nakit, ağ") << int(Nakit) << true << true << true;
    QTest::newRow("kart") << int(KKarti) << true << false << false;
    QTest::newRow("veresiye") << int(Veresiye) << true << true << false;
    QTest::newRow("parçalı, nakitli") << int(Parcali) << true << false << true;
    QTest::newRow("nakit, fiş istenmedi: yalnız çekmece") << int(Nakit) << false << false << true;
    QTest::newRow("kart, fiş istenmedi: hiçbir şey") << int(KKarti) << false << false << false;
}

void TstFisYazici::paidSalePrints()
{
    QFETCH(int, kind);
    QFETCH(bool, print);
    QFETCH(bool, network);
    QFETCH(bool, drawer);

    std::unique_ptr<TcpPrinter> tcp;
    pos::PrinterSettings s = deviceSettings();
    if (network) {
        tcp = std::make_unique<TcpPrinter>();
        s.connection = pos::PrinterSettings::Connection::Network;
        s.host = QStringLiteral("localhost");
        s.port = tcp->port();
    }
    openCounter(s);
    sell(3);
    ui::ScriptedResponder answers;
    const auto dlg = pay(Kind(kind), print);
    QVERIFY2(answers.boxes().isEmpty(), qPrintable(answers.texts().join('|')));
    QVERIFY(dlg->paid());

    // Over the network it waits for one finished connection when anything should be sent, and for
    // none otherwise; from the device file it reads the whole content.
    const QByteArray bytes = network ? tcp->bytes(print || drawer ? 1 : 0, print || drawer ? 5000 : 300) : readFile(m_device);
    const escposreader::Printout out = escposreader::read(bytes);
    QVERIFY2(out.unknown.isEmpty(), qPrintable(out.unknown.join(',')));
    QCOMPARE(out.pulses.size(), drawer ? 1 : 0);
    if (drawer)
        QCOMPARE(out.pulses.first().pin, 0);
    // Without a receipt the drawer pulse may still be sent, but no line of text.
    if (!print) {
        QVERIFY(out.lines.isEmpty());
        return;
    }
    // The receipt is the committed sale's, as a second connection reads it.
    const QVariantMap sale = f.rows(QStringLiteral("select fis_no, genel_toplam from fatura")).value(0);
    const QStringList texts = out.texts();
    QVERIFY2(texts.contains(QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ")), qPrintable(texts.join('\n')));
    QVERIFY(out.find(QStringLiteral("FİŞ NO: ")).text.isEmpty()); // after the date, not at the start
    QVERIFY(texts.join('\n').contains(QStringLiteral("FİŞ NO: ") + sale["FIS_NO"].toString()));
    QCOMPARE(out.barcodes, QStringList{sale["FIS_NO"].toString()});
    for (const QString& name : {QStringLiteral("DENEME ÜRÜNÜ ŞİŞE"), QStringLiteral("ÇEŞİTLİ ÜRÜN 1"), QStringLiteral("ÇEŞİTLİ ÜRÜN 2")})
        QVERIFY2(texts.contains(name), qPrintable(name));
    const QString total = store::NumberFormat::formatPattern(sale["GENEL_TOPLAM"].toDouble(), u",0.00");
    QVERIFY2(out.find(QStringLiteral("TOPLAM")).text.endsWith(u' ' + total), qPrintable(out.find("TOPLAM").text));
    // Each payment row in kapali_fatura must appear under its caption with its amount, so a split
    // prints one line per means.
    const QList<QVariantMap> parts = f.rows(QStringLiteral("select tipi, tutar from kapali_fatura order by id"));
    for (const QVariantMap& p : parts) {
        const QString line = out.find(pos::paymentCaption(p["TIPI"].toInt())).text;
        QVERIFY2(line.endsWith(u' ' + store::NumberFormat::formatPattern(p["TUTAR"].toDouble(), u",0.00")), qPrintable(line));
    }
    // Only a pure cash payment prints change; the split that includes cash does not.
    QCOMPARE(out.find(QStringLiteral("PARA ÜSTÜ")).text.isEmpty(), kind != Nakit);
    QCOMPARE(out.cuts, 1);
    // The page from deviceSettings is selected once.
    QCOMPARE(out.codePages, QList<int>{13});
}

void TstFisYazici::unreachablePrinter_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason");
    QTest::newRow("bağlantı reddedildi") << "refused" << QStringLiteral("Yazıcı bağlantıyı reddetti");
    QTest::newRow("aygıt yok") << "missing" << QStringLiteral("Yazıcı aygıtı bulunamadı");
    QTest::newRow("hiç okumuyor") << "stalled" << QStringLiteral("Yazıcı 3 saniyedir veri almıyor");
}

void TstFisYazici::unreachablePrinter()
{
    QFETCH(QString, how);
    QFETCH(QString, reason);

    pos::PrinterSettings s = deviceSettings();
    // For stalled, held stays a listener with a 1024-byte buffer that is never accepted. The
    // kernel completes the connection but takes little data before the sender blocks. For refused,
    // the listener is closed at once so nothing answers on the port.
    int held = -1;
    quint16 port = 0;
    if (how == QLatin1String("missing")) {
        s.device = m_devices.filePath(QStringLiteral("usb/lp9"));
    } else {
        // "refused": a port that was free a moment ago and has no listener now.
        held = listenOn(&port, 1024);
        if (how == QLatin1String("refused")) {
            ::close(held);
            held = -1;
        }
        s.connection = pos::PrinterSettings::Connection::Network;
        s.host = QStringLiteral("127.0.0.1");
        s.port = port;
    }
    openCounter(s);
    // Long enough that a printer taking nothing cannot hide it in its socket buffer.
    sell(how == QLatin1String("stalled") ? 50 : 2);

    ui::ScriptedResponder answers;
    QElapsedTimer t;
    t.start();
    const auto dlg = pay(Nakit);
    const qint64 ms = t.elapsed();
    // Closed only after the payment returns, so the stalled listener stays silent for the whole
    // attempt.
    if (held >= 0)
        ::close(held);

    // The failed print produces exactly one message; its caption and text are checked below.
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Uyarı"));
    QVERIFY2(answers.last().text.startsWith(QStringLiteral("Satış kaydedildi, fakat fiş yazıcısı kullanılamadı.")), qPrintable(answers.last().text));
    QVERIFY2(answers.last().text.contains(reason), qPrintable(answers.last().text));
    // Never longer than the printer's 3 s of silence, and no wait at all where none is needed.
    if (how == QLatin1String("stalled"))
        QVERIFY2(ms >= 2900 && ms < 6000, qPrintable(QString::number(ms)));
    else
        QVERIFY2(ms < 2500, qPrintable(QString::number(ms)));

    // The sale is committed and stays so; the counter serves the next customer.
    QVERIFY(dlg->paid());
    // One payment and receipt 000001 are committed, and the counter has already moved on to
    // 000002.
    QCOMPARE(f.scalar(QStringLiteral("select count(*) from kapali_fatura")).toInt(), 1);
    QCOMPARE(f.scalar(QStringLiteral("select fis_no from fatura")).toString(), QStringLiteral("000001"));
    QCOMPARE(f.dm->Tbl_Fatura->value("FIS_NO").toString(), QStringLiteral("000002"));
    scan(w.get(), QStringLiteral("T1"));
    QCOMPARE(f.dm->Tbl_Fatura_Satir->rowCount(), 1);

    // The printer is back: the receipt that never printed comes out as the original, then as a copy.
    QVERIFY(deviceSettings().save());
    // Saving working settings again lets this still-open counter reprint the last receipt; the
    // click adds no message.
    button(w.get(), "bt_son_fis")->click();
    QCOMPARE(answers.boxes().size(), 1);
    escposreader::Printout out = escposreader::read(readFile(m_device));
    QVERIFY(out.texts().join('\n').contains(QStringLiteral("FİŞ NO: 000001")));
    QVERIFY(!out.texts().contains(QStringLiteral("KOPYA")));
    QCOMPARE(out.pulses.size(), 0); // a reprint opens no drawer
    button(w.get(), "bt_son_fis")->click();
    // The device file keeps both jobs, so after the second reprint it holds the original and one
    // KOPYA, with two cuts.
    out = escposreader::read(readFile(m_device));
    QCOMPARE(out.texts().count(QStringLiteral("KOPYA")), 1);
    QCOMPARE(out.cuts, 2);
    QCOMPARE(answers.boxes().size(), 1);
}

void TstFisYazici::drawerCommandNeedsItsRight()
{
    openCounter(deviceSettings());
    // Reads the drawer log fresh on each call, one entry per non-empty line, with tab-separated
    // fields and the time first.
    const auto logLines = [] {
        return QString::fromUtf8(readFile(pos::ReceiptPrinter::drawerLogFile())).split(u'\n', Qt::SkipEmptyParts);
    };
    ui::ScriptedResponder answers;

    // KASIYER has no drawer right yet, so the result is a refusal message, nothing on the device
    // and a reddedildi log line.
    f.login(QStringLiteral("KASIYER"));
    button(w.get(), "bt_cekmece")->click();
    QCOMPARE(answers.texts(), QStringList{QStringLiteral("Yetkiniz Yok !")});
    QCOMPARE(readFile(m_device), QByteArray());
    QCOMPARE(logLines().size(), 1);
    QVERIFY2(logLines().last().contains(QStringLiteral("\tKASIYER\treddedildi")), qPrintable(logLines().last()));

    // Given the right on this till.
    pos::PrinterSettings s = deviceSettings();
    // The right is kept in the till's printer settings; once saved, the counter honours it on the
    // next click without being reopened.
    s.drawerUsers << f.firma->userId();
    QVERIFY(s.save());
    button(w.get(), "bt_cekmece")->click();
    QCOMPARE(answers.boxes().size(), 1);
    escposreader::Printout out = escposreader::read(readFile(m_device));
    QCOMPARE(out.pulses.size(), 1);
    QCOMPARE(out.pulses.first().onUnits, 50); // 100 ms in 2 ms units
    QVERIFY(out.lines.isEmpty());
    QVERIFY(logLines().last().contains(QStringLiteral("\tKASIYER\taçıldı")));
    // The first field is parsed as yyyy-MM-dd HH:mm:ss and must lie within a minute of now.
    const QDateTime logged = QDateTime::fromString(logLines().last().section(u'\t', 0, 0), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QVERIFY(qAbs(logged.secsTo(QDateTime::currentDateTime())) < 60);

    // An administrator always may; a printer without a drawer says so.
    f.login(QStringLiteral("YONETICI"));
    // With the list cleared, the administrator can still open the drawer, which shows that
    // administrators need no tick.
    s.drawerUsers.clear();
    s.drawer = false;
    QVERIFY(s.save());
    button(w.get(), "bt_cekmece")->click();
    // The drawerless printer adds one message, bringing the count to 2.
    QCOMPARE(answers.boxes().size(), 2);
    QVERIFY(answers.last().text.contains(QStringLiteral("çekmece tanımlı değil")));
    s.drawer = true;
    QVERIFY(s.save());
    button(w.get(), "bt_cekmece")->click();
    // The drawer opens without a new message, and the device now holds two pulses in all.
    QCOMPARE(answers.boxes().size(), 2);
    QCOMPARE(escposreader::read(readFile(m_device)).pulses.size(), 2);
    QVERIFY(logLines().last().contains(QStringLiteral("\tYONETICI\taçıldı")));

    // Nothing printed yet at this till: nothing to reprint.
    button(w.get(), "bt_son_fis")->click();
    QCOMPARE(answers.last().text, QStringLiteral("Yazdırılacak fiş yok."));
}

void TstFisYazici::settingsPage()
{
    ui::ScriptedResponder answers;
    // The window is created bare and deleted by hand after each half.
    auto* dlg = new TFrm_Tanimlar;
    dlg->show();
    auto* page = dlg->findChild<pos::PrinterSettingsPage*>(QStringLiteral("tab_fis_yazici"));
    QVERIFY(page);
    QVERIFY(dlg->findChild<QTabWidget*>(QStringLiteral("tab_ayarlar")));
    auto* baglanti = page->findChild<QComboBox*>("cb_baglanti");
    baglanti->setCurrentIndex(baglanti->findData(int(pos::PrinterSettings::Connection::Device)));
    page->findChild<QLineEdit*>("ed_aygit")->setText(m_device);
    auto* genislik = page->findChild<QComboBox*>("cb_genislik");
    genislik->setCurrentIndex(genislik->findData(32));
    auto* kod = page->findChild<QComboBox*>("cb_kod_sayfasi");
    kod->setCurrentIndex(kod->findData(61));
    page->findChild<QCheckBox*>("chk_kes")->setChecked(false);
    page->findChild<QCheckBox*>("chk_cekmece")->setChecked(true);
    page->findChild<QLineEdit*>("ed_logo")->setText(QStringLiteral("ÖRNEK"));
    // Blank lines and surrounding spaces are dropped on saving, as the footer check below shows.
    page->findChild<QPlainTextEdit*>("ed_alt_bilgi")->setPlainText(QStringLiteral("Teşekkürler\n\n  İyi günler  "));
    auto* users = page->findChild<QListWidget*>("lst_cekmece_kullanicilari");
    QCOMPARE(users->count(), 1); // administrators need no tick
    QVERIFY(users->item(0)->text().startsWith(QStringLiteral("KASIYER")));
    users->item(0)->setCheckState(Qt::Checked);

    // "Test Sayfası" prints what the page shows, before anything is kept.
    button(page, "bt_test_sayfasi")->click();
    QCOMPARE(answers.boxes().size(), 1);
    QCOMPARE(answers.last().caption, QStringLiteral("Bilgi"));
    // One code-page selection per candidate, plus one back to the chosen page.
    QCOMPARE(escposreader::read(readFile(m_device)).codePages.size(), pos::escpos::candidates().size() + 1);
    QVERIFY(!QFile::exists(pos::PrinterSettings::defaultFile()));

    // Kaydet closes the window and writes every field, which load then reads back.
    button(dlg, "bt_kaydet")->click();
    QVERIFY(!dlg->isVisible());
    const pos::PrinterSettings s = pos::PrinterSettings::load();
    QCOMPARE(int(s.connection), int(pos::PrinterSettings::Connection::Device));
    QCOMPARE(s.device, m_device);
    QCOMPARE(s.width, 32);
    QCOMPARE(s.codePage, 61);
    QVERIFY(!s.cut);
    QVERIFY(s.drawer);
    QCOMPARE(s.logo, QStringLiteral("ÖRNEK"));
    QCOMPARE(s.footer, (QStringList{QStringLiteral("Teşekkürler"), QStringLiteral("İyi günler")}));
    QCOMPARE(s.drawerUsers.size(), 1);
    delete dlg;

    // "İptal" keeps nothing; an incomplete connection is refused and the window stays.
    dlg = new TFrm_Tanimlar;
    dlg->show();
    page = dlg->findChild<pos::PrinterSettingsPage*>(QStringLiteral("tab_fis_yazici"));
    // The reopened page shows the saved code page 61.
    QCOMPARE(page->findChild<QComboBox*>("cb_kod_sayfasi")->currentData().toInt(), 61);
    baglanti = page->findChild<QComboBox*>("cb_baglanti");
    baglanti->setCurrentIndex(baglanti->findData(int(pos::PrinterSettings::Connection::Network)));
    // An empty network address is refused with a message, and the window stays open.
    page->findChild<QLineEdit*>("ed_adres")->clear();
    button(dlg, "bt_kaydet")->click();
    QCOMPARE(answers.last().text, QStringLiteral("Fiş yazıcısının ağ adresini giriniz !"));
    QVERIFY(dlg->isVisible());
    button(dlg, "bt_iptal")->click();
    // İptal leaves the saved connection at Device.
    QCOMPARE(int(pos::PrinterSettings::load().connection), int(pos::PrinterSettings::Connection::Device));
    delete dlg;
}

void TstFisYazici::withoutPrinterTheTemplatePrints()
{
    // No receipt printer: the counter has neither command and the report template prints as before.
    w = counter::openCounter(80, false);
    // No printer settings were saved since init emptied the directory, so neither printer button
    // exists.
    QVERIFY(!button(w.get(), "bt_son_fis"));
    QVERIFY(!button(w.get(), "bt_cekmece"));
    sell(1);
    // The report template is renamed away and renamed back right after paying, before any check
    // that could end the test early.
    const QString receipt = store::runtimeDir() + QStringLiteral("/Rapor/Satis_Fisi.fr3");
    QVERIFY(QFile::rename(receipt, receipt + ".yok"));
    ui::ScriptedResponder answers;
    const auto dlg = pay(Nakit);
    QFile::rename(receipt + ".yok", receipt);
    QVERIFY(dlg->paid());
    // The sale is still paid, and the first message reports the missing template.
    QVERIFY(answers.boxes().first().text.startsWith(QStringLiteral("Rapor şablonu bulunamadı")));
    // Without a receipt printer, no last-receipt file is written and the device stays empty.
    QVERIFY(!QFile::exists(pos::ReceiptPrinter::lastReceiptFile()));
    QCOMPARE(readFile(m_device), QByteArray());
}

QTEST_MAIN(TstFisYazici)
#include "tst_fis_yazici.moc"
