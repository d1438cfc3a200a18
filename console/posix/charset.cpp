#include "posix/charset.h"

#include "posix/message_box_layout.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

namespace orbel::posix {

void makeCharsetTable(const char* codeset, CharsetTable& table)
{
    table.utf8 = std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0;
    for (int b = 0; b < 256; ++b) {
        table.length[b] = 1;
        table.bytes[b][0] = b >= 0x20 && b < 0x7f ? static_cast<char>(b) : '?';
    }
    const iconv_t convert = ::iconv_open(codeset, "CP1251");
    if (convert == reinterpret_cast<iconv_t>(-1)) {
        if (table.utf8) {
            for (int b = 0x80; b < 256; ++b) {
                char* end = appendDisplayChar(static_cast<unsigned char>(b), true, table.bytes[b]);
                table.length[b] = static_cast<unsigned char>(end - table.bytes[b]);
            }
        }
        return;
    }
    for (int b = 0x80; b < 256; ++b) {
        char in = static_cast<char>(b);
        char out[sizeof table.bytes[0]];
        char* inPointer = &in;
        char* outPointer = out;
        std::size_t inLeft = 1;
        std::size_t outLeft = sizeof out;
        ::iconv(convert, nullptr, nullptr, nullptr, nullptr); // a fresh shift state
        const std::size_t r = ::iconv(convert, &inPointer, &inLeft, &outPointer, &outLeft);
        // A character the set lacks: no conversion, or one that iconv had to
        // approximate (counted in its result).
        if (r == 0 && inLeft == 0 && outPointer > out) {
            table.length[b] = static_cast<unsigned char>(outPointer - out);
            std::memcpy(table.bytes[b], out, table.length[b]);
        }
    }
    ::iconv_close(convert);
}

void terminalCharset(char* out, std::size_t size)
{
    const locale_t locale = ::newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(nullptr));
    if (locale != static_cast<locale_t>(nullptr)) {
        const char* codeset = ::nl_langinfo_l(CODESET, locale);
        std::strncpy(out, codeset != nullptr && *codeset != '\0' ? codeset : "ANSI_X3.4-1968", size - 1);
        out[size - 1] = '\0';
        ::freelocale(locale);
        return;
    }
    // A locale that is not installed here still names the terminal's set:
    // "ru_RU.KOI8-R" is KOI8-R, "en_US.utf8" UTF-8.
    std::strncpy(out, "ANSI_X3.4-1968", size - 1);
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
