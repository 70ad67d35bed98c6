/*
 * A masked line edit that holds an optional date and time, keeping the text on screen apart from
 * the committed value m_value. Typing only changes the text. commitTyped parses that text on Enter
 * or when focus leaves, commits a valid or empty result, then showValue rewrites the text from
 * m_value so that an unfinished entry snaps back. setDateTime drops milliseconds before
 * committing, and commit emits valueChanged only when the value really changes.
 */
#include "ui/datetimeedit.h"

#include "ui/turkish.h"

#include <QKeyEvent>

namespace ui {

DateTimeEdit::DateTimeEdit(QWidget* parent) : QLineEdit(parent)
{
    // The mask's blank character is a space, so unfilled positions read as spaces in displayText
    // and are trimmed away in parse.
    setInputMask(QStringLiteral("99.99.9999 99:99:99; "));
    setText(QString());
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000 00:00:000")) + 16);
}

DateTimeEdit::Parse DateTimeEdit::parse(QDateTime* out) const
{
    const QString t = displayText();
    // Fixed offsets follow the mask: day at 0-1, month 3-4, year 6-9, hour 11-12, minute 14-15 and
    // second 17-18.
    const QString dd = t.mid(0, 2).trimmed(), mm = t.mid(3, 2).trimmed(), yyyy = t.mid(6, 4).trimmed();
    const QString hh = t.mid(11, 2).trimmed(), mi = t.mid(14, 2).trimmed(), ss = t.mid(17, 2).trimmed();
    if (dd.isEmpty() && mm.isEmpty() && yyyy.isEmpty() && hh.isEmpty() && mi.isEmpty() && ss.isEmpty())
        return Parse::Empty;
    if (dd.size() != 2 || mm.size() != 2 || (yyyy.size() != 4 && yyyy.size() != 2))
        return Parse::Incomplete;
    // A two-digit year such as "05" becomes 2005. Empty time fields convert to 0, so a date with
    // no time becomes midnight.
    const QDate d(yyyy.size() == 2 ? 2000 + yyyy.toInt() : yyyy.toInt(), mm.toInt(), dd.toInt());
    const QTime tm(hh.toInt(), mi.toInt(), ss.toInt());
    // A half-typed time field such as "1" is refused, while an empty one counts as zero.
    for (const QString* part : {&hh, &mi, &ss})
        if (part->size() == 1)
            return Parse::Incomplete;
    // Out-of-range parts such as 31.02 or hour 25 give an invalid QDate or QTime and are treated
    // like unfinished input.
    if (!d.isValid() || !tm.isValid())
        return Parse::Incomplete;
    *out = QDateTime(d, tm);
    return Parse::Valid;
}

void DateTimeEdit::setDateTime(const QDateTime& value)
{
    // Milliseconds are dropped because the mask cannot show them.
    commit(value.isValid() ? QDateTime(value.date(), QTime(value.time().hour(), value.time().minute(), value.time().second()))
                           : QDateTime());
    showValue();
}

void DateTimeEdit::commit(const QDateTime& value)
{
    // Two null values count as equal, so clearing an already empty box emits nothing.
    if (value == m_value && value.isValid() == m_value.isValid())
        return;
    m_value = value;
    emit valueChanged(this->value());
}

void DateTimeEdit::showValue()
{
    const QString text = m_value.isValid() ? formatDateTime(m_value) : QString();
    // setText is skipped when the text already matches, which leaves the cursor where it is.
    if (displayText() != text)
        setText(text);
}

void DateTimeEdit::commitTyped()
{
    QDateTime v;
    switch (parse(&v)) {
    case Parse::Empty: commit(QDateTime()); break;
    case Parse::Valid: commit(v); break;
    // m_value is kept, and showValue below restores its text, so the typing is discarded.
    case Parse::Incomplete: break;
    }
    showValue();
}

void DateTimeEdit::keyPressEvent(QKeyEvent* event)
{
    // Delete commits the empty value and shows it at once, without waiting for Enter.
    if (event->key() == Qt::Key_Delete && !isReadOnly()) {
        setDateTime(QDateTime());
        return;
    }
    QLineEdit::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        commitTyped();
}

void DateTimeEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // Focus lost to a popup such as a context menu does not count as leaving the box, so the typed
    // text is kept.
    if (event->reason() != Qt::PopupFocusReason)
        commitTyped();
}

} // namespace ui
