#include "xlscheck_p.h"
#include "numfmt_p.h"

#include <QFile>
#include <QList>
#include <QSet>
#include <QtEndian>

namespace sheet::xlscheck {

namespace {

const QString kDamaged = QStringLiteral("Dosya bir Excel 97-2003 çalışma kitabı (.xls) değil ya da bozuk.");

constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FreeSect = 0xFFFFFFFF;

quint16 u16(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}
quint32 u32(const QByteArray& b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

struct Compound {
    QByteArray file;
    qsizetype sectorSize = 512;
    qsizetype sectors = 0;
    QList<quint32> fat;

    const char* sector(quint32 s) const { return file.constData() + (qsizetype(s) + 1) * sectorSize; }

    // The chain from `start`, each sector once, within the file; false when it loops or leaves it.
    bool chain(quint32 start, const QList<quint32>& table, qsizetype limit, QList<quint32>* out) const
    {
        QSet<quint32> seen;
        for (quint32 s = start; s != EndOfChain; s = table.at(s)) {
            if (s >= quint32(table.size()) || seen.contains(s) || out->size() >= limit)
                return false;
            seen.insert(s);
            out->append(s);
        }
        return true;
    }
};

// The workbook stream's bytes, or empty with *why set.
QByteArray workbookStream(const QByteArray& file, QString* why)
{
    *why = kDamaged;
    if (file.size() < 512 || u32(file, 0) != 0xE011CFD0u)
        return {};
    Compound c;
    c.file = file;
    const quint16 shift = u16(file, 30), miniShift = u16(file, 32);
    if ((shift != 9 && shift != 12) || miniShift != 6)
        return {};
    c.sectorSize = qsizetype(1) << shift;
    c.sectors = (file.size() - c.sectorSize) / c.sectorSize;
    if (c.sectors <= 0)
        return {};
    const quint32 fatCount = u32(file, 44), dirStart = u32(file, 48), miniCutoff = u32(file, 56), miniFatStart = u32(file, 60),
                  miniFatCount = u32(file, 64), difatStart = u32(file, 68), difatCount = u32(file, 72);
    if (fatCount == 0 || fatCount > quint32(c.sectors) || miniCutoff != 4096)
        return {};

    // FAT sectors: 109 in the header, the rest in the DIFAT chain.
    QList<quint32> fatSectors;
    for (int i = 0; i < 109 && quint32(fatSectors.size()) < fatCount; ++i)
        fatSectors.append(u32(file, 76 + 4 * i));
    quint32 d = difatStart;
    QSet<quint32> seenDifat;
    const qsizetype perSector = c.sectorSize / 4;
    for (quint32 n = 0; quint32(fatSectors.size()) < fatCount; ++n) {
        if (n >= difatCount || d >= quint32(c.sectors) || seenDifat.contains(d))
            return {};
        seenDifat.insert(d);
        const qsizetype at = (qsizetype(d) + 1) * c.sectorSize;
        for (qsizetype i = 0; i < perSector - 1 && quint32(fatSectors.size()) < fatCount; ++i)
            fatSectors.append(u32(file, at + 4 * i));
        d = u32(file, at + 4 * (perSector - 1));
    }
    for (quint32 s : fatSectors) {
        if (s >= quint32(c.sectors))
            return {};
        const qsizetype at = (qsizetype(s) + 1) * c.sectorSize;
        for (qsizetype i = 0; i < perSector; ++i)
            c.fat.append(u32(file, at + 4 * i));
    }
    // Entries past the file's sectors may not be part of a chain.
    c.fat.resize(qMin<qsizetype>(c.fat.size(), c.sectors));
    for (quint32& e : c.fat)
        if (e < 0xFFFFFFFA && e >= quint32(c.fat.size()))
            e = 0xFFFFFFF0; // points outside: any chain through it fails

    QList<quint32> dir;
    if (!c.chain(dirStart, c.fat, c.sectors, &dir))
        return {};
    QByteArray entries;
    for (quint32 s : dir)
        entries.append(c.sector(s), c.sectorSize);
    if (entries.size() < 128)
        return {};

    // Root entry (0) holds the mini stream; the workbook is "Workbook" (or "Book", BIFF5).
    const quint32 rootStart = u32(entries, 116);
    const quint64 rootSize = u32(entries, 120);
    qsizetype wbStart = -1;
    quint64 wbSize = 0;
    if (quint8(entries.at(66)) != 5) // the first entry is the root
        return {};
    for (qsizetype e = 0; e + 128 <= entries.size(); e += 128) {
        // FreeXL converts every entry's name by the length the entry states.
        const quint16 nameLength = u16(entries, e + 64);
        if (nameLength > 64 || nameLength % 2 != 0)
            return {};
        if (nameLength < 2 || quint8(entries.at(e + 66)) != 2)
            continue;
        const QString name = QString::fromUtf16(reinterpret_cast<const char16_t*>(entries.constData() + e), nameLength / 2 - 1);
        if (name.compare(u"Workbook", Qt::CaseInsensitive) == 0 || name.compare(u"Book", Qt::CaseInsensitive) == 0) {
            wbStart = u32(entries, e + 116);
            wbSize = u32(entries, e + 120);
            break;
        }
    }
    if (wbStart < 0) {
        *why = kDamaged;
        return {};
    }
    if (wbSize > quint64(file.size()))
        return {};

    QByteArray stream;
    if (wbSize < miniCutoff) {
        QList<quint32> miniFatChain, rootChain;
        if (!c.chain(miniFatStart, c.fat, c.sectors, &miniFatChain) || quint32(miniFatChain.size()) < miniFatCount
            || !c.chain(rootStart, c.fat, c.sectors, &rootChain))
            return {};
        QList<quint32> miniFat;
        for (quint32 s : miniFatChain)
            for (qsizetype i = 0; i < perSector; ++i)
                miniFat.append(u32(file, (qsizetype(s) + 1) * c.sectorSize + 4 * i));
        QByteArray mini;
        for (quint32 s : rootChain)
            mini.append(c.sector(s), c.sectorSize);
        if (quint64(mini.size()) < qMin<quint64>(rootSize, quint64(mini.size())))
            return {};
        QList<quint32> chain;
        if (!c.chain(quint32(wbStart), miniFat, miniFat.size(), &chain))
            return {};
        for (quint32 s : chain) {
            if ((qsizetype(s) + 1) * 64 > mini.size())
                return {};
            stream.append(mini.constData() + qsizetype(s) * 64, 64);
        }
    } else {
        QList<quint32> chain;
        if (!c.chain(quint32(wbStart), c.fat, c.sectors, &chain))
            return {};
        for (quint32 s : chain)
            stream.append(c.sector(s), c.sectorSize);
    }
    if (quint64(stream.size()) < wbSize)
        return {};
    stream.truncate(qsizetype(wbSize));
    why->clear();
    return stream;
}

// A BIFF8 text of `cch` characters at `at` (flags byte first, no rich text or phonetic
// runs), cut at `end`.
QString biffText(const QByteArray& b, qsizetype at, qsizetype end, qsizetype cch)
{
    if (at >= end)
        return {};
    const bool wide = quint8(b.at(at)) & 1;
    ++at;
    cch = qMin(cch, (end - at) / (wide ? 2 : 1));
    if (wide)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(b.constData() + at), cch);
    return QString::fromLatin1(b.constData() + at, cch);
}

QString errorText(quint8 code)
{
    switch (code) {
    case 0x00: return QStringLiteral("#NULL!");
    case 0x07: return QStringLiteral("#DIV/0!");
    case 0x0F: return QStringLiteral("#VALUE!");
    case 0x17: return QStringLiteral("#REF!");
    case 0x1D: return QStringLiteral("#NAME?");
    case 0x24: return QStringLiteral("#NUM!");
    case 0x2A: return QStringLiteral("#N/A");
    default: return QStringLiteral("#HATA!");
    }
}

// A BIFF8 text of `cch` characters at `at` (flags byte first) fits within [at, end).
bool textFits(const QByteArray& b, qsizetype at, qsizetype end, qsizetype cch)
{
    if (at >= end)
        return cch == 0;
    const quint8 flags = quint8(b.at(at));
    qsizetype need = 1 + cch * ((flags & 1) ? 2 : 1);
    if (flags & 0x08)
        need += 2;
    if (flags & 0x04)
        need += 4;
    return at + need <= end;
}

// The shared string table over the SST record and its CONTINUE records: `unique` texts,
// each whole, none running past the data.
bool sstFits(const QList<QByteArray>& parts, quint32 unique)
{
    if (parts.isEmpty() || parts.first().size() < 8)
        return false;
    qsizetype part = 0, at = 8;
    auto ensure = [&](qsizetype n) { // n bytes at `at` within the current part, moving on at its end
        while (at >= parts.at(part).size()) {
            if (++part >= parts.size())
                return false;
            at = 0;
        }
        return at + n <= parts.at(part).size();
    };
    for (quint32 i = 0; i < unique; ++i) {
        if (!ensure(3))
            return false;
        const QByteArray& p = parts.at(part);
        qsizetype cch = u16(p, at);
        quint8 flags = quint8(p.at(at + 2));
        at += 3;
        qsizetype runs = 0, ext = 0;
        if (flags & 0x08) {
            if (!ensure(2))
                return false;
            runs = u16(parts.at(part), at);
            at += 2;
        }
        if (flags & 0x04) {
            if (!ensure(4))
                return false;
            ext = u32(parts.at(part), at);
            at += 4;
        }
        while (cch > 0) { // characters, which continue in the next record after a new flags byte
            if (at >= parts.at(part).size()) {
                if (++part >= parts.size() || parts.at(part).isEmpty())
                    return false;
                flags = quint8(parts.at(part).at(0));
                at = 1;
            }
            const qsizetype width = (flags & 1) ? 2 : 1;
            const qsizetype here = qMin(cch, (parts.at(part).size() - at) / width);
            if (here == 0)
                return false;
            cch -= here;
            at += here * width;
        }
        qsizetype skip = runs * 4 + ext;
        while (skip > 0) {
            if (at >= parts.at(part).size()) {
                if (++part >= parts.size())
                    return false;
                at = 0;
            }
            const qsizetype here = qMin(skip, parts.at(part).size() - at);
            skip -= here;
            at += here;
        }
    }
    return true;
}

QString checkRecords(const QByteArray& s, Workbook* book)
{
    // What FreeXL leaves out, collected on the way (when asked for).
    QList<quint32> sheetOffsets;            // BOUNDSHEET lbPlyPos, in the sheets' order
    QList<quint16> xfFormats;               // XF → number format id
    QHash<quint16, numfmt::Kind> formats;   // custom number formats
    QList<numfmt::Kind> xfKinds;            // worked out at the first sheet
    bool mode1904 = false;
    int sheet = -1;                         // index into book->sheets of the sheet being walked
    qint64 pendingString = -1;              // key of a formula whose text result comes next
    auto kindOf = [&](quint16 xf) {
        if (xfKinds.isEmpty() && !xfFormats.isEmpty())
            for (quint16 f : xfFormats)
                xfKinds.append(formats.contains(f) ? formats.value(f) : numfmt::builtin(f));
        return xf < xfKinds.size() ? xfKinds.at(xf) : numfmt::Kind::Plain;
    };
    auto notePercent = [&](quint16 row, quint16 column, quint16 xf) {
        if (book && sheet >= 0 && kindOf(xf) == numfmt::Kind::Percent)
            book->sheets[sheet].percent.insert(Workbook::key(row, column));
    };

    quint32 unique = 0;
    bool haveSst = false;
    QList<QByteArray> sst;
    int lastType = 0;
    bool bof = false;
    // FreeXL sizes a sheet's cell table by its DIMENSIONS record and then stores each cell
    // at its row and column without asking whether they fit.
    bool inSheet = false, haveDimensions = false;
    quint32 rowsEnd = 0;
    quint16 colsEnd = 0;
    quint32 xfCount = 0;
    auto cellFits = [&](qsizetype body, qsizetype length, quint16 column) {
        if (!inSheet || !haveDimensions || length < 6)
            return false;
        return u16(s, body) < rowsEnd && column < colsEnd && u16(s, body + 4) < xfCount;
    };
    for (qsizetype at = 0; at + 4 <= s.size();) {
        const quint16 type = u16(s, at), length = u16(s, at + 2);
        const qsizetype body = at + 4, end = body + length;
        if (length > 8224 || end > s.size())
            return kDamaged;
        if (!bof) { // the stream starts with a BIFF8 BOF
            if (type != 0x0809 || length < 4 || u16(s, body) != 0x0600)
                return kDamaged + QStringLiteral(" (Excel 5.0/95 ve daha eski dosyalar okunmaz.)");
            bof = true;
        }
        switch (type) {
        case 0x0809: // BOF of a sheet (or of the globals)
            if (length < 4)
                return kDamaged;
            inSheet = u16(s, body + 2) == 0x0010;
            haveDimensions = false;
            sheet = inSheet ? int(sheetOffsets.indexOf(quint32(at))) : -1;
            pendingString = -1;
            break;
        case 0x0022: // DATEMODE
            if (length >= 2)
                mode1904 = u16(s, body) == 1;
            break;
        case 0x000A: // EOF
            inSheet = false;
            break;
        case 0x00E0: // XF
            ++xfCount;
            if (length >= 4)
                xfFormats.append(u16(s, body + 2));
            break;
        case 0x0200: // DIMENSIONS
            if (!inSheet || haveDimensions || length < 14 || u32(s, body) > u32(s, body + 4) || u32(s, body + 4) > 65536
                || u16(s, body + 8) > u16(s, body + 10) || u16(s, body + 10) > 256)
                return kDamaged;
            haveDimensions = true;
            rowsEnd = u32(s, body + 4);
            colsEnd = u16(s, body + 10);
            break;
        case 0x0201: // BLANK
        case 0x0203: // NUMBER
        case 0x0205: // BOOLERR
        case 0x027E: // RK
        case 0x0006: // FORMULA
            if (!cellFits(body, length, length >= 4 ? u16(s, body + 2) : 0xFFFF))
                return kDamaged;
            if ((type == 0x0203 || type == 0x027E) && length >= 6)
                notePercent(u16(s, body), u16(s, body + 2), u16(s, body + 4));
            if (type == 0x0006 && length >= 20 && book && sheet >= 0) {
                const quint16 row = u16(s, body), column = u16(s, body + 2), xf = u16(s, body + 4);
                const quint32 key = Workbook::key(row, column);
                QVariant value;
                if (u16(s, body + 12) == 0xFFFF) {
                    switch (quint8(s.at(body + 6))) {
                    case 0: // text: in the STRING record that follows
                        pendingString = key;
                        break;
                    case 1:
                        value = quint8(s.at(body + 8)) ? 1.0 : 0.0;
                        break;
                    case 2:
                        value = errorText(quint8(s.at(body + 8)));
                        break;
                    default: // an empty text
                        break;
                    }
                } else {
                    const double d = qFromLittleEndian<double>(s.constData() + body + 6);
                    const numfmt::Kind kind = kindOf(xf);
                    if (kind == numfmt::Kind::Plain || kind == numfmt::Kind::Percent)
                        value = d;
                    else
                        value = numfmt::fromSerial(d, kind, mode1904);
                    notePercent(row, column, xf);
                }
                if (value.isValid())
                    book->sheets[sheet].formulas.insert(key, value);
            }
            break;
        case 0x00BD: // MULRK
        case 0x00BE: { // MULBLANK
            const qsizetype each = type == 0x00BD ? 6 : 2;
            if (length < 6 + each || (length - 6) % each != 0)
                return kDamaged;
            const quint16 first = u16(s, body + 2), last = u16(s, end - 2);
            if (last < first || qsizetype(last - first + 1) != (length - 6) / each || !cellFits(body, length, last))
                return kDamaged;
            for (qsizetype k = 0; k < (length - 6) / each; ++k)
                if (u16(s, body + 4 + k * each) >= xfCount)
                    return kDamaged;
            if (type == 0x00BD)
                for (qsizetype k = 0; k < (length - 6) / each; ++k)
                    notePercent(u16(s, body), quint16(first + k), u16(s, body + 4 + k * each));
            break;
        }
        case 0x002F: // FILEPASS
            return QStringLiteral("Dosya parola korumalı.");
        case 0x0085: // BOUNDSHEET
            if (length < 8 || !textFits(s, body + 7, end, quint8(s.at(body + 6))))
                return kDamaged;
            sheetOffsets.append(u32(s, body));
            if (book) {
                Sheet info;
                info.name = biffText(s, body + 7, end, quint8(s.at(body + 6)));
                info.visible = (quint8(s.at(body + 4)) & 0x03) == 0;
                info.worksheet = quint8(s.at(body + 5)) == 0;
                book->sheets.append(info);
            }
            break;
        case 0x041E: // FORMAT
            if (length < 5 || u16(s, body + 2) > 255 || !textFits(s, body + 4, end, u16(s, body + 2)))
                return kDamaged;
            formats.insert(u16(s, body), numfmt::custom(biffText(s, body + 4, end, u16(s, body + 2))));
            break;
        case 0x0031: // FONT
            if (length < 16 || !textFits(s, body + 15, end, quint8(s.at(body + 14))))
                return kDamaged;
            break;
        case 0x0204: // LABEL
            if (length < 9 || !cellFits(body, length, u16(s, body + 2)) || !textFits(s, body + 8, end, u16(s, body + 6)))
                return kDamaged;
            break;
        case 0x0207: // STRING
            if (length < 3 || !textFits(s, body + 2, end, u16(s, body)))
                return kDamaged;
            if (book && sheet >= 0 && pendingString >= 0) {
                const QString text = biffText(s, body + 2, end, u16(s, body));
                if (!text.isEmpty())
                    book->sheets[sheet].formulas.insert(quint32(pendingString), text);
            }
            pendingString = -1;
            break;
        case 0x00FC: // SST
            if (haveSst || length < 8)
                return kDamaged;
            haveSst = true;
            unique = u32(s, body + 4);
            if (unique > 0x7FFFFFu)
                return kDamaged;
            sst.append(s.mid(body, length));
            break;
        case 0x003C: // CONTINUE
            if (lastType == 0x00FC)
                sst.append(s.mid(body, length));
            break;
        case 0x00FD: // LABELSST
            if (length < 10 || !haveSst || u32(s, body + 6) >= unique || !cellFits(body, length, u16(s, body + 2)))
                return kDamaged;
            break;
        default:
            break;
        }
        if (type != 0x003C)
            lastType = type;
        at = end;
    }
    if (!bof)
        return kDamaged;
    if (haveSst && !sstFits(sst, unique))
        return kDamaged;
    return {};
}

} // namespace

QString problem(const QString& path, Workbook* book)
{
    if (book)
        *book = {};
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return QStringLiteral("Dosya okunamıyor.");
    QString why;
    const QByteArray stream = workbookStream(f.readAll(), &why);
    if (stream.isEmpty())
        return why.isEmpty() ? kDamaged : why;
    return checkRecords(stream, book);
}

} // namespace sheet::xlscheck
