#include "console/trace_row.h"

#include <bit>
#include <cassert>
#include <cstdint>
#include <cstring>
#include <limits>

namespace orbel {

std::size_t formatInteger(std::int32_t value, char* out)
{
    char digits[11];
    std::size_t n = 0;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    std::size_t length = 0;
    if (value < 0) {
        out[length++] = '-';
    }
    while (n > 0) {
        out[length++] = digits[--n];
    }
    return length;
}

namespace {

// The number of `step` in the writer: counted up from the one before where
// it follows it, otherwise formatted anew.
void updateStep(TraceRowWriter& w, std::int32_t step)
{
    if (w.step > 0 && step > w.step && step - w.step == 1) {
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
        char text[11];
        const std::size_t length = formatInteger(step, text);
        w.prefixLength = length - 1;
        std::memcpy(w.stepPrefix, text, w.prefixLength);
        w.lastDigit = text[length - 1] - '0';
    }
    w.step = step;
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
// last value had the same bits (kept from then on), formatted straight into
// place otherwise.
inline char* putFixed(LastFixed& c, double value, char* out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (c.seen && c.bits == bits) {
        if (!c.kept) {
            c.length = static_cast<std::size_t>(formatFixed(value, 8, c.text) - c.text);
            c.kept = true;
        }
        return putKept(c, out);
    }
    c.bits = bits;
    c.seen = true;
    c.kept = false;
    return formatFixed(value, 8, out);
}

// "   S    ": the blanks and the symbol between the step and low.
inline char* putSymbol(int symbol, char* out)
{
    std::memcpy(out, symbol != 0 ? "   1    " : "   0    ", 8);
    return out + 8;
}

void startFixed(LastFixed& c)
{
    c.bits = 0;
    c.seen = false;
    c.kept = false;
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

char* writeTraceRow(TraceRowWriter& w, const DecodeStep& step, char* out)
{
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

void writeRepeatedTraceRows(TraceRowWriter& w, const DecodeStep& first, std::int32_t count, Output& out)
{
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
    const std::size_t tailCopy = tailLength <= kShortTail ? kShortTail : tailLength;
    static_assert(kTraceRowCapacity >= 12 + kTailCapacity && kTraceRowCapacity >= 1 + 16 + kShortTail);

    // Rows in batches that fit the buffer; on a terminal, a batch of one.
    const std::size_t rowRoom = 12 + tailCopy;
    std::int32_t step = first.step;
    std::int32_t left = count;
    while (left > 0) {
        char* p = reserveOutput(out, kTraceRowCapacity);
        const std::size_t fit = out.interactive ? 1 : outputRoom(out) / rowRoom;
        const std::int32_t batch = fit < static_cast<std::size_t>(left) ? static_cast<std::int32_t>(fit) : left;
        for (std::int32_t i = 0; i < batch; ++i) {
            updateStep(w, step);
            ++step;
            p = putStep(w, p);
            std::memcpy(p, tail, tailCopy);
            p += tailLength;
        }
        commitOutput(out, p);
        endPrint(out);
        left -= batch;
    }
}

} // namespace orbel
