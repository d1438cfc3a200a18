// orbel-check's whole report: the table read line by line from a stream,
// each row checked as it comes (table_check.h), the verdicts written to an
// Output, a summary at the end. Memory is constant whatever the length of
// the table: one block of the stream, one line, the row above, and the
// symbols of the rows written (for a bits line that follows them), a bit
// each, for the first kKeptSymbols steps.
//
// What a table holds, line by line (blank lines anywhere are passed over):
// - orbel's four answers first: x, x length, result length, p(0), in every
//   form orbel's prompts take (27, +27, 0000027; 0.6, .6, 6e-1; the comma
//   too, for p(0)), on one line or over several, one per line as
//   `orbel-encode --answers` prints them;
// - one row per step: the step, the symbol, low and width, separated by
//   blanks (orbel's own rows are such lines);
// - optionally, last, the bits: one word of 0s and 1s, of any length.
// A line that begins with a letter (a header of words copied from the
// slides, orbel's own prompt, model and result lines) is no row: it is
// passed over with a note. Any other line that is not one of the above is
// trouble, named with its line and the entry that is wrong.
#pragma once

#include "table_check.h"
#include "table_reader.h"

#include "output.h"

#include <cstdint>
#include <string>

namespace orbel {

inline constexpr std::int64_t kKeptSymbols = std::int64_t{1} << 22;

struct CheckRun {
    TableReader reader;
    TraceRowWriter rows;                      // orbel's rows, to tell a row written as orbel prints it
    std::uint64_t written[kKeptSymbols / 64]; // the rows' symbols, step 1 in bit 0 of the first word
};

struct CheckResult {
    int status;          // 0 no mistake, 1 a mistake found, 2 trouble
    std::string trouble; // with status 2: what is wrong, as "<source>: line N: ..." (without a line end)
    bool readFailed;     // with status 2: the stream failed for real, with this system error code
    int readError;
};

// Checks the table from `source`, called `sourceName` in the lines of
// trouble ("standard input", or the file's name), writing the report to
// `out`. `run` is large: keep it in static storage. With status 2, the
// verdicts of the lines before the trouble are in `out`, whole.
CheckResult runTableCheck(CheckRun& run, BlockSource source, const std::string& sourceName, Output& out);

} // namespace orbel
