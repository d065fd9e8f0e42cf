// The one place where each area of the program registers its screens. An area adds its
// registration call here (registers::registerScreens(), vouchers::registerScreens(), ...).
#include "screens.h"

#include "core/startup.h"

namespace app {

void registerAllScreens()
{
    core::registerScreens();
}

} // namespace app
