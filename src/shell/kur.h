#pragma once
#include "ui/windows.h"

#include <QDate>
#include <QDialog>
#include <QString>
#include <QUrl>
#include <optional>

class QLabel;
class QPushButton;
namespace ui {
class NumberEdit;
}

namespace shell::kur {

// Where "Kur Al" asks: Ayarlar/Kur.ini, [KUR] "Adres" (scheme and host, default the central
// bank's site) and "Zaman Asimi" (milliseconds per request, default 15000).
struct RateSource {
    QUrl base;
    int timeoutMs = 15000;
    QUrl xmlUrl() const;  // <base>/kurlar/today.xml, read first
    QUrl htmlUrl() const; // <base>/kurlar/today.html, the fallback
};
RateSource readRateSource();

// Rates read from one of the bank's pages. On failure `error` says why in Turkish and
// the rates are not to be used.
struct ParsedRates {
    double usd = 0;
    double euro = 0;
    QDate date; // the bulletin's day; invalid when the page names none
    QString error;
    bool ok() const { return error.isEmpty(); }
};

// "34.1849" or "34,1849" (one decimal mark, digits only): the number; anything else: nothing.
std::optional<double> parseRateText(const QString& text);
// today.xml: ForexSelling of USD and EUR (per one unit when the bulletin quotes per Unit),
// the day from the root's Tarih attribute.
ParsedRates parseBulletinXml(const QByteArray& xml);
// today.html: after "1 ABD DOLARI" and "1 EURO", blanks trimmed, the selling rate is the 9
// (dollar) or 10 (euro) characters from the 14th on. The day is the page's first dd.MM.yyyy.
ParsedRates parseRatesPage(const QString& page);

// A rate about to replace `stored`.
enum class Plausibility { Ok, Invalid, AskUser };
// Invalid: not finite or not above zero. AskUser: more than twice or less than half the
// stored rate (a stored 0 means none yet).
Plausibility checkRate(double rate, double stored);

} // namespace shell::kur

namespace shell::kur_p {
class Fetcher;
}

// "Günlük Kur": the company's USD and EURO rate (the one KUR row) and the day they are for,
// typed in or fetched from the central bank with "Kur Al". "Tamam" commits, "İptal" drops.
class TFrm_Kur : public QDialog {
    Q_OBJECT
public:
    enum Mode { Kapali = 0, AnaForm = 1, NakitOdeme = 2 };
    // Which window opened the current one; 0 when none is open.
    static inline int Mod = Kapali;
    static inline ui::WindowRef<TFrm_Kur> instance;

    explicit TFrm_Kur(QWidget* parent = nullptr);
    ~TFrm_Kur() override;

    // Opens the window modally in `mode`; true when the rates were saved.
    static bool run(QWidget* parent, Mode mode);

    void bt_kur_alClick();
    void bt_tamamClick();
    void bt_iptalClick();
    // True while "Kur Al" waits for the bank.
    bool isFetching() const;

    void done(int result) override;

signals:
    // "Tamam" committed the rates.
    void ratesSaved();

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void FormCreate();
    void loadRow();
    void showDate();
    void fetched(const shell::kur::ParsedRates& rates);
    bool acceptRate(const QString& name, double rate, double stored);

    ui::NumberEdit *ed_usd, *ed_euro;
    QLabel* lb_tarih;
    QLabel* lb_durum;
    QPushButton *bt_kur_al, *bt_tamam, *bt_iptal;
    shell::kur_p::Fetcher* m_fetcher = nullptr;
    QDate m_date;
    double m_storedUsd = 0, m_storedEuro = 0;
    // Values the user has already accepted although far from the stored ones.
    std::optional<double> m_confirmedUsd, m_confirmedEuro;
    bool m_loading = false;
    bool m_posted = false;
};
