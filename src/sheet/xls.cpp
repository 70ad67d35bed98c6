#include "xls.h"
#include "bytes.h"
#include "cell.h"
#include "compoundfile.h"

#include <QHash>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <optional>

namespace sheet {

namespace {

using namespace sheet::bytes;

enum Record : quint16 {
    BOF = 0x0809,
    EOF_ = 0x000A,
    CODEPAGE = 0x0042,
    WINDOW1 = 0x003D,
    DATEMODE = 0x0022,
    FONT = 0x0031,
    FORMAT = 0x041E,
    XF = 0x00E0,
    STYLE = 0x0293,
    BOUNDSHEET = 0x0085,
    SST = 0x00FC,
    CONTINUE = 0x003C,
    EXTSST = 0x00FF,
    COLINFO = 0x007D,
    DIMENSIONS = 0x0200,
    LABELSST = 0x00FD,
    NUMBER = 0x0203,
    RK = 0x027E,
    BOOLERR = 0x0205,
    WINDOW2 = 0x023E,
    PANE = 0x0041,
    SELECTION = 0x001D,
};

constexpr qsizetype MaxRecordData = 8224;

// Fonts 0-3 are the normal font; Excel never uses index 4, so the fifth record is font 5.
constexpr quint16 FontNormal = 0;
constexpr quint16 FontBold = 5;
constexpr quint16 FirstCustomFormat = 164;
constexpr quint16 StyleXfCount = 15;
constexpr quint16 XfGeneral = 15;

qsizetype beginRecord(QByteArray& b, quint16 type)
{
    const qsizetype at = b.size();
    u16(b, type);
    u16(b, 0);
    return at;
}

void endRecord(QByteArray& b, qsizetype at)
{
    const qsizetype size = b.size() - at - 4;
    Q_ASSERT(size <= MaxRecordData);
    put16(b, at + 2, quint16(size));
}

bool isWide(const QString& s)
{
    return std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() > 0xFF; });
}

void appendChars(QByteArray& b, const QString& s, qsizetype from, qsizetype count, bool wide)
{
    const ushort* p = s.utf16() + from;
    if (wide) {
        for (qsizetype i = 0; i < count; ++i)
            u16(b, p[i]);
    } else {
        for (qsizetype i = 0; i < count; ++i)
            u8(b, quint8(p[i]));
    }
}

// ShortXLUnicodeString (8-bit length) or XLUnicodeString (16-bit length), always UTF-16.
void unicodeString(QByteArray& b, const QString& s, bool shortLength)
{
    if (shortLength)
        u8(b, quint8(s.size()));
    else
        u16(b, quint16(s.size()));
    u8(b, 1);
    appendChars(b, s, 0, s.size(), true);
}

double decodeRk(quint32 rk)
{
    double d;
    if (rk & 2) {
        d = double(qint32(rk) >> 2);
    } else {
        const quint64 bits = quint64(rk & 0xFFFFFFFCu) << 32;
        std::memcpy(&d, &bits, sizeof d);
    }
    return (rk & 1) ? d / 100 : d;
}

// The 4-byte form when it gives back exactly the same double.
std::optional<quint32> encodeRk(double v)
{
    constexpr double Lo = -(1 << 29), Hi = (1 << 29) - 1;
    if (v >= Lo && v <= Hi && v == std::trunc(v)) {
        const quint32 rk = (quint32(qint32(v)) << 2) | 2;
        if (decodeRk(rk) == v)
            return rk;
    }
    const double h = v * 100;
    if (h >= Lo && h <= Hi && h == std::trunc(h)) {
        const quint32 rk = (quint32(qint32(h)) << 2) | 3;
        if (decodeRk(rk) == v)
            return rk;
    }
    quint64 bits;
    std::memcpy(&bits, &v, sizeof bits);
    if ((bits & 0x3FFFFFFFFull) == 0)
        return quint32(bits >> 32);
    return std::nullopt;
}

// The shared string table, built record by record as texts arrive so that the CONTINUE
// boundaries are known without a second pass.
class StringTable {
public:
    StringTable()
    {
        m_recordStarts.append(0);
        beginRecord(m_data, SST);
        u32(m_data, 0); // total references, patched in sst()
        u32(m_data, 0); // distinct strings, likewise
    }

