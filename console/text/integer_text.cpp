#include "integer_text.h"

namespace orbel {

std::size_t formatInteger(std::int32_t value, char* out)
{
    char digits[kIntegerTextCapacity];
    std::size_t n = 0;
    // The magnitude in unsigned arithmetic: -2^31 has none as a signed number.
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

} // namespace orbel
