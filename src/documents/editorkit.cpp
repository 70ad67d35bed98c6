/*
 * Connects a document editor's widgets to its Document in both directions. HeaderBinder keeps one
 * Binding per header widget; each widget's "done" signal goes into commit, which writes through a
 * custom writer, setAmountValue or setHeaderValue inside ui::guarded and reloads on refusal. load
 * runs on every headerChanged and pushes the stored values back into the widgets with their
 * signals blocked. LinesModel does the same for grid cells: flags decides which cells can be
 * edited, and setData writes each accepted cell through the document.
 */
#include "documents/editorkit.h"

#include "data/dataset.h"
#include "documents/document.h"
#include "ui/dateedit.h"
#include "ui/errorbox.h"
#include "ui/lookupcombo.h"
#include "ui/numberedit.h"

#include <QBrush>
#include <QCheckBox>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QTimeEdit>

#include <algorithm>

namespace documents {

namespace {

// Empty text maps to a null QVariant, so clearing a box stores null and matches a null column in
// same().
QVariant textValue(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

// Null matches only null. Otherwise the values match when equal as variants or as text, so a box's
// "5" against a stored integer 5 counts as unchanged and nothing is written.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    return a == b || a.toString() == b.toString();
}

// Writes a multi-line box when it loses the focus.
class FocusOutWatcher : public QObject {
public:
    FocusOutWatcher(QObject* parent, std::function<void()> onLeave) : QObject(parent), m_onLeave(std::move(onLeave)) {}
    // Runs the callback on every focus loss, whether or not the text changed; commit then drops
    // unchanged values.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut)
            m_onLeave();
        // The event is passed on, so the box still handles its own focus loss.
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onLeave;
};

} // namespace

HeaderBinder::HeaderBinder(Document* doc, QWidget* owner) : QObject(owner), m_doc(doc), m_owner(owner)
{
    // Every header change refreshes all bound widgets, whichever part of the program wrote it.
    connect(doc, &Document::headerChanged, this, &HeaderBinder::load);
}

void HeaderBinder::commit(const QString& field, const QVariant& value)
{
    // m_loading keeps anything fired while load fills the widgets from reaching the document.
    // Documents that are not open, or are view-only, take no writes at all.
    if (m_loading || !m_doc->isOpen() || m_doc->isViewOnly())
        return;
    // An unchanged value is not written, so tabbing through a box costs no write, and for Amount
    // columns no re-posting.
    if (same(value, stored(field)))
        return;
    // A writer set with setWriter wins. Otherwise the binding's Write kind picks the call; if a
    // field is bound twice, the last binding's kind counts.
    const bool ok = ui::guarded(m_owner, [&] {
        if (auto w = m_writers.value(field))
            w(value);
        else {
            Write write = Write::Plain;
            for (const Binding& b : m_bindings)
                if (b.field == field)
                    write = b.write;
            if (write == Write::Amount)
                m_doc->setAmountValue(field, value);
            else
                m_doc->setHeaderValue(field, value);
        }
    });
    if (!ok) {
        // Refused: the editors show what is stored.
        load();
        return;
    }
    // Emitted only after the write went through.
    emit written(field);
}

QVariant HeaderBinder::stored(const QString& field) const
{
    return m_doc->headerValue(field);
}

void HeaderBinder::bind(QLineEdit* edit, const QString& field)
{
    m_bindings.append({edit, field});
    connect(edit, &QLineEdit::editingFinished, this, [this, edit, field] {
        // Clearing the modified flag lets load refill this box again; beingTyped treats a focused,
        // modified line edit as still being typed.
        edit->setModified(false);
        commit(field, textValue(edit->text()));
    });
}

void HeaderBinder::bind(QPlainTextEdit* edit, const QString& field, int maxLength)
{
    m_bindings.append({edit, field});
    if (maxLength > 0) {
        connect(edit, &QPlainTextEdit::textChanged, edit, [edit, maxLength] {
            const QString text = edit->toPlainText();
            // Over the limit, the text is cut to maxLength and the caret kept but clamped: with
            // maxLength 10 and the caret at 14 after a paste, it lands at 10.
            if (text.size() <= maxLength)
                return;
            QTextCursor c = edit->textCursor();
            const int pos = std::min(c.position(), maxLength);
            // Blocks the edit's signals so setPlainText does not re-enter this handler.
            const QSignalBlocker block(edit);
            edit->setPlainText(text.left(maxLength));
            c = edit->textCursor();
            c.setPosition(pos);
            edit->setTextCursor(c);
        });
    }
    // A plain-text edit has no editingFinished, so its value is written on focus loss; the watcher
    // is parented to the edit and is freed with it.
    edit->installEventFilter(new FocusOutWatcher(edit, [this, edit, field] { commit(field, textValue(edit->toPlainText())); }));
}

void HeaderBinder::bind(ui::NumberEdit* edit, const QString& field, Write write)
{
    m_bindings.append({edit, field, write});
    // Written when the user is done with the box: a write per keystroke re-posts the lines and
    // the read-back would reformat the box under the caret.
    connect(edit, &ui::NumberEdit::valueCommitted, this, [this, field](const QVariant& v) { commit(field, v); });
}

void HeaderBinder::bind(ui::DateEdit* edit, const QString& field)
{
    m_bindings.append({edit, field});
    // Unlike the text boxes, a date is written on every value change.
    connect(edit, &ui::DateEdit::valueChanged, this, [this, field](const QVariant& v) { commit(field, v); });
}

void HeaderBinder::bind(QTimeEdit* edit, const QString& field)
{
    m_bindings.append({edit, field});
    connect(edit, &QTimeEdit::editingFinished, this, [this, edit, field] {
        const QTime t = edit->time();
        // Hours and minutes are edited; the seconds stored are kept when those did not change.
        const QTime was = stored(field).toTime();
        if (was.isValid() && was.hour() == t.hour() && was.minute() == t.minute())
            return;
        // A change of hour or minute zeroes the seconds: a stored 10:15:42 edited to 10:20 writes
        // 10:20:00, while leaving 10:15 as it was writes nothing.
        commit(field, QTime(t.hour(), t.minute(), 0));
    });
}

void HeaderBinder::bind(ui::LookupCombo* box, const QString& field)
{
    m_bindings.append({box, field});
    connect(box, &ui::LookupCombo::keyChanged, this, [this, field](const QVariant& key) { commit(field, key); });
}

void HeaderBinder::bindCheck(QCheckBox* box, const QString& field)
{
    m_bindings.append({box, field});
    connect(box, &QCheckBox::toggled, this,
            [this, field](bool on) { commit(field, on ? QStringLiteral("True") : QStringLiteral("False")); });
}

void HeaderBinder::bindShown(ui::NumberEdit* edit, const QString& field)
{
    // No signal is connected, so a shown-only binding never writes; load still fills it, and
    // setReadOnly leaves it as set here.
    Binding b{edit, field};
    b.shownOnly = true;
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    m_bindings.append(b);
}

void HeaderBinder::setWriter(const QString& field, std::function<void(const QVariant&)> writer)
{
    m_writers.insert(field, std::move(writer));
}

void HeaderBinder::show(const Binding& b)
{
    QWidget* w = b.editor;
    if (!w)
        return;
    const QVariant v = stored(b.field);
    if (auto* e = qobject_cast<ui::NumberEdit*>(w))
        e->setValue(v);
    else if (auto* e = qobject_cast<ui::DateEdit*>(w))
        e->setValue(v);
    else if (auto* e = qobject_cast<QLineEdit*>(w))
        e->setText(v.toString());
    else if (auto* e = qobject_cast<QPlainTextEdit*>(w)) {
        // The text is replaced only when it differs, so a reload does not reset the caret of an
        // unchanged box.
        if (e->toPlainText() != v.toString())
            e->setPlainText(v.toString());
    } else if (auto* e = qobject_cast<QTimeEdit*>(w))
        e->setTime(v.toTime());
    else if (auto* e = qobject_cast<ui::LookupCombo*>(w))
        e->setKey(v);
    else if (auto* e = qobject_cast<QCheckBox*>(w))
        e->setChecked(v.toString() == QLatin1String("True"));
}

// A box the user is typing in keeps what is typed: it is written when the user leaves it.
static bool beingTyped(QWidget* w)
{
    if (!w || !w->hasFocus())
        return false;
    if (auto* e = qobject_cast<ui::NumberEdit*>(w))
        return e->isBeingEdited();
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->isModified();
    return false;
}

void HeaderBinder::load()
{
    m_loading = true;
    for (const Binding& b : m_bindings) {
        // A box being typed in is skipped, so a header change from elsewhere does not wipe what
        // the user is entering; it is written when the user leaves it.
        if (beingTyped(b.editor))
            continue;
        const QSignalBlocker block(b.editor.data());
        show(b);
    }
    m_loading = false;
}

void HeaderBinder::setReadOnly(bool on)
{
    // Text boxes become read-only so their content can still be selected; every other kind of
    // widget is disabled.
    for (const Binding& b : m_bindings) {
        QWidget* w = b.editor;
        if (!w || b.shownOnly)
            continue;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            e->setReadOnly(on);
        else if (auto* e = qobject_cast<QPlainTextEdit*>(w))
            e->setReadOnly(on);
        else if (auto* e = qobject_cast<ui::LookupCombo*>(w))
            e->setEnabled(!on);
        else
            w->setEnabled(!on);
    }
}

QWidget* HeaderBinder::editorOf(const QString& field) const
{
    // Returns the first binding's widget for the field, or null when the field is unbound or its
    // widget is gone.
    for (const Binding& b : m_bindings)
        if (b.field == field)
            return b.editor;
    return nullptr;
}

LinesModel::LinesModel(Document* doc, QWidget* owner) : data::DataSetModel(doc->lines(), owner), m_doc(doc), m_owner(owner) {}

void LinesModel::setLock(const QString& lockedBy, const QStringList& lockedFields)
{
    m_lockedBy = lockedBy;
    m_lockedFields = QSet<QString>(lockedFields.begin(), lockedFields.end());
}

QString LinesModel::fieldOf(const QModelIndex& index) const
{
    // The grid's column carries its field name in the header's UserRole data.
    return headerData(index.column(), Qt::Horizontal, Qt::UserRole).toString();
}

bool LinesModel::lockedRow(int row) const
{
    // With no lockedBy name, no such column, or a null or 0 value, the row is not locked.
    if (m_lockedBy.isEmpty() || !dataSet() || !dataSet()->hasField(m_lockedBy))
        return false;
    const QVariant v = dataSet()->value(row, m_lockedBy);
    return !v.isNull() && v.toLongLong() != 0;
}

Qt::ItemFlags LinesModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    const QString field = fieldOf(index);
    // A cell is editable only while the document is open and not view-only, its field is in the
    // editable set, and it is not a locked field on a locked row. With lockedBy IRSALIYE_ID, a row
    // holding IRSALIYE_ID 7 keeps MIKTAR fixed but FIYAT editable.
    if (m_doc->isOpen() && !m_doc->isViewOnly() && m_editable.contains(field)
        && !(m_lockedFields.contains(field) && lockedRow(index.row())))
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant LinesModel::data(const QModelIndex& index, int role) const
{
    // Locked rows and rows the highlight function picks get a red foreground; every other role
    // goes to the base model.
    if (role == Qt::ForegroundRole && index.isValid()
        && (lockedRow(index.row()) || (m_red && dataSet() && m_red(dataSet(), index.row()))))
        return QBrush(Qt::red);
    return data::DataSetModel::data(index, role);
}

bool LinesModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // The same flags() check runs here, so a setData call that does not come from the view cannot
    // bypass the lock.
    if (role != Qt::EditRole || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QString field = fieldOf(index);
    // An unchanged value reports success to the view without a write.
    if (same(value, dataSet()->value(index.row(), field)))
        return true;
    // The value goes through the document and is read back from its lines; guarded's result tells
    // the view whether the write was accepted.
    return ui::guarded(m_owner, [&] { m_doc->setLineValue(index.row(), field, value); });
}

} // namespace documents