    quint32 add(const QString& s)
    {
        ++m_total;
        const auto it = m_index.constFind(s);
        if (it != m_index.cend())
            return *it;
        const quint32 index = quint32(m_offsets.size());
        m_index.insert(s, index);
        append(s);
        return index;
    }

    quint32 uniqueCount() const { return quint32(m_offsets.size()); }

    // The SST record and its CONTINUE records.
    const QByteArray& sst()
    {
        endRecord(m_data, m_recordStarts.last());
        put32(m_data, 4, m_total);
        put32(m_data, 8, uniqueCount());
        return m_data;
    }

    // EXTSST for an SST that starts at stream offset sstAt.
    QByteArray extSst(quint32 sstAt) const
    {
        QByteArray out;
        const quint32 unique = uniqueCount();
        const quint32 perBucket = std::max<quint32>(unique / 128 + 1, 8);
        const qsizetype at = beginRecord(out, EXTSST);
        u16(out, quint16(perBucket));
        for (quint32 i = 0; i < unique; i += perBucket) {
            const quint32 pos = m_offsets.at(i);
            const quint32 record = *(std::upper_bound(m_recordStarts.cbegin(), m_recordStarts.cend(), pos) - 1);
            u32(out, sstAt + pos);
            u16(out, quint16(pos - record)); // from the start of the record's header
            u16(out, 0);
        }
        endRecord(out, at);
        return out;
    }

private:
    qsizetype room() const { return MaxRecordData - (m_data.size() - m_recordStarts.last() - 4); }

    void continueRecord()
    {
        endRecord(m_data, m_recordStarts.last());
        m_recordStarts.append(quint32(m_data.size()));
        beginRecord(m_data, CONTINUE);
    }

    void append(const QString& s)
    {
        const bool wide = isWide(s);
        const qsizetype charSize = wide ? 2 : 1;
        const qsizetype n = s.size();
        // The length and flags never part from the first character.
        if (room() < 3 + (n ? charSize : 0))
            continueRecord();
        m_offsets.append(quint32(m_data.size()));
        u16(m_data, quint16(n));
        u8(m_data, wide ? 1 : 0);
        qsizetype i = 0;
        while (i < n) {
            qsizetype take = std::min(room() / charSize, n - i);
            // Keep surrogate pairs in one record.
            if (take > 0 && take < n - i && s.at(i + take - 1).isHighSurrogate())
                --take;
            if (take == 0) {
                continueRecord();
                u8(m_data, wide ? 1 : 0); // a continued string restates its width
                continue;
            }
            appendChars(m_data, s, i, take, wide);
            i += take;
        }
    }

    QByteArray m_data;
    QList<quint32> m_recordStarts; // offsets of the SST and CONTINUE records in m_data
    QList<quint32> m_offsets; // offset of each distinct string in m_data
    QHash<QString, quint32> m_index;
    quint32 m_total = 0;
};

struct Sheet {
    QString name;
    QByteArray cells;
    quint32 rows = 0;
    quint16 columns = 0;
    bool hasHeader = false;
    QList<int> widths;
};

} // namespace

struct XlsWriter::Private {
    std::unique_ptr<QSaveFile> file;
    StringTable strings;
    QList<Sheet> sheets;
    QStringList formats; // custom number formats, from FirstCustomFormat on
    QList<quint32> xfs; // cell formats from XfGeneral on: font << 16 | number format
    QHash<quint32, quint16> xfIndex;
    QList<quint16> columnXf; // per column: the format of its numbers
    quint16 xfHeader = 0, xfDate = 0, xfDateTime = 0, xfTime = 0;

    quint16 format(QString code)
    {
        if (code.isEmpty())
            return 0;
        code.truncate(255); // Excel's longest format code
        qsizetype i = formats.indexOf(code);
        if (i < 0) {
            i = formats.size();
            formats << code;
        }
        return quint16(FirstCustomFormat + i);
    }

    quint16 xf(quint16 font, quint16 numberFormat)
    {
        const quint32 key = quint32(font) << 16 | numberFormat;
        const auto it = xfIndex.constFind(key);
        if (it != xfIndex.cend())
            return *it;
        const quint16 index = quint16(XfGeneral + xfs.size());
        xfs << key;
        xfIndex.insert(key, index);
        return index;
    }

