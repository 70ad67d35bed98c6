/*
 * Adapts a DataSet to Qt's table model by turning the dataset's signals into reset, row
 * insert/remove and dataChanged notifications, while data and headers are read straight from the
 * dataset. Row and column counts are cached here and changed only inside those notification pairs,
 * so a view's counts always match what it was told.
 */
#include "datasetmodel.h"

#include "dataset.h"

namespace data {

DataSetModel::DataSetModel(DataSet* ds, QObject* parent) : QAbstractTableModel(parent), m_ds(ds)
{
    // Taken at construction, so rows the dataset has already cached are counted from the start.
    m_columns = int(ds->fields().size());
    m_rows = ds->rowCount();
    connect(ds, &DataSet::aboutToReset, this, [this] { beginResetModel(); });
    connect(ds, &DataSet::reset, this, [this] {
        m_columns = int(m_ds->fields().size());
        m_rows = m_ds->rowCount();
        endResetModel();
    });
    // The model keeps its own row count so views hear of every change before they see it.
    connect(ds, &DataSet::rowsFetched, this, [this](int first, int last) {
        // The fetched range is inclusive and appended at the end, so the count becomes last + 1;
        // first 200 and last 399 give 400 rows.
        beginInsertRows({}, first, last);
        m_rows = last + 1;
        endInsertRows();
    });
    // Each insert or remove arrives as two dataset signals: the begin call belongs to the "about
    // to" signal, and the count changes only together with the end call.
    connect(ds, &DataSet::aboutToInsertRow, this, [this](int row) { beginInsertRows({}, row, row); });
    connect(ds, &DataSet::rowInserted, this, [this](int) {
        ++m_rows;
        endInsertRows();
    });
    connect(ds, &DataSet::aboutToRemoveRow, this, [this](int row) { beginRemoveRows({}, row, row); });
    connect(ds, &DataSet::rowRemoved, this, [this](int) {
        --m_rows;
        endRemoveRows();
    });
    connect(ds, &DataSet::rowChanged, this, [this](int row) {
        // Skips negative rows and field-less datasets so index() is never asked for column -1.
        if (row >= 0 && m_columns > 0)
            emit dataChanged(index(row, 0), index(row, m_columns - 1));
    });
}

int DataSetModel::columnOf(const QString& field) const { return m_ds ? m_ds->fieldIndex(field) : -1; }

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return (parent.isValid() || !m_ds) ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    if (!m_ds || !index.isValid())
        return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole)
        return m_ds->value(index.row(), index.column());
    return {};
}

bool DataSetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!m_ds || !index.isValid() || role != Qt::EditRole || m_ds->isReadOnly())
        return false;
    // setValue works on the dataset's current row, so that row is selected first; a browsing
    // dataset then starts editing it.
    m_ds->setCurrentRow(index.row());
    m_ds->setValue(m_ds->fields().at(index.column()).name, value);
    return true;
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && m_ds && section >= 0 && section < m_ds->fields().size()
        && (role == Qt::DisplayRole || role == Qt::UserRole))
        return m_ds->fields().at(section).name;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags DataSetModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    if (m_ds && !m_ds->isReadOnly())
        f |= Qt::ItemIsEditable;
    return f;
}

bool DataSetModel::canFetchMore(const QModelIndex& parent) const
{
    return !parent.isValid() && m_ds && m_ds->canFetchMore();
}

void DataSetModel::fetchMore(const QModelIndex& parent)
{
    if (parent.isValid() || !m_ds)
        return;
    // Each view request asks the dataset for 200 more rows.
    m_ds->fetchMore(200);
}

} // namespace data
