#include "console/key_reader_posix.h"
#include "console/key_wait.h"
#include "console/terminal_posix.h"

namespace orbel {

void waitForKey()
{
    if (!posix::enterKeyMode()) {
        return;
    }
    posix::KeyReader reader = posix::makeKeyReader();
    for (;;) {
        const posix::KeyEvent e = posix::readKeyEvent(reader);
        if (e.kind == posix::KeyEventKind::key || e.kind == posix::KeyEventKind::gone) {
            break;
        }
    }
    // What else was typed, or a terminal's late reply, must not reach the
    // shell after the tool has ended.
    posix::leaveKeyMode(posix::PendingInput::discard);
}

} // namespace orbel
