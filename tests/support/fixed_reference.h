// An independent reference for fixed-point printing: the exact decimal
// expansion of a double from std::to_chars at 770 significant digits (every
// double's expansion has at most 767), cut by the two-stage rule with plain
// string arithmetic. Slow and simple on purpose; used by tests, the fuzzer
// and the benchmarks to check the tool's own formatter.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

namespace orbel::reference {

// Adds one to a string of decimal digits; true where it carried out of the
// first digit (the string is then all zeros).
inline bool incrementDigits(std::string& digits)
{
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return false;
        }
        digits[i] = '0';
    }
    return true;
}

inline std::string formatFixed(double value, int decimals)
{
    if (std::isnan(value)) {
        return "nan";
    }
    if (std::isinf(value)) {
        return value < 0 ? "-inf" : "inf";
    }
    const bool negative = std::signbit(value) && value != 0.0;

    std::string digits = "0"; // significant digits of the 17-digit form
    long pointAt = 1;         // digits before the point
    if (value != 0.0) {
        char text[1024];
        const auto r = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::scientific, 770);
        const std::string s(text, r.ptr);
        const std::size_t e = s.find('e');
        const std::string all = s.substr(0, 1) + s.substr(2, e - 2); // 771 digits
        long exponent = std::strtol(s.c_str() + e + 1, nullptr, 10);
        // Stage 1: 17 significant digits, half up on the 18th.
        digits = all.substr(0, 17);
        if (all[17] >= '5' && incrementDigits(digits)) {
            digits.assign(1, '1').append(16, '0');
            ++exponent;
        }
        pointAt = exponent + 1;
    }
    // Lay the digits out around the point.
    if (pointAt <= 0) {
        digits = std::string(static_cast<std::size_t>(1 - pointAt), '0') + digits;
        pointAt = 1;
    }
    if (static_cast<long>(digits.size()) < pointAt) {
        digits += std::string(static_cast<std::size_t>(pointAt) - digits.size(), '0');
    }
    const std::size_t need = static_cast<std::size_t>(pointAt) + static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < need) {
        digits += std::string(need - digits.size(), '0');
    }
    // Stage 2: cut to `decimals` places, half up on the first dropped digit.
    std::string kept = digits.substr(0, need - 1);
    if (digits[need - 1] >= '5' && incrementDigits(kept)) {
        kept.insert(kept.begin(), '1');
        ++pointAt;
    }
    std::string integer = kept.substr(0, static_cast<std::size_t>(pointAt));
    const std::string fraction = kept.substr(static_cast<std::size_t>(pointAt));
    const std::size_t firstNonzero = integer.find_first_not_of('0');
    integer = firstNonzero == std::string::npos ? "0" : integer.substr(firstNonzero);
    return (negative ? "-" : "") + integer + (decimals > 0 ? "." + fraction : "");
}

} // namespace orbel::reference
