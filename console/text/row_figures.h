// The figures of a trace row's two values at eight decimals, both at once,
// for the rows whose values are short: |v| below kShortFigureLimit, so one
// integer digit and eight decimals (nearly every row of a trace), and for
// the commonest of them, two values from 0 up to kBelowOneLimit. For speed
// only: they are the figures fixedFigure gives, and the rows are the same
// bytes either way.
//
// With SSE2 (every x86-64 processor, and the 32-bit x86 build, which
// computes in SSE2) both figures come from one register by the rounded
// product below, with no branch but the one that says whether both are
// settled; elsewhere, or where the build sets ORBEL_SCALAR_ROWS, the scalar
// twin takes fixedFigure for each. Tests compare the two.
//
// The rounded product: for |v| < 10, t = fl(|v| * 10^8) is within half a
// unit in its last place of the exact P = |v| * 10^8, which is below 2^30,
// so within 2^-24. Let N = floor(P). Rounding is monotone and N and N + 1
// are doubles, so n = trunc(t) is N, or N + 1 where t is N + 1 exactly;
// f = t - n is exact (Sterbenz, or t itself where n is 0). With n = N, f is
// within 2^-24 of P's fraction; with n = N + 1, f is 0 and P's fraction is
// at least 1 - 2^-24, which rounds up to n by both stages of formatFixed's
// rule. So, with the margin e = 2^-23:
//   f >= 1/2 + e   the fraction is above 1/2, and so is the value's 17-digit
//                  form (the half is one of those forms): the figure is
//                  n + 1;
//   f <  1/2 - e   the fraction is below 1/2 - 2^-24, further from the half
//                  than rounding to 17 digits moves a value below 10 (half a
//                  unit of the 17th digit, at most 10^-16 / 2, which is
//                  5 * 10^-9 of the last shown place): the figure is n;
//   anything between is declined (about 2 * 2^-23 of the values), and the
//   caller takes fixedFigure (which settles it, or declines in turn, and the
//   row is then written by the exact path).
// P is below 10^9, so n fits the 32-bit conversion; a lane outside the
// range converts to a marker that is never read, as that lane declines.
// Every operation is one IEEE double operation rounded to nearest, with
// subnormals kept (the build keeps products and sums apart and never sets
// flush-to-zero), so the figures are the same on every machine.
#pragma once

#include "format_fixed.h"
#include "row_layout.h"

#include <bit>
#include <cstdint>

#if !defined(ORBEL_SCALAR_ROWS) && (defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2))
#define ORBEL_ROWS_SSE2 1
#include <emmintrin.h>
#else
#define ORBEL_ROWS_SSE2 0
#endif

