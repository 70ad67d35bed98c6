/*
 * Turns a laid-out Document back into a table of its printed texts and writes that table as a
 * spreadsheet, CSV or HTML file, or writes the document as a PDF and opens a mail with it.
 * exportTable gathers the Text instructions of every page, drops page footers and repeated
 * headers, groups texts into lines by their top edge and into columns by their left edge, and
 * reads number and date texts back into values with valueOf. exportDocument then picks a writer by
 * format; CSV and HTML go through a save file so a failed write keeps an existing file. The
 * process starter is a process-wide setting that mailDocument reads.
 */
#include "report/export.h"

#include "sheet/writer.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>

namespace report {

namespace {

// Stands for the total page count inside op.text; export never paints, so exportTable swaps it for
// the page count itself.
constexpr QChar kPagesMark(0xE000); // [Pages] until painting; see document.cpp

// One printed text with its laid-out position in millimetres, the band its item came from, and its
// export cell.
struct Placed {
    double top, left, height;
    BandType band;
    ExportCell cell;
};

// The renderer prints numbers as "-1.234,50": thousands dots, a decimal comma.
std::optional<double> printedNumber(const QString& text)
{
    // Accepts only the renderer's grouping: "1.234,50" and "12" match, while "1234,5" has four
    // digits before any dot and stays text, as does "1,234.50".
    static const QRegularExpression shape(QStringLiteral("^-?\\d{1,3}(\\.\\d{3})*(,\\d+)?$"));
    const QString t = text.trimmed();
    if (!shape.match(t).hasMatch())
        return std::nullopt;
    QString plain = t;
    plain.remove(QLatin1Char('.')).replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = plain.toDouble(&ok);
    return ok ? std::optional<double>(v) : std::nullopt;
}

QVariant valueOf(const Item& item, const QString& text)
{
    // The item's display format decides what the text may be read back as; a text that does not
    // parse in that format's printed shape is returned unchanged.
    const DisplayFormat f = DisplayFormat::parse(item.format);
    switch (f.kind) {
    case DisplayFormat::Money:
    case DisplayFormat::Quantity:
    case DisplayFormat::Number:
        if (auto n = printedNumber(text))
            return *n;
        break;
    case DisplayFormat::Date: {
        const QDate d = QDate::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy"));
        if (d.isValid())
            return d;
        break;
    }
    case DisplayFormat::DateTime: {
        const QDateTime d = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
        if (d.isValid())
            return d;
        break;
    }
    default: break;
    }
    return text;
}

// Keyed by each template item's address, so a drawing instruction, which points at its item, can
// be traced back to the band it came from.
QHash<const Item*, BandType> bandsOfItems(const Template* tpl)
{
    QHash<const Item*, BandType> bands;
    if (!tpl)
        return bands;
    for (const Page& page : tpl->pages)
        for (const Band& band : page.bands)
            for (const Item& item : band.items)
                bands.insert(&item, band.type);
    return bands;
}

bool isHeaderBand(BandType t)
{
    return t == BandType::PageHeader || t == BandType::DataHeader;
}

QString csvField(const ExportCell& c)
{
    QString s;
    // Numbers are written with six decimals, then trailing zeros and a bare point are cut: 1234.5
    // gives "1234.500000", then "1234.5", then "1234,5"; 100.0 ends as "100".
    if (c.value.typeId() == QMetaType::Double) {
        s = QString::number(c.value.toDouble(), 'f', 6);
        // Trailing zeros say nothing; the printed decimals are the format's business.
        while (s.contains(QLatin1Char('.')) && (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
            s.chop(1);
        s.replace(QLatin1Char('.'), QLatin1Char(','));
        return s;
    }
    s = c.text;
    // Text holding the separator, a quote or a line break is wrapped in quotes with each inner
    // quote doubled, so a;"b becomes "a;""b".
    if (s.contains(QLatin1Char(';')) || s.contains(QLatin1Char('"')) || s.contains(QLatin1Char('\n'))
        || s.contains(QLatin1Char('\r'))) {
        s.replace(QLatin1String("\""), QLatin1String("\"\""));
        s = QLatin1Char('"') + s + QLatin1Char('"');
    }
    return s;
}

QByteArray csvBytes(const ExportTable& table)
{
    QString out;
    for (const auto& row : table.rows) {
        QStringList fields;
        for (const ExportCell& c : row)
            fields << csvField(c);
        out += fields.join(QLatin1Char(';')) + QLatin1String("\r\n");
    }
    // Rows end with CR LF; the UTF-8 byte-order mark in front lets spreadsheet programs detect the
    // encoding.
    return QByteArray("\xEF\xBB\xBF") + out.toUtf8();
}

QByteArray htmlBytes(const ExportTable& table, const QString& title)
{
    QString out = QStringLiteral("<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                                 "<style>table{border-collapse:collapse;font-family:sans-serif;font-size:10pt}"
                                 "td{padding:2px 6px;white-space:pre-wrap;vertical-align:top}td.n{text-align:right}</style>\n"
                                 "</head>\n<body>\n<table>\n")
                      .arg(title.toHtmlEscaped());
    for (const auto& row : table.rows) {
        out += QLatin1String("<tr>");
        for (const ExportCell& c : row) {
            const bool number = c.value.typeId() == QMetaType::Double;
            // Cells holding a number are right-aligned through the n class; every text and the
            // title are HTML-escaped.
            out += number ? QLatin1String("<td class=\"n\">") : QLatin1String("<td>");
            out += c.text.toHtmlEscaped();
            out += QLatin1String("</td>");
        }
        out += QLatin1String("</tr>\n");
    }
    out += QLatin1String("</table>\n</body>\n</html>\n");
    return out.toUtf8();
}

bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error)
{
    // QSaveFile writes to a temporary file and only commit replaces the target, so any failing
    // step leaves an existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        if (error)
            *error = QStringLiteral("Dosya yazılamadı: %1\r\n%2").arg(QDir::toNativeSeparators(path), file.errorString());
        return false;
    }
    return true;
}

bool writeSheet(const ExportTable& table, const QString& path, const QString& title, QString* error)
{
    QString why;
    std::unique_ptr<sheet::Writer> writer = sheet::Writer::forPath(path, &why);
    // forPath picks the writer from the path; when it returns none, why keeps its reason. An empty
    // title gets a default sheet name.
    bool ok = writer && writer->begin(path, {}, title.isEmpty() ? QStringLiteral("Rapor") : title);
    // Stops at the first row the writer refuses.
    for (int i = 0; ok && i < table.rows.size(); ++i) {
        QVariantList cells;
        cells.reserve(table.rows[i].size());
        for (const ExportCell& c : table.rows[i])
            cells << c.value;
        ok = writer->addRow(cells);
    }
    ok = ok && writer->finish();
    // On failure the writer's own error replaces why and the writer is cancelled.
    if (!ok) {
        if (writer) {
            why = writer->errorString();
            writer->cancel();
        }
        if (error)
            *error = why;
    }
    return ok;
}

ProcessStarter& starter()
{
    // Empty until setProcessStarter installs one; mailDocument then falls back to
    // QProcess::startDetached.
    static ProcessStarter s;
    return s;
}

QString fileNameFor(const QString& title)
{
    QString name = title.trimmed();
    // Backslash, slash, colon, wildcard and quote characters, angle brackets, the pipe and control
    // characters become underscores; an empty result gets a default name and longer ones are cut
    // to 80 characters.
    static const QRegularExpression unsafe(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    name.replace(unsafe, QStringLiteral("_"));
    return name.isEmpty() ? QStringLiteral("Rapor") : name.left(80);
}

} // namespace

ExportTable exportTable(const Document& doc)
{
    // Items missing from this map count as MasterData below.
    const QHash<const Item*, BandType> bands = bandsOfItems(doc.reportTemplate());
    const QString pageCount = QString::number(doc.pageCount());
    ExportTable table;

    // Lines of every page first, so the columns can be found over the whole report.
    std::vector<std::vector<Placed>> lines;
    for (int p = 0; p < doc.pageCount(); ++p) {
        std::vector<Placed> texts;
        for (const Op& op : doc.page(p).ops) {
            if (op.kind != Op::Text || op.text.trimmed().isEmpty() || !op.item)
                continue;
            const BandType band = bands.value(op.item, BandType::MasterData);
            // Page footers never enter the table, and page headers only from the first page.
            if (band == BandType::PageFooter || (p > 0 && band == BandType::PageHeader))
                continue;
            QString text = op.text;
            text.replace(kPagesMark, pageCount);
            texts.push_back({op.rect.top(), op.rect.left(), op.rect.height(), band, {text, valueOf(*op.item, text)}});
        }
        // Sorted by top, then left, so lines are built top-down; stable_sort keeps the drawing
        // order of texts at the same spot.
        std::stable_sort(texts.begin(), texts.end(), [](const Placed& a, const Placed& b) {
            return a.top != b.top ? a.top < b.top : a.left < b.left;
        });
        // A text belongs to the line it starts in the upper half of.
        std::vector<std::vector<Placed>> pageLines;
        for (Placed& t : texts) {
            if (pageLines.empty()) {
                pageLines.push_back({t});
                continue;
            }
            const Placed& first = pageLines.back().front();
            // Each text is measured against the first text of the current line: with first.top 20
            // and height 6 the limit is 23, so a text at 22.5 joins that line and one at 23 starts
            // a new one. The 0.5 mm floor keeps very low texts from splitting lines.
            if (t.top < first.top + std::max(0.5, first.height / 2))
                pageLines.back().push_back(t);
            else
                pageLines.push_back({t});
        }
        // Column captions repeated at the top of a later page are already in the table.
        bool atTop = p > 0;
        for (auto& line : pageLines) {
            // On later pages header-band lines are skipped only until the first line from another
            // band; a header line further down stays in the table.
            if (atTop && isHeaderBand(line.front().band))
                continue;
            atTop = false;
            std::sort(line.begin(), line.end(), [](const Placed& a, const Placed& b) { return a.left < b.left; });
            lines.push_back(std::move(line));
        }
    }

    // Columns: left edges closer than a millimetre are one column.
    std::vector<double> edges;
    for (const auto& line : lines)
        for (const Placed& t : line)
            edges.push_back(t.left);
    std::sort(edges.begin(), edges.end());
    std::vector<double> columns;
    // Edges are merged against the first edge of the current column, not the previous edge: 10,
    // 10.4, 10.9, 11.2 give columns at 10 and 11.2, since 10.9 is within 1 mm of 10.
    for (double e : edges)
        if (columns.empty() || e - columns.back() >= 1.0)
            columns.push_back(e);
    const auto columnOf = [&columns](double left) {
        // upper_bound finds the first column starting right of left; the one before it is the
        // text's column, so a text at 10.9 falls in the column at 10. The 1e-6 keeps a text on a
        // column's edge in that column despite rounding, and max keeps the index at 0 or above.
        auto it = std::upper_bound(columns.begin(), columns.end(), left + 1e-6);
        return int(std::max<std::ptrdiff_t>(0, (it - columns.begin()) - 1));
    };

    table.columnCount = int(columns.size());
    for (const auto& line : lines) {
        QList<ExportCell> row(table.columnCount);
        for (const Placed& t : line) {
            ExportCell& c = row[columnOf(t.left)];
            // The first text fills the cell with its value; a later one in the same cell is
            // appended after a space and the value becomes the joined text.
            if (c.text.isEmpty()) {
                c = t.cell;
            } else { // two texts in one column of one line: keep both, as text
                c.text += QLatin1Char(' ') + t.cell.text;
                c.value = c.text;
            }
        }
        table.rows.append(row);
    }
    return table;
}

std::optional<ExportFormat> exportFormatForPath(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("xlsx"))
        return ExportFormat::Xlsx;
    if (suffix == QLatin1String("xls"))
        return ExportFormat::Xls;
    if (suffix == QLatin1String("csv"))
        return ExportFormat::Csv;
    if (suffix == QLatin1String("html") || suffix == QLatin1String("htm"))
        return ExportFormat::Html;
    return std::nullopt;
}

QString exportSuffix(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx: return QStringLiteral("xlsx");
    case ExportFormat::Xls: return QStringLiteral("xls");
    case ExportFormat::Csv: return QStringLiteral("csv");
    case ExportFormat::Html: return QStringLiteral("html");
    }
    return {};
}