    void setUp(const QList<Column>& columns)
    {
        xf(FontNormal, 0); // XfGeneral
        xfHeader = xf(FontBold, 0);
        xfDate = xf(FontNormal, format(QStringLiteral("dd.mm.yyyy")));
        xfDateTime = xf(FontNormal, format(QStringLiteral("dd.mm.yyyy hh:mm:ss")));
        xfTime = xf(FontNormal, format(QStringLiteral("hh:mm:ss")));
        for (const Column& c : columns)
            columnXf << xf(FontNormal, format(c.numberFormat));
    }

    void number(Sheet& s, quint16 row, quint16 col, quint16 xf, double v)
    {
        if (const auto rk = encodeRk(v)) {
            const qsizetype at = beginRecord(s.cells, RK);
            u16(s.cells, row);
            u16(s.cells, col);
            u16(s.cells, xf);
            u32(s.cells, *rk);
            endRecord(s.cells, at);
        } else {
            const qsizetype at = beginRecord(s.cells, NUMBER);
            u16(s.cells, row);
            u16(s.cells, col);
            u16(s.cells, xf);
            f64(s.cells, v);
            endRecord(s.cells, at);
        }
    }

    // Workbook globals up to the string table; boundsheetAt receives where each sheet's
    // offset is to be patched in.
    QByteArray globalsHead(QList<qsizetype>* boundsheetAt) const;
    QByteArray sheetHead(const Sheet& s) const;
    QByteArray sheetTail(const Sheet& s, bool first) const;
};

namespace {

void bof(QByteArray& b, quint16 kind)
{
    const qsizetype at = beginRecord(b, BOF);
    u16(b, 0x0600); // BIFF8
    u16(b, kind);
    u16(b, 0x0DBB); // build
    u16(b, 0x07CC); // year
    u32(b, 0); // history flags
    u32(b, 0x06); // lowest version that can read the file: BIFF8
    endRecord(b, at);
}

void eof(QByteArray& b)
{
    endRecord(b, beginRecord(b, EOF_));
}

void font(QByteArray& b, bool bold)
{
    const qsizetype at = beginRecord(b, FONT);
    u16(b, 200); // 10 pt, in twentieths of a point
    u16(b, 0); // not italic, not struck out
    u16(b, 0x7FFF); // automatic colour
    u16(b, bold ? 700 : 400);
    u16(b, 0); // no super/subscript
    u8(b, 0); // no underline
    u8(b, 2); // family: swiss
    u8(b, 0xA2); // Turkish character set
    u8(b, 0);
    unicodeString(b, QStringLiteral("Arial"), true);
    endRecord(b, at);
}

void xfRecord(QByteArray& b, quint16 font, quint16 numberFormat, bool style, quint8 used)
{
    const qsizetype at = beginRecord(b, XF);
    u16(b, font);
    u16(b, numberFormat);
    u16(b, style ? 0xFFF5 : 0x0001); // locked; a style has no parent, a cell's parent is style 0
    u8(b, 0x20); // bottom aligned
    u8(b, 0); // no rotation
    u8(b, 0); // no indent
    u8(b, used);
    u32(b, 0); // no borders
    u32(b, 0); // no fill pattern
    u16(b, 0x20C0); // default pattern colours
    endRecord(b, at);
}

} // namespace

