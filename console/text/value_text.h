// What a trace writer keeps of one of a row's two values, and the texts of
// the values: the figures' digits (of which only the last two are made anew
// where a value moves a little), the heads before them (a sign, the integer
// digits and the point), and the text kept whole where the next row's value
// has the same bits.
#pragma once

#include "digits.h"
#include "format_fixed.h"
#include "row_figures.h"
#include "row_layout.h"

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbel {

// The digits of the figures of a number that changes a little from row to
// row: where a value below one differs from the last one made in its last
// two digits alone, the other six are taken from there. (For speed only.)
// The same for the head of a wide value (sign, integer digits, point),
// which changes far more seldom than its digits.
struct RowDigits {
    std::uint64_t base;   // the last figure below one made less its last two digits
    std::uint64_t digits; // its digits, from eightDigits
    std::uint64_t wide;   // 2 * the integer part + the sign of the last wide head made
    std::uint64_t head;   // that head (wideHead)
    std::size_t headLength;
};

// No figure is within 100 of this base.
inline constexpr std::uint64_t kNoBase = std::uint64_t{1} << 63;

// No figure is within 100 of its base, and no wide head has its key, so the
// next figure and head are made in full.
inline constexpr RowDigits kNoDigits{kNoBase, 0, ~std::uint64_t{0}, 0, 0};

// Makes in d.digits the eight digits of `shown` (below 10^8), the figure of
// a value in a row of two values below one. Those narrow from row to row
// (an interval in [0, 1) only shrinks), so that most move by less than 100
// units and keep their first six digits.
inline void makeRowDigits(RowDigits& d, std::uint64_t shown)
{
    const std::uint64_t lastTwo = shown - d.base;
    if (lastTwo < 100) {
        d.digits = (d.digits & 0x0000FFFFFFFFFFFFull) | (std::uint64_t{digitPair(lastTwo)} << 48);
    } else {
        d.base = shown - shown % 100;
        d.digits = eightDigits(static_cast<std::uint32_t>(shown));
    }
}

// Makes in d.digits the eight decimals `decimals` (below 10^8) of a short
// or wide value, in full. Their rows are those of a trace outside [0, 1),
// whose values grow or fall by a factor at every step: moves of some tens
// to some hundreds of units a row would make the test above a branch taken
// at random. The base is forgotten, so that a value below one after it is
// made in full too.
inline void makeDecimals(RowDigits& d, std::uint32_t decimals)
{
    d.base = kNoBase;
    d.digits = eightDigits(decimals);
}

namespace value_detail {

// The heads of short values: [sign][integer digit], "d." or "-d." as a word.
struct ShortHeads {
    std::uint64_t word[2][10];
};

constexpr ShortHeads makeShortHeads()
{
    ShortHeads t{};
    for (std::uint64_t whole = 0; whole < 10; ++whole) {
        const std::uint64_t head = ('0' + whole) | (std::uint64_t{'.'} << 8);
        t.word[0][whole] = head;
        t.word[1][whole] = (head << 8) | '-';
    }
    return t;
}

inline constexpr ShortHeads kShortHeads = makeShortHeads();

} // namespace value_detail

// The text of a short value's figure (below 10^9: one integer digit and
// eight decimals, from fixedFigure or shortRowFigures), with a minus sign
// where `negative`: the word of what comes before the digits (character i in
// bits 8i to 8i + 7) with its length (2 or 3), and the digits in d.
inline void shortValueOf(std::uint32_t shown, bool negative, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    static_assert(kRowDecimals == 8, "the digits are one word of eight");
    assert(shown < 10 * kEightDigitsEnd);
    // Most values of a trace are below one: no division for them.
    const std::uint32_t whole = shown < kEightDigitsEnd ? 0 : shown / static_cast<std::uint32_t>(kEightDigitsEnd);
    makeDecimals(d, shown - whole * static_cast<std::uint32_t>(kEightDigitsEnd));
    const std::size_t sign = negative ? 1 : 0;
    head = value_detail::kShortHeads.word[sign][whole];
    headLength = 2 + sign;
}

// The longest text of a value that the rows write by words: a sign, six
// integer digits, a point and the decimals. All but the decimals, the
// value's head, is one word.
inline constexpr std::size_t kWordValueLength = 8 + kRowDecimals;

// The head of a wide value: its sign (or none), the digits of whole (below
// 10^6, no leading zeros) and the point, as a word, with its length.
inline std::uint64_t wideHead(std::uint64_t whole, bool negative, std::size_t& length)
{
    assert(whole < 1000000);
    const std::size_t n = 1 + std::size_t{whole >= 10} + std::size_t{whole >= 100} + std::size_t{whole >= 1000} +
                          std::size_t{whole >= 10000} + std::size_t{whole >= 100000};
    // eightDigits gives 8 - n leading zeros first: shifted out.
    std::uint64_t head = eightDigits(static_cast<std::uint32_t>(whole)) >> (8 * (8 - n));
    head |= std::uint64_t{'.'} << (8 * n);
    length = n + 1;
    if (negative) {
        head = (head << 8) | '-';
        ++length;
    }
    return head;
}

// The text of a wide value's figure (below kWideFigureEnd, from wideFigure
// or wideRowFigures), as shortValueOf gives a short one's.
inline void wideValueOf(std::uint64_t shown, bool negative, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    if (shown < 10 * kEightDigitsEnd) {
        shortValueOf(static_cast<std::uint32_t>(shown), negative, d, head, headLength);
        return;
    }
    const std::uint64_t whole = shown / kEightDigitsEnd;
    makeDecimals(d, static_cast<std::uint32_t>(shown - whole * kEightDigitsEnd));
    const std::uint64_t wide = 2 * whole + (negative ? 1 : 0);
    if (wide != d.wide) {
        d.wide = wide;
        d.head = wideHead(whole, negative, d.headLength);
    }
    head = d.head;
    headLength = d.headLength;
}

// The head and digits of a value that shows as a sign (or none), one to six
// integer digits, a point and eight digits (wideFigure); false for a value
// whose text takes another form or whose figure is left to formatFixed.
inline bool wordValue(double value, RowDigits& d, std::uint64_t& head, std::size_t& headLength)
{
    FixedFigure figure;
    if (!wideFigure(value, figure)) {
        return false;
    }
    wideValueOf(figure.shown, figure.negative, d, head, headLength);
    return true;
}

// What the writer keeps of one of the two values of the rows.
struct ValueText {
    std::uint64_t bits; // the value last written by putValue
    bool kept;          // text[0 .. length) holds that value's text
    std::size_t length;
    char text[kFixedTextCapacity];
    RowDigits digits; // of the last value written by words (wordValue)
};

// A value text that holds nothing: the next value is made in full.
void startValueText(ValueText& v);

// Formats `value` into the kept copy.
void keepValue(ValueText& v, double value);

// Copies a kept text: texts up to 16 bytes (all of |value| < 10^7) as one
// vector move.
inline char* putKept(const ValueText& v, char* out)
{
    if (v.length <= 16) {
        std::memcpy(out, v.text, 16);
    } else {
        std::memcpy(out, v.text, v.length);
    }
    return out + v.length;
}

// Writes the text of `value` at out and returns its end: copied where the
// last value had the same bits (kept from then on), made straight into place
// otherwise. (Before the first row `bits` is 0 with nothing kept: a first
// value of 0.0 is then formatted into the kept copy, which is right.)
inline char* putValue(ValueText& v, double value, char* out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (v.bits == bits) {
        if (!v.kept) {
            keepValue(v, value);
        }
        return putKept(v, out);
    }
    v.bits = bits;
    v.kept = false;
    std::uint64_t head;
    std::size_t headLength;
    if (!wordValue(value, v.digits, head, headLength)) {
        return formatFixed(value, kRowDecimals, out);
    }
    storeWord(head, out);
    out += headLength;
    storeWord(v.digits.digits, out);
    return out + kRowDecimals;
}

// Writes the text of `value` at out from the kept copy, which is made where
// it does not hold that value yet, and returns its end: for the rows of a
// settled stretch, whose value is then written again and again.
inline char* putKeptValue(ValueText& v, double value, char* out)
{
    const std::uint64_t bits = std::bit_cast<std::uint64_t>(value);
    if (v.bits != bits || !v.kept) {
        v.bits = bits;
        keepValue(v, value);
    }
    return putKept(v, out);
}

} // namespace orbel
