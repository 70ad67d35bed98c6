// Saved invoices become UBL-TR 1.2 documents: schema-valid, adding up to the database's own totals,
// refused with a reason when something is missing, numbered without gaps under a lock, and frozen.
#include "einvoice/checkdigits.h"
#include "einvoice/issuer.h"
#include "fixture.h"
#include "store/codes.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QXmlStreamReader>

#include <atomic>
#include <thread>

using efix::LineSpec;
using namespace codes::Tipi;

namespace {

// Figures read back from a written document.
struct Figures {
    QString profile, type, id, uuid, customerScheme;
    // Amounts are held in hundredths as integers, so the sums and equalities in the tests are
    // exact and carry no floating-point error.
    qint64 taxTotal = 0, subtotalTax = 0, subtotalBase = 0, lineExtension = 0, sumLineExtension = 0, allowanceTotal = 0,
           taxExclusive = 0, taxInclusive = 0, payable = 0, rounding = 0, withheld = 0, sumLineTax = 0;
    // lines counts the InvoiceLine elements actually written; lineCount is the count the document
    // declares about itself; the tests check each of them separately.
    int lines = 0, lineCount = 0;
    bool billingReference = false;
    QStringList exemptions;
};

// Parses a decimal string and rounds it to hundredths: "119.90" becomes 11990. An empty or
// unparsable string gives 0.
qint64 kurus(const QString& s) { return qRound64(s.toDouble() * 100); }

// Walks the XML once and keeps a stack of local element names, so that an identical name at a
// different depth is told apart: Invoice/ID is the document number, while an ID inside a party or
// a line is a different path.
Figures read(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    QXmlStreamReader x(&f);
    Figures r;
    QStringList stack;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isEndElement()) {
            // Pops only for elements that were not read through text(). readElementText() consumes
            // the matching end tag, so those elements never reach this branch.
            stack.removeLast();
            continue;
        }
        if (!x.isStartElement())
            continue;
        // name() is the local name without the namespace prefix, so paths read like
        // "Invoice/TaxTotal/TaxAmount" whatever prefixes the document uses.
        stack << x.name().toString();
        const QString path = stack.join(u'/');
        const QString name = stack.last();
        // Reads the text and pops the element itself, because readElementText() swallows its end
        // element; popping here keeps the stack in step with the depth.
        auto text = [&] {
            const QString t = x.readElementText();
            stack.removeLast();
            return t;
        };
        // Elements matched without text(), such as BillingReference and InvoiceLine, are only
        // marked or counted. Their children are then walked, which is how the per-line amounts
        // below are reached.
        if (path == "Invoice/ProfileID")
            r.profile = text();
        else if (path == "Invoice/InvoiceTypeCode")
            r.type = text();
        else if (path == "Invoice/ID")
            r.id = text();
        else if (path == "Invoice/UUID")
            r.uuid = text();
        else if (path == "Invoice/LineCountNumeric")
            r.lineCount = text().toInt();
        else if (path == "Invoice/BillingReference")
            r.billingReference = true;
        else if (path == "Invoice/AccountingCustomerParty/Party/PartyIdentification/ID") {
            // The attribute has to be read before text(), because readElementText() moves the
            // reader past the start element.
            r.customerScheme = x.attributes().value("schemeID").toString();
            text();
        } else if (path == "Invoice/TaxTotal/TaxAmount")
            r.taxTotal = kurus(text());
        else if (path == "Invoice/TaxTotal/TaxSubtotal/TaxAmount")
            r.subtotalTax += kurus(text());
        else if (path == "Invoice/TaxTotal/TaxSubtotal/TaxableAmount")
            r.subtotalBase += kurus(text());
        else if (path == "Invoice/TaxTotal/TaxSubtotal/TaxCategory/TaxExemptionReasonCode")
            r.exemptions << text();
        else if (path == "Invoice/WithholdingTaxTotal/TaxAmount")
            r.withheld = kurus(text());
        else if (path.startsWith("Invoice/LegalMonetaryTotal/")) {
            // Every direct child of LegalMonetaryTotal is read as an amount, and the local name
            // then picks the field; any child not listed is consumed and dropped.
            const qint64 v = kurus(text());
            if (name == "LineExtensionAmount")
                r.lineExtension = v;
            else if (name == "TaxExclusiveAmount")
                r.taxExclusive = v;
            else if (name == "TaxInclusiveAmount")
                r.taxInclusive = v;
            else if (name == "AllowanceTotalAmount")
                r.allowanceTotal = v;
            else if (name == "PayableRoundingAmount")
                r.rounding = v;
            else if (name == "PayableAmount")
                r.payable = v;
        } else if (path == "Invoice/InvoiceLine")
            ++r.lines;
        else if (path == "Invoice/InvoiceLine/LineExtensionAmount")
            r.sumLineExtension += kurus(text());
        else if (path == "Invoice/InvoiceLine/TaxTotal/TaxAmount")
            r.sumLineTax += kurus(text());
    }
    return r;
}

} // namespace

