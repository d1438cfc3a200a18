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
// - for low and for width, the bits of the last value writeTraceRow wrote;
//   where a row's value has the same bits, its text is copied from a kept
//   copy, which is made when a value first repeats (a value that changes at
//   every row, as in most traces, is formatted straight into the row and
//   never copied);
// - for a settled run, many rows that differ only in their step number are
//   written in one call (writeRepeatedTraceRows).
// Off a terminal the rows of a batch of steps are written in one call
// (writeTraceBatch), in a loop that holds the step's text and the values'
// digits in registers.
// The rows are the same, byte for byte, as if each were formatted on its own.
#pragma once

#include "format_fixed.h"
#include "output.h"
#include "decode_runs.h"
#include "decoder.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbel {

// Room one row needs at the place it is written: the step (at most 11
// characters, a blank and a 16-byte copy of its digits), the symbol and the
// blanks, two numbers (each with the room formatFixed asks for) and the line
// end.
inline constexpr std::size_t kTraceRowCapacity = 17 + 3 + 1 + 4 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1;

// The eight digits of the figures of a number that changes a little from
// row to row: where a figure differs from the last one made in its last two
// digits alone, the other six are taken from there.
struct RowDigits {
    std::uint64_t base;   // the last figure made less its last two digits
    std::uint64_t digits; // its digits, from eightDigits
};

// No figure is within 100 of this base, so the next figure is made in full.
inline constexpr RowDigits kNoDigits{std::uint64_t{1} << 63, 0};

// Makes in d.digits the eight digits of `shown` (below 10^8).
inline void makeRowDigits(RowDigits& d, std::uint64_t shown)
{
    const std::uint64_t lastTwo = shown - d.base;
    if (lastTwo < 100) {
        d.digits = (d.digits & 0x0000FFFFFFFFFFFFull) | (std::uint64_t{fixed_detail::kDigitPairs.pair[lastTwo]} << 48);
    } else {
        d.base = shown - shown % 100;
        d.digits = fixed_detail::eightDigits(static_cast<std::uint32_t>(shown));
    }
}

// What the writer remembers of one of the two numbers of the last row.
struct LastFixed {
    std::uint64_t bits; // the value's bits
    bool kept;          // text[0 .. length) holds the value's text
    std::size_t length;
    char text[kFixedTextCapacity];
    // The digits of the last value the fast path wrote as "0." and eight
    // digits (with or without a sign); kNoDigits after a value of another
    // form.
    RowDigits digits;
};

struct TraceRowWriter {
    // The step number's text: every digit but the last in `stepPrefix`, the
    // last one apart, so that counting up rewrites the prefix only once in
    // ten rows.
    std::int32_t step; // the step whose number is held; 0 before the first row
    std::size_t prefixLength;
    char stepPrefix[16]; // 10 used at most; copied 16 at a time
    int lastDigit;
    LastFixed low;
    LastFixed width;
};

// A writer that has written no row yet.
void startTraceRows(TraceRowWriter& writer);

// Writes the row of `step` at out, which has room for kTraceRowCapacity
// bytes (bytes after the row, within that room, may be written too), and
// returns one past its last character.
inline char* writeTraceRow(TraceRowWriter& writer, const DecodeStep& step, char* out);

// Appends to `out` the rows of the steps of `batch`, numbered from firstStep
// (at least 1; the last number does not overflow): the same bytes as
// writeTraceRow for each of them, with endPrint after the batch. Rows whose
// parts all take the common form (a step number of at most eight digits,
// low and width from 0 up to below 1 that show as "0." and eight digits) are
// made in one loop that keeps what it needs in registers; the others go
// through writeTraceRow.
void writeTraceBatch(TraceRowWriter& writer, std::int32_t firstStep, const StepBatch& batch, Output& out);

