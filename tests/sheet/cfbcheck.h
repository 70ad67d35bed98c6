/*
 * Checks that a version 3 compound file holds together and pulls one named stream out of it, by
 * recording which structure claims each 512-byte sector. Walker::check reads the header, gathers
 * the FAT from the header's slots and any DIFAT sectors, and follows the directory to the root and
 * to the stream among the root's children. It then reads the mini stream, the mini FAT and the
 * stream itself. Every sector visited goes through claim, so a sector reached twice or a looping
 * chain is reported, and at the end a sector the FAT marks used but nobody claimed is an error. An
 * empty returned string means the file passed.
 */
#pragma once
// A strict walk over a version 3 compound file. FreeXL forgives a good deal (it reads the
// mini FAT by count, not through the FAT); this does not: every chain must end where its
// size says, every sector must have exactly one owner, and every sector the FAT calls in
// use must be owned.
#include <QByteArray>
#include <QString>
#include <QtEndian>
#include <vector>

namespace cfbcheck {

// Values a FAT entry can hold in place of a next-sector number; header and DIFAT slots also use
// FreeSect for empty and EndOfChain to end the DIFAT chain.
constexpr quint32 FreeSect = 0xFFFFFFFF, EndOfChain = 0xFFFFFFFE, FatSect = 0xFFFFFFFD, DifSect = 0xFFFFFFFC;

class Walker {
public:
    explicit Walker(const QByteArray& file) : m_file(file) {}

    // Empty when the file holds together; *stream gets the named stream.
    QString check(const QString& streamName, QByteArray* stream)
    {
        // Sector 0 starts right after the 512-byte header, so the file must be whole 512-byte
        // blocks; a 3072-byte file is a header plus five sectors.
        if (m_file.size() < 512 || m_file.size() % 512 != 0)
            return QStringLiteral("size %1 is not whole sectors").arg(m_file.size());
        if (m_file.left(8) != QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8))
            return QStringLiteral("signature");
        // Fixed header values this walker assumes; the 4096 at offset 56 is the same threshold
        // that later decides whether the stream sits in the mini stream.
        if (u16(24) != 0x3E || u16(26) != 3 || u16(28) != 0xFFFE || u16(30) != 9 || u16(32) != 6 || u32(40) != 0
            || u32(56) != 4096)
            return QStringLiteral("header fields");
        // One owner slot per sector after the header, -1 meaning unclaimed; the 3072-byte file
        // gets slots 0 to 4.
        m_owner.assign(size_t(m_file.size() / 512 - 1), -1);

        // FAT sectors: the header's 109 slots, then the DIFAT chain.
        std::vector<quint32> fatSectors;
        // Header slots must be filled from the front: once a free slot is seen, any later used
        // slot is an error.
        bool ended = false;
        for (int i = 0; i < 109; ++i) {
            const quint32 s = u32(76 + 4 * i);
            if (s == FreeSect) {
                ended = true;
            } else if (ended) {
                return QStringLiteral("header FAT slot %1 after a free one").arg(i);
            } else {
                fatSectors.push_back(s);
            }
        }
        // The DIFAT chain starts at offset 68 and runs for the count at offset 72; each DIFAT
        // sector lists 127 FAT sectors and keeps the next DIFAT sector in its last four bytes.
        quint32 difat = u32(68);
        const quint32 difatCount = u32(72);
        std::vector<quint32> difatSectors;
        for (quint32 k = 0; k < difatCount; ++k) {
            if (!claim(difat, 'D'))
                return m_error;
            difatSectors.push_back(difat);
            for (int i = 0; i < 127; ++i) {
                const quint32 s = u32(sectorOffset(difat) + 4 * i);
                if (s != FreeSect)
                    fatSectors.push_back(s);
            }
            difat = u32(sectorOffset(difat) + 508);
        }
        // After difatCount hops the next link must be EndOfChain; with no DIFAT sectors the start
        // field itself must be.
        if (difat != EndOfChain)
            return QStringLiteral("DIFAT chain does not end after %1 sectors").arg(difatCount);
        if (fatSectors.size() != u32(44))
            return QStringLiteral("%1 FAT sectors listed, header says %2").arg(fatSectors.size()).arg(u32(44));
        for (quint32 s : fatSectors) {
            if (!claim(s, 'F'))
                return m_error;
            // Each FAT sector contributes 128 entries, so m_fat is the whole FAT indexed by sector
            // number; two FAT sectors map sectors 0 to 255.
            for (int i = 0; i < 128; ++i)
                m_fat.push_back(u32(sectorOffset(s) + 4 * i));
        }
        if (m_fat.size() < m_owner.size())
            return QStringLiteral("FAT maps %1 sectors of %2").arg(m_fat.size()).arg(m_owner.size());
        for (quint32 s : fatSectors) {
            // In range: claim already accepted s, so s is below m_owner.size(), which the check
            // above keeps no larger than m_fat.size().
            if (m_fat[s] != FatSect)
                return QStringLiteral("FAT sector %1 not marked as such").arg(s);
        }
        for (quint32 s : difatSectors) {
            if (m_fat[s] != DifSect)
                return QStringLiteral("DIFAT sector %1 not marked as such").arg(s);
        }

