#include "console/terminal_posix.h"

#include <csignal>
#include <fcntl.h>
#include <initializer_list>
#include <termios.h>
#include <unistd.h>

namespace orbel::posix {

namespace {

// State shared with the signal handlers: written before the handlers can
// need it, read by them.
int g_fd = -2; // -2: not opened yet
struct termios g_savedMode;
volatile std::sig_atomic_t g_modeChanged = 0;

void onEndingSignal(int signal)
{
    restoreTerminal();
    // The handler was installed with SA_RESETHAND: the signal, raised again,
    // takes its default action as soon as this handler returns.
    std::raise(signal);
}

} // namespace

int terminalFd()
{
    if (g_fd == -2) {
        g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
    }
    return g_fd;
}

bool enterKeyMode()
{
    const int fd = terminalFd();
    if (fd < 0 || ::tcgetattr(fd, &g_savedMode) != 0) {
        return false;
    }
    struct termios mode = g_savedMode;
    mode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    g_modeChanged = 1;
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
        g_modeChanged = 0;
        return false;
    }
    return true;
}

void leaveKeyMode()
{
    if (g_modeChanged != 0) {
        ::tcsetattr(g_fd, TCSANOW, &g_savedMode);
        g_modeChanged = 0;
    }
}

void restoreTerminal()
{
    leaveKeyMode();
}

void installSignalHandlers()
{
    struct sigaction ending{};
    ending.sa_handler = onEndingSignal;
    ending.sa_flags = SA_RESETHAND;
    sigemptyset(&ending.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        sigaction(s, &ending, nullptr);
    }
    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}

} // namespace orbel::posix
