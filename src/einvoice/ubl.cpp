/*
 * Turns an Invoice into UBL-TR 2.1 XML, builds the JSON text for its QR code, picks its invoice
 * type and lists every reason it cannot be issued. write() drives a small Writer that wraps
 * QXmlStreamWriter with helpers for basic (cbc) and aggregate (cac) elements; its open and close
 * calls must pair up. All money is carried as whole kuruş and formatted by money(), while rates,
 * quantities and prices go through decimal(). problems() calls typeOf() as write's caller does, so
 * the checks see the same type the file carries.
 */
#include "ubl.h"

#include "checkdigits.h"
#include "store/amountwords.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QXmlStreamWriter>

namespace einvoice {

namespace {

// These are the namespace URIs for the invoice root and for the aggregate, basic and extension
// component prefixes that write() declares.
const QString kInvoiceNs = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:Invoice-2");
const QString kCac = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonAggregateComponents-2");
const QString kCbc = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonBasicComponents-2");
const QString kExt = QStringLiteral("urn:oasis:names:specification:ubl:schema:xsd:CommonExtensionComponents-2");
const QString kSignaturePlace = QStringLiteral("urn:rozuza:e-fatura:imza-yeri");

// Up to `decimals`, without trailing zeros: "2", "0.5", "12.345678".
QString decimal(double v, int decimals)
{
    // Fixed notation comes first, then trailing zeros and a bare point are cut. 2.5 with 3
    // decimals is "2.500", then "2.5"; 3 gives "3"; -0.00001 with 4 decimals gives "-0", which is
    // returned as "0".
    QString s = QString::number(v, 'f', decimals);
    if (s.contains(u'.')) {
        while (s.endsWith(u'0'))
            s.chop(1);
        if (s.endsWith(u'.'))
            s.chop(1);
    }
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

bool withholdingCodeKnown(const QString& code)
{
    // Only a three-character integer in 601–627 or 801–825 passes: "0601" fails on length, and an
    // empty code fails on parsing.
    bool ok = false;
    const int c = code.toInt(&ok);
    return ok && code.size() == 3 && ((c >= 601 && c <= 627) || (c >= 801 && c <= 825));
}

// A thin wrapper over QXmlStreamWriter writing into a byte array, with auto-formatting on. open
// and close handle cac elements and must balance; cbc writes basic elements.
class Writer {
public:
    explicit Writer(QByteArray* out) : x(out) { x.setAutoFormatting(true); }

    void cbc(const QString& name, const QString& value) { x.writeTextElement(kCbc, name, value); }
    void cbc(const QString& name, const QString& value, const QString& attr, const QString& attrValue)
    {
        x.writeStartElement(kCbc, name);
        x.writeAttribute(attr, attrValue);
        x.writeCharacters(value);
        x.writeEndElement();
    }
    // Kuruş go through money() and get currencyID TRY, so 12345 is written as 123.45.
    void amount(const QString& name, qint64 kurus) { cbc(name, money(kurus), QStringLiteral("currencyID"), QStringLiteral("TRY")); }
    void open(const QString& name) { x.writeStartElement(kCac, name); }
    void close() { x.writeEndElement(); }

    void address(const Party& p)
    {
        open(QStringLiteral("PostalAddress"));
        // The street is optional, but district and city are written even when empty. problems()
        // flags empty ones, and issue() calls write only when there are no problems.
        if (!p.street.isEmpty())
            cbc(QStringLiteral("StreetName"), p.street);
        cbc(QStringLiteral("CitySubdivisionName"), p.district);
        cbc(QStringLiteral("CityName"), p.city);
        open(QStringLiteral("Country"));
        // An empty country is written as Türkiye.
        cbc(QStringLiteral("Name"), p.country.isEmpty() ? QStringLiteral("Türkiye") : p.country);
        close();
        close();
    }
    void identification(const Party& p)
    {
        open(QStringLiteral("PartyIdentification"));
        // The scheme follows isPerson(): TCKN for a person, VKN otherwise.
        cbc(QStringLiteral("ID"), p.id, QStringLiteral("schemeID"), p.isPerson() ? QStringLiteral("TCKN") : QStringLiteral("VKN"));
        close();
    }
    void party(const QString& role, const Party& p)
    {
        open(role);
        open(QStringLiteral("Party"));
        identification(p);
        // An organisation always gets PartyName, while a person gets it only when the first name
        // is missing and a name is present. A person also gets a Person element with both name
        // parts.
        if (!p.isPerson() || (p.firstName.isEmpty() && !p.name.isEmpty())) {
            open(QStringLiteral("PartyName"));
            cbc(QStringLiteral("Name"), p.name);
            close();
        }
        address(p);
        if (!p.taxOffice.isEmpty()) {
            open(QStringLiteral("PartyTaxScheme"));
            open(QStringLiteral("TaxScheme"));
            cbc(QStringLiteral("Name"), p.taxOffice);
            close();
            close();
        }
        if (p.isPerson()) {
            open(QStringLiteral("Person"));
            cbc(QStringLiteral("FirstName"), p.firstName);
            cbc(QStringLiteral("FamilyName"), p.familyName);
            close();
        }
        close();
        close();
    }
    // The exemption reason code is written only when given; callers pass one only for zero-rate
    // lines.
    void taxCategory(const QString& exemptionCode)
    {
        open(QStringLiteral("TaxCategory"));
        if (!exemptionCode.isEmpty())
            cbc(QStringLiteral("TaxExemptionReasonCode"), exemptionCode);
        open(QStringLiteral("TaxScheme"));
        cbc(QStringLiteral("Name"), QStringLiteral("KDV"));
        cbc(QStringLiteral("TaxTypeCode"), QStringLiteral("0015"));
        close();
        close();
    }
    void subtotal(qint64 base, qint64 tax, double rate, const QString& exemptionCode)
    {
        open(QStringLiteral("TaxSubtotal"));
        amount(QStringLiteral("TaxableAmount"), base);
        amount(QStringLiteral("TaxAmount"), tax);
        // Rates print with up to two decimals: 18 as "18", 0.5 as "0.5".
        cbc(QStringLiteral("Percent"), decimal(rate, 2));
        taxCategory(exemptionCode);
        close();
    }
    void allowance(double rate, qint64 amountKurus, qint64 baseKurus, const QString& reason)
    {
        open(QStringLiteral("AllowanceCharge"));
        cbc(QStringLiteral("ChargeIndicator"), QStringLiteral("false"));
        if (!reason.isEmpty())
            cbc(QStringLiteral("AllowanceChargeReason"), reason);
        // The percent becomes a factor, so 10 gives 0.1. A zero rate leaves the factor out and
        // writes only the amounts.
        if (rate > 0)
            cbc(QStringLiteral("MultiplierFactorNumeric"), decimal(rate / 100.0, 8));
        amount(QStringLiteral("Amount"), amountKurus);
        amount(QStringLiteral("BaseAmount"), baseKurus);
        close();
    }

    QXmlStreamWriter x;
};

} // namespace

QString money(qint64 kurus)
{
    // Formatting from the absolute value puts the sign once in front: -1234 gives "-12.34" and 5
    // gives "0.05".
    const qint64 a = kurus < 0 ? -kurus : kurus;
    return QStringLiteral("%1%2.%3").arg(kurus < 0 ? QStringLiteral("-") : QString()).arg(a / 100).arg(a % 100, 2, 10, QLatin1Char('0'));
}

QString qrPayload(const Invoice& inv)
{
    // The goods total is gross minus line discount, summed before the document discount. Base and
    // VAT are grouped by rate in hundredths of a percent, so each rate gives one pair of keys.
    qint64 lineExtension = 0;
    QMap<qint64, QPair<qint64, qint64>> byRate; // rate in 1/100 % -> base, VAT
    for (const Line& l : inv.lines) {
        lineExtension += l.gross - l.discount;
        auto& r = byRate[qRound64(l.vatRate * 100)];
        r.first += l.base;
        r.second += l.vat;
    }
    QJsonObject o;
    o.insert(QStringLiteral("vkntckn"), inv.supplier.id);
    o.insert(QStringLiteral("avkntckn"), inv.customer.id);
    o.insert(QStringLiteral("senaryo"), inv.profile);
    o.insert(QStringLiteral("tip"), inv.type);
    o.insert(QStringLiteral("tarih"), inv.date.toString(Qt::ISODate));
    o.insert(QStringLiteral("no"), inv.number);
    o.insert(QStringLiteral("ettn"), inv.ettn);
    o.insert(QStringLiteral("parabirimi"), QStringLiteral("TRY"));
    o.insert(QStringLiteral("malhizmettoplam"), money(lineExtension));
    // QMap iterates in ascending rate; a rate of 18 gives the keys kdvmatrah(18) and
    // hesaplanankdv(18).
    for (auto it = byRate.cbegin(); it != byRate.cend(); ++it) {
        const QString rate = decimal(it.key() / 100.0, 2);
        o.insert(QStringLiteral("kdvmatrah(%1)").arg(rate), money(it->first));
        o.insert(QStringLiteral("hesaplanankdv(%1)").arg(rate), money(it->second));
    }
    // The withholding key appears only when something was withheld.
    if (inv.withheld != 0)
        o.insert(QStringLiteral("tevkifat"), money(inv.withheld));
    // The tax-inclusive total is the header base plus the header VAT, not the sum of the lines.
    o.insert(QStringLiteral("vergidahil"), money(inv.base + inv.vatTotal));
    o.insert(QStringLiteral("odenecek"), money(inv.payable));
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

QString typeOf(const Invoice& inv)
{
    // Precedence decides the type. A return is IADE whatever else holds; then any withholding
    // gives TEVKIFAT; then a zero-rate line with an exemption code other than 351 gives ISTISNA;
    // otherwise the type is SATIS.
    if (inv.isReturn)
        return QStringLiteral("IADE");
    if (inv.withheld != 0)
        return QStringLiteral("TEVKIFAT");
    for (const Line& l : inv.lines)
        if (l.vatRate == 0 && !l.exemptionCode.isEmpty() && l.exemptionCode != QLatin1String("351"))
            return QStringLiteral("ISTISNA");
    return QStringLiteral("SATIS");
}

QStringList problems(const Invoice& inv)
{
    QStringList out;
    const QString who = QStringLiteral("Fatura %1").arg(inv.evrakNo.isEmpty() ? QString::number(inv.id) : inv.evrakNo);
    auto add = [&](const QString& text) { out << who + QStringLiteral(": ") + text; };
    // A 10-character id is checked as a VKN, any other length as a TCKN, whose length test then
    // rejects it. An empty id is reported as "boş".
    auto checkId = [&](const Party& p, const QString& side) {
        if (p.id.size() == 10 ? !isValidVkn(p.id) : !isValidTckn(p.id))
            add(QStringLiteral("%1 vergi/T.C. kimlik numarası geçersiz (%2).").arg(side, p.id.isEmpty() ? QStringLiteral("boş") : p.id));
    };
    auto checkAddress = [&](const Party& p, const QString& side) {
        if (p.district.trimmed().isEmpty())
            add(QStringLiteral("%1 adresinin ilçesi boş.").arg(side));
        if (p.city.trimmed().isEmpty())
            add(QStringLiteral("%1 adresinin ili boş.").arg(side));
        if (p.isPerson() && (p.firstName.trimmed().isEmpty() || p.familyName.trimmed().isEmpty()))
            add(QStringLiteral("%1 T.C. kimlik numaralı: adı ve soyadı gerekli.").arg(side));
        if (!p.isPerson() && p.name.trimmed().isEmpty())
            add(QStringLiteral("%1 ünvanı boş.").arg(side));
    };

    checkId(inv.supplier, QStringLiteral("Şirketin (Şirket Bilgilerim)"));
    checkAddress(inv.supplier, QStringLiteral("Şirket"));
    // A registered buyer without an id gets its own message. The placeholder TCKN skips the id
    // check only for an unregistered buyer.
    if (inv.customer.registered && inv.customer.id.isEmpty())
        add(QStringLiteral("e-Fatura mükellefi alıcının (%1) VKN/TCKN'si yok.").arg(inv.customer.name));
    else if (inv.customer.id != kUnknownBuyerTckn || inv.customer.registered)
        checkId(inv.customer, QStringLiteral("Alıcının (%1)").arg(inv.customer.name));
    checkAddress(inv.customer, QStringLiteral("Alıcı (%1)").arg(inv.customer.name));

    if (inv.lines.isEmpty())
        add(QStringLiteral("satırı yok."));
    // Messages number lines from 1, matching the InvoiceLine IDs in the file.
    for (int i = 0; i < inv.lines.size(); ++i) {
        const Line& l = inv.lines[i];
        // A zero VAT rate needs an exemption code, and every line needs a UN/ECE code for its
        // unitCode attribute.
        if (l.vatRate == 0 && l.exemptionCode.trimmed().isEmpty())
            add(QStringLiteral("%1. satır (%2): %0 KDV'li ürünün KDV muafiyet kodu yok (ürün kartı).").arg(i + 1).arg(l.name));
        if (l.unitCode.trimmed().isEmpty())
            add(QStringLiteral("%1. satır (%2): birimin UN/ECE kodu yok (birim tanımları).").arg(i + 1).arg(l.name));
    }

    const QString type = typeOf(inv);
    // Withholding is refused on returns and on invoices that have an exemption line. Otherwise it
    // needs a known code and a whole percent from 1 to 100.
    if (inv.withheld != 0) {
        if (inv.isReturn)
            add(QStringLiteral("iade faturasında KDV tevkifatı olamaz."));
        else {
            for (const Line& l : inv.lines)
                if (l.vatRate == 0 && !l.exemptionCode.isEmpty() && l.exemptionCode != QLatin1String("351")) {
                    add(QStringLiteral("istisna satırı olan faturada KDV tevkifatı olamaz."));
                    break;
                }
            if (!withholdingCodeKnown(inv.withholdingCode))
                add(QStringLiteral("tevkifat kodu 601-627 ya da 801-825 olmalı (%1).")
                        .arg(inv.withholdingCode.isEmpty() ? QStringLiteral("boş") : inv.withholdingCode));
            if (inv.withholdingPercent <= 0 || inv.withholdingPercent > 100)
                add(QStringLiteral("tevkifat oranı tam sayı bir yüzde olmalı."));
        }
    }
    // A return must name its original, which becomes BillingReference in the file.
    if (inv.isReturn && inv.originalNumber.isEmpty())
        add(QStringLiteral("iade faturasının iade edilen faturası seçilmemiş."));
    // The profile must match the buyer's registration: TEMELFATURA and TICARIFATURA need a
    // registered buyer, EARSIVFATURA an unregistered one, and TICARIFATURA cannot carry IADE.
    if (inv.profile == QLatin1String("TICARIFATURA") && type == QLatin1String("IADE"))
        add(QStringLiteral("TICARIFATURA senaryosunda IADE faturası düzenlenemez; TEMELFATURA kullanın."));
    if ((inv.profile == QLatin1String("TICARIFATURA") || inv.profile == QLatin1String("TEMELFATURA")) && !inv.customer.registered)
        add(QStringLiteral("alıcı e-Fatura mükellefi değil; %1 senaryosu kullanılamaz.").arg(inv.profile));
    if (inv.profile == QLatin1String("EARSIVFATURA") && inv.customer.registered)
        add(QStringLiteral("alıcı e-Fatura mükellefi; e-Arşiv düzenlenemez."));
    return out;
}

QByteArray write(const Invoice& inv)
{
    QByteArray out;
    Writer w(&out);
    QXmlStreamWriter& x = w.x;
    x.writeStartDocument();
    // The prefixes are declared on the root, so child elements use cac, cbc and ext without
    // declaring them again.
    x.writeNamespace(kCac, QStringLiteral("cac"));
    x.writeNamespace(kCbc, QStringLiteral("cbc"));
    x.writeNamespace(kExt, QStringLiteral("ext"));
    x.writeDefaultNamespace(kInvoiceNs);
    x.writeStartElement(kInvoiceNs, QStringLiteral("Invoice"));

    // Room for the integrator's signature. The schema wants exactly one element of another
    // namespace in it, so an empty placeholder of ours holds the place the signature takes.
    x.writeStartElement(kExt, QStringLiteral("UBLExtensions"));
    x.writeStartElement(kExt, QStringLiteral("UBLExtension"));
    x.writeStartElement(kExt, QStringLiteral("ExtensionContent"));
    x.writeNamespace(kSignaturePlace, QStringLiteral("rz"));
    x.writeEmptyElement(kSignaturePlace, QStringLiteral("ImzaYeri"));
    x.writeEndElement();
    x.writeEndElement();
    x.writeEndElement();

    w.cbc(QStringLiteral("UBLVersionID"), QStringLiteral("2.1"));
    w.cbc(QStringLiteral("CustomizationID"), QStringLiteral("TR1.2"));
    w.cbc(QStringLiteral("ProfileID"), inv.profile);
    w.cbc(QStringLiteral("ID"), inv.number);
    w.cbc(QStringLiteral("CopyIndicator"), QStringLiteral("false"));
    w.cbc(QStringLiteral("UUID"), inv.ettn);
    w.cbc(QStringLiteral("IssueDate"), inv.date.toString(Qt::ISODate));
    w.cbc(QStringLiteral("IssueTime"), inv.time.toString(QStringLiteral("HH:mm:ss")));
    w.cbc(QStringLiteral("InvoiceTypeCode"), inv.type);
    // The note spells out the payable amount in words, taken from its money() text.
    w.cbc(QStringLiteral("Note"), QStringLiteral("Yalnız: %1").arg(amountwords::wordsOfDecimal(amountwords::Form::Lira, money(inv.payable)).trimmed()));
    w.cbc(QStringLiteral("DocumentCurrencyCode"), QStringLiteral("TRY"));
    w.cbc(QStringLiteral("LineCountNumeric"), QString::number(inv.lines.size()));
    // Only a return carries the reference to the original's number and date.
    if (inv.isReturn) {
        w.open(QStringLiteral("BillingReference"));
        w.open(QStringLiteral("InvoiceDocumentReference"));
        w.cbc(QStringLiteral("ID"), inv.originalNumber);
        w.cbc(QStringLiteral("IssueDate"), inv.originalDate.toString(Qt::ISODate));
        w.close();
        w.close();
    }

    w.open(QStringLiteral("Signature"));
    w.cbc(QStringLiteral("ID"), inv.supplier.id, QStringLiteral("schemeID"), QStringLiteral("VKN_TCKN"));
    w.open(QStringLiteral("SignatoryParty"));
    w.identification(inv.supplier);
    w.address(inv.supplier);
    w.close();
    w.open(QStringLiteral("DigitalSignatureAttachment"));
    w.open(QStringLiteral("ExternalReference"));
    // The signature block points by URI to a signature named after the invoice number.
    w.cbc(QStringLiteral("URI"), QStringLiteral("#Signature_%1").arg(inv.number));
    w.close();
    w.close();
    w.close();

    w.party(QStringLiteral("AccountingSupplierParty"), inv.supplier);
    w.party(QStringLiteral("AccountingCustomerParty"), inv.customer);

    // The goods total and the document discount are summed from the lines. A document discount
    // becomes one allowance on the goods total at the header's discount rate.
    qint64 lineExtension = 0, docDiscount = 0;
    for (const Line& l : inv.lines) {
        lineExtension += l.gross - l.discount;
        docDiscount += l.docDiscount;
    }
    if (docDiscount != 0)
        w.allowance(inv.docDiscountRate, docDiscount, lineExtension, QStringLiteral("Alt İskonto"));

    // One subtotal per rate (and exemption), from the lines' own amounts.
    struct Sub {
        qint64 base = 0, tax = 0;
    };
    // The key is the rate scaled to 1/10000 % plus the exemption code, which is kept only at zero
    // rate. Two zero-rate lines with different codes therefore give two subtotals, while all 18 %
    // lines share one. QMap orders the keys by rate, then by code.
    QMap<QPair<qint64, QString>, Sub> subs; // rate in 1/10000 %, exemption code
    for (const Line& l : inv.lines) {
        Sub& s = subs[{qRound64(l.vatRate * 10000), l.vatRate == 0 ? l.exemptionCode : QString()}];
        s.base += l.base;
        s.tax += l.vat;
    }
    w.open(QStringLiteral("TaxTotal"));
    // The total VAT comes from the invoice header, while each subtotal comes from line sums.
    w.amount(QStringLiteral("TaxAmount"), inv.vatTotal);
    for (auto it = subs.cbegin(); it != subs.cend(); ++it)
        w.subtotal(it->base, it->tax, it.key().first / 10000.0, it.key().second);
    w.close();

    // Withholding is written as a single subtotal on the whole VAT, with the integer percent and
    // the withholding code as TaxTypeCode.
    if (inv.withheld != 0) {
        w.open(QStringLiteral("WithholdingTaxTotal"));
        w.amount(QStringLiteral("TaxAmount"), inv.withheld);
        w.open(QStringLiteral("TaxSubtotal"));
        w.amount(QStringLiteral("TaxableAmount"), inv.vatTotal);
        w.amount(QStringLiteral("TaxAmount"), inv.withheld);
        w.cbc(QStringLiteral("Percent"), QString::number(inv.withholdingPercent));
        w.open(QStringLiteral("TaxCategory"));
        w.open(QStringLiteral("TaxScheme"));
        w.cbc(QStringLiteral("Name"), QStringLiteral("KDV Tevkifatı"));
        w.cbc(QStringLiteral("TaxTypeCode"), inv.withholdingCode);
        w.close();
        w.close();
        w.close();
        w.close();
    }

    // TaxExclusiveAmount is the header base and AllowanceTotalAmount the summed document discount.
    // Rounding is written only when it is nonzero.
    w.open(QStringLiteral("LegalMonetaryTotal"));
    w.amount(QStringLiteral("LineExtensionAmount"), lineExtension);
    w.amount(QStringLiteral("TaxExclusiveAmount"), inv.base);
    w.amount(QStringLiteral("TaxInclusiveAmount"), inv.base + inv.vatTotal);
    w.amount(QStringLiteral("AllowanceTotalAmount"), docDiscount);
    if (inv.rounding != 0)
        w.amount(QStringLiteral("PayableRoundingAmount"), inv.rounding);
    w.amount(QStringLiteral("PayableAmount"), inv.payable);
    w.close();

    // Lines are numbered from 1 in list order; quantities keep up to 4 decimals and prices up to
    // 6.
    for (int i = 0; i < inv.lines.size(); ++i) {
        const Line& l = inv.lines[i];
        w.open(QStringLiteral("InvoiceLine"));
        w.cbc(QStringLiteral("ID"), QString::number(i + 1));
        w.cbc(QStringLiteral("InvoicedQuantity"), decimal(l.quantity, 4), QStringLiteral("unitCode"), l.unitCode);
        w.amount(QStringLiteral("LineExtensionAmount"), l.gross - l.discount);
        // A line discount becomes an allowance on the line's gross, at the line's discount rate.
        if (l.discount != 0)
            w.allowance(l.discountRate, l.discount, l.gross, QString());
        w.open(QStringLiteral("TaxTotal"));
        w.amount(QStringLiteral("TaxAmount"), l.vat);
        // Each line passes its exemption code only at zero rate, as the document subtotals do.
        w.subtotal(l.base, l.vat, l.vatRate, l.vatRate == 0 ? l.exemptionCode : QString());
        w.close();
        w.open(QStringLiteral("Item"));
        w.cbc(QStringLiteral("Name"), l.name);
        w.close();
        w.open(QStringLiteral("Price"));
        w.cbc(QStringLiteral("PriceAmount"), decimal(l.price, 6), QStringLiteral("currencyID"), QStringLiteral("TRY"));
        w.close();
        w.close();
    }

    // This closes the Invoice root; everything was written into out, which is returned.
    x.writeEndElement();
    x.writeEndDocument();
    return out;
}

} // namespace einvoice
