// Drawing the dialogue's screen again on a POSIX terminal.
//
// A terminal gives the tool's own screen back empty after the tool was
// stopped (Ctrl+Z) and brought back to the foreground with `fg`, and most
// terminals cut the lines that a narrower window does not hold, or move
// them, when the window's size changes. The dialogue's screen record
// (screen_record.h) holds what the screen showed: the last screenful of it,
// at the size the terminal has now, is written again, with the cursor where
// it was, at the end of the text, on the screen the terminal's owner
// has erased first (clearOwnScreen, terminal.h).
#pragma once

namespace orbel::posix {

// Draws the last screenful of the dialogue's screen on the tool's own
// screen, after the line typed at a prompt and not yet entered is dropped
// (dropLineBeingTyped, stream_watch.h). Nothing where the tool has no screen
// of its own, is not the terminal's foreground job, or its dialogue's
// output goes to a pipe or a file (what the screen shows is then not the
// tool's).
void redrawDialogueScreen();

// The same where the tool has just come back to the foreground after a stop
// (takeResumed) or the terminal's size has changed (takeResize); nothing
// otherwise.
void redrawIfResumedOrResized();

} // namespace orbel::posix
