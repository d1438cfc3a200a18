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
// The arithmetic is exact integer arithmetic, no heap, no locale, no
// floating-point operation on the value. Two paths give the text:
// - formatFixedExact, the reference and the fallback, for every double:
//   128-bit products for values from 1e-10 up to 1e18, and a fixed-size big
//   number for the rest.
// - formatFixedFast, for |value| below 1 with 1 to 8 decimals (the trace's
//   figures): one 64 x 64-bit product, v * 10^decimals exactly to 27 bits
//   after the point, and the digits written at fixed places. It declines the
//   values it cannot prove right this way (about one in 10^8: those within
//   2^-27 of a unit of the last place below a half, where stage 1 may carry
//   onto the half) and every other value outside its range.
// formatFixed takes the fast path where it applies and the exact one
// elsewhere; all three give the same text wherever they give one.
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
// and returns one past the last character of the text. No terminating zero.
// Bytes after the text, within out[0 .. kFixedTextCapacity), may have been
// written too.
char* formatFixed(double value, int decimals, char* out);

// The same text by the exact path alone, for every value.
char* formatFixedExact(double value, int decimals, char* out);

// The same text by the fast path alone, or nullptr (with nothing promised of
// out) where the fast path does not apply or cannot prove its result.
char* formatFixedFast(double value, int decimals, char* out);

} // namespace orbel
