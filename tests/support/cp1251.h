// Windows-1251 to UTF-8 for the Russian letters, written out here rather
// than shared with the tool, so that checks of the notice do not lean on the
// code they check.
#pragma once

#include <string>

namespace orbel::testing {

inline std::string cp1251ToUtf8(const std::string& cp1251)
{
    static const char* const kUpper = "АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ";
    static const char* const kLower = "абвгдежзийклмнопрстуфхцчшщъыьэюя";
    std::string out;
    for (const char ch : cp1251) {
        const auto b = static_cast<unsigned char>(ch);
        if (b < 0x80) {
            out += ch;
        } else if (b >= 0xc0 && b < 0xe0) {
            out.append(kUpper + 2 * (b - 0xc0), 2);
        } else if (b >= 0xe0) {
            out.append(kLower + 2 * (b - 0xe0), 2);
        } else if (b == 0xa8) {
            out += "Ё";
        } else if (b == 0xb8) {
            out += "ё";
        } else {
            out += "<?>";
        }
    }
    return out;
}

} // namespace orbel::testing
