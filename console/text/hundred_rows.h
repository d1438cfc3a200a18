// The hundred rows of a settled stretch that a trace writer keeps, from
// which the stretch's rows are copied. (For speed only.)
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbel {

// many bytes, a few vector moves.
inline constexpr std::size_t kShortTail = 48;

// A hundred rows of a settled stretch, steps base to base + 99, that differ
// in their step alone: the rows of the next hundred with as many digits are
// these with the digits before the last two stored anew, one word a row.
// (For speed only.)
struct HundredRows {
    bool made;              // rows[] holds the hundred from `base`
    std::int32_t base;      // a multiple of 100, at least 100
    std::size_t leading;    // the digits of its steps before the last two
    std::size_t rowLength;  // the digits and the tail
    std::uint64_t own[100]; // row j's first word less the leading digits
    char rows[100 * (10 + kShortTail) + kShortTail];
};

} // namespace orbel
