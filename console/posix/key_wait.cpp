#include "key_reader.h"
#include "key_wait.h"
#include "redraw.h"
#include "screen_record.h"
#include "terminal.h"

#include <unistd.h>

namespace orbel {

namespace {

// A run in place (no screen of its own) leaves the dialogue's last line, the
// bits, on the screen without a line end, and the shell's prompt would
// follow on it: the cursor goes to the start of a new line, written to the
// terminal itself after the wait, so that the dialogue's own bytes stay as
// they are. Only where the dialogue's output is this terminal, whose screen
// record then holds what it shows, and its last line has something on it.
void endTheLineInPlace()
{
    if (posix::inOwnScreen() || ::tcgetpgrp(STDOUT_FILENO) == -1) {
        return; // not in place, or the dialogue's output is elsewhere
    }
    const posix::ScreenRecord& shown = posix::dialogueScreen();
    if (shown.used > 0 && shown.text[shown.used - 1] != '\n') {
        posix::writeTerminal("\n");
    }
}

} // namespace

void waitForKey()
{
    // Only a key pressed once the wait has begun ends it: one typed during
    // the trace, or before it, was not meant for a result not yet shown.
    if (!posix::enterKeyMode(posix::PendingInput::discard)) {
        return;
    }
    posix::KeyReader reader = posix::makeKeyReader();
    for (;;) {
        const posix::KeyEvent e = posix::readKeyEvent(reader);
        if (e.kind == posix::KeyEventKind::key || e.kind == posix::KeyEventKind::gone) {
            break;
        }
        if (e.kind == posix::KeyEventKind::resumed || e.kind == posix::KeyEventKind::resized) {
            posix::redrawDialogueScreen(); // the result and the bits, the cursor after them
        }
    }
    // What else was typed, or a terminal's late reply, must not reach the
    // shell after the tool has ended.
    posix::leaveKeyMode(posix::PendingInput::discard);
    endTheLineInPlace();
}

} // namespace orbel
