/*
 * Rows and digits are made directly in the Output's buffer: reserveOutput gives the place, a text
 * writer fills it, and commitOutput takes the end the writer returns. Nothing else may be printed
 * between a reservation and its commit, because a drain moves the buffered bytes. The row printers
 * then call endPrint, while the bits line adds neither a line end nor a flush.
 */
#include "trace_printer.h"

#include "bits_line.h"

#include <cassert>

namespace orbel {

void printTraceRow(TraceRowWriter& writer, const DecodeStep& step, Output& out)
{
    commitOutput(out, writeTraceRow(writer, step, reserveOutput(out, kTraceRowCapacity)));
    endPrint(out);
}

void printTraceBatch(TraceRowWriter& writer, std::int32_t firstStep, const StepBatch& batch, Output& out)
{
    // On a terminal one row a call, so that each is shown before the next.
    const int rowsACall = out.interactive ? 1 : batch.count;
    int i = 0;
    while (i < batch.count) {
        // Room for one row is reserved, but the writer is offered all of outputRoom, so one pass
        // can take many rows; i moves on by the rows really written.
        char* room = reserveOutput(out, kTraceRowCapacity);
        const int rows = batch.count - i < rowsACall ? batch.count - i : rowsACall;
        const RowsWritten w = writeTraceBatch(writer, firstStep, batch, i, rows, room, outputRoom(out));
        commitOutput(out, w.end);
        endPrint(out);
        i += w.rows;
    }
}

void printRepeatedTraceRows(TraceRowWriter& writer, const DecodeStep& first, std::int32_t count, Output& out)
{
    assert(count >= 0);
    DecodeStep next = first;
    std::int32_t left = count;
    while (left > 0) {
        char* room = reserveOutput(out, kTraceRowCapacity);
        const RowsWritten w = writeRepeatedTraceRows(writer, next, out.interactive ? 1 : left, room, outputRoom(out));
        commitOutput(out, w.end);
        endPrint(out);
        left -= w.rows;
        // The number moves on only while rows are left: a stretch of one row at step 2147483647
        // skips the addition, which would overflow.
        if (left > 0) {
            next.step += w.rows;
        }
    }
}

namespace {

// Appends `count` digits of `symbol`.
void printRepeated(Output& out, int symbol, std::uint32_t count)
{
    while (count > 0) {
        // A long run goes in pieces: 100000 digits from an empty buffer at a block start take
        // 69632, then the 30368 left after a drain.
        char* fill = reserveOutput(out, 1);
        const std::size_t room = outputRoom(out);
        const std::size_t n = room < count ? room : count;
        commitOutput(out, writeRepeatedDigit(symbol, n, fill));
        count -= static_cast<std::uint32_t>(n);
    }
}

// The bits line from a complete record of the symbol runs.
void printBitsFromRuns(Output& out, const SymbolRuns& runs)
{
    for (int i = 0; i < runs.count; ++i) {
        printRepeated(out, runSymbol(runs, i), runs.length[i]);
    }
}

// The bits line by decoding the run again, where the record overflowed.
void printBitsDecoded(Output& out, const SourceModel& model, double F, std::int32_t count)
{
    decodeSymbolsInBatches(
        model, F, count, kStepBatchCapacity,
        [&out](std::int32_t, const StepBatch& batch) {
            // The full batch capacity is reserved, not batch.count, because writeSymbolDigits
            // stores eight characters at a time and can write past the last digit.
            commitOutput(out, writeSymbolDigits(batch.symbols, batch.count, reserveOutput(out, kStepBatchCapacity)));
        },
        [&out](const DecodeStep& first, std::int32_t repeat) {
            printRepeated(out, first.symbol, static_cast<std::uint32_t>(repeat));
        });
}

} // namespace

void printBitsLine(Output& out, const SymbolRuns& runs, const SourceModel& model, double F, std::int32_t count)
{
    if (!runs.overflowed) {
        printBitsFromRuns(out, runs);
    } else {
        printBitsDecoded(out, model, F, count);
    }
}

} // namespace orbel
