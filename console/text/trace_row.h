// The trace row of one decoding step, as the dialogue prints it:
//   kTraceRowFormat, "%2d   %d    %1.8lf    %1.8lf\n", with step, symbol,
//   low and width
// The step number is right-aligned in two columns (wider numbers take the
// room they need), and low and width are written by formatFixed with eight
// decimals.
//
// Rows are written into the caller's memory, each part once, by stores that
// nothing reads back soon after. Every writer below makes a row of the same
// parts (the step's text, the symbol and blanks, the two values, the line
// end), from the same primitives:
// - StepText, the step number's text, set from a number or counted up a
//   digit at a time where a row follows the one before (followsStep says
//   where);
// - ValueText, what the writer keeps of one of the two values: its text,
//   copied where the next row's value has the same bits, and its digits,
//   of which only the last two are made anew where a value moves a little;
// - the layout constants below, which the fast stores are checked against.
// The writers differ only in how much of a row they know to be the same as
// the row before: writeTraceRow knows nothing; writeTraceBatch writes the
// rows whose values are short (a sign, one integer digit and eight
// decimals, as nearly every value of a trace is) or wide (up to six integer
// digits, as in a long trace outside [0, 1)) with word stores in one loop; writeRepeatedTraceRows writes rows that differ in the step alone,
// and whole hundreds of them as copies of the hundred before.
//
// The plain form of a row is writeReferenceRow: formatInteger and
// formatFixed, part after part. Built with ORBEL_REFERENCE_ROWS, every
// writer writes each row so, and the tests compare the two builds' output.
// The names that exist for speed only: StepText's counting up (countUp,
// countUpSlowly, followsStep, moveStepTo); RowDigits, kNoDigits,
// makeRowDigits, shortValueOf, wideHead and wordValue; ValueText's kept text
// (keepValue, putKept); HundredRows and kShortTail; all of row_figures.h;
// and, in trace_row.cpp, writeCommonRows with its constants and
// writeShortStretch with makeHundred and moveHundred.
//
// The rows are the same, byte for byte, as if each were formatted on its own.
#pragma once

#include "format_fixed.h"
#include "integer_text.h"
#include "row_figures.h"
#include "decode_runs.h"
#include "decoder.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef ORBEL_REFERENCE_ROWS
#define ORBEL_REFERENCE_ROWS 0
#endif

