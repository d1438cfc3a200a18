/*
 * Keeps the latest text rows in a ring and turns them back into terminal output. clearScreenCopy
 * must come first, as it sets the wrap width and the empty row that addToScreenCopy writes to.
 * Once the ring is full, a new row replaces the oldest.
 */
#include "console/screen_copy.h"

#include <cstring>

namespace orbel {

void clearScreenCopy(ScreenCopy& copy, int columns)
{
    copy.last = 0;
    copy.count = 1;
    copy.length[0] = 0;
    copy.columns = columns > 0 && columns < kScreenCopyColumns ? columns : kScreenCopyColumns;
}

namespace {

void newRow(ScreenCopy& copy)
{
    copy.last = (copy.last + 1) % kScreenCopyRows;
    copy.length[copy.last] = 0;
    if (copy.count < kScreenCopyRows) {
        ++copy.count;
    }
}

} // namespace

void addToScreenCopy(ScreenCopy& copy, const char* text, std::size_t size)
{
    for (std::size_t i = 0; i < size; ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            newRow(copy);
            continue;
        }
        if (c < 0x20 || c == 0x7f) {
            continue;
        }
        // Wrapping waits for the next printable byte, so a line feed right after a full row starts
        // one new row, not two.
        if (copy.length[copy.last] >= copy.columns) {
            newRow(copy);
        }
        copy.rows[copy.last][copy.length[copy.last]++] = static_cast<char>(c);
    }
}

std::size_t drawScreenCopy(const ScreenCopy& copy, int rows, char* out, std::size_t size)
{
    std::size_t used = 0;
    auto put = [&](const char* bytes, std::size_t n) {
        // A piece that does not fit is left out whole.
        if (n <= size - used) {
            std::memcpy(out + used, bytes, n);
            used += n;
        }
    };
    put("\x1b[H\x1b[2J", 7);
    const int shown = rows < 1 ? 1 : rows < copy.count ? rows : copy.count;
    for (int k = shown - 1; k >= 0; --k) {
        // Adding kScreenCopyRows keeps the index from going negative: last 2 and k 5 give -3, then
        // 253.
        const int row = ((copy.last - k) % kScreenCopyRows + kScreenCopyRows) % kScreenCopyRows;
        put(copy.rows[row], static_cast<std::size_t>(copy.length[row]));
        if (k > 0) {
            put("\r\n", 2);
        }
    }
    return used;
}

} // namespace orbel
