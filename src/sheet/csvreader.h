#pragma once
#include "reader.h"

#include <QList>

namespace sheet {

// Reads a CSV file as the imports read a worksheet: every field a text (empty fields are
// empty cells). The text encoding and the separator are told from the content:
// - UTF-8 with or without its byte order mark; anything that is no valid UTF-8 is read as
//   Windows-1254 (Turkish Windows, what Excel saves as "CSV" there);
// - ";", tab or ",", whichever separates the most fields outside quotes in the first lines.
// Fields may be quoted ("…", with "" for a quote inside), and a quoted field may hold the
// separator and line breaks. Lines end in CR LF, LF or CR.
class CsvReader final : public Reader {
public:
    bool open(const QString& path);
    QString errorString() const { return m_error; }

    int rowCount() const override { return int(m_rows.size()); }
    int columnCount() const override { return m_columns; }
    QVariant value(int row, int column) const override;

    // What open() found, for the window and the tests.
    QChar separator() const { return m_separator; }
    QString encoding() const { return m_encoding; } // "UTF-8" or "Windows-1254"

    // Decoding and splitting without a file.
    static QString decode(const QByteArray& bytes, QString* encoding = nullptr);
    static QChar guessSeparator(QStringView text);
    static QList<QStringList> split(QStringView text, QChar separator);

    static constexpr qint64 MaxSize = 512LL * 1024 * 1024;

private:
    QString m_error;
    QList<QStringList> m_rows;
    int m_columns = 0;
    QChar m_separator = u';';
    QString m_encoding;
};

} // namespace sheet
