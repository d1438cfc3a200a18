// writeRepeatedTraceRows: the rows of a settled stretch, which differ in
// their step alone.
#include "trace_row.h"

#include "digits.h"
#include "reference_rows.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orbel {

namespace {

// --- Settled stretches: rows that differ in their step alone ----------------

// The rows of steps firstStep, firstStep + 1, ... (count of them, as far as
// they fit at out[0 .. room)), each the step's text and `tail`, copied as
// kFixedCopy bytes (tailLength where kFixedCopy is 0).
template <std::size_t kFixedCopy>
RowsWritten writeStretch(StepText& s, std::int32_t firstStep, std::int32_t count, const char* tail,
                         std::size_t tailLength, char* out, std::size_t room)
{
    const std::size_t tailCopy = kFixedCopy != 0 ? kFixedCopy : tailLength;
    const std::size_t rowRoom = kLongestStep + tailCopy > kStepTextRoom ? kLongestStep + tailCopy : kStepTextRoom;
    char* p = out;
    const char* const limit = out + room;
    std::int32_t i = 0;
    for (; i < count && static_cast<std::size_t>(limit - p) >= rowRoom; ++i) {
        moveStepTo(s, firstStep + i);
        p = putStep(s, p);
        std::memcpy(p, tail, tailCopy);
        p += tailLength;
    }
    return RowsWritten{i, p};
}

// Makes h the hundred of rows from `base` with `tail` (at most kShortTail
// long), as writeStretch writes them.
void makeHundred(HundredRows& h, std::int32_t base, const char* tail, std::size_t tailLength)
{
    StepText step{};
    setStep(step, base - 1);
    const RowsWritten r = writeStretch<kShortTail>(step, base, 100, tail, tailLength, h.rows, sizeof h.rows);
    assert(r.rows == 100);
    h.leading = step.length - 2;
    h.rowLength = static_cast<std::size_t>(r.end - h.rows) / 100;
    const std::uint64_t keep = h.leading >= 8 ? 0 : ~std::uint64_t{0} << (8 * h.leading);
    for (std::size_t j = 0; j < 100; ++j) {
        h.own[j] = loadWord(h.rows + j * h.rowLength) & keep;
    }
    h.base = base;
    h.made = true;
}

// Makes h the hundred from `base`, whose steps have as many digits as h's.
void moveHundred(HundredRows& h, std::int32_t base)
{
    StepText step{};
    setStep(step, base);
    const std::uint64_t lead = h.leading >= 8 ? step.lo : step.lo & ~(~std::uint64_t{0} << (8 * h.leading));
    // In locals, which the stores into the rows cannot change.
    const std::size_t rowLength = h.rowLength;
    const std::uint64_t* own = h.own;
    char* row = h.rows;
    for (std::size_t j = 0; j < 100; ++j, row += rowLength) {
        storeWord(lead | own[j], row);
    }
    h.base = base;
}

// The last step of the last complete hundred of the 32-bit numbers.
constexpr std::int32_t kLastHundred = std::numeric_limits<std::int32_t>::max() / 100 * 100 - 1;

// The rows of a stretch whose tail is short: from step 100 on copied from
// the writer's hundred, which is made once for the tail and the steps'
// width and then moved from hundred to hundred.
RowsWritten writeShortStretch(TraceRowWriter& w, std::int32_t firstStep, std::int32_t count, const char* tail,
                              std::size_t tailLength, char* out, std::size_t room)
{
    HundredRows& h = w.hundred;
    char* p = out;
    const char* const limit = out + room;
    std::int32_t i = 0;
    while (i < count) {
        const std::int32_t n = firstStep + i;
        // Below 100 (no hundred) and in the last, incomplete hundred of the
        // 32-bit numbers, row by row.
        if (n < 100 || n > kLastHundred) {
            const std::int32_t rowByRow = n < 100 && 100 - n < count - i ? 100 - n : count - i;
            const RowsWritten r = writeStretch<kShortTail>(w.step, n, rowByRow, tail, tailLength, p,
                                                           static_cast<std::size_t>(limit - p));
            p = r.end;
            i += r.rows;
            if (r.rows < rowByRow) {
                break; // no more room
            }
            continue;
        }
        const std::int32_t base = n - n % 100;
        if (!h.made || h.rowLength != h.leading + 2 + tailLength || static_cast<std::size_t>(decimalDigitCount(static_cast<std::uint64_t>(base))) != h.leading + 2 ||
            std::memcmp(h.rows + h.leading + 2, tail, tailLength) != 0) {
            makeHundred(h, base, tail, tailLength);
        } else if (h.base != base) {
            moveHundred(h, base);
        }
        const std::int32_t from = n - base;
        std::int32_t rows = 100 - from < count - i ? 100 - from : count - i;
        const std::size_t fit = static_cast<std::size_t>(limit - p) / h.rowLength;
        if (fit < static_cast<std::size_t>(rows)) {
            rows = static_cast<std::int32_t>(fit);
        }
        if (rows == 0) {
            break;
        }
        const std::size_t length = static_cast<std::size_t>(rows) * h.rowLength;
        std::memcpy(p, h.rows + static_cast<std::size_t>(from) * h.rowLength, length);
        p += length;
        i += rows;
    }
    // The writer's step text: the last row's.
    if (i > 0 && w.step.step != firstStep + (i - 1)) {
        setStep(w.step, firstStep + (i - 1));
    }
    return RowsWritten{i, p};
}

} // namespace

RowsWritten writeRepeatedTraceRows(TraceRowWriter& w, const DecodeStep& first, std::int32_t count, char* out,
                                   std::size_t room)
{
    assert(count >= 1 && room >= kTraceRowCapacity);
    assert(first.step <= std::numeric_limits<std::int32_t>::max() - (count - 1));
    if constexpr (kReferenceRows) {
        return reference_rows::writeReferenceRows(count, out, room, [&](std::int32_t k) {
            return DecodeStep{first.step + k, first.symbol, first.low, first.width};
        });
    }
    // Everything after the step number is the same in every row: made once,
    // with the values' texts kept in the writer as for repeated values.
    constexpr std::size_t kTailCapacity = kSymbolPartLength + kFixedTextCapacity + kBeforeValueLength + kFixedTextCapacity + 1;
    static_assert(kTailCapacity >= kShortTail && kTraceRowCapacity >= kLongestStep + kTailCapacity);
    char tail[kTailCapacity];
    char* t = putSymbol(first.symbol, tail);
    t = putKeptValue(w.low, first.low, t);
    std::memcpy(t, kBeforeValue, kBeforeValueLength);
    t += kBeforeValueLength;
    t = putKeptValue(w.width, first.width, t);
    *t++ = kRowEnd;
    const std::size_t tailLength = static_cast<std::size_t>(t - tail);
    if (tailLength <= kShortTail) {
        return writeShortStretch(w, first.step, count, tail, tailLength, out, room);
    }
    return writeStretch<0>(w.step, first.step, count, tail, tailLength, out, room);
}

} // namespace orbel
