// The controlling terminal on POSIX systems, and putting it back.
//
// Everything the tool changes on the terminal goes through here and is
// recorded, so that every way out (the normal end of the run, and the
// signals that end the process) puts the terminal back exactly as it was:
// its mode, the main screen, the cursor, mouse reporting off.
#pragma once

#include <cstddef>

namespace orbel::posix {

// The controlling terminal, opened by name (/dev/tty) on first use and kept
// open; -1 where the process has none.
int terminalFd();

// Writes bytes to the terminal (nothing where there is none).
void writeTerminal(const char* bytes, std::size_t size);

// Switches the terminal to key mode: no echo, no line editing, no signal
// keys (Ctrl+C, Ctrl+Z, Ctrl+\ arrive as bytes), no flow control (Ctrl+S and
// Ctrl+Q arrive as bytes), no translation of CR, reads of single bytes. The
// mode it had is saved first. False where there is no terminal or its mode
// cannot be read.
bool enterKeyMode();

// Puts back the mode saved by enterKeyMode.
void leaveKeyMode();

// How long the bytes of one key's sequence may lie apart: a lone Escape is
// told from the start of a sequence by no byte following within this time.
inline constexpr int kSequenceTimeoutMs = 100;

enum class ByteRead {
    byte,        // a byte was read
    timeout,     // none came within the time
    interrupted, // a signal came first (a resize, say)
    gone,        // the terminal is gone, or cannot be read
};

// Reads one byte from the terminal, waiting at most timeoutMs (-1: as long
// as it takes).
ByteRead readTerminalByte(int timeoutMs, unsigned char& byte);

// The alternate screen, from now to the end of the run (or restoreTerminal).
void enterAlternateScreen();
bool inAlternateScreen();

// Mouse reporting (presses and releases, in SGR form) on or off.
void setMouseReporting(bool on);

// The cursor shown or hidden.
void setCursorVisible(bool visible);

// The terminal's size; false where it cannot be read.
bool terminalSize(int& rows, int& columns);

// True once after each change of the terminal's size (SIGWINCH).
bool takeResize();

// Puts back everything recorded here. Async-signal-safe; runs at exit.
void restoreTerminal();

// Ends-of-process by signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) restore the
// terminal first and then take their default action; a stop (SIGTSTP, Ctrl+Z
// at a prompt) restores it while the tool is stopped and takes it again when
// the tool continues; writes to a closed pipe fail with EPIPE instead of
// raising SIGPIPE; a change of the terminal's size is noted for takeResize.
void installSignalHandlers();

} // namespace orbel::posix
