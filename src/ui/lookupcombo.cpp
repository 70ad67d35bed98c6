/*
 * Couples an editable QComboBox over a Lookup's model with a QCompleter over a private filter
 * proxy for type-to-search. The stored key m_key governs the box: showKey derives the current row
 * and the text from it, and m_typing suspends that while the user edits. Typing sets the proxy's
 * folded needle and opens the popup. Picking from the popup or the list, Enter, Delete, Escape and
 * leaving the box each end typing. They then either apply a key through applyKey or bring back the
 * name of the last key.
 */
#include "ui/lookupcombo.h"

#include "ui/turkish.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QListView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>

namespace ui {

namespace {

// Keeps rows whose name in the filter key column, after turkishFold, contains the needle; the
// needle arrives already folded, so only the names are folded per row.
class NameFilter : public QSortFilterProxyModel {
public:
    using QSortFilterProxyModel::QSortFilterProxyModel;

    void setNeedle(const QString& foldedNeedle)
    {
        m_needle = foldedNeedle;
        invalidateFilter();
    }

protected:
    bool filterAcceptsRow(int row, const QModelIndex& parent) const override
    {
        if (m_needle.isEmpty())
            return true;
        const QString name = sourceModel()->index(row, filterKeyColumn(), parent).data().toString();
        return turkishFold(name).contains(m_needle);
    }

private:
    QString m_needle;
};

} // namespace

LookupCombo::LookupCombo(QWidget* parent)
    : QComboBox(parent)
    , m_filter(new NameFilter(this))
    , m_completer(new QCompleter(this))
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // A lookup may hold tens of thousands of names (accounts): measuring each for the size hint
    // took longer than opening the whole document. The box takes its width from the layout.
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(8);
    // Uniform sizes spare the list from measuring every row, for the same reason as the size
    // policy above.
    if (auto* list = qobject_cast<QListView*>(view()))
        list->setUniformItemSizes(true);
    // The built-in prefix completer is removed; m_completer is driven by hand from textEdited
    // instead.
    setCompleter(nullptr);
    m_completer->setModel(m_filter);
    // Shows every row m_filter lets through, so the narrowing comes from the needle alone, not
    // from QCompleter's own prefix matching.
    m_completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    m_completer->setWidget(this);
    connect(m_completer, qOverload<const QModelIndex&>(&QCompleter::activated), this,
            &LookupCombo::onCompleterActivated);
    connect(lineEdit(), &QLineEdit::textEdited, this, &LookupCombo::onTextEdited);
    // The combo and the lookup share one model, so the list's row is also the lookup's row.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int row) {
        m_typing = false;
        if (m_lookup)
            applyKey(m_lookup->keyAt(row), true);
    });
}

void LookupCombo::setLookup(Lookup* lookup)
{
    // The model is disconnected too, because lookupChanged connected its row signals to showKey.
    if (m_lookup) {
        disconnect(m_lookup, nullptr, this, nullptr);
        if (m_lookup->model())
            disconnect(m_lookup->model(), nullptr, this, nullptr);
    }
    m_lookup = lookup;
    if (lookup)
        connect(lookup, &Lookup::changed, this, &LookupCombo::lookupChanged);
    lookupChanged();
}

void LookupCombo::lookupChanged()
{
    QAbstractItemModel* model = m_lookup ? m_lookup->model() : nullptr;
    // Swapped only when the model differs, so repeated changed() signals do not connect showKey a
    // second time.
    if (model && model != QComboBox::model()) {
        // Connected after QComboBox's own handlers so that the stored key wins over the
        // current index that QComboBox picks by itself when rows arrive.
        QComboBox::setModel(model);
        m_filter->setSourceModel(model);
        connect(model, &QAbstractItemModel::modelReset, this, &LookupCombo::showKey);
        connect(model, &QAbstractItemModel::layoutChanged, this, &LookupCombo::showKey);
        connect(model, &QAbstractItemModel::rowsInserted, this, &LookupCombo::showKey);
        connect(model, &QAbstractItemModel::rowsRemoved, this, &LookupCombo::showKey);
    }
    if (m_lookup && m_lookup->nameColumn() >= 0) {
        setModelColumn(m_lookup->nameColumn());
        m_filter->setFilterKeyColumn(m_lookup->nameColumn());
        m_completer->setCompletionColumn(m_lookup->nameColumn());
    }
    showKey();
}

void LookupCombo::setItems(const QList<QPair<QVariant, QString>>& items)
{
    // A lookup this box owns is refilled in place; a shared one is replaced, never modified.
    if (m_lookup && m_lookup->parent() == this) {
        m_lookup->setItems(items);
        return;
    }
    setLookup(new Lookup(items, this));
}

void LookupCombo::setLookupModel(QAbstractItemModel* model, const QString& keyField, const QString& nameField)
{
    if (!(m_lookup && m_lookup->parent() == this)) {
        auto* own = new Lookup(this);
        own->setModel(model, keyField, nameField);
        setLookup(own);
        return;
    }
    m_lookup->setModel(model, keyField, nameField);
}

