// The digit and word primitives of the fixed-point texts and the trace
// rows: a word is eight characters in a 64-bit number, character i in bits
// 8i to 8i + 7 on every machine, stored and loaded as one word where the
// machine is little-endian (the compiler does not merge byte stores
// everywhere) and byte by byte elsewhere.
#pragma once

#include <bit>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

namespace orbel {

// Stores the eight characters of a word at out[0 .. 8).
inline void storeWord(std::uint64_t word, char* out)
{
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(out, &word, sizeof word);
    } else {
        for (int i = 0; i < 8; ++i) {
            out[i] = static_cast<char>((word >> (8 * i)) & 0xff);
        }
    }
}

// The word of the eight characters at text: what storeWord stores, read
// back.
inline std::uint64_t loadWord(const char* text)
{
    std::uint64_t word = 0;
    if constexpr (std::endian::native == std::endian::little) {
        std::memcpy(&word, text, sizeof word);
    } else {
        for (int i = 0; i < 8; ++i) {
            word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
        }
    }
    return word;
}

// The word of the characters of the string `text` put from character `at`
// on, as far as the word goes (the other characters 0): for the words that
// are made at compile time.
constexpr std::uint64_t wordOf(const char* text, std::size_t at)
{
    std::uint64_t word = 0;
    for (std::size_t i = 0; text[i] != '\0' && at + i < 8; ++i) {
        word |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (at + i));
    }
    return word;
}

// The number of decimal digits of v (1 for 0).
constexpr int decimalDigitCount(std::uint64_t v)
{
    int n = 1;
    for (; v >= 10; v /= 10) {
        ++n;
    }
    return n;
}

// 10^8: eight digits hold the numbers below it.
inline constexpr std::uint64_t kEightDigitsEnd = 100000000;

namespace digit_detail {

// The two digits of each number below 100 as a 16-bit value: the first digit
// in the low byte (so that a word of them reads in order from its low byte).
struct DigitPairs {
    std::uint16_t pair[100];
};

constexpr DigitPairs makeDigitPairs()
{
    DigitPairs t{};
    for (int i = 0; i < 100; ++i) {
        t.pair[i] = static_cast<std::uint16_t>(('0' + i / 10) | (('0' + i % 10) << 8));
    }
    return t;
}

inline constexpr DigitPairs kDigitPairs = makeDigitPairs();

} // namespace digit_detail

// The two characters of n < 100 as a 16-bit value, the first in the low byte.
inline std::uint16_t digitPair(std::uint64_t n)
{
    assert(n < 100);
    return digit_detail::kDigitPairs.pair[n];
}

// The eight digits of n < 10^8, leading zeros included, as a word. They are
// made two at a time: t starts as n / 10^6 in fixed point with 57 bits
// after the point (rounded up by under 2^-20 of a unit); each pair is the
// integer part of t, and the fraction times 100 gives the next. The error
// stays below a pair's resolution for every n below 10^8 (the unit tests
// check all of them).
inline std::uint64_t eightDigits(std::uint32_t n)
{
    assert(n < kEightDigitsEnd);
    constexpr int kPoint = 57;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << kPoint) - 1;
    std::uint64_t t = n * ((std::uint64_t{1} << kPoint) / 1000000 + 1);
    std::uint64_t digits = digitPair(t >> kPoint);
    t = (t & kFraction) * 100;
    digits |= std::uint64_t{digitPair(t >> kPoint)} << 16;
    t = (t & kFraction) * 100;
    digits |= std::uint64_t{digitPair(t >> kPoint)} << 32;
    t = (t & kFraction) * 100;
    return digits | std::uint64_t{digitPair(t >> kPoint)} << 48;
}

} // namespace orbel
