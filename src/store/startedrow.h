#pragma once
#include <QVariant>

namespace data {
class DataSet;
}

namespace store {

// Takes back a row started by startDocument or startCard (store/newdocument.h) whose window
// never came up: a pending edit is cancelled and the row deleted. Throws nothing: it runs
// while the window's own error is on its way, which is the one worth showing.
void dropStartedRow(data::DataSet* ds, const QVariant& id) noexcept;

} // namespace store
