#include "console/platform.h"

#include <windows.h>

#include <cstdio>
#include <fcntl.h>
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
    // The C runtime's descriptors 0, 1 and 2 still hold handles of the console
    // given up: those that were console handles at start get handles of the
    // new console in their place. The handles are opened for reading and
    // writing, as GetConsoleMode needs, rather than as freopen would.
    const char* const devices[3] = {"CONIN$", "CONOUT$", "CONOUT$"};
    std::FILE* const streams[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd < 3; ++fd) {
        if (!g_consoleAtStart[fd]) {
            continue;
        }
        const HANDLE handle = CreateFileA(devices[fd], GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                          nullptr, OPEN_EXISTING, 0, nullptr);
        if (handle == INVALID_HANDLE_VALUE) {
            continue;
        }
        const int opened = _open_osfhandle(reinterpret_cast<intptr_t>(handle), _O_TEXT);
        if (opened < 0) {
            CloseHandle(handle);
            continue;
        }
        if (_dup2(opened, fd) == 0) {
            SetStdHandle(kStdHandles[fd], reinterpret_cast<HANDLE>(_get_osfhandle(fd)));
            std::clearerr(streams[fd]);
        }
        _close(opened);
    }
}

} // namespace orbel
