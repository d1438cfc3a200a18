// Exact decimals, for the figures of a table worked by hand: as a student
// writes them (a sign, digits, a point or a comma, digits), and as the rule
// makes them from those figures with no rounding at all (sums and products
// of decimals are decimals; so is F = x / 2^length = x * 5^length / 10^length).
#pragma once

#include <cstdint>
#include <string>

namespace orbel {

// (-1)^negative * digits * 10^-scale: digits most significant first, with
// no leading zeros ("" for zero, which is never negative).
struct Decimal {
    bool negative;
    std::string digits;
    int scale;
};

// Reads `text` as [+-]digits[(.|,)digits] with at least one digit: true,
// with the value in d, its number of decimals in `decimals` and whether a
// comma separated them in `comma`; false for any other text.
bool parseDecimal(const std::string& text, Decimal& d, int& decimals, bool& comma);

// x * 2^-length exactly (length 0 or more).
Decimal dyadicDecimal(std::int64_t x, int length);

Decimal add(const Decimal& a, const Decimal& b);
Decimal subtract(const Decimal& a, const Decimal& b);
Decimal multiply(const Decimal& a, const Decimal& b);

// -1, 0 or 1 as a is below, equal to or above b.
int compare(const Decimal& a, const Decimal& b);

// a rounded to `decimals` places, an exact half away from zero.
Decimal roundTo(const Decimal& a, int decimals);

// |a - b| in units of 10^-decimals, up to 2 (2 meaning 2 or more); a and b
// have at most `decimals` places.
int unitsApart(const Decimal& a, const Decimal& b, int decimals);

// The text of a with exactly `decimals` places (a is rounded first), a
// minus sign where the rounded value is below zero (none on a zero).
std::string decimalText(const Decimal& a, int decimals);

} // namespace orbel
