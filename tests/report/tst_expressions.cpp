/*
 * Table-driven checks of number formatting, of expressions inside text objects, and of parse
 * errors. formatNumber is called directly. Each text row goes through printed(), which renders a
 * one-band template against two in-memory sources and a variable resolver and returns the first
 * text drawn. parseErrors calls parseExpression alone and checks the node it leaves behind.
 */
#include "report/document.h"
#include "report/expression.h"
#include "report/format.h"

#include <QtTest>

using namespace report;

// Expressions and display formats as a table: what a text object with a given
// text and format prints against a small fixture.
class TstExpressions : public QObject {
    Q_OBJECT
private slots:
    void numberFormat_data();
    void numberFormat();
    void text_data();
    void text();
    void parseErrors_data();
    void parseErrors();
};

void TstExpressions::numberFormat_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("decimals");
    QTest::addColumn<QString>("expected");
    // Rounding is half up: 1.005 gives "1,01" at two decimals even though the double sits slightly
    // below 1.005. -0.001 rounds to zero and prints without a minus sign.
    QTest::newRow("grouping") << 1234567.891 << 2 << "1.234.567,89";
    QTest::newRow("negative") << -1234.5 << 2 << "-1.234,50";
    QTest::newRow("rounds half up") << 1.005 << 2 << "1,01";
    QTest::newRow("zero decimals rounds") << 1234.56 << 0 << "1.235";
    QTest::newRow("no minus zero") << -0.001 << 2 << "0,00";
    QTest::newRow("small") << 0.5 << 3 << "0,500";
    QTest::newRow("exact thousand") << 1000.0 << 0 << "1.000";
    QTest::newRow("six decimals") << 1.23456789 << 6 << "1,234568";
}

void TstExpressions::numberFormat()
{
    QFETCH(double, value);
    QFETCH(int, decimals);
    QFETCH(QString, expected);
    QCOMPARE(formatNumber(value, decimals), expected);
}

// Renders one text object in a one-band template and returns what it printed.
static QString printed(const QString& text, const QString& format, bool hideZero, const NumberFormats& numbers)
{
    // Relies on Template::blank() having a first page. One ReportTitle band with a single 180-wide
    // item is added to it, so the first op on page 0 is that item's text.
    Template t = Template::blank();
    Band b;
    b.type = BandType::ReportTitle;
    Item it;
    it.text = text;
    it.format = format;
    it.hideZero = hideZero;
    it.width = 180;
    b.items.append(it);
    t.pages[0].bands.append(b);

    SourceRegistry reg;
    // R1 has one row, with KOD as a leading-zero string and BOS null. R2 has four TUTAR values,
    // one of them null: SUM = 10 + 20.5 − 0.5 = 30, COUNT(R2) counts 4 rows, COUNT(R2.TUTAR)
    // counts 3 values, and AVG = 30 / 3 = 10.
    auto r1 = std::make_shared<MemorySource>(
        QStringList{"UNVANI", "TUTAR", "MIKTAR", "TARIH", "SAAT", "KOD", "BOS"},
        QList<QVariantList>{{QStringLiteral("Şişli Gıda İç ve Dış Ticaret"), 1234.5, 12.25, QDate(2024, 3, 9),
                             QTime(14, 5, 7), QStringLiteral("0042"), QVariant()}});
    reg.bind("R1", r1);
    reg.bind("R2", std::make_shared<MemorySource>(QStringList{"TUTAR"},
                                                  QList<QVariantList>{{10.0}, {20.5}, {QVariant()}, {-0.5}}));
    RenderOptions o;
    o.numbers = numbers;
    // A fixed time makes the [Date] and [Time] builtins print 31.01.2025 08:30:00.
    o.now = QDateTime(QDate(2025, 1, 31), QTime(8, 30, 0));
    // Matches the variable name case-insensitively; any other name gives an invalid QVariant,
    // which the "unknown variable" row expects to print as empty.
    o.variables = [](const QString& name) -> QVariant {
        if (name.compare("fatura_yazi", Qt::CaseInsensitive) == 0)
            return QStringLiteral("BİNİKİYÜZOTUZDÖRT.TL / ELLİ.Kr ");
        return {};
    };
    const Document doc = render(t, reg, o);
    const RenderedPage& page = doc.page(0);
    // Returns an empty string when nothing was drawn, which is how hidden zeros and empty results
    // are observed.
    return page.ops.empty() ? QString() : page.ops.front().text;
}

