#include "console/output.h"

#include <cstring>

namespace orbel {

void openOutput(Output& out, std::FILE* stream, bool interactive)
{
    out.stream = stream;
    out.interactive = interactive;
    out.failed = false;
    out.used = 0;
    std::setvbuf(stream, nullptr, _IONBF, 0);
}

void flushOutput(Output& out)
{
    if (out.used == 0) {
        return;
    }
    if (!out.failed) {
        const std::size_t written = std::fwrite(out.buffer, 1, out.used, out.stream);
        if (written != out.used || std::fflush(out.stream) != 0) {
            out.failed = true;
        }
    }
    out.used = 0;
}

void writeOutput(Output& out, const char* text, std::size_t size)
{
    while (size > 0) {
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
