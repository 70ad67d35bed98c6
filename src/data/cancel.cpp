#include "cancel.h"

#include "database.h"
#include "fb.h"

namespace data {

void cancelOperation(Database* db)
{
    Firebird::IAttachment* att = db ? db->attachment() : nullptr;
    if (!att)
        return;
    try {
        fb::Status st;
        att->cancelOperation(&st, fb_cancel_raise);
    } catch (const Firebird::FbException&) {
        // nothing was running, or the statement has just ended
    }
}

} // namespace data
