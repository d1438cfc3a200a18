#include "key_reader.h"

#include "terminal.h"

#include <cerrno>
#include <poll.h>
#include <time.h>
#include <unistd.h>

namespace orbel::posix {

namespace {

KeyEvent eventOf(KeyEventKind kind)
{
    KeyEvent e{};
    e.kind = kind;
    return e;
}

} // namespace

long long keyClockMs()
{
    timespec t{};
    ::clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

KeyReader makeKeyReader()
{
    KeyReader r{};
    return r;
}

KeyEvent readKeyEvent(KeyReader& r, long long deadlineMs)
{
    for (;;) {
        KeyEvent e{};
        if (takeKeySequence(r.buffer, false, e.sequence)) {
            e.kind = e.sequence.kind == KeyScan::key ? KeyEventKind::key : KeyEventKind::other;
            return e;
        }
        if (r.rawNext < r.rawEnd) {
            pushKeyByte(r.buffer, r.raw[r.rawNext++]);
            continue;
        }
        // A sequence whose time is up comes before any other event, so that
        // a storm of them cannot hold it back.
        int timeout = -1;
        if (r.buffer.count > 0) {
            const long long left = r.deadlineMs - keyClockMs();
            if (left <= 0) {
                takeKeySequence(r.buffer, true, e.sequence);
                e.kind = KeyEventKind::key;
                return e;
            }
            timeout = static_cast<int>(left);
        }
        if (deadlineMs >= 0) {
            long long left = deadlineMs - keyClockMs();
            if (left <= 0) {
                return eventOf(KeyEventKind::timedOut);
            }
            left = left > 60000 ? 60000 : left; // waited for again as it runs out
            timeout = timeout < 0 || left < timeout ? static_cast<int>(left) : timeout;
        }
        // The flags are looked at with the signals that set them held off,
        // and the wait lets them in, so none is missed between the two.
        pollfd p{terminalFd(), POLLIN, 0};
        int ready = 0;
        {
            WakeSignalsHeld held;
            if (takeResumed()) {
                takeResize();
                return eventOf(KeyEventKind::resumed);
            }
            if (takeResize()) {
                return eventOf(KeyEventKind::resized);
            }
            ready = held.wait(p, timeout);
        }
        if (ready < 0 && errno != EINTR && errno != EAGAIN) {
            return eventOf(KeyEventKind::gone);
        }
        if (ready <= 0) {
            continue; // interrupted (the flags are looked at above), or the deadline
        }
        const ssize_t n = ::read(p.fd, r.raw, sizeof r.raw);
        if (n < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) {
            continue;
        }
        if (n <= 0) {
            return eventOf(KeyEventKind::gone);
        }
        r.rawNext = 0;
        r.rawEnd = static_cast<std::size_t>(n);
        r.deadlineMs = keyClockMs() + kSequenceTimeoutMs;
    }
}

} // namespace orbel::posix
