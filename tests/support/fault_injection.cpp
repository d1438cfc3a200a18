// A library preloaded into the tool (LD_PRELOAD) that makes its reads of
// descriptor 0 and its writes to descriptor 1 fail or fall short the way a
// signal or a non-blocking stream makes them, on cue:
//   ORBEL_FAIL_WRITES=N:E,N:E,...  the Nth write(2) to descriptor 1 (from 1)
//                                  fails with errno E (EINTR or EAGAIN),
//                                  writing nothing
//   ORBEL_SHORT_WRITES=SEED        every write to descriptor 1 takes only a
//                                  pseudo-random share of its bytes (at least 1)
//   ORBEL_FAIL_READS=N:E,...       the same for read(2) from descriptor 0
//   ORBEL_READ_AT_MOST=K           every read from descriptor 0 reads at most K
//                                  bytes
//   ORBEL_DELAY_WAITS_MS=M         every ppoll(2) with no timeout starts M
//                                  milliseconds late, to widen the moment
//                                  between looking at a signal's flag and the
//                                  wait
// Everything else goes straight to the C library.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

namespace {

using ReadCall = ssize_t (*)(int, void*, size_t);
using PpollCall = int (*)(pollfd*, nfds_t, const timespec*, const sigset_t*);
using WriteCall = ssize_t (*)(int, const void*, size_t);

// The errno for the Nth call, or 0, from a list like "2:EINTR,5:EAGAIN".
int failureFor(const char* variable, long call)
{
    const char* list = std::getenv(variable);
    while (list != nullptr && *list != '\0') {
        char* end = nullptr;
        const long n = std::strtol(list, &end, 10);
        if (end == list || *end != ':') {
            return 0;
        }
        const char* name = end + 1;
        const bool eintr = std::strncmp(name, "EINTR", 5) == 0;
        if (n == call) {
            return eintr ? EINTR : EAGAIN;
        }
        list = std::strchr(name, ',');
        if (list != nullptr) {
            ++list;
        }
    }
    return 0;
}

unsigned long g_random = 0;

size_t shortened(size_t size)
{
    static bool seeded = false;
    const char* seed = std::getenv("ORBEL_SHORT_WRITES");
    if (seed == nullptr || size <= 1) {
        return size;
    }
    if (!seeded) {
        g_random = std::strtoul(seed, nullptr, 10) * 2654435761UL + 1;
        seeded = true;
    }
    g_random = g_random * 6364136223846793005UL + 1442695040888963407UL;
    return 1 + static_cast<size_t>((g_random >> 33) % size);
}

} // namespace

extern "C" ssize_t write(int fd, const void* bytes, size_t size)
{
    static WriteCall next = reinterpret_cast<WriteCall>(dlsym(RTLD_NEXT, "write"));
    static long calls = 0;
    if (fd == 1) {
        const int failure = failureFor("ORBEL_FAIL_WRITES", ++calls);
        if (failure != 0) {
            errno = failure;
            return -1;
        }
        size = shortened(size);
    }
    return next(fd, bytes, size);
}

extern "C" ssize_t read(int fd, void* bytes, size_t size)
{
    static ReadCall next = reinterpret_cast<ReadCall>(dlsym(RTLD_NEXT, "read"));
    static long calls = 0;
    if (fd == 0) {
        const int failure = failureFor("ORBEL_FAIL_READS", ++calls);
        if (failure != 0) {
            errno = failure;
            return -1;
        }
        if (const char* most = std::getenv("ORBEL_READ_AT_MOST")) {
            const size_t limit = std::strtoul(most, nullptr, 10);
            if (limit > 0 && size > limit) {
                size = limit;
            }
        }
    }
    return next(fd, bytes, size);
}

extern "C" int ppoll(pollfd* fds, nfds_t count, const timespec* timeout, const sigset_t* mask)
{
    static PpollCall next = reinterpret_cast<PpollCall>(dlsym(RTLD_NEXT, "ppoll"));
    const char* delay = std::getenv("ORBEL_DELAY_WAITS_MS");
    if (delay != nullptr && timeout == nullptr) {
        const long ms = std::strtol(delay, nullptr, 10);
        timespec pause{ms / 1000, (ms % 1000) * 1000000L};
        while (nanosleep(&pause, &pause) != 0 && errno == EINTR) {
        }
    }
    return next(fds, count, timeout, mask);
}