QString exportFilter(ExportFormat format)
{
    switch (format) {
    case ExportFormat::Xlsx: return QStringLiteral("Excel Çalışma Kitabı (*.xlsx)");
    case ExportFormat::Xls: return QStringLiteral("Excel 97-2003 Çalışma Kitabı (*.xls)");
    case ExportFormat::Csv: return QStringLiteral("CSV, noktalı virgülle ayrılmış (*.csv)");
    case ExportFormat::Html: return QStringLiteral("Web Sayfası (*.html *.htm)");
    }
    return {};
}

bool exportDocument(const Document& doc, const QString& path, ExportFormat format, QString* error)
{
    // An empty document is refused before any file is touched.
    if (doc.pageCount() == 0) {
        if (error)
            *error = QStringLiteral("Aktarılacak sayfa yok.");
        return false;
    }
    const ExportTable table = exportTable(doc);
    switch (format) {
    case ExportFormat::Xlsx:
    case ExportFormat::Xls: {
        // The writer picks its format by the name; a name without the suffix still gets the chosen one.
        const QString suffix = QLatin1Char('.') + exportSuffix(format);
        // The sheet writer is chosen from the path, so a path whose suffix differs from the chosen
        // format is refused instead of being written in another format.
        if (!path.endsWith(suffix, Qt::CaseInsensitive)) {
            if (error)
                *error = QStringLiteral("Dosya adı %1 ile bitmeli: %2").arg(suffix, QDir::toNativeSeparators(path));
            return false;
        }
        return writeSheet(table, path, doc.title(), error);
    }
    case ExportFormat::Csv: return writeAtomically(path, csvBytes(table), error);
    case ExportFormat::Html: return writeAtomically(path, htmlBytes(table, doc.title()), error);
    }
    return false;
}

