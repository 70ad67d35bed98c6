// "Günlük Kur": reading the bank's pages, the plausibility rule, and the window fetching from
// a web server of the test's own (127.0.0.1), saving into the KUR row and opened from the
// main window and from the cash payment window.
#include "pos/counterfixture.h"
#include "reports/modal.h"

#include "pos/nakit_satis.h"
#include "pos/ozel_barkod.h"
#include "pos/registration.h"
#include "shell/kur.h"
#include "shell/mainform.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"

#include <QLabel>
#include <QSettings>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

#include <cmath>
#include <limits>

using shell::kur::Plausibility;

namespace {

// A small web server: each path answers with a status and a body, or never answers.
class WebServer : public QObject {
public:
    // Page describes one canned answer: an HTTP status and a body. With silent set, the request is
    // read and recorded but never answered, so the client runs into its own timeout.
    struct Page {
        int status = 200;
        QByteArray body;
        bool silent = false;
    };

    // The server listens on the loopback address. No port is given, so the system picks a free
    // one, which base() reports. A failed listen fails the test through QVERIFY.
    WebServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // A single newConnection signal can stand for several queued connections, so the loop
            // takes them all, and each socket gets its own readyRead handler.
            while (QTcpSocket* s = m_server.nextPendingConnection())
                connect(s, &QTcpSocket::readyRead, this, [this, s] { serve(s); });
        });
    }
    void page(const QString& path, Page p) { m_pages.insert(path, p); }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }
    QStringList requested() const { return m_requested; }

private:
    // serve collects a socket's bytes until the blank line that ends the headers, because a
    // request can arrive in more than one readyRead. It takes the path as the second
    // space-separated word, e.g. "GET /kurlar/today.xml HTTP/1.1" gives "/kurlar/today.xml", and
    // records it even for silent pages.
    void serve(QTcpSocket* s)
    {
        QByteArray& in = m_pending[s];
        in += s->readAll();
        if (!in.contains("\r\n\r\n"))
            return;
        const QString path = QString::fromLatin1(in.split(' ').value(1));
        m_requested << path;
        // The buffered bytes are dropped once the headers are complete, so a later request on the
        // same socket is parsed from scratch.
        m_pending.remove(s);
        // An unregistered path is answered with 404 and a small HTML body.
        const Page p = m_pages.value(path, Page{404, "<html>yok</html>", false});
        if (p.silent)
            return; // keeps the connection open and says nothing
        // Every status other than 200 gets the reason phrase "Not Found". Content-Length and
        // "Connection: close" let the client end the response without waiting for more data.
        const QByteArray head = "HTTP/1.1 " + QByteArray::number(p.status) + (p.status == 200 ? " OK" : " Not Found") +
                                "\r\nContent-Length: " + QByteArray::number(p.body.size()) + "\r\nConnection: close\r\n\r\n";
        s->write(head + p.body);
        s->disconnectFromHost();
    }

    QTcpServer m_server;
    QHash<QString, Page> m_pages;
    QHash<QTcpSocket*, QByteArray> m_pending;
    QStringList m_requested;
};

// bulletin builds an XML rate bulletin holding USD, then JPY quoted per 100, then EUR. The USD
// selling rate fills %1, the EUR selling rate %2 and the Tarih attribute %3, so a test can blank,
// rescale or corrupt one value at a time.
QByteArray bulletin(const QString& usd, const QString& eur, const QString& day = QStringLiteral("12.12.2026"))
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
               "<?xml-stylesheet type=\"text/xsl\" href=\"isokur.xsl\"?>\n"
               "<Tarih_Date Tarih=\"%3\" Date=\"12/12/2026\" Bulten_No=\"2026/235\">\n"
               "<Currency CrossOrder=\"0\" Kod=\"USD\" CurrencyCode=\"USD\"><Unit>1</Unit><Isim>ABD DOLARI</Isim>"
               "<CurrencyName>US DOLLAR</CurrencyName><ForexBuying>34.0001</ForexBuying><ForexSelling>%1</ForexSelling>"
               "<BanknoteBuying>34.0</BanknoteBuying><BanknoteSelling>34.5</BanknoteSelling></Currency>\n"
               "<Currency CrossOrder=\"2\" Kod=\"JPY\" CurrencyCode=\"JPY\"><Unit>100</Unit><Isim>JAPON YENİ</Isim>"
               "<ForexBuying>22.1</ForexBuying><ForexSelling>22.3</ForexSelling></Currency>\n"
               "<Currency CrossOrder=\"9\" Kod=\"EUR\" CurrencyCode=\"EUR\"><Unit>1</Unit><Isim>EURO</Isim>"
               "<ForexBuying>36.0001</ForexBuying><ForexSelling>%2</ForexSelling></Currency>\n"
               "</Tarih_Date>\n")
        .arg(usd, eur, day)
        .toUtf8();
}

