#include "figure.h"

#include "format_fixed.h"

#include <cassert>
#include <cstring>

namespace orbel {

namespace {

// Drops the sign of a figure that shows only zeros.
void dropSignOfZero(Figure& f)
{
    if (f.size == 0 || f.text[0] != '-') {
        return;
    }
    for (std::size_t i = 1; i < f.size; ++i) {
        if (f.text[i] >= '1' && f.text[i] <= '9') {
            return;
        }
    }
    std::memmove(f.text, f.text + 1, f.size - 1u);
    f.size = static_cast<std::uint8_t>(f.size - 1);
}

} // namespace

FigureRead readFigure(const char* text, std::size_t size)
{
    FigureRead r; // its figure is written only where the text is one
    r.form = DecimalForm::notANumber;
    r.comma = false;
    std::size_t i = 0;
    bool negative = false;
    if (i < size && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The whole digits, without their leading zeros.
    const std::size_t signEnd = i;
    while (i < size && text[i] == '0') {
        ++i;
    }
    const bool leadingZeros = i > signEnd;
    const std::size_t wholeStart = i;
    while (i < size && text[i] >= '0' && text[i] <= '9') {
        ++i;
    }
    const std::size_t whole = i - wholeStart;
    bool anyDigit = whole > 0 || leadingZeros;
    std::size_t fractionStart = i;
    std::size_t decimals = 0;
    if (i < size && (text[i] == '.' || text[i] == ',')) {
        r.comma = text[i] == ',';
        fractionStart = ++i;
        while (i < size && text[i] >= '0' && text[i] <= '9') {
            ++i;
        }
        decimals = i - fractionStart;
        anyDigit = anyDigit || decimals > 0;
    }
    if (i != size || !anyDigit) {
        return r;
    }
    if (whole > static_cast<std::size_t>(kMaxDecimalDigits) || decimals > static_cast<std::size_t>(kMaxDecimalDigits)) {
        r.form = DecimalForm::tooManyDigits;
        return r;
    }
    Figure& f = r.figure;
    std::size_t n = 0;
    if (negative) {
        f.text[n++] = '-';
    }
    if (whole == 0) {
        f.text[n++] = '0';
    } else {
        std::memcpy(f.text + n, text + wholeStart, whole);
        n += whole;
    }
    if (decimals > 0) {
        f.text[n++] = '.';
        std::memcpy(f.text + n, text + fractionStart, decimals);
        n += decimals;
    }
    f.size = static_cast<std::uint8_t>(n);
    f.decimals = static_cast<std::uint8_t>(decimals);
    dropSignOfZero(f);
    r.form = DecimalForm::number;
    return r;
}

Decimal decimalOf(const Figure& figure)
{
    const DecimalRead r = readDecimal(figure.text, figure.size, false);
    assert(r.form == DecimalForm::number);
    return r.value;
}

Figure figureOf(const Decimal& value, int decimals)
{
    assert(decimals >= 0 && decimals <= kMaxDecimalDigits);
    const std::string text = decimalText(value, decimals);
    const FigureRead r = readFigure(text.data(), text.size());
    assert(r.form == DecimalForm::number);
    return r.figure;
}

Figure orbelFigure(double value, int decimals)
{
    assert(decimals >= 0 && decimals <= kMaxDecimalDigits);
    assert(value > -1e64 && value < 1e64);
    char text[kFixedTextCapacity];
    const char* end = formatFixed(value, decimals, text);
    // formatFixed's text is already the canonical one, but for the sign of
    // a negative value shown as zeros.
    Figure f;
    f.size = static_cast<std::uint8_t>(end - text);
    f.decimals = static_cast<std::uint8_t>(decimals);
    std::memcpy(f.text, text, f.size);
    dropSignOfZero(f);
    return f;
}

int firstSignificantPlace(const Figure& figure)
{
    std::size_t i = figure.text[0] == '-' ? 1 : 0;
    if (figure.text[i] != '0') {
        return 0;
    }
    i += 2; // past "0."
    for (int place = 1; place <= figure.decimals; ++place, ++i) {
        if (figure.text[i] != '0') {
            return place;
        }
    }
    return figure.decimals + 1;
}

} // namespace orbel
