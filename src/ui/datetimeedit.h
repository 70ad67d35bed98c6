#pragma once
#include <QDateTime>
#include <QLineEdit>
#include <QVariant>

namespace ui {

// A date-and-time box in dd.MM.yyyy HH:mm:ss that may be left empty. The value changes when
// the user presses Enter or leaves the box: a two-digit year means 20yy, a date without a time
// means 00:00:00, an emptied box means empty, and anything else brings back the value from
// before. Delete empties the box (the criteria windows' clear key).
class DateTimeEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit DateTimeEdit(QWidget* parent = nullptr);

    QDateTime dateTime() const { return m_value; }
    void setDateTime(const QDateTime& value);
    bool isNull() const { return !m_value.isValid(); }
    QVariant value() const { return m_value.isValid() ? QVariant(m_value) : QVariant(); }
    void setValue(const QVariant& value) { setDateTime(value.toDateTime()); }
    void clearDateTime() { setDateTime(QDateTime()); }

    // What is typed but not yet taken (Enter, leaving the box) is taken now.
    void commitTyped();

signals:
    void valueChanged(const QVariant& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    enum class Parse { Empty, Incomplete, Valid };
    Parse parse(QDateTime* out) const;
    void commit(const QDateTime& value);
    void showValue();

    QDateTime m_value;
};

} // namespace ui
