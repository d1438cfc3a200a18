// Where the parts of a message box go on a terminal of a given size, and how
// its Windows-1251 text is shown in the terminal's character set. Pure
// computation, shared by the POSIX message box and its tests.
//
// The box, centred on the screen:
//   +--------------------------------------+   border
//   | Orbel                            [x] |   title bar with the close mark
//   +--------------------------------------+
//   |                                      |
//   | (i)  first line of the text          |   information mark, then the
//   |      second line ...                 |   text, a line break at each LF,
//   |                                      |   long lines wrapped at blanks
//   |               [  OK  ]               |   the OK button
//   +--------------------------------------+
// Where the text has more lines than the screen has room for, the box shows
// as many as fit and the rest can be scrolled to.
#pragma once

#include <cstddef>

namespace orbel {

struct TextLine {
    std::size_t start;  // byte offset in the text
    std::size_t length; // bytes (each one column wide)
};

inline constexpr std::size_t kMaxBoxLines = 512;

// Splits text at line feeds and wraps each line to at most `width` columns,
// breaking after the last blank that fits (a word longer than the width is
// cut). Returns the number of lines, at most maxLines.
std::size_t wrapText(const char* text, std::size_t width, TextLine* lines, std::size_t maxLines);

struct BoxLayout {
    TextLine lines[kMaxBoxLines];
    std::size_t lineCount;
    int visibleLines;       // text rows shown at once
    int top, left;          // first row and column of the border (1-based)
    int width, height;      // of the whole box, borders included
    int textRow, textColumn, textWidth;
    int closeRow, closeColumn; // the close mark "[x]", 3 columns
    int okRow, okColumn;       // the OK button "[  OK  ]", 8 columns
};

inline constexpr int kCloseMarkWidth = 3;
inline constexpr int kOkButtonWidth = 8;

// Lays the box out for a screen of rows x columns (each at least 1).
void layoutMessageBox(const char* text, const char* caption, int rows, int columns, BoxLayout& layout);

// Writes how one byte of Windows-1251 text shows in the terminal: printable
// ASCII as itself; in a UTF-8 terminal the Russian letters as UTF-8 and any
// other byte as U+FFFD; elsewhere every byte outside ASCII as '?'. Returns
// one past the last byte written (at most 3).
char* appendDisplayChar(unsigned char byte, bool utf8, char* out);

} // namespace orbel