QByteArray XlsWriter::Private::globalsHead(QList<qsizetype>* boundsheetAt) const
{
    QByteArray b;
    bof(b, 0x0005);
    qsizetype at = beginRecord(b, CODEPAGE);
    u16(b, 1200); // UTF-16
    endRecord(b, at);

    at = beginRecord(b, WINDOW1);
    u16(b, 360);
    u16(b, 270);
    u16(b, 14940);
    u16(b, 9150);
    u16(b, 0x0038); // scroll bars and sheet tabs shown
    u16(b, 0); // active sheet
    u16(b, 0); // first visible tab
    u16(b, 1); // selected tabs
    u16(b, 600); // tab bar width ratio
    endRecord(b, at);

    at = beginRecord(b, DATEMODE);
    u16(b, 0); // the 1900 date system
    endRecord(b, at);

    for (int i = 0; i < 4; ++i)
        font(b, false);
    font(b, true); // FontBold

    for (qsizetype i = 0; i < formats.size(); ++i) {
        at = beginRecord(b, FORMAT);
        u16(b, quint16(FirstCustomFormat + i));
        unicodeString(b, formats.at(i), false);
        endRecord(b, at);
    }

    // Excel wants its 15 style XFs before the cell XFs.
    xfRecord(b, FontNormal, 0, true, 0x00);
    for (int i = 1; i < StyleXfCount; ++i)
        xfRecord(b, FontNormal, 0, true, 0xF4);
    for (quint32 key : std::as_const(xfs)) {
        const quint16 f = quint16(key >> 16), n = quint16(key & 0xFFFF);
        xfRecord(b, f, n, false, quint8((n ? 0x04 : 0) | (f != FontNormal ? 0x08 : 0)));
    }

    at = beginRecord(b, STYLE);
    u16(b, 0x8000); // built-in style on XF 0
    u8(b, 0); // "Normal"
    u8(b, 0xFF);
    endRecord(b, at);

    for (const Sheet& s : std::as_const(sheets)) {
        at = beginRecord(b, BOUNDSHEET);
        boundsheetAt->append(b.size());
        u32(b, 0); // offset of the sheet's BOF, set once the layout is known
        u8(b, 0); // visible
        u8(b, 0); // worksheet
        unicodeString(b, s.name, true);
        endRecord(b, at);
    }
    return b;
}

QByteArray XlsWriter::Private::sheetHead(const Sheet& s) const
{
    QByteArray b;
    bof(b, 0x0010);
    for (qsizetype c = 0; c < s.widths.size(); ++c) {
        const qsizetype at = beginRecord(b, COLINFO);
        u16(b, quint16(c));
        u16(b, quint16(c));
        u16(b, quint16(std::clamp(s.widths.at(c) + 2, 8, 60) * 256)); // in 1/256 of a character
        u16(b, XfGeneral);
        u16(b, 0);
        u16(b, 0);
        endRecord(b, at);
    }
    const qsizetype at = beginRecord(b, DIMENSIONS);
    u32(b, 0);
    u32(b, s.rows); // one past the last row
    u16(b, 0);
    u16(b, s.columns); // one past the last column
    u16(b, 0);
    endRecord(b, at);
    return b;
}

QByteArray XlsWriter::Private::sheetTail(const Sheet& s, bool first) const
{
    QByteArray b;
    // grid lines, headings, zeros, automatic grid colour, outline symbols
    quint16 flags = 0x00B6;
    if (first)
        flags |= 0x0600; // selected and shown
    if (s.hasHeader)
        flags |= 0x0108; // the header row frozen
    qsizetype at = beginRecord(b, WINDOW2);
    u16(b, flags);
    u16(b, 0); // top row
    u16(b, 0); // left column
    u32(b, 64); // grid colour: automatic
    u16(b, 0);
    u16(b, 0);
    u32(b, 0);
    endRecord(b, at);

    if (s.hasHeader) {
        at = beginRecord(b, PANE);
        u16(b, 0); // no vertical split
        u16(b, 1); // one row above the split
        u16(b, 1); // first row shown below it
        u16(b, 0);
        u8(b, 2); // active pane: lower left
        u8(b, 0);
        endRecord(b, at);

        at = beginRecord(b, SELECTION);
        u8(b, 2);
        u16(b, 1); // active cell A2
        u16(b, 0);
        u16(b, 0);
        u16(b, 1); // one range: A2
        u16(b, 1);
        u16(b, 1);
        u8(b, 0);
        u8(b, 0);
        endRecord(b, at);
    }
    eof(b);
    return b;
}

XlsWriter::XlsWriter() = default;
XlsWriter::~XlsWriter() = default;

bool XlsWriter::openTarget(const QString& path)
{
    d = std::make_unique<Private>();
    d->file = std::make_unique<QSaveFile>(path);
    if (!d->file->open(QIODevice::WriteOnly)) {
        const QString reason = whyNotCreated(path, fileError(*d->file));
        d.reset();
        return fail(reason);
    }
    d->setUp(columns());
    return true;
}

