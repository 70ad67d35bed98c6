/*
 * Hands the data layer lazily created, process-wide Firebird master, util and provider interfaces
 * plus one status object per thread, and converts engine exceptions into DbError carrying the
 * formatted text and codes.
 */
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
    // The holder disposes of its thread's status object when that thread ends.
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
    // The primary GDS code is the value right after a leading isc_arg_gds tag; any other layout
    // leaves it 0.
    long gds = (v && v[0] == isc_arg_gds) ? static_cast<long>(v[1]) : 0;
    const int sqlCode = v ? static_cast<int>(isc_sqlcode(v)) : 0;
    // A lost server may come wrapped in other codes; the user needs to hear it plainly.
    for (int i = 0; v && v[i] != isc_arg_end && i < 200; i += v[i] == isc_arg_cstring ? 3 : 2) {
        if (v[i] == isc_arg_gds && DbError::isConnectionLostCode(static_cast<long>(v[i + 1]))) {
            gds = static_cast<long>(v[i + 1]);
            return DbError(QStringLiteral("Veri tabanı sunucusuyla bağlantı kesildi. Yarım kalan işlem kaydedilmedi; "
                                          "ödemesi tamamlanmış satışlar kayıtlıdır.\nSunucu yeniden çalışınca programı kapatıp "
                                          "yeniden açın.\n\n")
                               + QString::fromUtf8(buf),
                           sqlCode, gds);
        }
    }
    return DbError(QString::fromUtf8(buf), sqlCode, gds);
}

} // namespace data::fb
