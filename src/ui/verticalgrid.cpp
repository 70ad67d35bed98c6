/*
 * Presents one row of a source model as a two-column table with one row for each field: column 0
 * holds the caption and column 1 the field's value in source row m_row. refresh matches fields to
 * source columns by name and runs again whenever the source's structure changes. The value column
 * is repainted when the shown row's values change, when the shown row or read-only setting is
 * switched, and when a watched lookup or number format changes. Edits go back to the source
 * through setData. VerticalGrid wraps the model with a delegate that is given the field of each
 * value cell.
 */
#include "ui/verticalgrid.h"

#include "ui/lookup.h"

#include <QApplication>
#include <QHeaderView>

namespace ui {

VerticalGridModel::VerticalGridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

void VerticalGridModel::setSourceModel(QAbstractItemModel* model)
{
    for (const auto& c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_source = model;
    if (model) {
        m_connections << connect(model, &QAbstractItemModel::dataChanged, this,
                                 [this](const QModelIndex& tl, const QModelIndex& br) {
                                     // Only changes that touch the shown row matter, and then the
                                     // whole value column is repainted rather than just the
                                     // changed fields.
                                     if (m_row >= tl.row() && m_row <= br.row() && rowCount() > 0)
                                         emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
                                 });
        // Structural changes reset this model, because inserted or removed columns shift the
        // indexes that were resolved by name.
        m_connections << connect(model, &QAbstractItemModel::modelReset, this, &VerticalGridModel::refresh)
                      << connect(model, &QAbstractItemModel::layoutChanged, this, &VerticalGridModel::refresh)
                      << connect(model, &QAbstractItemModel::rowsInserted, this, &VerticalGridModel::refresh)
                      << connect(model, &QAbstractItemModel::rowsRemoved, this, &VerticalGridModel::refresh)
                      << connect(model, &QAbstractItemModel::columnsInserted, this, &VerticalGridModel::refresh)
                      << connect(model, &QAbstractItemModel::columnsRemoved, this, &VerticalGridModel::refresh);
    }
    refresh();
}

void VerticalGridModel::setFields(const QList<GridColumn>& fields)
{
    for (const auto& c : std::as_const(m_formatConnections))
        disconnect(c);
    m_formatConnections.clear();
    m_fields = fields;
    auto repaint = [this] {
        if (rowCount() > 0)
            emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
    };
    QSet<QObject*> watched;
    for (const GridColumn& f : std::as_const(m_fields)) {
        // A field with a lookup repaints on the lookup's changes; otherwise it repaints on its
        // number format's changes, if it has one.
        QObject* source = f.lookup ? static_cast<QObject*>(f.lookup.data()) : numberFormatOf(f);
        // Fields that share a lookup or format connect to it only once, so one change repaints
        // once.
        if (!source || watched.contains(source))
            continue;
        watched.insert(source);
        if (f.lookup)
            m_formatConnections << connect(f.lookup, &Lookup::changed, this, repaint);
        else
            m_formatConnections << connect(numberFormatOf(f), &store::NumberFormat::changed, this, repaint);
    }
    refresh();
}

void VerticalGridModel::refresh()
{
    beginResetModel();
    m_sourceColumn.clear();
    // m_sourceColumn runs parallel to m_fields. A -1 marks a field the source lacks, and that
    // field's value cell stays empty and read-only.
    for (const GridColumn& f : std::as_const(m_fields))
        m_sourceColumn << Lookup::columnOfField(m_source, f.field);
    endResetModel();
}

const GridColumn* VerticalGridModel::field(int row) const
{
    return row >= 0 && row < m_fields.size() ? &m_fields[row] : nullptr;
}

int VerticalGridModel::rowOfField(const QString& field) const
{
    for (int r = 0; r < m_fields.size(); ++r) {
        // Field names match case-insensitively, and the first matching row wins.
        if (m_fields[r].field.compare(field, Qt::CaseInsensitive) == 0)
            return r;
    }
    return -1;
}

void VerticalGridModel::setSourceRow(int row)
{
    m_row = row;
    // Switching the row keeps the field rows as they are and only repaints the values.
    if (rowCount() > 0)
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

void VerticalGridModel::setReadOnly(bool on)
{
    m_readOnly = on;
    if (rowCount() > 0)
        emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int VerticalGridModel::rowCount(const QModelIndex& parent) const
{
    // The table is flat, so no item has children.
    return parent.isValid() ? 0 : int(m_fields.size());
}

int VerticalGridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QModelIndex VerticalGridModel::sourceIndex(int row) const
{
    if (!m_source || row < 0 || row >= m_sourceColumn.size() || m_sourceColumn[row] < 0)
        return QModelIndex();
    return m_source->index(m_row, m_sourceColumn[row]);
}

QVariant VerticalGridModel::data(const QModelIndex& index, int role) const
{
    const GridColumn* f = field(index.row());
    if (!f)
        return QVariant();
    if (index.column() == 0) {
        switch (role) {
        // An empty caption falls back to the field name.
        case Qt::DisplayRole: return f->caption.isEmpty() ? f->field : f->caption;
        case Qt::BackgroundRole: return QApplication::palette().button();
        case Qt::TextAlignmentRole: return int(Qt::AlignLeft | Qt::AlignVCenter);
        default: return QVariant();
        }
    }
    const QModelIndex src = sourceIndex(index.row());
    switch (role) {
    // cellText builds the shown text from the raw EditRole value with the field's settings, so the
    // source's own display text is not used.
    case Qt::DisplayRole: return src.isValid() ? cellText(*f, src.data(Qt::EditRole)) : QString();
    // Editors get the raw source value.
    case Qt::EditRole: return src.data(Qt::EditRole);
    case Qt::TextAlignmentRole: return int(cellAlignment(*f));
    default: return QVariant();
    }
}

bool VerticalGridModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    // Because the check goes through flags, read-only fields and a read-only grid refuse values
    // set from code as well as from the editor.
    if (role != Qt::EditRole || index.column() != 1 || !(flags(index) & Qt::ItemIsEditable))
        return false;
    const QModelIndex src = sourceIndex(index.row());
    return src.isValid() && m_source->setData(src, value, Qt::EditRole);
}

Qt::ItemFlags VerticalGridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const GridColumn* def = field(index.row());
    // A cell is editable only in the value column, and only when neither the field nor the grid is
    // read-only and the source has the field.
    if (index.column() == 1 && def && !def->readOnly && !m_readOnly && sourceIndex(index.row()).isValid())
        f |= Qt::ItemIsEditable;
    return f;
}

VerticalGrid::VerticalGrid(QWidget* parent)
    : QTableView(parent)
    , m_model(new VerticalGridModel(this))
{
    setModel(m_model);
    // The delegate gets a field only for value cells, so caption cells are handled without one.
    setItemDelegate(new GridDelegate(
        [this](const QModelIndex& i) { return i.column() == 1 ? m_model->field(i.row()) : nullptr; }, this));
    horizontalHeader()->hide();
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Fixed row height: the font's line height plus 10 pixels.
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 10);
    horizontalHeader()->setStretchLastSection(true);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setWordWrap(false);
    // Refits the caption column whenever the fields or the source change, since refresh resets the
    // model.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { resizeColumnToContents(0); });
}

void VerticalGrid::setFields(const QList<GridColumn>& fields)
{
    m_model->setFields(fields);
    resizeColumnToContents(0);
    // Adds 16 pixels beyond the widest caption.
    setColumnWidth(0, columnWidth(0) + 16);
}

QVariant VerticalGrid::value(const QString& field) const
{
    const int r = m_model->rowOfField(field);
    // An unknown field gives an invalid QVariant; a known field gives the raw source value.
    return r < 0 ? QVariant() : m_model->index(r, 1).data(Qt::EditRole);
}

bool VerticalGrid::setValue(const QString& field, const QVariant& value)
{
    const int r = m_model->rowOfField(field);
    // Returns false for an unknown field, a locked one, one the source lacks, or a value the
    // source refuses.
    return r >= 0 && m_model->setData(m_model->index(r, 1), value, Qt::EditRole);
}

QString VerticalGrid::displayText(const QString& field) const
{
    const int r = m_model->rowOfField(field);
    return r < 0 ? QString() : m_model->index(r, 1).data(Qt::DisplayRole).toString();
}

void VerticalGrid::editField(const QString& field)
{
    const int r = m_model->rowOfField(field);
    if (r < 0)
        return;
    const QModelIndex i = m_model->index(r, 1);
    setCurrentIndex(i);
    // Moving there may have opened the editor already (the current-changed trigger).
    if (state() != QAbstractItemView::EditingState)
        edit(i);
}

} // namespace ui