bool XlsWriter::addSheet(const QString& name)
{
    Sheet s;
    s.name = name;
    s.hasHeader = !columns().isEmpty();
    d->sheets.append(std::move(s));
    return true;
}

bool XlsWriter::writeRow(int row, const QVariantList& cells, bool header)
{
    Sheet& s = d->sheets.last();
    const quint16 r = quint16(row);
    s.rows = std::max<quint32>(s.rows, quint32(row) + 1);
    s.columns = std::max<quint16>(s.columns, quint16(cells.size()));
    if (s.widths.size() < cells.size())
        s.widths.resize(cells.size());

    for (qsizetype i = 0; i < cells.size(); ++i) {
        const cell::Value v = cell::classify(cells.at(i));
        if (v.kind == cell::Kind::Empty)
            continue;
        const quint16 c = quint16(i);
        s.widths[i] = std::max(s.widths.at(i), cell::displayWidth(v) + (header ? 1 : 0));
        switch (v.kind) {
        case cell::Kind::Empty:
            break;
        case cell::Kind::Text: {
            const quint32 sst = d->strings.add(v.text);
            const qsizetype at = beginRecord(s.cells, LABELSST);
            u16(s.cells, r);
            u16(s.cells, c);
            u16(s.cells, header ? d->xfHeader : XfGeneral);
            u32(s.cells, sst);
            endRecord(s.cells, at);
            break;
        }
        case cell::Kind::Number:
            d->number(s, r, c, header ? d->xfHeader : i < d->columnXf.size() ? d->columnXf.at(i) : XfGeneral, v.number);
            break;
        case cell::Kind::Date:
            d->number(s, r, c, d->xfDate, v.number);
            break;
        case cell::Kind::DateTime:
            d->number(s, r, c, d->xfDateTime, v.number);
            break;
        case cell::Kind::Time:
            d->number(s, r, c, d->xfTime, v.number);
            break;
        case cell::Kind::Boolean: {
            const qsizetype at = beginRecord(s.cells, BOOLERR);
            u16(s.cells, r);
            u16(s.cells, c);
            u16(s.cells, header ? d->xfHeader : XfGeneral);
            u8(s.cells, v.number != 0 ? 1 : 0);
            u8(s.cells, 0); // a boolean, not an error code
            endRecord(s.cells, at);
            break;
        }
        }
    }
    return true;
}

bool XlsWriter::commitTarget()
{
    // Sheet offsets depend only on sizes: lay everything out, then patch them in.
    QList<qsizetype> boundsheetAt;
    QByteArray head = d->globalsHead(&boundsheetAt);
    const QByteArray& sst = d->strings.sst();
    QByteArray tail = d->strings.extSst(quint32(head.size()));
    eof(tail);

    QByteArrayList parts;
    parts << QByteArray() << sst << tail;
    quint64 offset = quint64(head.size()) + quint64(sst.size()) + quint64(tail.size());
    for (qsizetype i = 0; i < d->sheets.size(); ++i) {
        const Sheet& s = d->sheets.at(i);
        put32(head, boundsheetAt.at(i), quint32(offset)); // past 4 GB cfb::write refuses anyway
        const QByteArray sheetHead = d->sheetHead(s);
        const QByteArray sheetTail = d->sheetTail(s, i == 0);
        parts << sheetHead << s.cells << sheetTail;
        offset += quint64(sheetHead.size()) + quint64(s.cells.size()) + quint64(sheetTail.size());
    }
    parts[0] = head;

    switch (cfb::write(*d->file, QStringLiteral("Workbook"), parts)) {
    case cfb::Result::Ok:
        break;
    case cfb::Result::TooLarge:
        return fail(QStringLiteral("Tablo bir Excel 97-2003 dosyası için çok büyük (en çok 2 GB); .xlsx olarak kaydedin."));
    case cfb::Result::WriteFailed:
        return fail(fileError(*d->file));
    }
    if (!d->file->commit())
        return fail(fileError(*d->file));
    d.reset();
    return true;
}

void XlsWriter::discardTarget()
{
    if (d && d->file)
        d->file->cancelWriting();
    d.reset();
}

} // namespace sheet
