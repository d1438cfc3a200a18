// The symbols of a run as runs of equal symbols, for writing the bits line
// without decoding the run again.
//
// Long traces have long runs of one symbol (a p(0) near 0 or 1 gives almost
// only the likelier symbol; a settled run repeats its last symbol to the
// end), so a few thousand runs hold millions of symbols. The record has a
// fixed size: where a run has more changes of symbol than it holds, it says
// so, and the caller decodes the symbols again instead. Memory stays the
// same whatever the length of the run.
#pragma once

#include <bit>
#include <cassert>
#include <cstdint>

namespace orbel {

struct SymbolRuns {
    static constexpr int kCapacity = 4096;
    int first;       // the symbol of the first run
    int count;       // runs recorded; the symbols alternate from run to run
    int last;        // the symbol of the last run; -1 before the first symbol
    bool overflowed; // more runs than kCapacity: the record is incomplete
    std::uint32_t length[kCapacity];
};

inline void startSymbolRuns(SymbolRuns& runs)
{
    runs.first = 0;
    runs.count = 0;
    runs.last = -1;
    runs.overflowed = false;
}

// Adds `repeat` (1 or more) symbols `symbol` (0 or 1) after those recorded.
inline void addSymbols(SymbolRuns& runs, int symbol, std::uint32_t repeat)
{
    assert((symbol == 0 || symbol == 1) && repeat >= 1);
    if (symbol == runs.last) {
        runs.length[runs.count - 1] += repeat; // at most 2^31 - 1 symbols in all
        return;
    }
    if (runs.count >= SymbolRuns::kCapacity) {
        runs.overflowed = true;
        runs.last = -1; // nothing more is recorded
        return;
    }
    if (runs.count == 0) {
        runs.first = symbol;
    }
    runs.length[runs.count++] = repeat;
    runs.last = symbol;
}

// Adds the first `count` (1 to 64) symbols of `symbols` (bit i the i-th),
// run by run.
inline void addSymbolBatch(SymbolRuns& runs, std::uint64_t symbols, int count)
{
    assert(count >= 1 && count <= 64);
    int at = 0;
    while (at < count) {
        const std::uint64_t rest = symbols >> at;
        const int symbol = static_cast<int>(rest & 1u);
        // The length of the run of `symbol` from bit `at`, within the count.
        int run = std::countr_zero(symbol != 0 ? ~rest : rest);
        if (run > count - at) {
            run = count - at;
        }
        addSymbols(runs, symbol, static_cast<std::uint32_t>(run));
        at += run;
    }
}

// The symbol of run i.
inline int runSymbol(const SymbolRuns& runs, int i)
{
    return (runs.first + i) & 1;
}

} // namespace orbel
