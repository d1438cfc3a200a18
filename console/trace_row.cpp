#include "trace_row.h"

#include "integer_text.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orbel {

namespace trace_detail {

void updateStepSlowly(TraceRowWriter& w, std::int32_t step)
{
    // Counted up where the step follows the one held (both positive, their
    // difference taken in unsigned arithmetic, which cannot overflow).
    if (w.step > 0 && step > 0 && static_cast<std::uint32_t>(step) - static_cast<std::uint32_t>(w.step) == 1u) {
        if (w.lastDigit < 9) {
            ++w.lastDigit;
        } else {
            w.lastDigit = 0;
            std::size_t i = w.prefixLength;
            while (i > 0 && w.stepPrefix[i - 1] == '9') {
                w.stepPrefix[--i] = '0';
            }
            if (i > 0) {
                ++w.stepPrefix[i - 1];
            } else {
                // 9..9 + 1 in the prefix (or none, from 9 to 10): a one and
                // the zeros, one digit longer.
                w.stepPrefix[w.prefixLength] = '0';
                w.stepPrefix[0] = '1';
                ++w.prefixLength;
            }
        }
    } else {
        char text[kIntegerTextCapacity];
        const std::size_t length = formatInteger(step, text);
        w.prefixLength = length - 1;
        std::memcpy(w.stepPrefix, text, w.prefixLength);
        w.lastDigit = text[length - 1] - '0';
    }
    w.step = step;
}

void keepFixed(LastFixed& c, double value)
{
    c.length = static_cast<std::size_t>(formatFixed(value, 8, c.text) - c.text);
    c.kept = true;
}

} // namespace trace_detail

namespace {

void startFixed(LastFixed& c)
{
    c.bits = 0;
    c.kept = false;
    c.digits = kNoDigits;
    c.length = 0;
    std::memset(c.text, 0, sizeof c.text);
}

} // namespace

void startTraceRows(TraceRowWriter& writer)
{
    writer.step = 0;
    writer.prefixLength = 0;
    writer.lastDigit = 0;
    std::memset(writer.stepPrefix, '0', sizeof writer.stepPrefix);
    startFixed(writer.low);
    startFixed(writer.width);
}

namespace {

// A word of eight characters: character i in bits 8i to 8i + 7.
constexpr std::uint64_t wordOf(const char* text, std::size_t length)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < length && i < 8; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return word;
}

void putWord(std::uint64_t word, char* out)
{
    fixed_detail::putEightDigits(word, out);
}

// The common form of a row, as the batch loop writes it:
//   the step's text (2 to 8 characters: a blank before a single digit),
//   "   S    " (the symbol), "0.", low's eight digits, "    ", "0.",
//   width's eight digits, "\n"
// in six stores: the step's word, the symbol's word, then three words and a
// byte from the numbers' digits (the step's word ends where the symbol's
// begins: the later store writes over the rest).
constexpr std::int32_t kFastLastStep = 99999999;
constexpr std::size_t kFastRowRoom = 8 + 8 + 25 + 7; // the longest row and what its stores write past it
constexpr std::uint64_t kSymbolWord[2] = {wordOf("   0    ", 8), wordOf("   1    ", 8)};
constexpr std::uint64_t kZeroPoint = wordOf("0.", 2);               // below the first six digits
constexpr std::uint64_t kBlanksZeroPoint = wordOf("\0\0    0.", 8); // after the last two

// The text of a step number from 1 to kFastLastStep as a word, and how many
// rows count it up by its last digit before a carry.
struct StepText {
    std::uint64_t word;
    std::size_t length;
    std::uint64_t one; // 1 in the last character
    int untilCarry;    // 9 less the last digit
};

StepText stepTextOf(std::int32_t step)
{
    assert(step >= 1 && step <= kFastLastStep);
    char text[kIntegerTextCapacity + 1];
    std::size_t length = formatInteger(step, text + 1);
    const char* from = text + 1;
    if (length == 1) {
        text[0] = ' ';
        from = text;
        length = 2;
    }
    const std::size_t last = length - 1;
    return StepText{wordOf(from, length), length, std::uint64_t{1} << (8 * last), '9' - from[last]};
}

// The text of `step` from that of the step before, whose last digit was 9
// and has just been counted up past it.
StepText carryStep(const StepText& before, std::int32_t step)
{
    std::uint64_t word = before.word - 10 * before.one; // the last digit back to 0
    for (std::size_t k = before.length - 1; k-- > 0;) {
        const std::uint64_t unit = std::uint64_t{1} << (8 * k);
        const std::uint64_t c = (word >> (8 * k)) & 0xffu;
        if (c >= '0' && c < '9') {
            return StepText{word + unit, before.length, before.one, 9};
        }
        if (c != '9') {
            break; // the blank before a single digit
        }
        word -= 9 * unit;
    }
    return stepTextOf(step); // one digit longer
}

