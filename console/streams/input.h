// The dialogue's standard input, as a source of bytes for the number reader.
//
// Bytes are read from the descriptor in blocks through readSome, so an
// interrupted or non-blocking stream loses nothing, and only a real end of
// the input or a real error ends it. On top of the bytes as read:
// - a UTF-8 byte-order mark at the very start of the input (editors such as
//   Notepad write one) is skipped, so it does not spoil the first answer;
// - where the input is a terminal, the marks that a terminal left in
//   bracketed-paste mode puts around pasted text (ESC [ 200 ~ and
//   ESC [ 201 ~) are dropped, so a pasted answer reads as typed.
#pragma once

#include "number_reader.h"

#include <cstddef>

namespace orbel {

struct Input {
    int fd;
    bool terminal;    // the input is a terminal: paste marks are dropped
    bool started;     // the first block has been looked at for a mark
    bool ended;       // the end of the input or an error has been met
    bool failed;      // ... and it was an error
    int error;        // ... with this system error code
    std::size_t next; // the next byte to hand out
    std::size_t end;  // one past the last byte read
    char buffer[4096];
};

void openInput(Input& in, int fd, bool terminal);

// The next byte (0 to 255), kEndOfBytes at the end of the input, or
// kByteError where reading failed (`failed` and `error` then say so). After
// either, the descriptor is not read again.
int nextInputByte(Input& in);

// A ByteSource over `in` for the number reader.
ByteSource inputSource(Input& in);

} // namespace orbel
