// Text gathered in a buffer and written out in large blocks, to a
// destination: the dialogue's output descriptor (through writeAll, so that
// no byte is lost to an interrupted, short or would-block write), or any
// other writer (the notice box's frames go to the terminal so).
//
// The dialogue's output on a terminal (isTerminal) is written out and
// flushed at the end of every print, so a prompt is visible while its read
// waits and each trace row is on the screen before the next step is taken.
// Elsewhere (a file, a pipe) the text is written when the
// buffer fills and at the end.
//
// A write that fails for real (a closed pipe, a full disk, an I/O error)
// takes the stream as gone: the system's error code is kept, the Output's
// failure handler is called with it where one is set (the dialogue's ends the
// run), and later prints are dropped rather than retried. The buffer is
// large: keep an Output in static storage, not on the stack.
#pragma once

#include <cassert>
#include <cstddef>

namespace orbel {

// Where an Output's bytes go: write(context, bytes, size) writes them all, or
// returns false where the destination has failed for good.
struct OutputDestination {
    bool (*write)(void* context, const char* bytes, std::size_t size);
    void* context;
};

struct Output {
    OutputDestination destination;
    int fd;                       // the descriptor, for an Output opened on one
    bool interactive;             // the descriptor is a terminal: flush at the end of every print
    bool failed;                  // a write failed; nothing more is written
    int error;                    // the descriptor's write failed with this system error code (0: none)
    void (*onFailure)(int error); // called once, where a write fails (null: nothing is called)
    std::size_t used;
    char buffer[1 << 16];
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

// Room for at least `size` bytes (at most sizeof buffer / 2) at the end of
// the buffer; the caller writes there and then calls commitOutput with the
// end of what it wrote.
inline char* reserveOutput(Output& out, std::size_t size)
{
    assert(size <= sizeof out.buffer / 2);
    if (sizeof out.buffer - out.used < size) {
        flushOutput(out);
    }
    return out.buffer + out.used;
}

inline void commitOutput(Output& out, const char* end)
{
    out.used = static_cast<std::size_t>(end - out.buffer);
}

// The bytes that may be written at reserveOutput's pointer before the buffer
// is full: at least the size reserved.
inline std::size_t outputRoom(const Output& out)
{
    return sizeof out.buffer - out.used;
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
