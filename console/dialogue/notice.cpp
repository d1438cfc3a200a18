/*
 * Holds the notice as single-byte text and passes it to the message box. The conversion runs
 * entirely in the compiler, so the program does no conversion at run time and a character without
 * a mapping breaks the build. The header's kNoticeText points at the converted array.
 */
#include "notice.h"

#include "platform.h"
#include "windows1251.h"

#include <array>
#include <cstddef>

namespace orbel {

namespace {

// The notice is written here in UTF-8 and turned into Windows-1251 when the
// program is compiled. Only ASCII and the Russian letters are accepted; any
// other character stops the compilation.
template <std::size_t N>
consteval std::array<char, N> toWindows1251(const char8_t (&utf8)[N])
{
    // N bytes are enough, as two UTF-8 bytes become one; the unused tail stays zero.
    std::array<char, N> out{};
    std::size_t o = 0;
    for (std::size_t i = 0; i < N - 1;) {
        const unsigned c = utf8[i];
        if (c < 0x80) {
            out[o++] = static_cast<char>(c);
            i += 1;
            continue;
        }
        // Accepts just the lead byte of a two-byte character with its second byte before the
        // terminating zero. Reaching a throw during constant evaluation is a compile error.
        if ((c & 0xe0) != 0xc0 || i + 1 >= N - 1) {
            throw "the notice holds a character outside Windows-1251's Russian letters";
        }
        // Five bits of the lead byte and six of the next: D0 92 gives 0x412, which is byte C2 in
        // Windows-1251.
        const unsigned code = ((c & 0x1f) << 6) | (utf8[i + 1] & 0x3fu);
        i += 2;
        const unsigned char byte = windows1251ByteOf(code);
        if (byte == 0) {
            throw "the notice holds a character outside Windows-1251's Russian letters";
        }
        out[o++] = static_cast<char>(byte);
    }
    out[o] = '\0';
    return out;
}

// The sample figures must agree with the decoder: F = 27 / 64 = 0.421875 lies below 0.6, giving 0,
// then above 0.6 * 0.6 = 0.36, giving 1 with width 0.24.
constexpr auto kNotice = toWindows1251(
    u8"Внимание, АВТОР НЕ НЕСЕТ НИКАКОЙ ОТВЕТСТВЕННОСТИ за программу и ВСЁ что она делает!\n"
    u8"Пример работы программы:\n"
    u8"На запрос\n"
    u8"Input x (dec): вводим  27 (= 011011b)\n"
    u8"На запрос\n"
    u8"Input x length (dec): вводим  6 (длина входной последовательности)\n"
    u8"На запрос\n"
    u8"Input result length (dec): вводим  5 (длина выходной последовательности)\n"
    u8"На запрос\n"
    u8"Input p(0): 0.6 (вероятность 0)\n"
    u8"И получаем...\n"
    u8"p(1): 0.400000\n"
    u8"q(0): 0.000000\n"
    u8"q(1): 0.600000\n"
    u8"F = 0.421875\n"
    u8" 1   0    0.00000000    0.60000000\n"
    u8" 2   1    0.36000000    0.24000000\n"
    u8" 3   0    0.36000000    0.14400000\n"
    u8" 4   0    0.36000000    0.08640000\n"
    u8" 5   1    0.41184000    0.03456000\n"
    u8"Result: Length: 5; Bits:\n"
    u8"01001 - это и есть результат всей деятельности.\n"
    u8"\n"
    u8"Удачи в изучении арифметического кодирования!");

} // namespace

const char* const kNoticeText = kNotice.data();

void showNotice()
{
    showNoticeBox(kNoticeText, kNoticeCaption);
}

} // namespace orbel
