// The trace row of one decoding step, as the dialogue prints it:
//   "%2d   %d    %1.8lf    %1.8lf\n"  with step, symbol, low, width
// The step number is right-aligned in two columns (wider numbers take the
// room they need), and low and width are printed by formatFixed with eight
// decimals.
//
// Rows are written straight into the caller's memory (the output buffer),
// each part once, by stores that nothing reads back soon after.
//
// Long runs print millions of rows that differ little, and the writer keeps
// what it needs to make the next row quickly:
// - the step number's text, counted up a digit at a time where a row follows
//   the one before, formatted anew otherwise;
// - for low and for width, the bits of the last value written; where a row's
//   value has the same bits, its text is copied from a kept copy, which is
//   made when a value first repeats (a value that changes at every row, as in
//   most traces, is formatted straight into the row and never copied);
// - for a settled run, many rows that differ only in their step number are
//   written in one call (writeRepeatedTraceRows).
// The rows are the same, byte for byte, as if each were formatted on its own.
#pragma once

#include "console/format_fixed.h"
#include "console/output.h"
#include "decoder/decoder.h"

#include <cstddef>
#include <cstdint>

namespace orbel {

// Room one row needs at the place it is written: the step (at most 11
// characters, a blank and a 16-byte copy of its digits), the symbol and the
// blanks, two numbers (each with the room formatFixed asks for) and the line
// end.
inline constexpr std::size_t kTraceRowCapacity = 17 + 3 + 1 + 4 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1;

// What the writer remembers of one of the two numbers of the last row.
struct LastFixed {
    std::uint64_t bits; // the value's bits, where `seen`
    bool seen;
    bool kept;          // text[0 .. length) holds the value's text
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
    LastFixed low;
    LastFixed width;
};

// Writes value as "%d" does (a minus sign where negative, no blanks) at out,
// which has room for 11 characters; returns how many it wrote.
std::size_t formatInteger(std::int32_t value, char* out);

// A writer that has written no row yet.
void startTraceRows(TraceRowWriter& writer);

// Writes the row of `step` at out, which has room for kTraceRowCapacity
// bytes (bytes after the row, within that room, may be written too), and
// returns one past its last character.
char* writeTraceRow(TraceRowWriter& writer, const DecodeStep& step, char* out);

// Appends to `out` the rows of the steps first.step to first.step + count - 1
// (count >= 0), each with first's symbol, low and width: the same bytes as
// writeTraceRow for each of them, with endPrint after each row, so that on a
// terminal every row is on the screen before the next is made.
// Precondition: first.step + count - 1 does not overflow.
void writeRepeatedTraceRows(TraceRowWriter& writer, const DecodeStep& first, std::int32_t count, Output& out);

} // namespace orbel