void TstExpressions::text_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("format");
    QTest::addColumn<bool>("hideZero");
    QTest::addColumn<int>("money");
    QTest::addColumn<QString>("expected");
    QTest::newRow("field, any case") << "[r1.unvani]" << "" << false << 2 << "Şişli Gıda İç ve Dış Ticaret";
    QTest::newRow("literal around field") << "Sayın [R1.UNVANI]," << "" << false << 2 << "Sayın Şişli Gıda İç ve Dış Ticaret,";
    QTest::newRow("money 2") << "[R1.TUTAR]" << "money" << false << 2 << "1.234,50";
    // With no money decimals, 1234.5 rounds half up to 1.235.
    QTest::newRow("money follows caller") << "[R1.TUTAR]" << "money" << false << 0 << "1.235";
    QTest::newRow("quantity") << "[R1.MIKTAR]" << "qty" << false << 2 << "12,25";
    // The row's money value only affects the "money" format. "qty" uses the quantity decimals,
    // fixed at 2 in text(), so 1234.5 still prints "1.234,50".
    QTest::newRow("quantity is not money") << "[R1.TUTAR]" << "qty" << false << 0 << "1.234,50";
    QTest::newRow("n3") << "[R1.MIKTAR]" << "n3" << false << 2 << "12,250";
    QTest::newRow("plain double") << "[R1.MIKTAR]" << "" << false << 2 << "12,25";
    QTest::newRow("date") << "[R1.TARIH]" << "date" << false << 2 << "09.03.2024";
    QTest::newRow("time") << "[R1.SAAT]" << "time" << false << 2 << "14:05:07";
    QTest::newRow("text field keeps zeros") << "[R1.KOD]" << "money" << false << 2 << "0042";
    QTest::newRow("variable, any case") << "[FATURA_YAZI]" << "" << false << 2 << "BİNİKİYÜZOTUZDÖRT.TL / ELLİ.Kr ";
    QTest::newRow("unknown variable empty") << "a[Yok_Boyle]b" << "" << false << 2 << "ab";
    QTest::newRow("unknown field empty") << "a[R1.YOK]b" << "" << false << 2 << "ab";
    QTest::newRow("unbound source empty") << "a[R9.UNVANI]b" << "" << false << 2 << "ab";
    QTest::newRow("null field empty") << "[R1.BOS]" << "money" << false << 2 << "";
    QTest::newRow("sum over report") << "[SUM(R2.TUTAR)]" << "money" << false << 2 << "30,00";
    QTest::newRow("count rows") << "[COUNT(R2)]" << "" << false << 2 << "4";
    QTest::newRow("count values") << "[COUNT(R2.TUTAR)]" << "" << false << 2 << "3";
    QTest::newRow("min max") << "[MIN(R2.TUTAR)]/[MAX(R2.TUTAR)]" << "n1" << false << 2 << "-0,5/20,5";
    QTest::newRow("avg") << "[AVG(R2.TUTAR)]" << "n2" << false << 2 << "10,00";
    // Over an unbound source, SUM and COUNT give 0 while MAX gives nothing.
    QTest::newRow("unbound source sums to zero") << "[SUM(R9.X)]/[COUNT(R9)]/[MAX(R9.X)]" << "" << false << 2 << "0/0/";
    QTest::newRow("arithmetic") << "[R1.TUTAR * 2 - 0.5]" << "money" << false << 2 << "2.468,50";
    QTest::newRow("division by zero") << "[R1.TUTAR / 0]" << "" << false << 2 << "";
    QTest::newRow("string concat") << "[R1.KOD + '-' + 'A']" << "" << false << 2 << "0042-A";
    QTest::newRow("iif") << "[IIF(R1.TUTAR > 1000, 'büyük', 'küçük')]" << "" << false << 2 << "büyük";
    QTest::newRow("turkish upper") << "[UPPER('şişli iç')]" << "" << false << 2 << "ŞİŞLİ İÇ";
    QTest::newRow("format function") << "Toplam: [FORMAT(R1.TUTAR, 'n1')]" << "" << false << 2 << "Toplam: 1.234,5";
    QTest::newRow("date builtin") << "[Date] [Time]" << "" << false << 2 << "31.01.2025 08:30:00";
    QTest::newRow("page builtin") << "[Page]" << "" << false << 2 << "1";
    // A doubled opening bracket prints one literal bracket and starts no expression; an unclosed
    // bracket keeps its text as typed.
    QTest::newRow("escaped bracket") << "[[not an expression]" << "" << false << 2 << "[not an expression]";
    QTest::newRow("unclosed bracket kept") << "a [R1.KOD" << "" << false << 2 << "a [R1.KOD";
    QTest::newRow("hide zero") << "[R2.TUTAR - R2.TUTAR]" << "money" << true << 2 << "";
    QTest::newRow("hide zero keeps non-zero") << "[R1.TUTAR]" << "money" << true << 2 << "1.234,50";
    QTest::newRow("bad expression prints empty") << "x[R1.TUTAR +]y" << "" << false << 2 << "xy";
}

void TstExpressions::text()
{
    QFETCH(QString, text);
    QFETCH(QString, format);
    QFETCH(bool, hideZero);
    QFETCH(int, money);
    QFETCH(QString, expected);
    // NumberFormats takes the money decimals from the row and fixes the quantity decimals at 2.
    QCOMPARE(printed(text, format, hideZero, NumberFormats{money, 2}), expected);
}

void TstExpressions::parseErrors_data()
{
    QTest::addColumn<QString>("expression");
    // Each row must fail to parse with a non-empty error; an aggregate takes exactly one argument.
    QTest::newRow("dangling operator") << "1 +";
    QTest::newRow("missing paren") << "SUM(R2.TUTAR";
    QTest::newRow("field without name") << "R1.";
    QTest::newRow("unclosed string") << "'abc";
    QTest::newRow("aggregate with two args") << "SUM(1, 2)";
    QTest::newRow("stray character") << "R1.X @ 2";
}

void TstExpressions::parseErrors()
{
    QFETCH(QString, expression);
    Node n;
    QString error;
    QVERIFY(!parseExpression(expression, &n, &error));
    QVERIFY(!error.isEmpty());
    // A failed parse still leaves a Literal node, so evaluating it prints empty, as the "bad
    // expression" text row expects.
    QCOMPARE(n.kind, Node::Literal); // prints as empty
}

QTEST_MAIN(TstExpressions)
#include "tst_expressions.moc"