// The daily page as text: buying rate in the first 13 characters after the name, selling from the 14th.
QString dailyPage(const QString& usdSell, const QString& eurSell)
{
    // Each selling value is padded so the next column starts where it did: 7 characters plus six
    // spaces on the dollar line and 8 plus five on the euro line both give 13.
    return QStringLiteral("<html><body><pre>\nT.C. MERKEZ BANKASI  Tarih: 11.12.2026\n"
                          "1 ABD DOLARI         34.0000      %1      34.0000      34.2000\n"
                          "1 AVUSTRALYA DOLARI  22.0000      22.1000\n"
                          "1 EURO               36.0000      %2     36.0000      36.6000\n"
                          "</pre></body></html>\n")
        .arg(usdSell.leftJustified(7), eurSell.leftJustified(8));
}

} // namespace

// Each row-driven pair (_data plus test) covers one pure reading or checking function. The fetch
// tests drive the real window against a WebServer of their own, through the address written into
// Kur.ini.
class TstKur : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void init();
    void cleanup();

    void rateText_data();
    void rateText();
    void bulletinXml_data();
    void bulletinXml();
    void ratesPage_data();
    void ratesPage();
    void plausibility_data();
    void plausibility();

    void fetch_data();
    void fetch();
    void cancelAfterFetchKeepsTheRow();
    void typedRateIsForToday();
    void commandsOpenModally();
    void cashWindowRecomputesAfterSave();

private:
    // Runs "Kur Al" against the server and waits for its end.
    void kurAl(TFrm_Kur& w)
    {
        // The fetch is asynchronous. The 10 s wait is longer than both timeouts pointAt writes
        // (700 ms and the default 5000 ms), so a silent server ends the fetch before the test
        // gives up.
        w.findChild<QPushButton*>("bt_kur_al")->click();
        QTRY_VERIFY_WITH_TIMEOUT(!w.isFetching(), 10000);
    }
    void pointAt(const QString& base, int timeoutMs = 5000)
    {
        // Kur.ini holds the base address and the timeout in milliseconds. sync writes the file
        // before the window is built and reads it.
        QSettings ini(store::settingsFile(QStringLiteral("Kur.ini")), QSettings::IniFormat);
        ini.setValue(QStringLiteral("KUR/Adres"), base);
        ini.setValue(QStringLiteral("KUR/Zaman Asimi"), timeoutMs);
        ini.sync();
    }
    // The fixture returns rows as maps with upper-case column names, and only the first row of kur
    // is checked.
    QVariantMap storedRow() const { return f.rows(QStringLiteral("select usd, euro, tarih from kur")).value(0); }

    counter::Fixture f;
};

void TstKur::initTestCase()
{
    // The fixture is built once. Its pristine state gets stock item T1 priced 100 and the earlier
    // rates 30 and 32.5, and every test starts from that state again.
    f.build();
    f.executePristine(QStringLiteral("insert into stok (id, stok_adi, barkod, kdv, hizli_satis_fiyat, hizli_satis_kdv_durum) "
                                     "values (gen_id(gen_stok_id, 1), 'DENEME ÜRÜNÜ', 'T1', 20, 100, 2)"));
    // The rates a company had before: 30 and 32.5 for the first of December.
    f.executePristine(QStringLiteral("update kur set usd = 30, euro = 32.5, tarih = '2026-12-01'"));
    // The settings folder lies inside the fixture's runtime directory, so Kur.ini written by the
    // tests stays there.
    store::setSettingsDir(f.runtime.filePath(QStringLiteral("Ayarlar")));
}

void TstKur::init()
{
    f.fresh();
    // Removing Kur.ini means a test that never calls pointAt does not inherit the address or
    // timeout of an earlier test.
    QFile::remove(store::settingsFile(QStringLiteral("Kur.ini")));
}

