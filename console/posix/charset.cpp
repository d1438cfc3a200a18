#include "charset.h"

#include "message_box_layout.h"
#include "windows1251.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace orbel::posix {

namespace {

// The set of the C locale, and of a locale that names none: ASCII, by the
// name nl_langinfo gives it.
constexpr char kAsciiCharset[] = "ANSI_X3.4-1968";

// Converts `count` Windows-1251 bytes from a fresh shift state and back to
// it, into out[0 .. size); the bytes made, or -1 where a character has no
// exact form in the set (iconv reports one it had to approximate in its
// result).
long convert(iconv_t cd, const char* bytes, std::size_t count, char* out, std::size_t size)
{
    char* inPointer = const_cast<char*>(bytes);
    char* outPointer = out;
    std::size_t inLeft = count;
    std::size_t outLeft = size;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
    const std::size_t r = ::iconv(cd, &inPointer, &inLeft, &outPointer, &outLeft);
    if (r != 0 || inLeft != 0 || ::iconv(cd, nullptr, nullptr, &outPointer, &outLeft) != 0) {
        return -1;
    }
    return static_cast<long>(outPointer - out);
}

bool isControl(unsigned char c)
{
    return c < 0x20 || c == 0x7f;
}

// Whether the set keeps printable ASCII as the same single bytes, so that
// the notice's ASCII parts and the frame can be sent as they are (not so in
// UTF-16, say, or EBCDIC).
bool asciiCompatible(iconv_t cd)
{
    for (int b = 0x20; b < 0x7f; ++b) {
        const char in = static_cast<char>(b);
        char out[16];
        if (convert(cd, &in, 1, out, sizeof out) != 1 || out[0] != in) {
            return false;
        }
    }
    return true;
}

} // namespace

void makeCharsetTable(const char* codeset, CharsetTable& table)
{
    table.utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
    for (int b = 0; b < 256; ++b) {
        table.length[b] = 1;
        table.bytes[b][0] = b >= 0x20 && b < 0x7f ? static_cast<char>(b) : '?';
    }
    const iconv_t cd = ::iconv_open(codeset, "CP1251");
    if (cd == reinterpret_cast<iconv_t>(-1)) {
        if (table.utf8) {
            for (int b = 0x80; b < 256; ++b) {
                char* end = appendDisplayChar(static_cast<unsigned char>(b), true, table.bytes[b]);
                table.length[b] = static_cast<unsigned char>(end - table.bytes[b]);
            }
        }
        return;
    }
    if (!asciiCompatible(cd)) {
        ::iconv_close(cd);
        table.utf8 = false;
        return; // the ASCII form
    }
    for (int b = 0x80; b < 256; ++b) {
        // A letter's form counts only where it is printable bytes that mean
        // the same wherever they stand: no control byte (the shift sequences
        // of ISO 2022 begin with ESC), and two of the letter in a row are
        // its form twice (a stateful set such as UTF-7 writes them
        // otherwise).
        const char once[1] = {static_cast<char>(b)};
        const char twice[2] = {once[0], once[0]};
        char out[sizeof table.bytes[0]];
        char outTwice[2 * sizeof table.bytes[0]];
        const long n = convert(cd, once, 1, out, sizeof out);
        if (n <= 0 || convert(cd, twice, 2, outTwice, sizeof outTwice) != 2 * n ||
            std::memcmp(outTwice, out, static_cast<std::size_t>(n)) != 0 ||
            std::memcmp(outTwice + n, out, static_cast<std::size_t>(n)) != 0) {
            continue;
        }
        bool printable = true;
        for (long i = 0; i < n; ++i) {
            printable = printable && !isControl(static_cast<unsigned char>(out[i]));
        }
        if (printable) {
            table.length[b] = static_cast<unsigned char>(n);
            std::memcpy(table.bytes[b], out, static_cast<std::size_t>(n));
        }
    }
    ::iconv_close(cd);
}

bool lacksCyrillic(const CharsetTable& table)
{
    for (int b = 0xc0; b < 0x100; ++b) {
        if (table.bytes[b][0] != '?') {
            return false;
        }
    }
    return true;
}

std::size_t transliterate(const char* text, char* out, std::size_t size)
{
    // а to я, in the order of the alphabet (without ё), as U+0430 to U+044F
    // are; U+0410 to U+042F are the capitals of the same letters.
    static const char* const kLatin[32] = {"a", "b", "v", "g", "d", "e", "zh", "z", "i", "i", "k",
                                           "l", "m", "n", "o", "p", "r", "s", "t", "u", "f", "kh",
                                           "ts", "ch", "sh", "shch", "ie", "y", "", "e", "iu", "ia"};
    assert(size >= 4 * std::strlen(text) + 1);
    std::size_t n = 0;
    for (const char* c = text; *c != '\0' && n + 5 <= size; ++c) {
        const auto b = static_cast<unsigned char>(*c);
        const unsigned letter = russianLetterOf(b);
        const char* latin = nullptr;
        bool capital = false;
        if (letter == 0x401 || letter == 0x451) { // Ё, ё
            latin = "e";
            capital = letter == 0x401;
        } else if (letter != 0) {
            latin = kLatin[(letter - 0x410) % 32];
            capital = letter < 0x430;
        }
        if (latin == nullptr) {
            out[n++] = b < 0x80 ? *c : '?';
            continue;
        }
        for (const char* l = latin; *l != '\0'; ++l) {
            out[n++] = capital && l == latin ? static_cast<char>(*l - 'a' + 'A') : *l;
        }
    }
    out[n] = '\0';
    return n;
}

void terminalCharset(char* out, std::size_t size)
{
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) {
        const char* codeset = ::nl_langinfo_l(CODESET, locale);
        std::strncpy(out, codeset != nullptr && *codeset != '\0' ? codeset : kAsciiCharset, size - 1);
        out[size - 1] = '\0';
        ::freelocale(locale);
        return;
    }
    // A locale that is not installed here still names the terminal's set:
    // "ru_RU.KOI8-R" is KOI8-R, "en_US.utf8" UTF-8.
    std::strncpy(out, kAsciiCharset, size - 1);
    out[size - 1] = '\0';
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == '\0') {
            continue;
        }
        const char* dot = std::strchr(value, '.');
        if (dot != nullptr) {
            std::size_t n = 0;
            for (const char* c = dot + 1; *c != '\0' && *c != '@' && n + 1 < size; ++c) {
                out[n++] = *c;
            }
            out[n] = '\0';
            if (std::strcmp(out, "utf8") == 0 || std::strcmp(out, "UTF8") == 0 || std::strcmp(out, "utf-8") == 0) {
                std::strncpy(out, "UTF-8", size - 1);
            }
        }
        return;
    }
}

} // namespace orbel::posix
