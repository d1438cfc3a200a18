// The tool's conversation with the user: a banner, four prompts, the source
// model, the code fraction, one trace row per decoding step, the decoded
// bits, and a wait for one key press.
#pragma once

#include <cstdint>
#include <cstdio>

namespace orbel {

// The four numbers read at the prompts. Every field starts at 0 and is
// written only by its own successful read.
struct DialogueInput {
    std::int32_t x;
    std::int32_t xLength;
    std::int32_t resultLength;
    double p0;
};

// Runs the whole dialogue once on the standard streams, with the key wait on
// the console, and returns the exit status: 0.
std::int32_t runDialogue();

// The same dialogue on the given streams. `interactive` says that `output` is
// a terminal, where every print must be on the screen before the tool goes
// on. `keyWait` is called once at the end, after all output is written.
std::int32_t runDialogueOn(std::FILE* input, std::FILE* output, bool interactive, void (*keyWait)());

} // namespace orbel
