/*
 * Builds a receipt from the open sale in the data module's shared datasets and the shop's company
 * row, converts it to and from JSON, and renders it as ESC/POS bytes for a receipt printer.
 * receiptFromSale reads the header, its lines and the payment rows, and derives VAT-inclusive line
 * figures, VAT groups and the document discount from them. renderReceipt then lays that Receipt
 * out for the printer's width and code page. The test page and the drawer pulse use the same byte
 * stream but need no sale.
 */
#include "receipt.h"

#include "data/dataset.h"
#include "pos/escpos.h"
#include "pos/receiptprinter.h"
#include "store/codes.h"
#include "store/datamodule.h"
#include "store/datamodule_firma.h"
#include "store/numberformat.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace pos {

namespace {

double cents(double v) { return std::round(v * 100.0) / 100.0; }
// Anything under half a cent counts as zero, so floating-point residue left after subtractions
// prints no discount or rounding line.
bool nonZero(double v) { return std::abs(v) >= 0.005; }
// Money always shows two decimals and quantities up to three. Rates use no grouping, and their
// decimals appear only when present.
QString money(double v) { return store::NumberFormat::formatPattern(v, u",0.00"); }
QString quantity(double v) { return store::NumberFormat::formatPattern(v, u",0.###"); }
QString rate(double v) { return store::NumberFormat::formatPattern(v, u"0.##"); }

// text reads the current row, which suits header fields. number takes an explicit row, which suits
// the line loop. A NULL column gives an empty string or 0.
QString text(const data::DataSet* ds, const char* field) { return ds->value(QString::fromLatin1(field)).toString().trimmed(); }
double number(const data::DataSet* ds, int row, const char* field) { return ds->value(row, QString::fromLatin1(field)).toDouble(); }

const QString kDateTime = QStringLiteral("dd.MM.yyyy HH:mm");

} // namespace

// A cash row counts only when its amount is non-zero, so a zero cash part does not make the
// receipt a cash payment.
bool Receipt::paysCash() const
{
    for (const Payment& p : payments)
        if (p.kind == codes::OdemeTipi::Nakit && nonZero(p.amount))
            return true;
    return false;
}

// Any kind not listed falls back to a generic payment caption instead of failing.
QString paymentCaption(int kind)
{
    switch (kind) {
    case codes::OdemeTipi::Nakit: return QStringLiteral("NAKİT");
    case codes::OdemeTipi::KrediKarti: return QStringLiteral("KREDİ KARTI");
    case codes::OdemeTipi::Veresiye: return QStringLiteral("VERESİYE");
    default: return QStringLiteral("ÖDEME");
    }
}

