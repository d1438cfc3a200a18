// The key wait's classifier fed one byte at a time, as the terminal's key
// reader feeds it (pushKeyByte, then takeKeySequence for each whole
// sequence), for tests that look at where a key press ends the wait.
#pragma once

#include "key_scan.h"

namespace orbel::testing {

// Adds one byte; true where it completes a key press that counts (the rest
// of the buffer is then dropped). Sequences that do not count are dropped
// whole as they complete. Where count is above 0 afterwards, a sequence has
// begun: when no further byte comes within the reader's timeout, those bytes
// are a key press that counts. A sequence that runs past kMaxSequence bytes
// is passed over up to and including its final byte.
inline bool feedKeyByte(posix::KeyBuffer& buffer, unsigned char byte)
{
    using namespace posix;
    pushKeyByte(buffer, byte);
    KeySequence sequence;
    while (takeKeySequence(buffer, false, sequence)) {
        if (sequence.kind == KeyScan::key) {
            buffer.count = 0;
            return true;
        }
    }
    return false;
}

} // namespace orbel::testing
