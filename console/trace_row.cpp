#include "console/trace_row.h"

#include <cstdint>
#include <cstring>

namespace orbel {

namespace {

// "%d" of a signed 32-bit number, right-aligned in `width` columns.
char* writeInteger(std::int32_t value, int width, char* out)
{
    char digits[11];
    int n = 0;
    std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value)
                                        : static_cast<std::uint32_t>(value);
    do {
        digits[n++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    const int length = n + (value < 0 ? 1 : 0);
    for (int i = length; i < width; ++i) {
        *out++ = ' ';
    }
    if (value < 0) {
        *out++ = '-';
    }
    while (n > 0) {
        *out++ = digits[--n];
    }
    return out;
}

} // namespace

char* writeTraceRow(const DecodeStep& step, char* out)
{
    out = writeInteger(step.step, 2, out);
    std::memcpy(out, "   ", 3);
    out += 3;
    *out++ = step.symbol != 0 ? '1' : '0';
    std::memcpy(out, "    ", 4);
    out += 4;
    out = formatFixed(step.low, 8, out);
    std::memcpy(out, "    ", 4);
    out += 4;
    out = formatFixed(step.width, 8, out);
    *out++ = '\n';
    return out;
}

} // namespace orbel