// After every test the window's shared mode must be back to Kapali, so each window that was opened
// was also closed.
void TstKur::cleanup() { QCOMPARE(TFrm_Kur::Mod, int(TFrm_Kur::Kapali)); }

void TstKur::rateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value"); // -1: not a rate
    QTest::newRow("point") << "34.1849" << 34.1849;
    QTest::newRow("comma") << "34,1849" << 34.1849;
    QTest::newRow("blanks") << "  7 " << 7.0;
    QTest::newRow("empty") << "" << -1.0;
    // A text with both a point and a comma, as in "1.234,5", is refused rather than read as a
    // thousands group.
    QTest::newRow("thousands") << "1.234,5" << -1.0;
    QTest::newRow("sign") << "-3" << -1.0;
    QTest::newRow("word") << "YOK" << -1.0;
    // Text after a line break makes the value unreadable instead of being cut off at the break.
    QTest::newRow("cut off") << "34.18\n1" << -1.0;
}

void TstKur::rateText()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    const std::optional<double> v = shell::kur::parseRateText(text);
    // A parsed value must exist exactly for the rows whose value is not -1.
    QCOMPARE(v.has_value(), value >= 0);
    if (v)
        QCOMPARE(*v, value);
}

void TstKur::bulletinXml_data()
{
    QTest::addColumn<QByteArray>("xml");
    QTest::addColumn<double>("usd");
    QTest::addColumn<double>("euro");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("error"); // part of the message; empty when it reads
    QTest::newRow("selling rates") << bulletin("34.1849", "36.9512") << 34.1849 << 36.9512 << QDate(2026, 12, 12) << "";
    QByteArray perHundred = bulletin("3418.49", "36.9512");
    // Only the dollar's unit becomes 100, so the selling rate 3418.49 is divided by the unit:
    // 3418.49 / 100 = 34.1849.
    perHundred.replace("<Unit>1</Unit><Isim>ABD", "<Unit>100</Unit><Isim>ABD");
    QTest::newRow("quoted per 100 units") << perHundred << 34.1849 << 36.9512 << QDate(2026, 12, 12) << "";
    QByteArray noEuro = bulletin("34.1849", "36.9512");
    // Both Kod and CurrencyCode are renamed, so neither attribute still names the euro.
    noEuro.replace("CurrencyCode=\"EUR\"", "CurrencyCode=\"GBP\"").replace("Kod=\"EUR\"", "Kod=\"GBP\"");
    QTest::newRow("no euro") << noEuro << 0.0 << 0.0 << QDate() << "EURO kuru yok";
    QTest::newRow("empty selling") << bulletin("", "36.9512") << 0.0 << 0.0 << QDate() << "USD satış kuru okunamadı";
    // Cutting the XML after 300 bytes leaves an unterminated element, and the error names the line
    // ("satır").
    QTest::newRow("cut off") << bulletin("34.1849", "36.9512").left(300) << 0.0 << 0.0 << QDate() << "okunamadı (satır";
    QTest::newRow("a web page") << QByteArray("<html><body>Bakımdayız</body></html>") << 0.0 << 0.0 << QDate()
                                << "kur bülteni değil";
    QTest::newRow("nothing") << QByteArray() << 0.0 << 0.0 << QDate() << "boş";
}

void TstKur::bulletinXml()
{
    QFETCH(QByteArray, xml);
    QFETCH(double, usd);
    QFETCH(double, euro);
    QFETCH(QDate, date);
    QFETCH(QString, error);
    const shell::kur::ParsedRates r = shell::kur::parseBulletinXml(xml);
    // Error rows check only that the message contains the expected part. Other rows must read, and
    // QCOMPARE compares the doubles with Qt's fuzzy comparison.
    if (!error.isEmpty()) {
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.usd, usd);
    QCOMPARE(r.euro, euro);
    QCOMPARE(r.date, date);
}

