#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>
#include <memory>

namespace sheet {

enum class Format { Unknown, Xls, Xlsx, Encrypted };

// What a file holds, told from its first bytes and never from its name: an Excel 97-2003
// compound file, a zip (Office Open XML), or a password-protected Office file (a compound
// file holding an "EncryptedPackage" stream). Unknown for anything else, including a file
// that cannot be read.
Format detectFormat(const QString& path);

// The first worksheet of a workbook, as the imports read it. Rows and columns count from 0.
class Reader {
public:
    virtual ~Reader();

    // One past the last row and column that hold anything.
    virtual int rowCount() const = 0;
    virtual int columnCount() const = 0;
    // Invalid for an empty cell or one outside the sheet; otherwise a double (booleans as
    // 1 and 0), a QString, or, where the cell is formatted as one, a QDate, QDateTime or QTime.
    virtual QVariant value(int row, int column) const = 0;
    // The cell as the imports carry it into a text column (see XlsReader::toText).
    QString text(int row, int column, const QLocale& locale = QLocale()) const;
};

// Opens the first worksheet of an .xls or .xlsx file, whichever the content says it is.
// Null with a Turkish message ("Dosya okunamadı: <path>\r\n<reason>") in *error when the
// file is missing, not a workbook, password-protected, truncated or malformed.
std::unique_ptr<Reader> openWorkbook(const QString& path, QString* error = nullptr);

} // namespace sheet
