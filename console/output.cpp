/*
 * Copies text of any length piecewise into a fixed buffer, emptying it to the descriptor whenever
 * it fills; openOutput must come first, since it sets the fill count and the lasting failure flag.
 */
#include "output.h"

#include "screen_record.h"
#include "stream_io.h"

#include <cstring>

namespace orbel {

void openOutput(Output& out, int fd, bool interactive)
{
    out.fd = fd;
    out.interactive = interactive;
    out.failed = false;
    out.used = 0;
}

void flushOutput(Output& out)
{
    if (out.used == 0) {
        return;
    }
    if (!out.failed && !writeAll(out.fd, out.buffer, out.used)) {
        out.failed = true;
    }
    if (out.interactive) {
        noteScreenText(dialogueScreen(), out.buffer, out.used);
    }
    // Emptied even after a failed write; otherwise writeOutput would find no room and loop
    // forever.
    out.used = 0;
}

void writeOutput(Output& out, const char* text, std::size_t size)
{
    while (size > 0) {
        // From an empty buffer, 70000 bytes go as 65536, a flush, then 4464 that stay buffered.
        if (out.used == sizeof out.buffer) {
            flushOutput(out);
        }
        const std::size_t room = sizeof out.buffer - out.used;
        const std::size_t n = size < room ? size : room;
        std::memcpy(out.buffer + out.used, text, n);
        out.used += n;
        text += n;
        size -= n;
    }
}

void writeOutput(Output& out, const char* text)
{
    writeOutput(out, text, std::strlen(text));
}

} // namespace orbel
