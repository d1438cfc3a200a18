#include "table_lines.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace orbel {

namespace {

// Blank, tab, carriage return, vertical tab, form feed; and the lead bytes
// of the blanks of UTF-8 that editors and web pages put between columns.
constexpr unsigned char kBlank = 1;
constexpr unsigned char kMaybeBlank = 2;
constexpr auto kByteKinds = [] {
    struct Kinds {
        unsigned char kind[256];
    } k{};
    for (const char c : {' ', '\t', '\r', '\v', '\f'}) {
        k.kind[static_cast<unsigned char>(c)] = kBlank;
    }
    for (const unsigned c : {0xA0u, 0xC2u, 0xE2u, 0xE3u, 0xEFu}) {
        k.kind[c] = kMaybeBlank;
    }
    return k;
}();

// The length of the blank at line[i], 0 where there is none: one byte, or
// one of the blanks of UTF-8 (the no-break space C2 A0, the spaces of
// U+2000 to U+200A, the narrow no-break and mathematical spaces U+202F and
// U+205F, the ideographic space U+3000, the byte-order mark U+FEFF), or the
// no-break space of the ANSI code pages (A0, after a byte of ASCII).
std::size_t blankAt(const char* line, std::size_t size, std::size_t i)
{
    const auto kind = kByteKinds.kind[static_cast<unsigned char>(line[i])];
    if (kind != kMaybeBlank) {
        return kind;
    }
    const auto* b = reinterpret_cast<const unsigned char*>(line + i);
    const std::size_t left = size - i;
    if (b[0] == 0xA0) {
        return i == 0 || static_cast<unsigned char>(line[i - 1]) < 0x80 ? 1 : 0;
    }
    if (left >= 2 && b[0] == 0xC2 && b[1] == 0xA0) {
        return 2;
    }
    if (left < 3) {
        return 0;
    }
    const bool blank = (b[0] == 0xE2 && b[1] == 0x80 && (b[2] <= 0x8A || b[2] == 0xAF)) ||
                       (b[0] == 0xE2 && b[1] == 0x81 && b[2] == 0x9F) ||
                       (b[0] == 0xE3 && b[1] == 0x80 && b[2] == 0x80) ||
                       (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF);
    return blank ? 3 : 0;
}

// Where the run of bytes from line[i] that are ASCII above the blank (digits,
// points, signs, letters: no blank, nor the start of one) ends: eight bytes
// at a time.
std::size_t plainRunEnd(const char* line, std::size_t size, std::size_t i)
{
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHigh = 0x8080808080808080u;
        for (; i + 8 <= size; i += 8) {
            std::uint64_t w = 0;
            std::memcpy(&w, line + i, 8);
            // A byte below 0x21 (the lowest such is found exactly) or of 0x80
            // and above.
            const std::uint64_t special = (((w - 0x21 * kOnes) & ~w) | w) & kHigh;
            if (special != 0) {
                return i + static_cast<std::size_t>(std::countr_zero(special) / 8);
            }
        }
    }
    while (i<size&& static_cast<unsigned char>(line[i])> 0x20 && static_cast<unsigned char>(line[i]) < 0x80) {
        ++i;
    }
    return i;
}

// The length of the UTF-8 character at text[i] (1 to 4), 0 where the bytes
// there are none.
std::size_t utf8At(const char* text, std::size_t size, std::size_t i)
{
    const auto c = static_cast<unsigned char>(text[i]);
    const std::size_t n = c < 0x80 ? 1 : c >= 0xC2 && c <= 0xDF ? 2
                                     : c >= 0xE0 && c <= 0xEF   ? 3
                                     : c >= 0xF0 && c <= 0xF4   ? 4
                                                                : 0;
    if (n == 0 || i + n > size) {
        return 0;
    }
    for (std::size_t k = 1; k < n; ++k) {
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0u) != 0x80u) {
            return 0;
        }
    }
    return n;
}