void TstKur::ratesPage_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<double>("usd");
    QTest::addColumn<double>("euro");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("error");
    QTest::newRow("selling from the 14th") << dailyPage("34.1000", "36.5000") << 34.1 << 36.5 << QDate(2026, 12, 11) << "";
    QTest::newRow("decimal comma") << dailyPage("34,1000", "36,5000") << 34.1 << 36.5 << QDate(2026, 12, 11) << "";
    QString noDay = dailyPage("34.1000", "36.5000");
    noDay.replace(QStringLiteral("11.12.2026"), QStringLiteral("bugün"));
    // A page without a readable day still gives both rates and an invalid QDate.
    QTest::newRow("no day on the page") << noDay << 34.1 << 36.5 << QDate() << "";
    QString shortLine = QStringLiteral("1 ABD DOLARI         34.0000      34.1000\n1 EURO               36.0000      36.5000\n");
    // A selling rate that ends its line, with no columns after it, is still read.
    QTest::newRow("rate ends its line") << shortLine << 34.1 << 36.5 << QDate() << "";
    QTest::newRow("no dollar") << QStringLiteral("<html>Sayfa taşındı</html>") << 0.0 << 0.0 << QDate() << "\"1 ABD DOLARI\"";
    QString noEuro = dailyPage("34.1000", "36.5000");
    noEuro.replace(QStringLiteral("1 EURO"), QStringLiteral("1 AVRO"));
    QTest::newRow("no euro") << noEuro << 0.0 << 0.0 << QDate() << "\"1 EURO\"";
    // The labels are present but the rates are in table cells rather than at fixed columns, so the
    // dollar's selling rate cannot be read.
    QTest::newRow("layout changed") << QStringLiteral("<td>1 ABD DOLARI</td><td>34.0000</td><td>34.1000</td> 1 EURO")
                                    << 0.0 << 0.0 << QDate() << "USD satış kuru okunamadı";
}

void TstKur::ratesPage()
{
    QFETCH(QString, page);
    QFETCH(double, usd);
    QFETCH(double, euro);
    QFETCH(QDate, date);
    QFETCH(QString, error);
    const shell::kur::ParsedRates r = shell::kur::parseRatesPage(page);
    if (!error.isEmpty()) {
        QVERIFY2(r.error.contains(error), qPrintable(r.error));
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.error));
    QCOMPARE(r.usd, usd);
    QCOMPARE(r.euro, euro);
    QCOMPARE(r.date, date);
}

// A new rate is asked about when it is more than twice or less than half the stored one, and both
// bounds count as plausible: with 30 stored, 60 and 15 pass, while 60.01 and 14.99 are asked
// about. A stored 0 means there is nothing to compare with. Zero, negative, NaN and infinite rates
// are invalid even then.
void TstKur::plausibility_data()
{
    QTest::addColumn<double>("rate");
    QTest::addColumn<double>("stored");
    QTest::addColumn<int>("verdict");
    const int ok = int(Plausibility::Ok), invalid = int(Plausibility::Invalid), ask = int(Plausibility::AskUser);
    QTest::newRow("close") << 34.5 << 30.0 << ok;
    QTest::newRow("twice") << 60.0 << 30.0 << ok;
    QTest::newRow("half") << 15.0 << 30.0 << ok;
    QTest::newRow("more than twice") << 60.01 << 30.0 << ask;
    QTest::newRow("less than half") << 14.99 << 30.0 << ask;
    // A shifted decimal point gives ten times the stored rate, well past twice, so the user is
    // asked.
    QTest::newRow("point slipped") << 341.849 << 34.1849 << ask;
    QTest::newRow("first rate") << 34.5 << 0.0 << ok;
    QTest::newRow("zero") << 0.0 << 30.0 << invalid;
    QTest::newRow("negative") << -34.5 << 30.0 << invalid;
    QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << 30.0 << invalid;
    QTest::newRow("infinite") << std::numeric_limits<double>::infinity() << 0.0 << invalid;
}

void TstKur::plausibility()
{
    QFETCH(double, rate);
    QFETCH(double, stored);
    QFETCH(int, verdict);
    QCOMPARE(int(shell::kur::checkRate(rate, stored)), verdict);
}

