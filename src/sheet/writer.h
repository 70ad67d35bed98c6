#pragma once
#include <QFileDevice>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>

namespace sheet {

struct Column {
    QString caption;
    // Excel format code for the column's numbers, e.g. "#,##0.00"; empty means General.
    QString numberFormat;
};

// One table per file, written row by row so that a long list never sits in memory as
// cells twice. A cell is a QVariant: null/invalid is an empty cell; bool; any integral or
// floating type is a number; QString; QDate, QDateTime and QTime become Excel serial
// numbers with a date/time format; anything else is written as its toString().
//
// Rows that do not fit on one sheet continue on the next ("Sayfa1", "Sayfa2", ...), each
// starting with the header row again.
//
// Nothing appears at the target path until finish() succeeds. Every failure returns false
// and leaves a Turkish message in errorString(); no call throws.
class Writer {
public:
    virtual ~Writer();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Picks the format by the extension (".xls" or ".xlsx", any letter case); null and a
    // message in *error for any other name.
    static std::unique_ptr<Writer> forPath(const QString& path, QString* error = nullptr);

    // Opens the temporary file beside the target and writes the header row (none when
    // there are no columns). An empty sheet name means "Sayfa1".
    bool begin(const QString& path, const QList<Column>& columns, const QString& sheetName = QString());
    // Cells beyond the columns are written too, within the format's column limit.
    bool addRow(const QVariantList& cells);
    // Completes the file and moves it into place.
    bool finish();
    // Drops what has been written; the target is left as it was.
    void cancel();

    bool isOpen() const { return m_open; }
    QString errorString() const { return m_error; }

    // Rows on one sheet, the header row included.
    virtual int maxRowsPerSheet() const = 0;
    virtual int maxColumns() const = 0;

    // Longest text a cell holds; longer texts are cut.
    static constexpr int MaxTextLength = 32767;

protected:
    Writer() = default;

    virtual bool openTarget(const QString& path) = 0;
    virtual bool addSheet(const QString& name) = 0;
    // row counts from 0 on the current sheet; row 0 is the header when there are columns.
    virtual bool writeRow(int row, const QVariantList& cells, bool header) = 0;
    virtual bool commitTarget() = 0;
    virtual void discardTarget() = 0;

    const QList<Column>& columns() const { return m_columns; }
    const QString& path() const { return m_path; }
    // Sets "Dosya yazılamadı: <path>\r\n<reason>" and returns false.
    bool fail(const QString& reason);
    // The reason a file could not be created at path, told from the folder where it
    // can be; otherwise fallback.
    static QString whyNotCreated(const QString& path, const QString& fallback);
    // What went wrong on f, in Turkish with the system's own words in brackets.
    static QString fileError(const QFileDevice& f);

private:
    bool startSheet();
    QString sheetName(int index) const;

    QString m_path;
    QList<Column> m_columns;
    QString m_baseName;
    QString m_error;
    int m_sheetIndex = 0;
    int m_row = 0;
    bool m_open = false;
    bool m_failed = false;
};

struct Table {
    QString sheetName;
    QList<Column> columns;
    QList<QVariantList> rows;
};

// Writes a whole table with the writer that the path's extension asks for. On failure
// returns false with the Turkish message in *error and leaves no file behind.
bool exportTable(const QString& path, const Table& table, QString* error = nullptr);

} // namespace sheet
