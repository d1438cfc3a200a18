// The one reader of key presses from the terminal, shared by every wait on
// the keyboard (the notice and the final key wait), so that both follow the
// same rules for sequences, reports and timeouts.
//
// The terminal must be in key mode (enterKeyMode). Bytes are read as they
// come and cut into whole sequences by the rules of key_scan.h. A sequence
// still under way when no byte has come for kSequenceTimeoutMs is taken as a
// key press (a lone ESC is the Escape key): that time is a deadline from the
// last byte read, which no signal (a resize, say) restarts.
#pragma once

#include "key_scan.h"

#include <cstddef>

namespace orbel::posix {

// How long the bytes of one key's sequence may lie apart.
inline constexpr int kSequenceTimeoutMs = 100;

enum class KeyEventKind {
    key,      // a key press that counts; its bytes are in `sequence`
    other,    // a sequence that does not count (a mouse or other report)
    resized,  // the terminal's size changed
    resumed,  // the tool came back to the foreground after a stop
    gone,     // the terminal is gone, or cannot be read
    timedOut, // nothing came by the caller's deadline
};

struct KeyEvent {
    KeyEventKind kind;
    KeySequence sequence; // for key and other
};

struct KeyReader {
    KeyBuffer buffer;
    unsigned char raw[64]; // bytes read and not yet fed to the buffer
    std::size_t rawNext;
    std::size_t rawEnd;
    long long deadlineMs; // when the sequence under way is taken as it is
};

// A reader with nothing read yet.
KeyReader makeKeyReader();

// The time of the monotonic clock, in milliseconds: what readKeyEvent's
// deadlines are measured in.
long long keyClockMs();

// Waits for the next event: as long as it takes, or until `deadlineMs`
// (keyClockMs's time) where that is 0 or more, then KeyEventKind::timedOut.
// A sequence read whole before the deadline is handed out even after it;
// one still under way stays in the reader.
KeyEvent readKeyEvent(KeyReader& reader, long long deadlineMs = -1);

} // namespace orbel::posix