// QtTest runs every private slot as a test. A slot ending in _data supplies the rows for the slot
// of the same name without the suffix.
class TstEInvoice : public QObject {
    Q_OBJECT
private slots:
    void checkDigits_data();
    void checkDigits();
    void documents_data();
    void documents();
    void refusals_data();
    void refusals();
    void twoTillsGetConsecutiveNumbers();
    void issuedInvoiceIsFrozen();
    void qrCodeCarriesTheFigures();
};

void TstEInvoice::checkDigits_data()
{
    // Each row states what both validators must answer. Ten-digit rows can only be VKN and
    // eleven-digit rows only TCKN, so at most one column is true in any row.
    QTest::addColumn<QString>("number");
    QTest::addColumn<bool>("vkn");
    QTest::addColumn<bool>("tckn");
    QTest::newRow("vkn 1234567890") << "1234567890" << true << false;
    QTest::newRow("vkn 7351273109") << "7351273109" << true << false;
    QTest::newRow("vkn leading zeros") << "0000000001" << true << false;
    QTest::newRow("vkn wrong check digit") << "1234567891" << false << false;
    QTest::newRow("vkn one digit swapped") << "2134567890" << false << false;
    QTest::newRow("tckn 10000000146") << "10000000146" << false << true;
    QTest::newRow("tckn 12345678950") << "12345678950" << false << true;
    QTest::newRow("tckn tenth digit wrong") << "10000000156" << false << false;
    QTest::newRow("tckn eleventh digit wrong") << "10000000147" << false << false;
    QTest::newRow("tckn starting with 0") << "01234567890" << false << false;
    QTest::newRow("letters") << "12345A7890" << false << false;
    QTest::newRow("nine digits") << "123456789" << false << false;
    QTest::newRow("empty") << "" << false << false;
    // Spaces inside the number must make both validators refuse it; neither validator is expected
    // to strip them.
    QTest::newRow("spaces kept out") << "123 456 7890" << false << false;
}

void TstEInvoice::checkDigits()
{
    QFETCH(QString, number);
    QFETCH(bool, vkn);
    QFETCH(bool, tckn);
    // Both validators run on every row, so a valid VKN also proves that isValidTckn rejects it,
    // and a valid TCKN proves the reverse.
    QCOMPARE(einvoice::isValidVkn(number), vkn);
    QCOMPARE(einvoice::isValidTckn(number), tckn);
}

