// The text of the bits line: the digit of every decoded symbol, the symbol
// of step 1 first, with no separator and no line end. The dialogue takes the
// symbols from the record the trace kept of them (symbol_runs.h) or, where
// that record ran out of room, from decoding the run again, and writes their
// digits into its output buffer with these.
#pragma once

#include <cstddef>
#include <cstdint>

namespace orbel {

// Writes the digits of the first `count` (1 to 64) symbols of `symbols`
// (bit i the i-th) at out, which has room for count rounded up to a multiple
// of 8 (those bytes may be written), and returns one past the last digit.
char* writeSymbolDigits(std::uint64_t symbols, int count, char* out);

// Writes `count` digits of `symbol` (0 or 1) at out[0 .. count) and returns
// their end.
char* writeRepeatedDigit(int symbol, std::size_t count, char* out);

} // namespace orbel
