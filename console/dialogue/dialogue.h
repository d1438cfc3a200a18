// The tool's conversation with the user: a banner, four prompts, the source
// model, the code fraction, one trace row per decoding step, the decoded
// bits, and a wait for one key press.
#pragma once

#include <cstdint>

namespace orbel {

// Runs the whole dialogue once on the standard streams, with the key wait on
// the console, and returns the exit status: 0.
//
// A real failure of its streams ends the run at once, without returning: no
// further answer is read and no further step decoded, and everything written
// before stays where it went.
// - A write of the output that fails (a full disk, the file-size limit, an
//   I/O error, a descriptor that cannot be written): "orbel: cannot write
//   the output: <the system's reason>" on standard error, status 1.
// - A read of the answers that fails (a directory, a terminal that was hung
//   up, an I/O error; not the end of the input, after which the fields not
//   yet answered keep 0): "orbel: cannot read the answers: <the system's
//   reason>", status 1.
// - The reader of the output went away (a closed pipe): no message, the
//   status of a filter whose reader left.
// See endAfterFailure and endAfterClosedPipe for the terminal and the key
// wait.
std::int32_t runDialogue();

// The descriptors a dialogue runs on, and what they are.
struct DialogueStreams {
    int input;             // the answers are read from here
    bool inputIsTerminal;  // isTerminal: a person types there
    int output;            // the dialogue is printed here
    bool outputIsTerminal; // isTerminal: every print must be on the screen before the tool goes on
};

// The same dialogue on the given streams. `keyWait` is called once at the
// end, after all output is written (and where the platform has one, after
// the line of a failure). One dialogue at a time: its buffers are
// in static storage.
std::int32_t runDialogueOn(const DialogueStreams& streams, void (*keyWait)());

} // namespace orbel
