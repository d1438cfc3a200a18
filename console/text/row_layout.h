// The layout of a trace row, stated once: the format it follows and the
// parts between its numbers, with a check at compile time that the parts
// spell the format.
#pragma once

#include <cstddef>
#include <cstring>

namespace orbel {

inline constexpr char kTraceRowFormat[] = "%2d   %d    %1.8lf    %1.8lf\n";
inline constexpr std::size_t kStepMinWidth = 2; // blanks before a shorter step number
inline constexpr char kBeforeSymbol[] = "   ";
inline constexpr char kBeforeValue[] = "    "; // before low and before width
inline constexpr int kRowDecimals = 8;
inline constexpr char kRowEnd = '\n';

namespace layout_detail {

constexpr std::size_t textLength(const char* text)
{
    std::size_t n = 0;
    while (text[n] != '\0') {
        ++n;
    }
    return n;
}

// The format the constants above spell, for the check below.
struct FormatText {
    char text[64];
    std::size_t length;
    constexpr void add(const char* part)
    {
        for (std::size_t i = 0; part[i] != '\0'; ++i) {
            text[length++] = part[i];
        }
    }
    constexpr void add(char c) { text[length++] = c; }
};

constexpr bool layoutSpellsFormat()
{
    FormatText f{{}, 0};
    f.add('%');
    f.add(static_cast<char>('0' + kStepMinWidth));
    f.add('d');
    f.add(kBeforeSymbol);
    f.add("%d");
    for (int value = 0; value < 2; ++value) {
        f.add(kBeforeValue);
        f.add("%1.");
        f.add(static_cast<char>('0' + kRowDecimals));
        f.add("lf");
    }
    f.add(kRowEnd);
    if (f.length != textLength(kTraceRowFormat)) {
        return false;
    }
    for (std::size_t i = 0; i < f.length; ++i) {
        if (f.text[i] != kTraceRowFormat[i]) {
            return false;
        }
    }
    return true;
}

} // namespace layout_detail

static_assert(layout_detail::layoutSpellsFormat(), "the row's layout constants spell kTraceRowFormat");

inline constexpr std::size_t kBeforeSymbolLength = layout_detail::textLength(kBeforeSymbol);
inline constexpr std::size_t kBeforeValueLength = layout_detail::textLength(kBeforeValue);

// kBeforeSymbol, the symbol and kBeforeValue: the eight characters between
// the step and low, as one word.
inline constexpr std::size_t kSymbolPartLength = kBeforeSymbolLength + 1 + kBeforeValueLength;
static_assert(kSymbolPartLength == 8, "the symbol's part of the row is one word");

inline char* putSymbol(int symbol, char* out)
{
    std::memcpy(out, kBeforeSymbol, kBeforeSymbolLength);
    out[kBeforeSymbolLength] = symbol != 0 ? '1' : '0';
    std::memcpy(out + kBeforeSymbolLength + 1, kBeforeValue, kBeforeValueLength);
    return out + kSymbolPartLength;
}

// Tails (what follows the step number) up to this long are copied as this

} // namespace orbel
