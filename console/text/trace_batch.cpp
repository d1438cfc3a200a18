// writeTraceBatch: the rows of a batch of steps, in one loop.
#include "trace_row.h"

#include "digits.h"
#include "reference_rows.h"
#include "row_figures.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orbel {

namespace {

// --- Batches: the common form of a row, for speed only ----------------------
//
// A common row: the step's text of at most eight characters, then the
// symbol's word, low's head (wordValue: a sign, one to six integer digits,
// the point) and eight digits, kBeforeValue with width's head, its eight
// digits, the line end; written in six word stores and a byte, each store
// ending where the next begins or before (the later store writes over the
// rest), and one store more for a head of width longer than the four
// characters that kBeforeValue's word leaves it. Rows of two values below one (the rows of
// most traces) take five word stores at fixed places instead.
constexpr std::int32_t kCommonLastStep = static_cast<std::int32_t>(kEightDigitsEnd - 1); // eight digits
static_assert(kSymbolPartLength == 8 && kBeforeValueLength + 3 <= 8,
              "the word stores of writeCommonRows lay out this row");
constexpr std::size_t kCommonRowRoom = 8 + kSymbolPartLength + 2 * kWordValueLength + kBeforeValueLength + 1;

constexpr std::uint64_t symbolWord(const char* digit)
{
    return wordOf(kBeforeSymbol, 0) | wordOf(digit, kBeforeSymbolLength) |
           wordOf(kBeforeValue, kBeforeSymbolLength + 1);
}

// The symbol's word for bit (0 or 1): the two words differ in the digit
// alone.
constexpr std::uint64_t symbolWordOf(std::uint64_t bit)
{
    return symbolWord("0") + (bit << (8 * kBeforeSymbolLength));
}
static_assert(symbolWordOf(1) == symbolWord("1"));
constexpr std::uint64_t kBeforeWidth = wordOf(kBeforeValue, 0); // then width's head

// The rows of most traces: both values in [0, kBelowOneLimit) (a zero of
// either sign included), shown as "0." and eight digits. Their heads are
// constants, and the row's stores are at fixed places: the step's word, the
// symbol's word, "0." with low's first six digits, its last two with
// kBeforeValue and "0.", width's digits, the line end.
constexpr std::uint64_t kZeroPoint = wordOf("0.", 0);
constexpr std::uint64_t kBlanksZeroPoint = wordOf(kBeforeValue, 2) | wordOf("0.", 6);
constexpr std::size_t kBelowOneRowTail = kSymbolPartLength + 2 * (2 + kRowDecimals) + kBeforeValueLength + 1;
static_assert(kBeforeValueLength == 4 && kBelowOneRowTail == 33, "the fixed places of a row of two values below one");

// Writes the common rows of batch steps from, from + 1, ... up to stop, as
// far as they take the common form, at out; returns the index of the first
// step not written, whose text the writer then holds. A row's two figures
// are made at once (belowOneRowFigures, shortRowFigures), and by fixedFigure
// where those decline. The step's text (at most eight characters: its first
// word alone) and the values' digits are counted in locals, which no store
// into the rows can change, and handed back to the writer at the end; the
// step's text is counted up there as countUp does, and carried into the
// tens digit, with longer carries left to countUpSlowly.
int writeCommonRows(TraceRowWriter& w, std::int32_t firstStep, const StepBatch& b, int from, int stop, char*& out)
{
    if (from >= stop) {
        return from;
    }
    moveStepTo(w.step, firstStep + from);
    std::uint64_t stepWord = w.step.lo;
    std::uint64_t one = w.step.loOne;
    std::size_t stepLength = w.step.length;
    int untilCarry = w.step.untilCarry;
    RowDigits low = w.low.digits;
    RowDigits width = w.width.digits;
    const std::uint64_t symbols = b.symbols;
    char* p = out;
    int i = from;
    // A row in the general form, at p: the heads and digits of its values
    // made.
    const auto putRow = [&](std::uint64_t lowHead, std::size_t lowHeadLength, std::uint64_t widthHead,
                            std::size_t widthHeadLength) {
        storeWord(stepWord, p);
        p += stepLength;
        storeWord(symbolWordOf((symbols >> i) & 1u), p);
        p += kSymbolPartLength;
        storeWord(lowHead, p);
        p += lowHeadLength;
        storeWord(low.digits, p);
        p += kRowDecimals;
        storeWord(kBeforeWidth | (widthHead << (8 * kBeforeValueLength)), p);
        if (widthHeadLength > 8 - kBeforeValueLength) {
            storeWord(widthHead >> (8 * (8 - kBeforeValueLength)), p + 8); // the rest of a wide head
        }
        p += kBeforeValueLength + widthHeadLength;
        storeWord(width.digits, p);
        p += kRowDecimals;
        *p++ = kRowEnd;
    };
    // The next row's step, as countUp counts it (step_text.h), in the
    // locals; the carry through a run of nines by countUpSlowly.
    const auto countStep = [&] {
        if (!countUpInWord(stepWord, one, untilCarry)) {
            w.step.lo = stepWord;
            w.step.untilCarry = 0;
            w.step.step = firstStep + i;
            countUpSlowly(w.step);
            stepWord = w.step.lo;
            one = w.step.loOne;
            stepLength = w.step.length;
            untilCarry = w.step.untilCarry;
        }
    };
    for (; i < stop; ++i) {
        std::uint32_t lowShown, widthShown;
        std::uint64_t lowHead, widthHead;
        std::size_t lowHeadLength, widthHeadLength;
        RowFigures f;
        WideFigures wide;
        if (belowOneRowFigures(b.low[i], b.width[i], lowShown, widthShown)) {
            makeRowDigits(low, lowShown);
            makeRowDigits(width, widthShown);
            storeWord(stepWord, p);
            p += stepLength;
            storeWord(symbolWordOf((symbols >> i) & 1u), p);
            storeWord(kZeroPoint | (low.digits << 16), p + kSymbolPartLength);
            storeWord((low.digits >> 48) | kBlanksZeroPoint, p + kSymbolPartLength + 8);
            storeWord(width.digits, p + kSymbolPartLength + 16);
            p[kBelowOneRowTail - 1] = kRowEnd;
            p += kBelowOneRowTail;
        } else if (shortRowFigures(b.low[i], b.width[i], f)) {
            shortValueOf(f.low, (f.negative & 1) != 0, low, lowHead, lowHeadLength);
            shortValueOf(f.width, (f.negative & 2) != 0, width, widthHead, widthHeadLength);
            putRow(lowHead, lowHeadLength, widthHead, widthHeadLength);
        } else if (wideRowFigures(b.low[i], b.width[i], wide)) {
            // The rows after a wide one are wide too as a rule (those of a
            // long trace outside [0, 1) from some point on): their figures
            // are tried as wide ones first, as long as they are, in a loop of
            // their own, which leaves the loop above as it is for the rest.
            for (;;) {
                wideValueOf(wide.low, (wide.negative & 1) != 0, low, lowHead, lowHeadLength);
                wideValueOf(wide.width, (wide.negative & 2) != 0, width, widthHead, widthHeadLength);
                putRow(lowHead, lowHeadLength, widthHead, widthHeadLength);
                if (i + 1 == stop || !wideRowFigures(b.low[i + 1], b.width[i + 1], wide)) {
                    break;
                }
                countStep();
                ++i;
            }
        } else {
            // By the scalar figures, on copies: the digits in the locals
            // above must not have their address taken, which would keep them
            // out of the registers for every row.
            RowDigits lowDigits = low;
            RowDigits widthDigits = width;
            if (!wordValue(b.low[i], lowDigits, lowHead, lowHeadLength) ||
                !wordValue(b.width[i], widthDigits, widthHead, widthHeadLength)) {
                break;
            }
            low = lowDigits;
            width = widthDigits;
            putRow(lowHead, lowHeadLength, widthHead, widthHeadLength);
        }
        countStep();
    }
    w.step.lo = stepWord;
    w.step.untilCarry = untilCarry;
    w.step.step = firstStep + i;
    w.low.digits = low;
    w.width.digits = width;
    out = p;
    return i;
}

} // namespace

