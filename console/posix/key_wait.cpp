#include "key_reader.h"
#include "key_wait.h"
#include "redraw.h"
#include "terminal.h"

namespace orbel {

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
}

} // namespace orbel
