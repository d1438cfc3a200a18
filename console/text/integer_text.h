// Whole numbers as the dialogue prints them: "%d", a minus sign where
// negative, no blanks.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbel {

// The most characters a signed 32-bit number takes: "-2147483648".
inline constexpr std::size_t kIntegerTextCapacity = 11;

// Writes value at out, which has room for kIntegerTextCapacity characters,
// and returns how many it wrote.
std::size_t formatInteger(std::int32_t value, char* out);

} // namespace orbel
