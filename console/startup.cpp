#include "console/startup.h"

#include "console/notice.h"
#include "console/platform.h"

namespace orbel {

void runStartupSequence()
{
    freeConsole();
    showNotice();
    allocConsole();
}

} // namespace orbel
