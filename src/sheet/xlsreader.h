#pragma once
#include <QLocale>
#include <QString>
#include <QVariant>

namespace sheet {

// Reads Excel 97-2003 (.xls) workbooks through FreeXL. Rows and columns count from 0.
class XlsReader {
public:
    XlsReader();
    ~XlsReader();
    XlsReader(const XlsReader&) = delete;
    XlsReader& operator=(const XlsReader&) = delete;

    // Opens the workbook and selects its first sheet; false and a Turkish message in
    // errorString() when the file cannot be read.
    bool open(const QString& path);
    void close();
    bool isOpen() const { return m_handle != nullptr; }
    QString errorString() const { return m_error; }

    int sheetCount() const;
    QString sheetName(int index) const;
    bool selectSheet(int index);
    int currentSheet() const { return m_sheet; }

    // Of the selected sheet: one past the last row and column that hold anything.
    int rowCount() const { return m_rows; }
    int columnCount() const { return m_columns; }

    // Invalid for an empty cell or one outside the sheet; otherwise a double, a QString,
    // or, where the cell is formatted as one, a QDate, QDateTime or QTime.
    QVariant value(int row, int column) const;

    // The cell as text the way the imports carry it into a database column: numbers in
    // the locale without thousands separators and with up to 15 significant digits,
    // dates as dd.MM.yyyy, times as HH:mm:ss; empty for an empty cell.
    QString text(int row, int column, const QLocale& locale = QLocale()) const;
    static QString toText(const QVariant& value, const QLocale& locale = QLocale());

private:
    bool fail(const QString& reason);

    const void* m_handle = nullptr;
    QString m_path;
    QString m_error;
    int m_sheet = -1;
    int m_rows = 0;
    int m_columns = 0;
    bool m_mode1904 = false;
};

} // namespace sheet