        // Directory: root, then the stream by name among the root's children.
        QByteArray dir;
        // A count of -1 follows the directory to EndOfChain; a loop still ends, because claim
        // refuses a sector that already has an owner.
        if (!chain(u32(48), -1, 'd', &dir))
            return m_error;
        if (quint8(dir.at(66)) != 5)
            return QStringLiteral("entry 0 is not the root");
        // Directory entries are 128 bytes each; the root's start sector at 116 and 64-bit size at
        // 120 describe the mini stream, and its link at 76 leads to its children.
        const quint32 rootStart = u32(dir, 116);
        const quint64 rootSize = u64(dir, 120);
        int entry = -1;
        // Depth-first through each entry's links at 68 and 72 only, starting from the root's
        // child, so entries nested below other storages are never reached.
        std::vector<quint32> pending{u32(dir, 76)};
        while (!pending.empty()) {
            const quint32 e = pending.back();
            pending.pop_back();
            if (e == FreeSect)
                continue;
            // An entry must lie whole inside the directory bytes: a one-sector directory holds
            // entries 0 to 3, and entry 4 would need 640 of 512 bytes.
            if (qsizetype(e + 1) * 128 > dir.size())
                return QStringLiteral("directory link %1 out of range").arg(e);
            // The length at 64 counts bytes including the terminating null, so a four-letter name
            // stored as 10 bytes gives 4 characters; std::max keeps a zero length from going
            // negative.
            const int nameBytes = u16(dir, e * 128 + 64);
            const QString name = QString::fromUtf16(
                reinterpret_cast<const char16_t*>(dir.constData() + e * 128), std::max(0, nameBytes / 2 - 1));
            if (name == streamName && quint8(dir.at(e * 128 + 66)) == 2)
                entry = int(e);
            pending.push_back(u32(dir, e * 128 + 68));
            pending.push_back(u32(dir, e * 128 + 72));
        }
        if (entry < 0)
            return QStringLiteral("no stream %1").arg(streamName);
        const quint32 start = u32(dir, entry * 128 + 116);
        const quint64 size = u64(dir, entry * 128 + 120);

        QByteArray miniStream;
        // The mini stream is read as whole sectors of the root's chain, rounded up: a root size of
        // 1000 takes two sectors.
        if (rootSize > 0 && !chain(rootStart, qint64((rootSize + 511) / 512), 'm', &miniStream))
            return m_error;
        QByteArray miniFatBytes;
        if (u32(64) > 0 && !chain(u32(60), u32(64), 'f', &miniFatBytes))
            return m_error;
        // With no mini FAT sectors (count at 64), the start field at 60 must be EndOfChain.
        if (u32(64) == 0 && u32(60) != EndOfChain)
            return QStringLiteral("no mini FAT, but a start sector");

