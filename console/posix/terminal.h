// The controlling terminal on POSIX systems: the one owner of its state.
//
// Everything the tool changes on the terminal is asked for here and nowhere
// else: its mode (key mode), the alternate screen, mouse reporting, the
// cursor's visibility, bracketed paste and alternate scroll. For each the module keeps what
// the tool wants and what the terminal has now. "Has" always over-states: it is set before a mode is
// switched on and cleared only after it is switched off, so a signal that
// comes in between puts back too much rather than too little. The changes
// made by the tool's own flow run with the handled signals blocked, so no
// handler ever sees one half done.
//
// The terminal is touched only while the tool is the foreground job of it, as
// a terminal program must: a start in the background, or a `bg` after Ctrl+Z,
// leaves the shell's screen and mode alone. Its life, in four moves:
//   enter    (enterTerminal) the run begins: the tool waits, stopped, while
//            it is a background job, then takes its own screen;
//   leave    (restoreTerminal) the run ends, normally or by a signal:
//            everything is put back as it was;
//   suspend  a stop (Ctrl+Z at a prompt, SIGTSTP, SIGTTIN, SIGTTOU):
//            everything is put back for the shell, then the tool stops;
//   resume   SIGCONT: where the tool is in the foreground again, everything
//            it wants is set again, and takeResumed() says so once, for the
//            screen to be drawn again (a resize is noted too). Continued in
//            the background (`bg`) while it prints to the terminal or waits
//            for a key there, the tool stops again at once (SIGTTOU).
#pragma once

#include <csignal>
#include <cstddef>
#include <poll.h>
#include <termios.h>

namespace orbel::posix {

// The controlling terminal, opened by name (/dev/tty) on first use and kept
// open; -1 where the process has none.
int terminalFd();

// Whether the terminal TERM names can move the cursor. Where it cannot, the
// tool sends it no control sequence at all. Decided once, on first use,
// with the rest of its traits.
bool terminalCanAddress();

// Whether the terminal can address the cursor and hide it (where it cannot,
// setCursorVisible does nothing and the cursor stays in sight).
bool terminalHidesCursor();

// Whether the tool's process group is the terminal's foreground job now.
bool isForegroundJob();

// Returns at once where the tool is the foreground job; otherwise stops the
// tool's process group with SIGTTOU, as the system stops a background job
// that touches its terminal, until it is continued in the foreground. False
// where there is no terminal or the job cannot be stopped (SIGTTOU ignored,
// an orphaned process group): the terminal is then not the tool's to use.
bool waitUntilForeground();

// Writes bytes to the terminal, only while the tool is its foreground job
// (nothing where there is none, or the tool is in the background).
void writeTerminal(const char* bytes, std::size_t size);

// The same for a string literal, its length counted by the compiler.
template <std::size_t N>
void writeTerminal(const char (&text)[N])
{
    writeTerminal(text, N - 1);
}

// The run takes the terminal: waits while the tool is a background job, then
// switches to the alternate screen where the terminal can address the
// cursor and has one (elsewhere the run is in place, on the screen it was
// started from). False where no terminal can be had.
bool enterTerminal();

// Whether the tool has a screen of its own (the alternate screen) from
// enterTerminal on.
bool inOwnScreen();

// Erases the tool's own screen, the cursor at the top left; nothing where
// the tool has no screen of its own.
void clearOwnScreen();

// What becomes of what was typed but not read when key mode begins or ends.
enum class PendingInput { keep,
                          discard };

// Switches the terminal to key mode: no echo, no line editing, no signal
// keys (Ctrl+C, Ctrl+Z, Ctrl+\ arrive as bytes), no flow control (Ctrl+S and
// Ctrl+Q arrive as bytes), no translation of CR, reads of single bytes. Waits
// first while the tool is a background job. The mode the terminal has is
// saved first (again at each resume). With PendingInput::discard,
// everything typed and not yet read is thrown away as the mode changes, in
// one step (TCSAFLUSH), so that only keys pressed from then on are read: a
// key typed ahead of a wait must not end it. False where there is no
// terminal or its mode cannot be set.
bool enterKeyMode(PendingInput pending);

// Puts back the mode saved by enterKeyMode. With PendingInput::discard,
// everything typed and not yet read is thrown away (a burst of type-ahead or
// a terminal's late reply must not reach the prompts or the shell).
void leaveKeyMode(PendingInput pending);

// Mouse reporting (presses and releases, in SGR form) on or off; nothing
// where the terminal cannot address the cursor or reports no mouse.
void setMouseReporting(bool on);

// The cursor shown or hidden; nothing where the terminal cannot address the
// cursor or hide it.
void setCursorVisible(bool visible);

// Two modes of the terminal would put bytes into the answers that no one
// typed, and the terminal tells whether they are on only when asked:
// - bracketed paste frames pasted text with ESC [ 200 ~ and ESC [ 201 ~,
//   which a terminal in line mode echoes (^[[200~) at the prompts; a shell
//   may leave it on;
// - alternate scroll turns the mouse wheel into Up and Down keys on the
//   alternate screen (xterm's alternateScroll, a common default of desktop
//   terminals), so that a turn of the wheel ends the key wait, or puts
//   ^[[A into an answer.
// askTerminalModes asks for both (only where the terminal has an alternate
// screen, as the terminals that know these modes do), and then for the
// terminal's device attributes, which every terminal that addresses the
// cursor answers: that reply comes after the others, so once it is read
// every reply is in. True where it asked (the terminal can address the
// cursor), so that a reply to the last request is to come.
bool askTerminalModes();

// What a sequence that does not count as a key (as the key reader reads
// it) is, as a reply to askTerminalModes.
enum class TerminalReply {
    none,             // no reply to those requests
    modeReport,       // one of the two modes' reports, acted on
    deviceAttributes, // the last reply: ESC [ ? ... c
};

// Says what `reply` is and acts on it: a mode reported set (1) or set for
// good (3) is switched off for the run, on again whenever the terminal is
// put back, off again at each resume.
TerminalReply takeTerminalReply(const unsigned char* reply, std::size_t length);

// The size assumed for a terminal whose size cannot be read: that of the
// classic video terminal.
inline constexpr int kAssumedRows = 24;
inline constexpr int kAssumedColumns = 80;

// The terminal's size; where it cannot be read, the assumed size and false.
bool terminalSize(int& rows, int& columns);

// True once after each change of the terminal's size (SIGWINCH), and after
// each resume.
bool takeResize();

// True once after the tool has come back to the foreground after a stop
// (SIGCONT, with the tool the foreground job and its modes set again): its
// own screen is then empty and must be drawn again.
bool takeResumed();

// A resume (SIGCONT) and a resize (SIGWINCH) held off for the life of this
// object, so that the flags they set (takeResumed, takeResize) can be
// looked at and then waited on with no gap between: wait() lets them in
// only while it waits (ppoll), so one that comes after the look cuts the
// wait short instead of being missed until the next event.
class WakeSignalsHeld {
public:
    WakeSignalsHeld();
    ~WakeSignalsHeld();
    WakeSignalsHeld(const WakeSignalsHeld&) = delete;
    WakeSignalsHeld& operator=(const WakeSignalsHeld&) = delete;

