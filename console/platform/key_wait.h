// The final key wait: one key press read straight from the keyboard of the
// console (POSIX: the controlling terminal), never from standard input, so
// that what is left of the last answer's line cannot end it.
//
// The console input is opened when the tool first waits. Nothing is echoed
// and no Enter is needed. A key press counts when it yields a character
// (letters, digits, punctuation, Space, Enter, Tab, Backspace, Escape, Ctrl
// with a letter; Ctrl+C is an ordinary key here) or is one of F1 to F12, an
// arrow, Insert, Delete, Home, End, Page Up or Page Down. Key releases,
// modifier or lock keys alone and other events do not count. The console's
// input mode is put back exactly as it was. Where no console input can be
// opened the wait ends at once.
#pragma once

namespace orbel {

void waitForKey();

} // namespace orbel