Receipt receiptFromSale(TFrm_DataModule* dm, const QVariantMap& paymentVariables)
{
    Receipt r;
    // The shop block is filled only when the company module exists, its table is open and it sits
    // on a row. Otherwise the name, address and tax fields stay empty and renderReceipt skips
    // them.
    if (auto* firma = TFrm_DataModule_Firma::instance(); firma && firma->Tbl_Firmalar->isOpen() && firma->Tbl_Firmalar->currentRow() >= 0) {
        const data::DataSet* f = firma->Tbl_Firmalar;
        r.shopName = text(f, "UNVANI");
        for (const char* a : {"ADRES_1", "ADRES_2"})
            if (!text(f, a).isEmpty())
                r.address << text(f, a);
        // District and province are joined with " / ", and blank ones are dropped. One blank part
        // leaves just the other; both blank add no address line.
        const QString place = QStringList{text(f, "ILCE"), text(f, "IL")}.filter(QRegularExpression(QStringLiteral("\\S"))).join(QStringLiteral(" / "));
        if (!place.isEmpty())
            r.address << place;
        if (!text(f, "TELEFON_1").isEmpty())
            r.address << QStringLiteral("Tel: ") + text(f, "TELEFON_1");
        r.taxOffice = text(f, "VERGI_DAIRESI");
        r.taxNumber = text(f, "VERGI_NO");
    }

    const data::DataSet* h = dm->Tbl_Fatura;
    r.number = text(h, "FIS_NO");
    r.cashier = text(h, "KULLANICI");
    // Only the quick-sale return kind is marked as a return. Every other header kind prints as a
    // sale.
    r.isReturn = h->value(QStringLiteral("TIPI")).toInt() == codes::Tipi::HizliSatisIade;
    // Date and time live in separate columns and are combined here into the printed timestamp.
    r.when = QDateTime(h->value(QStringLiteral("TARIH")).toDate(), h->value(QStringLiteral("SAAT")).toTime());
    r.documentDiscountRate = h->value(QStringLiteral("ALT_ISK_ORAN")).toDouble();
    r.rounding = h->value(QStringLiteral("YUVARLA")).toDouble();
    r.total = h->value(QStringLiteral("GENEL_TOPLAM")).toDouble();

    // Lines as the customer pays them. The database keeps net figures for VAT-exclusive lines;
    // those get their VAT added so every line, discount and total on the paper adds up.
    const data::DataSet* s = dm->Tbl_Fatura_Satir;
    QMap<double, Receipt::Vat> vat;
    double lineSum = 0;
    for (int row = 0; row < s->rowCount(); ++row) {
        Receipt::Line l;
        l.name = s->value(row, QStringLiteral("STOK_ADI")).toString().trimmed();
        l.unit = s->value(row, QStringLiteral("BIRIM")).toString().trimmed();
        l.quantity = number(s, row, "MIKTAR");
        // Worked example: with KDV_DURUM other than 2, the stored figures are net. At 18%, FIYAT
        // 10 and TUTAR 20 give a price of 11.8 and an amount of cents(23.6) = 23.6. With KDV_DURUM
        // 2, the stored figures are taken as they are.
        const double r100 = number(s, row, "KDV_ORANI") / 100.0;
        const bool included = s->value(row, QStringLiteral("KDV_DURUM")).toInt() == 2;
        l.price = included ? number(s, row, "FIYAT") : number(s, row, "FIYAT") * (1 + r100);
        l.amount = included ? number(s, row, "TUTAR") : cents(number(s, row, "TUTAR") * (1 + r100));
        l.discountRate = number(s, row, "ISKONTO_ORANI");
        // The line discount is computed only for a non-zero rate. For a VAT-included line it is
        // amount minus quantity×price×(1−rate): for example, 100 − 2×50×0.9 = 10. For a net line,
        // ISK_TUTAR is grossed up by the VAT rate instead.
        if (nonZero(l.discountRate))
            l.discount = included ? l.amount - cents(l.quantity * number(s, row, "FIYAT") * (1 - l.discountRate / 100.0))
                                  : cents(number(s, row, "ISK_TUTAR") * (1 + r100));
        // lineSum is what the customer pays per line after line discounts. The document discount
        // below is derived from it. For example, lineSum 110, rounding −0.5 and total 99.5 give
        // cents(110 − 0.5 − 99.5) = 10.
        lineSum += l.amount - l.discount;
        r.lines << l;

        // Lines are grouped by VAT rate, so QMap yields the groups in ascending rate order. Base
        // and VAT are summed unrounded and rounded once per group in the loop below.
        Receipt::Vat& v = vat[number(s, row, "KDV_ORANI")];
        v.rate = number(s, row, "KDV_ORANI");
        v.base += number(s, row, "MATRAH");
        v.vat += number(s, row, "KDV_TUTARI");
    }
    for (const Receipt::Vat& v : vat)
        r.vat << Receipt::Vat{v.rate, cents(v.base), cents(v.vat)};
    // Whatever the lines and the rounding do not explain is the document discount (withholding
    // is not something a counter sale has).
    r.documentDiscount = cents(lineSum + r.rounding - r.total);

    const data::DataSet* k = dm->Tbl_KapaliFatura;
    // Payment rows are read only when the payment dataset is open and parameterised on this
    // header's ID. A dataset still sitting on another document therefore adds no payments.
    if (k->isOpen() && k->param(QStringLiteral("FATURA_ID")) == h->value(QStringLiteral("ID")))
        for (int row = 0; row < k->rowCount(); ++row)
            r.payments << Receipt::Payment{k->value(row, QStringLiteral("TIPI")).toInt(), number(k, row, "TUTAR")};
    // Received money and change stay unset unless the caller passes these keys. Unset values print
    // no ALINAN or PARA ÜSTÜ lines and write no JSON keys.
    if (paymentVariables.contains(QStringLiteral("Alinan_Para")))
        r.received = paymentVariables.value(QStringLiteral("Alinan_Para")).toDouble();
    if (paymentVariables.contains(QStringLiteral("Para_Ustu")))
        r.change = paymentVariables.value(QStringLiteral("Para_Ustu")).toDouble();
    return r;
}

