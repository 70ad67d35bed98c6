/*
 * Gets the central bank's daily USD and EUR selling rates, or takes them typed by hand, and saves
 * them in the first row of Tbl_Kur. shell::kur holds the pure helpers: the source read from
 * Kur.ini, parsers for today.xml and the today.html fallback, and a plausibility check against the
 * stored rate. kur_p::Fetcher requests the XML first; if that fails with an answer from the server
 * it tries the HTML page, and it emits finished once with rates or an error. TFrm_Kur shows the
 * stored rates, runs the fetcher on Kur Al, asks the user about rates far from the stored ones,
 * and on Tamam writes and commits the row. The static run() opens at most one window modally and
 * reports whether rates were saved.
 */
#include "shell/kur.h"
#include "shell/kur_p.h"

#include "data/dataset.h"
#include "store/datamodule.h"
#include "store/numberformat.h"
#include "store/settings.h"
#include "ui/enterastab.h"
#include "ui/errorbox.h"
#include "ui/messageservice.h"
#include "ui/numberedit.h"
#include "ui/turkish.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QVBoxLayout>
#include <QXmlStreamReader>

#include <cmath>

namespace shell::kur {

namespace {
const QString kDefaultHost = QStringLiteral("https://www.tcmb.gov.tr");

QUrl below(const QUrl& base, const QString& path)
{
    QUrl u = base;
    QString p = u.path();
    if (!p.endsWith(u'/'))
        p += u'/';
    u.setPath(p + path);
    return u;
}

// The selling rate after a marker: trimmed rest, `length` characters from the 14th.
QString sliceAfter(const QString& page, const QString& marker, int length, bool* found)
{
    // Only the first occurrence of the marker is used, and found reports whether the marker exists
    // even when the slice turns out empty.
    const int at = page.indexOf(marker);
    *found = at >= 0;
    if (at < 0)
        return {};
    // After the marker the rest is trimmed, and mid(13, length) takes the characters at indexes 13
    // through 13+length-1. With length 9 these are indexes 13 to 21.
    QString rate = page.mid(at + marker.size()).trimmed().mid(13, length);
    // A rate never runs into the next line: a row shorter than the slice must not lend it
    // the next row's first characters.
    const qsizetype eol = rate.indexOf(QRegularExpression(QStringLiteral("[\r\n]")));
    if (eol >= 0)
        rate.truncate(eol);
    return rate.trimmed();
}
} // namespace

QUrl RateSource::xmlUrl() const { return below(base, QStringLiteral("kurlar/today.xml")); }
QUrl RateSource::htmlUrl() const { return below(base, QStringLiteral("kurlar/today.html")); }

RateSource readRateSource()
{
    RateSource s;
    QSettings ini(store::settingsFile(QStringLiteral("Kur.ini")), QSettings::IniFormat);
    QString host = ini.value(QStringLiteral("KUR/Adres")).toString().trimmed();
    if (host.isEmpty())
        host = kDefaultHost;
    if (!host.contains(QStringLiteral("://")))
        host.prepend(QStringLiteral("https://"));
    s.base = QUrl(host);
    bool ok = false;
    // The timeout is in milliseconds and replaces the RateSource default only when it is a
    // positive integer; a zero, negative or non-numeric value is ignored.
    const int ms = ini.value(QStringLiteral("KUR/Zaman Asimi")).toInt(&ok);
    if (ok && ms > 0)
        s.timeoutMs = ms;
    return s;
}

std::optional<double> parseRateText(const QString& text)
{
    // The pattern accepts only digits with at most one decimal part after a dot or comma, with no
    // sign and no thousands separator. "36,1234" becomes 36.1234, while "1.234,56", "-1" and ""
    // are rejected.
    static const QRegularExpression number(QStringLiteral("^[0-9]+([.,][0-9]+)?$"));
    QString t = text.trimmed();
    if (!number.match(t).hasMatch())
        return std::nullopt;
    t.replace(u',', u'.');
    bool ok = false;
    const double v = t.toDouble(&ok);
    // A very long run of digits can match the pattern but overflow to infinity, which isfinite
    // rejects.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

ParsedRates parseBulletinXml(const QByteArray& xml)
{
    ParsedRates r;
    if (xml.trimmed().isEmpty()) {
        r.error = QStringLiteral("Kur bülteni boş geldi.");
        return r;
    }
    QXmlStreamReader in(xml);
    struct Found {
        QString selling;
        QString unit;
        bool seen = false;
    } usd, euro;
    Found* current = nullptr;
    bool root = false;
    while (!in.atEnd()) {
        in.readNext();
        if (in.isStartElement()) {
            const auto name = in.name();
            // The first start element decides the document: anything other than Tarih_Date ends
            // the parse with an error.
            if (!root) {
                root = true;
                if (name != u"Tarih_Date") {
                    r.error = QStringLiteral("Gelen sayfa Merkez Bankası kur bülteni değil.");
                    return r;
                }
                const auto a = in.attributes();
                // The date is read from Tarih as dd.MM.yyyy, then from Date as MM/dd/yyyy; if both
                // fail, the date stays invalid.
                r.date = QDate::fromString(a.value(QStringLiteral("Tarih")).toString(), QStringLiteral("dd.MM.yyyy"));
                if (!r.date.isValid())
                    r.date = QDate::fromString(a.value(QStringLiteral("Date")).toString(), QStringLiteral("MM/dd/yyyy"));
            } else if (name == u"Currency") {
                const auto a = in.attributes();
                QString code = a.value(QStringLiteral("CurrencyCode")).toString();
                if (code.isEmpty())
                    code = a.value(QStringLiteral("Kod")).toString();
                // Only USD and EUR blocks are tracked. ForexSelling and Unit elements outside
                // them, or inside other currencies, are skipped, and a currency that appears twice
                // overwrites its earlier values.
                current = code == u"USD" ? &usd : code == u"EUR" ? &euro : nullptr;
                if (current)
                    current->seen = true;
            } else if (current && name == u"ForexSelling") {
                current->selling = in.readElementText();
            } else if (current && name == u"Unit") {
                current->unit = in.readElementText();
            }
        } else if (in.isEndElement() && in.name() == u"Currency") {
            current = nullptr;
        }
    }
    // Malformed XML stops the loop, and the reader's line number and message go into the error.
    if (in.hasError()) {
        r.error = QStringLiteral("Kur bülteni okunamadı (satır %1: %2).").arg(in.lineNumber()).arg(in.errorString());
        return r;
    }
    const auto take = [&r](const Found& f, const QString& name, double* out) {
        if (!f.seen) {
            r.error = QStringLiteral("Kur bülteninde %1 kuru yok.").arg(name);
            return false;
        }
        const std::optional<double> v = parseRateText(f.selling);
        if (!v) {
            r.error = QStringLiteral("Kur bültenindeki %1 satış kuru okunamadı: \"%2\".").arg(name, f.selling.trimmed());
            return false;
        }
        // A missing unit counts as 1, while an unreadable or zero unit is an error. The rate is
        // per single unit: selling "3.4567" with Unit "100" gives 0.034567.
        const double unit = f.unit.trimmed().isEmpty() ? 1.0 : parseRateText(f.unit).value_or(0.0);
        if (unit <= 0) {
            r.error = QStringLiteral("Kur bültenindeki %1 birimi okunamadı: \"%2\".").arg(name, f.unit.trimmed());
            return false;
        }
        *out = *v / unit;
        return true;
    };
    // EUR is read only if USD succeeded, so the error always names the first currency that failed.
    if (take(usd, QStringLiteral("USD"), &r.usd))
        take(euro, QStringLiteral("EURO"), &r.euro);
    return r;
}

ParsedRates parseRatesPage(const QString& page)
{
    ParsedRates r;
    bool found = false;
    // USD takes a 9-character slice and EURO takes 10, both counted from the same offset after the
    // marker.
    const QString usd = sliceAfter(page, QStringLiteral("1 ABD DOLARI"), 9, &found);
    if (!found) {
        r.error = QStringLiteral("Kur sayfasında \"1 ABD DOLARI\" satırı bulunamadı.");
        return r;
    }
    const QString euro = sliceAfter(page, QStringLiteral("1 EURO"), 10, &found);
    if (!found) {
        r.error = QStringLiteral("Kur sayfasında \"1 EURO\" satırı bulunamadı.");
        return r;
    }
    const std::optional<double> u = parseRateText(usd);
    if (!u) {
        r.error = QStringLiteral("Kur sayfasındaki USD satış kuru okunamadı: \"%1\".").arg(usd);
        return r;
    }
    const std::optional<double> e = parseRateText(euro);
    if (!e) {
        r.error = QStringLiteral("Kur sayfasındaki EURO satış kuru okunamadı: \"%1\".").arg(euro);
        return r;
    }
    r.usd = *u;
    r.euro = *e;
    // The first dd.MM.yyyy match that is a real calendar day becomes the date; a match that is not
    // a real day is skipped and the search goes on. With no valid match, the date stays invalid.
    static const QRegularExpression day(QStringLiteral("\\b(\\d{2}\\.\\d{2}\\.\\d{4})\\b"));
    for (auto it = day.globalMatch(page); it.hasNext();) {
        const QDate d = QDate::fromString(it.next().captured(1), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid()) {
            r.date = d;
            break;
        }
    }
    return r;
}

Plausibility checkRate(double rate, double stored)
{
    if (!std::isfinite(rate) || rate <= 0)
        return Plausibility::Invalid;
    // A stored rate of 0 means there is no rate yet, so any positive rate passes. With 30 stored,
    // 61 and 14 are asked about, while 60 and 15 pass.
    if (stored > 0 && (rate > 2 * stored || rate < stored / 2))
        return Plausibility::AskUser;
    return Plausibility::Ok;
}

} // namespace shell::kur

// ---------------------------------------------------------------- fetching

namespace shell::kur_p {

using namespace shell::kur;

QString unreachableReason(QNetworkReply::NetworkError error, bool timedOut, int timeoutMs, const QString& qtText)
{
    // A timeout comes first because the abort it causes shows up as an ordinary error. 15000 ms
    // reads as "15" and 2500 ms as "2,5" in Turkish, to three significant digits.
    if (timedOut)
        return QStringLiteral("Sunucu %1 saniye içinde yanıt vermedi (zaman aşımı). İnternet bağlantınızı kontrol edin.")
            .arg(QLocale(QLocale::Turkish).toString(timeoutMs / 1000.0, 'g', 3));
    // Codes below 200 are the connection's and the proxy's; above, the server answered.
    if (error == QNetworkReply::NoError || int(error) >= 200)
        return {};
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Sunucu bağlantıyı kabul etmedi.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Sunucu bulunamadı. İnternet bağlantınızı kontrol edin.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Güvenli bağlantı kurulamadı (%1).").arg(qtText);
    default:
        return QStringLiteral("Bağlantı kurulamadı (%1).").arg(qtText);
    }
}

Fetcher::Fetcher(QObject* parent) : QObject(parent), m_nam(new QNetworkAccessManager(this))
{
    m_timer.setSingleShot(true);
    // Aborting the reply makes it emit finished; m_timedOut lets onFinished tell this apart from
    // any other cancel.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_reply) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
}

void Fetcher::start(const RateSource& source)
{
    // Any request still running is dropped first, so its answer cannot arrive in the middle of the
    // new fetch.
    abort();
    m_source = source;
    m_onXml = true;
    m_xmlProblem.clear();
    get(source.xmlUrl());
}

void Fetcher::abort()
{
    m_timer.stop();
    if (QNetworkReply* r = m_reply.data()) {
        // m_reply is cleared and the reply disconnected before abort, so the finished signal that
        // abort raises never reaches onFinished. A fetch cancelled here therefore ends without
        // emitting finished.
        m_reply = nullptr;
        r->disconnect(this);
        r->abort();
        r->deleteLater();
    }
}

void Fetcher::get(const QUrl& url)
{
    QNetworkRequest req(url);
    if (m_onXml) {
        req.setRawHeader("Accept", "application/xml, text/xml, */*");
    } else {
        req.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("text/html"));
        req.setRawHeader("Accept", "text/html, */*");
    }
    // Redirects are followed except those leading to a less secure scheme, such as from https to
    // http.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    m_timedOut = false;
    m_reply = m_nam->get(req);
    connect(m_reply, &QNetworkReply::finished, this, &Fetcher::onFinished);
    // The flag and the timer are reset for each request, so the XML and HTML requests each get the
    // full timeout.
    m_timer.start(m_source.timeoutMs);
}

