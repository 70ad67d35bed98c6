#pragma once
// Private to the data layer: Firebird OO API access and error conversion.
#include <firebird/Interface.h>

#include "dberror.h"

namespace data::fb {

Firebird::IMaster* master();
Firebird::IUtil* util();
Firebird::IProvider* provider();

// One status object per thread, reused: the counter's hot paths make several engine calls per scan.
Firebird::IStatus* threadStatus();

// Status wrapper that throws Firebird::FbException on error.
struct Status : Firebird::ThrowStatusWrapper {
    Status() : Firebird::ThrowStatusWrapper(threadStatus()) { init(); }
    Status(const Status&) = delete;
    Status& operator=(const Status&) = delete;
};

DbError toDbError(const Firebird::FbException& e);

// Runs f, turning engine exceptions into DbError.
template <class F>
auto call(F&& f) -> decltype(f())
{
    try {
        return f();
    } catch (const Firebird::FbException& e) {
        throw toDbError(e);
    }
}

} // namespace data::fb
