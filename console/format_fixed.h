// Fixed-point printing of doubles, exact to the last digit.
//
// formatFixed writes a double with a given number of decimals by a two-stage
// rule, both stages rounding half away from zero (half up in magnitude):
//   1. The exact decimal expansion of the value is cut to 17 significant
//      digits: where the 18th significant digit is 5 or more, the 17th is
//      raised by one, with carry. All digits after the 17th then count as 0.
//   2. That 17-digit form is cut to `decimals` places after the point: where
//      the first dropped digit is 5 or more, the last kept digit is raised by
//      one, with carry (which may add an integer digit).
// So 1/128 with 6 decimals is 0.007813, and the double nearest 0.101367875
// (a little below it) is 0.10136788 with 8: its 17-digit form is a half.
//
// The text is: a minus sign for a negative value (also where only zeros are
// shown: -0.000000), no sign for a zero of either sign; all integer digits
// (at least one); a point and exactly `decimals` digits (no point when
// decimals is 0). Never an exponent, a plus sign or digit grouping.
// Infinities print as "inf" and "-inf", NaN of either sign as "nan".
//
// The arithmetic is exact integer arithmetic: 128-bit products for values
// from 1e-10 up to 1e18, and a fixed-size big number for the rest. No heap,
// no locale, no floating-point operation on the value.
#pragma once

#include <cstddef>

namespace orbel {

// The largest number of decimals formatFixed accepts; larger requests are
// treated as this many.
inline constexpr int kMaxFixedDecimals = 64;

// Room that any result needs: sign, 309 integer digits, point, decimals.
inline constexpr std::size_t kFixedTextCapacity = 1 + 309 + 1 + kMaxFixedDecimals;

// Writes `value` with `decimals` digits after the point (0 to
// kMaxFixedDecimals; negative counts as 0) into out[0 .. kFixedTextCapacity)
// and returns one past the last character written. No terminating zero.
char* formatFixed(double value, int decimals, char* out);

} // namespace orbel
