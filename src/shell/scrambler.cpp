/*
 * Turns a password into text over a 64-character alphabet and back. scramble() feeds UTF-8 bytes
 * into a small bit buffer and emits one character per 6 bits; unscramble() maps each character to
 * its index and emits one byte per 8 bits gathered.
 */
#include "shell/scrambler.h"

#include <QByteArray>

namespace scrambler {

namespace {
// Our own order; changing it makes every remembered password unreadable.
constexpr char kAlphabet[] = "szSaRiYT6wnmv5N0GcBXUtulO2PjVod14pbE7AxK3LfkFCqDMh98_ZHegJ-rQIyW";
static_assert(sizeof kAlphabet - 1 == 64);

// A linear search over the alphabet. Anything above 0x7f returns -1 at once, and unscramble()
// treats -1 as the end of the input.
int indexOf(QChar c)
{
    if (c.unicode() > 0x7f)
        return -1;
    for (int i = 0; i < 64; ++i)
        if (kAlphabet[i] == char(c.unicode()))
            return i;
    return -1;
}
} // namespace

QLatin1String alphabet() { return QLatin1String(kAlphabet, 64); }

QString scramble(const QString& plain)
{
    const QByteArray bytes = plain.toUtf8();
    QString out;
    // Room for ceil(8n/6) characters: one byte gives (8+5)/6 = 2, and three bytes give 4.
    out.reserve((bytes.size() * 8 + 5) / 6);
    unsigned bits = 0; // pending bits, right-aligned
    int count = 0;
    for (const char b : bytes) {
        bits = (bits << 8) | static_cast<unsigned char>(b);
        count += 8;
        while (count >= 6) {
            count -= 6;
            out += QLatin1Char(kAlphabet[(bits >> count) & 0x3f]);
        }
        // Keeps only the bits not yet emitted, fewer than 6, so the buffer never holds more than
        // 13 bits.
        bits &= (1u << count) - 1;
    }
    // One byte leaves 2 bits, which are shifted up by 4 to fill the top of a last character.
    if (count > 0)
        out += QLatin1Char(kAlphabet[(bits << (6 - count)) & 0x3f]);
    return out;
}

QString unscramble(const QString& scrambled)
{
    QByteArray bytes;
    unsigned bits = 0;
    int count = 0;
    for (const QChar c : scrambled) {
        const int v = indexOf(c);
        if (v < 0)
            break;
        bits = (bits << 6) | unsigned(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            bytes.append(char((bits >> count) & 0xff));
        }
        bits &= (1u << count) - 1;
    }
    return QString::fromUtf8(bytes);
}

} // namespace scrambler
