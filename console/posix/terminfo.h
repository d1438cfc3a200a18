// What the terminal that TERM names can do, from its compiled description.
#pragma once

#include "terminfo_description.h"

namespace orbel::posix {

// What the terminal described by TERM value `term` can do. Its compiled
// terminal description, looked up in `terminfoDirs` (a colon-separated list
// of folders, searched in order; null: $TERMINFO, ~/.terminfo,
// $TERMINFO_DIRS and the system's folders), says: cursor addressing in the
// ANSI form (cup), the alternate screen (smcup and rmcup), the mouse
// (kmous), the cursor hidden and shown (civis and cnorm). Only a regular
// file of a description's size is read. Where there is no description, a
// name of a well-known family (xterm, screen, tmux, linux, vt100, rxvt and
// the like) has everything, any other name nothing; so have TERM unset,
// empty, "dumb" and "unknown".
TerminalTraits terminalTraitsOf(const char* term, const char* terminfoDirs = nullptr);

} // namespace orbel::posix
