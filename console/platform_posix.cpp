// POSIX stand-ins for the Windows console calls of the start-up sequence.
// The escape sequence this file sends itself:
//   ESC [ H ESC [ 2 J   cursor to the top left, erase the screen
// (the alternate screen and the message box send theirs in
// terminal_posix.cpp and message_box_posix.cpp).
#include "console/platform.h"

#include "console/message_box_posix.h"
#include "console/terminal_posix.h"

#include <unistd.h>

namespace orbel {

void preparePlatform()
{
    posix::installSignalHandlers();
}

bool isConsole(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

void freeConsole()
{
    posix::enterTerminal();
}

void messageBox(const char* text, const char* caption, unsigned int)
{
    posix::showMessageBox(text, caption);
}

void allocConsole()
{
    if (posix::inOwnScreen()) {
        posix::writeTerminal("\x1b[H\x1b[2J", 7);
    }
}

} // namespace orbel
