/*
 * Calls showNotice between freeConsole and allocConsole, in that fixed order.
 */
#include "startup.h"

#include "notice.h"
#include "platform.h"

namespace orbel {

void runStartupSequence()
{
    freeConsole();
    showNotice();
    allocConsole();
}

} // namespace orbel
