// Shortcuts for long decoding runs, on top of the rule of decoder.h: the same
// steps, sooner.
//
// A step depends only on the interval it starts from (the model and F stay
// fixed for a run). So once a step leaves the interval bit for bit as it
// found it, every later step repeats it: the same symbol, the same interval.
// Long runs settle so: the width reaches 0 or infinity and low stops changing,
// often after a few thousand steps. What follows is then known without
// computing it, and these procedures hand it on as one stretch.
//
// Nothing here does arithmetic on the interval other than through the rule
// in decoder.cpp.
#pragma once

#include "decoder.h"

#include <bit>
#include <cstdint>

namespace orbel {

// True where both intervals hold the same bits: a step from either gives
// the same symbol and the same new interval.
inline bool sameInterval(const CodeInterval& a, const CodeInterval& b)
{
    return std::bit_cast<std::uint64_t>(a.low) == std::bit_cast<std::uint64_t>(b.low) &&
           std::bit_cast<std::uint64_t>(a.width) == std::bit_cast<std::uint64_t>(b.width);
}

// The symbols of up to 64 consecutive steps.
inline constexpr int kSymbolWordCapacity = 64;

struct SymbolWord {
    std::uint64_t bits; // bit i is the symbol of the i-th step taken (from 0)
    int count;          // steps taken
    bool settled;       // the last step taken left the interval as it found it
};

// Applies decodeStep to `interval` `count` times (1 to kSymbolWordCapacity)
// and returns the symbols, in one call: for callers that want the symbols
// only. Stops early, after the first step that leaves the interval bit for
// bit unchanged (settled is then true, and every later step would repeat
// that step's symbol).
SymbolWord decodeSymbolWord(const SourceModel& model, double F, CodeInterval& interval, int count);

// The steps of decodeSymbols(model, F, resultLength, ...), with the same
// result, handed over in two ways: each step that is computed goes to
// onStep(const DecodeStep&), as decodeSymbols hands it, in step order and
// before the next step is computed; and where a step has left the interval
// unchanged, all the steps after it, up to resultLength, go to
// onRepeat(const DecodeStep& first, std::int32_t count) in one call: the
// steps first.step to first.step + count - 1, each with first's symbol, low
// and width. onRepeat is called at most once, last, with a count of 1 or more.
template <class OnStep, class OnRepeat>
ResultWord decodeInRuns(const SourceModel& model, double F, std::int32_t resultLength, OnStep&& onStep,
                        OnRepeat&& onRepeat)
{
    CodeInterval interval{0.0, 1.0};
    ResultWord result{0u, 0};
    while (result.count < resultLength) {
        const CodeInterval before = interval;
        const int symbol = decodeStep(model, F, interval);
        result.count += 1;
        onStep(DecodeStep{result.count, symbol, interval.low, interval.width});
        if (symbol == 1 && result.count <= kResultWordCapacity) {
            result.bits |= std::uint32_t{1} << (result.count - 1);
        }
        if (result.count < resultLength && sameInterval(before, interval)) {
            const std::int32_t first = result.count + 1;
            onRepeat(DecodeStep{first, symbol, interval.low, interval.width}, resultLength - result.count);
            if (symbol == 1) {
                for (std::int32_t position = first; position <= kResultWordCapacity && position <= resultLength;
                     ++position) {
                    result.bits |= std::uint32_t{1} << (position - 1);
                }
            }
            result.count = resultLength;
        }
    }
    return result;
}

} // namespace orbel
