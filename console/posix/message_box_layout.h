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
// as many as fit, says in its bottom border which lines those are and how
// to see the rest ("lines 1-17 of 26, PgDn: more"), and the rest can be
// scrolled to. On a short screen
// the blank rows above the text and the button go first; the box needs at
// least 6 rows (one line of text) and the width of its title bar. Below
// that, the notice is shown in its plain form: framed lines of text, one
// after another, without addressing the cursor.
#pragma once

#include <cstddef>

namespace orbel::posix {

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
    bool fits;  // the screen has room for the box at all
    bool roomy; // blank rows above the text and the button
    TextLine lines[kMaxBoxLines];
    std::size_t lineCount;
    int visibleLines;  // text rows shown at once
    int top, left;     // first row and column of the border (1-based)
    int width, height; // of the whole box, borders included
    int textRow, textColumn, textWidth;
    int closeRow, closeColumn; // the close mark "[x]", 3 columns
    int okRow, okColumn;       // the OK button "[  OK  ]", 8 columns
    int restRow, restColumn;   // the blank cell just right of the button (for a cursor left in sight)
};

// The box's two targets, as drawn (each character one column), and their
// widths. The OK button reads kOkButtonWaiting until the box takes keys.
inline constexpr char kCloseMark[] = "[x]";
inline constexpr char kOkButton[] = "[  OK  ]";
inline constexpr char kOkButtonWaiting[] = "[  ..  ]";
inline constexpr int kCloseMarkWidth = sizeof kCloseMark - 1;
inline constexpr int kOkButtonWidth = sizeof kOkButton - 1;
static_assert(sizeof kOkButtonWaiting == sizeof kOkButton);

// Lays the box out for a screen of rows x columns (each at least 1).
void layoutMessageBox(const char* text, const char* caption, int rows, int columns, BoxLayout& layout);

// Where lines first .. first + visibleLines - 1 of the box's text are shown
// and there are more: the marker for the bottom border, " lines a-b of n "
// or, where that is too wide, " a-b/n ", into out (at least 48 bytes);
// where lines follow below, with the key that shows them:
// " lines a-b of n, PgDn: more " or " a-b/n PgDn: more " where there is
// room. Returns its length, 0 where all lines show or no marker fits.
std::size_t scrollMarker(const BoxLayout& layout, int firstLine, char* out);

// The plain form of a text for a screen `columns` wide (0: unknown): the
// text's lines wrapped to fit a frame "| ... |" of at most that width.
// Returns the width of the text inside the frame; the lines are in `lines`,
// their number in `count`.
std::size_t layoutPlainText(const char* text, int columns, TextLine* lines, std::size_t maxLines,
                            std::size_t& count);

// Writes how one byte of Windows-1251 text shows in the terminal: printable
// ASCII as itself; in a UTF-8 terminal the Russian letters as UTF-8 and any
// other byte as U+FFFD; elsewhere every byte outside ASCII as '?'. Returns
// one past the last byte written (at most 3).
char* appendDisplayChar(unsigned char byte, bool utf8, char* out);

} // namespace orbel::posix
