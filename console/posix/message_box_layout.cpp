#include "message_box_layout.h"

#include "windows1251.h"

#include <cstdio>
#include <cstring>

namespace orbel::posix {

namespace {

// The columns the box needs beside the text: a border, a blank and the
// information mark with two blanks ("(i)  ") on the left, a blank and a
// border on the right.
constexpr int kTextIndent = 1 + 1 + 5;
constexpr int kRightMargin = 1 + 1;
// Rows beside the text: border, title, separator, blank; blank, button,
// border. Without the blank rows, 3 and 2.
constexpr int kRowsAbove = 4;
constexpr int kRowsBelow = 3;
// The fewest text lines shown with the blank rows kept.
constexpr int kRoomyLines = 3;
constexpr int kMinimumRows = kRowsAbove - 1 + 1 + kRowsBelow - 1;

int atLeast(int value, int minimum)
{
    return value < minimum ? minimum : value;
}

} // namespace

std::size_t wrapText(const char* text, std::size_t width, TextLine* lines, std::size_t maxLines)
{
    if (width == 0) {
        width = 1;
    }
    const std::size_t size = std::strlen(text);
    std::size_t count = 0;
    std::size_t pos = 0;
    for (;;) {
        std::size_t end = pos;
        while (end < size && text[end] != '\n') {
            ++end;
        }
        // The line [pos, end), in pieces of at most `width` columns.
        std::size_t start = pos;
        do {
            if (count == maxLines) {
                return count;
            }
            if (end - start <= width) {
                lines[count++] = TextLine{start, end - start};
                break;
            }
            // Break at the last blank within the first width + 1 columns; the
            // blank itself is dropped. A word longer than the width is cut.
            std::size_t blank = start + width;
            while (blank > start && text[blank] != ' ') {
                --blank;
            }
            if (blank > start) {
                lines[count++] = TextLine{start, blank - start};
                start = blank + 1;
            } else {
                lines[count++] = TextLine{start, width};
                start += width;
            }
        } while (start < end);
        if (end >= size) {
            return count;
        }
        pos = end + 1;
    }
}

void layoutMessageBox(const char* text, const char* caption, int rows, int columns, BoxLayout& layout)
{
    // The longest line decides the width, as far as the screen allows.
    int longest = 0;
    int current = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        current = *p == '\n' ? 0 : current + 1;
        longest = current > longest ? current : longest;
    }
    const int captionWidth = static_cast<int>(std::strlen(caption));
    const int minimumInner = atLeast(1 + captionWidth + 1 + kCloseMarkWidth + 1, kOkButtonWidth + 2);
    int textWidth = longest;
    if (textWidth + kTextIndent + kRightMargin > columns) {
        textWidth = atLeast(columns - kTextIndent - kRightMargin, 1);
    }
    layout.textWidth = textWidth;
    layout.lineCount = wrapText(text, static_cast<std::size_t>(textWidth), layout.lines, kMaxBoxLines);

    layout.width = atLeast(textWidth + kTextIndent + kRightMargin, minimumInner + 2);
    layout.fits = rows >= kMinimumRows && columns >= minimumInner + 2;
    const int lineCount = static_cast<int>(layout.lineCount);
    layout.roomy = rows - kRowsAbove - kRowsBelow >= (lineCount < kRoomyLines ? lineCount : kRoomyLines);
    const int above = layout.roomy ? kRowsAbove : kRowsAbove - 1;
    const int below = layout.roomy ? kRowsBelow : kRowsBelow - 1;
    layout.visibleLines = lineCount;
    if (lineCount + above + below > rows) {
        layout.visibleLines = atLeast(rows - above - below, 1);
    }
    layout.height = layout.visibleLines + above + below;
    layout.top = atLeast((rows - layout.height) / 2 + 1, 1);
    layout.left = atLeast((columns - layout.width) / 2 + 1, 1);
    layout.textRow = layout.top + above;
    layout.textColumn = layout.left + kTextIndent;
    layout.closeRow = layout.top + 1;
    layout.closeColumn = layout.left + layout.width - 2 - kCloseMarkWidth;
    layout.okRow = layout.top + layout.height - 2;
    layout.okColumn = layout.left + (layout.width - kOkButtonWidth) / 2;
    // Inside its borders the box is at least two columns wider than the
    // button, which leaves a blank on each side of it: the cell after the
    // button is a blank one inside the right border.
    layout.restRow = layout.okRow;
    layout.restColumn = layout.okColumn + kOkButtonWidth;
}

std::size_t scrollMarker(const BoxLayout& layout, int firstLine, char* out)
{
    const int count = static_cast<int>(layout.lineCount);
    if (layout.visibleLines >= count) {
        return 0;
    }
    const int last = firstLine + layout.visibleLines;
    const int room = layout.width - 4; // the corners and a rule's piece on each side
    // The longest form that fits; where lines follow below, first those
    // that say which key shows them.
    const bool more = last < count;
    const char* const forms[] = {" lines %d-%d of %d, PgDn: more ", " %d-%d/%d PgDn: more ", " lines %d-%d of %d ",
                                 " %d-%d/%d "};
    for (std::size_t i = more ? 0 : 2; i < sizeof forms / sizeof forms[0]; ++i) {
        const int n = std::snprintf(out, 48, forms[i], firstLine + 1, last, count);
        if (n > 0 && n <= room) {
            return static_cast<std::size_t>(n);
        }
    }
    return 0;
}

std::size_t layoutPlainText(const char* text, int columns, TextLine* lines, std::size_t maxLines,
                            std::size_t& count)
{
    int longest = 0;
    int current = 0;
    for (const char* p = text; *p != '\0'; ++p) {
        current = *p == '\n' ? 0 : current + 1;
        longest = current > longest ? current : longest;
    }
    const int room = (columns > 0 ? columns : 80) - 4; // "| " and " |"
    const int width = atLeast(longest < room ? longest : room, 1);
    count = wrapText(text, static_cast<std::size_t>(width), lines, maxLines);
    return static_cast<std::size_t>(width);
}

char* appendDisplayChar(unsigned char byte, bool utf8, char* out)
{
    if (byte >= 0x20 && byte < 0x7f) {
        *out++ = static_cast<char>(byte);
        return out;
    }
    if (!utf8) {
        *out++ = '?';
        return out;
    }
    unsigned code = russianLetterOf(byte);
    if (code == 0) {
        code = 0xfffd; // the replacement character
    }
    if (code < 0x800) {
        *out++ = static_cast<char>(0xc0 | (code >> 6));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    } else {
        *out++ = static_cast<char>(0xe0 | (code >> 12));
        *out++ = static_cast<char>(0x80 | ((code >> 6) & 0x3f));
        *out++ = static_cast<char>(0x80 | (code & 0x3f));
    }
    return out;
}

} // namespace orbel::posix