        stream->clear();
        // A stream under 4096 bytes lives in 64-byte mini sectors chained through the mini FAT:
        // 100 bytes take two mini sectors and need at least 128 bytes of mini stream.
        if (size < 4096) {
            if (rootSize < (size + 63) / 64 * 64)
                return QStringLiteral("mini stream shorter than the stream");
            // Marks each mini sector taken, so a mini chain that loops or revisits a sector is
            // refused rather than read twice.
            std::vector<bool> used(size_t(rootSize / 64), false);
            quint32 m = start;
            for (quint64 n = 0; n < (size + 63) / 64; ++n) {
                if (m >= used.size() || used[m])
                    return QStringLiteral("mini sector %1 out of range or reused").arg(m);
                used[m] = true;
                stream->append(miniStream.mid(qsizetype(m) * 64, 64));
                m = qFromLittleEndian<quint32>(miniFatBytes.constData() + qsizetype(m) * 4);
            }
            if (m != EndOfChain)
                return QStringLiteral("mini chain does not end with the stream");
        } else if (!chain(start, qint64((size + 511) / 512), 's', stream)) {
            return m_error;
        }
        // Chains append whole sectors, so the result is cut back to the size in the directory
        // entry.
        stream->truncate(qsizetype(size));

        // Only the DIFAT, FAT, directory, mini stream, mini FAT and named stream are ever claimed,
        // so any other stream kept in regular sectors leaves used sectors unowned and fails here.
        for (size_t s = 0; s < m_owner.size(); ++s) {
            if (m_owner[s] < 0 && m_fat[s] != FreeSect)
                return QStringLiteral("sector %1 in use in the FAT but owned by nothing").arg(s);
        }
        for (size_t s = m_owner.size(); s < m_fat.size(); ++s) {
            if (m_fat[s] != FreeSect)
                return QStringLiteral("FAT maps sector %1 past the end of the file").arg(s);
        }
        return {};
    }

private:
    // File integers are little-endian; these read at a byte offset with no bounds check, so
    // callers must keep offsets inside the buffer.
    quint16 u16(qsizetype at) const { return qFromLittleEndian<quint16>(m_file.constData() + at); }
    quint32 u32(qsizetype at) const { return qFromLittleEndian<quint32>(m_file.constData() + at); }
    static quint16 u16(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }
    static quint32 u32(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
    static quint64 u64(const QByteArray& b, qsizetype at) { return qFromLittleEndian<quint64>(b.constData() + at); }
    // Sector n starts at (n + 1) * 512, past the header: sector 0 at 512, sector 3 at 2048.
    static qsizetype sectorOffset(quint32 s) { return (qsizetype(s) + 1) * 512; }

    // Gives sector s to owner, a letter shown in error texts ('D' DIFAT, 'F' FAT, 'd' directory,
    // 'm' mini stream, 'f' mini FAT, 's' stream); a sector past the file or already owned sets
    // m_error and returns false.
    bool claim(quint32 s, char owner)
    {
        if (s >= m_owner.size()) {
            m_error = QStringLiteral("sector %1 (%2) past the end of the file").arg(s).arg(QChar(owner));
            return false;
        }
        if (m_owner[s] >= 0) {
            m_error = QStringLiteral("sector %1 owned by %2 and %3").arg(s).arg(QChar(m_owner[s])).arg(QChar(owner));
            return false;
        }
        m_owner[s] = owner;
        return true;
    }

    // Follows the FAT from start; count < 0 means "until the end of the chain".
    bool chain(quint32 start, qint64 count, char owner, QByteArray* out)
    {
        quint32 s = start;
        // With count >= 0 exactly count sectors are read and the next link must then be
        // EndOfChain, so a chain shorter or longer than its size is refused.
        for (qint64 n = 0; count < 0 ? s != EndOfChain : n < count; ++n) {
            if (!claim(s, owner))
                return false;
            out->append(m_file.mid(sectorOffset(s), 512));
            s = m_fat[s];
        }
        if (s != EndOfChain) {
            m_error = QStringLiteral("chain %1 does not end after %2 sectors").arg(QChar(owner)).arg(count);
            return false;
        }
        return true;
    }

    // A reference: the QByteArray passed to the constructor must outlive the Walker.
    const QByteArray& m_file;
    // Owner letter per sector, or -1 while unclaimed.
    std::vector<int> m_owner;
    std::vector<quint32> m_fat;
    // Set by claim and chain when they return false; check passes it on.
    QString m_error;
};

} // namespace cfbcheck
