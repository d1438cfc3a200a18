// The trace row of one decoding step, as the dialogue prints it:
//   "%2d   %d    %1.8lf    %1.8lf\n"  with step, symbol, low, width
// The step number is right-aligned in two columns (wider numbers take the
// room they need), and low and width are printed by formatFixed with eight
// decimals.
#pragma once

#include "console/format_fixed.h"
#include "decoder/decoder.h"

#include <cstddef>

namespace orbel {

// The longest row: an 11-character step, the symbol, the blanks, two
// numbers and the line end.
inline constexpr std::size_t kTraceRowCapacity = 11 + 3 + 1 + 4 + kFixedTextCapacity + 4 + kFixedTextCapacity + 1;

// Writes the row of `step` at out and returns one past its last character.
char* writeTraceRow(const DecodeStep& step, char* out);

} // namespace orbel