// Makes the digits of a value whose text is "0." and eight digits, or
// returns false where its text takes another form (negative, 1 or more,
// rounded up to one, not finite) or the fast figure declines it.
inline bool rowDigits(double value, RowDigits& d)
{
    std::uint64_t shown;
    if (!fixed_detail::fastFixedMagnitude(std::bit_cast<std::uint64_t>(value), 8, shown) || shown >= 100000000u) {
        return false;
    }
    makeRowDigits(d, shown);
    return true;
}

// Writes the rows of batch steps from, from + 1, ... in the common form, as
// far as they take it, and returns the index of the first step not written.
// (The writer is left as it is: what it holds of the step number and of the
// two values is each kept with the number or the bits it is the text of, and
// stays right whatever rows come between.)
int writeCommonRows(std::int32_t firstStep, const StepBatch& b, int from, Output& out)
{
    const std::int32_t start = firstStep + from;
    if (start > kFastLastStep) {
        return from;
    }
    const int end = kFastLastStep - start + 1 < b.count - from ? from + (kFastLastStep - start + 1) : b.count;
    static_assert(kStepBatchCapacity * kFastRowRoom <= sizeof(Output::buffer) / 2);
    char* p = reserveOutput(out, static_cast<std::size_t>(end - from) * kFastRowRoom);
    StepText step = stepTextOf(start);
    RowDigits low = kNoDigits;
    RowDigits width = kNoDigits;
    // The symbols in a local: no store into the rows can change it.
    const std::uint64_t symbols = b.symbols;
    int i = from;
    for (; i < end; ++i) {
        if (!rowDigits(b.low[i], low) || !rowDigits(b.width[i], width)) {
            break;
        }
        if (step.untilCarry < 0) {
            step = carryStep(step, firstStep + i);
        }
        putWord(step.word, p);
        p += step.length;
        putWord(kSymbolWord[(symbols >> i) & 1u], p);
        putWord(kZeroPoint | (low.digits << 16), p + 8);
        putWord((low.digits >> 48) | kBlanksZeroPoint, p + 16);
        putWord(width.digits, p + 24);
        p[32] = '\n';
        p += 33;
        step.word += step.one;
        --step.untilCarry;
    }
    commitOutput(out, p);
    return i;
}

} // namespace

void writeTraceBatch(TraceRowWriter& w, std::int32_t firstStep, const StepBatch& batch, Output& out)
{
    assert(firstStep >= 1 && batch.count >= 1);
    assert(firstStep <= std::numeric_limits<std::int32_t>::max() - (batch.count - 1));
    int i = 0;
    while (i < batch.count) {
        i = writeCommonRows(firstStep, batch, i, out);
        if (i < batch.count) {
            const DecodeStep step{firstStep + i, static_cast<int>((batch.symbols >> i) & 1u), batch.low[i],
                                  batch.width[i]};
            commitOutput(out, writeTraceRow(w, step, reserveOutput(out, kTraceRowCapacity)));
            ++i;
        }
    }
    endPrint(out);
}

