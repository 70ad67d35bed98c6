/*
 * Implements a masked date box and a general masked text box. DateEdit keeps its committed date in
 * m_date, separate from the shown text. Enter and focus loss run finishEditing, which parses the
 * text, commits an empty or valid result and then redraws m_date, so a half-typed entry goes back
 * to the old value. The calendar popup is built on first use and commits through setDate.
 * MaskedEdit gives a mask without one a blank character, and isInputPosition lets it drop the
 * mask's literals.
 */
#include "ui/dateedit.h"

#include "ui/turkish.h"

#include <QAction>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QStyle>
#include <QVBoxLayout>

namespace ui {

namespace {

constexpr QChar kBlank = u' ';

// Positions of the input characters in a mask, given the displayed text's length.
bool isInputPosition(const QString& mask, int position)
{
    // Mask letters that mark an input position; every other shown character is a literal.
    static const QString inputs = QStringLiteral("AaNnXx90Dd#HhBb");
    int shown = 0;
    for (int i = 0; i < mask.size(); ++i) {
        QChar c = mask[i];
        if (c == u';')
            break;
        // Case and grouping markers take no place in the shown text, so shown does not advance.
        if (c == u'>' || c == u'<' || c == u'!' || c == u'[' || c == u']' || c == u'{' || c == u'}')
            continue;
        bool input = inputs.contains(c);
        // An escaped character is shown once as a literal. For "99.99.9999", position 2 is '.'
        // (false) and position 3 is '9' (true).
        if (c == u'\\' && i + 1 < mask.size()) {
            ++i;
            input = false;
        }
        if (shown == position)
            return input;
        ++shown;
    }
    return false;
}

// A click into an empty box puts the caret on the first digit: the mask otherwise leaves it
// where the mouse was, and the digits typed then fall off the end of the box.
class StartWhenEmpty : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::FocusIn) {
            auto* edit = static_cast<QLineEdit*>(watched);
            // The dots are the mask's only literals. The call is queued so it runs after QLineEdit
            // has placed the caret for this click.
            if (edit->displayText().remove(u'.').trimmed().isEmpty())
                QMetaObject::invokeMethod(edit, [edit] { edit->setCursorPosition(0); }, Qt::QueuedConnection);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

DateEdit::DateEdit(QWidget* parent)
    : QLineEdit(parent)
{
    // The ';' and space make blanks spaces, so parse() can trim unfilled digits away.
    setInputMask(QStringLiteral("99.99.9999;") + kBlank);
    setText(QString());
    installEventFilter(new StartWhenEmpty(this));
    QAction* pick = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    pick->setToolTip(QStringLiteral("Takvim"));
    connect(pick, &QAction::triggered, this, &DateEdit::showCalendar);
    const int width = fontMetrics().horizontalAdvance(QStringLiteral("00.00.00000")) + 40;
    setMinimumWidth(width);
}

DateEdit::Parse DateEdit::parse(QDate* out) const
{
    const QString t = displayText();
    // Fixed dd.MM.yyyy offsets. A shown "05.03.24  " gives yyyy "24", which becomes 2024 below.
    const QString dd = t.mid(0, 2).trimmed();
    const QString mm = t.mid(3, 2).trimmed();
    const QString yyyy = t.mid(6, 4).trimmed();
    if (dd.isEmpty() && mm.isEmpty() && yyyy.isEmpty())
        return Parse::Empty;
    // A half-filled field such as a day of "5" trims to one character and counts as incomplete,
    // not empty.
    if (dd.size() != 2 || mm.size() != 2 || (yyyy.size() != 4 && yyyy.size() != 2))
        return Parse::Incomplete;
    int year = yyyy.toInt();
    if (yyyy.size() == 2)
        year += 2000;
    // An impossible date such as 31.02 is invalid and is treated like an incomplete one.
    const QDate d(year, mm.toInt(), dd.toInt());
    if (!d.isValid())
        return Parse::Incomplete;
    *out = d;
    return Parse::Valid;
}

void DateEdit::setDate(const QDate& date)
{
    commit(date.isValid() ? date : QDate());
    showDate();
}

void DateEdit::commit(const QDate& date)
{
    // Setting the current date again emits nothing.
    if (date == m_date)
        return;
    m_date = date;
    emit dateChanged(m_date);
    emit valueChanged(value());
}

void DateEdit::showDate()
{
    const QString text = formatDate(m_date);
    if (displayText() != text)
        setText(text);
}

void DateEdit::finishEditing()
{
    QDate d;
    switch (parse(&d)) {
    case Parse::Empty: commit(QDate()); break;
    case Parse::Valid: commit(d); break;
    // m_date stays as it was, and showDate() then puts its text back.
    case Parse::Incomplete: break;
    }
    showDate();
}

void DateEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F4 || (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier))) {
        showCalendar();
        return;
    }
    // Delete on a fully selected box clears to NULL at once.
    if (event->key() == Qt::Key_Delete && selectedText() == displayText()) {
        setDate(QDate());
        return;
    }
    QLineEdit::keyPressEvent(event);
    // The base class handles the key first, so it has taken effect before the text is parsed.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        finishEditing();
}

void DateEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    // The calendar popup taking focus must not commit a half-typed entry.
    if (event->reason() != Qt::PopupFocusReason)
        finishEditing();
}

void DateEdit::showCalendar()
{
    if (!m_calendar) {
        m_calendar = new QCalendarWidget(this);
        m_calendar->setWindowFlags(Qt::Popup);
        m_calendar->setLocale(turkishLocale());
        m_calendar->setFirstDayOfWeek(Qt::Monday);
        m_calendar->setGridVisible(true);
        connect(m_calendar, &QCalendarWidget::activated, this, [this](const QDate& d) {
            m_calendar->hide();
            setDate(d);
            setFocus(Qt::OtherFocusReason);
        });
        connect(m_calendar, &QCalendarWidget::clicked, this, [this](const QDate& d) {
            m_calendar->hide();
            setDate(d);
        });
    }
    // The calendar opens on the current value, or on today when the box is empty.
    m_calendar->setSelectedDate(m_date.isValid() ? m_date : QDate::currentDate());
    m_calendar->adjustSize();
    m_calendar->move(mapToGlobal(QPoint(0, height())));
    m_calendar->show();
    m_calendar->setFocus(Qt::PopupFocusReason);
}

MaskedEdit::MaskedEdit(const QString& mask, QWidget* parent)
    : QLineEdit(parent)
{
    if (!mask.isEmpty()) {
        // A mask without its own blank character gets a space, the same default enteredText()
        // assumes.
        setInputMask(mask.contains(u';') ? mask : mask + u';' + kBlank);
        setText(QString());
    }
}

QString MaskedEdit::enteredText() const
{
    const QString mask = inputMask();
    const QString shown = displayText();
    if (mask.isEmpty())
        return shown;
    // The blank character is the one after the mask's last ';'.
    const QChar blank = mask.contains(u';') ? mask.at(mask.lastIndexOf(u';') + 1) : kBlank;
    QString out;
    for (int i = 0; i < shown.size(); ++i) {
        // Keeps typed characters at input positions only, dropping literals such as "(" and
        // unfilled blanks.
        if (shown[i] != blank && isInputPosition(mask, i))
            out += shown[i];
    }
    return out;
}

QVariant MaskedEdit::value() const
{
    // NULL until an input position holds a character; otherwise text(), which keeps the literals.
    return isEmpty() ? QVariant() : QVariant(text());
}

void MaskedEdit::setValue(const QVariant& value)
{
    setText(value.isNull() ? QString() : value.toString());
}

} // namespace ui
