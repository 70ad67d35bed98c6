/*
 * Builds ESC/POS byte streams for receipt printers and lays out text in fixed-width columns.
 * Encoder reads the upper half of a printer code page through iconv once into a code-point-to-byte
 * table. text and line then keep ASCII and mapped letters and replace everything else through
 * substitute, so every output byte belongs to the chosen page. Stream methods each append one
 * command to a byte buffer and return the stream so calls chain. wrap and columns split text into
 * lines of a given width for the receipt body.
 */
#include "escpos.h"

#include <QChar>

#include <iconv.h>

namespace pos::escpos {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;

// What a letter becomes where the page lacks it. Turkish first: the decomposition would turn
// ı into nothing useful.
QString substitute(char32_t c)
{
    switch (c) {
    case U'ğ': return QStringLiteral("g");
    case U'Ğ': return QStringLiteral("G");
    case U'ş': return QStringLiteral("s");
    case U'Ş': return QStringLiteral("S");
    case U'ı': return QStringLiteral("i");
    case U'İ': return QStringLiteral("I");
    case U'ç': return QStringLiteral("c");
    case U'Ç': return QStringLiteral("C");
    case U'ö': return QStringLiteral("o");
    case U'Ö': return QStringLiteral("O");
    case U'ü': return QStringLiteral("u");
    case U'Ü': return QStringLiteral("U");
    case U'₺': return QStringLiteral("TL");
    case U'€': return QStringLiteral("EUR");
    case U'’':
    case U'‘': return QStringLiteral("'");
    case U'“':
    case U'”': return QStringLiteral("\"");
    case U'–':
    case U'—': return QStringLiteral("-");
    case 0x00A0: return QStringLiteral(" ");
    default: break;
    }
    // Control characters, including tab and newline in the text, print as a space so they cannot
    // act as printer commands.
    if (c < 0x20 || c == 0x7F || (c >= 0x80 && c < 0xA0))
        return QStringLiteral(" ");
    if (c <= 0xFFFF) {
        // A letter with an ASCII base keeps that base, for example é decomposes to e plus an
        // accent and becomes "e". Characters beyond the 16-bit range, and those with no ASCII
        // base, become "?".
        const QString d = QChar(char16_t(c)).decomposition();
        if (!d.isEmpty() && d.at(0).unicode() < 0x80)
            return d.left(1);
    }
    return QStringLiteral("?");
}

} // namespace

const QList<CodePage>& candidates()
{
    // The first field is the number sent with codePage, the second the iconv charset used to build
    // the Encoder, the third a label. Several numbers share the same charset.
    static const QList<CodePage> pages{
        {13, "CP857", "PC857 Türkçe (Epson ve uyumlular)"},
        {61, "CP857", "PC857 Türkçe (bazı modeller)"},
        {29, "CP857", "PC857 Türkçe (bazı modeller)"},
        {48, "CP1254", "WPC1254 Türkçe Windows"},
        {0, "CP437", "PC437 (Türkçe harfsiz)"},
    };
    return pages;
}

QByteArray charsetOf(int number)
{
    for (const CodePage& p : candidates())
        if (p.number == number)
            return p.charset;
    // An unknown number falls back to CP857.
    return "CP857";
}

Encoder::Encoder(const QByteArray& charset) : m_charset(charset)
{
    // The upper half of the page, read once through iconv: encoding is then a table look-up.
    iconv_t cd = iconv_open("UTF-32LE", charset.constData());
    // If iconv does not know the charset, the table stays empty. Only ASCII then passes through as
    // is, and everything else goes through substitute.
    if (cd == iconv_t(-1))
        return;
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in = char(b);
        unsigned char out[8] = {};
        char* ip = &in;
        char* op = reinterpret_cast<char*>(out);
        size_t il = 1, ol = sizeof out;
        // The state is reset before each byte, so one byte's conversion cannot affect the next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // The byte is kept only when it produced exactly one UTF-32 code point, which is 4 of the
        // 8 output bytes. Bytes that fail or give more are skipped.
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || ol != sizeof out - 4)
            continue;
        // The four little-endian bytes are put back together into one code point.
        const char32_t cp = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
        // Box drawing and control look-alikes are of no use on a receipt; letters are.
        if (cp >= 0xA0 && !m_upper.contains(cp))
            m_upper.insert(cp, char(b));
    }
    iconv_close(cd);
}

QString Encoder::printable(QStringView text) const
{
    QString out;
    out.reserve(text.size());
    for (const char32_t c : text.toUcs4()) {
        // Printable ASCII and letters the page has are kept as they are; anything else is
        // replaced.
        if ((c >= 0x20 && c < 0x7F) || m_upper.contains(c))
            out.append(QString::fromUcs4(&c, 1));
        else
            out.append(substitute(c));
    }
    return out;
}

QByteArray Encoder::encode(QStringView text) const
{
    const QString p = printable(text);
    QByteArray out;
    out.reserve(p.size());
    for (const char32_t c : p.toUcs4())
        out.append(c < 0x80 ? char(c) : m_upper.value(c, '?'));
    return out;
}

