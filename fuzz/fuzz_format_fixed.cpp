// Any 8 bytes as a double and a ninth byte for the decimals (0 to 17):
// formatFixed must equal the exact reference.
#include "console/format_fixed.h"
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
    char text[orbel::kFixedTextCapacity];
    const std::string ours(text, orbel::formatFixed(value, decimals, text));
    if (ours != orbel::reference::formatFixed(value, decimals)) {
        std::abort();
    }
    return 0;
}
