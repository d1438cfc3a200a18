#include "redraw.h"

#include "screen_record.h"
#include "stream_watch.h"
#include "terminal.h"

namespace orbel::posix {

void redrawIfResumedOrResized()
{
    // Both flags taken: a resume notes a resize too, and one drawing serves.
    const bool resumed = takeResumed();
    const bool resized = takeResize();
    if (resumed || resized) {
        redrawDialogueScreen();
    }
}

void redrawDialogueScreen()
{
    // Where the dialogue's output goes to a pipe or a file, the screen shows
    // what its reader wrote there, which no record holds: clearing it would
    // wipe the trace.
    if (!inOwnScreen() || !watchesDialogueOutput() || !isForegroundJob()) {
        return;
    }
    // The screen drawn again shows no line being edited: the terminal must
    // hold none either.
    dropLineBeingTyped();
    int rows = 0;
    int columns = 0;
    terminalSize(rows, columns);
    std::size_t size = 0;
    const char* text = screenfulOf(dialogueScreen(), rows, columns, size);
    clearOwnScreen();
    writeTerminal(text, size);
}

} // namespace orbel::posix
