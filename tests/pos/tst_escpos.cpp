// The receipt as bytes: Turkish letters in the printer's code page, the layout at every paper
// width, what each payment kind adds, and that nothing a product is called can become a command.
#include "pos/escposreader.h"

#include "pos/escpos.h"
#include "pos/receipt.h"
#include "pos/receiptprinter.h"
#include "store/codes.h"
#include "store/numberformat.h"

#include <QtTest>

namespace {

// Much longer than the widest paper of 48 columns and full of Turkish letters, so it has to be
// wrapped and, under a page that lacks those letters, folded to plain ones.
const QString kLongName = QStringLiteral("ÇOK UZUN ADLI ÜRÜN: ŞEFTALİ AROMALI GAZSIZ İÇECEK ĞÜLÜMSEYEN ÖRDEK AMBALAJINDA 1,5 LT");

// Builds the same receipt every time; only the first line's name, the payments and whether cash
// was handed over change. Its figures are what receiptLayout expects against the right edge: 2 x
// 40,00 = 80, then 34,90 with a 10% line discount of 3,49, giving 111,41. A 5% document discount
// of 5,57 then leaves a total of 105,84. Cash handed over is 200, with 94,16 in change.
pos::Receipt sample(const QString& name, const QList<pos::Receipt::Payment>& payments, bool cashHanded)
{
    pos::Receipt r;
    r.shopName = QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ");
    r.address = {QStringLiteral("Atatürk Cad. No: 1"), QStringLiteral("Çankaya / ANKARA")};
    r.taxOffice = QStringLiteral("Çankaya");
    r.taxNumber = QStringLiteral("1234567890");
    r.when = QDateTime(QDate(2024, 3, 9), QTime(14, 5, 7));
    r.number = QStringLiteral("000042");
    r.cashier = QStringLiteral("Ayşe Kasiyer");
    r.lines << pos::Receipt::Line{name, 2, QStringLiteral("AD"), 40, 80, 0, 0}
            << pos::Receipt::Line{QStringLiteral("ŞEKER 1 KG"), 1, QStringLiteral("AD"), 34.90, 34.90, 10, 3.49};
    r.documentDiscountRate = 5;
    r.documentDiscount = 5.57;
    r.total = 105.84;
    // Each VAT row holds a rate, a base and a tax; receiptLayout looks for the 20% row as "KDV %20
    // (62,02)" ending in 12,40.
    r.vat << pos::Receipt::Vat{1, 31.11, 0.31} << pos::Receipt::Vat{20, 62.02, 12.40};
    r.payments = payments;
    // Without cash handed over, received and change keep the Receipt defaults, and receiptLayout
    // then expects no PARA ÜSTÜ line.
    if (cashHanded) {
        r.received = 200;
        r.change = 94.16;
    }
    return r;
}

// Uses the same ",0.00" pattern as the printed amounts, so the expected text matches the printed
// text digit for digit.
QString money(double v) { return store::NumberFormat::formatPattern(v, u",0.00"); }

} // namespace

// Registered so a payment list can be a test-data column.
Q_DECLARE_METATYPE(QList<pos::Receipt::Payment>)

class TstEscPos : public QObject {
    Q_OBJECT
private slots:
    void turkishLettersInCp857_data();
    void turkishLettersInCp857();
    void lettersThePageLacks_data();
    void lettersThePageLacks();
    void namesCarryNoCommands();
    void receiptLayout_data();
    void receiptLayout();
    void copyAndReturnAreMarked();
    void testPageTriesEveryCandidate();
};

void TstEscPos::turkishLettersInCp857_data()
{
    QTest::addColumn<QString>("letter");
    QTest::addColumn<int>("cp857");
    QTest::addColumn<int>("cp1254");
    // Each Turkish letter comes with its expected byte under CP857 and under the charset that code
    // page 48 maps to.
    const QList<std::tuple<const char*, int, int>> letters{
        {"ç", 0x87, 0xE7}, {"Ç", 0x80, 0xC7}, {"ğ", 0xA7, 0xF0}, {"Ğ", 0xA6, 0xD0}, {"ı", 0x8D, 0xFD}, {"İ", 0x98, 0xDD},
        {"ö", 0x94, 0xF6}, {"Ö", 0x99, 0xD6}, {"ş", 0x9F, 0xFE}, {"Ş", 0x9E, 0xDE}, {"ü", 0x81, 0xFC}, {"Ü", 0x9A, 0xDC},
    };
    for (const auto& [letter, a, b] : letters)
        QTest::newRow(letter) << QString::fromUtf8(letter) << a << b;
}

