/*
 * Checks the path from a rendered report to exported tables and files, and the export and mail
 * actions of the preview dialog. renderFixture builds a six-band template over sixty in-memory
 * rows and renders it with two money decimals and no quantity decimals. exportTable's result is
 * checked directly. Each file format is then written into the shared temporary directory and
 * parsed back by the small readers here into one Grid shape: rows of cell values. Other cases
 * check that failed or empty exports leave the target untouched, and drive the preview's buttons
 * through scripted dialogs and a swappable process starter.
 */
#include "report/engine.h"
#include "report/export.h"
#include "report/previewdialog.h"
#include "sheet/reader.h"
#include "ui/filedialogs.h"
#include "ui/messageservice.h"

#include <QtTest>

#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QToolButton>

using namespace report;

// A two-page report is exported to every format and read back the way a spreadsheet or a
// browser would take it: same rows, same columns, numbers as numbers, Turkish letters whole.
class TstExport : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void tableFollowsTheLayout();
    void formatsReadBack_data();
    void formatsReadBack();
    void failedWriteLeavesTargetAlone();
    void previewMenuExportsInChosenFormat();
    void mailHandsPdfToDesktop();
    void mailProgramMissingIsToldWithThePdfPath();

private:
    Document renderFixture();
    // One temporary directory serves the whole test object, so every exported file lands here,
    // including the preview menu's file. QTemporaryDir removes it when the test object is
    // destroyed.
    QTemporaryDir tmp_;
};

