// The trace row of one decoding step, as the dialogue prints it:
//   "%2d   %d    %1.8lf    %1.8lf\n"  with step, symbol, low, width
// The step number is right-aligned in two columns (wider numbers take the
// room they need), and low and width are printed by formatFixed with eight
// decimals.
//
// Long runs print millions of rows that differ little: the step number
// grows by one, and once the interval settles (the width reaches 0 or
// infinity, low stops changing) the rest of the row repeats. The writer keeps
// the text of the last row's parts and makes only what changed anew: the
// step number is counted up in its decimal text, and a value whose bits are
// those of the row before keeps its text. The rows are the same, byte for
// byte, as if each were formatted on its own.
#pragma once

#include "console/format_fixed.h"
#include "decoder/decoder.h"

#include <cstddef>
#include <cstdint>

namespace orbel {

// The longest row: an 11-character step, the symbol, the blanks, two
// numbers and the line end.
inline constexpr std::size_t kTraceRowCapacity = 11 + 3 + 1 + 4 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1;

// The text of one double with eight decimals, kept with the bits it is of.
struct CachedFixed {
    std::uint64_t bits;
    bool valid;
    std::size_t length;
    char text[kFixedTextCapacity];
};

struct TraceRowWriter {
    // The step number's text: every digit but the last in `stepPrefix`, the
    // last one apart, so that counting up rewrites the prefix only once in
    // ten rows.
    std::int32_t step;   // the step whose number is held; 0 before the first row
    std::size_t prefixLength;
    char stepPrefix[16]; // 10 used at most; copied 16 at a time
    int lastDigit;
    int symbol;          // the symbol, low and width that `tail` is made of
    bool tailValid;
    std::size_t tailLength;
    char tail[3 + 1 + 4 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1]; // everything after the step number
    CachedFixed low;
    CachedFixed width;
};

// Writes value as "%d" does (a minus sign where negative, no blanks) at out,
// which has room for 11 characters; returns how many it wrote.
std::size_t formatInteger(std::int32_t value, char* out);

// A writer that has written no row yet.
void startTraceRows(TraceRowWriter& writer);

// Writes the row of `step` at out (room for kTraceRowCapacity bytes) and
// returns one past its last character.
char* writeTraceRow(TraceRowWriter& writer, const DecodeStep& step, char* out);

} // namespace orbel
