#include "redraw.h"

#include "screen_record.h"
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
    if (!inOwnScreen()) {
        return;
    }
    int rows = 0;
    int columns = 0;
    terminalSize(rows, columns);
    std::size_t size = 0;
    const char* text = screenfulOf(dialogueScreen(), rows, columns, size);
    clearOwnScreen();
    writeTerminal(text, size);
}

} // namespace orbel::posix
