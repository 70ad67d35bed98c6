#include "ledgers/registration.h"
#include "ledgers/cari_fis_kit.h"

namespace ledgers {

void registerWindows()
{
    registerAccountCashReceipts();
}

} // namespace ledgers
