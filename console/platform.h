// What the front end needs of the operating system, beyond standard C++.
// One implementation per platform: platform_posix.cpp, platform_windows.cpp.
#pragma once

#include <cstdio>

namespace orbel {

// Called once at start, before anything else. POSIX: writes to a closed
// pipe fail instead of ending the process, and the signals that end it first
// put the terminal back as the tool found it. Windows: nothing.
void preparePlatform();

// True where `stream` is a terminal or console, whose text must be shown at
// once.
bool isConsole(std::FILE* stream);

} // namespace orbel
