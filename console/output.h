// The dialogue's output: text gathered in a buffer and written to a stdio
// stream in large blocks.
//
// On a terminal (interactive) every print is written out and flushed when it
// ends, so a prompt is visible while its read waits and each trace row is on
// the screen before the next step is taken. Elsewhere (a file, a pipe) the
// text is written when the buffer fills and at the end.
//
// A failed write is not reported: the stream is then taken as gone, and later
// prints are dropped rather than retried.
#pragma once

#include <cstddef>
#include <cstdio>

namespace orbel {

struct Output {
    std::FILE* stream;
    bool interactive; // flush at the end of every print
    bool failed;      // a write failed; nothing more is written
    std::size_t used;
    char buffer[1 << 16];
};

// Prepares `out` for `stream`. The stream is made unbuffered: this buffer is
// the only one, so no text waits in two places.
void openOutput(Output& out, std::FILE* stream, bool interactive);

// Writes out everything buffered.
void flushOutput(Output& out);

// Room for at least `size` bytes (at most sizeof buffer / 2) at the end of
// the buffer; the caller writes there and then calls commitOutput with the
// end of what it wrote.
inline char* reserveOutput(Output& out, std::size_t size)
{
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
