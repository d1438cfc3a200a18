#include "screen_record.h"

#include <cstring>

namespace orbel::posix {

void noteScreenText(ScreenRecord& record, const char* bytes, std::size_t size)
{
    // When full, the record keeps the newest half, so that text is moved once
    // for every half a record of new text.
    constexpr std::size_t kKept = kScreenRecordCapacity / 2;
    if (record.used + size > kScreenRecordCapacity) {
        if (size >= kKept) {
            bytes += size - kKept;
            size = kKept;
            record.used = 0;
        } else {
            const std::size_t drop = record.used + size - kKept;
            std::memmove(record.text, record.text + drop, record.used - drop);
            record.used -= drop;
        }
    }
    std::memcpy(record.text + record.used, bytes, size);
    record.used += size;
}

void noteEchoedText(ScreenRecord& record, const char* bytes, std::size_t size)
{
    char shown[256];
    std::size_t used = 0;
    for (std::size_t i = 0; i < size; ++i) {
        if (used + 2 > sizeof shown) {
            noteScreenText(record, shown, used);
            used = 0;
        }
        const auto c = static_cast<unsigned char>(bytes[i]);
        if ((c < 0x20 && c != '\n' && c != '\t') || c == 0x7f) {
            shown[used++] = '^';
            shown[used++] = static_cast<char>(c == 0x7f ? '?' : c + 0x40);
        } else {
            shown[used++] = bytes[i];
        }
    }
    noteScreenText(record, shown, used);
}

const char* screenfulOf(const ScreenRecord& record, int rows, int columns, std::size_t& size)
{
    const std::size_t width = static_cast<std::size_t>(columns);
    std::size_t rowsLeft = static_cast<std::size_t>(rows);
    std::size_t start = record.used; // the start of the lines taken so far
    std::size_t lineEnd = record.used;
    while (start > 0) {
        // The line that ends at lineEnd (its line feed excluded).
        std::size_t lineStart = lineEnd;
        while (lineStart > 0 && record.text[lineStart - 1] != '\n') {
            --lineStart;
        }
        const std::size_t length = lineEnd - lineStart;
        const std::size_t lineRows = length == 0 ? 1 : (length + width - 1) / width;
        if (lineRows > rowsLeft) {
            // Only the end of this line fits: whole rows of it.
            start = lineEnd - (length - (lineRows - rowsLeft) * width);
            break;
        }
        rowsLeft -= lineRows;
        start = lineStart;
        if (rowsLeft == 0 || lineStart == 0) {
            break;
        }
        lineEnd = lineStart - 1; // before the line feed that ends the line above
    }
    size = record.used - start;
    return record.text + start;
}

ScreenRecord& dialogueScreen()
{
    static ScreenRecord record;
    return record;
}

} // namespace orbel::posix