void Fetcher::onFinished()
{
    m_timer.stop();
    QNetworkReply* reply = m_reply.data();
    // A null reply means the fetch was already aborted, and the call is ignored.
    if (!reply)
        return;
    m_reply = nullptr;
    reply->deleteLater();

    const QString unreachable = unreachableReason(reply->error(), m_timedOut, m_source.timeoutMs, reply->errorString());
    // A connection-level failure ends the fetch at once; the HTML page is not tried.
    if (!unreachable.isEmpty()) {
        ParsedRates r;
        r.error = QStringLiteral("Merkez Bankası kur sayfasına ulaşılamadı.\n%1").arg(unreachable);
        finish(r);
        return;
    }
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QByteArray body = reply->readAll();
    ParsedRates r;
    if (reply->error() != QNetworkReply::NoError)
        r.error = QStringLiteral("Sunucu sayfayı vermedi (HTTP %1).").arg(status);
    else if (m_onXml)
        r = parseBulletinXml(body);
    else
        r = parseRatesPage(QString::fromUtf8(body));

    // Any failure on the XML, including a bad HTTP status or parse error, is remembered and the
    // HTML page is requested instead. A second failure reports both reasons.
    if (!r.ok() && m_onXml) {
        m_xmlProblem = r.error;
        m_onXml = false;
        get(m_source.htmlUrl());
        return;
    }
    if (!r.ok())
        r.error = QStringLiteral("Merkez Bankası kur sayfası beklenen biçimde değil.\ntoday.xml: %1\ntoday.html: %2")
                      .arg(m_xmlProblem, r.error);
    finish(r);
}

