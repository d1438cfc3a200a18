// A message to encode, its symbols as bits, and what orbel makes of a code
// of it: the step where orbel, given the code, first decodes another
// symbol, and the bits a code of it needs as the textbook counts them.
#pragma once

#include "exercise.h"

#include "decoder.h"

#include <cstdint>
#include <vector>

namespace orbel {

// A message's symbols, 64 to a word: symbol i is bit i % 64 of word i / 64.
struct Message {
    std::vector<std::uint64_t> words;
    std::int32_t length = 0;
};

// Appends a symbol (0 or 1). Precondition: fewer than 2^31 - 1 symbols.
void appendSymbol(Message& message, int symbol);

// The `count` symbols (1 to 64) from position `from` on (from 0), bit i the
// i-th. Precondition: from + count at most the message's length.
std::uint64_t symbolsAt(const Message& message, std::int32_t from, int count);

// The step (from 1) at which orbel, given the code, first decodes another
// symbol than the message's, by the decoder itself as orbel runs it into a
// file or a pipe (in batches, and a settled stretch at once); 0 where it
// decodes the message.
std::int32_t firstDifference(const SourceModel& model, const Code& code, const Message& message);

// The bits a code of an interval needs as the textbook counts them,
// ceil(I) + 1 with I = -log2(width) (2 - e for the width's binary exponent
// e, as frexp gives it); 0 where the width is not above 0 (more than 1074).
int bitsNeeded(const CodeInterval& interval);

} // namespace orbel
