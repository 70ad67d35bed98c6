#pragma once
#include <QLineEdit>
#include <QPointer>
#include <QVariant>
#include <optional>

#include "store/numberformat.h"

namespace ui {

// A money or quantity box bound to a shared NumberFormat: shows the format's text (thousands
// separators, fixed decimals) also while the user types, and shows the new decimals at once
// when the format changes. The value keeps its full precision; only the text is rounded.
// valueChanged follows every keystroke (for figures shown live, such as change due);
// valueCommitted only when the user is done with the box (Return, Enter, leaving it) or a
// value is set from code: whatever writes the value somewhere listens to that one.
class NumberEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(QVariant value READ value WRITE setValue NOTIFY valueChanged USER true)
public:
    explicit NumberEdit(store::NumberFormat* format, QWidget* parent = nullptr);

    store::NumberFormat* numberFormat() const { return m_format; }
    void setNumberFormat(store::NumberFormat* format);

    // NULL when empty.
    QVariant value() const;
    void setValue(const QVariant& value);
    // 0 when empty.
    double number() const { return m_value.value_or(0.0); }
    void setNumber(double value) { setValue(value); }
    bool isEmpty() const { return !m_value.has_value(); }
    // Typed but not yet committed.
    bool isBeingEdited() const { return m_value != m_committed; }

signals:
    void valueChanged(const QVariant& value);
    void valueCommitted(const QVariant& value);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void onTextEdited(const QString& text);
    void showValue();
    void keep(std::optional<double> value);
    void commitTyped();

    QPointer<store::NumberFormat> m_format;
    std::optional<double> m_value;
    std::optional<double> m_committed;
};

// The two boxes every window uses, bound to the program's shared formats.
class MoneyEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit MoneyEdit(QWidget* parent = nullptr);
};

class QuantityEdit : public NumberEdit {
    Q_OBJECT
public:
    explicit QuantityEdit(QWidget* parent = nullptr);
};

} // namespace ui