namespace orbel {

// 10^kRowDecimals, the scale of a row's figures: a double exactly.
inline constexpr double kRowScale = static_cast<double>(fixed_detail::kPow10[kRowDecimals]);
static_assert(kRowDecimals == 8, "the margins below are worked out for eight decimals");

// Values of smaller magnitude are short: their figures are below 10^9.
inline constexpr double kShortFigureLimit = 9.99999999;

// Values from 0 up to this show as "0." and eight digits: their figures are
// below 10^8.
inline constexpr double kBelowOneLimit = 0.99999999;

// The figures of a row's two values (in units of 10^-8) and their signs.
struct RowFigures {
    std::uint32_t low;
    std::uint32_t width;
    int negative; // bit 0: low shows a minus sign; bit 1: width does
};

// The scalar twins: fixedFigure for each value.
inline bool shortRowFiguresScalar(double low, double width, RowFigures& r)
{
    FixedFigure a, b;
    if (!(low > -kShortFigureLimit && low < kShortFigureLimit && width > -kShortFigureLimit &&
          width < kShortFigureLimit) ||
        !fixedFigure(low, kRowDecimals, a) || !fixedFigure(width, kRowDecimals, b)) {
        return false;
    }
    r.low = static_cast<std::uint32_t>(a.shown);
    r.width = static_cast<std::uint32_t>(b.shown);
    r.negative = (a.negative ? 1 : 0) | (b.negative ? 2 : 0);
    return true;
}

inline bool belowOneRowFiguresScalar(double low, double width, std::uint32_t& lowShown, std::uint32_t& widthShown)
{
    RowFigures r;
    if (!(low >= 0 && low < kBelowOneLimit && width >= 0 && width < kBelowOneLimit) ||
        !shortRowFiguresScalar(low, width, r)) {
        return false;
    }
    lowShown = r.low;
    widthShown = r.width;
    return true;
}

#if ORBEL_ROWS_SSE2

namespace row_detail {

// The figures of both lanes of `magnitude` by the rounded product, in
// 32-bit lanes 0 and 1 of `shown`; returns the movemask of the lanes where
// the value is below `limit` and its figure is settled. A lane below 0
// gives no figure worth reading: the caller declines it.
inline int settledFigures(__m128d magnitude, double limit, __m128i& shown)
{
    constexpr double kScale = kRowScale;
    constexpr double kMargin = 1.0 / (1 << 23);
    const __m128d inRange = _mm_cmplt_pd(magnitude, _mm_set1_pd(limit)); // false for NaN
    const __m128d t = _mm_mul_pd(magnitude, _mm_set1_pd(kScale));
    const __m128i n = _mm_cvttpd_epi32(t); // in 32-bit lanes 0 and 1
    const __m128d f = _mm_sub_pd(t, _mm_cvtepi32_pd(n));
    const __m128d up = _mm_cmpge_pd(f, _mm_set1_pd(0.5 + kMargin));
    const __m128d settled = _mm_or_pd(up, _mm_cmplt_pd(f, _mm_set1_pd(0.5 - kMargin)));
    // n + 1 where up (its lanes are all ones there).
    shown = _mm_sub_epi32(n, _mm_shuffle_epi32(_mm_castpd_si128(up), _MM_SHUFFLE(3, 2, 2, 0)));
    return _mm_movemask_pd(_mm_and_pd(inRange, settled));
}

inline std::uint32_t lane(__m128i shown, int i)
{
    return static_cast<std::uint32_t>(_mm_cvtsi128_si32(i == 0 ? shown : _mm_shuffle_epi32(shown, _MM_SHUFFLE(3, 2, 1, 1))));
}

} // namespace row_detail

// Both figures in the two lanes of one register, by the rounded product.
inline bool shortRowFiguresSse2(double low, double width, RowFigures& r)
{
    const __m128d v = _mm_set_pd(width, low);
    __m128i shown;
    if (row_detail::settledFigures(_mm_andnot_pd(_mm_set1_pd(-0.0), v), kShortFigureLimit, shown) != 3) {
        return false;
    }
    r.low = row_detail::lane(shown, 0);
    r.width = row_detail::lane(shown, 1);
    // A minus sign for every value below zero, also where only zeros are
    // shown; none for a zero of either sign.
    r.negative = _mm_movemask_pd(_mm_cmplt_pd(v, _mm_setzero_pd()));
    return true;
}

// The same for two values in [0, kBelowOneLimit) (a zero of either sign
// included), which need no sign.
inline bool belowOneRowFiguresSse2(double low, double width, std::uint32_t& lowShown, std::uint32_t& widthShown)
{
    const __m128d v = _mm_set_pd(width, low);
    __m128i shown;
    const int settled = row_detail::settledFigures(v, kBelowOneLimit, shown);
    if ((settled & _mm_movemask_pd(_mm_cmpge_pd(v, _mm_setzero_pd()))) != 3) {
        return false;
    }
    lowShown = row_detail::lane(shown, 0);
    widthShown = row_detail::lane(shown, 1);
    return true;
}

#endif

// ---------------------------------------------------------------------------
// Wide values: up to six integer digits, a sign or none, at eight decimals.
// The rows of a long trace whose interval lies outside [0, 1) (p(0) below
// zero: low falls below zero and width grows past one, by a factor of
// 1 - p(0) a step) come to these after some ten million steps, and stay.
//
// The figure of a value v from 1 up to 2^20 is exact: v = m * 2^-s with m
// below 2^53 and s = 1075 - biased exponent from 33 to 52, so v * 10^8 is
// the 80-bit product m * 10^8 shifted right by s, its integer part `whole`
// and its cut-off fraction f = fraction / 2^s. As for the short values, the
// two-stage rule rounds as the exact value rounds once, half up, except
// where the 17-digit form is carried onto a half H = (whole + 1/2) * 10^-8
// from below. H has at most 7 integer digits and 9 decimals, so it is one of
// the 17-digit forms, and the carry happens only where v lies within half a
// 17-digit unit below H. For v in [2^e, 2^(e + 1)) that unit is at most
// v * 10^-16 < 2^(e + 1) * 10^-16, and half of it is below 2^e * 10^-8 of the
// last shown place: 2^(e + s) * 10^-8 = 2^52 * 10^-8 (about 4.5 * 10^7) in
// units of `fraction`, for every exponent. So, with the margin 2^26 above
// that:
//   fraction >= half             the figure is whole + 1;
//   fraction <  half - 2^26      the figure is whole;
//   anything between is declined, and the row's value is formatted by
//   formatFixed.
// Below 1 the figure is fixedFigure's, which also gives every short value
// below 8 (and declines what it cannot prove, as here).

// Figures below this have at most six integer digits.
inline constexpr std::uint64_t kWideFigureEnd = fixed_detail::kPow10[kRowDecimals] * 1000000;

// The figure of `value` at eight decimals where it shows with at most six
// integer digits (and so |value| below 10^6) and can be proved; false
// otherwise (NaN and the infinities included).
inline bool wideFigure(double value, FixedFigure& figure)
{
    using std::uint64_t;
    const uint64_t bits = std::bit_cast<uint64_t>(value);
    const uint64_t magnitude = bits & ~(uint64_t{1} << 63);
    figure.negative = bits > (uint64_t{1} << 63); // as fixedFigure: no sign for a zero
    const int biased = static_cast<int>(magnitude >> 52);
    if (biased <= 1026) {
        // Below 8 fixedFigure settles it; from 8 up to 16 it gives the
        // figures below 10, and the product below those from 10 on.
        if (fixed_detail::fastFixedMagnitude(magnitude, kRowDecimals, figure.shown)) {
            return true;
        }
        if (biased < 1026) {
            return false;
        }
    } else if (biased > 1042) {
        return false; // 2^20 or more (seven integer digits or more), or not finite
    }
    const int s = 1075 - biased;
    const uint64_t m = (magnitude & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
    const Product128 p = multiply64(m, fixed_detail::kPow10[kRowDecimals]);
    const uint64_t whole = (p.hi << (64 - s)) | (p.lo >> s);
    const uint64_t fraction = p.lo & ((uint64_t{1} << s) - 1);
    const uint64_t half = uint64_t{1} << (s - 1);
    if (fraction < half && half - fraction <= (uint64_t{1} << 26)) {
        return false;
    }
    figure.shown = whole + (fraction >= half ? 1 : 0);
    return figure.shown < kWideFigureEnd;
}

// The figures of a row's two wide values (in units of 10^-8) and their
// signs.
struct WideFigures {
    std::uint64_t low;
    std::uint64_t width;
    int negative; // bit 0: low shows a minus sign; bit 1: width does
};

// The scalar twin: wideFigure for each value.
inline bool wideRowFiguresScalar(double low, double width, WideFigures& r)
{
    FixedFigure a, b;
    if (!wideFigure(low, a) || !wideFigure(width, b)) {
        return false;
    }
    r.low = a.shown;
    r.width = b.shown;
    r.negative = (a.negative ? 1 : 0) | (b.negative ? 2 : 0);
    return true;
}

#if ORBEL_ROWS_SSE2

// Both wide figures in the two lanes of one register, rounded to the
// nearest integer: for |v| below 10^6, t = fl(|v| * 10^8) is below 2^47 and
// within t * 2^-53 of P = |v| * 10^8 (10^8 is a double exactly). t + 2^52
// lies in [2^52, 2^53), where the doubles are the integers, so it is R +
// 2^52 with R the integer nearest t; R, and d = t - R, are exact. Where
// |d| < 1/2 - margin with margin = t * 2^-51 + 2^-40, P lies further than
// t * 2^-53 + 2^-54 (the rounding of 1/2 - margin) + half a 17-digit unit
// (at most P * 5 * 10^-17 in units of the last place, as for the wide
// figure above) from both halves around R, so both stages of formatFixed's
// rule give R; anything nearer a half is declined.
inline bool wideRowFiguresSse2(double low, double width, WideFigures& r)
{
    const __m128d v = _mm_set_pd(width, low);
    const __m128d magnitude = _mm_andnot_pd(_mm_set1_pd(-0.0), v);
    const __m128d inRange = _mm_cmplt_pd(magnitude, _mm_set1_pd(1e6)); // false for NaN
    const __m128d t = _mm_mul_pd(magnitude, _mm_set1_pd(kRowScale));
    const __m128d integers = _mm_set1_pd(0x1p52);
    const __m128d shifted = _mm_add_pd(t, integers);
    const __m128d d = _mm_andnot_pd(_mm_set1_pd(-0.0), _mm_sub_pd(t, _mm_sub_pd(shifted, integers)));
    const __m128d margin = _mm_add_pd(_mm_mul_pd(t, _mm_set1_pd(0x1p-51)), _mm_set1_pd(0x1p-40));
    const __m128d settled = _mm_cmplt_pd(d, _mm_sub_pd(_mm_set1_pd(0.5), margin));
    if (_mm_movemask_pd(_mm_and_pd(inRange, settled)) != 3) {
        return false;
    }
    alignas(16) std::uint64_t shown[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(shown),
                    _mm_sub_epi64(_mm_castpd_si128(shifted), _mm_castpd_si128(integers)));
    // 10^6 itself, and what rounds to it, has seven integer digits.
    if (shown[0] >= kWideFigureEnd || shown[1] >= kWideFigureEnd) {
        return false;
    }
    r.low = shown[0];
    r.width = shown[1];
    r.negative = _mm_movemask_pd(_mm_cmplt_pd(v, _mm_setzero_pd()));
    return true;
}

#endif

// The figures of low and width at eight decimals where both are wide (short
// ones included); false where either is not or its figure is left to
// formatFixed.
inline bool wideRowFigures(double low, double width, WideFigures& r)
{
#if ORBEL_ROWS_SSE2
    return wideRowFiguresSse2(low, width, r);
#else
    return wideRowFiguresScalar(low, width, r);
#endif
}

// The figures of low and width at eight decimals where both are short;
// false where either is not (NaN included) or its figure is left to
// fixedFigure.
inline bool shortRowFigures(double low, double width, RowFigures& r)
{
#if ORBEL_ROWS_SSE2
    return shortRowFiguresSse2(low, width, r);
#else
    return shortRowFiguresScalar(low, width, r);
#endif
}

// The figures of low and width where both lie in [0, kBelowOneLimit); false
// where either does not or its figure is left to fixedFigure.
inline bool belowOneRowFigures(double low, double width, std::uint32_t& lowShown, std::uint32_t& widthShown)
{
#if ORBEL_ROWS_SSE2
    return belowOneRowFiguresSse2(low, width, lowShown, widthShown);
#else
    return belowOneRowFiguresScalar(low, width, lowShown, widthShown);
#endif
}

} // namespace orbel
