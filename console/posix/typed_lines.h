// Whole lines typed ahead at a terminal in line mode, kept while the
// dialogue's screen is drawn again.
//
// The terminal edits a line until it is entered, and the tool reads it only
// then. A redraw writes the dialogue's screen afresh, without the line being
// edited: so that the screen and what is read agree, the redraw takes what
// the terminal holds out of it, drops the line not yet entered and keeps the
// lines already entered, which the next reads of the answers return, one
// line a read as the terminal would, before the terminal is read again.
//
// Read raw, the terminal's queue holds each line with what ended it: a line
// feed, the VEOL or VEOL2 character, or the end-of-file character VEOF. The
// last is no part of the line (Linux holds a NUL in its place), and where it
// ends an empty line the input ends there.
#pragma once

#include "screen_record.h"

#include <cstddef>

namespace orbel::posix {

inline constexpr std::size_t kTypedLinesCapacity = 8192;

// The characters that end a line besides the line feed, -1 where unset.
struct LineEnds {
    int eol;
    int eol2;
    int eof;
};

struct TypedLines {
    LineEnds ends;    // as the terminal had them when the lines were taken
    std::size_t next; // the first byte not yet returned
    std::size_t used; // the end of the kept bytes
    char bytes[kTypedLinesCapacity];
};

// Adds raw[0 .. size), read out of the terminal's queue, whose line ends are
// `ends`: the lines it ends are kept after those kept before, as many whole
// ones as there is room for, and the rest (a line not yet entered) is
// dropped. The kept lines are noted in `shown` as the terminal echoed them
// (noteEchoedText), the end-of-file characters left out, as it shows none.
void keepWholeLines(TypedLines& lines, const LineEnds& ends, const char* raw, std::size_t size,
                    ScreenRecord& shown);

// Whether kept lines remain to be returned.
bool hasKeptLines(const TypedLines& lines);

// Moves up to `size` (at least 1) bytes of the next kept line into `buffer`,
// as a read of the terminal in line mode would return it: up to and with its
// line feed, VEOL or VEOL2, or up to its VEOF. Returns how many, 0 where an
// end-of-file character ends an empty line (the end of the input), and -1
// where no line is kept.
long takeKeptLine(TypedLines& lines, char* buffer, std::size_t size);

} // namespace orbel::posix
