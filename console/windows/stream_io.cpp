#include "stream_io.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <fcntl.h>
#include <io.h>
#include <stdlib.h>

namespace orbel {

namespace {

// Writes the bytes as they are, continuing after partial writes: 0, or the
// error code of the write that failed.
int writeHandle(HANDLE handle, const char* bytes, std::size_t size)
{
    while (size > 0) {
        const DWORD chunk = size > 0x10000000 ? 0x10000000 : static_cast<DWORD>(size);
        DWORD written = 0;
        if (!WriteFile(handle, bytes, chunk, &written, nullptr)) {
            const DWORD error = GetLastError();
            return error != 0 ? static_cast<int>(error) : ERROR_WRITE_FAULT;
        }
        if (written == 0) {
            // A non-blocking pipe that is full: give the reader a moment.
            Sleep(1);
            continue;
        }
        bytes += written;
        size -= written;
    }
    return 0;
}

// The system's text for `error` in `language`: its length, 0 where it has none.
std::size_t systemText(int error, WORD language, char* text, std::size_t capacity)
{
    const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                        static_cast<DWORD>(error), language, text, static_cast<DWORD>(capacity),
                                        nullptr);
    return length < capacity ? length : 0;
}

} // namespace

int writeAll(int fd, const char* bytes, std::size_t size)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    // The text goes out in pieces with CR before each LF: the platform's line
    // end, written here rather than by the C runtime's text mode, so that the
    // count of bytes written is always the count of bytes given.
    char piece[4096];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof piece) {
            if (const int error = writeHandle(handle, piece, used)) {
                return error;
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

bool isClosedPipe(int error)
{
    // A pipe whose reader closed it: being closed (ERROR_NO_DATA), broken, or
    // no longer connected (as wine reports it).
    return error == ERROR_NO_DATA || error == ERROR_BROKEN_PIPE || error == ERROR_PIPE_NOT_CONNECTED;
}

void describeError(int error, char* text, std::size_t capacity)
{
    // In English, as the tool's own words are, where the system has it.
    std::size_t end = systemText(error, MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US), text, capacity);
    if (end == 0) {
        end = systemText(error, MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), text, capacity);
    }
    if (end == 0) {
        const int written = std::snprintf(text, capacity, "error %d", error);
        end = written < 0 ? 0 : static_cast<std::size_t>(written) < capacity ? static_cast<std::size_t>(written)
                                                                             : capacity - 1;
    }
    // The system's texts end in a full stop and a line end.
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r' || text[end - 1] == ' ' || text[end - 1] == '.')) {
        --end;
    }
    text[end] = '\0';
}

long readSome(int fd, char* buffer, std::size_t size, int& error)
{
    const unsigned int count = size > 0x10000000 ? 0x10000000u : static_cast<unsigned int>(size);
    for (;;) {
        const int n = _read(fd, buffer, count);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        // A pipe in non-blocking mode (PIPE_NOWAIT) with nothing in it yet:
        // the answers are still to come, so wait a moment and read again.
        if (_doserrno != ERROR_NO_DATA) {
            error = _doserrno != 0 ? static_cast<int>(_doserrno) : ERROR_INVALID_HANDLE;
            return -1;
        }
        Sleep(1);
    }
}

namespace {

// A descriptor for the file CreateFileA opens with `access` and
// `disposition`, or -1 with the system's error code in `error`.
int openDescriptor(const char* path, DWORD access, DWORD share, DWORD disposition, int flags, int& error)
{
    const HANDLE handle = CreateFileA(path, access, share, nullptr, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        error = static_cast<int>(GetLastError());
        return -1;
    }
    const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(handle), flags | _O_BINARY);
    if (fd < 0) {
        error = ERROR_TOO_MANY_OPEN_FILES;
        CloseHandle(handle);
        return -1;
    }
    error = 0;
    return fd;
}

} // namespace

int openForReading(const char* path, int& error)
{
    return openDescriptor(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING, _O_RDONLY, error);
}

int createFile(const char* path, int& error)
{
    return openDescriptor(path, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, 0, error);
}

int closeFile(int fd)
{
    const HANDLE handle = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) {
        return ERROR_INVALID_HANDLE;
    }
    // FlushFileBuffers reports a write the system could not finish; the
    // descriptor and its handle are closed either way.
    const int error = FlushFileBuffers(handle) ? 0 : static_cast<int>(GetLastError());
    _close(fd);
    return error;
}

} // namespace orbel
