// The trace rows: the contract of their writer.
//
// The row of one decoding step, as the dialogue prints it, follows
// kTraceRowFormat (row_layout.h), "%2d   %d    %1.8lf    %1.8lf\n", with
// the step, the symbol, low and width: the step number right-aligned in two
// columns (wider numbers take the room they need), the two values as
// formatFixed writes them with eight decimals. Every row is the same, byte
// for byte, as writeReferenceRow makes it from formatInteger and
// formatFixed part after part; built with ORBEL_REFERENCE_ROWS every writer
// writes each row so, and the tests compare the two builds' output.
//
// The writer and its entries:
// - TraceRowWriter, kept by the caller in static storage (7 KiB) and
//   started by startTraceRows; it keeps what it knows of the last row;
// - writeTraceRow, one row, knowing nothing of the row before;
// - writeTraceBatch, the rows of a batch of steps in one loop
//   (trace_batch.cpp);
// - writeRepeatedTraceRows, rows that differ in their step alone, whole
//   hundreds of them copied from the hundred before (trace_stretch.cpp);
// - writeReferenceRow, the plain form.
// Each writes at the caller's memory, which has room for kTraceRowCapacity
// bytes for one row (bytes after the row, within that room, may be written
// too); the writers of many rows write as many as fit in the room given.
//
// The parts the writers share, each a header of its own: row_layout.h (the
// format and the parts between the numbers), step_text.h (the step's text,
// counted up from row to row), value_text.h (the values' texts: digits,
// heads and the kept copy), row_figures.h (the figures of a row's two values
// at once), hundred_rows.h (the hundred rows of a settled stretch) and
// digits.h (the digit and word primitives). All but the layout and the plain
// form exist for speed alone.
#pragma once

#include "decode_runs.h"
#include "decoder.h"
#include "format_fixed.h"
#include "hundred_rows.h"
#include "row_layout.h"
#include "step_text.h"
#include "value_text.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifndef ORBEL_REFERENCE_ROWS
#define ORBEL_REFERENCE_ROWS 0
#endif

namespace orbel {

// Every row written by writeReferenceRow (a build switch, for the tests).
inline constexpr bool kReferenceRows = ORBEL_REFERENCE_ROWS != 0;

// Room one row needs at the place it is written: the step's stores, the
// symbol with the blanks around it, two numbers (each with the room
// formatFixed asks for, which holds a kept text's copy too) and the line end.
inline constexpr std::size_t kTraceRowCapacity =
    kStepTextRoom + kBeforeSymbolLength + 1 + 2 * (kBeforeValueLength + kFixedTextCapacity) + 1;

// The writer of a trace: what it keeps of the last row, and of the last
// hundred rows of a settled stretch. Keep it in static storage (7 KiB).
struct TraceRowWriter {
    StepText step;
    ValueText low;
    ValueText width;
    HundredRows hundred;
};

// A writer that has written no row yet.
void startTraceRows(TraceRowWriter& writer);

// ---------------------------------------------------------------------------
// The writers.

// The row of `step` by formatInteger and formatFixed alone, at out, which
// has room for kTraceRowCapacity bytes; returns one past its last character.
char* writeReferenceRow(const DecodeStep& step, char* out);

// Writes the row of `step` at out, which has room for kTraceRowCapacity
// bytes (bytes after the row, within that room, may be written too), and
// returns one past its last character.
inline char* writeTraceRow(TraceRowWriter& w, const DecodeStep& step, char* out)
{
    if constexpr (kReferenceRows) {
        return writeReferenceRow(step, out);
    }
    moveStepTo(w.step, step.step);
    out = putStep(w.step, out);
    out = putSymbol(step.symbol, out);
    out = putValue(w.low, step.low, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = putValue(w.width, step.width, out);
    *out++ = kRowEnd;
    return out;
}

// How many rows a writer wrote, and the end of their text.
struct RowsWritten {
    std::int32_t rows;
    char* end;
};

// Writes at out[0 .. room) the rows of batch steps from to from + count - 1
// (within the batch, count >= 1), the batch's step i being step firstStep +
// i (firstStep >= 1; the last number does not overflow), as far as they
// fit: the same bytes as writeTraceRow for each of them. Precondition: room
// >= kTraceRowCapacity, so at least one row is written.
RowsWritten writeTraceBatch(TraceRowWriter& w, std::int32_t firstStep, const StepBatch& batch, int from, int count,
                            char* out, std::size_t room);

// Writes at out[0 .. room) the rows of steps first.step to first.step +
// count - 1 (count >= 1), each with first's symbol, low and width, as far as
// they fit: the same bytes as writeTraceRow for each of them. Precondition:
// first.step + count - 1 does not overflow; room >= kTraceRowCapacity, so at
// least one row is written.
RowsWritten writeRepeatedTraceRows(TraceRowWriter& w, const DecodeStep& first, std::int32_t count, char* out,
                                   std::size_t room);

} // namespace orbel
