#pragma once
#include "report/datasource.h"

#include <QPointer>
#include <memory>

namespace data {
class DataSet;
class Query;
} // namespace data

namespace reports {

// One of the program's datasets as a report source. It reads the rows the dataset holds
// and never moves, re-opens or closes it, so a window's grid stays where the user left it.
// A dataset that is closed, or destroyed meanwhile, reads as empty.
class DataSetSource : public report::DataSource {
public:
    enum Rows {
        AllRows,        // every row; fields outside data bands come from the dataset's current row
        CurrentRowOnly, // just the row the dataset rests on (the company, the settings row)
    };

    // Rows not fetched yet are read now, so a report never stops at a grid's first block.
    explicit DataSetSource(data::DataSet* dataSet, Rows rows = AllRows);

    QStringList fieldNames() const override;
    int rowCount() const override;
    QVariant value(int row, int field) const override;
    int currentRow() const override;

private:
    int datasetRow(int row) const;

    QPointer<data::DataSet> dataSet_;
    Rows rows_;
};

// The rows of a select copied into memory: from the open cursor's next row on, or, when no
// cursor is open, from a fresh run of the statement with its parameters. The query can be
// closed or re-used afterwards.
std::shared_ptr<report::MemorySource> querySource(data::Query& query);

} // namespace reports
