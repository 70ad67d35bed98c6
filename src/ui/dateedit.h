#pragma once
#include <QDate>
#include <QLineEdit>
#include <QVariant>

class QCalendarWidget;

namespace ui {

// A date box in dd.MM.yyyy that may be left empty (NULL in the database). Typing fills the
// masked digits; the value changes when the user presses Enter or leaves the box: a two-digit
// year means 20yy, an emptied box means NULL, and anything that is not a whole, valid date
// brings back the value from before. Alt+Down or F4 opens a calendar.
class DateEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit DateEdit(QWidget* parent = nullptr);

    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    bool isNull() const { return !m_date.isValid(); }
    // NULL when empty.
    QVariant value() const { return m_date.isValid() ? QVariant(m_date) : QVariant(); }
    void setValue(const QVariant& value) { setDate(value.toDate()); }
    void clearDate() { setDate(QDate()); }

    void showCalendar();

signals:
    void dateChanged(const QDate& date);
    void valueChanged(const QVariant& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Parse { Empty, Incomplete, Valid };
    Parse parse(QDate* out) const;
    void commit(const QDate& date);
    void showDate();
    void finishEditing();

    QDate m_date;
    QCalendarWidget* m_calendar = nullptr;
};

// A text box with an input mask ("(999) 999 99 99") whose value is NULL until something is
// typed, and whose entered characters can be had without the mask's literals.
class MaskedEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue USER true)
public:
    explicit MaskedEdit(const QString& mask = QString(), QWidget* parent = nullptr);

    // Only the characters typed into the mask's input positions.
    QString enteredText() const;
    bool isEmpty() const { return enteredText().isEmpty(); }
    // The text as shown (literals kept, blanks dropped), or NULL when nothing was typed.
    QVariant value() const;
    void setValue(const QVariant& value);
};

} // namespace ui