void Fetcher::finish(ParsedRates rates) { emit finished(rates); }

} // namespace shell::kur_p

// ---------------------------------------------------------------- window

namespace {

TFrm_DataModule* dm() { return TFrm_DataModule::instance(); }

// A six-decimal pattern used only to print rates inside messages.
const QString kRatePattern = QStringLiteral(",0.000000 ;-,0.000000 ");

QString formatRate(double v) { return store::NumberFormat::formatPattern(v, kRatePattern).trimmed(); }

// Rates show with six decimals whatever the money setting says.
store::NumberFormat* rateFormat(QObject* owner)
{
    auto* f = new store::NumberFormat(store::NumberFormat::Kind::Money, owner);
    f->setDecimals(6);
    return f;
}

} // namespace

TFrm_Kur::TFrm_Kur(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("TFrm_Kur"));
    setWindowTitle(QStringLiteral("Günlük Kur"));

    // One six-decimal format object is shared by both edits.
    store::NumberFormat* six = rateFormat(this);
    auto* group = new QGroupBox(QStringLiteral(" Günlük Kur Girişi "), this);
    group->setObjectName(QStringLiteral("gb_kur"));
    ed_usd = new ui::NumberEdit(six, group);
    ed_usd->setObjectName(QStringLiteral("ed_usd"));
    ed_euro = new ui::NumberEdit(six, group);
    ed_euro->setObjectName(QStringLiteral("ed_euro"));
    for (ui::NumberEdit* e : {ed_usd, ed_euro}) {
        e->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        e->setMinimumWidth(160);
    }
    lb_tarih = new QLabel(group);
    lb_tarih->setObjectName(QStringLiteral("lb_tarih"));
    auto* form = new QFormLayout(group);
    form->addRow(QStringLiteral("USD Kur :"), ed_usd);
    form->addRow(QStringLiteral("EURO Kur :"), ed_euro);
    form->addRow(QStringLiteral("Kur Tarihi :"), lb_tarih);

    bt_kur_al = new QPushButton(QStringLiteral("Kur Al"), this);
    bt_kur_al->setObjectName(QStringLiteral("bt_kur_al"));
    bt_tamam = new QPushButton(QStringLiteral("Tamam\n(F2)"), this);
    bt_tamam->setObjectName(QStringLiteral("bt_tamam"));
    bt_iptal = new QPushButton(QStringLiteral("İptal\n(F3)"), this);
    bt_iptal->setObjectName(QStringLiteral("bt_iptal"));
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {bt_kur_al, bt_tamam, bt_iptal}) {
        b->setAutoDefault(false);
        b->setMinimumSize(90, 44);
        buttons->addWidget(b);
    }
    lb_durum = new QLabel(this);
    lb_durum->setObjectName(QStringLiteral("lb_durum"));
    lb_durum->setWordWrap(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(lb_durum);
    layout->addLayout(buttons);

    m_fetcher = new shell::kur_p::Fetcher(this);
    connect(m_fetcher, &shell::kur_p::Fetcher::finished, this, &TFrm_Kur::fetched);
    connect(bt_kur_al, &QPushButton::clicked, this, &TFrm_Kur::bt_kur_alClick);
    connect(bt_tamam, &QPushButton::clicked, this, &TFrm_Kur::bt_tamamClick);
    connect(bt_iptal, &QPushButton::clicked, this, &TFrm_Kur::bt_iptalClick);
    // A rate typed by hand is a rate for today.
    for (ui::NumberEdit* e : {ed_usd, ed_euro}) {
        // m_loading is set while code fills the edits, so only changes typed by the user reset the
        // date.
        connect(e, &ui::NumberEdit::textEdited, this, [this] {
            if (m_loading)
                return;
            m_date = QDate::currentDate();
            showDate();
        });
    }
    ui::EnterAsTab::install(this);
    setMinimumWidth(380);
    // Loading runs inside ui::guarded, so a table that fails to open is handled there and does not
    // escape the constructor.
    ui::guarded(this, [this] { FormCreate(); });
}