namespace {

// The rows of a settled stretch, `tailCopy` bytes copied for the text after
// the step number (a constant where the tail is short, so that the copy is a
// few vector moves). The step text is counted up in local copies, which no
// store into the rows can change, and handed back to the writer where a
// carry needs it and at the end.
template <std::size_t kFixedCopy>
void writeStretch(TraceRowWriter& w, std::int32_t firstStep, std::int32_t count, const char* tail,
                  std::size_t tailLength, Output& out)
{
    // Counted past the last row without overflow: the last step may be the
    // largest 32-bit number.
    std::int64_t next = firstStep;
    const std::size_t tailCopy = kFixedCopy != 0 ? kFixedCopy : tailLength;
    // Room one row may touch: the step (at most 11 characters; its 16-byte
    // copy starts at most one place in) and the tail's copy.
    const std::size_t rowRoom = 12 + (tailCopy > 16 ? tailCopy : 16);
    std::int32_t left = count;
    while (left > 0) {
        char* p = reserveOutput(out, kTraceRowCapacity);
        const std::size_t fit = out.interactive ? 1 : outputRoom(out) / rowRoom;
        const std::int32_t batch = fit < static_cast<std::size_t>(left) ? static_cast<std::int32_t>(fit) : left;
        char prefix[sizeof w.stepPrefix];
        std::memcpy(prefix, w.stepPrefix, sizeof prefix);
        std::size_t prefixLength = w.prefixLength;
        int lastDigit = w.lastDigit;
        for (std::int32_t i = 0; i < batch; ++i, ++next) {
            const auto step = static_cast<std::int32_t>(next);
            if (w.step > 0 && lastDigit < 9 && step > 0 &&
                static_cast<std::uint32_t>(step) - static_cast<std::uint32_t>(w.step) == 1u) {
                ++lastDigit;
                w.step = step;
            } else {
                w.lastDigit = lastDigit;
                trace_detail::updateStepSlowly(w, step);
                std::memcpy(prefix, w.stepPrefix, sizeof prefix);
                prefixLength = w.prefixLength;
                lastDigit = w.lastDigit;
            }
            if (prefixLength == 0) {
                *p++ = ' ';
            }
            std::memcpy(p, prefix, sizeof prefix);
            p += prefixLength;
            *p++ = static_cast<char>('0' + lastDigit);
            std::memcpy(p, tail, tailCopy);
            p += tailLength;
        }
        w.lastDigit = lastDigit;
        commitOutput(out, p);
        endPrint(out);
        left -= batch;
    }
}

// The rows of `hundreds` hundreds of steps from `first` (a multiple of 100,
// at least 100), each row the step and the same short tail, off a terminal.
// The rows of one hundred differ only in the digits before the step's last
// two, and these are the same in all hundred: a block of 100 rows is made
// once for each step width, and for each hundred only the first eight bytes
// of its rows are stored anew, in one store a row (this hundred's leading
// digits over the rest of those bytes, which are the row's own and kept in a
// table), before the block is copied out. Returns the step after the last
// row.
std::int64_t writeHundreds(std::int32_t first, std::int32_t hundreds, const char* tail, std::size_t tailLength,
                           Output& out)
{
    constexpr std::size_t kShortTail = 48;
    assert(first >= 100 && first % 100 == 0 && tailLength <= kShortTail && hundreds >= 1);
    char block[100 * (10 + kShortTail) + kShortTail];
    std::uint64_t ownBytes[100]; // row j's first eight bytes less the leading digits
    std::size_t digits = 0;      // the step width the block is made for
    std::size_t rowLength = 0;
    std::int64_t step = first;
    for (std::int32_t h = 0; h < hundreds; ++h, step += 100) {
        char text[kIntegerTextCapacity];
        const std::size_t width = formatInteger(static_cast<std::int32_t>(step), text);
        if (width != digits) {
            digits = width;
            rowLength = digits + tailLength;
            for (std::size_t j = 0; j < 100; ++j) {
                char* row = block + j * rowLength;
                std::memcpy(row, text, digits - 2);
                row[digits - 2] = static_cast<char>('0' + j / 10);
                row[digits - 1] = static_cast<char>('0' + j % 10);
                std::memcpy(row + digits, tail, kShortTail);
                // Every row is at least 8 bytes long (3 digits and the tail).
                ownBytes[j] = digits - 2 >= 8 ? 0 : wordOf(row, 8) & (~std::uint64_t{0} << (8 * (digits - 2)));
            }
        } else {
            const std::uint64_t leading = wordOf(text, digits - 2);
            for (std::size_t j = 0; j < 100; ++j) {
                putWord(leading | ownBytes[j], block + j * rowLength);
            }
        }
        writeOutput(out, block, 100 * rowLength);
    }
    return step;
}

} // namespace

void writeRepeatedTraceRows(TraceRowWriter& w, const DecodeStep& first, std::int32_t count, Output& out)
{
    using namespace trace_detail;
    assert(count >= 0);
    assert(count == 0 || first.step <= std::numeric_limits<std::int32_t>::max() - (count - 1));
    if (count == 0) {
        return;
    }
    // Everything after the step number is the same in every row: made once,
    // with the values' texts kept in the writer as for repeated values.
    constexpr std::size_t kTailCapacity = 8 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1;
    constexpr std::size_t kShortTail = 48;
    char tail[kTailCapacity];
    char* t = putSymbol(first.symbol, tail);
    putFixed(w.low, first.low, t); // makes the text kept where low has not just been written
    t = putFixed(w.low, first.low, t);
    std::memcpy(t, "    ", 4);
    t += 4;
    putFixed(w.width, first.width, t);
    t = putFixed(w.width, first.width, t);
    *t++ = '\n';
    const std::size_t tailLength = static_cast<std::size_t>(t - tail);
    static_assert(kTraceRowCapacity >= 12 + kTailCapacity && kTraceRowCapacity >= 12 + kShortTail);
    if (tailLength > kShortTail) {
        writeStretch<0>(w, first.step, count, tail, tailLength, out);
        return;
    }
    if (out.interactive) {
        writeStretch<kShortTail>(w, first.step, count, tail, tailLength, out);
        return;
    }
    // Off a terminal: one row at a time up to a step that is a multiple of
    // 100, then whole hundreds as blocks, then the rest one at a time.
    std::int64_t step = first.step;
    const std::int64_t end = std::int64_t{first.step} + count; // one past the last step
    const std::int64_t blocksFrom = step < 100 ? 100 : (step + 99) / 100 * 100;
    if (blocksFrom > step) {
        const std::int64_t n = (blocksFrom < end ? blocksFrom : end) - step;
        writeStretch<kShortTail>(w, static_cast<std::int32_t>(step), static_cast<std::int32_t>(n), tail, tailLength,
                                 out);
        step += n;
    }
    if (end - step >= 100) {
        step = writeHundreds(static_cast<std::int32_t>(step), static_cast<std::int32_t>((end - step) / 100), tail,
                             tailLength, out);
        // The writer's step text follows the last row written.
        w.step = 0;
        trace_detail::updateStepSlowly(w, static_cast<std::int32_t>(step - 1));
    }
    if (end > step) {
        writeStretch<kShortTail>(w, static_cast<std::int32_t>(step), static_cast<std::int32_t>(end - step), tail,
                                 tailLength, out);
    }
}

} // namespace orbel
