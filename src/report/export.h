#pragma once
#include "report/document.h"

#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>

// Taking a laid-out report out of the program: spreadsheets, CSV, HTML, and the PDF handed
// to the desktop's mail program.
namespace report {

enum class ExportFormat { Xlsx, Xls, Csv, Html };

// One printed text of the report. value is what a spreadsheet gets: a double for a text
// printed with a number format (money, qty, n0..n6), a QDate/QDateTime for one printed with
// a date format, otherwise the printed text.
struct ExportCell {
    QString text;
    QVariant value;
};

// The report's texts as rows and columns: one row per printed line of a band, in reading
// order; a column per distinct left edge of the texts, so a template's column stays one
// column all the way down. The page header comes from the first page only, page footers
// (page numbers) and column captions repeated at the top of later pages are left out.
struct ExportTable {
    QList<QList<ExportCell>> rows; // each row is columnCount cells long, empty ones included
    int columnCount = 0;
};

ExportTable exportTable(const Document& document);

// By the file's extension, any letter case (.xlsx, .xls, .csv, .htm/.html).
std::optional<ExportFormat> exportFormatForPath(const QString& path);
QString exportSuffix(ExportFormat format);   // "xlsx"
QString exportFilter(ExportFormat format);   // "Excel Çalışma Kitabı (*.xlsx)"

// Writes the whole file or nothing (an existing file is then left as it was). CSV is UTF-8
// with a byte-order mark, ";" between fields and a decimal comma, as a Turkish spreadsheet
// reads it; HTML is one table of the printed texts.
bool exportDocument(const Document& document, const QString& path, ExportFormat format, QString* error = nullptr);

// The desktop's standard way to open a new mail with a file attached; never a shell.
struct MailCommand {
    QString program;
    QStringList arguments;
};
MailCommand mailCommand(const QString& attachment);

// Starts a program detached from ours; false when it could not be started.
using ProcessStarter = std::function<bool(const QString& program, const QStringList& arguments)>;
// Replaces how programs are started (tests record the call instead of opening a mail
// client); an empty starter brings the real one back. Returns the previous one.
ProcessStarter setProcessStarter(ProcessStarter starter);

// Writes the report as a PDF into a folder of its own under the temporary folder (the mail
// program reads it after we return, so it stays) and opens a new mail with it attached.
// The PDF's path goes to *pdfPath even when the mail program could not be started.
bool mailDocument(const Document& document, QString* error = nullptr, QString* pdfPath = nullptr);

} // namespace report
