// The dialogue's output: text gathered in a buffer and written to a
// descriptor in large blocks, through writeAll, so that no byte is lost to
// an interrupted, short or would-block write.
//
// On a terminal (interactive) every print is written out and flushed when it
// ends, so a prompt is visible while its read waits and each trace row is on
// the screen before the next step is taken; what is written there is noted
// in the dialogue's screen record, to be drawn again when needed. Elsewhere (a file, a pipe) the
// text is written when the buffer fills and at the end.
//
// A write that fails for real (a closed pipe, a full disk, an I/O error) is
// not reported: the stream is then taken as gone, and later prints are
// dropped rather than retried. The buffer is large: keep an Output in
// static storage, not on the stack.
#pragma once

#include <cassert>
#include <cstddef>

namespace orbel {

struct Output {
    int fd;
    bool interactive; // flush at the end of every print
    bool failed;      // a write failed; nothing more is written
    std::size_t used;
    char buffer[1 << 16];
};

// Prepares `out` for descriptor `fd`.
void openOutput(Output& out, int fd, bool interactive);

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
