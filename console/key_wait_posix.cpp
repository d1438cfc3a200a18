#include "console/key_scan.h"
#include "console/key_wait.h"
#include "console/terminal_posix.h"

namespace orbel {

void waitForKey()
{
    if (!posix::enterKeyMode()) {
        return;
    }
    KeyBuffer pending{};
    for (;;) {
        unsigned char byte = 0;
        const posix::ByteRead r = posix::readTerminalByte(pending.count > 0 ? posix::kSequenceTimeoutMs : -1, byte);
        if (r == posix::ByteRead::interrupted) {
            continue;
        }
        // A timeout ends a sequence under way: its bytes make one key press.
        if (r != posix::ByteRead::byte || feedKeyByte(pending, byte)) {
            break;
        }
    }
    posix::leaveKeyMode();
}

} // namespace orbel
