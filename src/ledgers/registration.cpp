#include "ledgers/registration.h"

#include "ledgers/stok_fis_registration.h"

namespace ledgers {

void registerWindows()
{
    registerReceiptEditors();
}

} // namespace ledgers