MailCommand mailCommand(const QString& attachment)
{
    // xdg-email hands the file to whichever mail program the desktop has chosen.
    return {QStringLiteral("xdg-email"), {QStringLiteral("--attach"), QDir::toNativeSeparators(attachment)}};
}

ProcessStarter setProcessStarter(ProcessStarter s)
{
    // The old starter is moved out before the new one is stored, so the caller gets it back;
    // storing an empty starter makes mailDocument use QProcess again.
    ProcessStarter previous = std::move(starter());
    starter() = std::move(s);
    return previous;
}

bool mailDocument(const Document& doc, QString* error, QString* pdfPath)
{
    // QTemporaryDir replaces the XXXXXX in the folder name with random characters, giving each
    // mail its own folder.
    QTemporaryDir dir(QDir(QStandardPaths::writableLocation(QStandardPaths::TempLocation))
                          .filePath(QStringLiteral("rozuza-eposta-XXXXXX")));
    if (!dir.isValid()) {
        if (error)
            *error = QStringLiteral("Geçici klasör oluşturulamadı: %1").arg(dir.errorString());
        return false;
    }
    // Auto-removal is turned off so the PDF is still there when the mail program reads it after
    // this function returns.
    dir.setAutoRemove(false);
    const QString path = dir.filePath(fileNameFor(doc.title()) + QStringLiteral(".pdf"));
    // The path is reported before writing, so the caller has it even when writing the PDF or
    // starting the mail program fails.
    if (pdfPath)
        *pdfPath = path;
    if (!doc.writePdf(path, error))
        return false;
    const MailCommand cmd = mailCommand(path);
    // An installed starter takes the place of QProcess::startDetached; both report whether the
    // program started.
    const bool started = starter() ? starter()(cmd.program, cmd.arguments)
                                   : QProcess::startDetached(cmd.program, cmd.arguments);
    if (!started) {
        if (error)
            *error = QStringLiteral("E-posta programı başlatılamadı. Rapor PDF olarak kaydedildi:\r\n%1")
                         .arg(QDir::toNativeSeparators(path));
        return false;
    }
    return true;
}

} // namespace report
