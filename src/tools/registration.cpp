#include "tools/registration.h"

namespace tools {

void registerWindows()
{
}

} // namespace tools