// Kinds × VAT mixes × discounts × withholding × receivers, each with Turkish letters somewhere.
void TstEInvoice::documents_data()
{
    QTest::addColumn<int>("tipi");
    QTest::addColumn<QString>("receiver"); // vkn (registered), tckn, none
    QTest::addColumn<QString>("vat");      // rates of the lines, "0e" an exempt (301) line, "0s" 351
    // Passed unchanged into every line's LineSpec; the rows use 1 and 2.
    QTest::addColumn<int>("kdvDurum");
    QTest::addColumn<double>("lineDiscount");
    QTest::addColumn<double>("docRate");
    QTest::addColumn<double>("docAmount");
    // The numerator of the withheld share; documents() fixes the denominator at 10, so 9 means
    // nine tenths.
    QTest::addColumn<int>("withholding"); // tenths withheld, 0 none
    QTest::addColumn<QString>("profile");
    QTest::addColumn<QString>("type");

    // The expected profile follows the receiver: rows with a registered VKN expect TEMELFATURA,
    // and rows with a TCKN or no receiver expect EARSIVFATURA.
    QTest::newRow("sale vkn 20") << int(SatisFatura) << "vkn" << "20" << 1 << 0.0 << 0.0 << 0.0 << 0 << "TEMELFATURA" << "SATIS";
    QTest::newRow("sale vkn mixed incl") << int(ToptanSatisFatura) << "vkn" << "1,10,20" << 2 << 0.0 << 0.0 << 0.0 << 0 << "TEMELFATURA" << "SATIS";
    QTest::newRow("sale tckn mixed line disc") << int(SatisFatura) << "tckn" << "1,10,20" << 1 << 7.5 << 0.0 << 0.0 << 0 << "EARSIVFATURA" << "SATIS";
    QTest::newRow("sale none doc rate") << int(SatisFatura) << "none" << "20,10" << 2 << 0.0 << 5.0 << 0.0 << 0 << "EARSIVFATURA" << "SATIS";
    QTest::newRow("sale vkn both discounts incl") << int(SatisFatura) << "vkn" << "20,1,10" << 2 << 12.5 << 3.0 << 0.0 << 0 << "TEMELFATURA" << "SATIS";
    QTest::newRow("sale tckn doc amount") << int(SatisFatura) << "tckn" << "20,10,1" << 1 << 5.0 << 0.0 << 17.33 << 0 << "EARSIVFATURA" << "SATIS";
    QTest::newRow("exempt vkn") << int(SatisFatura) << "vkn" << "0e,20" << 1 << 0.0 << 0.0 << 0.0 << 0 << "TEMELFATURA" << "ISTISNA";
    // A 351 zero-rate line still expects type SATIS; only the 301 line in the row above expects
    // ISTISNA.
    QTest::newRow("zero 351 tckn") << int(SatisFatura) << "tckn" << "0s,10" << 2 << 0.0 << 2.0 << 0.0 << 0 << "EARSIVFATURA" << "SATIS";
    QTest::newRow("withholding vkn 5/10") << int(ToptanSatisFatura) << "vkn" << "20" << 1 << 0.0 << 0.0 << 0.0 << 5 << "TEMELFATURA" << "TEVKIFAT";
    QTest::newRow("withholding tckn 9/10 discounts") << int(SatisFatura) << "tckn" << "20,10" << 2 << 10.0 << 4.0 << 0.0 << 9 << "EARSIVFATURA" << "TEVKIFAT";
    QTest::newRow("return vkn") << int(SatisIadeFatura) << "vkn" << "20,10" << 1 << 0.0 << 0.0 << 0.0 << 0 << "TEMELFATURA" << "IADE";
    QTest::newRow("return tckn discounts") << int(ToptanSatisIadeFatura) << "tckn" << "1,20" << 2 << 3.0 << 2.5 << 0.0 << 0 << "EARSIVFATURA" << "IADE";
    QTest::newRow("quick sale none") << int(HizliSatis) << "none" << "1,20,10,0s" << 2 << 0.0 << 0.0 << 0.0 << 0 << "EARSIVFATURA" << "SATIS";
}

