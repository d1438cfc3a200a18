// A modal message box drawn on the terminal, the POSIX stand-in for the
// Windows message box.
#pragma once

namespace orbel::posix {

// Draws the box in the middle of the terminal and returns when the user has
// dismissed it: Enter, Escape or Space, or a mouse click on the OK button or
// the close mark (acting on the button's release, like a desktop button). Other keys do nothing (Up, Down, Page Up and Page Down
// scroll a text taller than the screen). The box is drawn again when the
// terminal is resized. text is Windows-1251, shown as UTF-8 where the locale
// says the terminal takes UTF-8. Returns at once where there is no terminal.
void showMessageBox(const char* text, const char* caption);

} // namespace orbel::posix
