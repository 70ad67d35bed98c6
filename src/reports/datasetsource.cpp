/*
 * Adapts a program dataset, or a query copied into memory, to the report engine's source
 * interface. DataSetSource either exposes every row or narrows the dataset to its current row,
 * which then appears as row 0.
 */
#include "reports/datasetsource.h"

#include "data/dataset.h"
#include "data/query.h"

namespace reports {

DataSetSource::DataSetSource(data::DataSet* dataSet, Rows rows) : dataSet_(dataSet), rows_(rows)
{
    if (dataSet_ && dataSet_->isOpen())
        dataSet_->fetchAllRows();
}

QStringList DataSetSource::fieldNames() const { return dataSet_ ? dataSet_->fieldNames() : QStringList(); }

int DataSetSource::rowCount() const
{
    if (!dataSet_ || !dataSet_->isOpen())
        return 0;
    if (rows_ == AllRows)
        return dataSet_->rowCount();
    const int current = dataSet_->currentRow();
    return current >= 0 && current < dataSet_->rowCount() ? 1 : 0;
}

// In CurrentRowOnly, report row 0 maps to the dataset's current row and any other row to -1.
int DataSetSource::datasetRow(int row) const { return rows_ == AllRows ? row : (row == 0 ? dataSet_->currentRow() : -1); }

QVariant DataSetSource::value(int row, int field) const
{
    if (!dataSet_ || !dataSet_->isOpen())
        return {};
    return dataSet_->value(datasetRow(row), field);
}

int DataSetSource::currentRow() const
{
    if (rows_ == CurrentRowOnly || !dataSet_)
        return 0;
    // AllRows reports the dataset's own position, with -1 (no current row) clamped to 0.
    return std::max(dataSet_->currentRow(), 0);
}

std::shared_ptr<report::MemorySource> querySource(data::Query& query)
{
    // An active query keeps its cursor, so rows already read are not copied.
    if (!query.isActive())
        query.exec();
    auto source = std::make_shared<report::MemorySource>(query.fieldNames(), QList<QVariantList>());
    while (query.next())
        source->appendRow(QVariantList(query.row().cbegin(), query.row().cend()));
    return source;
}

} // namespace reports
