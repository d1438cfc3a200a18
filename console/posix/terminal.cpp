// The escape sequences this file sends to the terminal, all of them:
//   ESC [ ? 1049 h   switch to the alternate screen, saving the cursor
//   ESC [ ? 1049 l   back to the main screen as it was, cursor restored
//   ESC [ ? 1000 h   report mouse button presses and releases
//   ESC [ ? 1006 h   ... in SGR form: ESC [ < button ; column ; row M (or m)
//   ESC [ ? 1006 l   SGR form off
//   ESC [ ? 1000 l   mouse reporting off
//   ESC [ ? 25 l     hide the cursor
//   ESC [ ? 25 h     show the cursor
//   ESC [ ? 2004 $ p ask whether bracketed paste is on; the terminal answers
//                    ESC [ ? 2004 ; 1 $ y where it is (2: off)
//   ESC [ ? 2004 l   bracketed paste off
//   ESC [ ? 2004 h   bracketed paste on again
//   ESC [ ? 1007 $ p ask whether alternate scroll (the wheel sent as Up and
//                    Down on the alternate screen) is on; the answer is
//                    ESC [ ? 1007 ; 1 $ y where it is
//   ESC [ ? 1007 l   alternate scroll off
//   ESC [ ? 1007 h   alternate scroll on again
//   ESC [ c          ask for the primary device attributes, which every
//                    terminal answers (ESC [ ? 1 ; 2 c, say): sent after
//                    the questions above, its answer comes after theirs
//   CAN (0x18)       cancel an escape sequence under way: sent before the
//                    modes are put back, as a signal may have cut into the
//                    middle of a sequence
//   ESC [ H ESC [ 2 J  cursor to the top left, erase the screen (the tool's
//                    own screen made empty: clearOwnScreen)
// None of them is sent to a terminal that cannot address the cursor, and
// the alternate screen, mouse reporting and the hidden cursor only to one
// whose description has them (terminalTraitsOf); the questions of two modes
// ($ p), and so the modes themselves, only to one with an alternate screen.
#include "terminal.h"

#include "terminfo.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SANITIZE_ADDRESS__)
#define ORBEL_SANITIZER_HANDLES_FAULTS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ORBEL_SANITIZER_HANDLES_FAULTS 1
#endif
#endif

