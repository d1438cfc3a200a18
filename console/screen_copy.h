// A copy of what the dialogue's screen shows, to draw it again when the tool
// comes back to the foreground after a stop (its own screen, the alternate
// screen, is then empty).
//
// The copy keeps the last kScreenCopyRows rows of text at most, each at most
// kScreenCopyColumns bytes, so its memory is constant however long the run.
// Text is added as it reaches the screen: the dialogue's printed lines and
// the answers as the terminal echoed them. A line feed starts a new row; a
// row that reaches the copy's width goes on in the next row, as the
// terminal wraps it; carriage returns and other control bytes are left out.
#pragma once

#include <cstddef>

namespace orbel {

inline constexpr int kScreenCopyRows = 256;
inline constexpr int kScreenCopyColumns = 512;

struct ScreenCopy {
    char rows[kScreenCopyRows][kScreenCopyColumns];
    int length[kScreenCopyRows];
    int last;    // the row the cursor is on
    int count;   // rows kept, the last one included (at least 1)
    int columns; // the width rows wrap at
};

// An empty copy (the screen just cleared) of a screen `columns` wide (0 or
// less: as wide as the copy can hold).
void clearScreenCopy(ScreenCopy& copy, int columns);

// Adds text that has reached the screen.
void addToScreenCopy(ScreenCopy& copy, const char* text, std::size_t size);

// What draws the copy on a screen of `rows` rows: ESC [ H ESC [ 2 J (the
// cursor to the top left, the screen erased), then its last `rows` rows
// separated by CR LF, which leaves the cursor where the text ended. Writes
// at most `size` bytes to `out` and returns how many it wrote.
std::size_t drawScreenCopy(const ScreenCopy& copy, int rows, char* out, std::size_t size);

} // namespace orbel
