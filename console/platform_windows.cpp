#include "console/platform.h"

#include <windows.h>

#include <cstdio>
#include <io.h>

namespace orbel {

namespace {

// Which standard streams were bound to the console at start, by the
// standard handle they came from.
bool g_consoleAtStart[3] = {false, false, false};
constexpr DWORD kStdHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

bool isConsoleHandle(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != 0;
}

} // namespace

void preparePlatform()
{
    for (int i = 0; i < 3; ++i) {
        g_consoleAtStart[i] = isConsoleHandle(GetStdHandle(kStdHandles[i]));
    }
}

bool isConsole(std::FILE* stream)
{
    return isConsoleHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

void freeConsole()
{
    FreeConsole();
}

void messageBox(const char* text, const char* caption, unsigned int type)
{
    MessageBoxA(nullptr, text, caption, type);
}

void allocConsole()
{
    AllocConsole();
    // The C runtime's streams still hold handles of the console given up:
    // those that were console streams are opened anew on the new console.
    std::FILE* const streams[3] = {stdin, stdout, stderr};
    const char* const devices[3] = {"CONIN$", "CONOUT$", "CONOUT$"};
    const char* const modes[3] = {"r", "w", "w"};
    for (int i = 0; i < 3; ++i) {
        if (!g_consoleAtStart[i]) {
            continue;
        }
        if (std::freopen(devices[i], modes[i], streams[i]) != nullptr) {
            SetStdHandle(kStdHandles[i], reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(streams[i]))));
        }
    }
}

} // namespace orbel
