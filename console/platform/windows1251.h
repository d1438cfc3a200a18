// The Russian letters of Windows-1251, the code page of the notice's text
// (showNoticeBox, platform.h), with their Unicode code points: А to я at
// 0xC0 to 0xFF, in the order of U+0410 to U+044F, Ё at 0xA8 (U+0401) and ё
// at 0xB8 (U+0451). The notice holds no other letter outside ASCII.
#pragma once

namespace orbel {

// The code point of the Russian letter `byte` stands for; 0 where it is none.
constexpr unsigned russianLetterOf(unsigned char byte)
{
    if (byte >= 0xc0) {
        return 0x410 + (byte - 0xc0u);
    }
    return byte == 0xa8 ? 0x401 : byte == 0xb8 ? 0x451 : 0;
}

// The byte of the Russian letter with code point `code`; 0 where it is none.
constexpr unsigned char windows1251ByteOf(unsigned code)
{
    if (code >= 0x410 && code <= 0x44f) {
        return static_cast<unsigned char>(0xc0 + (code - 0x410));
    }
    return code == 0x401 ? 0xa8 : code == 0x451 ? 0xb8 : 0;
}

static_assert(windows1251ByteOf(russianLetterOf(0xc0)) == 0xc0 && windows1251ByteOf(russianLetterOf(0xff)) == 0xff &&
              windows1251ByteOf(russianLetterOf(0xa8)) == 0xa8 && windows1251ByteOf(russianLetterOf(0xb8)) == 0xb8);

} // namespace orbel
