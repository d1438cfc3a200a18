// What the front end needs of the operating system, beyond standard C++.
// One implementation per platform: posix/platform.cpp, windows/platform.cpp.
#pragma once

#include <cstddef>
#include <cstdio>

namespace orbel {

// Called once at start, before anything else. POSIX: writes to a closed
// pipe fail instead of ending the process (endAfterClosedPipe ends it so,
// once the terminal is put back), and the signals that end it first put the
// terminal back as the tool found it. Windows: notes which standard
// streams are to move to the tool's own console (see openOwnConsole).
void preparePlatform();

// True where `stream` is a terminal (on Windows: a console), where a person
// types and reads, so that text must be shown at once.
bool isTerminal(std::FILE* stream);

// The three calls of the start-up sequence. None reports a result; where one
// cannot do its work it does nothing, and the run goes on.
//
// leaveStartingConsole: the screen the tool was started from shows nothing
//   of the run. Windows: the process gives up the console it was started
//   with. POSIX: the run takes the terminal (waiting while it is a background
//   job) and switches to its alternate screen, so that the screen the tool
//   was started from comes back as it was when the run ends.
// showNoticeBox: shows text (Windows-1251 bytes, a line break at each line
//   feed) as an information notice in a modal box with the caption, and
//   returns when the user has dismissed it. Windows: the system's message
//   box with the information icon, a single OK button and no owner window.
//   POSIX: a box drawn in the middle of the terminal, with an OK button and a
//   close mark.
// openOwnConsole: gives the dialogue a console of the tool's own. Windows: a
//   new console, after which every standard stream that was not a disk file
//   or a pipe at start is bound to it: those of the old console, and those a
//   process started detached from any console has in their place (null,
//   invalid, the NUL device). Files and pipes stay where they are.
//   POSIX: a cleared screen with the cursor at the top left.
void leaveStartingConsole();
void showNoticeBox(const char* text, const char* caption);
void openOwnConsole();

// The two ways a run ends early, after a stream of the dialogue failed for
// real; neither returns.
//
// endAfterFailure: `line` (`size` bytes, one line with its line end) goes to
//   standard error where the user will see it, and the process ends with
//   status 1. `outputLineOpen` says that the dialogue's output is a
//   terminal (console) and that the last byte printed there was not a line
//   end, as after a prompt: where standard error shows on that same screen,
//   a line end goes first, so that the line starts a line of its own. The
//   line itself is written as given.
//   POSIX: the terminal is put back first, exactly as at a normal end (what
//   was typed ahead is dropped, as after the final key), so that the line
//   stands on the screen the user returns to. The line end comes first only
//   where the run was in place (with the alternate screen, the main screen
//   comes back, where the shell's line was ended) and standard output and
//   standard error are both the terminal.
//   Windows: the line goes to the tool's own console (where standard error
//   was bound to it), the line end first where standard error is that
//   console, and `keyWait` (where not null) follows, so that the line can be
//   read before that window closes. A standard error that cannot be written
//   changes nothing: the status still says it.
// endAfterClosedPipe: the reader of the output went away, which is no
//   failure of the tool's: the run ends at once and quietly, as a filter's
//   does. POSIX: the terminal is put back the same way, and the process is ended by
//   SIGPIPE (where SIGPIPE was ignored when the tool started: status 1).
//   Windows: status 1.
[[noreturn]] void endAfterFailure(const char* line, std::size_t size, bool outputLineOpen, void (*keyWait)());
[[noreturn]] void endAfterClosedPipe();

// The companion programs (an exercise made from a message, a table worked by
// hand checked) are command-line tools: they never take the terminal, show
// no notice, open no console and end as filters do, reporting a failure on
// standard error themselves.
//
// prepareCommandLine: called once at start. POSIX: a standard descriptor
//   that is closed is opened on /dev/null (so that none of the program's
//   own descriptors takes its number), and a write to a closed pipe or past
//   the file-size limit fails (EPIPE, EFBIG) instead of ending the process
//   by a signal. Windows: nothing.
// endCommandLineAfterClosedPipe: the reader of the output went away: the
//   program ends at once and quietly. POSIX: by SIGPIPE (with `status`
//   where SIGPIPE was ignored when it started). Windows: with `status`.
void prepareCommandLine();
[[noreturn]] void endCommandLineAfterClosedPipe(int status);

} // namespace orbel
