#pragma once
// Reading the rows of given keys in a given order (the product index's results) with a DataSet.
#include <QList>

namespace data {

class DataSet;

// Instead of one cursor over its select, the dataset reads the rows of these keys (its key
// field's values), in this order: the select names "<key column> in (:RZ_KEYS)", and each
// block of keys (setFetchBlock) is one statement, prepared once and read as a view scrolls.
// Keys without a row are skipped; an empty list gives no rows. Closes the dataset; open() reads.
void setKeys(DataSet* ds, const QList<int>& keys);
// Back to the plain select.
void clearKeys(DataSet* ds);

} // namespace data
