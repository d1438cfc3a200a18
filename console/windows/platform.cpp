#include "platform.h"

#include <windows.h>

#include "console_device.h"
#include "stream_io.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <io.h>

namespace orbel {

namespace {

// Which standard streams are to be bound to the tool's own console once it
// is open, by the standard handle they came from.
bool g_bindToNewConsole[3] = {false, false, false};
constexpr DWORD kStdHandles[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};

// The message box of an information notice: the information icon with a
// single OK button (the default, 0), and no other flag (no modality,
// default-button, topmost or foreground flag).
constexpr UINT kInformationNotice = MB_ICONINFORMATION | MB_OK;
static_assert(kInformationNotice == 0x40);

// Room for the notice's text and caption in UTF-16 with their closing zeros
// (Windows-1251 gives one unit for each byte; the notice is about 1.2 KB).
constexpr int kNoticeTextCapacity = 4096;
constexpr int kNoticeCaptionCapacity = 256;
constexpr UINT kWindows1251 = 1251;

// `text` (Windows-1251, ending in a zero byte) in UTF-16 with its zero, in
// wide[0 .. capacity). False where it cannot be done: Windows-1251 is not
// installed, or the text does not fit (which no notice of the tool's does).
bool fromWindows1251(const char* text, wchar_t* wide, int capacity)
{
    const int needed = MultiByteToWideChar(kWindows1251, 0, text, -1, nullptr, 0);
    assert(needed <= capacity && "the notice's text is longer than its buffer");
    if (needed <= 0 || needed > capacity) {
        return false;
    }
    return MultiByteToWideChar(kWindows1251, 0, text, -1, wide, capacity) == needed;
}

bool isTerminalHandle(HANDLE handle)
{
    DWORD mode = 0;
    return handle != nullptr && handle != INVALID_HANDLE_VALUE && GetFileType(handle) == FILE_TYPE_CHAR &&
           GetConsoleMode(handle, &mode) != 0;
}

// A standard handle as the process found it at start. A disk file or a pipe
// is where the user sent the stream, and it stays there. Every other stream
// moves to the tool's own console once it is open: a console handle belongs
// to the console that is given up, and a null or invalid handle, one of no
// known type, or a character device other than a console (the NUL device)
// has nothing to show the dialogue on. Those are what a process started
// detached from any console (DETACHED_PROCESS) gets in place of its streams.
bool bindsToNewConsole(HANDLE handle)
{
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) {
        return true;
    }
    const DWORD type = GetFileType(handle);
    return type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE;
}

// Ties `stream` to descriptor `fd`, which is open on `device`.
void tieToDescriptor(std::FILE* stream, int fd, [[maybe_unused]] const char* device)
{
#if defined(_UCRT) || defined(_MSC_VER)
    // The Universal C Runtime's FILE is opaque, and its freopen takes such a
    // stream: it then has a descriptor of its own on the device, which "r+"
    // opens for reading and writing.
    (void)fd;
    std::freopen(device, "r+", stream);
#else
    // msvcrt.dll's freopen refuses a stream without a descriptor, but its
    // FILE is a public structure (stdio.h) with the descriptor in _file.
    stream->_file = fd;
    std::clearerr(stream);
#endif
}

} // namespace

void preparePlatform()
{
    for (int i = 0; i < 3; ++i) {
        g_bindToNewConsole[i] = bindsToNewConsole(GetStdHandle(kStdHandles[i]));
    }
}

bool isTerminal(std::FILE* stream)
{
    return isTerminalHandle(reinterpret_cast<HANDLE>(_get_osfhandle(_fileno(stream))));
}

void leaveStartingConsole()
{
    FreeConsole();
}

void showNoticeBox(const char* text, const char* caption)
{
    // The text is Windows-1251, and MessageBoxA would read it in the
    // system's ANSI code page: on a Windows whose language for non-Unicode
    // programs is not Russian (Windows-1252 in Western Europe) the Russian
    // letters would show as Latin ones. The box is shown with the text and
    // caption turned into UTF-16 from Windows-1251 instead, whatever that
    // code page is. Where Windows-1251 is not installed, or a text does not
    // fit, the bytes go to MessageBoxA as they are.
    static wchar_t wideText[kNoticeTextCapacity];
    static wchar_t wideCaption[kNoticeCaptionCapacity];
    if (fromWindows1251(text, wideText, kNoticeTextCapacity) &&
        fromWindows1251(caption, wideCaption, kNoticeCaptionCapacity)) {
        MessageBoxW(nullptr, wideText, wideCaption, kInformationNotice);
        return;
    }
    MessageBoxA(nullptr, text, caption, kInformationNotice);
}

void openOwnConsole()
{
    AllocConsole();
    // The C runtime's descriptors 0, 1 and 2 still hold handles of the console
    // given up, or none at all: those get handles of the new console in their
    // place (see bindsToNewConsole). The handles are opened for reading and
    // writing, as GetConsoleMode needs, rather than as freopen would.
    const char* const devices[3] = {kConsoleInput, kConsoleOutput, kConsoleOutput};
    std::FILE* const streams[3] = {stdin, stdout, stderr};
    for (int fd = 0; fd < 3; ++fd) {
        if (!g_bindToNewConsole[fd]) {
            continue;
        }
        const HANDLE handle = openConsoleDevice(devices[fd]);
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
            // A process started without the stream has a FILE that the C
            // runtime tied to no descriptor at all (-2); it is tied to the
            // descriptor just bound.
            if (_fileno(streams[fd]) != fd) {
                tieToDescriptor(streams[fd], fd, devices[fd]);
            }
        }
        _close(opened);
    }
}

void endAfterFailure(const char* line, std::size_t size, bool outputLineOpen, void (*keyWait)())
{
    // A process has one console: where the output and standard error are
    // both a console, they are the same one.
    if (outputLineOpen && isTerminalHandle(reinterpret_cast<HANDLE>(_get_osfhandle(2)))) {
        writeAll(2, "\n", 1);
    }
    writeAll(2, line, size);
    if (keyWait != nullptr) {
        keyWait();
    }
    std::exit(1);
}

void endAfterClosedPipe()
{
    std::exit(1);
}

void prepareCommandLine() {}

void endCommandLineAfterClosedPipe(int status)
{
    std::exit(status);
}

} // namespace orbel
