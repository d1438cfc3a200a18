// A figure of a table row (a low or a width) as the student wrote it, kept
// in a few bytes of its own, and orbel's figure beside it.
//
// A written figure is kept as a canonical text: a minus sign where its value
// is below zero, the whole digits without leading zeros (at least one), and
// where it has decimals, a point and exactly the decimals written (the comma
// read as the point). orbel's figure of a double at the same number of
// decimals (formatFixed's text, with no sign on a zero) is then the same
// text exactly where the two are equal, so a right figure is told by one
// comparison of bytes.
#pragma once

#include "decimal.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace orbel {

inline constexpr std::size_t kFigureTextCapacity = 1 + kMaxDecimalDigits + 1 + kMaxDecimalDigits;

struct Figure {
    char text[kFigureTextCapacity];
    std::uint8_t size;
    std::uint8_t decimals;
};

struct FigureRead {
    DecimalForm form;
    Figure figure; // where form is number
    bool comma;
};

// Reads the `size` bytes at `text` as a figure: [+-]digits[(.|,)digits], at
// least one digit, at most kMaxDecimalDigits before and after the point.
FigureRead readFigure(const char* text, std::size_t size);

// The figure's exact value.
Decimal decimalOf(const Figure& figure);

// A figure of `decimals` places (0 to kMaxDecimalDigits) made from an exact
// decimal rounded to them, an exact half away from zero. Precondition: the
// value has at most kMaxDecimalDigits whole digits.
Figure figureOf(const Decimal& value, int decimals);

// orbel's figure of `value` at `decimals` places (0 to kMaxDecimalDigits):
// formatFixed's, without the sign of a negative value shown as zeros.
// Precondition: |value| below 10^64 (so never infinite or NaN).
Figure orbelFigure(double value, int decimals);

inline bool sameFigure(const Figure& a, const Figure& b)
{
    return a.size == b.size && std::memcmp(a.text, b.text, a.size) == 0;
}

// The place after the point of the figure's first significant digit: 0
// where its whole part is not zero, 1 for 0.24, 2 for 0.0384, and one past
// its decimals where it shows only zeros. A value's figure at 8 decimals so
// says how many decimals a figure of it needs to show it.
int firstSignificantPlace(const Figure& figure);

// The figure's text.
inline std::string figureText(const Figure& figure)
{
    return std::string(figure.text, figure.size);
}

} // namespace orbel
