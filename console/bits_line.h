// The bits line: the digit of every decoded symbol, the symbol of step 1
// first, with no separator and no line end.
//
// The symbols come from the record that the trace kept of them (runs of
// equal symbols, console/symbol_runs.h). Where that record ran out of room,
// the run is decoded again: 64 symbols a call, and once the interval has
// settled, the rest of the line is the last symbol repeated.
#pragma once

#include "output.h"
#include "symbol_runs.h"
#include "decoder.h"

#include <cstdint>

namespace orbel {

// Appends the bits line of a run of `count` steps of F under `model`, whose
// symbols `runs` recorded (completely, or with `overflowed` set).
void printBitsLine(Output& out, const SymbolRuns& runs, const SourceModel& model, double F, std::int32_t count);

// The two ways to it: from a complete record, and by decoding the run again.
void printBitsFromRuns(Output& out, const SymbolRuns& runs);
void printBitsDecoded(Output& out, const SourceModel& model, double F, std::int32_t count);

} // namespace orbel
