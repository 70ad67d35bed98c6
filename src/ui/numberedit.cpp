/*
 * Keeps a number box's text in the shared format while its value stays in m_value at full
 * precision. Each edit goes through onTextEdited, which rebuilds the text and stores the parsed
 * value through keep, and keep emits valueChanged. Return, Enter, leaving the box or setValue then
 * call showValue to render the text again and commitTyped to emit valueCommitted, once for each
 * real change, which m_committed tracks. A change in the bound format renders the text again
 * through showValue.
 */
#include "ui/numberedit.h"

#include <QKeyEvent>

using store::NumberFormat;

namespace ui {

namespace {

// These are the characters that carry meaning in typed text. Grouping dots are not among them, so
// they can be dropped and put back without moving the caret.
bool significant(QChar c)
{
    return c.isDigit() || c == u',' || c == u'-';
}

} // namespace

NumberEdit::NumberEdit(NumberFormat* format, QWidget* parent)
    : QLineEdit(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    connect(this, &QLineEdit::textEdited, this, &NumberEdit::onTextEdited);
    setNumberFormat(format);
}

void NumberEdit::setNumberFormat(NumberFormat* format)
{
    // Drops every connection from the old format to this box, so the old format's changes no
    // longer render this one.
    if (m_format)
        disconnect(m_format, nullptr, this, nullptr);
    m_format = format;
    if (m_format)
        connect(m_format, &NumberFormat::changed, this, &NumberEdit::showValue);
    showValue();
}

QVariant NumberEdit::value() const
{
    return m_value ? QVariant(*m_value) : QVariant();
}

void NumberEdit::setValue(const QVariant& value)
{
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Anything that does not convert to a double, such as a non-numeric string, empties the box.
    keep(value.isNull() || !ok ? std::nullopt : std::optional<double>(v));
    showValue();
    commitTyped();
}

void NumberEdit::commitTyped()
{
    // Nothing is emitted when the value equals the last committed one, so leaving the box without
    // an edit stays quiet.
    if (m_value == m_committed)
        return;
    m_committed = m_value;
    emit valueCommitted(value());
}

void NumberEdit::keep(std::optional<double> value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged(this->value());
}

void NumberEdit::showValue()
{
    // Without a format (none was given, or the QPointer was cleared), two decimals are shown, the
    // same default that onTextEdited uses.
    if (!m_value)
        setText(QString());
    else if (m_format)
        setText(m_format->format(*m_value));
    else
        setText(NumberFormat::formatPattern(*m_value, NumberFormat::displayPatternFor(2)));
}

void NumberEdit::keyPressEvent(QKeyEvent* event)
{
    // The keypad's point is the decimal key whatever the keyboard layout says.
    if ((event->modifiers() & Qt::KeypadModifier) && (event->key() == Qt::Key_Period || event->key() == Qt::Key_Comma)) {
        QKeyEvent comma(event->type(), Qt::Key_Comma, event->modifiers(), QStringLiteral(","));
        QLineEdit::keyPressEvent(&comma);
        return;
    }
    QLineEdit::keyPressEvent(event);
    // Return and Enter replace the typed text with the formatted, rounded text before committing.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        showValue();
        commitTyped();
    }
}

void NumberEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // A popup such as the context menu takes focus without the user leaving the box, so nothing is
    // committed then.
    if (event->reason() != Qt::PopupFocusReason) {
        showValue();
        commitTyped();
    }
}

// Regroups the integer part as the user types, so the box never shows an ungrouped number,
// and keeps the caret after the same digit it followed.
void NumberEdit::onTextEdited(const QString& typed)
{
    const int decimals = m_format ? m_format->decimals() : 2;
    int caretSignificant = 0;
    // Counts the meaningful characters before the caret. For example, "12345" with the caret after
    // "3" gives 3.
    for (int i = 0; i < cursorPosition() && i < typed.size(); ++i) {
        if (significant(typed[i]))
            ++caretSignificant;
    }

    bool negative = false;
    bool comma = false;
    QString intDigits;
    QString decDigits;
    int kept = 0; // significant characters of `typed` that survive, up to the caret
    int seen = 0;
    for (const QChar c : typed) {
        bool keep = false;
        if (c.isDigit()) {
            QString& part = comma ? decDigits : intDigits;
            // Digits past the format's decimals are dropped, and digitValue turns any Unicode
            // digit into an ASCII one.
            if (!comma || decDigits.size() < decimals) {
                part += QChar(u'0' + c.digitValue());
                keep = true;
            }
        } else if (c == u',' && !comma && decimals > 0) {
            comma = keep = true;
        } else if (c == u'-' && !negative && intDigits.isEmpty() && !comma) {
            negative = keep = true;
        }
        if (significant(c)) {
            if (keep && seen < caretSignificant)
                ++kept;
            ++seen;
        }
    }

    QString grouped = intDigits;
    // Dots go in from the right every three digits, so "12345" becomes "12.345".
    for (qsizetype i = grouped.size() - 3; i > 0; i -= 3)
        grouped.insert(i, u'.');
    QString normal = (negative ? QStringLiteral("-") : QString()) + grouped;
    if (comma)
        normal += u',' + decDigits;

    int caret = 0;
    // Walks the new text until as many kept characters have passed. For "12.345" with 3 kept, the
    // caret lands at 4, after "3".
    for (int count = 0; caret < normal.size() && count < kept; ++caret) {
        if (significant(normal[caret]))
            ++count;
    }
    if (normal != typed)
        setText(normal);
    setCursorPosition(caret);
    keep(NumberFormat::parse(normal));
}

MoneyEdit::MoneyEdit(QWidget* parent)
    : NumberEdit(NumberFormat::money(), parent)
{
}

QuantityEdit::QuantityEdit(QWidget* parent)
    : NumberEdit(NumberFormat::quantity(), parent)
{
}

} // namespace ui
