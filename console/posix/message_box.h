// A modal message box drawn on the terminal, the POSIX stand-in for the
// Windows message box.
#pragma once

namespace orbel::posix {

// Shows the box and returns when the user has dismissed it: Enter, Escape or
// Space, or a mouse click on the OK button or the close mark (acting on the
// button's release, like a desktop button). The box takes keys only once it
// has stood for a moment with none typed (its button reads "[  ..  ]", the
// plain form has no line that asks for Enter, until then): keys typed
// before anyone can have read it are dropped. Other keys do nothing; Up, Down,
// Page Up, Page Down and the mouse wheel scroll a text taller than the
// screen, and the bottom border says which lines show. The box is drawn in
// the middle of the terminal, again when the terminal is resized and when
// the tool comes back to the foreground after a stop. Where the terminal
// cannot address the cursor (TERM) or is too small for a box, the text is
// shown in a plain form instead: framed lines, one after another, and a line
// that asks for Enter. text is Windows-1251, shown in the terminal's
// character set. Whatever was typed while the box was up is thrown away when
// it is dismissed. Returns at once where there is no terminal.
void showMessageBox(const char* text, const char* caption);

} // namespace orbel::posix