namespace orbel::posix {

namespace {

// The modes, in the order they are switched on; they are put back in the
// reverse order.
enum Mode { alternateScreen,
            keyMode,
            mouse,
            cursorHidden,
            pasteMarksOff,
            wheelKeysOff,
            kModeCount };

// State shared with the signal handlers. The tool's own flow changes it only
// with the handled signals blocked, and every handler runs with them blocked,
// so no two hands ever work on it at once; volatile sig_atomic_t is what a
// handler may read and write.
volatile std::sig_atomic_t g_fd = -2; // -2: not opened yet
struct termios g_savedMode;           // the mode the terminal had before key mode
struct termios g_keyModeSettings;     // key mode, made from g_savedMode
volatile std::sig_atomic_t g_want[kModeCount];
volatile std::sig_atomic_t g_has[kModeCount];
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_resumed = 0;
volatile std::sig_atomic_t g_continued = 0; // SIGCONTs so far
bool g_restoreAtExit = false;

sigset_t g_handled; // every signal with a handler of this file
// The ending signals whose handler is installed, to be set to their default
// action while the tool is stopped.
int g_ending[96];
int g_endingCount = 0;

// Set while a handler puts the terminal back: its writes give up on a
// terminal that takes nothing (its output paused with Ctrl+S, say), so that
// the tool can always end and stop.
volatile std::sig_atomic_t g_inHandler = 0;

void unstall(int stalls);

// Writes all bytes to the terminal, whoever's job it is. Async-signal-safe:
// write(2), poll(2) and the terminal calls of unstall only. The descriptor
// is non-blocking: the tool's own flow waits for a terminal that takes
// nothing now as long as it takes; a handler unstalls it, and gives up after
// a second.
void send(const char* bytes, std::size_t size)
{
    int stalls = 0;
    while (size > 0 && g_fd >= 0) {
        const ssize_t n = ::write(g_fd, bytes, size);
        if (n > 0) {
            bytes += n;
            size -= static_cast<std::size_t>(n);
            stalls = 0;
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK) && (g_inHandler == 0 || ++stalls <= 10)) {
            if (g_inHandler != 0) {
                unstall(stalls);
            }
            pollfd p{g_fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

void sendText(const char* text)
{
    send(text, std::strlen(text));
}

bool foreground()
{
    return g_fd >= 0 && ::tcgetpgrp(g_fd) == ::getpgrp();
}

int setMode(int when, const struct termios& mode)
{
    int r = 0;
    while ((r = ::tcsetattr(g_fd, when, &mode)) != 0 && errno == EINTR) {
    }
    return r;
}

// A handler's write that the terminal does not take: its output paused
// (Ctrl+S), or its reader no longer reading. As the terminal itself does
// for Ctrl+C, the output is started again and, where it still takes
// nothing, what it holds and has not shown is thrown away (tcflush), so
// that the sequences that put it back reach it. A pause by Ctrl+S ends
// where flow control is switched off (Linux keeps tcflow's TCOON for a
// TCOOFF), so the mode goes without IXON for a moment and then back as it
// was. In the foreground only: the terminal's output is the foreground
// job's. Async-signal-safe.
void unstall(int stalls)
{
    if (::tcgetpgrp(g_fd) != ::getpgrp()) {
        return;
    }
    if (stalls == 1) {
        ::tcflow(g_fd, TCOON);
        struct termios now;
        if (::tcgetattr(g_fd, &now) == 0 && (now.c_iflag & IXON) != 0) {
            struct termios noFlowControl = now;
            noFlowControl.c_iflag &= static_cast<tcflag_t>(~IXON);
            setMode(TCSANOW, noFlowControl);
            setMode(TCSANOW, now);
        }
    } else if (stalls == 2) {
        ::tcflush(g_fd, TCOFLUSH);
    }
}

// Switches one mode on, the flag first. `when` is how key mode begins:
// TCSANOW, or TCSAFLUSH to throw away what was typed and not read. False
// where key mode cannot be set.
bool switchOn(Mode m, int when = TCSANOW)
{
    switch (m) {
    case alternateScreen:
        g_has[m] = 1;
        sendText("\x1b[?1049h");
        return true;
    case keyMode: {
        if (g_has[m] == 0) {
            // The mode to put back is the one the terminal has now.
            if (::tcgetattr(g_fd, &g_savedMode) != 0) {
                return false;
            }
            struct termios mode = g_savedMode;
            mode.c_lflag &= static_cast<tcflag_t>(~(ECHO | ICANON | ISIG | IEXTEN));
            mode.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF | ICRNL | INLCR | IGNCR));
            mode.c_cc[VMIN] = 1;
            mode.c_cc[VTIME] = 0;
            g_keyModeSettings = mode;
        }
        // The saved mode is whole before the flag says that it is to be put back.
        std::atomic_signal_fence(std::memory_order_release);
        g_has[m] = 1;
        return setMode(when, g_keyModeSettings) == 0;
    }
    case mouse:
        g_has[m] = 1;
        sendText("\x1b[?1000h\x1b[?1006h");
        return true;
    case cursorHidden:
        g_has[m] = 1;
        sendText("\x1b[?25l");
        return true;
    case pasteMarksOff:
        g_has[m] = 1;
        sendText("\x1b[?2004l");
        return true;
    case wheelKeysOff:
        g_has[m] = 1;
        sendText("\x1b[?1007l");
        return true;
    case kModeCount:
        break;
    }
    return false;
}

// Switches one mode off, the flag last. `when` is how key mode ends:
// TCSANOW, or TCSAFLUSH to throw away what was typed and not read.
void switchOff(Mode m, int when)
{
    switch (m) {
    case alternateScreen:
        sendText("\x1b[?1049l");
        break;
    case keyMode:
        setMode(when, g_savedMode);
        break;
    case mouse:
        sendText("\x1b[?1006l\x1b[?1000l");
        break;
    case cursorHidden:
        sendText("\x1b[?25h");
        break;
    case pasteMarksOff:
        sendText("\x1b[?2004h");
        break;
    case wheelKeysOff:
        sendText("\x1b[?1007h");
        break;
    case kModeCount:
        break;
    }
    g_has[m] = 0;
}

// Puts back every mode the terminal has, the terminal's mode only where
// `withMode` (a background job leaves the mode, which is the shell's now).
void putBack(bool withMode)
{
    std::atomic_signal_fence(std::memory_order_acquire); // the saved mode, as published
    if (g_has[alternateScreen] != 0 || g_has[mouse] != 0 || g_has[cursorHidden] != 0 || g_has[pasteMarksOff] != 0 ||
        g_has[wheelKeysOff] != 0) {
        sendText("\x18");
    }
    for (int m = kModeCount - 1; m >= 0; --m) {
        if (g_has[m] != 0 && (m != keyMode || withMode)) {
            switchOff(static_cast<Mode>(m), TCSANOW);
        }
    }
}

// Makes what the terminal has what the tool wants; in the foreground only.
// `again`: the modes already had are sent again, as the terminal may have
// lost them while someone else had it.
void apply(bool again)
{
    for (int m = 0; m < kModeCount; ++m) {
        if (g_want[m] != 0 && (g_has[m] == 0 || again)) {
            switchOn(static_cast<Mode>(m));
        }
    }
    for (int m = kModeCount - 1; m >= 0; --m) {
        if (g_want[m] == 0 && g_has[m] != 0) {
            switchOff(static_cast<Mode>(m), TCSANOW);
        }
    }
}

void restoreAtExit()
{
    restoreTerminal();
}

// The handled signals blocked for the life of this object: the tool's own
// changes of the state are never cut into by a handler.
class SignalsHeld {
public:
    SignalsHeld() { ::sigprocmask(SIG_BLOCK, &g_handled, &previous_); }
    ~SignalsHeld() { ::sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

private:
    sigset_t previous_;
};

// The tool asks for a mode on or off.
void want(Mode m, bool on)
{
    if (terminalFd() < 0) {
        return;
    }
    SignalsHeld held;
    if (on && !g_restoreAtExit) {
        g_restoreAtExit = true;
        std::atexit(restoreAtExit);
    }
    g_want[m] = on ? 1 : 0;
    if (foreground()) {
        apply(false);
    }
}

void setAction(int signal, void (*handler)(int), int flags)
{
    struct sigaction action {};
    action.sa_handler = handler;
    // On the alternate stack: a handler must run also when the fault is that
    // the stack ran out.
    action.sa_flags = flags | SA_ONSTACK;
    action.sa_mask = g_handled;
    ::sigaction(signal, &action, nullptr);
}

void onEndingSignal(int signal);

} // namespace

void endBySignal(int signal)
{
    setAction(signal, SIG_DFL, 0);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
}

namespace {

void endingSignalsTo(void (*handler)(int))
{
    for (int i = 0; i < g_endingCount; ++i) {
        setAction(g_ending[i], handler, 0);
    }
}

void onEndingSignal(int signal)
{
    g_inHandler = 1; // the process ends here: never cleared
    // Nothing may stop the putting back; in the background only the screen's
    // modes are put back (the shell's mode is not the tool's to change).
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTTOU, &ignore, nullptr);
    putBack(foreground());
    for (int m = 0; m < kModeCount; ++m) {
        g_want[m] = 0;
    }
    endBySignal(signal);
}

void onResize(int)
{
    g_resized = 1;
}

// Whether descriptor `fd` is the controlling terminal (only there has the
// terminal a foreground job to tell). Async-signal-safe.
bool isTheTerminal(int fd)
{
    return ::tcgetpgrp(fd) != -1;
}

// SIGCONT: in the foreground, the modes the tool wants are set again. In the
// background (`bg`) a tool that prints to the terminal, or waits for a key
// there, stops again at once, as a terminal program does: it must not draw
// over the shell.
void onContinue(int)
{
    const int errnoBefore = errno;
    g_continued = g_continued + 1;
    if (foreground()) {
        apply(true);
        g_resumed = 1;
        g_resized = 1;
    } else if (g_want[keyMode] != 0 || isTheTerminal(STDOUT_FILENO)) {
        ::kill(0, SIGTTOU); // blocked here: the stop follows as this returns
    }
    errno = errnoBefore;
}

// SIGTSTP, SIGTTIN, SIGTTOU: the shell gets its terminal back as it was, and
// the tool stops. While it is stopped the ending signals take their default
// action, so that killing the stopped job ends it at once (there is nothing
// left to put back).
void onStop(int signal)
{
    const int errnoBefore = errno;
    const std::sig_atomic_t inHandlerBefore = g_inHandler;
    g_inHandler = 1;
    if (foreground()) {
        putBack(true);
    }
    g_inHandler = inHandlerBefore;
    endingSignalsTo(SIG_DFL);
    setAction(signal, SIG_DFL, 0);
    sigset_t open;
    sigemptyset(&open);
    sigaddset(&open, signal);
    for (int i = 0; i < g_endingCount; ++i) {
        sigaddset(&open, g_ending[i]);
    }
    ::sigprocmask(SIG_UNBLOCK, &open, nullptr);
    ::raise(signal); // stops here; returns when continued
    ::sigprocmask(SIG_BLOCK, &open, nullptr);
    setAction(signal, onStop, SA_RESTART);
    endingSignalsTo(onEndingSignal);
    // Continued: SIGCONT, blocked here, is pending and resumes next. Where
    // there is none, the stop did not happen (an orphaned process group's
    // stops are discarded) and the tool goes on as it was.
    sigset_t pending;
    sigemptyset(&pending);
    ::sigpending(&pending);
    if (sigismember(&pending, SIGCONT) == 0 && foreground()) {
        apply(false);
    }
    errno = errnoBefore;
}

// Installs a handler for `signal` unless the signal was ignored when the
// tool started (as for a job run in the background without job control).
bool installHandler(int signal, void (*handler)(int), int flags)
{
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) {
        return false;
    }
    setAction(signal, handler, flags);
    return true;
}

} // namespace

int terminalFd()
{
    if (g_fd == -2) {
        // Non-blocking, so that a terminal that takes no bytes (Ctrl+S) cannot
        // hold a handler that puts it back; the writes and the key reader
        // wait for it themselves.
        g_fd = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
        if (g_fd >= 0 && ::isatty(g_fd) == 0) {
            ::close(g_fd);
            g_fd = -1;
        }
    }
    return g_fd;
}

namespace {

// The traits of the terminal TERM names, decided once.
const TerminalTraits& terminalTraits()
{
    static const TerminalTraits traits = terminalTraitsOf(std::getenv("TERM"));
    return traits;
}

} // namespace

bool terminalCanAddress()
{
    return terminalTraits().addressesCursor;
}

bool terminalHidesCursor()
{
    return terminalCanAddress() && terminalTraits().hidesCursor;
}

bool isForegroundJob()
{
    return terminalFd() >= 0 && foreground();
}

bool waitUntilForeground()
{
    for (;;) {
        if (terminalFd() < 0) {
            return false;
        }
        if (foreground()) {
            return true;
        }
        const std::sig_atomic_t before = g_continued;
        ::kill(0, SIGTTOU);
        if (g_continued == before) {
            return false; // not stopped: the terminal cannot be had
        }
    }
}

void writeTerminal(const char* bytes, std::size_t size)
{
    if (isForegroundJob()) {
        send(bytes, size);
    }
}

bool enterTerminal()
{
    if (!waitUntilForeground()) {
        return false;
    }
    if (terminalCanAddress() && terminalTraits().alternateScreen) {
        want(alternateScreen, true);
    }
    return true;
}

bool inOwnScreen()
{
    return g_want[alternateScreen] != 0;
}

void clearOwnScreen()
{
    if (inOwnScreen()) {
        writeTerminal("\x1b[H\x1b[2J");
    }
}

bool enterKeyMode(PendingInput pending)
{
    if (!waitUntilForeground()) {
        return false;
    }
    SignalsHeld held;
    if (!g_restoreAtExit) {
        g_restoreAtExit = true;
        std::atexit(restoreAtExit);
    }
    g_want[keyMode] = 1;
    if (g_has[keyMode] != 0) {
        if (pending == PendingInput::discard && foreground()) {
            ::tcflush(g_fd, TCIFLUSH);
        }
        return true;
    }
    if (foreground() && switchOn(keyMode, pending == PendingInput::discard ? TCSAFLUSH : TCSANOW)) {
        return true;
    }
    // Not to be had: nothing is left half set.
    g_want[keyMode] = 0;
    if (g_has[keyMode] != 0) {
        switchOff(keyMode, TCSANOW);
    }
    return false;
}

void leaveKeyMode(PendingInput pending)
{
    if (terminalFd() < 0) {
        return;
    }
    SignalsHeld held;
    g_want[keyMode] = 0;
    if (g_has[keyMode] != 0 && foreground()) {
        switchOff(keyMode, pending == PendingInput::discard ? TCSAFLUSH : TCSANOW);
    }
}

void setMouseReporting(bool on)
{
    if (!on || (terminalCanAddress() && terminalTraits().mouse)) {
        want(mouse, on);
    }
}

void setCursorVisible(bool visible)
{
    if (visible || (terminalCanAddress() && terminalTraits().hidesCursor)) {
        want(cursorHidden, !visible);
    }
}

bool askTerminalModes()
{
    if (!terminalCanAddress()) {
        return false;
    }
    // In one write, so that nothing the tool sends comes between them.
    if (terminalTraits().alternateScreen) {
        writeTerminal("\x1b[?2004$p\x1b[?1007$p\x1b[c");
    } else {
        writeTerminal("\x1b[c");
    }
    return true;
}

TerminalReply takeTerminalReply(const unsigned char* reply, std::size_t length)
{
    // ESC [ ? then digits and ';' only, then c.
    if (length >= 4 && std::memcmp(reply, "\x1b[?", 3) == 0 && reply[length - 1] == 'c') {
        std::size_t i = 3;
        while (i < length - 1 && ((reply[i] >= '0' && reply[i] <= '9') || reply[i] == ';')) {
            ++i;
        }
        if (i == length - 1) {
            return TerminalReply::deviceAttributes;
        }
    }
    // ESC [ ? mode ; value $ y, with value 1 (set) or 3 (set for good; the
    // switch then changes nothing, and costs nothing).
    static const struct {
        const char* prefix;
        Mode off;
    } kReports[] = {{"\x1b[?2004;", pasteMarksOff}, {"\x1b[?1007;", wheelKeysOff}};
    for (const auto& report : kReports) {
        const std::size_t n = std::strlen(report.prefix);
        if (length == n + 3 && std::memcmp(reply, report.prefix, n) == 0 && reply[n + 1] == '$' &&
            reply[n + 2] == 'y') {
            if (reply[n] == '1' || reply[n] == '3') {
                want(report.off, true);
            }
            return TerminalReply::modeReport;
        }
    }
    return TerminalReply::none;
}

bool terminalSize(int& rows, int& columns)
{
    struct winsize size {};
    if (terminalFd() < 0 || ::ioctl(g_fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0 || size.ws_col == 0) {
        rows = kAssumedRows;
        columns = kAssumedColumns;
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

bool takeResumed()
{
    if (g_resumed == 0) {
        return false;
    }
    g_resumed = 0;
    return true;
}

WakeSignalsHeld::WakeSignalsHeld()
{
    sigset_t wake;
    sigemptyset(&wake);
    sigaddset(&wake, SIGCONT);
    sigaddset(&wake, SIGWINCH);
    ::sigprocmask(SIG_BLOCK, &wake, &before_);
}

WakeSignalsHeld::~WakeSignalsHeld()
{
    const int errnoBefore = errno;
    ::sigprocmask(SIG_SETMASK, &before_, nullptr);
    errno = errnoBefore;
}

int WakeSignalsHeld::wait(pollfd& p, int timeoutMs)
{
    const timespec limit{timeoutMs / 1000, static_cast<long>(timeoutMs % 1000) * 1000000L};
    return ::ppoll(&p, 1, timeoutMs < 0 ? nullptr : &limit, &before_);
}

void restoreTerminal()
{
    if (g_fd < 0) {
        return;
    }
    SignalsHeld held;
    for (int m = 0; m < kModeCount; ++m) {
        g_want[m] = 0;
    }
    putBack(foreground());
}

// A hung-up terminal is a character device that reports a hangup; a pipe
// also reports one at its end, but is no character device.
bool isHungUpTerminal(int fd)
{
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISCHR(status.st_mode)) {
        return false;
    }
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP) != 0;
}

void discardTypedAhead()
{
    if (isForegroundJob()) {
        ::tcflush(g_fd, TCIFLUSH);
    }
}

void installSignalHandlers()
{
    int ending[96];
    int count = 0;
    for (const int s : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                        SIGSYS, SIGTRAP, SIGABRT}) {
        ending[count++] = s;
    }
#ifdef SIGIO
    ending[count++] = SIGIO;
#endif
#ifdef SIGPWR
    ending[count++] = SIGPWR;
#endif
#ifdef SIGSTKFLT
    ending[count++] = SIGSTKFLT;
#endif
#ifndef ORBEL_SANITIZER_HANDLES_FAULTS
    // Under the sanitizers these are theirs, to report the fault.
    for (const int s : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) {
        ending[count++] = s;
    }
#endif
#ifdef SIGRTMIN
    for (int s = SIGRTMIN; s <= SIGRTMAX && count < 96; ++s) {
        ending[count++] = s;
    }
#endif

    // A stack of their own for the handlers (SA_ONSTACK), in static storage.
    static char handlerStack[64 * 1024];
    stack_t alternate{};
    alternate.ss_sp = handlerStack;
    alternate.ss_size = sizeof handlerStack;
    ::sigaltstack(&alternate, nullptr);

    sigemptyset(&g_handled);
    for (int i = 0; i < count; ++i) {
        sigaddset(&g_handled, ending[i]);
    }
    for (const int s : {SIGTSTP, SIGTTIN, SIGTTOU, SIGCONT, SIGWINCH}) {
        sigaddset(&g_handled, s);
    }

    g_endingCount = 0;
    for (int i = 0; i < count; ++i) {
        if (installHandler(ending[i], onEndingSignal, 0)) {
            g_ending[g_endingCount++] = ending[i];
        }
    }
    // SA_RESTART: a stop, a resize or a resume must not cut short a read of
    // the answers.
    for (const int s : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        installHandler(s, onStop, SA_RESTART);
    }
    installHandler(SIGCONT, onContinue, SA_RESTART);
    installHandler(SIGWINCH, onResize, SA_RESTART);

    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, nullptr);
    ::sigaction(SIGXFSZ, &ignore, nullptr);
}