namespace orbel {

// Every row written by writeReferenceRow (a build switch, for the tests).
inline constexpr bool kReferenceRows = ORBEL_REFERENCE_ROWS != 0;

// ---------------------------------------------------------------------------
// The row's layout, stated once.
inline constexpr char kTraceRowFormat[] = "%2d   %d    %1.8lf    %1.8lf\n";
inline constexpr std::size_t kStepMinWidth = 2; // blanks before a shorter step number
inline constexpr char kBeforeSymbol[] = "   ";
inline constexpr char kBeforeValue[] = "    "; // before low and before width
inline constexpr int kRowDecimals = 8;
inline constexpr char kRowEnd = '\n';

namespace trace_detail {

constexpr std::size_t textLength(const char* text)
{
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// The format the constants above spell, for the check below.
struct FormatText {
    char text[64];
    std::size_t length;
    constexpr void add(const char* part)
    {
        for (std::size_t i = 0; part[i] != '\0'; ++i) {
            text[length++] = part[i];
        }
    }
    constexpr void add(char c) { text[length++] = c; }
};

constexpr bool layoutSpellsFormat()
{
    FormatText f{{}, 0};
    f.add('%');
    f.add(static_cast<char>('0' + kStepMinWidth));
    f.add('d');
    f.add(kBeforeSymbol);
    f.add("%d");
    for (int value = 0; value < 2; ++value) {
        f.add(kBeforeValue);
        f.add("%1.");
        f.add(static_cast<char>('0' + kRowDecimals));
        f.add("lf");
    }
    f.add(kRowEnd);
    if (f.length != textLength(kTraceRowFormat)) {
        return false;
    }
    for (std::size_t i = 0; i < f.length; ++i) {
        if (f.text[i] != kTraceRowFormat[i]) {
            return false;
        }
    }
    return true;
}

} // namespace trace_detail

static_assert(trace_detail::layoutSpellsFormat(), "the row's layout constants spell kTraceRowFormat");

inline constexpr std::size_t kBeforeSymbolLength = trace_detail::textLength(kBeforeSymbol);
inline constexpr std::size_t kBeforeValueLength = trace_detail::textLength(kBeforeValue);

// The room StepText's stores take: two words.
inline constexpr std::size_t kStepTextRoom = 16;

// Room one row needs at the place it is written: the step's stores, the
// symbol with the blanks around it, two numbers (each with the room
// formatFixed asks for, which holds a kept text's copy too) and the line end.
inline constexpr std::size_t kTraceRowCapacity =
    kStepTextRoom + kBeforeSymbolLength + 1 + 2 * (kBeforeValueLength + kFixedTextCapacity) + 1;

// ---------------------------------------------------------------------------
// The primitives.

// The step number's text as the row shows it ("%2d", at most 11
// characters), in two words: character i in byte i of lo (i < 8) or of hi
// (i >= 8), on every machine.
struct StepText {
    std::uint64_t lo;
    std::uint64_t hi;
    std::size_t length;
    std::int32_t step;   // the number; 0 before the first row
    int untilCarry;      // how often the last digit counts up before a carry (-1: never, for step <= 0)
    std::uint64_t loOne; // 1 in the last character where it is in lo, else 0
    std::uint64_t hiOne; // the same for hi
};

// The text of `step`, made anew.
void setStep(StepText& s, std::int32_t step);

// The text of s.step + 1 where the last digit is 9 or step <= 0 (the
// carry, or a number made anew).
void countUpSlowly(StepText& s);

// The text of s.step + 1 (precondition: s.step is not the largest 32-bit
// number).
inline void countUp(StepText& s)
{
    if (s.untilCarry > 0) {
        --s.untilCarry;
        ++s.step;
        s.lo += s.loOne;
        s.hi += s.hiOne;
        return;
    }
    countUpSlowly(s);
}

// Whether `step` follows the step of s (both positive; their difference is
// taken in unsigned arithmetic, which cannot overflow): the one place that
// decides whether a step's text is counted up or made anew.
inline bool followsStep(const StepText& s, std::int32_t step)
{
    return s.step > 0 && step > 0 && static_cast<std::uint32_t>(step) - static_cast<std::uint32_t>(s.step) == 1u;
}

// The text of `step`: kept where it is the one held (a writer may hold the
// step of the row it writes next), counted up where it follows it, made
// anew otherwise.
inline void moveStepTo(StepText& s, std::int32_t step)
{
    if (s.step == step && step != 0) {
        return;
    }
    if (followsStep(s, step)) {
        countUp(s);
    } else {
        setStep(s, step);
    }
}

// Writes the step's text at out (kStepTextRoom bytes are written) and
// returns its end.
inline char* putStep(const StepText& s, char* out)
{
    storeWord(s.lo, out);
    storeWord(s.hi, out + 8);
    return out + s.length;
}

// The digits of the figures of a number that changes a little from row to
// row: where a figure differs from the last one made in its last two digits
// alone, the other six are taken from there. (For speed only.)
// The same for the head of a wide value (sign, integer digits, point),
// which changes far more seldom than its digits.
struct RowDigits {
    std::uint64_t base;   // the last figure made less its last two digits
    std::uint64_t digits; // its digits, from eightDigits
    std::uint64_t wide;   // 2 * the integer part + the sign of the last wide head made
    std::uint64_t head;   // that head (wideHead)
    std::size_t headLength;
};

// No figure is within 100 of this base, and no wide head has this key, so
// the next figure and head are made in full.
inline constexpr RowDigits kNoDigits{std::uint64_t{1} << 63, 0, ~std::uint64_t{0}, 0, 0};

// Makes in d.digits the eight digits of `shown` (below 10^8).
inline void makeRowDigits(RowDigits& d, std::uint64_t shown)
{
    const std::uint64_t lastTwo = shown - d.base;
    if (lastTwo < 100) {
        d.digits = (d.digits & 0x0000FFFFFFFFFFFFull) | (std::uint64_t{digitPair(lastTwo)} << 48);
    } else {
        d.base = shown - shown % 100;
        d.digits = eightDigits(static_cast<std::uint32_t>(shown));
    }
}

namespace trace_detail {

// The heads of short values: [sign][integer digit], "d." or "-d." as a word.
struct ShortHeads {
    std::uint64_t word[2][10];
};

constexpr ShortHeads makeShortHeads()
{
    ShortHeads t{};
    for (std::uint64_t whole = 0; whole < 10; ++whole) {
        const std::uint64_t head = ('0' + whole) | (std::uint64_t{'.'} << 8);
        t.word[0][whole] = head;
        t.word[1][whole] = (head << 8) | '-';
    }
    return t;
}

inline constexpr ShortHeads kShortHeads = makeShortHeads();

} // namespace trace_detail

// The text of a short value's figure (below 10^9: one integer digit and
// eight decimals, from fixedFigure or shortRowFigures), with a minus sign
// where `negative`: the word of what comes before the digits (character i in
// bits 8i to 8i + 7) with its length (2 or 3), and the digits in d.
inline void shortValueOf(std::uint32_t shown, bool negative, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    static_assert(kRowDecimals == 8, "the digits are one word of eight");
    assert(shown < 10 * kEightDigitsEnd);
    // Most values of a trace are below one: no division for them.
    const std::uint32_t whole = shown < kEightDigitsEnd ? 0 : shown / static_cast<std::uint32_t>(kEightDigitsEnd);
    makeRowDigits(d, shown - whole * kEightDigitsEnd);
    const std::size_t sign = negative ? 1 : 0;
    head = trace_detail::kShortHeads.word[sign][whole];
    headLength = 2 + sign;
}

// The longest text of a value that the rows write by words: a sign, six
// integer digits, a point and the decimals. All but the decimals, the
// value's head, is one word.
inline constexpr std::size_t kWordValueLength = 8 + kRowDecimals;

// The head of a wide value: its sign (or none), the digits of whole (below
// 10^6, no leading zeros) and the point, as a word, with its length.
inline std::uint64_t wideHead(std::uint64_t whole, bool negative, std::size_t& length)
{
    assert(whole < 1000000);
    const std::size_t n = 1 + std::size_t{whole >= 10} + std::size_t{whole >= 100} + std::size_t{whole >= 1000} +
                          std::size_t{whole >= 10000} + std::size_t{whole >= 100000};
    // eightDigits gives 8 - n leading zeros first: shifted out.
    std::uint64_t head = eightDigits(static_cast<std::uint32_t>(whole)) >> (8 * (8 - n));
    head |= std::uint64_t{'.'} << (8 * n);
    length = n + 1;
    if (negative) {
        head = (head << 8) | '-';
        ++length;
    }
    return head;
}

// The text of a wide value's figure (below kWideFigureEnd, from wideFigure
// or wideRowFigures), as shortValueOf gives a short one's.
inline void wideValueOf(std::uint64_t shown, bool negative, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    if (shown < 10 * kEightDigitsEnd) {
        shortValueOf(static_cast<std::uint32_t>(shown), negative, d, head, headLength);
        return;
    }
    const std::uint64_t whole = shown / kEightDigitsEnd;
    makeRowDigits(d, shown - whole * kEightDigitsEnd);
    const std::uint64_t wide = 2 * whole + (negative ? 1 : 0);
    if (wide != d.wide) {
        d.wide = wide;
        d.head = wideHead(whole, negative, d.headLength);
    }
    head = d.head;
    headLength = d.headLength;
}

// The head and digits of a value that shows as a sign (or none), one to six
// integer digits, a point and eight digits (wideFigure); false for a value
// whose text takes another form or whose figure is left to formatFixed.
inline bool wordValue(double value, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    FixedFigure figure;
    if (!wideFigure(value, figure)) {
        return false;
    }
    wideValueOf(figure.shown, figure.negative, d, head, headLength);
    return true;
}

// What the writer keeps of one of the two values of the rows.
struct ValueText {
    std::uint64_t bits; // the value last written by putValue
    bool kept;          // text[0 .. length) holds that value's text
    std::size_t length;
    char text[kFixedTextCapacity];
    RowDigits digits; // of the last value written by words (wordValue)
};

// Formats `value` into the kept copy.
void keepValue(ValueText& v, double value);

// Copies a kept text: texts up to 16 bytes (all of |value| < 10^7) as one
// vector move.
inline char* putKept(const ValueText& v, char* out)
{
    if (v.length <= 16) {
        std::memcpy(out, v.text, 16);
    } else {
        std::memcpy(out, v.text, v.length);
    }
    return out + v.length;
}

// Writes the text of `value` at out and returns its end: copied where the
// last value had the same bits (kept from then on), made straight into place
// otherwise. (Before the first row `bits` is 0 with nothing kept: a first
// value of 0.0 is then formatted into the kept copy, which is right.)
inline char* putValue(ValueText& v, double value, char* out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (v.bits == bits) {
        if (!v.kept) {
            keepValue(v, value);
        }
        return putKept(v, out);
    }
    v.bits = bits;
    v.kept = false;
    std::uint64_t head;
    std::size_t headLength;
    if (!wordValue(value, v.digits, head, headLength)) {
        return formatFixed(value, kRowDecimals, out);
    }
    storeWord(head, out);
    out += headLength;
    storeWord(v.digits.digits, out);
    return out + kRowDecimals;
}

// kBeforeSymbol, the symbol and kBeforeValue: the eight characters between
// the step and low, as one word.
inline constexpr std::size_t kSymbolPartLength = kBeforeSymbolLength + 1 + kBeforeValueLength;
static_assert(kSymbolPartLength == 8, "the symbol's part of the row is one word");

inline char* putSymbol(int symbol, char* out)
{
    std::memcpy(out, kBeforeSymbol, kBeforeSymbolLength);
    out[kBeforeSymbolLength] = symbol != 0 ? '1' : '0';
    std::memcpy(out + kBeforeSymbolLength + 1, kBeforeValue, kBeforeValueLength);
    return out + kSymbolPartLength;
}

// Tails (what follows the step number) up to this long are copied as this
// many bytes, a few vector moves.
inline constexpr std::size_t kShortTail = 48;

// A hundred rows of a settled stretch, steps base to base + 99, that differ
// in their step alone: the rows of the next hundred with as many digits are
// these with the digits before the last two stored anew, one word a row.
// (For speed only.)
struct HundredRows {
    bool made;              // rows[] holds the hundred from `base`
    std::int32_t base;      // a multiple of 100, at least 100
    std::size_t leading;    // the digits of its steps before the last two
    std::size_t rowLength;  // the digits and the tail
    std::uint64_t own[100]; // row j's first word less the leading digits
    char rows[100 * (10 + kShortTail) + kShortTail];
};

// The writer of a trace: what it keeps of the last row, and of the last
// hundred rows of a settled stretch. Keep it in static storage (7 KiB).
struct TraceRowWriter {
    StepText step;
    ValueText low;
    ValueText width;
    HundredRows hundred;
};

// A writer that has written no row yet.
void startTraceRows(TraceRowWriter& writer);

// ---------------------------------------------------------------------------
// The writers.

// The row of `step` by formatInteger and formatFixed alone, at out, which
// has room for kTraceRowCapacity bytes; returns one past its last character.
char* writeReferenceRow(const DecodeStep& step, char* out);

// Writes the row of `step` at out, which has room for kTraceRowCapacity
// bytes (bytes after the row, within that room, may be written too), and
// returns one past its last character.
inline char* writeTraceRow(TraceRowWriter& w, const DecodeStep& step, char* out)
{
    if constexpr (kReferenceRows) {
        return writeReferenceRow(step, out);
    }
    moveStepTo(w.step, step.step);
    out = putStep(w.step, out);
    out = putSymbol(step.symbol, out);
    out = putValue(w.low, step.low, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = putValue(w.width, step.width, out);
    *out++ = kRowEnd;
    return out;
}

// How many rows a writer wrote, and the end of their text.
struct RowsWritten {
    std::int32_t rows;
    char* end;
};

// Writes at out[0 .. room) the rows of batch steps from to from + count - 1
// (within the batch, count >= 1), the batch's step i being step firstStep +
// i (firstStep >= 1; the last number does not overflow), as far as they
// fit: the same bytes as writeTraceRow for each of them. Precondition: room
// >= kTraceRowCapacity, so at least one row is written.
RowsWritten writeTraceBatch(TraceRowWriter& w, std::int32_t firstStep, const StepBatch& batch, int from, int count,
                            char* out, std::size_t room);

// Writes at out[0 .. room) the rows of steps first.step to first.step +
// count - 1 (count >= 1), each with first's symbol, low and width, as far as
// they fit: the same bytes as writeTraceRow for each of them. Precondition:
// first.step + count - 1 does not overflow; room >= kTraceRowCapacity, so at
// least one row is written.
RowsWritten writeRepeatedTraceRows(TraceRowWriter& w, const DecodeStep& first, std::int32_t count, char* out,
                                   std::size_t room);

} // namespace orbel
