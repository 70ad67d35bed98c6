/*
 * Decodes an ESC/POS byte stream into a Printout in one pass of read, which keeps the code page,
 * width scale, bold and alignment in force. Printable bytes collect in a pending buffer that
 * becomes a Line at each newline and at the end, decoded by decode through iconv under the page
 * then in force. Commands either change that state or add to the Printout's counters and lists,
 * and anything unrecognised is recorded in unknown. Tests then check texts() or look up one line
 * with find().
 */
#pragma once
// Reads an ESC/POS byte stream back the way a printer would: text lines in the code page in
// force, cuts, code-page switches, drawer pulses, barcodes. Written from the command set, not
// from our writer, so a wrong byte shows as a wrong line or an unknown command.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <iconv.h>

namespace escposreader {

struct Line {
    QString text;
    QByteArray bytes; // as sent, before decoding
    int widthScale = 1;
    int codePage = 0;
    bool bold = false;
    int align = 0;
};

struct Pulse {
    int pin = 0, onUnits = 0, offUnits = 0;
};

struct Printout {
    QList<Line> lines;
    QList<int> codePages; // ESC t, in order
    QList<Pulse> pulses;
    QStringList barcodes, qrCodes;
    int cuts = 0;
    int inits = 0;
    int feeds = 0;
    QStringList unknown; // anything the reader did not understand

    QStringList texts() const
    {
        QStringList out;
        for (const Line& l : lines)
            out << l.text;
        return out;
    }
    // The first line that starts with `prefix`, or an empty one.
    Line find(const QString& prefix) const
    {
        for (const Line& l : lines)
            if (l.text.startsWith(prefix))
                return l;
        // A default Line has empty text, so a missing line compares as empty.
        return {};
    }
};

// The character sets printers commonly put under these page numbers.
inline QByteArray charsetOfPage(int page)
{
    switch (page) {
    case 13:
    case 29:
    case 61: return "CP857";
    case 48: return "CP1254";
    default: return "CP437";
    }
}

inline QString decode(const QByteArray& bytes, int page)
{
    iconv_t cd = iconv_open("UTF-8", charsetOfPage(page).constData());
    if (cd == iconv_t(-1))
        return QString::fromLatin1(bytes);
    QByteArray in = bytes;
    // Leaves room for four UTF-8 bytes per input byte, which is the longest a decoded character
    // can take, so the output buffer cannot run out.
    QByteArray out(bytes.size() * 4 + 4, '\0');
    char* ip = in.data();
    char* op = out.data();
    size_t il = size_t(in.size()), ol = size_t(out.size());
    while (il > 0) {
        // On failure iconv stops at the offending byte; writing '#' and stepping past that one
        // byte lets the rest of the line still decode.
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1)) {
            *op++ = '#'; // a byte the page does not define
            --ol;
            ++ip;
            --il;
        }
    }
    iconv_close(cd);
    return QString::fromUtf8(out.constData(), int(op - out.data()));
}

inline Printout read(const QByteArray& b)
{
    Printout p;
    int page = 0, scale = 1, align = 0;
    bool bold = false;
    QByteArray pending;
    int i = 0;
    const int n = int(b.size());
    // Reads past the end give -1, so a truncated command reads bad values instead of reading out
    // of bounds.
    auto at = [&](int k) { return k < n ? int(uchar(b[k])) : -1; };
    auto flush = [&] {
        p.lines << Line{decode(pending, page), pending, scale, page, bold, align};
        pending.clear();
    };
    while (i < n) {
        const int c = at(i);
        if (c == '\n') {
            flush();
            ++i;
        } else if (c == 0x1B) {
            const int cmd = at(i + 1);
            switch (cmd) {
            case '@': ++p.inits; page = 0; scale = 1; bold = false; align = 0; i += 2; break;
            case 't': page = at(i + 2); p.codePages << page; i += 3; break;
            // The modulo makes the raw value and its ASCII digit mean the same: 1 and '1' (49)
            // both give 1.
            case 'a': align = at(i + 2) % 48; i += 3; break;
            case 'E': bold = at(i + 2) & 1; i += 3; break;
            case 'd': p.feeds += at(i + 2); i += 3; break;
            case 'p': p.pulses << Pulse{at(i + 2) % 48, at(i + 3), at(i + 4)}; i += 5; break;
            default: p.unknown << QStringLiteral("ESC %1").arg(cmd); i += 2; break;
            }
        } else if (c == 0x1D) {
            const int cmd = at(i + 1);
            switch (cmd) {
            // The high nibble holds the width multiplier minus one, so 0x10 gives scale 2.
            case '!': scale = (at(i + 2) >> 4) + 1; i += 3; break;
            case 'V': {
                const int m = at(i + 2);
                ++p.cuts;
                // Functions 65 and 66 carry an extra feed byte, which makes the command four bytes
                // long instead of three.
                i += (m == 65 || m == 66) ? 4 : 3;
                break;
            }
            case 'h':
            case 'w':
            case 'H': i += 3; break;
            case 'k': {
                const int m = at(i + 2);
                // Functions from 65 up give the data length in a byte; lower ones end their data
                // with a NUL.
                if (m >= 65) {
                    const int len = at(i + 3);
                    QByteArray data = b.mid(i + 4, len);
                    // Function 73 data opens with a two-byte code-set selector starting with '{';
                    // dropping it leaves only the payload.
                    if (m == 73 && data.startsWith('{'))
                        data = data.mid(2);
                    p.barcodes << decode(data, page);
                    i += 4 + len;
                } else {
                    const int end = b.indexOf('\0', i + 3);
                    p.barcodes << QString::fromLatin1(b.mid(i + 3, end - i - 3));
                    i = end + 1;
                }
                break;
            }
            case '(': {
                if (at(i + 2) != 'k') {
                    p.unknown << QStringLiteral("GS ( %1").arg(at(i + 2));
                    i += 3;
                    break;
                }
                // The length is pL + pH*256 and counts every byte after pH. Function 80 stores the
                // data after cn, fn and m, so the payload is len - 3 bytes starting at i+8: for
                // "AB", len is 5.
                const int len = at(i + 3) | at(i + 4) << 8;
                const int fn = at(i + 6);
                if (fn == 80)
                    p.qrCodes << decode(b.mid(i + 8, len - 3), page);
                // Skips GS ( k, pL and pH (five bytes), then the len bytes they announce.
                i += 5 + len;
                break;
            }
            default: p.unknown << QStringLiteral("GS %1").arg(cmd); i += 2; break;
            }
        } else if (c < 0x20 || c == 0x7F) {
            p.unknown << QStringLiteral("control %1").arg(c);
            ++i;
        } else {
            pending.append(char(c));
            ++i;
        }
    }
    // Text after the last newline still becomes a line.
    if (!pending.isEmpty())
        flush();
    return p;
}

} // namespace escposreader