long takeTypedInLineMode(int fd, char* buffer, std::size_t capacity, struct termios& mode)
{
    SignalsHeld held;
    // Only the foreground job may change the mode (with SIGTTOU blocked the
    // system would let a background job change the shell's).
    if (::tcgetpgrp(fd) != ::getpgrp() || ::tcgetattr(fd, &mode) != 0 || (mode.c_lflag & ICANON) == 0) {
        return -1;
    }
    struct termios raw = mode;
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    long taken = 0;
    int r = 0;
    while ((r = ::tcsetattr(fd, TCSANOW, &raw)) != 0 && errno == EINTR) {
    }
    if (r == 0) {
        // Out of line mode the lines and the line being edited are all
        // there to read; a read returns 0 (or, non-blocking, EAGAIN) once
        // they are taken.
        while (static_cast<std::size_t>(taken) < capacity) {
            const ssize_t n = ::read(fd, buffer + taken, capacity - static_cast<std::size_t>(taken));
            if (n > 0) {
                taken += n;
            } else if (n < 0 && errno == EINTR) {
                continue;
            } else {
                break;
            }
        }
    }
    // Put back also where the switch failed: it may have been made in part.
    while (::tcsetattr(fd, TCSANOW, &mode) != 0 && errno == EINTR) {
    }
    return taken;
}

} // namespace orbel::posix
