// What the message box makes of the keys and mouse reports it reads: which
// dismiss it, which scroll its text, and which do nothing. Pure computation
// over the bytes of one sequence (and, for the mouse, the box's layout),
// shared by the POSIX message box and its tests.
#pragma once

#include "key_scan.h"
#include "message_box_layout.h"

#include <cstddef>

namespace orbel::posix {

// What a mouse report says to the box.
enum class BoxMouse {
    none,            // not a report the box acts on
    pressOnTarget,   // the left button pressed on the OK button or the close mark
    releaseOnTarget, // ... released there
    wheelUp,         // the wheel turned up (towards the text's start)
    wheelDown,       // ... down
};

// The report bytes[0 .. count), in either of the two forms a terminal sends
// with mouse reporting on (the box asks for the SGR form; a terminal
// without it sends the old one), with row and column 1-based on the screen:
// - SGR: ESC [ < button ; column ; row, then M for a press or m for a
//   release;
// - old: ESC [ M and three bytes, button + 32, column + 32, row + 32, where
//   button 3 (with the modifiers below added) is a release, taken as the
//   left button's.
// - Button 64 and 65 (with 4, 8 or 16 added for Shift, Alt or Ctrl) are the
//   wheel turned up and down, wherever the pointer is; only their presses
//   count (a release of the wheel is none).
// - The left button (0, with those modifiers added) is a press or release
//   on a target where the pointer is on one of the 8 columns of the OK
//   button (layout.okRow, okColumn) or the 3 of the close mark (closeRow,
//   closeColumn); elsewhere it is none. The middle and right buttons (1, 2)
//   and the other buttons above the wheel are none. (A motion report, 32
//   added, reads as its button; the mouse mode the box asks for, 1000,
//   sends none.)
// - Anything else, a report that is not whole or well formed included
//   (another introducer, a fourth field, a byte other than digits and ';'
//   between "<" and the final byte, an old report of other than three bytes
//   or with a button byte below 32), is none. A number stops growing past
//   100000, so that a huge one is on no target and overflows nothing.
BoxMouse mouseOf(const unsigned char* bytes, std::size_t count, const BoxLayout& layout);

// What a key press does to the box.
enum class BoxAction {
    none,     // nothing: the box stays as it is
    dismiss,  // the box goes away
    up,       // the text one line back
    down,     // ... one line on
    pageUp,   // ... one screen of text back
    pageDown, // ... one screen of text on
};

// The key press `key` (a whole sequence, as takeKeySequence gives it):
// Enter (CR or LF), Space, Escape (ESC alone, or twice) dismiss; Up and Down
// (ESC [ A and B, or ESC O A and B in application mode) scroll a line;
// Page Up and Page Down (ESC [ 5 ~ and 6 ~) a screen. Any other key, with a
// modifier or not (Ctrl+Up, Shift+Page Down, a letter, F1, Tab), is none.
BoxAction actionOfKey(const KeySequence& key);

} // namespace orbel::posix