void TstEInvoice::documents()
{
    EFIX_REQUIRE_SCHEMAS();
    QFETCH(int, tipi);
    QFETCH(QString, receiver);
    QFETCH(QString, vat);
    QFETCH(int, kdvDurum);
    QFETCH(double, lineDiscount);
    QFETCH(double, docRate);
    QFETCH(double, docAmount);
    QFETCH(int, withholding);
    QFETCH(QString, profile);
    QFETCH(QString, type);

    efix::Company c;
    int cari = 1; // PERAKENDE MÜŞTERİ: no identifier, no address parts of its own
    // The registered company gets only a title and a number. The person also gets a district and a
    // city, and the default account 1 has its district and city written by SQL, because it has
    // none of its own.
    if (receiver == "vkn")
        cari = c.account(QStringLiteral("ŞEN GIDA İÇ VE DIŞ TİCARET A.Ş."), "1234567890", true);
    else if (receiver == "tckn") {
        cari = c.account(QStringLiteral("Çağrı Öztürk"), "12345678950", false, QStringLiteral("Karşıyaka"), QStringLiteral("İZMİR"));
    } else
        c.exec("update cari set ilce = :D, sehir = :C where id = 1", {{"D", QStringLiteral("Şişli")}, {"C", QStringLiteral("İSTANBUL")}});

    QList<LineSpec> lines;
    // Lines cycle through these five prices and quantities by i % 5. Prices such as 7.333333 × 12
    // and 0.05 × 7 force the issuer to round.
    const double prices[] = {34.90, 119.90, 7.333333, 1249.99, 0.05};
    const double qty[] = {3, 1.25, 12, 1, 7};
    int i = 0;
    for (const QString& r : vat.split(u',')) {
        const double rate = r.startsWith('0') ? 0 : r.toDouble();
        const QString code = r == "0e" ? "301" : r == "0s" ? "351" : QString();
        // Odd-indexed lines use unit KG and even-indexed lines ADET, so both units appear whenever
        // a row has two or more lines.
        const int stok = c.product(QStringLiteral("ÜRÜN %1 ĞÜŞİÖÇ ığüşöç").arg(i), rate, i % 2 ? "KG" : "ADET", code);
        // For i = 2 this gives quantity 12 at price 7.333333; the same line discount goes on every
        // line.
        lines << LineSpec{stok, qty[i % 5], prices[i % 5], kdvDurum, lineDiscount};
        ++i;
    }
    QVariantMap header;
    // Header keys are added only when they are used, so a row without a document discount or
    // withholding leaves those columns unset.
    if (docRate > 0)
        header.insert("ALT_ISK_ORAN", docRate);
    if (docAmount > 0)
        header.insert("ALT_ISK_TUTAR", docAmount);
    if (withholding) {
        header.insert("TEVKIFAT_PAY", withholding);
        header.insert("TEVKIFAT_PAYDA", 10);
        header.insert("TEVKIFAT_KODU", "602");
    }
    const bool isReturn = type == "IADE";
    if (isReturn) {
        // The original is saved as the kind one below the return's kind, with the same lines, and
        // its id becomes the return's reference.
        const int original = c.invoice(tipi - 1, cari, lines);
        header.insert("IADE_FATURA_ID", original);
    }
    const int id = c.invoice(tipi, cari, lines, header);

    QTemporaryDir out;
    einvoice::Issuer issuer(c.db, efix::company());
    const einvoice::IssueResult r = issuer.issue(id, out.path());
    // On failure the issuer's problems become the message, so a refused row shows why.
    QVERIFY2(r.issued, qPrintable(r.problems.join('\n')));
    QVERIFY(QFile::exists(r.file));
    // validate returns an empty string when the file passes the schemas and otherwise returns the
    // findings.
    const QString verdict = efix::validate({r.file});
    QVERIFY2(verdict.isEmpty(), qPrintable(verdict));

    const Figures f = read(r.file);
    QCOMPARE(f.profile, profile);
    QCOMPARE(f.type, type);
    QCOMPARE(f.id, r.number);
    // Three prefix characters, "20" with two more year digits, then a nine-digit sequence. Every
    // row starts a fresh company, so the number is always sequence 1 under the prefix for its
    // profile.
    QVERIFY(QRegularExpression("^[A-Z0-9]{3}20[0-9]{2}[0-9]{9}$").match(f.id).hasMatch());
    QCOMPARE(f.id, QString(profile == "EARSIVFATURA" ? "EAR" : "ABC") + "2026000000001");
    QCOMPARE(f.uuid, r.ettn);
    // A row with no receiver also expects the TCKN scheme.
    QCOMPARE(f.customerScheme, QString(receiver == "vkn" ? "VKN" : "TCKN"));
    QCOMPARE(f.billingReference, isReturn);
    QCOMPARE(f.lines, lines.size());
    QCOMPARE(f.lineCount, lines.size());
    if (vat.contains("0e"))
        QVERIFY(f.exemptions.contains("301"));

    // The document's figures add up among themselves and equal the invoice's own totals.
    const auto total = [&](const char* col) { return qRound64(c.value(QString("select %1 from fatura where id = :I").arg(col), {{"I", id}}).toDouble() * 100); };
    // The checks below form a chain. For example, a line extension of 10000 with an allowance of
    // 500 gives 9500 tax-exclusive; tax of 1900 gives 11400 tax-inclusive; and 950 withheld gives
    // 10450 payable, plus any rounding.
    QCOMPARE(f.taxTotal, total("kdv_toplam"));
    QCOMPARE(f.subtotalTax, f.taxTotal);
    QCOMPARE(f.sumLineTax, f.taxTotal);
    QCOMPARE(f.subtotalBase, total("matrah"));
    QCOMPARE(f.taxExclusive, total("matrah"));
    QCOMPARE(f.lineExtension, f.sumLineExtension);
    QCOMPARE(f.lineExtension - f.allowanceTotal, f.taxExclusive);
    QCOMPARE(f.taxInclusive, f.taxExclusive + f.taxTotal);
    QCOMPARE(f.withheld, total("tevkifat"));
    QCOMPARE(f.payable, f.taxInclusive - f.withheld + f.rounding);
    QCOMPARE(f.payable, total("genel_toplam"));
    // Only document discounts must appear as an allowance. Row "sale tckn mixed line disc" has a
    // 7.5 line discount and still expects an allowance of 0.
    QVERIFY(docRate == 0 && docAmount == 0 ? f.allowanceTotal == 0 : f.allowanceTotal > 0);
    if (withholding)
        QVERIFY(f.withheld > 0);

    // The invoice keeps what came of it.
    QCOMPARE(c.value("select efatura_no from fatura where id = :I", {{"I", id}}).toString(), r.number);
    QCOMPARE(c.value("select ettn from fatura where id = :I", {{"I", id}}).toString(), r.ettn);
    QCOMPARE(c.value("select efatura_dosya from fatura where id = :I", {{"I", id}}).toString(), r.file);
}

