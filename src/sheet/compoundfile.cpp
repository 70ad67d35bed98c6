/*
 * Lays out and writes a version 3 compound file that holds one stream. The sizes of the data, mini
 * FAT, directory, FAT and DIFAT are worked out first. The sectors are then numbered in that order,
 * and the bytes are written in that same order, because sector n sits at file offset 512 × (n + 1)
 * right after the header. Each write is checked, and the first short write ends the call with
 * WriteFailed.
 */
#include "compoundfile.h"
#include "bytes.h"

#include <vector>

namespace sheet::cfb {

namespace {

using namespace sheet::bytes;

constexpr quint32 FreeSect = 0xFFFFFFFF;
constexpr quint32 EndOfChain = 0xFFFFFFFE;
constexpr quint32 FatSect = 0xFFFFFFFD;
constexpr quint32 DifSect = 0xFFFFFFFC;
constexpr quint32 NoStream = 0xFFFFFFFF;

constexpr quint32 SectorSize = 512;
constexpr quint32 MiniSectorSize = 64;
constexpr quint32 MiniCutoff = 4096;
constexpr quint32 IdsPerSector = SectorSize / 4;
constexpr quint32 HeaderDifatSlots = 109;
constexpr quint32 DifatSlotsPerSector = IdsPerSector - 1; // the last slot links to the next

quint32 ceilDiv(quint64 a, quint64 b)
{
    // This rounds up, for example 10000 bytes over 512 gives 20 sectors. The result is narrowed to
    // 32 bits.
    return quint32((a + b - 1) / b);
}

void chain(std::vector<quint32>& table, quint32 start, quint32 count)
{
    // Each slot points to the next one, and the last gets EndOfChain. A count of 0 writes nothing.
    for (quint32 i = 0; i < count; ++i)
        table[start + i] = i + 1 < count ? start + i + 1 : EndOfChain;
}

enum EntryType : quint8 { Empty = 0, Stream = 2, Root = 5 };

void directoryEntry(QByteArray& b, const QString& name, EntryType type, quint32 child, quint32 start, quint64 size)
{
    const qsizetype at = b.size();
    // Names are at most 31 UTF-16 units plus the terminator.
    const QString n = name.left(31);
    for (QChar c : n)
        u16(b, c.unicode());
    // The name field is 64 bytes. The length that follows counts the terminator, so "Root Entry"
    // gives 22, and empty entries give 0.
    b.append(QByteArray(64 - n.size() * 2, '\0'));
    u16(b, type == Empty ? 0 : quint16((n.size() + 1) * 2));
    u8(b, type);
    u8(b, type == Empty ? 0 : 1); // black: a one-node tree is trivially balanced
    u32(b, NoStream); // left sibling
    u32(b, NoStream); // right sibling
    u32(b, child);
    b.append(QByteArray(16 + 4 + 8 + 8, '\0')); // class id, state bits, creation and change times
    u32(b, start);
    u64(b, size);
    Q_ASSERT(b.size() - at == 128);
}

bool put(QIODevice& out, const QByteArray& data)
{
    // This is true only when every byte was written.
    return out.write(data) == data.size();
}

} // namespace

Result write(QIODevice& out, const QString& name, const QByteArrayList& parts)
{
    quint64 size = 0;
    for (const QByteArray& p : parts)
        size += quint64(p.size());
    if (size > quint64(MaxStreamSize))
        return Result::TooLarge;

    const bool mini = size < MiniCutoff;
    const quint32 miniSectors = mini ? ceilDiv(size, MiniSectorSize) : 0;
    // In mini mode, the 64-byte mini sectors are packed into whole 512-byte sectors. For example,
    // 1000 bytes gives 16 mini sectors in 2 sectors and 1 mini FAT sector.
    const quint32 dataSectors = mini ? ceilDiv(quint64(miniSectors) * MiniSectorSize, SectorSize) : ceilDiv(size, SectorSize);
    const quint32 miniFatSectors = ceilDiv(miniSectors, IdsPerSector);
    // Four 128-byte entries fill exactly one 512-byte sector.
    const quint32 dirSectors = 1;
    const quint32 fixedSectors = dataSectors + miniFatSectors + dirSectors;

    // The FAT has to map itself and the DIFAT too.
    quint32 fatSectors = 1;
    quint32 difatSectors = 0;
    for (;;) {
        // FAT sectors beyond the 109 header slots need DIFAT sectors of 127 slots each. The count
        // grows until the FAT can hold an entry for every sector, its own included. For example,
        // 10000 bytes gives 20 + 1 = 21 fixed sectors, and one FAT sector of 128 entries is
        // enough.
        difatSectors = fatSectors > HeaderDifatSlots ? ceilDiv(fatSectors - HeaderDifatSlots, DifatSlotsPerSector) : 0;
        if (quint64(fatSectors) * IdsPerSector >= quint64(fixedSectors) + fatSectors + difatSectors)
            break;
        ++fatSectors;
    }

    const quint32 miniFatStart = dataSectors;
    const quint32 dirStart = miniFatStart + miniFatSectors;
    const quint32 fatStart = dirStart + dirSectors;
    const quint32 difatStart = fatStart + fatSectors;

    std::vector<quint32> fat(size_t(fatSectors) * IdsPerSector, FreeSect);
    // The data sectors start at sector 0. In mini mode they are the root's mini stream container.
    chain(fat, 0, dataSectors);
    chain(fat, miniFatStart, miniFatSectors);
    chain(fat, dirStart, dirSectors);
    for (quint32 i = 0; i < fatSectors; ++i)
        fat[fatStart + i] = FatSect;
    for (quint32 i = 0; i < difatSectors; ++i)
        fat[difatStart + i] = DifSect;

    QByteArray header;
    header.reserve(SectorSize);
    header.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    header.append(QByteArray(16, '\0')); // class id
    u16(header, 0x003E); // minor version
    u16(header, 0x0003); // major version 3
    u16(header, 0xFFFE); // little-endian
    u16(header, 9); // 2^9 = 512-byte sectors
    u16(header, 6); // 2^6 = 64-byte mini sectors
    header.append(QByteArray(6, '\0'));
    u32(header, 0); // directory sector count: always 0 in version 3
    u32(header, fatSectors);
    u32(header, dirStart);
    u32(header, 0); // transaction signature
    u32(header, MiniCutoff);
    u32(header, miniFatSectors ? miniFatStart : EndOfChain);
    u32(header, miniFatSectors);
    u32(header, difatSectors ? difatStart : EndOfChain);
    u32(header, difatSectors);
    for (quint32 i = 0; i < HeaderDifatSlots; ++i)
        u32(header, i < fatSectors ? fatStart + i : FreeSect);
    Q_ASSERT(header.size() == qsizetype(SectorSize));
    if (!put(out, header))
        return Result::WriteFailed;

    for (const QByteArray& p : parts) {
        if (!put(out, p))
            return Result::WriteFailed;
    }
    // The data is padded with zeros up to a whole sector.
    const quint64 pad = quint64(dataSectors) * SectorSize - size;
    if (!put(out, QByteArray(qsizetype(pad), '\0')))
        return Result::WriteFailed;

    if (miniFatSectors) {
        std::vector<quint32> miniFat(size_t(miniFatSectors) * IdsPerSector, FreeSect);
        chain(miniFat, 0, miniSectors);
        QByteArray b;
        for (quint32 id : miniFat)
            u32(b, id);
        if (!put(out, b))
            return Result::WriteFailed;
    }

    QByteArray dir;
    // The root's only child is entry 1, the stream. In mini mode the root points to the container
    // at sector 0 and gives its size in whole mini sectors.
    directoryEntry(dir, QStringLiteral("Root Entry"), Root, 1, mini ? 0 : EndOfChain,
                   mini ? quint64(miniSectors) * MiniSectorSize : 0);
    directoryEntry(dir, name, Stream, NoStream, 0, size);
    directoryEntry(dir, QString(), Empty, NoStream, 0, 0);
    directoryEntry(dir, QString(), Empty, NoStream, 0, 0);
    if (!put(out, dir))
        return Result::WriteFailed;

    QByteArray b;
    b.reserve(qsizetype(fat.size()) * 4);
    for (quint32 id : fat)
        u32(b, id);
    if (!put(out, b))
        return Result::WriteFailed;

    b.clear();
    for (quint32 s = 0; s < difatSectors; ++s) {
        for (quint32 k = 0; k < DifatSlotsPerSector; ++k) {
            const quint64 i = HeaderDifatSlots + quint64(s) * DifatSlotsPerSector + k;
            u32(b, i < fatSectors ? fatStart + quint32(i) : FreeSect);
        }
        // The last slot of each DIFAT sector points to the next one, or ends the chain.
        u32(b, s + 1 < difatSectors ? difatStart + s + 1 : EndOfChain);
    }
    return put(out, b) ? Result::Ok : Result::WriteFailed;
}

} // namespace sheet::cfb
