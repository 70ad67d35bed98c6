#pragma once
#include "dataset.h"

#include <utility>

namespace data {

// Sets the values of the row being edited (`fill`) and posts it. Whatever fails leaves the row
// as it was read (the edit is cancelled) and goes on to the caller, so a refused write never
// stays pending in the dataset for the next one to trip over.
template <class F>
void postOrCancel(DataSet* ds, F&& fill)
{
    try {
        std::forward<F>(fill)();
        ds->post();
    } catch (...) {
        if (ds->isEditing())
            ds->cancel();
        throw;
    }
}

inline void postOrCancel(DataSet* ds)
{
    postOrCancel(ds, [] {});
}

} // namespace data
