// Exact decimals, for the figures of a table worked by hand: as a student
// writes them (a sign, digits, a point or a comma, digits), and as the rule
// makes them from those figures with no rounding at all (sums and products
// of decimals are decimals; so is F = x / 2^length = x * 5^length / 10^length).
#pragma once

#include <cstddef>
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

// The most digits a decimal read from a table may have on either side of
// the point (once an exponent has moved it): enough for any figure worked by
// hand or printed by a program, and a bound on the time its arithmetic takes.
inline constexpr int kMaxDecimalDigits = 64;

enum class DecimalForm { number,
                         notANumber,
                         tooManyDigits };

struct DecimalRead {
    DecimalForm form;
    Decimal value;
    int decimals; // places after the point, as written (with the exponent applied)
    bool comma;   // a comma separated them
};

// Reads the `size` bytes at `text` as [+-]digits[(.|,)digits], with at least
// one digit on either side of the separator; where `exponent` is set, an
// exponent may follow as orbel's prompts take one ('e' or 'E', a sign,
// digits), so that 6e-1 is 0.6 with one decimal. tooManyDigits where the
// value has more than kMaxDecimalDigits digits before or after the point.
DecimalRead readDecimal(const char* text, std::size_t size, bool exponent);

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

// The exact text of a: all its places but the zeros that end them (0.5
// for 0.50, 2 for 2.0).
std::string exactDecimalText(const Decimal& a);

} // namespace orbel
