#include "stream_io.h"

#include <windows.h>

#include <io.h>
#include <stdlib.h>

namespace orbel {

namespace {

// Writes the bytes as they are, continuing after partial writes.
bool writeHandle(HANDLE handle, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr)) {
            return false;
        }
        if (written == 0) {
            // A non-blocking pipe that is full: give the reader a moment.
            Sleep(1);
            continue;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

} // namespace

bool writeAll(int fd, const char* bytes, std::size_t size)
{
    callStreamHook();
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return false;
    }
    // The text goes out in pieces with CR before each LF: the platform's line
    // end, written here rather than by the C runtime's text mode, so that the
    // count of bytes written is always the count of bytes given.
    char piece[4096];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof piece) {
            if (!writeHandle(handle, piece, used)) {
                return false;
            }
            used = 0;
        }
        if (bytes[i] == '\n') {
            piece[used++] = '\r';
        }
        piece[used++] = bytes[i];
    }
    return writeHandle(handle, piece, used);
}

void openClosedStandardDescriptors()
{
}

long readSome(int fd, char* buffer, std::size_t size)
{
    callStreamHook();
    const unsigned int count = size > 0x10000000 ? 0x10000000u : static_cast<unsigned int>(size);
    for (;;) {
        const int n = _read(fd, buffer, count);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        // A pipe in non-blocking mode (PIPE_NOWAIT) with nothing in it yet:
        // the answers are still to come, so wait a moment and read again.
        if (_doserrno != ERROR_NO_DATA) {
            return -1;
        }
        Sleep(1);
    }
}

} // namespace orbel