void TstEscPos::turkishLettersInCp857()
{
    QFETCH(QString, letter);
    QFETCH(int, cp857);
    QFETCH(int, cp1254);
    QCOMPARE(pos::escpos::Encoder("CP857").encode(letter), QByteArray(1, char(cp857)));
    // Reaching the second charset through charsetOf(48) covers the page-number-to-charset mapping
    // as well as the encoder.
    QCOMPARE(pos::escpos::Encoder(pos::escpos::charsetOf(48)).encode(letter), QByteArray(1, char(cp1254)));
    // Plain ASCII around it stays as it is.
    QCOMPARE(pos::escpos::Encoder("CP857").encode(QStringLiteral("a") + letter + QStringLiteral("1")), QByteArray("a") + char(cp857) + '1');
}

void TstEscPos::lettersThePageLacks_data()
{
    QTest::addColumn<QByteArray>("charset");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    // PC437 has ç, ö, ü but none of ğ, ı, İ, ş: those become their ASCII letter, not a gap.
    QTest::newRow("437 şığ") << QByteArray("CP437") << QStringLiteral("şığİŞĞ") << QByteArray("sigISG");
    QTest::newRow("437 keeps ü") << QByteArray("CP437") << QStringLiteral("Üzüm") << QByteArray("\x9Az\x81m");
    // The lira sign has no byte in CP857 and is spelled out as TL, so 4 characters of text become
    // 5 bytes, and printable must count 5 columns.
    QTest::newRow("lira sign") << QByteArray("CP857") << QStringLiteral("10 ₺") << QByteArray("10 TL");
    QTest::newRow("accented") << QByteArray("CP857") << QStringLiteral("Crème brûlée") << QByteArray("Cr\x8Ame br\x96l\x82\x65");
    // A character with no near letter at all becomes a single question mark.
    QTest::newRow("unknown script") << QByteArray("CP857") << QStringLiteral("茶") << QByteArray("?");
}

void TstEscPos::lettersThePageLacks()
{
    QFETCH(QByteArray, charset);
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    const pos::escpos::Encoder enc(charset);
    QCOMPARE(enc.encode(text), bytes);
    // One column per character of the printable text: the layout measures what prints.
    QCOMPARE(enc.printable(text).size(), qsizetype(bytes.size()));
}

void TstEscPos::namesCarryNoCommands()
{
    // A product name with a drawer pulse and a cut typed or imported into it.
    const QString hostile = QStringLiteral("KALEM") + QChar(0x1B) + QStringLiteral("p\x01\x32\x32") + QChar(0x1D) + QStringLiteral("V\x42");
    // Cutting is turned off and the sale is paid by card with no cash handed over, so any cut or
    // drawer pulse the reader finds could only have come from the name.
    pos::PrinterSettings s;
    s.connection = pos::PrinterSettings::Connection::Device;
    s.cut = false;
    const QByteArray bytes = pos::renderReceipt(sample(hostile, {{codes::OdemeTipi::KrediKarti, 105.84}}, false), s);
    const escposreader::Printout out = escposreader::read(bytes);
    // Every byte sequence must parse as a known command or as text; anything the reader cannot
    // place is listed in unknown.
    QVERIFY2(out.unknown.isEmpty(), qPrintable(out.unknown.join(',')));
    QCOMPARE(out.pulses.size(), 0);
    QCOMPARE(out.cuts, 0);
    // The escape character is expected to come out as a space, so the readable part survives as
    // "KALEM p".
    QVERIFY(out.texts().join('\n').contains(QStringLiteral("KALEM p")));
}