bool beginsWith(const Fields& f, int i, const char* text)
{
    const std::size_t n = std::strlen(text);
    return f.size[i] >= n && std::memcmp(f.text[i], text, n) == 0;
}

bool isField(const Fields& f, int i, const char* text)
{
    return f.size[i] == std::strlen(text) && beginsWith(f, i, text);
}

} // namespace

bool isBlank(char c)
{
    return kByteKinds.kind[static_cast<unsigned char>(c)] == kBlank;
}

Fields fieldsOf(const char* line, std::size_t size)
{
    Fields f{};
    std::size_t i = 0;
    for (;;) {
        for (std::size_t n = 0; i < size && (n = blankAt(line, size, i)) != 0;) {
            i += n; // blanks between the entries: few
        }
        if (i == size) {
            return f;
        }
        if (f.count > 0 && line[i] == '#') {
            return f; // a comment ends the line
        }
        const std::size_t start = i;
        while ((i = plainRunEnd(line, size, i)) < size && blankAt(line, size, i) == 0) {
            ++i;
        }
        if (f.count == kMaxFields) {
            f.count += 1;
            return f;
        }
        f.text[f.count] = line + start;
        f.size[f.count] = i - start;
        f.count += 1;
    }
}

std::string fieldText(const Fields& f, int i)
{
    return std::string(f.text[i], f.size[i]);
}

// A text from the table as a message quotes it: at most 60 bytes, control
// bytes and bytes that are no UTF-8 shown as '?'.
std::string quoted(const char* text, std::size_t size)
{
    constexpr std::size_t kShown = 60;
    std::string q = "`";
    std::size_t i = 0;
    while (i < size && i < kShown) {
        const auto c = static_cast<unsigned char>(text[i]);
        const std::size_t n = utf8At(text, size, i);
        if (n == 0 || c < 0x20 || c == 0x7F || i + n > kShown) {
            q += '?';
            i += 1;
            continue;
        }
        q.append(text + i, n);
        i += n;
    }
    q += size > kShown ? "...`" : "`";
    return q;
}

std::string quoted(const std::string& text)
{
    return quoted(text.data(), text.size());
}

bool onlyBits(const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != '0' && text[i] != '1') {
            return false;
        }
    }
    return size > 0;
}

bool beginsWithLetter(const Fields& f)
{
    const auto c = static_cast<unsigned char>(f.text[0][0]);
    // A letter of ASCII, or the lead byte of a letter of another alphabet
    // (C2 begins symbols and blanks, not letters).
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= 0xC3 && c <= 0xF4);
}

bool isComment(const Fields& f)
{
    return beginsWith(f, 0, "#") || beginsWith(f, 0, "//") || beginsWith(f, 0, "--") || beginsWith(f, 0, ";");
}

// One of the lines orbel itself prints about its rows: the banner, the
// prompts (with the first model line after them), the model and F, a
// prompt's request to answer again, the decoding error and the result line.
bool isOrbelsOwnLine(const Fields& f)
{
    const int n = f.count; // kMaxFields + 1 where more: the first kMaxFields are there
    if (n >= 3 && isField(f, 0, "Input") && isField(f, 1, "x") && isField(f, 2, "(dec):")) {
        return true;
    }
    if (n > kMaxFields) {
        return false;
    }
    return (isField(f, 0, "Orbel") && n >= 4 && isField(f, n - 3, "binary") && isField(f, n - 2, "arithmetic") &&
            isField(f, n - 1, "decoder")) ||
           (n == 2 && (isField(f, 0, "p(1):") || isField(f, 0, "q(0):") || isField(f, 0, "q(1):"))) ||
           (n == 3 && isField(f, 0, "F") && isField(f, 1, "=")) ||
           (n >= 2 && isField(f, 0, "Please") && isField(f, 1, "enter")) ||
           (n == 2 && isField(f, 0, "Decoding") && isField(f, 1, "error!")) ||
           (n == 4 && isField(f, 0, "Result:") && isField(f, 1, "Length:") && isField(f, 3, "Bits:"));
}

} // namespace orbel
