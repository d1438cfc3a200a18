// The start-up sequence on a terminal, which has one screen and no console
// to give up or open:
//   leaveStartingConsole  the run takes the terminal (waiting while it is a
//                         background job) and switches to its alternate
//                         screen, so that the screen the tool was started
//                         from shows nothing of the run and comes back as it
//                         was when the run ends;
//   showNoticeBox         a box drawn in the middle of that screen
//                         (message_box.h);
//   openOwnConsole        the alternate screen is cleared, the cursor at the
//                         top left: the tool's own console.
// It sends no escape sequence itself: the terminal's owner (terminal.cpp)
// and the message box (message_box.cpp) send theirs.
#include "platform.h"

#include "message_box.h"
#include "redraw.h"
#include "standard_descriptors.h"
#include "terminal.h"
#include "stream_watch.h"
#include "stream_io.h"

#include <csignal>
#include <cstdlib>
#include <termios.h>
#include <unistd.h>

namespace orbel {

namespace {

// SIGPIPE was ignored when the tool started (its handlers ignore it from
// then on, so that a write to a closed pipe fails instead).
bool g_closedPipeIgnored = false;

// The terminal as a normal end leaves it: nothing typed ahead left for the
// shell (the final key wait would have taken it), everything put back.
void putBackAsAtTheEnd()
{
    posix::discardTypedAhead();
    posix::restoreTerminal();
}

// Whether `signal` is ignored now (a signal ignored when the tool started
// stays so: the tool installs no handler for it).
bool isIgnored(int signal)
{
    struct sigaction now {};
    return ::sigaction(signal, nullptr, &now) == 0 && now.sa_handler == SIG_IGN;
}

// Whether `fd` is the controlling terminal, the one whose screen the run
// used (another terminal, or a file, shows nothing of it): tcgetsid fails
// for any other.
bool showsOnTerminal(int fd)
{
    return ::isatty(fd) != 0 && ::tcgetsid(fd) == ::getsid(0);
}

} // namespace

void preparePlatform()
{
    g_closedPipeIgnored = isIgnored(SIGPIPE);
    posix::openClosedStandardDescriptors();
    posix::installSignalHandlers();
    // Back from a stop, or resized, at a prompt or during the trace: the
    // dialogue's screen is drawn again before the tool goes on reading or
    // printing.
    posix::setStreamHook(posix::redrawIfResumedOrResized);
    // What the dialogue prints to the terminal and what is typed there is
    // on the screen, and is kept for that redraw.
    posix::watchDialogueStreams(isTerminal(stdout) ? STDOUT_FILENO : -1, isTerminal(stdin) ? STDIN_FILENO : -1);
}

bool isTerminal(std::FILE* stream)
{
    return ::isatty(::fileno(stream)) != 0;
}

void leaveStartingConsole()
{
    posix::enterTerminal();
}

void showNoticeBox(const char* text, const char* caption)
{
    posix::showMessageBox(text, caption);
}

void openOwnConsole()
{
    posix::clearOwnScreen();
}

void endAfterFailure(const char* line, std::size_t size, bool outputLineOpen, void (*)())
{
    // Asked before the terminal is put back, which forgets its own screen.
    const bool lineEndFirst = outputLineOpen && !posix::inOwnScreen() && showsOnTerminal(STDOUT_FILENO) &&
                              showsOnTerminal(STDERR_FILENO);
    putBackAsAtTheEnd();
    // A terminal that hangs up also sends SIGHUP, and whether the tool meets
    // the hang-up in a read or write or the signal first is the system's
    // choice. Where SIGHUP would end the tool, the run ends by it either way,
    // quietly, so that a hang-up always ends it the same way.
    if (!isIgnored(SIGHUP) &&
        (posix::isHungUpTerminal(STDIN_FILENO) || posix::isHungUpTerminal(STDOUT_FILENO))) {
        posix::endBySignal(SIGHUP);
    }
    if (lineEndFirst) {
        writeAll(STDERR_FILENO, "\n", 1);
    }
    writeAll(STDERR_FILENO, line, size);
    std::exit(1);
}

void endAfterClosedPipe()
{
    putBackAsAtTheEnd();
    if (!g_closedPipeIgnored) {
        // The signal's own default action, as for a filter whose reader left.
        posix::endBySignal(SIGPIPE);
    }
    std::exit(1);
}

void prepareCommandLine()
{
    g_closedPipeIgnored = isIgnored(SIGPIPE);
    posix::openClosedStandardDescriptors();
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

void endCommandLineAfterClosedPipe(int status)
{
    if (!g_closedPipeIgnored) {
        posix::endBySignal(SIGPIPE);
    }
    std::exit(status);
}

} // namespace orbel