QString LookupCombo::name() const
{
    return m_lookup ? m_lookup->nameOf(m_key) : QString();
}

void LookupCombo::setKey(const QVariant& key)
{
    m_typing = false;
    applyKey(key, true);
}

void LookupCombo::applyKey(const QVariant& key, bool notify)
{
    // True when the values differ or exactly one of the two is NULL.
    const bool changed = key != m_key || key.isNull() != m_key.isNull();
    // Any null variant is stored as a plain QVariant().
    m_key = key.isNull() ? QVariant() : key;
    showKey();
    if (notify && changed)
        emit keyChanged(m_key);
}

void LookupCombo::showKey()
{
    // Rows arriving from a reload must not overwrite text the user is still typing.
    if (m_typing)
        return;
    const int row = m_lookup ? m_lookup->rowOf(m_key) : -1;
    if (currentIndex() != row)
        setCurrentIndex(row);
    const QString shown = row < 0 ? QString() : m_lookup->nameAt(row);
    if (lineEdit()->text() != shown)
        lineEdit()->setText(shown);
}

void LookupCombo::setReadOnly(bool on)
{
    m_readOnly = on;
    lineEdit()->setReadOnly(on);
}

void LookupCombo::showPopup()
{
    // A read-only box never opens its list, so the key cannot change through it.
    if (!m_readOnly)
        QComboBox::showPopup();
}

void LookupCombo::onTextEdited(const QString& text)
{
    m_typing = true;
    // The cast holds because m_filter is always the NameFilter built in the constructor.
    static_cast<NameFilter*>(m_filter)->setNeedle(turkishFold(text.trimmed()));
    QAbstractItemView* popup = m_completer->popup();
    // The key stays as it is here; only commitTyped or a pick changes it.
    if (text.trimmed().isEmpty() || m_filter->rowCount() == 0) {
        popup->hide();
        return;
    }
    m_completer->complete();
    // Preselects the first match so Enter in the popup takes it.
    popup->setCurrentIndex(m_completer->completionModel()->index(0, m_completer->completionColumn()));
}

void LookupCombo::onCompleterActivated(const QModelIndex& index)
{
    // The index may belong to the completer's own model, a proxy over m_filter. One mapToSource
    // reaches m_filter, a second reaches the lookup's rows.
    QModelIndex i = index;
    if (i.model() != m_filter) {
        if (auto* proxy = qobject_cast<const QAbstractProxyModel*>(i.model()))
            i = proxy->mapToSource(i);
    }
    m_typing = false;
    if (i.model() == m_filter && m_lookup)
        applyKey(m_lookup->keyAt(m_filter->mapToSource(i).row()), true);
    else
        showKey();
}

void LookupCombo::commitTyped()
{
    if (!m_typing)
        return;
    m_typing = false;
    m_completer->popup()->hide();
    const QString folded = turkishFold(lineEdit()->text().trimmed());
    // Empty text clears the key only on a clearable box; otherwise the last key's name comes back.
    if (folded.isEmpty()) {
        if (m_clearable)
            applyKey(QVariant(), true);
        else
            showKey();
        return;
    }
    if (m_lookup) {
        // An exact folded match wins over position: typing "ankara" picks "Ankara" even when
        // "Ankara Şube" comes first in the filter. Failing that, the first filtered row is taken.
        for (int r = 0; r < m_filter->rowCount(); ++r) {
            const int row = m_filter->mapToSource(m_filter->index(r, m_filter->filterKeyColumn())).row();
            if (turkishFold(m_lookup->nameAt(row)) == folded) {
                applyKey(m_lookup->keyAt(row), true);
                return;
            }
        }
        if (m_filter->rowCount() > 0) {
            const int row = m_filter->mapToSource(m_filter->index(0, m_filter->filterKeyColumn())).row();
            applyKey(m_lookup->keyAt(row), true);
            return;
        }
    }
    showKey();
}

void LookupCombo::keyPressEvent(QKeyEvent* event)
{
    // Keypad keys still count as plain, so Delete on the number pad clears too.
    const bool plain = (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    switch (event->key()) {
    case Qt::Key_Delete:
        if (m_clearable && !m_readOnly && plain) {
            m_typing = false;
            m_completer->popup()->hide();
            applyKey(QVariant(), true);
            return;
        }
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_typing) {
            commitTyped();
            return;
        }
        // QComboBox would pick the first item whose text matches, which is wrong for
        // duplicate names; let the window have the key instead.
        event->ignore();
        return;
    case Qt::Key_Escape:
        if (m_typing) {
            m_typing = false;
            m_completer->popup()->hide();
            showKey();
            return;
        }
        break;
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        // These keys would step the current index and change the key, so a read-only box swallows
        // them.
        if (m_readOnly)
            return;
        break;
    default:
        break;
    }
    QComboBox::keyPressEvent(event);
}

void LookupCombo::focusOutEvent(QFocusEvent* event)
{
    // Focus passing to the completer popup is not leaving the box, so the typed text stays
    // uncommitted.
    if (event->reason() != Qt::PopupFocusReason)
        commitTyped();
    QComboBox::focusOutEvent(event);
}

} // namespace ui
