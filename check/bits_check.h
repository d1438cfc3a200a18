// The bits line of a table, checked as it comes, in constant memory,
// against orbel's symbols (decoded again from the start, one a bit) and the
// symbols of the student's rows (kept a bit each by the caller).
#pragma once

#include "table_check.h"

#include "decoder.h"

#include <cstddef>
#include <cstdint>

namespace orbel {

struct BitsCheck {
    SourceModel model;
    double F;
    CodeInterval interval; // orbel's, after `count` steps (at most resultLength)
    std::int64_t resultLength;
    const std::uint64_t* written; // the rows' symbols, a bit a step (stepSymbol)
    std::int64_t writtenLength;   // ... for steps 1 to writtenLength; -1: not known
    std::int64_t count;           // bits read
    std::int64_t orbelDiffers;    // the first bit (from 1) that is not orbel's symbol, 0: none yet
    std::int64_t writtenDiffers;  // ... that is not the rows' symbol
    std::int64_t badAt;           // a byte that is no bit, at this place (from 1), 0: none
    char bad;
};

// A check of bits against the run of `check` and the rows' symbols in
// `written` (writtenLength of them, or -1 where they are not known).
BitsCheck startBitsCheck(const TableCheck& check, const std::uint64_t* written, std::int64_t writtenLength);

// Takes the next `size` bytes of the bits line: 0s and 1s, blanks between
// them passed over. The first other byte is noted in badAt and bad, and
// ends the check.
void addBits(BitsCheck& bits, const char* text, std::size_t size);

// The verdict on the bits read: right where they are orbel's; following
// through where they are the rows' own; else a mistake, with the first
// symbol that differs.
RowVerdict bitsVerdict(const BitsCheck& bits);

} // namespace orbel
