#pragma once
#include <QList>
#include <QString>
#include <QStringList>

class QWidget;

namespace pos {

struct Receipt;

// The till's receipt printer, kept in Ayarlar/FisYazici.ini: printers belong to a till, not to
// the company, so none of this is in the database.
struct PrinterSettings {
    enum class Connection { None, Device, Network, Queue };
    enum class NumberCode { None, Barcode, Qr };

    Connection connection = Connection::None;
    QString device = QStringLiteral("/dev/usb/lp0");
    QString host;
    int port = 9100;
    QString queue;          // a system queue, printed raw
    int width = 48;         // characters per line: 32, 42 or 48
    int codePage = 13;      // ESC t n of the page that holds the Turkish letters
    bool cut = true;
    bool drawer = false;
    int drawerPin = 0;      // 0: connector pin 2, 1: pin 5
    int pulseMs = 100;
    NumberCode numberCode = NumberCode::Barcode;
    QString logo;           // printed large above the shop's name
    QStringList footer;
    QList<int> drawerUsers; // KULLANICI ids that may use "Çekmece Aç" besides administrators

    // A receipt printer is set up: the counter prints through it instead of the report template.
    bool configured() const { return connection != Connection::None; }
    QString describe() const;

    static QString defaultFile();
    static PrinterSettings load(const QString& file = defaultFile());
    // False when the file could not be written.
    bool save(const QString& file = defaultFile()) const;
};

// Hands the bytes to the printer and waits until it has taken them. Empty when it did;
// otherwise why not, in Turkish, for the counter. A printer that takes nothing for `stallMs`
// (off, out of paper, its buffer full) counts as unreachable: the caller is never held longer.
QString deliver(const PrinterSettings& s, const QByteArray& bytes, int stallMs = 3000);

// What the counter does with the printer. Each call shows at most one message and never
// touches the sale: a payment has committed before any of this runs.
class ReceiptPrinter {
public:
    static QString lastReceiptFile();
    static QString drawerLogFile();

    // After a committed payment: keeps the receipt as the last one, prints it when `print`
    // is set, and opens the drawer when the payment has cash in it. True when nothing failed.
    static bool afterPayment(const Receipt& r, bool print, QWidget* parent);
    // "Son Fişi Yazdır": the last receipt again, marked "KOPYA" when it was printed before.
    static bool reprintLast(QWidget* parent);
    // "Çekmece Aç": for administrators and the users the till's settings name; every attempt
    // leaves a line in the drawer log.
    static bool openDrawer(QWidget* parent);
    static bool mayOpenDrawer();
    // The settings page's "Test Sayfası".
    static bool printTestPage(const PrinterSettings& s, QWidget* parent);
};

} // namespace pos
