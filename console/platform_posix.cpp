#include "console/platform.h"
#include "console/terminal_posix.h"

#include <unistd.h>

namespace orbel {

void preparePlatform()
{
    posix::installSignalHandlers();
}

bool isConsole(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

} // namespace orbel
