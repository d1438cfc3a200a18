#include "stream_io.h"

#include "screen_record.h"
#include "stream_watch.h"
#include "terminal.h"
#include "typed_lines.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orbel {

namespace posix {

namespace {

StreamHook g_hook = nullptr;
int g_watchedOutput = -1;
int g_watchedInput = -1;
TypedLines g_typedAhead; // whole lines taken out of the watched input

// A character of the terminal's mode, -1 where unset.
int controlCharacter(const struct termios& mode, int index)
{
    const cc_t c = mode.c_cc[index];
    return c == static_cast<cc_t>(_POSIX_VDISABLE) ? -1 : c;
}

} // namespace

void setStreamHook(StreamHook hook)
{
    g_hook = hook;
}

void watchDialogueStreams(int outputFd, int inputFd)
{
    g_watchedOutput = outputFd;
    g_watchedInput = inputFd;
}

bool watchesDialogueOutput()
{
    return g_watchedOutput >= 0;
}

void dropLineBeingTyped()
{
    if (g_watchedInput < 0) {
        return;
    }
    static char typed[kTypedLinesCapacity];
    struct termios mode {};
    const long n = takeTypedInLineMode(g_watchedInput, typed, sizeof typed, mode);
    if (n <= 0) {
        return;
    }
    const LineEnds ends{controlCharacter(mode, VEOL),
                        (mode.c_lflag & IEXTEN) != 0 ? controlCharacter(mode, VEOL2) : -1,
                        controlCharacter(mode, VEOF)};
    keepWholeLines(g_typedAhead, ends, typed, static_cast<std::size_t>(n), dialogueScreen());
}

namespace {

// Whether whole lines taken out of `fd` remain to be read.
bool hasTypedAhead(int fd)
{
    return fd == g_watchedInput && hasKeptLines(g_typedAhead);
}

} // namespace

} // namespace posix

namespace {

void callStreamHook()
{
    if (posix::g_hook != nullptr) {
        posix::g_hook();
    }
}

// Waits until `fd` is ready for `events`, calling the hook before each
// wait. Returns 0, or the error code where the wait itself failed (EBADF:
// the descriptor is not open); a descriptor that is in error or
// hung up counts as ready, so that the next read or write reports what
// happened. The hook looks at what the handlers of SIGCONT and SIGWINCH
// set with those signals held off (WakeSignalsHeld), and the wait lets them
// in only while it waits: a resume or a resize that comes between the two
// still cuts the wait short.
int waitUntilReady(int fd, short events)
{
    for (;;) {
        pollfd p{fd, events, 0};
        int ready = 0;
        {
            posix::WakeSignalsHeld held;
            callStreamHook();
            if ((events & POLLIN) != 0 && posix::hasTypedAhead(fd)) {
                // The hook's redraw took whole lines out of the terminal:
                // they are there to read.
                return 0;
            }
            ready = held.wait(p, -1);
        }
        if (ready > 0) {
            return (p.revents & POLLNVAL) == 0 ? 0 : EBADF;
        }
        if (ready < 0 && errno != EINTR && errno != EAGAIN) {
            return errno;
        }
    }
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// writeAll, less the record of the dialogue's screen.
int writeEvery(int fd, const char* bytes, std::size_t size)
{
    callStreamHook();
    while (size > 0) {
        const ssize_t n = ::write(fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            callStreamHook();
        } else if (n < 0 && wouldBlock(errno)) {
            if (const int error = waitUntilReady(fd, POLLOUT)) {
                return error;
            }
        } else {
            // A real error; write(2) never returns 0 for bytes it was given.
            return n < 0 ? errno : EIO;
        }
    }
    return 0;
}

} // namespace

int writeAll(int fd, const char* bytes, std::size_t size)
{
    const int error = writeEvery(fd, bytes, size);
    if (fd == posix::g_watchedOutput) {
        posix::noteScreenText(posix::dialogueScreen(), bytes, size);
    }
    return error;
}

bool isClosedPipe(int error)
{
    return error == EPIPE;
}

void describeError(int error, char* text, std::size_t capacity)
{
    const char* reason = std::strerror(error);
    std::size_t length = std::strlen(reason);
    if (length >= capacity) {
        length = capacity - 1;
    }
    std::memcpy(text, reason, length);
    text[length] = '\0';
}

namespace posix {

void openClosedStandardDescriptors()
{
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) {
            continue;
        }
        // The lowest free number: this one, as those below it are open.
        const int opened = ::open("/dev/null", fd == 0 ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

} // namespace posix

long readSome(int fd, char* buffer, std::size_t size, int& error)
{
    // A descriptor open for writing only never becomes readable: the read
    // fails at once, as read(2) would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) {
        error = EBADF;
        return -1;
    }
    // The wait comes first, so that a signal while the tool waits for an
    // answer reaches the hook (a read(2) would be restarted by the kernel
    // after a handler installed with SA_RESTART).
    for (;;) {
        if ((error = waitUntilReady(fd, POLLIN)) != 0) {
            return -1;
        }
        if (posix::hasTypedAhead(fd)) {
            // Noted as echoed when they were kept.
            return takeKeptLine(posix::g_typedAhead, buffer, size);
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n == 0 && posix::isHungUpTerminal(fd)) {
            error = EIO;
            return -1;
        }
        if (n >= 0) {
            if (n > 0 && fd == posix::g_watchedInput) {
                // The terminal echoed what was typed: it is on the screen too.
                posix::noteEchoedText(posix::dialogueScreen(), buffer, static_cast<std::size_t>(n));
            }
            return static_cast<long>(n);
        }
        // Interrupted or would block: the wait at the top calls the hook and
        // waits again.
        if (errno != EINTR && !wouldBlock(errno)) {
            error = errno;
            return -1;
        }
    }
}

int openForReading(const char* path, int& error)
{
    int fd = -1;
    do {
        fd = ::open(path, O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

int createFile(const char* path, int& error)
{
    int fd = -1;
    do {
        fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    error = fd < 0 ? errno : 0;
    return fd;
}

int closeFile(int fd)
{
    // An interrupted close has closed the descriptor all the same (Linux):
    // it is not made again.
    if (::close(fd) != 0 && errno != EINTR) {
        return errno;
    }
    return 0;
}

} // namespace orbel
