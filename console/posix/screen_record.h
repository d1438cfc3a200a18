// What the dialogue's screen shows, kept so that it can be drawn again.
//
// A terminal gives the tool's screen back empty after the tool was stopped
// (Ctrl+Z) and brought back: the record holds the text printed to the
// terminal and the answers typed there (as the terminal echoed them), so
// that the last screenful can be written again. Its memory is fixed: the
// oldest text gives way to the newest.
#pragma once

#include <cstddef>

namespace orbel::posix {

inline constexpr std::size_t kScreenRecordCapacity = 32768;

struct ScreenRecord {
    std::size_t used;
    char text[kScreenRecordCapacity]; // the newest text last
};

// Adds text as it reached the screen.
void noteScreenText(ScreenRecord& record, const char* bytes, std::size_t size);

// Adds text typed at the terminal as the terminal's echo showed it: a control
// character other than the line feed and the tab as ^ and a letter (ESC as
// ^[, DEL as ^?), so that drawing the record again never sends a control
// sequence that was typed.
void noteEchoedText(ScreenRecord& record, const char* bytes, std::size_t size);

// The end of the record that fills a screen of `rows` x `columns` (both at
// least 1), as many whole lines as fit, a line longer than the screen is
// wide taking several rows, the line the cursor is on included: returns
// where it begins and sets `size` to its length.
const char* screenfulOf(const ScreenRecord& record, int rows, int columns, std::size_t& size);

// The record of this run's dialogue.
ScreenRecord& dialogueScreen();

} // namespace orbel::posix
