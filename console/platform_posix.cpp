// POSIX stand-ins for the Windows console calls of the start-up sequence.
// The escape sequence this file sends itself:
//   ESC [ H ESC [ 2 J   cursor to the top left, erase the screen
// (the alternate screen and the message box send theirs in
// terminal_posix.cpp and message_box_posix.cpp).
#include "console/platform.h"

#include "console/message_box_posix.h"
#include "console/redraw_posix.h"
#include "console/stream_io.h"
#include "console/terminal_posix.h"

#include <unistd.h>

namespace orbel {

void preparePlatform()
{
    openClosedStandardDescriptors();
    posix::installSignalHandlers();
    // Back from a stop at a prompt or during the trace: the dialogue's
    // screen is drawn again before the tool goes on reading or printing.
    setStreamHook(posix::redrawIfResumed);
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
        posix::writeTerminal("\x1b[H\x1b[2J");
    }
}

} // namespace orbel
