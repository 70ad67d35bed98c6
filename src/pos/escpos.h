#pragma once
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>

// The byte stream of an ESC/POS receipt printer: text in one of the printer's code pages and
// the handful of commands a receipt needs. No printer, no file: bytes only.
namespace pos::escpos {

// A code page the printer switches to with ESC t n, and the character set its upper half holds.
struct CodePage {
    int number;
    const char* charset; // iconv's name
    const char* label;
};

// The pages a Turkish counter tries: printers number the same page differently, so the test page
// prints the alphabet under each one and the user keeps the one that reads right.
const QList<CodePage>& candidates();
// The character set of a page number; CP857 for a number we do not know.
QByteArray charsetOf(int number);

// Text into the bytes of one character set. A letter the set lacks becomes its nearest ASCII
// letter (ğ → g, ₺ → TL), never a dropped byte; control characters become blanks, so a product
// name can never carry a command (a cut, a drawer pulse) to the printer.
class Encoder {
public:
    explicit Encoder(const QByteArray& charset);
    QByteArray charset() const { return m_charset; }
    // The text as it will print, one character per column: substitutes already in place.
    QString printable(QStringView text) const;
    QByteArray encode(QStringView text) const;

private:
    QByteArray m_charset;
    QHash<char32_t, char> m_upper; // code point → byte 0x80..0xFF of this set
};

enum class Align { Left = 0, Center = 1, Right = 2 };

class Stream {
public:
    explicit Stream(const Encoder& encoder) : m_enc(encoder) {}

    Stream& init();                        // ESC @
    Stream& codePage(int number);          // ESC t n
    Stream& align(Align a);                // ESC a n
    Stream& bold(bool on);                 // ESC E n
    Stream& size(int width, int height);   // GS ! n, 1..8 each
    Stream& text(QStringView t);           // encoded, no line end
    Stream& line(QStringView t = {});      // encoded, then LF
    Stream& feed(int lines);               // ESC d n
    Stream& cut();                         // GS V 66 0: feed to the cutter, then a partial cut
    // ESC p m t1 t2: pin 0 (connector pin 2) or 1 (pin 5), on and off time in milliseconds.
    Stream& drawerPulse(int pin, int onMs, int offMs);
    Stream& barcode128(const QByteArray& data); // CODE128 set B, text printed below
    Stream& qrCode(const QByteArray& data);     // model 2, module size 6, level M
    Stream& raw(const QByteArray& bytes);

    const QByteArray& bytes() const { return m_out; }

private:
    const Encoder& m_enc;
    QByteArray m_out;
};

// Words wrapped into lines of at most `width` characters; a word longer than a line is split.
QStringList wrap(const QString& text, int width);
// `left` and `right` on one line with `right` against the edge; when both do not fit, `left`
// wraps and `right` goes on the last line or a line of its own.
QStringList columns(const QString& left, const QString& right, int width);

} // namespace pos::escpos