TFrm_Kur::~TFrm_Kur()
{
    // The mode is reset only when this window is the registered instance, so a window that is
    // destroyed without passing through done() still leaves Mod closed.
    if (Mod != Kapali && instance.get() == this)
        Mod = Kapali;
}

bool TFrm_Kur::run(QWidget* parent, Mode mode)
{
    // A second call while a window exists opens nothing and reports false.
    if (instance)
        return false;
    bool saved = false;
    TFrm_Kur* w = instance.open([&] { return new TFrm_Kur(parent); });
    Mod = mode;
    // saved is set by ratesSaved during the modal run and read after execModal returns.
    connect(w, &TFrm_Kur::ratesSaved, w, [&saved] { saved = true; });
    ui::execModal(w);
    return saved;
}

void TFrm_Kur::FormCreate()
{
    data::DataSet* kur = dm()->Tbl_Kur;
    // An open table is refreshed so that rates saved elsewhere show up; a closed one is opened.
    if (kur->isOpen())
        kur->refresh();
    else
        kur->open();
    loadRow();
}

void TFrm_Kur::loadRow()
{
    data::DataSet* kur = dm()->Tbl_Kur;
    kur->first();
    m_loading = true;
    // A closed or empty table gives rates of 0 and an invalid date, which showDate prints as "-".
    // TARIH is read only when the column exists.
    const bool row = kur->isOpen() && !kur->isEmpty();
    m_storedUsd = row ? kur->value(QStringLiteral("USD")).toDouble() : 0.0;
    m_storedEuro = row ? kur->value(QStringLiteral("EURO")).toDouble() : 0.0;
    ed_usd->setNumber(m_storedUsd);
    ed_euro->setNumber(m_storedEuro);
    m_date = row && kur->hasField(QStringLiteral("TARIH")) ? kur->value(QStringLiteral("TARIH")).toDate() : QDate();
    m_loading = false;
    showDate();
}