void TstEscPos::receiptLayout_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<pos::Receipt::Payment>>("payments");
    QTest::addColumn<bool>("cash");
    QTest::addColumn<QString>("name");
    using P = pos::Receipt::Payment;
    // The payment mixes are one means each, cash with card, and card with credit and no cash; each
    // mix sums to 105.84 (50 + 55.84, 100 + 5.84).
    const QList<std::pair<const char*, QList<P>>> kinds{
        {"nakit", {{codes::OdemeTipi::Nakit, 105.84}}},
        {"kart", {{codes::OdemeTipi::KrediKarti, 105.84}}},
        {"veresiye", {{codes::OdemeTipi::Veresiye, 105.84}}},
        {"parcali", {{codes::OdemeTipi::Nakit, 50}, {codes::OdemeTipi::KrediKarti, 55.84}}},
        {"parcali kartsiz", {{codes::OdemeTipi::KrediKarti, 100}, {codes::OdemeTipi::Veresiye, 5.84}}},
    };
    // 3 widths x 4 pages x 5 mixes x 2 names make 120 rows.
    for (int width : {32, 42, 48})
        for (int page : {13, 61, 48, 0})
            for (const auto& [kind, payments] : kinds)
                for (const bool longName : {false, true}) {
                    // cash is set when any part of the mix is Nakit. It decides whether sample
                    // hands over 200 and whether one drawer pulse is expected.
                    bool cash = false;
                    for (const P& p : payments)
                        cash = cash || p.kind == codes::OdemeTipi::Nakit;
                    QTest::addRow("%d/%d/%s/%s", width, page, kind, longName ? "uzun" : "kisa")
                        << width << page << payments << cash << (longName ? kLongName : QStringLiteral("DENEME ÜRÜNÜ"));
                }
}

void TstEscPos::receiptLayout()
{
    QFETCH(int, width);
    QFETCH(int, page);
    QFETCH(QList<pos::Receipt::Payment>, payments);
    QFETCH(bool, cash);
    QFETCH(QString, name);

    pos::PrinterSettings s;
    s.connection = pos::PrinterSettings::Connection::Device;
    s.width = width;
    s.codePage = page;
    s.drawer = true;
    s.logo = QStringLiteral("ÖRNEK MARKET");
    s.footer = {QStringLiteral("Bizi tercih ettiğiniz için teşekkürler"), QStringLiteral("İyi günler")};
    const pos::Receipt r = sample(name, payments, cash);
    // The options mark the receipt as not a copy and take their second value from paysCash; a
    // pulse is expected only when cash is set.
    const escposreader::Printout out = escposreader::read(pos::renderReceipt(r, s, {false, r.paysCash()}));

    QVERIFY2(out.unknown.isEmpty(), qPrintable(out.unknown.join(',')));
    // Only the configured page is selected, and only once, page 0 included.
    QCOMPARE(out.codePages, QList<int>{page});
    QCOMPARE(out.cuts, 1);
    // The drawer opens for cash only, and before anything is printed.
    QCOMPARE(out.pulses.size(), cash ? 1 : 0);
    QCOMPARE(out.barcodes, QStringList{QStringLiteral("000042")});

    // No line runs past the paper.
    for (const escposreader::Line& l : out.lines)
        QVERIFY2(l.text.size() * l.widthScale <= width, qPrintable(QStringLiteral("%1 > %2: [%3]").arg(l.text.size()).arg(width).arg(l.text)));

    // Only a page without Turkish letters loses them, and then to plain letters.
    const bool turkish = pos::escpos::charsetOf(page) != "CP437";
    const auto shown = [&](const QString& t) { return turkish ? t : pos::escpos::Encoder("CP437").printable(t); };
    const QStringList texts = out.texts();
    const QString all = texts.join(u'\n');
    QVERIFY2(all.contains(shown(QStringLiteral("DEMO BAKKAL VE ŞARKÜTERİ"))), qPrintable(all));
    QVERIFY(!all.contains(u'#'));

    // The name, wrapped whole: its words in order across consecutive lines.
    QString nameText;
    int first = -1;
    // Blank lines are skipped because every string starts with an empty string. The first
    // non-blank line that begins the name marks where the name starts.
    for (int i = 0; i < texts.size(); ++i)
        if (first < 0 && shown(name).startsWith(texts[i].trimmed()) && !texts[i].trimmed().isEmpty())
            first = i;
    QVERIFY(first >= 0);
    // Lines are joined with single spaces until the joined text is as long as the name. The
    // comparison then passes only if wrapping broke between words and dropped the space at the
    // break.
    for (int i = first; nameText.size() < shown(name).size() && i < texts.size(); ++i)
        nameText += (nameText.isEmpty() ? QString() : QStringLiteral(" ")) + texts[i].trimmed();
    QCOMPARE(nameText, shown(name));

    // Amounts against the right edge, on the line of their caption.
    const auto rightAligned = [&](const QString& caption, double amount) {
        const escposreader::Line l = out.find(shown(caption));
        QVERIFY2(!l.text.isEmpty(), qPrintable(caption + "\n" + all));
        QCOMPARE(l.text.size(), qsizetype(width));
        QVERIFY2(l.text.endsWith(u' ' + money(amount)), qPrintable(l.text));
    };
    rightAligned(QStringLiteral("  2 AD x 40,00"), 80);
    // Discounts are expected as negative amounts.
    rightAligned(QStringLiteral("  İndirim %10"), -3.49);
    rightAligned(QStringLiteral("İNDİRİM %5"), -5.57);
    rightAligned(QStringLiteral("KDV %20 (62,02)"), 12.40);
    rightAligned(QStringLiteral("TOPLAM"), 105.84);
    for (const pos::Receipt::Payment& p : payments)
        rightAligned(pos::paymentCaption(p.kind), p.amount);
    if (cash) {
        rightAligned(QStringLiteral("ALINAN"), 200);
        rightAligned(QStringLiteral("PARA ÜSTÜ"), 94.16);
    } else {
        QVERIFY(out.find(shown(QStringLiteral("PARA ÜSTÜ"))).text.isEmpty());
    }
    // TOPLAM is plain ASCII, so it is searched for without folding and must be printed in bold.
    const escposreader::Line total = out.find(QStringLiteral("TOPLAM"));
    QVERIFY(total.bold);
    // The logo line is found by its first word and must be printed double wide.
    const escposreader::Line logo = out.find(shown(QStringLiteral("ÖRNEK")));
    QCOMPARE(logo.widthScale, 2);
    QVERIFY(all.contains(shown(QStringLiteral("Bizi tercih ettiğiniz için"))));
    // The time is shown without seconds, so 14:05:07 in sample appears as 14:05.
    QVERIFY(all.contains(QStringLiteral("09.03.2024 14:05")));
    QVERIFY(all.contains(shown(QStringLiteral("FİŞ NO: 000042"))));
}

