#include "fb.h"

#include <ibase.h>

#include <QByteArray>

namespace data::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

Firebird::IStatus* threadStatus()
{
    struct Holder {
        Firebird::IStatus* status = master()->getStatus();
        ~Holder() { status->dispose(); }
    };
    thread_local Holder h;
    return h.status;
}

DbError toDbError(const Firebird::FbException& e)
{
    Firebird::IStatus* st = e.getStatus();
    char buf[4096];
    util()->formatStatus(buf, sizeof buf, st);
    const ISC_STATUS* v = st->getErrors();
    const long gds = (v && v[0] == isc_arg_gds) ? static_cast<long>(v[1]) : 0;
    const int sqlCode = v ? static_cast<int>(isc_sqlcode(v)) : 0;
    return DbError(QString::fromUtf8(buf), sqlCode, gds);
}

} // namespace data::fb