void TFrm_Kur::showDate()
{
    lb_tarih->setText(m_date.isValid() ? ui::formatDate(m_date) : QStringLiteral("-"));
}

bool TFrm_Kur::isFetching() const { return m_fetcher->isRunning(); }

void TFrm_Kur::bt_kur_alClick()
{
    // A click during a running fetch is ignored, and the button stays disabled until fetched turns
    // it back on.
    if (m_fetcher->isRunning())
        return;
    bt_kur_al->setEnabled(false);
    lb_durum->setText(QStringLiteral("Merkez Bankası kurları alınıyor..."));
    m_fetcher->start(shell::kur::readRateSource());
}

bool TFrm_Kur::acceptRate(const QString& name, double rate, double stored)
{
    // Invalid warns and refuses the rate, while AskUser returns the user's answer. The final
    // return covers values outside the enum.
    switch (shell::kur::checkRate(rate, stored)) {
    case shell::kur::Plausibility::Ok:
        return true;
    case shell::kur::Plausibility::Invalid:
        ui::MessageService::warning(
            QStringLiteral("Merkez Bankası'ndan gelen %1 kuru geçersiz (%2).\nKurlar değiştirilmedi.").arg(name, formatRate(rate)),
            this);
        return false;
    case shell::kur::Plausibility::AskUser:
        return ui::MessageService::question(
            QStringLiteral("Merkez Bankası'ndan gelen %1 kuru (%2) kayıtlı kurdan (%3) çok farklı.\nBu kur kullanılsın mı?")
                .arg(name, formatRate(rate), formatRate(stored)),
            this);
    }
    return false;
}

