/*
 * Symbols become '0' and '1' characters eight at a time through a table built at compile time, and
 * a run of equal symbols by a plain fill.
 */
#include "bits_line.h"

#include <cassert>
#include <cstring>

namespace orbel {

namespace {

// The eight digits of each byte of symbols, the first symbol in bit 0.
struct ByteDigits {
    char text[256][8];
};

constexpr ByteDigits makeByteDigits()
{
    ByteDigits t{};
    for (int b = 0; b < 256; ++b) {
        for (int i = 0; i < 8; ++i) {
            t.text[b][i] = static_cast<char>('0' + ((b >> i) & 1));
        }
    }
    return t;
}

constexpr ByteDigits kByteDigits = makeByteDigits();

} // namespace

char* writeSymbolDigits(std::uint64_t symbols, int count, char* out)
{
    assert(count >= 1 && count <= 64);
    for (int i = 0; i < count; i += 8) {
        // For count 12 this copies twice and writes 16 characters; the returned end, out + 12,
        // leaves the last four outside the text.
        std::memcpy(out + i, kByteDigits.text[(symbols >> i) & 0xffu], 8);
    }
    return out + count;
}

char* writeRepeatedDigit(int symbol, std::size_t count, char* out)
{
    assert(symbol == 0 || symbol == 1);
    std::memset(out, '0' + symbol, count);
    return out + count;
}

} // namespace orbel
