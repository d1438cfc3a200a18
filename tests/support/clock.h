// Milliseconds of a monotonic clock, for the tests' timeouts, and the one
// way a test waits for a condition: polled, up to a deadline.
#pragma once

#include <time.h>
#include <unistd.h>

namespace orbel::testing {

inline long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

// Polls `holds` every 20 ms until it is true or `timeoutMs` has passed;
// true where it held.
template <class Predicate>
bool eventually(Predicate holds, int timeoutMs = 10000)
{
    const long long deadline = nowMs() + timeoutMs;
    while (!holds()) {
        if (nowMs() > deadline) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

} // namespace orbel::testing
