// Any 8 bytes as a double and a ninth byte for the decimals (0 to 17):
// formatFixed, its exact path and its fast path (where that answers) must
// each equal the exact big-number reference.
#include "format_fixed.h"
#include "support/fixed_reference.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 9) {
        return 0;
    }
    double value = 0.0;
    std::memcpy(&value, data, sizeof value);
    const int decimals = data[8] % 18;
    const std::string expected = orbel::reference::formatFixed(value, decimals);
    char text[orbel::kFixedTextCapacity];
    if (std::string(text, orbel::formatFixed(value, decimals, text)) != expected) {
        std::abort();
    }
    if (std::string(text, orbel::formatFixedExact(value, decimals, text)) != expected) {
        std::abort();
    }
    const char* fast = orbel::formatFixedFast(value, decimals, text);
    if (fast != nullptr && std::string(static_cast<const char*>(text), fast) != expected) {
        std::abort();
    }
    return 0;
}
