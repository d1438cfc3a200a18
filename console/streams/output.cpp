#include "output.h"

#include "stream_io.h"

#include <cstring>

namespace orbel {

namespace {

bool writeToDescriptor(void* context, const char* bytes, std::size_t size)
{
    Output& out = *static_cast<Output*>(context);
    out.error = writeAll(out.fd, bytes, size);
    return out.error == 0;
}

} // namespace

void openOutputTo(Output& out, OutputDestination destination)
{
    out.destination = destination;
    out.fd = -1;
    out.interactive = false;
    out.failed = false;
    out.error = 0;
    out.onFailure = nullptr;
    out.used = 0;
}

void openOutput(Output& out, int fd, bool terminal)
{
    openOutputTo(out, OutputDestination{writeToDescriptor, &out});
    out.fd = fd;
    out.interactive = terminal;
}

void flushOutput(Output& out)
{
    if (out.used == 0) {
        return;
    }
    const bool failedNow = !out.failed && !out.destination.write(out.destination.context, out.buffer, out.used);
    out.used = 0;
    if (failedNow) {
        out.failed = true;
        if (out.onFailure != nullptr) {
            out.onFailure(out.error);
        }
    }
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