RowsWritten writeTraceBatch(TraceRowWriter& w, std::int32_t firstStep, const StepBatch& batch, int from, int count,
                            char* out, std::size_t room)
{
    assert(firstStep >= 1 && from >= 0 && count >= 1 && from + count <= batch.count);
    assert(firstStep <= std::numeric_limits<std::int32_t>::max() - (batch.count - 1));
    assert(room >= kTraceRowCapacity);
    const auto stepOf = [&](int i) {
        return DecodeStep{firstStep + i, static_cast<int>((batch.symbols >> i) & 1u), batch.low[i], batch.width[i]};
    };
    if constexpr (kReferenceRows) {
        return reference_rows::writeReferenceRows(count, out, room, [&](std::int32_t k) { return stepOf(from + k); });
    }
    char* p = out;
    const char* const limit = out + room;
    const int end = from + count;
    int i = from;
    while (i < end) {
        // Common rows from i up to stop, as many as both bounds allow:
        // - the room: each common row, with the stores that pass its end,
        //   takes at most kCommonRowRoom bytes, so (limit - p) /
        //   kCommonRowRoom of them fit wherever each of them ends;
        // - the step: a common row's step has at most eight characters, so
        //   its step firstStep + k is at most kCommonLastStep, which holds
        //   for k <= kCommonLastStep - firstStep (compared so, as firstStep
        //   + k may not be formed where it would overflow).
        const std::size_t fit = static_cast<std::size_t>(limit - p) / kCommonRowRoom;
        int stop = fit < static_cast<std::size_t>(end - i) ? i + static_cast<int>(fit) : end;
        if (firstStep > kCommonLastStep - i) {
            stop = i; // this row's step has nine digits or more
        } else if (stop - 1 > kCommonLastStep - firstStep) {
            stop = kCommonLastStep - firstStep + 1; // one past the last step of eight digits
        }
        i = writeCommonRows(w, firstStep, batch, i, stop, p);
        if (i == end || static_cast<std::size_t>(limit - p) < kTraceRowCapacity) {
            break;
        }
        p = writeTraceRow(w, stepOf(i), p);
        ++i;
    }
    return RowsWritten{i - from, p};
}

} // namespace orbel