// The keys here must match the ones fromJson reads. Received and change are written only when set,
// so a round trip keeps them unset.
QJsonObject Receipt::toJson() const
{
    QJsonArray ls, vs, ps;
    for (const Line& l : lines)
        ls.append(QJsonObject{{"ad", l.name}, {"miktar", l.quantity}, {"birim", l.unit}, {"fiyat", l.price},
                              {"tutar", l.amount}, {"iskonto_orani", l.discountRate}, {"iskonto", l.discount}});
    for (const Vat& v : vat)
        vs.append(QJsonObject{{"oran", v.rate}, {"matrah", v.base}, {"kdv", v.vat}});
    for (const Payment& p : payments)
        ps.append(QJsonObject{{"tipi", p.kind}, {"tutar", p.amount}});
    QJsonObject o{{"unvan", shopName}, {"adres", QJsonArray::fromStringList(address)}, {"vergi_dairesi", taxOffice},
                  {"vergi_no", taxNumber}, {"zaman", when.toString(Qt::ISODate)}, {"fis_no", number},
                  {"kasiyer", cashier}, {"iade", isReturn}, {"satirlar", ls}, {"alt_iskonto_orani", documentDiscountRate},
                  {"alt_iskonto", documentDiscount}, {"yuvarlama", rounding}, {"toplam", total}, {"kdv", vs},
                  {"odemeler", ps}};
    if (received)
        o.insert("alinan", *received);
    if (change)
        o.insert("para_ustu", *change);
    return o;
}

Receipt Receipt::fromJson(const QJsonObject& o)
{
    Receipt r;
    r.shopName = o.value("unvan").toString();
    for (const QJsonValue& a : o.value("adres").toArray())
        r.address << a.toString();
    r.taxOffice = o.value("vergi_dairesi").toString();
    r.taxNumber = o.value("vergi_no").toString();
    // A missing or malformed "zaman" gives an invalid QDateTime. Other missing keys give empty
    // strings or zeros.
    r.when = QDateTime::fromString(o.value("zaman").toString(), Qt::ISODate);
    r.number = o.value("fis_no").toString();
    r.cashier = o.value("kasiyer").toString();
    r.isReturn = o.value("iade").toBool();
    for (const QJsonValue& v : o.value("satirlar").toArray()) {
        const QJsonObject l = v.toObject();
        // The braced initialisation is positional. The values follow the declaration order of
        // Receipt::Line's members, so reordering that struct silently swaps fields.
        r.lines << Line{l.value("ad").toString(),    l.value("miktar").toDouble(),        l.value("birim").toString(),
                        l.value("fiyat").toDouble(), l.value("tutar").toDouble(),         l.value("iskonto_orani").toDouble(),
                        l.value("iskonto").toDouble()};
    }
    r.documentDiscountRate = o.value("alt_iskonto_orani").toDouble();
    r.documentDiscount = o.value("alt_iskonto").toDouble();
    r.rounding = o.value("yuvarlama").toDouble();
    r.total = o.value("toplam").toDouble();
    for (const QJsonValue& v : o.value("kdv").toArray()) {
        const QJsonObject k = v.toObject();
        r.vat << Vat{k.value("oran").toDouble(), k.value("matrah").toDouble(), k.value("kdv").toDouble()};
    }
    for (const QJsonValue& v : o.value("odemeler").toArray()) {
        const QJsonObject p = v.toObject();
        r.payments << Payment{p.value("tipi").toInt(), p.value("tutar").toDouble()};
    }
    if (o.contains("alinan"))
        r.received = o.value("alinan").toDouble();
    if (o.contains("para_ustu"))
        r.change = o.value("para_ustu").toDouble();
    return r;
}

