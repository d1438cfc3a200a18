/*
 * Checks the header of a compiled description, works out from its counts where the string offsets
 * and their text lie, and derives the four traits from the strings found there.
 */
#include "terminfo_description.h"

namespace orbel::posix {

namespace {

unsigned littleEndian16(const unsigned char* p)
{
    return static_cast<unsigned>(p[0]) | (static_cast<unsigned>(p[1]) << 8);
}

} // namespace

bool readTerminalDescription(const unsigned char* bytes, std::size_t size, TerminalTraits& traits)
{
    if (size < 12) {
        return false;
    }
    const unsigned magic = littleEndian16(bytes);
    if (magic != 0432 && magic != 01036) { // 16-bit or 32-bit numbers
        return false;
    }
    const std::size_t names = littleEndian16(bytes + 2);
    const std::size_t booleans = littleEndian16(bytes + 4);
    const std::size_t numbers = littleEndian16(bytes + 6);
    const std::size_t strings = littleEndian16(bytes + 8);
    std::size_t at = 12 + names + booleans;
    // With 5 bytes of names and 2 of booleans, at is 19 here and becomes 20.
    at += at % 2; // the numbers start on an even byte
    at += numbers * (magic == 01036 ? 4 : 2);
    const std::size_t table = at + 2 * strings;
    // Past this check the whole offset array lies within bytes, so capability can read it freely;
    // traits is first written later, which leaves it untouched on failure.
    if (table > size) {
        return false;
    }
    // Where capability `number` begins, or 0 where it is absent or cancelled.
    auto capability = [&](std::size_t number) -> std::size_t {
        if (number >= strings) {
            return 0;
        }
        const unsigned offset = littleEndian16(bytes + at + 2 * number);
        // Position 0 can stand for missing because table is at least 12.
        return offset >= 0xfffe || table + offset >= size ? 0 : table + offset;
    };
    const std::size_t cup = capability(10);
    traits.addressesCursor = cup != 0 && cup + 2 <= size && bytes[cup] == 0x1b && bytes[cup + 1] == '[';
    traits.alternateScreen = capability(28) != 0 && capability(40) != 0;
    traits.mouse = capability(355) != 0;
    traits.hidesCursor = capability(13) != 0 && capability(16) != 0;
    return true;
}

} // namespace orbel::posix
