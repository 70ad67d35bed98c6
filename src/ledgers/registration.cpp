#include "ledgers/registration.h"

namespace ledgers {

void registerWindows()
{
}

} // namespace ledgers
