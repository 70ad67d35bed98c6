#include "ledgers/registration.h"

#include "ledgers/cari_fis_kit.h"
#include "ledgers/stok_fis_registration.h"

namespace ledgers {

void registerWindows()
{
    registerAccountCashReceipts();
    registerReceiptEditors();
}

} // namespace ledgers