void TstKur::fetch_data()
{
    QTest::addColumn<QString>("xml");  // "ok", "absurd", "zero", "404", "broken", "silent", "none" (no server)
    QTest::addColumn<QString>("html"); // "ok", "404", "broken"
    QTest::addColumn<bool>("answer");  // to the question about a far-off rate
    QTest::addColumn<double>("usd");   // what the row holds after "Tamam"
    QTest::addColumn<double>("euro");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("message"); // part of the one message box; empty: none
    QTest::addColumn<QStringList>("asked");
    const QDate before(2026, 12, 1);
    // The XML bulletin is always requested first, and the HTML page is requested only when the
    // bulletin gives no rates.
    const QStringList both = {"/kurlar/today.xml", "/kurlar/today.html"}, xmlOnly = {"/kurlar/today.xml"};
    QTest::newRow("bulletin") << "ok" << "ok" << true << 34.1849 << 36.9512 << QDate(2026, 12, 12) << "" << xmlOnly;
    QTest::newRow("no bulletin: the page") << "404" << "ok" << true << 34.1 << 36.5 << QDate(2026, 12, 11) << "" << both;
    QTest::newRow("broken bulletin: the page") << "broken" << "ok" << true << 34.1 << 36.5 << QDate(2026, 12, 11) << "" << both;
    // When both sources fail, one message is shown and the window keeps the stored 30 and 32.5 of
    // the first of December.
    QTest::newRow("both broken") << "broken" << "broken" << true << 30.0 << 32.5 << before
                                 << "beklenen biçimde değil" << both;
    QTest::newRow("neither there") << "404" << "404" << true << 30.0 << 32.5 << before << "HTTP 404" << both;
    // The far-off dollar rate 341.849 against the stored 30 prompts one question. A queued "Hayır"
    // keeps the old values, and on the accepted row the empty queue takes the new rate.
    QTest::newRow("absurd rate refused") << "absurd" << "ok" << false << 30.0 << 32.5 << before
                                         << "kayıtlı kurdan (30,000000) çok farklı" << xmlOnly;
    QTest::newRow("absurd rate accepted") << "absurd" << "ok" << true << 341.849 << 36.9512 << QDate(2026, 12, 12)
                                          << "kayıtlı kurdan (30,000000) çok farklı" << xmlOnly;
    // A zero rate is invalid and is refused without a question, and the page is not tried.
    QTest::newRow("zero rate") << "zero" << "ok" << true << 30.0 << 32.5 << before << "USD kuru geçersiz" << xmlOnly;
    // The server is destroyed before the window fetches, so the connection is refused and nothing
    // can be recorded as requested.
    QTest::newRow("no server") << "none" << "ok" << true << 30.0 << 32.5 << before << "bağlantıyı kabul etmedi" << QStringList();
    // The silent bulletin never answers, and the 700 ms timeout ends the fetch with a message.
    QTest::newRow("server silent") << "silent" << "ok" << true << 30.0 << 32.5 << before << "zaman aşımı" << xmlOnly;
}

// Whatever the server does, the row holds either the rates read from the bank or what it held.
void TstKur::fetch()
{
    QFETCH(QString, xml);
    QFETCH(QString, html);
    QFETCH(bool, answer);
    QFETCH(double, usd);
    QFETCH(double, euro);
    QFETCH(QDate, date);
    QFETCH(QString, message);
    QFETCH(QStringList, asked);

    // The server is held by pointer so the "none" row can destroy it while keeping its base
    // address.
    auto server = std::make_unique<WebServer>();
    const QHash<QString, WebServer::Page> xmlPages = {
        {"ok", {200, bulletin("34.1849", "36.9512"), false}},
        {"absurd", {200, bulletin("341.849", "36.9512"), false}},
        {"zero", {200, bulletin("0.0000", "36.9512"), false}},
        {"404", {404, "<html>Not Found</html>", false}},
        {"broken", {200, "<Tarih_Date Tarih=\"12.12.2026\"><Currency Kod=\"USD\">", false}},
        {"silent", {200, {}, true}},
    };
    const QHash<QString, WebServer::Page> htmlPages = {
        {"ok", {200, dailyPage("34.1000", "36.5000").toUtf8(), false}},
        {"404", {404, "<html>Not Found</html>", false}},
        {"broken", {200, "<html><body>Sistem bakımda</body></html>", false}},
    };
    server->page("/kurlar/today.xml", xmlPages.value(xml));
    server->page("/kurlar/today.html", htmlPages.value(html));
    QString base = server->base();
    if (xml == "none")
        server.reset(); // the port is closed again: nobody listens there
    // 700 ms keeps the silent row short while staying inside kurAl's 10 s wait.
    pointAt(base, 700);

    ui::ScriptedResponder answers;
    if (!answer)
        answers.enqueue(ui::MessageButton::No);
    TFrm_Kur w;
    w.show();
    // The window shows the stored rate with six decimals and a decimal comma, and the stored date
    // as dd.MM.yyyy.
    QCOMPARE(w.findChild<ui::NumberEdit*>("ed_usd")->text().trimmed(), QStringLiteral("30,000000"));
    QCOMPARE(w.findChild<QLabel*>("lb_tarih")->text(), QStringLiteral("01.12.2026"));
    kurAl(w);
    if (message.isEmpty()) {
        QCOMPARE(answers.texts(), QStringList());
    } else {
        QCOMPARE(answers.texts().size(), 1);
        QVERIFY2(answers.texts().first().contains(message), qPrintable(answers.texts().first()));
    }
    // The requested paths are checked only while the server still exists.
    if (server)
        QCOMPARE(server->requested(), asked);
    // What the window shows is what "Tamam" stores, and the row took nothing before it.
    QCOMPARE(w.findChild<ui::NumberEdit*>("ed_usd")->number(), usd);
    QCOMPARE(w.findChild<QLabel*>("lb_tarih")->text(), date.toString(QStringLiteral("dd.MM.yyyy")));
    // Fetching changes only the window: the row keeps 30 until "Tamam".
    QCOMPARE(storedRow().value("USD").toDouble(), 30.0);
    w.findChild<QPushButton*>("bt_tamam")->click();
    // "Tamam" adds no second box, so a rate the user already accepted is not asked about again.
    QCOMPARE(answers.texts().size(), message.isEmpty() ? 0 : 1); // an accepted rate is not asked about twice
    const QVariantMap row = storedRow();
    QCOMPARE(row.value("USD").toDouble(), usd);
    QCOMPARE(row.value("EURO").toDouble(), euro);
    QCOMPARE(row.value("TARIH").toDate(), date);
    QVERIFY(!w.isVisible());
}

