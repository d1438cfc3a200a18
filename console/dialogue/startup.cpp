/*
 * Runs three steps in fixed order; showNotice blocks until dismissed.
 */
#include "startup.h"

#include "notice.h"
#include "platform.h"

namespace orbel {

void runStartupSequence()
{
    leaveStartingConsole();
    showNotice();
    openOwnConsole();
}

} // namespace orbel
