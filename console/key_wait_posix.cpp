#include "console/key_scan.h"
#include "console/key_wait.h"
#include "console/terminal_posix.h"

#include <cerrno>
#include <poll.h>
#include <unistd.h>

namespace orbel {

namespace {

// How long the bytes of one key's sequence may lie apart: a lone Escape is
// told from the start of a sequence by no byte following within this time.
constexpr int kSequenceTimeoutMs = 100;

} // namespace

void waitForKey()
{
    if (!posix::enterKeyMode()) {
        return;
    }
    const int fd = posix::terminalFd();
    KeyBuffer pending{};
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        const int ready = ::poll(&p, 1, pending.count > 0 ? kSequenceTimeoutMs : -1);
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready <= 0) {
            break; // timeout: the bytes so far make one key press (or an error)
        }
        unsigned char byte = 0;
        const ssize_t n = ::read(fd, &byte, 1);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0 || feedKeyByte(pending, byte)) {
            break; // the terminal is gone, or a key press that counts
        }
    }
    posix::leaveKeyMode();
}

} // namespace orbel
