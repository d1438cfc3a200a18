// The trace rows and the bits line, appended to the dialogue's output: the
// rows and digits are made by the text layer (trace_row.h, bits_line.h) in
// the room the Output reserves, and each print ends with endPrint, so that
// on a terminal every row is on the screen before the next step is taken.
#pragma once

#include "output.h"
#include "symbol_runs.h"
#include "trace_row.h"
#include "decode_runs.h"
#include "decoder.h"

#include <cstdint>

namespace orbel {

// Appends the row of `step`, with endPrint after it.
void printTraceRow(TraceRowWriter& writer, const DecodeStep& step, Output& out);

// Appends the rows of the steps of `batch`, numbered from firstStep (at
// least 1; the last number does not overflow), with endPrint after each row
// on a terminal and after the batch elsewhere.
void printTraceBatch(TraceRowWriter& writer, std::int32_t firstStep, const StepBatch& batch, Output& out);

// Appends the rows of steps first.step to first.step + count - 1 (count >=
// 0), each with first's symbol, low and width, with endPrint after each row
// on a terminal and after the stretch elsewhere. Precondition: first.step +
// count - 1 does not overflow.
void printRepeatedTraceRows(TraceRowWriter& writer, const DecodeStep& first, std::int32_t count, Output& out);

// Appends the bits line of a run of `count` steps of F under `model`, whose
// symbols `runs` recorded: from the record where it is complete, else (it
// overflowed) by decoding the run again.
void printBitsLine(Output& out, const SymbolRuns& runs, const SourceModel& model, double F, std::int32_t count);

} // namespace orbel
