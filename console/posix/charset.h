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
// shows as itself and every control byte as '?'. A letter takes the set's
// form only where that is printable bytes and the same wherever it stands;
// a set that does not keep printable ASCII as it is (UTF-16, say) gets the
// ASCII form, as does one iconv does not know, except UTF-8, which a table
// of the tool's own writes. In the ASCII form every byte outside ASCII is
// '?'. So no byte the table gives is a control byte, and none changes how
// the terminal reads what follows (the shifts of ISO 2022, say).
void makeCharsetTable(const char* codeset, CharsetTable& table);

// Whether the table shows none of the Russian letters: the set has no
// Cyrillic at all (ASCII, ISO-8859-1, the ASCII form).
bool lacksCyrillic(const CharsetTable& table);

// Writes Windows-1251 text with its Russian letters in Latin ones, by the
// romanisation of ICAO Doc 9303 (that of Russian passports: Ж zh, Х kh,
// Ц ts, Щ shch, Ы y, Ь dropped, Ъ ie, Ю iu, Я ia; a capital as a capital
// and small letters, Ж Zh), into out[0 .. size), ending it with a zero byte.
// ASCII stays as it is; any other byte outside ASCII becomes '?'. Returns
// the length written; `size` must hold four bytes for every byte of `text`
// and the zero.
std::size_t transliterate(const char* text, char* out, std::size_t size);

// The character set of the terminal, by the locale of the environment, into
// out[0 .. size); "ANSI_X3.4-1968" (ASCII) where the locale is C or unknown.
void terminalCharset(char* out, std::size_t size);

} // namespace orbel::posix
