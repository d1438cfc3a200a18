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
    c.pairBaseValid = false;
    c.pairBaseNegative = false;
    c.pairBase = 0;
    c.digits = 0;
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

// A word of eight characters: character i in bits 8i to 8i + 7.
std::uint64_t wordOf(const char* text, std::size_t length)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < length && i < 8; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    }
    return word;
}

void putWord(std::uint64_t word, char* out)
{
    for (int i = 0; i < 8; ++i) {
        out[i] = static_cast<char>((word >> (8 * i)) & 0xff); // merged into one store where the byte order allows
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
