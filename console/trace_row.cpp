#include "console/trace_row.h"

#include <bit>
#include <cstdint>
#include <cstring>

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

// Whether the cached text is of `value`, after making it so.
bool updateFixed(CachedFixed& c, double value)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (c.valid && c.bits == bits) {
        return false;
    }
    c.bits = bits;
    c.valid = true;
    c.length = static_cast<std::size_t>(formatFixed(value, 8, c.text) - c.text);
    return true;
}

char* put(char* out, const char* text, std::size_t size)
{
    std::memcpy(out, text, size);
    return out + size;
}

// Rows whose numbers are below 1000 in magnitude, as almost all are, have a
// tail of at most this many bytes.
constexpr std::size_t kShortTail = 64;

} // namespace

void startTraceRows(TraceRowWriter& writer)
{
    writer.step = 0;
    writer.prefixLength = 0;
    writer.lastDigit = 0;
    std::memset(writer.stepPrefix, '0', sizeof writer.stepPrefix);
    writer.tailValid = false;
    writer.low.valid = false;
    writer.width.valid = false;
}

char* writeTraceRow(TraceRowWriter& w, const DecodeStep& step, char* out)
{
    updateStep(w, step.step);
    const bool lowChanged = updateFixed(w.low, step.low);
    const bool widthChanged = updateFixed(w.width, step.width);
    if (!w.tailValid || lowChanged || widthChanged || step.symbol != w.symbol) {
        char* t = w.tail;
        t = put(t, "   ", 3);
        *t++ = step.symbol != 0 ? '1' : '0';
        t = put(t, "    ", 4);
        t = put(t, w.low.text, w.low.length);
        t = put(t, "    ", 4);
        t = put(t, w.width.text, w.width.length);
        *t++ = '\n';
        w.tailLength = static_cast<std::size_t>(t - w.tail);
        w.symbol = step.symbol;
        w.tailValid = true;
    }
    if (w.prefixLength == 0) {
        *out++ = ' '; // "%2d"
    }
    // Copies of a fixed size, a few vector moves; the room reserved for a
    // row holds what they write past the text.
    static_assert(kTraceRowCapacity >= 1 + sizeof w.stepPrefix + kShortTail);
    std::memcpy(out, w.stepPrefix, sizeof w.stepPrefix);
    out += w.prefixLength;
    *out++ = static_cast<char>('0' + w.lastDigit);
    if (w.tailLength <= kShortTail) {
        std::memcpy(out, w.tail, kShortTail);
        return out + w.tailLength;
    }
    return put(out, w.tail, w.tailLength);
}

} // namespace orbel
