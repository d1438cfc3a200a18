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
// - formatFixedFast, for |value| below 10 with 1 to 8 decimals (the trace's
//   figures): one 64 x 64-bit product, v * 10^decimals exactly to 27 bits
//   after the point (below 1; from 1 on, exactly), and the digits written at
//   fixed places (values below 2^-37 show as zeros without one). It
//   declines the values it cannot prove right this way (about one in 10^8:
//   those within 2^-27 of a unit of the last place below a half, where
//   stage 1 may carry onto the half) and every other value outside its
//   range.
// formatFixed takes the fast path where it applies and the exact one
// elsewhere; all three give the same text wherever they give one.
#pragma once

#include "digits.h"
#include "wide_multiply.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbel {

// The largest number of decimals formatFixed accepts; larger requests are
// treated as this many.
inline constexpr int kMaxFixedDecimals = 64;

// Room that any result needs: sign, 309 integer digits, point, decimals.
inline constexpr std::size_t kFixedTextCapacity = 1 + 309 + 1 + kMaxFixedDecimals;

// The same text by the exact path alone, for every value.
char* formatFixedExact(double value, int decimals, char* out);

// The same text by the fast path alone, or nullptr (with nothing promised of
// out) where the fast path does not apply or cannot prove its result.
inline char* formatFixedFast(double value, int decimals, char* out);

// Writes `value` with `decimals` digits after the point (0 to
// kMaxFixedDecimals; negative counts as 0) into out[0 .. kFixedTextCapacity)
// and returns one past the last character of the text. No terminating zero.
// Bytes after the text, within out[0 .. kFixedTextCapacity), may have been
// written too.
inline char* formatFixed(double value, int decimals, char* out)
{
    char* end = formatFixedFast(value, decimals, out);
    return end != nullptr ? end : formatFixedExact(value, decimals, out);
}

// ---------------------------------------------------------------------------
// The fast path, inline so that a caller with a fixed number of decimals
// gets it made for that number.
//
// For |v| < 1 the two-stage rule gives what rounding the exact value once,
// half up, to `decimals` places gives, except where stage 1 carries the
// value onto a half: v lies below a half H = (k + 1/2) * 10^-decimals and its
// 17-digit form is H or more. H has decimals + 1 places after the point, so
// for |v| < 1 it is one of the 17-digit forms, and that happens exactly where
// v is at most half a 17-digit unit below H. That unit is at most 10^-17,
// which is 10^(decimals - 17) <= 10^-9 in units of the last shown place. So,
// with f the fraction of v * 10^decimals that is cut off:
//   f >= 1/2            rounds up, by both rules;
//   f <  1/2 - 2^-27    rounds down, by both rules (2^-27 > 10^-9 / 2);
//   anything between    is left to the exact path, which settles it.
//
// v = m * 2^-s with s = 1075 - biased exponent; s is 53 or more below 1, and
// at most 89 here (smaller values show as zeros, and need no product).
// X = floor(m * 2^11 * 10^decimals * 2^27 / 2^64) = floor(v * 10^decimals *
// 2^(s - 26)) keeps every bit of v * 10^decimals from 2^(26 - s) up: the
// integer part above bit r = s - 26 (27 to 63), the fraction's first 27 bits
// below it, all that the decision above reads.
namespace fixed_detail {

// 10^0 to 10^19, every power of ten a 64-bit number holds.
struct Powers10 {
    std::uint64_t value[20];
};

constexpr Powers10 makePowers10()
{
    Powers10 t{};
    t.value[0] = 1;
    for (int i = 1; i < 20; ++i) {
        t.value[i] = t.value[i - 1] * 10;
    }
    return t;
}

inline constexpr Powers10 kPowers10 = makePowers10();
inline constexpr const std::uint64_t (&kPow10)[20] = kPowers10.value;

} // namespace fixed_detail

// The figure a value shows at 1 to 8 decimals: `shown` in units of the last
// place (after both stages of the rule; below 10^(decimals + 1), so one
// integer digit), and whether a minus sign comes first.
struct FixedFigure {
    std::uint64_t shown;
    bool negative;
};

// The figure of `value` at `decimals` places, as formatFixedFast makes it,
// or false where formatFixedFast gives no text (|value| of ten or more, or
// shown as 10 or more, not finite, decimals outside 1 to 8, or a figure it
// cannot prove). Where it is true, the text is the sign, the integer digit
// shown / 10^decimals, a point and the `decimals` digits of the rest.
inline bool fixedFigure(double value, int decimals, FixedFigure& figure);

