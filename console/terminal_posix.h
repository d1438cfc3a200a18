// The controlling terminal on POSIX systems, and putting it back.
//
// Everything the tool changes on the terminal is recorded here, so that every
// way out (the normal end, and the signals that end the process) can put it
// back exactly as it was.
#pragma once

namespace orbel::posix {

// The controlling terminal, opened by name (/dev/tty) on first use and kept
// open; -1 where the process has none.
int terminalFd();

// Switches the terminal to key mode: no echo, no line editing, no signal
// keys (Ctrl+C, Ctrl+Z, Ctrl+\ arrive as bytes), no flow control (Ctrl+S and
// Ctrl+Q arrive as bytes), reads of single bytes. The mode it had is saved
// first. False where there is no terminal or its mode cannot be read.
bool enterKeyMode();

// Puts back the mode saved by enterKeyMode.
void leaveKeyMode();

// Puts back everything recorded here. Async-signal-safe.
void restoreTerminal();

// Ends-of-process by signal (SIGINT, SIGTERM, SIGHUP, SIGQUIT) restore the
// terminal first and then take their default action; writes to a closed pipe
// fail with EPIPE instead of raising SIGPIPE.
void installSignalHandlers();

} // namespace orbel::posix
