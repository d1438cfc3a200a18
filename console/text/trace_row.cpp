#include "trace_row.h"

#include "integer_text.h"
#include "row_figures.h"

#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orbel {

namespace {

// The most characters a step's text takes: "-2147483648".
constexpr std::size_t kLongestStep = kIntegerTextCapacity;
static_assert(kLongestStep <= kStepTextRoom);

void startValue(ValueText& v)
{
    v.bits = 0;
    v.kept = false;
    v.digits = kNoDigits;
    v.length = 0;
    std::memset(v.text, 0, sizeof v.text);
}

} // namespace

void setStep(StepText& s, std::int32_t step)
{
    char text[kStepTextRoom] = {};
    char digits[kIntegerTextCapacity];
    const std::size_t n = formatInteger(step, digits);
    std::size_t at = 0;
    for (; at + n < kStepMinWidth; ++at) {
        text[at] = ' ';
    }
    std::memcpy(text + at, digits, n);
    s.length = at + n;
    s.lo = loadWord(text);
    s.hi = loadWord(text + 8);
    s.step = step;
    const std::size_t last = s.length - 1;
    s.untilCarry = step > 0 ? '9' - text[last] : -1;
    s.loOne = last < 8 ? std::uint64_t{1} << (8 * last) : 0;
    s.hiOne = last >= 8 ? std::uint64_t{1} << (8 * (last - 8)) : 0;
}

void countUpSlowly(StepText& s)
{
    if (s.untilCarry == 0) {
        // The last digit is 9: the carry runs through the nines before it.
        char text[kStepTextRoom];
        storeWord(s.lo, text);
        storeWord(s.hi, text + 8);
        std::size_t i = s.length;
        while (i > 0 && text[i - 1] == '9') {
            text[--i] = '0';
        }
        if (i > 0 && text[i - 1] != ' ') {
            ++text[i - 1];
            s.lo = loadWord(text);
            s.hi = loadWord(text + 8);
            ++s.step;
            s.untilCarry = 9;
            return;
        }
    }
    // One digit longer (all nines), or a step of 0 or less.
    setStep(s, s.step + 1);
}

void keepValue(ValueText& v, double value)
{
    v.length = static_cast<std::size_t>(formatFixed(value, kRowDecimals, v.text) - v.text);
    v.kept = true;
}

void startTraceRows(TraceRowWriter& writer)
{
    writer.step = StepText{0, 0, 0, 0, -1, 0, 0};
    writer.hundred.made = false;
    startValue(writer.low);
    startValue(writer.width);
}

