#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>

#include <memory>

namespace sheet {

namespace xlscheck {
struct Sheet;
struct Workbook;
} // namespace xlscheck

// Reads Excel 97-2003 (.xls) workbooks through FreeXL. Rows and columns count from 0.
// Formula cells, which FreeXL returns empty, give the result the file keeps for them.
class XlsReader {
public:
    XlsReader();
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    // Opens the workbook and selects its first visible worksheet; false and a Turkish
    // message in errorString() when the file cannot be read.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }

    int sheetCount() const;
    QString sheetName(int index) const;
    // Hidden sheets (and charts) are passed over by open().
    bool isSheetVisible(int index) const;
    bool selectSheet(int index);
    int currentSheet() const { return m_sheet; }

    // Of the selected sheet: one past the last row and column that hold anything.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // Invalid for an empty cell or one outside the sheet; otherwise a double, a QString,
    // or, where the cell is formatted as one, a QDate, QDateTime or QTime.
    QVariant value(int row, int column) const;
    // Whether the cell's number is shown as a percentage.
    bool isPercent(int row, int column) const;

    // The cell as text the way the imports carry it into a database column: numbers in
    // the locale without thousands separators and with up to 15 significant digits,
    // dates as dd.MM.yyyy, times as HH:mm:ss; empty for an empty cell.
    QString text(int row, int column, const QLocale& locale = QLocale()) const;
    static QString toText(const QVariant& value, const QLocale& locale = QLocale());

private:
    bool fail(const QString& reason);

    // What the record walk found for FreeXL's sheet `index` (matched by name), or for the
    // selected sheet; null when it found nothing.
    const xlscheck::Sheet* extrasOf(int index) const;
    const xlscheck::Sheet* extras() const { return m_extras; }

    const void* m_handle = nullptr;
    std::unique_ptr<xlscheck::Workbook> m_book;
    QString m_path;
    QString m_error;
    int m_sheet = -1;
    const xlscheck::Sheet* m_extras = nullptr;
    int m_rows = 0;
    int m_columns = 0;
    bool m_mode1904 = false;
};

} // namespace sheet
