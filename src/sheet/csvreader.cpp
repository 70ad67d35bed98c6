/*
 * Loads a whole text file into rows of string fields and hands them out as QVariants. open first
 * clears the last result and refuses unreadable, oversized or binary files. It then decodes the
 * bytes, guesses the separator and splits the text into rows. Finally it drops trailing empty rows
 * and sets the column count. value reads only from what open stored, and it gives an invalid
 * QVariant for anything absent or empty.
 */
#include "csvreader.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>

namespace sheet {

namespace {

// Windows-1254 from 0x80 on; 0 where the code page has no character.
constexpr char16_t kCp1254High[128] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0,      0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0,      0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7, 0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7, 0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7, 0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x011E, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7, 0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x0130, 0x015E, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7, 0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x011F, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7, 0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x0131, 0x015F, 0x00FF,
};

// Bytes below 0x80 map to the same code point and the rest go through the table. A zero entry
// becomes U+FFFD.
QString fromCp1254(const QByteArray& bytes)
{
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const quint8 b = quint8(c);
        out.append(b < 0x80 ? QChar(b) : kCp1254High[b - 0x80] ? QChar(kCp1254High[b - 0x80]) : QChar(QChar::ReplacementCharacter));
    }
    return out;
}

} // namespace

QString CsvReader::decode(const QByteArray& bytes, QString* encoding)
{
    if (encoding)
        *encoding = QStringLiteral("UTF-8");
    // After a UTF-8 byte-order mark, the rest is read as UTF-8 without further checks.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(bytes);
    // A single invalid sequence anywhere sends the whole file to the code page fallback. That
    // fallback accepts every byte, so decoding always yields text.
    if (!utf8.hasError())
        return text;
    if (encoding)
        *encoding = QStringLiteral("Windows-1254");
    return fromCp1254(bytes);
}

QChar CsvReader::guessSeparator(QStringView text)
{
    // Fields separated outside quotes over the first lines; ";" wins a tie (Turkish Excel
    // writes it, and a decimal comma does not then split a number).
    static constexpr char16_t candidates[] = {u';', u'\t', u','};
    qsizetype counts[3] = {0, 0, 0};
    bool quoted = false;
    int lines = 0;
    // Newlines inside quotes are not counted, so a multi-line quoted field does not use up the
    // 50-line sample. Separators inside quotes are not counted either.
    for (qsizetype i = 0; i < text.size() && lines < 50; ++i) {
        const QChar c = text.at(i);
        if (c == u'"') {
            quoted = !quoted;
        } else if (!quoted) {
            if (c == u'\n')
                ++lines;
            for (int k = 0; k < 3; ++k)
                if (c == candidates[k])
                    ++counts[k];
        }
    }
    // best changes only on a strictly larger count, so ";" wins ties and also wins when no
    // candidate appears at all. Tab beats comma on a tie.
    int best = 0;
    for (int k = 1; k < 3; ++k)
        if (counts[k] > counts[best])
            best = k;
    return QChar(candidates[best]);
}

QList<QStringList> CsvReader::split(QStringView text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    // any marks a row that has content or a separator, so that a last line with no newline still
    // makes a row.
    bool quoted = false, wasQuoted = false, any = false;
    auto endField = [&] {
        row.append(field);
        field.clear();
        wasQuoted = false;
    };
    auto endRow = [&] {
        endField();
        rows.append(row);
        row.clear();
        any = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"') {
                // Inside quotes, a doubled quote stands for one quote character.
                if (i + 1 < text.size() && text.at(i + 1) == u'"') {
                    field.append(u'"');
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field.append(c);
            }
            continue;
        }
        // A quote opens quoting only at the very start of a field. Elsewhere, as in a"b or after a
        // closing quote, it is kept as text.
        if (c == u'"' && field.isEmpty() && !wasQuoted) {
            quoted = wasQuoted = any = true;
        } else if (c == separator) {
            endField();
            any = true;
        } else if (c == u'\r' || c == u'\n') {
            // CR, LF and CRLF each end one row. A blank line gives a row with one empty field.
            if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            endRow();
        } else {
            field.append(c);
            any = true;
        }
    }
    // Text that ends in a newline adds no extra empty row here.
    if (any || !field.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

bool CsvReader::open(const QString& path)
{
    m_rows.clear();
    m_columns = 0;
    m_error.clear();
    QFile f(path);
    auto fail = [&](const QString& reason) {
        m_error = QStringLiteral("Dosya okunamadı: %1\r\n%2").arg(QDir::toNativeSeparators(path), reason);
        return false;
    };
    if (!f.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Dosya okunamıyor."));
    // The size is checked before readAll, so an oversized file is never loaded into memory.
    if (f.size() > MaxSize)
        return fail(QStringLiteral("Dosya okunamayacak kadar büyük."));
    const QByteArray bytes = f.readAll();
    // A NUL byte marks the file as not being text.
    if (bytes.contains('\0'))
        return fail(QStringLiteral("Dosya bir metin (CSV) dosyası değil."));
    const QString text = decode(bytes, &m_encoding);
    m_separator = guessSeparator(text);
    m_rows = split(text, m_separator);
    // Trailing empty rows hold nothing; a row of separators only is an empty row.
    while (!m_rows.isEmpty()) {
        bool empty = true;
        for (const QString& v : m_rows.constLast())
            empty = empty && v.isEmpty();
        if (!empty)
            break;
        m_rows.removeLast();
    }
    for (const QStringList& r : m_rows) {
        // Trailing empty fields do not count toward the width. For example, "a;b;;" splits into
        // four fields but counts as 2 columns.
        int last = int(r.size());
        while (last > 0 && r.at(last - 1).isEmpty())
            --last;
        m_columns = qMax(m_columns, last);
    }
    return true;
}

QVariant CsvReader::value(int row, int column) const
{
    if (row < 0 || column < 0 || row >= m_rows.size())
        return {};
    const QStringList& r = m_rows.at(row);
    // Fields come back as QString. Numbers and dates are not parsed here.
    if (column >= r.size() || r.at(column).isEmpty())
        return {};
    return r.at(column);
}

} // namespace sheet