Stream& Stream::init()
{
    m_out.append(ESC).append('@');
    return *this;
}

Stream& Stream::codePage(int number)
{
    m_out.append(ESC).append('t').append(char(number & 0xFF));
    return *this;
}

Stream& Stream::align(Align a)
{
    m_out.append(ESC).append('a').append(char(a));
    return *this;
}

Stream& Stream::bold(bool on)
{
    m_out.append(ESC).append('E').append(char(on ? 1 : 0));
    return *this;
}

Stream& Stream::size(int width, int height)
{
    // Both factors are clamped to 1–8 and sent zero-based, width in the high nibble. For example,
    // size(2,1) sends 0x10.
    const int w = qBound(1, width, 8) - 1, h = qBound(1, height, 8) - 1;
    m_out.append(GS).append('!').append(char(w << 4 | h));
    return *this;
}

Stream& Stream::text(QStringView t)
{
    m_out.append(m_enc.encode(t));
    return *this;
}

Stream& Stream::line(QStringView t)
{
    m_out.append(m_enc.encode(t)).append('\n');
    return *this;
}

Stream& Stream::feed(int lines)
{
    // The line count is clamped to 0–255 to fit the single parameter byte.
    m_out.append(ESC).append('d').append(char(qBound(0, lines, 255)));
    return *this;
}

Stream& Stream::cut()
{
    m_out.append(GS).append('V').append(char(66)).append(char(0));
    return *this;
}

Stream& Stream::drawerPulse(int pin, int onMs, int offMs)
{
    // Times go in units of 2 ms.
    const auto units = [](int ms) { return char(qBound(1, ms / 2, 255)); };
    m_out.append(ESC).append('p').append(char(pin == 1 ? 1 : 0)).append(units(onMs)).append(units(offMs));
    return *this;
}

Stream& Stream::barcode128(const QByteArray& data)
{
    // The data is cut to 250 bytes, so with the two-byte prefix the length, at most 252, fits the
    // single length byte sent below.
    QByteArray payload = "{B" + data.left(250);
    m_out.append(GS).append('h').append(char(60));  // height in dots
    m_out.append(GS).append('w').append(char(2));   // module width
    m_out.append(GS).append('H').append(char(2));   // readable text below
    m_out.append(GS).append('k').append(char(73)).append(char(payload.size())).append(payload);
    m_out.append('\n');
    return *this;
}

Stream& Stream::qrCode(const QByteArray& data)
{
    const auto fn = [this](char cn, char fnCode, const QByteArray& params) {
        // Each function's length counts the two bytes for its number and code plus its parameters,
        // sent low byte first. For 700 bytes of data plus one parameter byte, 703 becomes 0xBF
        // then 0x02.
        const int len = params.size() + 2;
        m_out.append(GS).append('(').append('k').append(char(len & 0xFF)).append(char(len >> 8));
        m_out.append(cn).append(fnCode).append(params);
    };
    const QByteArray d = data.left(700);
    fn(49, 65, QByteArray("\x32\x00", 2)); // model 2
    fn(49, 67, QByteArray(1, char(6)));    // module size
    fn(49, 69, QByteArray(1, char(49)));   // error correction M
    fn(49, 80, QByteArray(1, char(48)) + d);
    fn(49, 81, QByteArray(1, char(48)));   // print
    m_out.append('\n');
    return *this;
}

Stream& Stream::raw(const QByteArray& bytes)
{
    m_out.append(bytes);
    return *this;
}

QStringList wrap(const QString& text, int width)
{
    QStringList lines;
    // A width below 1 returns the text as a single unwrapped line.
    if (width < 1)
        return {text};
    QString current;
    for (QString word : text.simplified().split(u' ', Qt::SkipEmptyParts)) {
        // A word longer than the width is cut into width-sized pieces. With width 4, "abcdefghij"
        // gives "abcd" and "efgh", and "ij" carries on as a normal word.
        while (word.size() > width) {
            if (!current.isEmpty()) {
                lines << current;
                current.clear();
            }
            lines << word.left(width);
            word = word.mid(width);
        }
        if (current.isEmpty())
            current = word;
        else if (current.size() + 1 + word.size() <= width)
            current += u' ' + word;
        else {
            lines << current;
            current = word;
        }
    }
    // Empty or all-space text still yields one empty line, so callers always get at least one
    // line.
    if (!current.isEmpty() || lines.isEmpty())
        lines << current;
    return lines;
}

QStringList columns(const QString& left, const QString& right, int width)
{
    if (right.isEmpty())
        return wrap(left, width);
    // When both fit, the gap is padded so the right text ends at the edge. For example, "Ekmek"
    // and "10,00" at width 16 are joined by 6 spaces.
    if (left.size() + 1 + right.size() <= width)
        return {left + QString(width - left.size() - right.size(), u' ') + right};
    QStringList lines = wrap(left, width);
    const QString& last = lines.last();
    if (last.size() + 1 + right.size() <= width)
        lines.last() = last + QString(width - last.size() - right.size(), u' ') + right;
    else
        lines << QString(qMax(0, width - int(right.size())), u' ') + right.right(width);
    return lines;
}

} // namespace pos::escpos
