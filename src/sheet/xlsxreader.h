#pragma once
#include "reader.h"

#include <QList>
#include <QSet>

namespace sheet {

// Reads the first visible worksheet of an Office Open XML workbook (.xlsx): shared and
// inline strings, numbers, booleans, dates by their cell format (1900 and 1904 systems),
// formula results as cached in the file, which cells show percentages. The whole sheet is
// read into memory on open().
class XlsxReader final : public Reader {
public:
    XlsxReader();
    ~XlsxReader() override;

    // False with a Turkish message in errorString() for a file that is not a readable
    // workbook; the reader is then empty.
    bool open(const QString& path);
    QString errorString() const { return m_error; }

    int rowCount() const override { return m_rows.size(); }
    int columnCount() const override { return m_columns; }
    QVariant value(int row, int column) const override;
    bool isPercent(int row, int column) const override;
    QString sheetName() const override { return m_sheetName; }

    // Largest uncompressed part read from the zip; a bigger one is refused (a zip bomb
    // would otherwise fill the memory).
    static constexpr qint64 MaxPartSize = 512LL * 1024 * 1024;
    // Cells kept at most (rows × widest row read so far), the same guard for the sheet.
    static constexpr qint64 MaxCells = 60LL * 1000 * 1000;

private:
    bool fail(const QString& reason);
    static quint64 cellKey(int row, int column) { return (quint64(quint32(row)) << 16) | quint32(column); }

    QString m_path;
    QString m_error;
    QList<QList<QVariant>> m_rows;
    QSet<quint64> m_percent;
    QString m_sheetName;
    int m_columns = 0;
};

} // namespace sheet