void TstKur::cancelAfterFetchKeepsTheRow()
{
    WebServer server;
    server.page("/kurlar/today.xml", {200, bulletin("34.1849", "36.9512"), false});
    pointAt(server.base());
    ui::ScriptedResponder answers;
    TFrm_Kur w;
    w.show();
    kurAl(w);
    QCOMPARE(w.findChild<ui::NumberEdit*>("ed_euro")->number(), 36.9512);
    // F3 closes the window as "İptal" does, and neither the database row nor Tbl_Kur takes the
    // fetched rates.
    QTest::keyClick(&w, Qt::Key_F3);
    QVERIFY(!w.isVisible());
    QCOMPARE(storedRow().value("USD").toDouble(), 30.0);
    QCOMPARE(storedRow().value("TARIH").toDate(), QDate(2026, 12, 1));
    QCOMPARE(f.dm->Tbl_Kur->value("EURO").toDouble(), 32.5);
    QVERIFY(answers.boxes().isEmpty());
}

void TstKur::typedRateIsForToday()
{
    ui::ScriptedResponder answers;
    TFrm_Kur w;
    w.show();
    auto* usd = w.findChild<ui::NumberEdit*>("ed_usd");
    usd->setFocus();
    usd->selectAll();
    // Typing a rate by hand sets the date label to today, since the rate no longer comes from a
    // dated bulletin.
    QTest::keyClicks(usd, QStringLiteral("31,25"));
    QCOMPARE(w.findChild<QLabel*>("lb_tarih")->text(), QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")));
    // Far from the stored rate: asked, and "Hayır" keeps the window open with nothing saved.
    auto* euro = w.findChild<ui::NumberEdit*>("ed_euro");
    euro->setFocus();
    euro->selectAll();
    // 325 against the stored 32.5 is ten times the old euro rate, so F2, which saves as "Tamam"
    // does, asks first.
    QTest::keyClicks(euro, QStringLiteral("325"));
    answers.enqueue(ui::MessageButton::No);
    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(w.isVisible());
    QCOMPARE(answers.texts().size(), 1);
    QVERIFY(answers.texts().first().startsWith(QStringLiteral("EURO kuru (325,000000)")));
    QCOMPARE(storedRow().value("EURO").toDouble(), 32.5);
    euro->selectAll();
    // 33 and 31.25 are both within range of the stored rates, so F2 saves without a question and
    // stamps today's date.
    QTest::keyClicks(euro, QStringLiteral("33"));
    QTest::keyClick(&w, Qt::Key_F2);
    QVERIFY(!w.isVisible());
    QCOMPARE(storedRow().value("USD").toDouble(), 31.25);
    QCOMPARE(storedRow().value("EURO").toDouble(), 33.0);
    QCOMPARE(storedRow().value("TARIH").toDate(), QDate::currentDate());
}

// "Günlük Kur Girişi" and "Özel Barkod Tanımları" of the main window hold it until they close.
void TstKur::commandsOpenModally()
{
    // The pos windows are registered before the main window runs commands that open them.
    pos::registerWindows();
    TFrm_Ana_Form main;
    int mode = -1;
    // The handler runs while the window is shown modally, and run returns only after it has
    // closed, so happened() and the mode are checked afterwards.
    testsupport::OnModal<TFrm_Kur> kur([&](TFrm_Kur* w) {
        mode = TFrm_Kur::Mod;
        w->findChild<QPushButton*>("bt_iptal")->click();
    });
    main.run(shell::Cmd::GunlukKurGirisi);
    QVERIFY(kur.happened());
    QCOMPARE(mode, int(TFrm_Kur::AnaForm));
    // The instance clears only while events are processed, so QTRY_VERIFY keeps processing them
    // until it is gone.
    QTRY_VERIFY(!TFrm_Kur::instance);

    QString title;
    testsupport::OnModal<TFrm_Ozel_Barkod> barkod([&](TFrm_Ozel_Barkod* w) {
        title = w->windowTitle();
        w->close();
    });
    main.run(shell::Cmd::OzelBarkodTanimlari);
    QVERIFY(barkod.happened());
    QCOMPARE(title, QStringLiteral("Özel Barkod Tanımları"));
    QTRY_VERIFY(!TFrm_Ozel_Barkod::instance);
}

void TstKur::cashWindowRecomputesAfterSave()
{
    // With both rates 0, the cash window has no rate to convert with and hides the foreign totals.
    // Tbl_Kur is closed after the direct update to the table.
    f.execute(QStringLiteral("update kur set usd = 0, euro = 0, tarih = null"));
    f.dm->Tbl_Kur->close();
    auto w = counter::openCounter(80, false);
    counter::scan(w.get(), QStringLiteral("T1")); // 100,00
    {
        // The responder absorbs any message the cash payment window shows while it is open.
        ui::ScriptedResponder quiet;
        TFrm_Nakit_Satis d(w->sale(), w.get());
        QVERIFY(d.findChild<QLineEdit*>("ed_usd")->isHidden());
        int mode = -1;
        bool seen = false;
        // whenShown sets seen once the rate window appears. Opened from here, the window's mode is
        // NakitOdeme.
        counter::whenShown<TFrm_Kur>(
            [&](TFrm_Kur* k) {
                mode = TFrm_Kur::Mod;
                k->findChild<ui::NumberEdit*>("ed_usd")->setNumber(40);
                k->findChild<ui::NumberEdit*>("ed_euro")->setNumber(50);
                k->findChild<QPushButton*>("bt_tamam")->click();
            },
            &seen);
        counter::button(&d, "bt_kur")->click();
        QVERIFY(seen);
        QCOMPARE(mode, int(TFrm_Kur::NakitOdeme));
        QVERIFY(!d.findChild<QLineEdit*>("ed_usd")->isHidden());
        // The 100,00 sale is recomputed with the saved rates: 100 / 40 = 2,50 $ and 100 / 50 =
        // 2,00 €.
        QCOMPARE(d.findChild<QLineEdit*>("ed_usd")->text(), QStringLiteral("2,50 $"));
        QCOMPARE(d.findChild<QLineEdit*>("ed_euro")->text(), QStringLiteral("2,00 €"));

        // "İptal" leaves the totals as they were.
        counter::whenShown<TFrm_Kur>([&](TFrm_Kur* k) {
            k->findChild<ui::NumberEdit*>("ed_usd")->setNumber(80);
            k->findChild<QPushButton*>("bt_iptal")->click();
        });
        // "İptal" after typing 80 leaves both the totals and the stored dollar rate of 40.
        counter::button(&d, "bt_kur")->click();
        QCOMPARE(d.findChild<QLineEdit*>("ed_usd")->text(), QStringLiteral("2,50 $"));
        QCOMPARE(f.scalar(QStringLiteral("select usd from kur")).toDouble(), 40.0);
    }
    // A second responder absorbs any message while the counter window closes.
    ui::ScriptedResponder quiet;
    counter::button(w.get(), "bt_kapat")->click();
}

QTEST_MAIN(TstKur)
#include "tst_kur.moc"
