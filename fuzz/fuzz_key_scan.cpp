// The key-sequence classifier of the terminal key wait, fed any bytes one at
// a time. Whatever came before, once the classifier is between sequences a
// key press that counts must end the wait on its last byte and not before,
// and a sequence that does not count must never end it and must be
// consumed whole.
#include "key_scan.h"
#include "support/key_feed.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

const char* const kKeys[] = {
    "a",
    "\r",
    " ",
    "\x03",
    "\x7f",
    "\xd0\x96",
    "\xe2\x82\xac",
    "\xf0\x9f\x98\x80",
    "\x1b[A",
    "\x1b[1;5C",
    "\x1b[3~",
    "\x1b[15~",
    "\x1b[24~",
    "\x1bOP",
    "\x1bO2Q",
    "\x1b[[A",
    "\x1b\x1b[B",
    "\x1bx",
    "\x1b[Z",
    "\x1b[29~",
    "\x1b[34;2~",
};
const char* const kIgnored[] = {"\x1b[I", "\x1b[O", "\x1b[200~", "\x1b[201~", "\x1b[<0;10;5M", "\x1b[<0;10;5m",
                                "\x1b[M !!", "\x1b[30~", "\x1b[12;40R", "\x1b]11;rgb:0000/0000/0000\x07"};

bool between(const orbel::posix::KeyBuffer& b)
{
    return b.count == 0 && !b.skipping;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 1) {
        return 0;
    }
    orbel::posix::KeyBuffer buffer{};
    // The first byte picks what follows the rest of the input.
    const std::uint8_t pick = data[0];
    for (std::size_t i = 1; i < size; ++i) {
        orbel::testing::feedKeyByte(buffer, data[i]);
        if (buffer.count > orbel::posix::kMaxSequence) {
            std::abort();
        }
    }
    if (!between(buffer)) {
        return 0; // a sequence under way: what follows is a continuation
    }
    const bool key = (pick & 1) == 0;
    const char* sequence = key ? kKeys[(pick >> 1) % (sizeof kKeys / sizeof kKeys[0])]
                               : kIgnored[(pick >> 1) % (sizeof kIgnored / sizeof kIgnored[0])];
    const std::size_t length = std::strlen(sequence);
    for (std::size_t i = 0; i < length; ++i) {
        const bool ended = orbel::testing::feedKeyByte(buffer, static_cast<unsigned char>(sequence[i]));
        if (ended != (key && i + 1 == length)) {
            std::abort();
        }
    }
    if (!key && !between(buffer)) {
        std::abort(); // not consumed whole
    }
    return 0;
}
