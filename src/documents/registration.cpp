#include "documents/registration.h"

namespace documents {

void registerWindows()
{
}

} // namespace documents
