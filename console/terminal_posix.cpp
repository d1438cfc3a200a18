// The escape sequences this file sends to the terminal, all of them:
//   ESC [ ? 1049 h   switch to the alternate screen, saving the cursor
//   ESC [ ? 1049 l   back to the main screen as it was, cursor restored
//   ESC [ ? 1000 h   report mouse button presses and releases
//   ESC [ ? 1006 h   ... in SGR form: ESC [ < button ; column ; row M (or m)
//   ESC [ ? 1006 l   SGR form off
//   ESC [ ? 1000 l   mouse reporting off
//   ESC [ ? 25 l     hide the cursor
//   ESC [ ? 25 h     show the cursor
//   CAN (0x18)       cancel an escape sequence under way: sent before the way
//                    back to the main screen, which a signal may have cut
//                    into the middle of a sequence
#include "console/terminal_posix.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace orbel::posix {

namespace {

// State shared with the signal handlers: set before a handler can need it.
int g_fd = -2; // -2: not opened yet
struct termios g_savedMode;
struct termios g_keyModeSettings;
volatile std::sig_atomic_t g_keyMode = 0;
volatile std::sig_atomic_t g_alternateScreen = 0;
volatile std::sig_atomic_t g_mouse = 0;
volatile std::sig_atomic_t g_cursorHidden = 0;
volatile std::sig_atomic_t g_resized = 0;

void writeText(const char* text)
{
    writeTerminal(text, std::strlen(text));
}

void onEndingSignal(int signal)
{
    restoreTerminal();
    // Installed with SA_RESETHAND: raised again, the signal takes its default
    // action as soon as this handler returns.
    std::raise(signal);
}

void onResize(int)
{
    g_resized = 1;
}

// Ctrl+Z at a prompt (or SIGTSTP from elsewhere): the shell gets its
// terminal back as it was while the tool is stopped, and the tool takes it
// again as it continues. Everything here is async-signal-safe.
void onStop(int signal)
{
    const int errnoBefore = errno;
    const std::sig_atomic_t keyMode = g_keyMode;
    const std::sig_atomic_t alternateScreen = g_alternateScreen;
    const std::sig_atomic_t mouse = g_mouse;
    const std::sig_atomic_t cursorHidden = g_cursorHidden;
    restoreTerminal();

    // Stop now, with the default action; this returns when continued.
    struct sigaction stop{};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    struct sigaction previous{};
    sigaction(signal, &stop, &previous);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    std::raise(signal);
    sigprocmask(SIG_BLOCK, &unblock, nullptr);
    sigaction(signal, &previous, nullptr);

    // Continued: the screen, the mode and the reports as they were. The
    // alternate screen comes back empty; a box redraws itself (as after a
    // resize).
    if (alternateScreen != 0) {
        g_alternateScreen = 1;
        writeText("\x1b[?1049h");
    }
    if (keyMode != 0 && ::tcsetattr(g_fd, TCSANOW, &g_keyModeSettings) == 0) {
        g_keyMode = 1;
    }
    if (mouse != 0) {
        g_mouse = 1;
        writeText("\x1b[?1000h\x1b[?1006h");
    }
    if (cursorHidden != 0) {
        g_cursorHidden = 1;
        writeText("\x1b[?25l");
    }
    g_resized = 1;
    errno = errnoBefore;
}

void restoreAtExit()
{
    restoreTerminal();
}

} // namespace

int terminalFd()
{
    if (g_fd == -2) {
        g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (g_fd >= 0 && ::isatty(g_fd) == 0) {
            ::close(g_fd);
            g_fd = -1;
        }
    }
    return g_fd;
}

void writeTerminal(const char* bytes, std::size_t size)
{
    // Async-signal-safe: only write(2).
    if (g_fd < 0) {
        return;
    }
    while (size > 0) {
        const ssize_t n = ::write(g_fd, bytes, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
}

bool enterKeyMode()
{
    const int fd = terminalFd();
    if (fd < 0 || g_keyMode != 0 || ::tcgetattr(fd, &g_savedMode) != 0) {
        return false;
    }
    struct termios mode = g_savedMode;
    mode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
    mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR));
    mode.c_cc[VMIN] = 1;
    mode.c_cc[VTIME] = 0;
    g_keyModeSettings = mode;
    g_keyMode = 1;
    if (::tcsetattr(fd, TCSANOW, &mode) != 0) {
        g_keyMode = 0;
        return false;
    }
    return true;
}

