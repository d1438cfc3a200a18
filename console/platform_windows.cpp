#include "console/platform.h"

#include <windows.h>

#include <io.h>

namespace orbel {

void preparePlatform()
{
}

bool isConsole(std::FILE* stream)
{
    // A console handle has a console mode; files, pipes and NUL have none.
    const auto handle = reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream)));
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && GetConsoleMode(handle, &mode) != 0;
}

} // namespace orbel
