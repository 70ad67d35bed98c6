#pragma once
#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>

// An invoice as the UBL-TR 1.2 document carries it, and the writer. Money is in kuruş, taken from
// the database's own amounts, so the document adds up exactly as the invoice does.
namespace einvoice {

struct Party {
    QString id;         // VKN (10 digits) or TCKN (11 digits)
    QString name;       // title; a TCKN party's name when first/family name are not given
    QString firstName;  // TCKN parties
    QString familyName;
    QString taxOffice;
    QString street;
    QString district;   // CitySubdivisionName
    QString city;       // CityName
    QString country;
    QString alias;      // e-Fatura receiver's alias (carried only)
    bool registered = false; // e-Fatura mükellefi
    bool isPerson() const { return id.size() == 11; }
};

struct Line {
    QString name;
    double quantity = 0;
    QString unitCode;      // UN/ECE
    double price = 0;      // VAT excluded, before discounts
    double discountRate = 0;
    qint64 gross = 0;      // SATIR_TUTAR
    qint64 discount = 0;   // ISK_TUTAR, the line's own discount
    qint64 docDiscount = 0; // ALT_ISK_TUTAR, its share of the document discount
    qint64 base = 0;       // MATRAH
    qint64 vat = 0;        // KDV_TUTARI
    double vatRate = 0;
    QString exemptionCode; // 0 % lines
};

struct Invoice {
    int id = 0;
    QString evrakNo;
    bool isReturn = false;
    QString profile;     // TEMELFATURA, TICARIFATURA, EARSIVFATURA
    QString type;        // SATIS, IADE, TEVKIFAT, ISTISNA
    QString number;      // prefix + year + 9 digits
    QString ettn;
    QDate date;
    QTime time;
    Party supplier;
    Party customer;
    QList<Line> lines;
    double docDiscountRate = 0;
    qint64 base = 0;     // MATRAH
    qint64 vatTotal = 0; // KDV_TOPLAM
    qint64 withheld = 0; // TEVKIFAT
    qint64 rounding = 0; // YUVARLA
    qint64 payable = 0;  // GENEL_TOPLAM
    int withholdingPercent = 0;
    QString withholdingCode;
    QString originalNumber; // a return's original
    QDate originalDate;
};

// The document type the invoice's figures call for: IADE, TEVKIFAT, ISTISNA (a 0 % line exempt by a
// code other than 351) or SATIS.
QString typeOf(const Invoice& inv);
// Everything that stops the document, as one Turkish sentence each naming the invoice and the field.
// Empty when it may be written.
QStringList problems(const Invoice& inv);
// The UBL-TR 1.2 document in UTF-8. Expects an invoice without problems.
QByteArray write(const Invoice& inv);
// The printed form's QR code: the administration's fields as JSON (both sides' VKN/TCKN,
// scenario, type, date, number, ETTN, currency, totals, VAT base and amount per rate, payable).
QString qrPayload(const Invoice& inv);
// Kuruş as "1234.56".
QString money(qint64 kurus);

} // namespace einvoice
