// What the front end needs of the operating system, beyond standard C++.
// One implementation per platform: posix/platform.cpp, windows/platform.cpp.
#pragma once

#include <cstdio>

namespace orbel {

// Called once at start, before anything else. POSIX: writes to a closed
// pipe fail instead of ending the process, and the signals that end it first
// put the terminal back as the tool found it. Windows: notes which standard
// streams are to move to the tool's own console (see allocConsole).
void preparePlatform();

// True where `stream` is a terminal or console, whose text must be shown at
// once.
bool isConsole(std::FILE* stream);

// The three calls of the start-up sequence. None reports a result; where one
// cannot do its work it does nothing, and the run goes on.
//
// freeConsole: gives up the console the process was started with. Windows:
//   FreeConsole. POSIX: the terminal switches to its alternate screen, so that
//   the screen the tool was started from shows nothing of the run and comes
//   back as it was when the run ends.
// messageBox: shows text (Windows-1251 bytes, a line break at each line feed)
//   in a modal box with the caption and returns when the user has dismissed
//   it. Windows: MessageBoxA with no owner window. POSIX: a box drawn in the
//   middle of the terminal, with an OK button and a close mark.
// allocConsole: opens a console of the tool's own. Windows: AllocConsole,
//   after which every standard stream that was not a disk file or a pipe at
//   start is bound to the new one: those of the old console, and those a
//   process started detached from any console has in their place (null,
//   invalid, the NUL device). Files and pipes stay where they are.
//   POSIX: a cleared screen with the cursor at the top left.
void freeConsole();
void messageBox(const char* text, const char* caption, unsigned int type);
void allocConsole();

} // namespace orbel
