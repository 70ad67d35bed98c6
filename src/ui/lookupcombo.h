#pragma once
#include <QComboBox>
#include <QPointer>
#include <QVariant>

#include "ui/lookup.h"

class QCompleter;
class QSortFilterProxyModel;

namespace ui {

// A drop-down that stores a key and shows its name. Typing filters the names (contains, Turkish
// case folding) in a list under the box; Enter or leaving the box takes the first match, an
// empty text clears the key when the box is clearable, anything else returns to the last key.
// Delete clears the key when the box is clearable.
class LookupCombo : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(QVariant key READ key WRITE setKey NOTIFY keyChanged USER true)
    Q_PROPERTY(bool clearable READ isClearable WRITE setClearable)
public:
    explicit LookupCombo(QWidget* parent = nullptr);

    // The lookup is shared (several boxes on one model); it is not owned unless parented here.
    void setLookup(Lookup* lookup);
    Lookup* lookup() const { return m_lookup; }
    // Conveniences that make a lookup owned by this box.
    void setItems(const QList<QPair<QVariant, QString>>& items);
    void setLookupModel(QAbstractItemModel* model, const QString& keyField, const QString& nameField);

    // The stored key; NULL when empty. A key that is not (yet) in the list is kept and shows no name.
    QVariant key() const { return m_key; }
    void setKey(const QVariant& key);
    QString name() const;

    bool isClearable() const { return m_clearable; }
    void setClearable(bool on) { m_clearable = on; }
    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool on);

    void showPopup() override;

signals:
    // Only for changes made here or by setKey; not when the list merely reloads.
    void keyChanged(const QVariant& key);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyKey(const QVariant& key, bool notify);
    void showKey();
    void onTextEdited(const QString& text);
    void onCompleterActivated(const QModelIndex& index);
    void commitTyped();
    void lookupChanged();

    QPointer<Lookup> m_lookup;
    QSortFilterProxyModel* m_filter;
    QCompleter* m_completer;
    QVariant m_key;
    bool m_clearable = false;
    bool m_readOnly = false;
    bool m_typing = false;
};

} // namespace ui