// The drawer pulse goes out right after init, and only when both the call asks for it and the
// settings have a drawer. The code page is selected before any text, because the encoder's bytes
// assume that page.
QByteArray renderReceipt(const Receipt& r, const PrinterSettings& s, RenderOptions options)
{
    const escpos::Encoder enc(escpos::charsetOf(s.codePage));
    escpos::Stream out(enc);
    const int w = s.width;
    const auto print = [&](const QStringList& lines) {
        for (const QString& l : lines)
            out.line(l);
    };
    // Layout works on the text as it will print, so a substitute (₺ → TL) is measured too.
    const auto p = [&](const QString& t) { return enc.printable(t); };
    const QString rule(w, u'-');

    out.init();
    if (options.openDrawer && s.drawer)
        out.drawerPulse(s.drawerPin, s.pulseMs, s.pulseMs * 2);
    out.codePage(s.codePage);

    out.align(escpos::Align::Center);
    // The logo prints at double width, so it wraps at half the width. For example, a 32-column
    // printer fits 16 logo characters per line.
    if (!s.logo.trimmed().isEmpty()) {
        out.size(2, 2).bold(true);
        print(escpos::wrap(p(s.logo), w / 2));
        out.size(1, 1).bold(false);
    }
    if (!r.shopName.isEmpty()) {
        out.bold(true);
        print(escpos::wrap(p(r.shopName), w));
        out.bold(false);
    }
    for (const QString& a : r.address)
        print(escpos::wrap(p(a), w));
    if (!r.taxOffice.isEmpty() || !r.taxNumber.isEmpty())
        print(escpos::wrap(p(QStringLiteral("V.D.: %1  VKN: %2").arg(r.taxOffice, r.taxNumber).trimmed()), w));
    // The return and copy banners print at double width, and a receipt can carry both.
    if (options.copy || r.isReturn) {
        out.bold(true).size(2, 1);
        if (r.isReturn)
            out.line(p(QStringLiteral("İADE")));
        if (options.copy)
            out.line(p(QStringLiteral("KOPYA")));
        out.size(1, 1).bold(false);
    }
    out.align(escpos::Align::Left);
    // The date sits on the left and the receipt number on the right of one row.
    print(escpos::columns(r.when.toString(kDateTime), p(QStringLiteral("FİŞ NO: ") + r.number), w));
    if (!r.cashier.isEmpty())
        print(escpos::wrap(p(QStringLiteral("Kasiyer: ") + r.cashier), w));
    out.line(rule);

    for (const Receipt::Line& l : r.lines) {
        print(escpos::wrap(p(l.name), w));
        const QString unit = l.unit.isEmpty() ? QString() : u' ' + l.unit;
        print(escpos::columns(p(QStringLiteral("  %1%2 x %3").arg(quantity(l.quantity), unit, money(l.price))), money(l.amount), w));
        if (nonZero(l.discount))
            print(escpos::columns(p(QStringLiteral("  İndirim %") + rate(l.discountRate)), money(-l.discount), w));
    }
    out.line(rule);

    // The subtotal, document discount and rounding rows appear only when one of the last two is
    // non-zero. Otherwise TOPLAM follows the VAT rows directly. The subtotal is summed from the
    // lines the same way receiptFromSale's lineSum is.
    const bool adjusted = nonZero(r.documentDiscount) || nonZero(r.rounding);
    if (adjusted) {
        double sub = 0;
        for (const Receipt::Line& l : r.lines)
            sub += l.amount - l.discount;
        print(escpos::columns(p(QStringLiteral("ARA TOPLAM")), money(sub), w));
        if (nonZero(r.documentDiscount)) {
            const QString caption = nonZero(r.documentDiscountRate) ? QStringLiteral("İNDİRİM %") + rate(r.documentDiscountRate)
                                                                    : QStringLiteral("İNDİRİM");
            print(escpos::columns(p(caption), money(-r.documentDiscount), w));
        }
        if (nonZero(r.rounding))
            print(escpos::columns(p(QStringLiteral("YUVARLAMA")), money(r.rounding), w));
    }
    for (const Receipt::Vat& v : r.vat)
        print(escpos::columns(p(QStringLiteral("KDV %%1 (%2)").arg(rate(v.rate), money(v.base))), money(v.vat), w));

    out.bold(true).size(1, 2);
    print(escpos::columns(p(QStringLiteral("TOPLAM")), money(r.total), w));
    out.size(1, 1).bold(false);
    for (const Receipt::Payment& pay : r.payments)
        print(escpos::columns(p(paymentCaption(pay.kind)), money(pay.amount), w));
    if (r.received)
        print(escpos::columns(p(QStringLiteral("ALINAN")), money(*r.received), w));
    if (r.change)
        print(escpos::columns(p(QStringLiteral("PARA ÜSTÜ")), money(*r.change), w));

    if (!s.footer.isEmpty()) {
        out.line(rule).align(escpos::Align::Center);
        for (const QString& f : s.footer)
            print(escpos::wrap(p(f), w));
        out.align(escpos::Align::Left);
    }
    // The number code is printed only when the receipt has a number and the settings ask for a QR
    // code or a Code 128 barcode. Its bytes come from the same encoder as the text.
    if (!r.number.isEmpty() && s.numberCode != PrinterSettings::NumberCode::None) {
        out.align(escpos::Align::Center);
        const QByteArray data = enc.encode(r.number);
        if (s.numberCode == PrinterSettings::NumberCode::Qr)
            out.qrCode(data);
        else
            out.barcode128(data);
        out.align(escpos::Align::Left);
    }
    out.feed(3);
    if (s.cut)
        out.cut();
    return out.bytes();
}