void TFrm_Kur::fetched(const shell::kur::ParsedRates& rates)
{
    bt_kur_al->setEnabled(true);
    if (!rates.ok()) {
        lb_durum->setText(QStringLiteral("Kurlar alınamadı."));
        ui::MessageService::warning(rates.error + QStringLiteral("\nKurlar değiştirilmedi."), this);
        return;
    }
    // Refusing USD skips the EUR question, and both rates are left unchanged.
    if (!acceptRate(QStringLiteral("USD"), rates.usd, m_storedUsd) || !acceptRate(QStringLiteral("EURO"), rates.euro, m_storedEuro)) {
        lb_durum->setText(QStringLiteral("Kurlar değiştirilmedi."));
        return;
    }
    // The accepted values are remembered so that Tamam does not ask again about exactly these
    // numbers.
    m_confirmedUsd = rates.usd;
    m_confirmedEuro = rates.euro;
    // m_loading keeps the textEdited handler from replacing the bulletin's date with today.
    m_loading = true;
    ed_usd->setNumber(rates.usd);
    ed_euro->setNumber(rates.euro);
    m_loading = false;
    // A page without a day: the rates are taken as today's.
    m_date = rates.date.isValid() ? rates.date : QDate::currentDate();
    showDate();
    lb_durum->setText(QStringLiteral("Merkez Bankası kurları alındı. Kaydetmek için Tamam'a basınız."));
}