void leaveKeyMode()
{
    if (g_keyMode != 0) {
        ::tcsetattr(g_fd, TCSANOW, &g_savedMode);
        g_keyMode = 0;
    }
}

ByteRead readTerminalByte(int timeoutMs, unsigned char& byte)
{
    pollfd p{g_fd, POLLIN, 0};
    const int ready = ::poll(&p, 1, timeoutMs);
    if (ready < 0) {
        return errno == EINTR ? ByteRead::interrupted : ByteRead::gone;
    }
    if (ready == 0) {
        return ByteRead::timeout;
    }
    const ssize_t n = ::read(g_fd, &byte, 1);
    if (n < 0 && errno == EINTR) {
        return ByteRead::interrupted;
    }
    return n == 1 ? ByteRead::byte : ByteRead::gone;
}

void enterAlternateScreen()
{
    if (terminalFd() < 0 || g_alternateScreen != 0) {
        return;
    }
    std::atexit(restoreAtExit);
    g_alternateScreen = 1;
    writeText("\x1b[?1049h");
}

bool inAlternateScreen()
{
    return g_alternateScreen != 0;
}

void setMouseReporting(bool on)
{
    if (terminalFd() < 0 || (g_mouse != 0) == on) {
        return;
    }
    g_mouse = on ? 1 : 0;
    writeText(on ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1006l\x1b[?1000l");
}

void setCursorVisible(bool visible)
{
    if (terminalFd() < 0 || (g_cursorHidden == 0) == visible) {
        return;
    }
    g_cursorHidden = visible ? 0 : 1;
    writeText(visible ? "\x1b[?25h" : "\x1b[?25l");
}

bool terminalSize(int& rows, int& columns)
{
    struct winsize size{};
    if (terminalFd() < 0 || ::ioctl(g_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        return false;
    }
    rows = size.ws_row;
    columns = size.ws_col;
    return true;
}

bool takeResize()
{
    if (g_resized == 0) {
        return false;
    }
    g_resized = 0;
    return true;
}

void restoreTerminal()
{
    if (g_alternateScreen != 0 || g_mouse != 0 || g_cursorHidden != 0) {
        writeText("\x18");
    }
    leaveKeyMode();
    setMouseReporting(false);
    setCursorVisible(true);
    if (g_alternateScreen != 0) {
        g_alternateScreen = 0;
        writeText("\x1b[?1049l");
    }
}

namespace {

// Installs a handler for `signal` unless the signal was ignored when the
// tool started (as for a job run in the background without job control).
void handle(int signal, const struct sigaction& action)
{
    struct sigaction current{};
    if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return;
    }
    sigaction(signal, &action, nullptr);
}

} // namespace

void installSignalHandlers()
{
    struct sigaction ending{};
    ending.sa_handler = onEndingSignal;
    ending.sa_flags = static_cast<int>(SA_RESETHAND);
    sigemptyset(&ending.sa_mask);
    for (const int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) {
        handle(s, ending);
    }
    struct sigaction stop{};
    stop.sa_handler = onStop;
    stop.sa_flags = SA_RESTART;
    sigemptyset(&stop.sa_mask);
    handle(SIGTSTP, stop);

    // SA_RESTART: a resize must not cut short a read of the answers.
    struct sigaction resize{};
    resize.sa_handler = onResize;
    resize.sa_flags = SA_RESTART;
    sigemptyset(&resize.sa_mask);
    sigaction(SIGWINCH, &resize, nullptr);

    struct sigaction ignore{};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
    // A write past the file-size limit fails with EFBIG, like any other
    // failed write, instead of ending the run.
    sigaction(SIGXFSZ, &ignore, nullptr);
}

} // namespace orbel::posix