namespace fixed_detail {

// Doubles whose bits lie below these (+0, the subnormals and the normals
// below 2^-37) show as zero at 1 to 8 decimals: such a value is below
// 10^-8 / 2, and its 17-digit form is too.
inline constexpr std::uint64_t kFastZeroBelow = std::uint64_t{986} << 52;

// The figure of a value from 1 up to 16 (biased exponents 1023 to 1026),
// or false where it cannot be proved or shows as 10 or more. From 1 up to 10
// the argument above holds as it is: the 17-digit unit is
// then 10^-16, 10^(decimals - 16) <= 10^-8 in units of the last place, and
// v * 10^decimals = m * 10^decimals * 2^-s with s = 1075 - biased from 49
// to 52 is one exact product of 80 bits, shifted.
inline bool fastFixedFromOne(std::uint64_t bits, int decimals, std::uint64_t& shown)
{
    using std::uint64_t;
    const int s = 1075 - static_cast<int>(bits >> 52);
    const uint64_t m = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const Product128 p = multiply64(m, kPow10[decimals]);
    const uint64_t whole = (p.hi << (64 - s)) | (p.lo >> s);
    const uint64_t fraction = p.lo & ((uint64_t{1} << s) - 1);
    const uint64_t half = uint64_t{1} << (s - 1);
    if (fraction < half && fraction >= half - (uint64_t{1} << (s - 27))) {
        return false; // f in [1/2 - 2^-27, 1/2): stage 1 may carry it onto a half
    }
    shown = whole + (fraction >= half ? 1 : 0);
    return shown < kPow10[decimals + 1];
}

// The fast path's figure for a non-negative double, `bits` its bits with the
// sign bit clear, at `decimals` places (1 to 8, not checked here), or false
// where the value is 10 or more or shows so, not finite, or its figure
// cannot be proved this way. For any other bits (a sign bit set) it returns
// false too.
inline bool fastFixedMagnitude(std::uint64_t bits, int decimals, std::uint64_t& shown)
{
    using std::uint64_t;
    assert(decimals >= 1 && decimals <= 8);
    if (bits < kFastZeroBelow) {
        shown = 0;
        return true;
    }
    // s = 1075 - biased runs from 53 to 89 for biased exponents 986 to 1022.
    const int biased = static_cast<int>(bits >> 52);
    if (biased > 1022) {
        // 1 or more: below 16 (and shown below 10) the exact product
        // settles it; larger, not finite, or a sign bit, not here.
        return biased <= 1026 && fastFixedFromOne(bits, decimals, shown);
    }
    const uint64_t m11 = (bits << 11) | (uint64_t{1} << 63); // m * 2^11, with the leading one
    const uint64_t x = multiply64(m11, kPow10[decimals] << 27).hi;
    const int r = 1049 - biased;             // s - 26
    const uint64_t fraction = x << (64 - r); // the cut-off fraction f, from its first bit on
    if ((fraction >> 37) == (uint64_t{1} << 26) - 1) {
        return false; // f in [1/2 - 2^-27, 1/2): stage 1 may carry it onto a half
    }
    shown = (x >> r) + (fraction >> 63);
    return true;
}

} // namespace fixed_detail

inline bool fixedFigure(double value, int decimals, FixedFigure& figure)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (static_cast<unsigned>(decimals - 1) > 7u) {
        return false;
    }
    const std::uint64_t magnitude = bits & ~(std::uint64_t{1} << 63);
    // A zero of either sign has no sign; every other negative value has one,
    // also where only zeros are shown: its bits are above those of -0.0.
    figure.negative = bits > (std::uint64_t{1} << 63);
    return fixed_detail::fastFixedMagnitude(magnitude, decimals, figure.shown);
}

namespace fixed_detail {

// The text of a figure from fixedFigure: sign, the integer digit, a point
// and the decimals; returns its end. out[0 .. 11) may be written.
inline char* putFastFixed(const FixedFigure& figure, int decimals, char* out)
{
    if (figure.negative) {
        *out++ = '-';
    }
    const std::uint64_t whole = figure.shown / kPow10[decimals];
    out[0] = static_cast<char>('0' + whole);
    out[1] = '.';
    const std::uint64_t rest = figure.shown - whole * kPow10[decimals];
    storeWord(eightDigits(static_cast<std::uint32_t>(rest * kPow10[8 - decimals])), out + 2);
    return out + 2 + decimals;
}

} // namespace fixed_detail

inline char* formatFixedFast(double value, int decimals, char* out)
{
    FixedFigure figure;
    if (!fixedFigure(value, decimals, figure)) {
        return nullptr;
    }
    return fixed_detail::putFastFixed(figure, decimals, out);
}

} // namespace orbel
