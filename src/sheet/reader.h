#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>
#include <memory>

namespace sheet {

enum class Format { Unknown, Xls, Xlsx, Encrypted, Csv };

// What a file holds, told from its first bytes and never from its name: an Excel 97-2003
// compound file, a zip (Office Open XML), a password-protected Office file (a compound
// file holding an "EncryptedPackage" stream), or text separated by ";", "," or tabs (CSV).
// Unknown for anything else, including a file that cannot be read.
Format detectFormat(const QString& path);

// The first visible worksheet of a workbook (a hidden sheet before it is passed over, as the
// user never sees it), or the rows of a CSV file, as the imports read them. Rows and columns
// count from 0.
class Reader {
public:
    virtual ~Reader();

    // One past the last row and column that hold anything.
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // Invalid for an empty cell or one outside the sheet; otherwise a double (booleans as
    // 1 and 0), a QString, or, where the cell is formatted as one, a QDate, QDateTime or QTime.
    virtual QVariant value(int row, int column) const = 0;
    // Whether the cell's number is shown as a percentage (0.2 shown as "20%").
    virtual bool isPercent(int row, int column) const;
    // The name of the sheet read; empty for a CSV file.
    virtual QString sheetName() const;
    // The cell as the imports carry it into a text column (see XlsReader::toText).
    QString text(int row, int column, const QLocale& locale = QLocale()) const;
};

// Opens the first visible worksheet of an .xls or .xlsx file, or a CSV file, whichever the
// content says it is. Null with a Turkish message ("Dosya okunamadı: <path>\r\n<reason>") in
// *error when the file is missing, not a workbook, password-protected, truncated or malformed.
std::unique_ptr<Reader> openWorkbook(const QString& path, QString* error = nullptr);

} // namespace sheet