// Appends to `out` the rows of the steps first.step to first.step + count - 1
// (count >= 0), each with first's symbol, low and width: the same bytes as
// writeTraceRow for each of them, with endPrint after each row, so that on a
// terminal every row is on the screen before the next is made.
// Precondition: first.step + count - 1 does not overflow.
void writeRepeatedTraceRows(TraceRowWriter& writer, const DecodeStep& first, std::int32_t count, Output& out);

// ---------------------------------------------------------------------------
// The row writer's common case, inline: it runs once a row.
namespace trace_detail {

// The step number when it does not simply count up its last digit: a carry
// into the prefix, or a step that does not follow the one held.
void updateStepSlowly(TraceRowWriter& w, std::int32_t step);

// Formats `value` into the kept copy.
void keepFixed(LastFixed& c, double value);

// The step number of `step` in the writer: counted up from the one before
// where it follows it (both positive, their difference taken in unsigned
// arithmetic, which cannot overflow), otherwise formatted anew.
inline void updateStep(TraceRowWriter& w, std::int32_t step)
{
    if (w.lastDigit < 9 && w.step > 0 && step > 0 &&
        static_cast<std::uint32_t>(step) - static_cast<std::uint32_t>(w.step) == 1u) {
        ++w.lastDigit;
        w.step = step;
        return;
    }
    updateStepSlowly(w, step);
}

// Writes the step number's text at out ("%2d": a blank before a single
// digit) and returns its end.
inline char* putStep(const TraceRowWriter& w, char* out)
{
    if (w.prefixLength == 0) {
        *out++ = ' ';
    }
    // A copy of a fixed size, one vector move; the room reserved for a row
    // holds what it writes past the prefix.
    std::memcpy(out, w.stepPrefix, sizeof w.stepPrefix);
    out += w.prefixLength;
    *out++ = static_cast<char>('0' + w.lastDigit);
    return out;
}

// Copies a kept text: texts up to 16 bytes (all of |value| < 10^7) as one
// vector move.
inline char* putKept(const LastFixed& c, char* out)
{
    if (c.length <= 16) {
        std::memcpy(out, c.text, 16);
    } else {
        std::memcpy(out, c.text, c.length);
    }
    return out + c.length;
}

// Writes the text of `value` at out and returns its end: copied where the
// last value had the same bits (kept from then on), made straight into place
// otherwise. (Before the first row `bits` is 0 with nothing kept: a first
// value of 0.0 is then formatted into the kept copy, which is right.)
inline char* putFixed(LastFixed& c, double value, char* out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (c.bits == bits) {
        if (!c.kept) {
            keepFixed(c, value);
        }
        return putKept(c, out);
    }
    c.bits = bits;
    c.kept = false;
    fixed_detail::FastFixed figure;
    if (!fixed_detail::fastFixedFigure(bits, 8, figure)) {
        c.digits = kNoDigits;
        return formatFixedExact(value, 8, out);
    }
    if (figure.shown >= 100000000u) { // rounded up to one
        c.digits = kNoDigits;
        return fixed_detail::putFastFixed(figure, 8, out);
    }
    // Eight decimals: the sign, "0.", then the digits (which do not depend
    // on the sign).
    makeRowDigits(c.digits, figure.shown);
    if (figure.negative) {
        *out++ = '-';
    }
    out[0] = '0';
    out[1] = '.';
    fixed_detail::putEightDigits(c.digits.digits, out + 2);
    return out + 10;
}

// "   S    ": the blanks and the symbol between the step and low.
inline char* putSymbol(int symbol, char* out)
{
    std::memcpy(out, symbol != 0 ? "   1    " : "   0    ", 8);
    return out + 8;
}

} // namespace trace_detail

inline char* writeTraceRow(TraceRowWriter& w, const DecodeStep& step, char* out)
{
    using namespace trace_detail;
    updateStep(w, step.step);
    out = putStep(w, out);
    out = putSymbol(step.symbol, out);
    out = putFixed(w.low, step.low, out);
    std::memcpy(out, "    ", 4);
    out += 4;
    out = putFixed(w.width, step.width, out);
    *out++ = '\n';
    return out;
}

} // namespace orbel
