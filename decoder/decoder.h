// Binary arithmetic decoder for a memoryless source of two symbols, 0 and 1.
//
// Given p(0), a code value x of xLength bits and a number of symbols, the
// decoder recovers the symbols one at a time: each step splits the current
// interval [low, low + width) in the proportion p(0) : p(1), takes the symbol
// whose part holds the code fraction F, and narrows the interval to that part.
//
// Contract of the whole module:
// - Every real is an IEEE 754 binary64 double, and every product and every sum
//   is rounded to double on its own, to nearest with ties to even. No fused
//   multiply-add, no wider intermediates. The arithmetic lives in decoder.cpp,
//   out of line, and the build compiles it with -ffp-contract=off (and SSE2
//   arithmetic on 32-bit x86): no includer's options can change it, and the
//   decoded symbols near F = 1 depend on it.
// - Nothing is validated. p(0) outside [0, 1], infinities and NaN run through
//   the same rule; a NaN boundary decodes as symbol 1.
// - Pure procedures over plain values: no input, output, heap or global state.
//   Separate runs share nothing.
//
// This header is the rule and nothing else. Where the order of steps and
// rows can be seen (at a terminal, each row on the screen before the next
// step), the dialogue runs decodeSymbols itself. Where the rows go into a
// buffer anyway (a file, a pipe), it runs decodeSymbolsInBatches of
// decoder/decode_runs.h instead, for speed: the same steps with the same
// result, 64 at a time, and the steps after the interval has stopped
// changing handed over as one stretch.
//
// The bits line is made from the steps, not from ResultWord::bits, which
// holds the first 32 symbols only: the dialogue records the symbols as they
// go by, as runs of equal symbols, and where that record overflows decodes
// the run again (the same input gives the same steps).
#pragma once

#include <cstdint>

namespace orbel {

// The two-symbol source. p[s] is the probability of symbol s, q[s] the
// cumulative probability of the symbols below s.
// Invariants (set by makeModel): p[1] == 1.0 - p[0] rounded once; q[0] == 0.0;
// q[1] is bit for bit the same double as p[0].
struct SourceModel {
    double p[2];
    double q[2];
};

// The decoder's current interval, from low up to low + width.
// Every decoding run starts from low 0.0 and width 1.0.
struct CodeInterval {
    double low;
    double width;
};

// What one decoding step hands to the caller: the step number (counted
// from 1), the symbol decoded, and the interval after the step's update.
struct DecodeStep {
    std::int32_t step;
    int symbol;
    double low;
    double width;
};

// The outcome of a run. bits holds the first 32 symbols: the symbol at
// position n (from 0, in decoding order) is bit n, so the first symbol is
// bit 0. Symbols past position 31 are not kept here; a caller that needs
// them takes them from the steps (a run is repeatable: same input, same
// steps). count is the number of steps taken.
struct ResultWord {
    std::uint32_t bits;
    std::int32_t count;
};

// Number of symbols a ResultWord keeps.
inline constexpr std::int32_t kResultWordCapacity = 32;

// p[0] = p0, p[1] = 1.0 - p0, q[0] = 0.0, q[1] = p0. Any double is accepted.
SourceModel makeModel(double p0);

// The code fraction F = x * 2^-xLength: the xLength bits of x read as binary
// digits after the point. Exact wherever the result is representable, for
// every xLength including negative ones (which scale up) and lengths beyond
// 30; otherwise rounded once to nearest: below the double range it is the
// nearest subnormal or zero, above it +-infinity.
double codeFraction(std::int32_t x, std::int32_t xLength);

// The decoding rule of one step, applied to `interval` in place. Returns the
// symbol: 0 when boundary = low + width * q[1] is at least F (a boundary equal
// to F gives 0), otherwise 1 (also for an unordered comparison). The new low
// is low + width * q[symbol] and the new width is width * p[symbol], both from
// the old width, each product and sum rounded on its own. Any doubles are
// accepted; `model` need not come from makeModel.
int decodeStep(const SourceModel& model, double F, CodeInterval& interval);

// The same step for a symbol that is given rather than decided: the
// encoder's step, which narrows `interval` in place to the part of `symbol`
// (0 or 1) by the very arithmetic of decodeStep, and returns the boundary
// it computed, low + width * q[1] of the interval before the step. So a
// decoder given F takes `symbol` at this step exactly when F <= boundary
// for symbol 0, and F > boundary (or the boundary is NaN) for symbol 1, and
// then holds the same interval after it.
double encodeStep(const SourceModel& model, int symbol, CodeInterval& interval);

// Invariants of a run, for p(0) in [0, 1] (so that p(1) and q(1) lie in
// [0, 1] too), after every step:
// - 0 <= width <= 1, and width never grows;
// - low never decreases, and low >= 0;
// - low + width <= 1 up to rounding: each step's part lies inside the
//   interval before it, except that the rounded boundary may stand a unit in
//   the last place off the exact one;
// - every boundary is >= 0, so an F of 0 or less decodes every symbol as 0.
// Outside [0, 1] nothing of this holds: widths may grow without bound or
// change sign, low may fall, and values may become infinite or NaN; the
// rule runs on all the same and a NaN boundary decodes as symbol 1.
//
// Decodes max(resultLength, 0) symbols of F under `model`, starting from the
// interval [0, 1). After each step it calls onStep(const DecodeStep&) once,
// in step order, and begins the next step only when onStep has returned.
// Constant time per step and constant memory whatever resultLength is.
// Returns the first 32 symbols and the count of steps taken: count equals
// resultLength when that is 0 or more, and is 0 when it is negative.
template <class OnStep>
ResultWord decodeSymbols(const SourceModel& model, double F, std::int32_t resultLength, OnStep&& onStep)
{
    CodeInterval interval{0.0, 1.0};
    ResultWord result{0u, 0};
    while (result.count < resultLength) {
        const int symbol = decodeStep(model, F, interval);
        result.count += 1;
        onStep(DecodeStep{result.count, symbol, interval.low, interval.width});
        if (symbol == 1 && result.count <= kResultWordCapacity) {
            result.bits |= std::uint32_t{1} << (result.count - 1);
        }
    }
    return result;
}

} // namespace orbel