// Each refusal names the invoice and the field, writes no file and uses no number.
void TstEInvoice::refusals_data()
{
    // expected is a fragment looked for anywhere in the joined problem list, so one refusal may
    // report further problems as well.
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QString>("expected");
    QTest::newRow("supplier vkn") << "supplierVkn" << "Şirketin";
    QTest::newRow("customer vkn") << "customerVkn" << "Alıcının";
    QTest::newRow("registered without id") << "registeredNoId" << "VKN/TCKN'si yok";
    QTest::newRow("no district") << "noDistrict" << "ilçesi boş";
    QTest::newRow("no city") << "noCity" << "ili boş";
    QTest::newRow("zero rate without code") << "zeroNoCode" << "muafiyet kodu yok";
    QTest::newRow("withholding on return") << "withheldReturn" << "iade faturasında KDV tevkifatı";
    QTest::newRow("withholding without code") << "withheldNoCode" << "tevkifat kodu";
    QTest::newRow("return without original") << "returnNoOriginal" << "iade edilen faturası";
    QTest::newRow("TICARIFATURA with IADE") << "ticariIade" << "TICARIFATURA";
    QTest::newRow("unit without code") << "noUnitCode" << "UN/ECE";
    QTest::newRow("prefix") << "prefix" << "seri öneki";
    QTest::newRow("purchase") << "purchase" << "yalnız satış";
}