void TFrm_Kur::bt_tamamClick()
{
    // Any running fetch is dropped, so its answer cannot change the edits after saving.
    m_fetcher->abort();
    bt_kur_al->setEnabled(true);
    const double usd = ed_usd->number(), euro = ed_euro->number();
    // 0 is "no rate" (the cash window then hides that currency); a typed rate far from the
    // stored one is asked about like a fetched one.
    const auto fine = [this](const QString& name, double rate, double stored, const std::optional<double>& confirmed) {
        // Negative and non-finite values are refused outright. Zero, an unchanged value, or the
        // exact value already confirmed from a fetch passes without a question. With 30 stored, a
        // typed 70 that was not confirmed is asked about.
        if (rate < 0 || !std::isfinite(rate)) {
            ui::MessageService::warning(QStringLiteral("%1 kuru sıfırdan küçük olamaz !").arg(name), this);
            return false;
        }
        if (rate == 0 || rate == stored || (confirmed && *confirmed == rate))
            return true;
        if (shell::kur::checkRate(rate, stored) == shell::kur::Plausibility::Ok)
            return true;
        return ui::MessageService::question(
            QStringLiteral("%1 kuru (%2) kayıtlı kurdan (%3) çok farklı.\nBu kur kaydedilsin mi?")
                .arg(name, formatRate(rate), formatRate(stored)),
            this);
    };
    if (!fine(QStringLiteral("USD"), usd, m_storedUsd, m_confirmedUsd)) {
        ed_usd->setFocus();
        return;
    }
    if (!fine(QStringLiteral("EURO"), euro, m_storedEuro, m_confirmedEuro)) {
        ed_euro->setFocus();
        return;
    }
    const bool ok = ui::guarded(this, [&] {
        data::DataSet* kur = dm()->Tbl_Kur;
        if (!kur->isOpen())
            kur->open();
        kur->first();
        // Only the first row is used: it is added when the table is empty and edited otherwise.
        if (kur->isEmpty())
            kur->append();
        else if (!kur->isEditing())
            kur->edit();
        kur->setValue(QStringLiteral("USD"), usd);
        kur->setValue(QStringLiteral("EURO"), euro);
        // The date is written only when the column exists, and an invalid date is saved as null.
        if (kur->hasField(QStringLiteral("TARIH")))
            kur->setValue(QStringLiteral("TARIH"), m_date.isValid() ? QVariant(m_date) : QVariant());
        kur->post();
        // m_posted is true only between post and commit, so a commit that fails leaves a marker
        // that Cancel and done() use to roll back.
        m_posted = true;
        kur->transaction()->commitRetaining();
        m_posted = false;
        kur->refresh();
    });
    // ratesSaved is emitted and the dialog accepted only when ok is true; otherwise the window
    // stays open.
    if (!ok)
        return;
    emit ratesSaved();
    accept();
}

void TFrm_Kur::bt_iptalClick()
{
    m_fetcher->abort();
    ui::guarded(this, [this] {
        data::DataSet* kur = dm()->Tbl_Kur;
        if (kur->isEditing())
            kur->cancel();
        // Only a save that failed after its post leaves anything of ours in the transaction;
        // otherwise it may hold another window's pending work and is left alone.
        if (m_posted) {
            kur->transaction()->rollbackRetaining();
            m_posted = false;
        }
        if (kur->isOpen())
            kur->refresh();
    });
    reject();
}

void TFrm_Kur::done(int result)
{
    m_fetcher->abort();
    // Closing by any route other than accept rolls back a save that was posted but never
    // committed, then refreshes the table.
    if (result != Accepted && m_posted)
        ui::guarded(this, [this] {
            dm()->Tbl_Kur->transaction()->rollbackRetaining();
            m_posted = false;
            dm()->Tbl_Kur->refresh();
        });
    // Mod goes back to closed on every route through done, whatever the result.
    Mod = Kapali;
    QDialog::done(result);
}

void TFrm_Kur::keyPressEvent(QKeyEvent* e)
{
    // F2 and F3 press Tamam and İptal, as the button captions show; all other keys go to QDialog.
    if (e->key() == Qt::Key_F2) {
        bt_tamamClick();
        return;
    }
    if (e->key() == Qt::Key_F3) {
        bt_iptalClick();
        return;
    }
    QDialog::keyPressEvent(e);
}
