/*
 * Appended text collects in the buffer, and writeHead alone hands it to the destination:
 * flushOutput passes all of it, drainOutput at most the part before blockEnd. One of the open
 * functions must run first, since the rest rely on used, written and blockEnd. A failed write
 * leaves the stream dead and its buffer empty.
 */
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
    out.written = 0;
    out.endsLine = true;
    out.blockEnd = kOutputBlock;
    out.used = 0;
}

void openOutput(Output& out, int fd, bool terminal)
{
    // The context points at out itself, so the Output must stay at its address while in use. fd
    // and interactive are set afterwards because openOutputTo resets both.
    openOutputTo(out, OutputDestination{writeToDescriptor, &out});
    out.fd = fd;
    out.interactive = terminal;
}

namespace {

// Hands buffer[0 .. size) to the destination and moves what follows to the
// front; after a failure, drops the whole buffer. The block then ends where
// the stream's next multiple of kOutputBlock is.
void writeHead(Output& out, std::size_t size)
{
    const bool failedNow = !out.failed && !out.destination.write(out.destination.context, out.buffer, size);
    if (out.failed || failedNow) {
        out.used = 0;
    } else {
        if (size > 0) {
            out.endsLine = out.buffer[size - 1] == '\n';
        }
        out.written += size;
        out.used -= size;
        std::memmove(out.buffer, out.buffer + size, out.used);
    }
    // After a first flush of 100 bytes blockEnd becomes 65436, so the next full block ends at
    // stream byte 65536.
    out.blockEnd = kOutputBlock - static_cast<std::size_t>(out.written % kOutputBlock);
    // The handler runs last, when failed is set and the buffer is empty, so a flush made from it
    // writes nothing.
    if (failedNow) {
        out.failed = true;
        if (out.onFailure != nullptr) {
            out.onFailure(out.error);
        }
    }
}

} // namespace

void flushOutput(Output& out)
{
    if (out.used > 0) {
        writeHead(out, out.used);
    }
}

void drainOutput(Output& out)
{
    writeHead(out, out.used < out.blockEnd ? out.used : out.blockEnd);
}

void writeOutput(Output& out, const char* text, std::size_t size)
{
    while (size > 0) {
        if (outputRoom(out) == 0) {
            drainOutput(out);
        }
        const std::size_t room = outputRoom(out);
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