// Each candidate code page gets its own stream, encoded with that page's charset and selected by
// its number. This lets the operator see which page prints the Turkish letters correctly. The
// frame around them stays in ASCII, and the configured page is selected again at the end.
QByteArray renderTestPage(const PrinterSettings& s)
{
    const escpos::Encoder ascii("ASCII");
    escpos::Stream out(ascii);
    out.init().align(escpos::Align::Center).bold(true).line(QStringLiteral("TEST SAYFASI")).bold(false);
    out.line(QStringLiteral("Hangi kod sayfasi dogru okunuyor?")).align(escpos::Align::Left);
    for (const escpos::CodePage& cp : escpos::candidates()) {
        const escpos::Encoder enc(cp.charset);
        escpos::Stream part(enc);
        part.line(QString(s.width, u'-'));
        part.codePage(cp.number);
        part.line(QStringLiteral("Kod sayfası %1 (%2)").arg(cp.number).arg(QString::fromLatin1(cp.charset)));
        part.line(QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"));
        part.line(QStringLiteral("abcçdefgğhıijklmnoöprsştuüvyz"));
        out.raw(part.bytes());
    }
    // Back to the page in use, then the cut.
    out.codePage(s.codePage).line(QString(s.width, u'-')).feed(3);
    if (s.cut)
        out.cut();
    return out.bytes();
}

// Only the pulse is sent, with no init, text or feed, so opening the drawer prints nothing.
QByteArray renderDrawerPulse(const PrinterSettings& s)
{
    const escpos::Encoder ascii("ASCII");
    escpos::Stream out(ascii);
    out.drawerPulse(s.drawerPin, s.pulseMs, s.pulseMs * 2);
    return out.bytes();
}

} // namespace pos
