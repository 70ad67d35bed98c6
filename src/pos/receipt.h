#pragma once
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

class TFrm_DataModule;

namespace pos {

struct PrinterSettings;

// What a counter receipt says, read once from the committed sale. Kept as it was printed, so
// "Son Fişi Yazdır" gives the same receipt (change included) even after the program restarts.
struct Receipt {
    struct Line {
        QString name;
        double quantity = 0;
        QString unit;
        double price = 0;        // as the customer pays it, VAT included
        double amount = 0;       // quantity × price
        double discountRate = 0; // line discount, %
        double discount = 0;     // what the line discount takes off, VAT included
    };
    struct Vat {
        double rate = 0, base = 0, vat = 0;
    };
    struct Payment {
        int kind = 1; // codes::OdemeTipi
        double amount = 0;
    };

    QString shopName;
    QStringList address;
    QString taxOffice, taxNumber;
    QDateTime when;
    QString number;
    QString cashier;
    bool isReturn = false;
    QList<Line> lines;
    double documentDiscountRate = 0;
    double documentDiscount = 0; // what the document discount takes off, VAT included
    double rounding = 0;
    double total = 0;
    QList<Vat> vat;
    QList<Payment> payments;
    std::optional<double> received, change;

    bool paysCash() const;
    QJsonObject toJson() const;
    static Receipt fromJson(const QJsonObject& o);
};

// The receipt of the sale the data module's header and lines stand on, with the payment rows
// just written (Tbl_KapaliFatura) and what the payment window knew (Alinan_Para, Para_Ustu).
// Reads only what the datasets hold: nothing goes to the database.
Receipt receiptFromSale(TFrm_DataModule* dm, const QVariantMap& paymentVariables);

// The payment kind as the receipt prints it.
QString paymentCaption(int kind);

struct RenderOptions {
    bool copy = false;        // "KOPYA" under the header
    bool openDrawer = false;  // a drawer pulse before the text
};

// The receipt as the printer's byte stream, laid out for the settings' width and code page.
QByteArray renderReceipt(const Receipt& r, const PrinterSettings& s, RenderOptions options = {});
// The Turkish alphabet under every candidate code page, each after its own ESC t.
QByteArray renderTestPage(const PrinterSettings& s);
// Only the drawer pulse.
QByteArray renderDrawerPulse(const PrinterSettings& s);

} // namespace pos