void TstEInvoice::refusals()
{
    QFETCH(QString, fault);
    QFETCH(QString, expected);
    // Every row builds the same valid sale, and each fault changes exactly one thing, so the
    // refusal can be put down to that change alone.
    efix::Company c;
    einvoice::Company company = efix::company();
    // "1234567891" has the wrong check digit, as the checkDigits rows show. The fault rows for
    // district and city leave that field empty.
    const int vkn = c.account(QStringLiteral("ŞEN GIDA A.Ş."), fault == "customerVkn" ? "1234567891" : "1234567890", true,
                              fault == "noDistrict" ? QString() : QStringLiteral("Çankaya"),
                              fault == "noCity" ? QString() : QStringLiteral("ANKARA"));
    // The identifier is cleared after the account exists, so the account stays marked as
    // registered but has no VKN or TCKN.
    if (fault == "registeredNoId")
        c.exec("update cari set vergi_no = null where id = :I", {{"I", vkn}});
    // The default company number, "9876543217" in the QR test, has its last digit changed, and the
    // issuer must refuse it as the supplier's number.
    if (fault == "supplierVkn")
        company.party.id = "9876543210";
    // A two-letter lowercase prefix, while issued numbers start with three capitals or digits.
    if (fault == "prefix")
        company.efaturaPrefix = "ab";
    if (fault == "noUnitCode")
        c.exec("update birim set unece_kodu = null where birim = 'ADET'");
    const int p20 = c.product("ŞEKER", 20);
    const int p0 = c.product("KİTAP", 0);
    // The base line is quantity 2 at price 10 with product p20 at rate 20.
    QList<LineSpec> lines{{p20, 2, 10, 1}};
    if (fault == "zeroNoCode")
        lines << LineSpec{p0, 1, 5, 1};
    int tipi = SatisFatura;
    QVariantMap header;
    // A return with no IADE_FATURA_ID is the returnNoOriginal case; the other two return faults do
    // give an original.
    if (fault == "withheldReturn" || fault == "returnNoOriginal" || fault == "ticariIade")
        tipi = SatisIadeFatura;
    if (fault == "withheldReturn" || fault == "ticariIade")
        header.insert("IADE_FATURA_ID", c.invoice(SatisFatura, vkn, lines));
    if (fault == "withheldReturn" || fault == "withheldNoCode")
        header.insert("TEVKIFAT_PAY", 5), header.insert("TEVKIFAT_PAYDA", 10);
    if (fault == "ticariIade")
        header.insert("EFATURA_PROFIL", "TICARIFATURA");
    if (fault == "purchase")
        tipi = AlisFatura;
    // The document number carries a Turkish letter, and every problem must start with it as
    // "Fatura Ö-17: ".
    header.insert("EVRAK_NO", QStringLiteral("Ö-17"));
    const int id = c.invoice(tipi, vkn, lines, header);

    QTemporaryDir out;
    einvoice::Issuer issuer(c.db, company);
    const einvoice::IssueResult r = issuer.issue(id, out.path());
    QVERIFY(!r.issued);
    QVERIFY2(r.problems.join('\n').contains(expected), qPrintable(r.problems.join('\n')));
    for (const QString& p : r.problems)
        QVERIFY2(p.startsWith(QStringLiteral("Fatura Ö-17: ")), qPrintable(p));
    QVERIFY(QDir(out.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(c.value("select efatura_no from fatura where id = :I", {{"I", id}}).isNull());
    // Even the counter table stays empty, so a refusal is decided before any number is reserved.
    QCOMPARE(c.value("select count(*) from efatura_sayac").toInt(), 0);
}

// Two tills issue at the same moment from connections of their own: every number once, none skipped.
void TstEInvoice::twoTillsGetConsecutiveNumbers()
{
    efix::Company c;
    const int cari = c.account(QStringLiteral("ŞEN GIDA A.Ş."), "1234567890", true);
    const int p = c.product("ÇAY", 10);
    // Fifteen invoices per till; quantities 1 to 15 make the invoices differ from one another.
    constexpr int perTill = 15;
    QList<int> ids[2];
    for (int t = 0; t < 2; ++t)
        for (int i = 0; i < perTill; ++i)
            ids[t] << c.invoice(SatisFatura, cari, {{p, double(i + 1), 10, 1}});
    // The fixture's own connection is closed, so the two threads' connections are the only ones
    // left open on the file.
    c.s->db->close();

    QTemporaryDir out;
    // Atomic because both threads increment it. Each thread appends only to its own numbers[t], so
    // those lists need no lock.
    std::atomic<int> failures{0};
    QStringList numbers[2];
    auto till = [&](int t) {
        try {
            // Each till opens its own Database on the same file, so the numbering must stay
            // consecutive across separate connections.
            data::Database db;
            db.setDatabaseName(c.s->path);
            db.open();
            einvoice::Issuer issuer(&db, efix::company());
            for (int id : ids[t]) {
                const einvoice::IssueResult r = issuer.issue(id, out.path());
                if (!r.issued)
                    ++failures;
                numbers[t] << r.number;
            }
        } catch (...) {
            ++failures;
        }
    };
    std::thread a(till, 0), b(till, 1);
    a.join();
    b.join();
    QCOMPARE(failures.load(), 0);
    QStringList all = numbers[0] + numbers[1];
    // Zero-padded numbers sort as text in numeric order. Any duplicate or gap shifts a position,
    // and the loop then fails there: position 0 must be ABC2026000000001.
    all.sort();
    QCOMPARE(all.size(), 2 * perTill);
    for (int i = 0; i < all.size(); ++i)
        QCOMPARE(all[i], QStringLiteral("ABC2026%1").arg(i + 1, 9, 10, QLatin1Char('0')));
    QCOMPARE(QDir(out.path()).entryList({"*.xml"}, QDir::Files).size(), 2 * perTill);
}

void TstEInvoice::issuedInvoiceIsFrozen()
{
    efix::Company c;
    const int cari = c.account(QStringLiteral("ŞEN GIDA A.Ş."), "1234567890", true);
    const int p = c.product("ÇAY", 10);
    const int id = c.invoice(SatisFatura, cari, {{p, 2, 10, 1}});
    QTemporaryDir out;
    einvoice::Issuer issuer(c.db, efix::company());
    const einvoice::IssueResult first = issuer.issue(id, out.path());
    QVERIFY(first.issued);

    const QString refused = QStringLiteral("e-Fatura/e-Arşiv olarak düzenlendi");
    const QString line = "select first 1 id from fatura_satir where fatura_id = :I";
    // Each edit must be rejected by the database with a DbError that mentions the freeze; if exec
    // returns normally, QFAIL names the edit that got through.
    const struct {
        const char* what;
        QString sql;
    } edits[] = {
        {"line quantity", "update fatura_satir set miktar = 3 where fatura_id = :I"},
        {"new line", QString("insert into fatura_satir (id, fatura_id, stok_id, miktar) values (gen_id(gen_fatura_satir_id, 1), :I, %1, 1)").arg(p)},
        {"line deleted", "delete from fatura_satir where fatura_id = :I"},
        {"document discount", "update fatura set alt_isk_oran = 5 where id = :I"},
        {"account", "update fatura set cari_id = 1 where id = :I"},
        {"date", "update fatura set tarih = tarih + 1 where id = :I"},
        {"number", "update fatura set efatura_no = null where id = :I"},
        {"ETTN", "update fatura set ettn = 'X' where id = :I"},
        {"deleted", "delete from fatura where id = :I"},
    };
    // The edits run in order on the same invoice, so each one meets an invoice the earlier
    // rejected edits left unchanged.
    for (const auto& e : edits) {
        try {
            c.exec(e.sql, {{"I", id}});
            QFAIL(e.what);
        } catch (const data::DbError& err) {
            QVERIFY2(err.message().contains(refused), e.what);
        }
    }
    // What happens after issuing still may.
    c.exec("update fatura set yazdirildi = 'True', notlar = 'teslim edildi' where id = :I", {{"I", id}});
    c.exec("update fatura set islem = 1 where id = :I", {{"I", id}});
    // The line still exists, so the rejected delete above really changed nothing.
    QCOMPARE(c.value(line, {{"I", id}}).isNull(), false);

    // Issued once: a second run keeps number, ETTN and file.
    const einvoice::IssueResult again = issuer.issue(id, out.path());
    // A second issue is not counted as issued but reports alreadyIssued and returns the stored
    // number and ETTN. The directory still holds one file.
    QVERIFY(!again.issued);
    QVERIFY(again.alreadyIssued);
    QCOMPARE(again.number, first.number);
    QCOMPARE(again.ettn, first.ettn);
    QCOMPARE(QDir(out.path()).entryList(QDir::Files).size(), 1);
}

// The printed form's QR text: both sides, scenario, type, number, ETTN and the figures per rate.
void TstEInvoice::qrCodeCarriesTheFigures()
{
    efix::Company c;
    const int cari = c.account(QStringLiteral("Çağrı Öztürk"), "12345678950", false);
    const int p20 = c.product("ŞEKER", 20), p10 = c.product("ÇAY", 10);
    // Two lines at 20 percent and one at 10. The first uses kdvDurum 2 with a 10 line discount,
    // and the header adds a 2 percent document discount, so each rate's figures add up several
    // lines.
    const int id = c.invoice(SatisFatura, cari, {{p20, 3, 34.9, 2, 10}, {p10, 1.5, 119.9, 1}, {p20, 1, 5, 1}}, {{"ALT_ISK_ORAN", 2}});
    QTemporaryDir out;
    einvoice::Issuer issuer(c.db, efix::company());
    const einvoice::IssueResult r = issuer.issue(id, out.path());
    QVERIFY(r.issued);
    // A single transaction serves both load and the scalar queries, so both read the same state;
    // it is committed at the end.
    data::Transaction tr(c.db);
    const std::optional<einvoice::Invoice> inv = issuer.load(id, &tr);
    QVERIFY(inv);
    const QJsonObject o = QJsonDocument::fromJson(einvoice::qrPayload(*inv).toUtf8()).object();
    // QR values are JSON strings; each one is parsed and rounded to hundredths to match the
    // database sums.
    auto kurusOf = [&](const char* key) { return qRound64(o.value(QLatin1String(key)).toString().toDouble() * 100); };
    auto total = [&](const QString& sql) { return qRound64(data::Query::scalar(c.db, &tr, sql, {{"I", id}}).toDouble() * 100); };
    // The supplier number comes from efix::company(), and the customer is the TCKN account.
    QCOMPARE(o.value("vkntckn").toString(), QStringLiteral("9876543217"));
    QCOMPARE(o.value("avkntckn").toString(), QStringLiteral("12345678950"));
    QCOMPARE(o.value("senaryo").toString(), QStringLiteral("EARSIVFATURA"));
    QCOMPARE(o.value("tip").toString(), QStringLiteral("SATIS"));
    QCOMPARE(o.value("tarih").toString(), QStringLiteral("2026-03-14"));
    QCOMPARE(o.value("no").toString(), r.number);
    QCOMPARE(o.value("ettn").toString(), r.ettn);
    QCOMPARE(o.value("parabirimi").toString(), QStringLiteral("TRY"));
    QCOMPARE(kurusOf("kdvmatrah(20)"), total("select sum(matrah) from fatura_satir where fatura_id = :I and kdv_orani = 20"));
    QCOMPARE(kurusOf("hesaplanankdv(20)"), total("select sum(kdv_tutari) from fatura_satir where fatura_id = :I and kdv_orani = 20"));
    QCOMPARE(kurusOf("kdvmatrah(10)"), total("select sum(matrah) from fatura_satir where fatura_id = :I and kdv_orani = 10"));
    QCOMPARE(kurusOf("hesaplanankdv(10)"), total("select sum(kdv_tutari) from fatura_satir where fatura_id = :I and kdv_orani = 10"));
    // Tax-inclusive is computed as base plus total VAT from the header, not as a column of its
    // own.
    QCOMPARE(kurusOf("vergidahil"), total("select matrah + kdv_toplam from fatura where id = :I"));
    QCOMPARE(kurusOf("odenecek"), total("select genel_toplam from fatura where id = :I"));
    tr.commit();
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TstEInvoice)
#include "tst_einvoice.moc"