char* writeReferenceRow(const DecodeStep& step, char* out)
{
    char digits[kIntegerTextCapacity];
    const std::size_t n = formatInteger(step.step, digits);
    for (std::size_t k = n; k < kStepMinWidth; ++k) {
        *out++ = ' ';
    }
    std::memcpy(out, digits, n);
    out += n;
    std::memcpy(out, kBeforeSymbol, kBeforeSymbolLength);
    out += kBeforeSymbolLength;
    out += formatInteger(step.symbol, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = formatFixed(step.low, kRowDecimals, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = formatFixed(step.width, kRowDecimals, out);
    *out++ = kRowEnd;
    return out;
}

namespace {

// The reference rows of steps from, from + 1, ... (stepOf(i) the step of
// row i) as far as they fit.
template <class StepOf>
RowsWritten writeReferenceRows(std::int32_t count, char* out, std::size_t room, StepOf stepOf)
{
    char* p = out;
    const char* const limit = out + room;
    std::int32_t i = 0;
    for (; i < count && static_cast<std::size_t>(limit - p) >= kTraceRowCapacity; ++i) {
        p = writeReferenceRow(stepOf(i), p);
    }
    return RowsWritten{i, p};
}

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

// The rows of most traces: both values in [0, kZeroRowLimit) (a zero of
// either sign included), shown as "0." and eight digits. Their heads are
// constants, and the row's stores are at fixed places: the step's word, the
// symbol's word, "0." with low's first six digits, its last two with
// kBeforeValue and "0.", width's digits, the line end.
constexpr std::uint64_t kZeroPoint = wordOf("0.", 0);
constexpr std::uint64_t kBlanksZeroPoint = wordOf(kBeforeValue, 2) | wordOf("0.", 6);
constexpr std::size_t kZeroRowTail = kSymbolPartLength + 2 * (2 + kRowDecimals) + kBeforeValueLength + 1;
static_assert(kBeforeValueLength == 4 && kZeroRowTail == 33, "the fixed places of a row of two values below one");

// Writes the common rows of batch steps from, from + 1, ... up to stop, as
// far as they take the common form, at out; returns the index of the first
// step not written, whose text the writer then holds. A row's two figures
// are made at once (zeroRowFigures, shortRowFigures), and by fixedFigure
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
    // Whether the last row had a value of two or more integer digits: the
    // next row's figures are then tried as wide ones first, as the rows of a
    // long trace outside [0, 1) have them from some point on.
    bool wideRows = false;
    for (; i < stop; ++i) {
        std::uint32_t lowShown, widthShown;
        WideFigures wide;
        const bool wideFirst = wideRows && wideRowFigures(b.low[i], b.width[i], wide);
        if (!wideFirst && zeroRowFigures(b.low[i], b.width[i], lowShown, widthShown)) {
            wideRows = false;
            makeRowDigits(low, lowShown);
            makeRowDigits(width, widthShown);
            storeWord(stepWord, p);
            p += stepLength;
            storeWord(symbolWordOf((symbols >> i) & 1u), p);
            storeWord(kZeroPoint | (low.digits << 16), p + kSymbolPartLength);
            storeWord((low.digits >> 48) | kBlanksZeroPoint, p + kSymbolPartLength + 8);
            storeWord(width.digits, p + kSymbolPartLength + 16);
            p[kZeroRowTail - 1] = kRowEnd;
            p += kZeroRowTail;
        } else {
            std::uint64_t lowHead, widthHead;
            std::size_t lowHeadLength, widthHeadLength;
            RowFigures f;
            if (!wideFirst && shortRowFigures(b.low[i], b.width[i], f)) {
                shortValueOf(f.low, (f.negative & 1) != 0, low, lowHead, lowHeadLength);
                shortValueOf(f.width, (f.negative & 2) != 0, width, widthHead, widthHeadLength);
                wideRows = false;
            } else if (wideFirst || wideRowFigures(b.low[i], b.width[i], wide)) {
                wideValueOf(wide.low, (wide.negative & 1) != 0, low, lowHead, lowHeadLength);
                wideValueOf(wide.width, (wide.negative & 2) != 0, width, widthHead, widthHeadLength);
                wideRows = (wide.low | wide.width) >= 10 * kEightDigitsEnd;
            } else if (!wordValue(b.low[i], low, lowHead, lowHeadLength) ||
                       !wordValue(b.width[i], width, widthHead, widthHeadLength)) {
                break;
            }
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
        }
        // The next row's step: the last digit counted up; at a 9, the carry
        // into a tens digit below 9 here too, and the rest (a run of nines,
        // or a blank before the 9 of a one-digit step) left to countUpSlowly.
        if (untilCarry > 0) {
            stepWord += one;
            --untilCarry;
        } else if (const int tensAt = std::countr_zero(one) - 8;
                   tensAt >= 0 && ((stepWord >> tensAt) & 0xFF) - '0' < 9u) {
            stepWord += (std::uint64_t{1} << tensAt) - 9 * one;
            untilCarry = 9;
        } else {
            w.step.lo = stepWord;
            w.step.untilCarry = 0;
            w.step.step = firstStep + i;
            countUpSlowly(w.step);
            stepWord = w.step.lo;
            one = w.step.loOne;
            stepLength = w.step.length;
            untilCarry = w.step.untilCarry;
        }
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
        return writeReferenceRows(count, out, room, [&](std::int32_t k) { return stepOf(from + k); });
    }
    char* p = out;
    const char* const limit = out + room;
    const int end = from + count;
    int i = from;
    while (i < end) {
        // Common rows as far as they fit and their steps have eight digits.
        int stop = i + static_cast<int>(static_cast<std::size_t>(limit - p) / kCommonRowRoom < static_cast<std::size_t>(end - i)
                                            ? static_cast<std::size_t>(limit - p) / kCommonRowRoom
                                            : static_cast<std::size_t>(end - i));
        if (firstStep > kCommonLastStep - i) {
            stop = i;
        } else if (stop - 1 > kCommonLastStep - firstStep) {
            stop = kCommonLastStep - firstStep + 1;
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

// The number of digits of a positive step.
std::size_t digitsOf(std::int32_t step)
{
    std::size_t n = 1;
    for (; step >= 10; step /= 10) {
        ++n;
    }
    return n;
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
        if (!h.made || h.rowLength != h.leading + 2 + tailLength || digitsOf(base) != h.leading + 2 ||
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
        return writeReferenceRows(count, out, room, [&](std::int32_t k) {
            return DecodeStep{first.step + k, first.symbol, first.low, first.width};
        });
    }
    // Everything after the step number is the same in every row: made once,
    // with the values' texts kept in the writer as for repeated values.
    constexpr std::size_t kTailCapacity = kSymbolPartLength + kFixedTextCapacity + kBeforeValueLength + kFixedTextCapacity + 1;
    static_assert(kTailCapacity >= kShortTail && kTraceRowCapacity >= kLongestStep + kTailCapacity);
    char tail[kTailCapacity];
    char* t = putSymbol(first.symbol, tail);
    putValue(w.low, first.low, t); // makes the text kept where low has not just been written
    t = putValue(w.low, first.low, t);
    std::memcpy(t, kBeforeValue, kBeforeValueLength);
    t += kBeforeValueLength;
    putValue(w.width, first.width, t);
    t = putValue(w.width, first.width, t);
    *t++ = kRowEnd;
    const std::size_t tailLength = static_cast<std::size_t>(t - tail);
    if (tailLength <= kShortTail) {
        return writeShortStretch(w, first.step, count, tail, tailLength, out, room);
    }
    return writeStretch<0>(w.step, first.step, count, tail, tailLength, out, room);
}

} // namespace orbel
