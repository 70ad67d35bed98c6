/*
 * Turns a GridColumn's settings into cell text, alignment and an editor. The free functions follow
 * one order of precedence: a null value gives empty text, then a lookup wins, then a fixed
 * pattern, then the column format. GridDelegate asks its ColumnOf callback which column an index
 * belongs to and builds the editor from that column. It then moves values between editor and model
 * in Qt::EditRole, choosing the branch by the editor's actual type.
 */
#include "ui/gridcolumn.h"

#include "ui/dateedit.h"
#include "ui/lookupcombo.h"
#include "ui/numberedit.h"
#include "ui/turkish.h"

#include <QIntValidator>
#include <QLineEdit>

using store::NumberFormat;

namespace ui {

NumberFormat* numberFormatOf(const GridColumn& column)
{
    // The column's own format wins; otherwise the shared money or quantity format is used.
    if (column.format == ColumnFormat::Money)
        return column.numberFormat ? column.numberFormat : NumberFormat::money();
    if (column.format == ColumnFormat::Quantity)
        return column.numberFormat ? column.numberFormat : NumberFormat::quantity();
    return nullptr;
}

bool isNumeric(const GridColumn& column)
{
    // Lookup columns hold keys but show names, so they are never numeric, whatever their format
    // says.
    return !column.lookup
        && (column.format == ColumnFormat::Money || column.format == ColumnFormat::Quantity
            || column.format == ColumnFormat::Int);
}

QString cellText(const GridColumn& column, const QVariant& value)
{
    if (value.isNull() || !value.isValid())
        return QString();
    if (column.lookup)
        return column.lookup->nameOf(value);
    if (!column.pattern.isEmpty()) {
        bool ok = false;
        const double d = value.toDouble(&ok);
        // A value that does not convert to a number is shown as its plain text.
        return ok ? NumberFormat::formatPattern(d, column.pattern) : value.toString();
    }
    switch (column.format) {
    case ColumnFormat::Money:
    case ColumnFormat::Quantity: {
        bool ok = false;
        const double d = value.toDouble(&ok);
        return ok ? numberFormatOf(column)->format(d) : value.toString();
    }
    case ColumnFormat::Int: return QString::number(value.toLongLong());
    case ColumnFormat::Date: return formatDate(value.toDate());
    case ColumnFormat::Time: return formatTime(value.toTime());
    case ColumnFormat::DateTime: return formatDateTime(value.toDateTime());
    // Any non-empty value shows as six asterisks, whatever its length; an empty value shows
    // nothing.
    case ColumnFormat::Password: return value.toString().isEmpty() ? QString() : QStringLiteral("******");
    case ColumnFormat::Plain: break;
    }
    return value.toString();
}

Qt::Alignment cellAlignment(const GridColumn& column)
{
    if (column.alignment)
        return column.alignment;
    // With no alignment set, numeric columns align right and the rest left, both centred
    // vertically.
    return (isNumeric(column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter;
}

GridDelegate::GridDelegate(ColumnOf columnOf, QObject* parent)
    : QStyledItemDelegate(parent)
    , m_columnOf(std::move(columnOf))
{
}

QWidget* GridDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    const GridColumn* column = m_columnOf(index);
    // An index with no column gets the default editor.
    if (!column)
        return QStyledItemDelegate::createEditor(parent, option, index);
    if (column->lookup) {
        auto* combo = new LookupCombo(parent);
        combo->setLookup(column->lookup);
        // Clearable so a lookup cell can be set back to having no key.
        combo->setClearable(true);
        return combo;
    }
    switch (column->format) {
    case ColumnFormat::Money:
    case ColumnFormat::Quantity: return new NumberEdit(numberFormatOf(*column), parent);
    case ColumnFormat::Date: return new DateEdit(parent);
    case ColumnFormat::Password: {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        // This property is what lets setEditorData and setModelData tell the password editor apart
        // from the other line edits.
        edit->setProperty("passwordEditor", true);
        return edit;
    }
    case ColumnFormat::Int: {
        auto* edit = new QLineEdit(parent);
        // The validator is parented to the editor and deleted with it. setModelData recognises an
        // Int editor by its having a validator.
        edit->setValidator(new QIntValidator(edit));
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return edit;
    }
    // Plain, Time and DateTime columns fall back to the default editor.
    default: break;
    }
    return QStyledItemDelegate::createEditor(parent, option, index);
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    const QVariant value = index.data(Qt::EditRole);
    // The specific editor types are tested before the generic QLineEdit branches, and the password
    // editor before the plain one.
    if (auto* e = qobject_cast<NumberEdit*>(editor))
        e->setValue(value);
    else if (auto* e = qobject_cast<DateEdit*>(editor))
        e->setValue(value);
    else if (auto* e = qobject_cast<LookupCombo*>(editor))
        e->setKey(value);
    else if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->property("passwordEditor").toBool())
        e->clear();
    else if (auto* e = qobject_cast<QLineEdit*>(editor))
        e->setText(value.toString());
    else
        QStyledItemDelegate::setEditorData(editor, index);
}

void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const
{
    if (auto* e = qobject_cast<NumberEdit*>(editor))
        model->setData(index, e->value(), Qt::EditRole);
    else if (auto* e = qobject_cast<DateEdit*>(editor))
        model->setData(index, e->value(), Qt::EditRole);
    else if (auto* e = qobject_cast<LookupCombo*>(editor))
        model->setData(index, e->key(), Qt::EditRole);
    else if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->property("passwordEditor").toBool()) {
        // An empty password box leaves the model untouched, which keeps the stored password.
        if (!e->text().isEmpty())
            model->setData(index, e->text(), Qt::EditRole);
    } else if (auto* e = qobject_cast<QLineEdit*>(editor); e && e->validator())
        model->setData(index, e->text().isEmpty() ? QVariant() : QVariant(e->text().toLongLong()), Qt::EditRole);
    else
        QStyledItemDelegate::setModelData(editor, model, index);
}

} // namespace ui
