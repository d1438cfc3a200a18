// Text gathered in a buffer and written out in large blocks, to a
// destination: the dialogue's output descriptor (through writeAll, so that
// no byte is lost to an interrupted, short or would-block write), or, for
// the tests of this buffer, a writer of their own (openOutputTo).
//
// The dialogue's output on a terminal (isTerminal) is written out and
// flushed at the end of every print, so a prompt is visible while its read
// waits and each trace row is on the screen before the next step is taken.
// Elsewhere (a file, a pipe) the text is written when the
// buffer fills and at the end. The buffer fills in blocks of kOutputBlock
// bytes of the stream: each write made because it is full ends at a
// multiple of kOutputBlock from the stream's start, and what was appended
// past it (less than kOutputSlack) is kept for the next. A file written
// from its start then takes whole, aligned blocks, which costs the system
// less than writes of other sizes (about 0.12 s against 0.18 s for 400 MB
// on Linux 7, with its cache in large pages); a file appended to takes
// the same bytes, in blocks that are not aligned.
//
// A write that fails for real (a closed pipe, a full disk, an I/O error)
// takes the stream as gone: the system's error code is kept, the Output's
// failure handler is called with it where one is set (the dialogue's ends the
// run), and later prints are dropped rather than retried. The buffer is
// large: keep an Output in static storage, not on the stack.
#pragma once

#include <cassert>
#include <cstddef>
#include <cstdint>

namespace orbel {

// Where an Output's bytes go: write(context, bytes, size) writes them all, or
// returns false where the destination has failed for good.
struct OutputDestination {
    bool (*write)(void* context, const char* bytes, std::size_t size);
    void* context;
};

// The block the writes of a full buffer are made of, and the room past it
// for the last append (the largest size that reserveOutput takes).
inline constexpr std::size_t kOutputBlock = std::size_t{1} << 16;
inline constexpr std::size_t kOutputSlack = 4096;

struct Output {
    OutputDestination destination;
    int fd;                       // the descriptor, for an Output opened on one
    bool interactive;             // the descriptor is a terminal: flush at the end of every print
    bool failed;                  // a write failed; nothing more is written
    int error;                    // the descriptor's write failed with this system error code (0: none)
    void (*onFailure)(int error); // called once, where a write fails (null: nothing is called)
    std::uint64_t written;        // bytes handed to the destination so far
    bool endsLine;                // the last byte handed to it was a line end (also before any was)
    std::size_t blockEnd;         // where the stream's current block ends in the buffer
    std::size_t used;
    char buffer[kOutputBlock + kOutputSlack];
};

// Prepares `out` for descriptor `fd`, which is a terminal where `terminal`
// is set, with no failure handler.
void openOutput(Output& out, int fd, bool terminal);

// Sets the handler called, with the system's error code, when a write to the
// descriptor fails for real. It may end the process.
inline void setOutputFailureHandler(Output& out, void (*onFailure)(int error))
{
    out.onFailure = onFailure;
}

// Prepares `out` for another destination, written to when the buffer fills
// and at each flush.
void openOutputTo(Output& out, OutputDestination destination);

// Writes out everything buffered.
void flushOutput(Output& out);

// Makes room in a full buffer (one that holds more than the stream's
// current block): writes out that block and keeps what follows it.
void drainOutput(Output& out);

// The bytes that may be appended before the buffer is full.
inline std::size_t outputRoom(const Output& out)
{
    return out.blockEnd + kOutputSlack - out.used;
}

// Room for at least `size` bytes (at most kOutputSlack) at the end of the
// buffer; the caller writes there, as far as outputRoom allows, and then
// calls commitOutput with the end of what it wrote.
inline char* reserveOutput(Output& out, std::size_t size)
{
    assert(size <= kOutputSlack);
    if (outputRoom(out) < size) {
        drainOutput(out);
    }
    return out.buffer + out.used;
}

inline void commitOutput(Output& out, const char* end)
{
    out.used = static_cast<std::size_t>(end - out.buffer);
    assert(out.used <= out.blockEnd + kOutputSlack);
}

// Appends text.
void writeOutput(Output& out, const char* text, std::size_t size);
void writeOutput(Output& out, const char* text);

// Ends one print: on a terminal, the text goes to the screen now.
inline void endPrint(Output& out)
{
    if (out.interactive) {
        flushOutput(out);
    }
}

} // namespace orbel