namespace {

// Holds dotted and dotless I, a long dash and other non-ASCII letters. It is the first exported
// cell and also the base of the file names the preview proposes, such as the title plus ".xls" or
// ".pdf".
const QString kTitle = QStringLiteral("Satış Özeti — İğdır Şubesi");
// Contains both double quotes and the CSV separator ';'. The CSV writer must therefore quote the
// field and double the inner quotes for readCsv to rebuild it, and in HTML the quotes come back
// through unescapeHtml.
const QString kQuoted = QStringLiteral("Ali \"Usta\"; Çağ Ltd");
// Enough rows that the rendered report takes at least two pages, as tableFollowsTheLayout asserts.
// Every row-count check is 3 + kRows + 1: title, page header, captions, the rows and the total.
constexpr int kRows = 60;

// Every item has the same 6 mm height, so cells differ only in x, width, alignment and format. The
// four data columns start at 0, 80, 120 and 150.
Item text(double x, double w, const QString& t, const QString& format = {}, HAlign align = HAlign::Left)
{
    Item it;
    it.x = x;
    it.width = w;
    it.height = 6;
    it.text = t;
    it.format = format;
    it.halign = align;
    return it;
}

// Only the DataHeader band is marked to repeat, so its captions print on each page; the export
// must still carry them once.
Band band(BandType type, QList<Item> items, const QString& source = {})
{
    Band b;
    b.type = type;
    b.height = 6;
    b.items = items;
    b.source = source;
    b.repeat = type == BandType::DataHeader;
    return b;
}

struct Row {
    QString name;
    QDate date;
    double qty;
    double amount;
};

// Three chosen rows come first: a Turkish name, the quoted name with the separator, and a
// leading-zero code with a negative amount. The loop continues from i = 3, so generated names run
// from "Ürün ĞÜŞİÖÇ 3" to "… 59" and dates start at 2024-04-04.
QList<Row> fixtureRows()
{
    QList<Row> rows{{QStringLiteral("Çiğ Köfte"), {2024, 3, 1}, 3, 1234.5},
                    {kQuoted, {2024, 3, 2}, 1, 0.5},
                    {QStringLiteral("0042"), {2024, 3, 3}, 2, -1500.25}};
    for (int i = rows.size(); i < kRows; ++i)
        rows.append({QStringLiteral("Ürün ĞÜŞİÖÇ %1").arg(i), QDate(2024, 4, 1).addDays(i), double(i), 10.0 * i});
    return rows;
}

// Sums the amounts in report order to give the expected grand total: 1234.5 + 0.5 − 1500.25 +
// 10·(3 + … + 59) = 17404.75. QCOMPARE on doubles is fuzzy, so order-dependent rounding does not
// matter.
double fixtureTotal()
{
    double t = 0;
    for (const Row& r : fixtureRows())
        t += r.amount;
    return t;
}

// Grid of a file as its reader sees it: row by row, cell by cell.
using Grid = QList<QVariantList>;

// Logs the reader's error and returns an empty Grid when the workbook cannot be opened, so the
// row-count check fails. Every row gets columnCount cells, and values keep the reader's types
// (double, date, string), which the number lambda in formatsReadBack relies on.
Grid readSheet(const QString& path)
{
    QString error;
    auto reader = sheet::openWorkbook(path, &error);
    if (!reader) {
        qWarning() << error;
        return {};
    }
    Grid g;
    for (int r = 0; r < reader->rowCount(); ++r) {
        QVariantList row;
        for (int c = 0; c < reader->columnCount(); ++c)
            row << reader->value(r, c);
        g << row;
    }
    return g;
}

QString readText(const QString& path)
{
    // Returns an empty string when the file cannot be opened, and decodes the bytes as UTF-8.
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

// RFC 4180 with ";" between fields.
Grid readCsv(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = f.readAll();
    if (!bytes.startsWith("\xEF\xBB\xBF")) // Excel takes the file as UTF-8 only with it
        return {};
    // Decoding starts after the three mark bytes, so the first field does not begin with U+FEFF,
    // which would break the title comparison.
    const QString s = QString::fromUtf8(bytes.mid(3));
    Grid g;
    QVariantList row;
    QString field;
    // Between an opening and a closing quote, ';' and '\r' count as field text, and a doubled
    // quote yields one quote. For example, "Ali ""Usta""; Çağ Ltd" reads back as kQuoted.
    bool quoted = false;
    for (int i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (quoted) {
            if (c == '"' && i + 1 < s.size() && s[i + 1] == '"') {
                field += '"';
                ++i;
            } else if (c == '"') {
                quoted = false;
            } else {
                field += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            // Every cell stays a QString; numbers and dates are converted later by
            // formatsReadBack.
            row << field;
            field.clear();
        } else if (c == '\r') {
            row << field;
            field.clear();
            g << row;
            row.clear();
            ++i; // '\n'
        } else {
            field += c;
        }
    }
    return g;
}

QString unescapeHtml(QString s)
{
    // &amp; is replaced last, so an escaped entity such as &amp;lt; becomes the text "&lt;" rather
    // than '<'.
    s.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
    return s;
}

Grid readHtml(const QString& path)
{
    const QString s = readText(path);
    // Requires the UTF-8 charset declaration in exactly this form and otherwise returns nothing.
    // The non-greedy patterns below do not match across newlines by default, so each <tr>…</tr>
    // must sit on one line. Numeric cells carry class="n", and the cell text is capture 2 either
    // way.
    if (!s.contains("<meta charset=\"utf-8\">"))
        return {};
    Grid g;
    static const QRegularExpression tr("<tr>(.*?)</tr>"), td("<td( class=\"n\")?>(.*?)</td>");
    for (auto m = tr.globalMatch(s); m.hasNext();) {
        QVariantList row;
        const QString inner = m.next().captured(1);
        for (auto c = td.globalMatch(inner); c.hasNext();)
            row << unescapeHtml(c.next().captured(2));
        g << row;
    }
    return g;
}

// Returns the index of the first row whose first cell's text equals first, or -1. Finding rows by
// content lets formatsReadBack check both their position and their values.
int rowStarting(const Grid& g, const QString& first)
{
    for (int i = 0; i < g.size(); ++i)
        if (!g[i].isEmpty() && g[i][0].toString() == first)
            return i;
    return -1;
}

} // namespace

void TstExport::initTestCase()
{
    // Stops the run early when the temporary directory could not be created, since every export
    // test writes into it.
    QVERIFY(tmp_.isValid());
}

// The template has a title, a page header, repeating captions, one MasterData band over R1 with
// date, qty and money formats, a summary summing R1.TUTAR, and a page footer whose page numbers
// the export must drop. A failed render returns an empty Document, so callers fail on counts
// instead of dereferencing an empty optional.
Document TstExport::renderFixture()
{
    Template tpl;
    tpl.title = kTitle;
    Page page;
    page.bands = {band(BandType::ReportTitle, {text(0, 190, kTitle)}),
                  band(BandType::PageHeader, {text(0, 190, QStringLiteral("Firma: Çağlar Gıda"))}),
                  band(BandType::DataHeader, {text(0, 80, QStringLiteral("Ürün")), text(80, 40, QStringLiteral("Tarih")),
                                              text(120, 30, QStringLiteral("Miktar"), {}, HAlign::Right),
                                              text(150, 40, QStringLiteral("Tutar"), {}, HAlign::Right)}),
                  band(BandType::MasterData,
                       {text(0, 80, "[R1.ADI]"), text(80, 40, "[R1.TARIH]", "date"),
                        text(120, 30, "[R1.MIKTAR]", "qty", HAlign::Right),
                        text(150, 40, "[R1.TUTAR]", "money", HAlign::Right)},
                       "R1"),
                  band(BandType::Summary, {text(0, 80, QStringLiteral("Genel Toplam")),
                                           text(150, 40, "[SUM(R1.TUTAR)]", "money", HAlign::Right)}),
                  band(BandType::PageFooter, {text(150, 40, "Sayfa [Page] / [Pages]", {}, HAlign::Right)})};
    tpl.pages = {page};

    // Column names match the [R1.…] fields of the MasterData band, and rows are appended in
    // fixtureRows order, which sets the expected export order.
    auto rows = std::make_shared<MemorySource>(QStringList{"ADI", "TARIH", "MIKTAR", "TUTAR"}, QList<QVariantList>{});
    for (const Row& r : fixtureRows())
        rows->appendRow({r.name, r.date, r.qty, r.amount});
    Engine engine;
    engine.setMoneyDecimals(2);
    engine.setQuantityDecimals(0);
    engine.setTemplate(tpl);
    engine.bind("R1", rows);
    std::optional<Document> doc = engine.render();
    return doc ? *doc : Document{};
}

void TstExport::tableFollowsTheLayout()
{
    const Document doc = renderFixture();
    QVERIFY(doc.pageCount() >= 2);
    const ExportTable t = exportTable(doc);

    // Title, page header once, captions once, every row, the total; no page numbers.
    QCOMPARE(t.columnCount, 4);
    // 3 + 60 + 1 = 64 rows; the captions and page headers repeated on later pages add none.
    QCOMPARE(t.rows.size(), 3 + kRows + 1);
    QCOMPARE(t.rows[0][0].text, kTitle);
    QCOMPARE(t.rows[1][0].text, QStringLiteral("Firma: Çağlar Gıda"));
    QCOMPARE(t.rows[2][3].text, QStringLiteral("Tutar"));
    int pageNumbers = 0, pageHeaders = 0, captions = 0;
    for (const auto& row : t.rows)
        for (const ExportCell& c : row) {
            pageNumbers += c.text.startsWith("Sayfa");
            pageHeaders += c.text.startsWith("Firma");
            captions += c.text == "Tutar";
        }
    QCOMPARE(pageNumbers, 0);
    QCOMPARE(pageHeaders, 1);
    QCOMPARE(captions, 1);

    // Reading order survives the page break: the row printed first on page 2 follows the last of page 1.
    const QList<Row> rows = fixtureRows();
    for (int i = 0; i < kRows; ++i)
        QCOMPARE(t.rows[3 + i][0].text, rows[i].name);

    // Cells carry both a typed value and the printed text. With two money decimals, 1234.5 prints
    // as "1.234,50": dots group thousands and a comma separates decimals.
    const auto& first = t.rows[3];
    QCOMPARE(first[1].value, QVariant(QDate(2024, 3, 1)));
    QCOMPARE(first[2].value, QVariant(3.0));
    QCOMPARE(first[3].value, QVariant(1234.5));
    QCOMPARE(first[3].text, QStringLiteral("1.234,50"));
    QCOMPARE(t.rows[5][0].value, QVariant(QStringLiteral("0042"))); // a code stays text
    QCOMPARE(t.rows[5][3].value, QVariant(-1500.25));
    QCOMPARE(t.rows.last()[0].text, QStringLiteral("Genel Toplam"));
    QCOMPARE(t.rows.last()[3].value.toDouble(), fixtureTotal());
    // The summary has nothing in the date column, so that cell's value is an invalid QVariant
    // rather than an empty string or zero.
    QVERIFY(!t.rows.last()[1].value.isValid());
}

void TstExport::formatsReadBack_data()
{
    // Formats are stored as int and cast back in formatsReadBack. Each file name's suffix must map
    // to the same format through exportFormatForPath.
    QTest::addColumn<int>("format");
    QTest::addColumn<QString>("file");
    QTest::newRow("xlsx") << int(ExportFormat::Xlsx) << "rapor.xlsx";
    QTest::newRow("xls") << int(ExportFormat::Xls) << "rapor.xls";
    QTest::newRow("csv") << int(ExportFormat::Csv) << "rapor.csv";
    QTest::newRow("html") << int(ExportFormat::Html) << "rapor.html";
}

void TstExport::formatsReadBack()
{
    QFETCH(int, format);
    QFETCH(QString, file);
    const auto fmt = ExportFormat(format);
    const QString path = tmp_.filePath(file);
    // The path's suffix alone must map back to this row's format before anything is written.
    QCOMPARE(exportFormatForPath(path), std::optional<ExportFormat>(fmt));
    QString error;
    QVERIFY2(exportDocument(renderFixture(), path, fmt, &error), qPrintable(error));

    const bool sheetFile = fmt == ExportFormat::Xlsx || fmt == ExportFormat::Xls;
    // Workbooks come back with typed cells; CSV and HTML come back as strings.
    const Grid g = sheetFile ? readSheet(path) : fmt == ExportFormat::Csv ? readCsv(path) : readHtml(path);
    QCOMPARE(g.size(), 3 + kRows + 1);
    QCOMPARE(g[0][0].toString(), kTitle);

    // How each format carries a number and a date.
    const auto number = [&](const QVariant& v) -> double {
        // Spreadsheet amounts must be real doubles: a text cell returns NaN, which matches no
        // expected number. CSV text only has ',' turned into '.', so CSV numbers must carry no
        // grouping dots. HTML first drops its grouping dots, turning "1.234,50" into "1234.50".
        if (sheetFile) {
            if (v.typeId() != QMetaType::Double)
                return qQNaN();
            return v.toDouble();
        }
        QString s = v.toString();
        if (fmt == ExportFormat::Html)
            s.remove('.'); // printed as on paper
        return s.replace(',', '.').toDouble();
    };
    // Row 3 is the first data row. Its date is a real QDate in workbooks and dd.MM.yyyy text in
    // CSV and HTML.
    const QVariant dateCell = g[3][1];
    if (sheetFile)
        QCOMPARE(dateCell, QVariant(QDate(2024, 3, 1)));
    else
        QCOMPARE(dateCell.toString(), QStringLiteral("01.03.2024"));

    const int kofte = rowStarting(g, QStringLiteral("Çiğ Köfte"));
    const int quoted = rowStarting(g, kQuoted);
    const int code = rowStarting(g, QStringLiteral("0042"));
    const int total = rowStarting(g, QStringLiteral("Genel Toplam"));
    // Positions 3, 4 and 5 show that the three chosen rows stay in order right after the title,
    // page header and captions, and the total must be the last row.
    QCOMPARE(kofte, 3);
    QCOMPARE(quoted, 4);
    QCOMPARE(code, 5);
    QCOMPARE(total, g.size() - 1);
    QCOMPARE(number(g[kofte][3]), 1234.5);
    QCOMPARE(number(g[kofte][2]), 3.0);
    QCOMPARE(number(g[quoted][3]), 0.5);
    QCOMPARE(number(g[code][3]), -1500.25);
    QCOMPARE(number(g[total][3]), fixtureTotal());
    // The row before the total must be the last generated one, "Ürün ĞÜŞİÖÇ 59", so no row is lost
    // or reordered at the page break.
    QCOMPARE(g[g.size() - 2][0].toString(), QStringLiteral("Ürün ĞÜŞİÖÇ %1").arg(kRows - 1));
    if (fmt == ExportFormat::Html)
        QVERIFY(readText(path).contains(QStringLiteral("<td class=\"n\">1.234,50</td>")));
    if (fmt == ExportFormat::Xlsx) {
        // What any spreadsheet program finds in the package: a number cell and the text whole.
        QProcess unzip;
        // Reads the first worksheet's XML straight out of the xlsx package with the unzip tool,
        // which must be on PATH; -p writes the member to stdout.
        unzip.start("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        QVERIFY(unzip.waitForFinished(30000));
        const QString xml = QString::fromUtf8(unzip.readAllStandardOutput());
        // 1234.5 must appear as a raw cell value, not as the formatted text. On failure the
        // message shows the start of the sheet XML.
        QVERIFY2(xml.contains(QStringLiteral("<v>1234.5</v>")), qPrintable(xml.left(2000)));
        QVERIFY(xml.contains(QStringLiteral("Çiğ Köfte")));
    }
}

void TstExport::failedWriteLeavesTargetAlone()
{
    const Document doc = renderFixture();
    for (ExportFormat f : {ExportFormat::Xlsx, ExportFormat::Xls, ExportFormat::Csv, ExportFormat::Html}) {
        // The "yok" subfolder is never created, so each writer must fail to open its target.
        // exportSuffix gives the extension for each format.
        const QString missing = tmp_.filePath("yok/rapor." + exportSuffix(f));
        QString error;
        QVERIFY(!exportDocument(doc, missing, f, &error));
        // The error must begin with the fixed message for an unwritable file, and no partial file
        // may be left behind.
        QVERIFY2(error.startsWith(QStringLiteral("Dosya yazılamadı")), qPrintable(error));
        QVERIFY(!QFile::exists(missing));
    }
    // An empty report writes nothing over an existing file.
    const QString kept = tmp_.filePath("eski.csv");
    QFile f(kept);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("eski");
    f.close();
    QString error;
    // A default Document has no pages. The CSV export must refuse it and keep the four bytes
    // "eski" already in the file.
    QVERIFY(!exportDocument(Document{}, kept, ExportFormat::Csv, &error));
    QCOMPARE(readText(kept), QStringLiteral("eski"));
}

void TstExport::previewMenuExportsInChosenFormat()
{
    ui::ScriptedFileDialogs files;
    ui::ScriptedResponder boxes;
    PreviewDialog dialog(renderFixture());
    // Export actions are looked up by object name under the export tool button's menu, so renaming
    // the button or its actions breaks these lookups.
    auto* button = dialog.findChild<QToolButton*>("bt_disa_aktar");
    QVERIFY(button && button->menu());
    QAction* xls = button->menu()->findChild<QAction*>("ac_xls");
    QVERIFY(xls);

    // A typed name without the suffix still gets the chosen format.
    files.enqueue(tmp_.filePath("menuden"));
    // The queued path has no suffix. The xls action must still give the dialog xls as its default
    // suffix and propose the title plus ".xls". It must then write menuden.xls as a real Xls
    // workbook without showing any message box.
    xls->trigger();
    QCOMPARE(files.last().defaultSuffix, QStringLiteral("xls"));
    QCOMPARE(files.last().directory, kTitle + ".xls");
    QVERIFY(boxes.boxes().isEmpty());
    QCOMPARE(sheet::detectFormat(tmp_.filePath("menuden.xls")), sheet::Format::Xls);
    QCOMPARE(readSheet(tmp_.filePath("menuden.xls")).size(), 3 + kRows + 1);

    // A cancelled dialog writes nothing and says nothing.
    button->menu()->findChild<QAction*>("ac_csv")->trigger();
    QVERIFY(boxes.boxes().isEmpty());
}

void TstExport::mailHandsPdfToDesktop()
{
    QStringList call;
    // setProcessStarter returns the starter it replaces. The lambda records the program and its
    // arguments and reports success without starting anything. The previous starter is restored
    // right after the click, before any assertion can return early and leave the lambda installed
    // with a dangling reference to call.
    const ProcessStarter previous = setProcessStarter([&call](const QString& program, const QStringList& args) {
        call = QStringList{program} + args;
        return true;
    });
    ui::ScriptedResponder boxes;
    PreviewDialog dialog(renderFixture());
    auto* mail = dialog.findChild<QPushButton*>("bt_eposta");
    QVERIFY(mail);
    mail->click();
    setProcessStarter(previous);

    QVERIFY(boxes.boxes().isEmpty());
    // The call must be exactly xdg-email --attach <pdf>. The PDF is named after the report title
    // and must hold real PDF content that pdftotext can read back with its Turkish letters.
    QCOMPARE(call.size(), 3);
    QCOMPARE(call[0], QStringLiteral("xdg-email"));
    QCOMPARE(call[1], QStringLiteral("--attach"));
    const QString pdf = call[2];
    QVERIFY2(pdf.endsWith(kTitle + ".pdf"), qPrintable(pdf));
    QFile f(pdf);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.read(5), QByteArray("%PDF-"));
    f.close();
    QProcess text;
    text.start("pdftotext", {"-layout", pdf, "-"});
    QVERIFY(text.waitForFinished(30000));
    QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Çiğ Köfte")));
    // The test deletes the handed-over PDF and then its folder; QDir::rmdir only succeeds once
    // that folder is empty.
    QFile::remove(pdf);
    QDir().rmdir(QFileInfo(pdf).absolutePath());
}

void TstExport::mailProgramMissingIsToldWithThePdfPath()
{
    // A starter that always fails must lead to exactly one message box.
    const ProcessStarter previous = setProcessStarter([](const QString&, const QStringList&) { return false; });
    ui::ScriptedResponder boxes;
    PreviewDialog dialog(renderFixture());
    dialog.findChild<QPushButton*>("bt_eposta")->click();
    setProcessStarter(previous);

    QCOMPARE(boxes.boxes().size(), 1);
    const QString message = boxes.last().text;
    QVERIFY2(message.startsWith(QStringLiteral("E-posta programı başlatılamadı.")), qPrintable(message));
    // section with only a start index returns everything after the first CRLF, which is taken as
    // the PDF path. The file must still exist so it can be attached by hand.
    const QString pdf = message.section("\r\n", 1);
    QVERIFY2(QFile::exists(pdf), qPrintable(pdf));
    QFile::remove(pdf);
    QDir().rmdir(QFileInfo(pdf).absolutePath());
}

QTEST_MAIN(TstExport)
#include "tst_export.moc"
