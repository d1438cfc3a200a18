// The compiled form of a terminal description (terminfo(5)), read from its
// bytes alone: no file is opened here, so that every case can be tried on
// bytes in a test.
#pragma once

#include <cstddef>

namespace orbel::posix {

// What a terminal can do, as far as the tool uses it.
struct TerminalTraits {
    bool addressesCursor; // moves the cursor (ESC [ row ; column H)
    bool alternateScreen; // has a screen of its own for a program
    bool mouse;           // reports the mouse
    bool hidesCursor;     // can hide the cursor and show it again
};

// Reads what the compiled terminal description in bytes[0 .. size) says
// the terminal has, by its string capabilities: cursor addressing ("cup",
// number 10) in the ANSI form ESC [ ..., the alternate screen ("smcup" and
// "rmcup", 28 and 40), the mouse ("kmous", 355), a cursor that can be
// hidden ("civis" and "cnorm", 13 and 16). A capability that is absent,
// cancelled or points past the end counts as missing. Both forms are read:
// numbers of 16 bits (magic 0432) and of 32 bits (01036). False, and
// `traits` as it was, where the bytes are no description (too short, another
// magic, tables that do not fit).
bool readTerminalDescription(const unsigned char* bytes, std::size_t size, TerminalTraits& traits);

} // namespace orbel::posix
