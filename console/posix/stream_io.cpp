#include "stream_io.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace orbel {

namespace {

// Waits until `fd` is ready for `events`, calling the hook before each
// wait. False where the wait itself failed; a descriptor that is in error or
// hung up counts as ready, so that the next read or write reports what
// happened. The hook looks at what the handlers of SIGCONT and SIGWINCH
// set with those signals blocked, and the wait lets them in only while it
// waits (ppoll): a resume or a resize that comes between the two still cuts
// the wait short.
bool waitUntilReady(int fd, short events)
{
    sigset_t wake;
    sigset_t before;
    sigemptyset(&wake);
    sigaddset(&wake, SIGCONT);
    sigaddset(&wake, SIGWINCH);
    for (;;) {
        ::sigprocmask(SIG_BLOCK, &wake, &before);
        callStreamHook();
        pollfd p{fd, events, 0};
        const int ready = ::ppoll(&p, 1, nullptr, &before);
        const int error = errno;
        ::sigprocmask(SIG_SETMASK, &before, nullptr);
        if (ready > 0) {
            return (p.revents & POLLNVAL) == 0;
        }
        if (ready < 0 && error != EINTR && error != EAGAIN) {
            return false;
        }
    }
}

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

bool writeAll(int fd, const char* bytes, std::size_t size)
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
            if (!waitUntilReady(fd, POLLOUT)) {
                return false;
            }
        } else {
            return false; // a real error; write(2) never returns 0 for bytes it was given
        }
    }
    return true;
}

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

long readSome(int fd, char* buffer, std::size_t size)
{
    // A descriptor open for writing only never becomes readable: the read
    // fails at once, as read(2) would.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags == -1 || (flags & O_ACCMODE) == O_WRONLY) {
        return -1;
    }
    // The wait comes first, so that a signal while the tool waits for an
    // answer reaches the hook (a read(2) would be restarted by the kernel
    // after a handler installed with SA_RESTART).
    for (;;) {
        if (!waitUntilReady(fd, POLLIN)) {
            return -1;
        }
        const ssize_t n = ::read(fd, buffer, size);
        if (n >= 0) {
            return static_cast<long>(n);
        }
        // Interrupted or would block: the wait at the top calls the hook and
        // waits again.
        if (errno != EINTR && !wouldBlock(errno)) {
            return -1;
        }
    }
}

} // namespace orbel
