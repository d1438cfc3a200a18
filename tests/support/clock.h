// Milliseconds of a monotonic clock, for the tests' timeouts.
#pragma once

#include <time.h>

namespace orbel::testing {

inline long long nowMs()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

} // namespace orbel::testing