void TstEscPos::copyAndReturnAreMarked()
{
    pos::PrinterSettings s;
    s.connection = pos::PrinterSettings::Connection::Device;
    s.numberCode = pos::PrinterSettings::NumberCode::Qr;
    pos::Receipt r = sample(QStringLiteral("KALEM"), {{codes::OdemeTipi::Nakit, 105.84}}, false);
    // The first render uses the default options and is expected to carry neither mark.
    const QStringList original = escposreader::read(pos::renderReceipt(r, s)).texts();
    QVERIFY(!original.contains(QStringLiteral("KOPYA")));
    QVERIFY(!original.contains(QStringLiteral("İADE")));
    // The same receipt, made a return and rendered as a copy, must show both marks.
    r.isReturn = true;
    const escposreader::Printout copy = escposreader::read(pos::renderReceipt(r, s, {true, false}));
    QVERIFY(copy.texts().contains(QStringLiteral("KOPYA")));
    QVERIFY(copy.texts().contains(QStringLiteral("İADE")));
    // With NumberCode::Qr the receipt number goes out only as a QR code, not also as a barcode.
    QCOMPARE(copy.qrCodes, QStringList{QStringLiteral("000042")});
    QVERIFY(copy.barcodes.isEmpty());
}

void TstEscPos::testPageTriesEveryCandidate()
{
    pos::PrinterSettings s;
    s.codePage = 61;
    const escposreader::Printout out = escposreader::read(pos::renderTestPage(s));
    QVERIFY2(out.unknown.isEmpty(), qPrintable(out.unknown.join(',')));
    QList<int> expected;
    // The test page selects each candidate page in the order candidates() gives them.
    for (const pos::escpos::CodePage& cp : pos::escpos::candidates())
        expected << cp.number;
    expected << 61; // back to the page in use
    QCOMPARE(out.codePages, expected);
    // Under each page the alphabet, as that page's bytes: read back through the page itself.
    int turkish = 0;
    for (const escposreader::Line& l : out.lines)
        if (l.text == QStringLiteral("ABCÇDEFGĞHIİJKLMNOÖPRSŞTUÜVYZ"))
            ++turkish;
    QCOMPARE(turkish, 4); // every page but PC437
    QVERIFY(out.texts().contains(QStringLiteral("ABCÇDEFGGHIIJKLMNOÖPRSSTUÜVYZ"))); // PC437: nearest letters
}

QTEST_GUILESS_MAIN(TstEscPos)
#include "tst_escpos.moc"