    // ppoll(2) on `p`, for at most timeoutMs (below 0: as long as it
    // takes), with the two signals let in meanwhile; its result, and errno
    // as ppoll left it.
    int wait(pollfd& p, int timeoutMs);

private:
    sigset_t before_;
};

// Puts back everything recorded here and forgets what the tool wanted.
// Async-signal-safe; runs at exit.
void restoreTerminal();

// Throws away what was typed at the terminal and not yet read, as the end of
// the key wait does, so that it cannot reach the shell; only while the tool
// is the foreground job.
void discardTypedAhead();

// Whether `fd` is a terminal that was hung up (the other side of a
// pseudo-terminal closed, a modem line dropped): its reads say that the
// input ended, but no person typed an end of input there, the terminal is
// gone. Any descriptor, not only the controlling terminal's.
bool isHungUpTerminal(int fd);

// The signals:
// - every signal whose default action ends the process (SIGHUP, SIGINT,
//   SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
//   SIGIO, SIGPWR, SIGSYS, SIGTRAP, SIGABRT, SIGSTKFLT, the real-time signals
//   and, outside sanitizer builds, the faults SIGSEGV, SIGBUS, SIGFPE and
//   SIGILL) puts the terminal back and then ends the tool with that signal's
//   own default action, so the shell sees the true cause;
// - the stops (SIGTSTP, SIGTTIN, SIGTTOU) suspend, SIGCONT resumes;
// - a change of the terminal's size is noted for takeResize;
// - writes to a closed pipe or past the file-size limit fail (EPIPE, EFBIG)
//   instead of raising SIGPIPE or SIGXFSZ.
// Each handler runs with every other handled signal blocked. A signal that
// was ignored when the tool started stays ignored.
void installSignalHandlers();

// Ends the process by `signal`'s own default action, at once (async-signal
// safe); returns only where that action does not end the process.
void endBySignal(int signal);

// Takes everything typed at terminal `fd` and not yet read out of it, where
// the terminal is in line mode (ICANON) and the tool is its foreground job:
// for a moment the terminal is out of line mode (nothing echoed, reads that
// never wait), everything it holds is read into buffer[0 .. capacity), and
// its mode is put back as it was, all with the handled signals blocked, so
// that no handler ever sees the moment. Returns how many bytes were taken,
// the terminal's mode in `mode`; -1 where the terminal is not in line mode,
// not the tool's now, or no terminal.
long takeTypedInLineMode(int fd, char* buffer, std::size_t capacity, struct termios& mode);

} // namespace orbel::posix
