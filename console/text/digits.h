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

// The two characters of n < 100, the first in the low byte.
constexpr std::uint32_t pairOf(std::uint32_t n)
{
    return ('0' + n / 10) | (('0' + n % 10) << 8);
}

// The two digits of each number below 100 as a 16-bit value, and the four
// of each number below 10^4 as a 32-bit one (40 KB): the first digit in the
// low byte, so that a word of them reads in order from its low byte.
struct DigitPairs {
    std::uint16_t pair[100];
};
struct DigitQuads {
    std::uint32_t quad[10000];
};

constexpr DigitPairs makeDigitPairs()
{
    DigitPairs t{};
    for (std::uint32_t i = 0; i < 100; ++i) {
        t.pair[i] = static_cast<std::uint16_t>(pairOf(i));
    }
    return t;
}

constexpr DigitQuads makeDigitQuads()
{
    DigitQuads t{};
    for (std::uint32_t i = 0; i < 10000; ++i) {
        t.quad[i] = pairOf(i / 100) | (pairOf(i % 100) << 16);
    }
    return t;
}

inline constexpr DigitPairs kDigitPairs = makeDigitPairs();
inline constexpr DigitQuads kDigitQuads = makeDigitQuads();

} // namespace digit_detail

// The two characters of n < 100 as a 16-bit value, the first in the low byte.
inline std::uint16_t digitPair(std::uint64_t n)
{
    assert(n < 100);
    return digit_detail::kDigitPairs.pair[n];
}

// The eight digits of n < 10^8, leading zeros included, as a word: the four
// of n / 10^4, then the four of n % 10^4, each from the table of four (two
// loads, where making them pair by pair is a chain of four products).
inline std::uint64_t eightDigits(std::uint32_t n)
{
    assert(n < kEightDigitsEnd);
    const std::uint32_t high = n / 10000;
    return digit_detail::kDigitQuads.quad[high] |
           std::uint64_t{digit_detail::kDigitQuads.quad[n - high * 10000]} << 32;
}

} // namespace orbel
