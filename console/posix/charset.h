// How Windows-1251 text (the notice) shows in the terminal's character set.
//
// The terminal's character set is the one the locale names (LC_ALL, then
// LC_CTYPE, then LANG, as the C library reads them; nl_langinfo(CODESET)),
// and each byte of the text is converted to it with iconv: the Russian
// letters are real Cyrillic wherever that set has them (UTF-8, CP1251,
// KOI8-R, ISO-8859-5, CP866 ...), and a character the set lacks shows as '?'.
#pragma once

#include <cstddef>

namespace orbel::posix {

struct CharsetTable {
    bool utf8;                 // the set is UTF-8 (box-drawing characters are there)
    unsigned char length[256]; // bytes that Windows-1251 byte b becomes
    char bytes[256][6];
};

// Fills `table` for the character set named `codeset` (as nl_langinfo names
// it: "UTF-8", "CP1251", "KOI8-R", "ANSI_X3.4-1968" ...). Printable ASCII
// shows as itself and every control byte as '?'. Where iconv knows no such
// set, UTF-8 is written by a table of the tool's own and any other set gets
// '?' for every byte outside ASCII.
void makeCharsetTable(const char* codeset, CharsetTable& table);

// The character set of the terminal, by the locale of the environment, into
// out[0 .. size); "ANSI_X3.4-1968" (ASCII) where the locale is C or unknown.
void terminalCharset(char* out, std::size_t size);

} // namespace orbel::posix
