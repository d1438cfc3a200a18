/*
 * Turns decoded symbols into the characters 0 and 1, written straight into the output buffer. A
 * complete record is expanded run by run; an overflowed one is left aside and the steps are
 * decoded again, eight digits per table lookup. Either way, long stretches of one symbol go
 * through printRepeated.
 */
#include "bits_line.h"

#include "decode_runs.h"

#include <cstring>

namespace orbel {

namespace {

// The eight digits of each byte of symbols, the first symbol in bit 0.
struct ByteDigits {
    char text[256][8];
};

constexpr ByteDigits makeByteDigits()
{
    ByteDigits t{};
    for (int b = 0; b < 256; ++b) {
        for (int i = 0; i < 8; ++i) {
            // Bit 0 gives the leftmost digit, so b = 6 becomes 01100000, the reverse of the usual
            // binary notation.
            t.text[b][i] = static_cast<char>('0' + ((b >> i) & 1));
        }
    }
    return t;
}

constexpr ByteDigits kByteDigits = makeByteDigits();

// Appends `count` copies of the digit `digit`.
void printRepeated(Output& out, char digit, std::uint32_t count)
{
    // Each pass fills the room at hand, so a run longer than the buffer goes out in pieces; a
    // count of 0 writes nothing.
    while (count > 0) {
        char* fill = reserveOutput(out, 1);
        const std::size_t room = outputRoom(out);
        const std::size_t n = room < count ? room : count;
        std::memset(fill, digit, n);
        commitOutput(out, fill + n);
        count -= static_cast<std::uint32_t>(n);
    }
}

} // namespace

void printBitsFromRuns(Output& out, const SymbolRuns& runs)
{
    for (int i = 0; i < runs.count; ++i) {
        printRepeated(out, static_cast<char>('0' + runSymbol(runs, i)), runs.length[i]);
    }
}

void printBitsDecoded(Output& out, const SourceModel& model, double F, std::int32_t count)
{
    decodeInBatches(
        model, F, count, kStepBatchCapacity,
        [&out](std::int32_t, const StepBatch& batch) {
            char* digits = reserveOutput(out, kStepBatchCapacity);
            // Whole groups of eight are copied: a batch of 13 writes 16 digits, hence the room for
            // a full batch. The commit takes in just the 13.
            for (int i = 0; i < batch.count; i += 8) {
                std::memcpy(digits + i, kByteDigits.text[(batch.symbols >> i) & 0xffu], 8);
            }
            commitOutput(out, digits + batch.count);
        },
        [&out](const DecodeStep& first, std::int32_t repeat) {
            printRepeated(out, static_cast<char>('0' + first.symbol), static_cast<std::uint32_t>(repeat));
        });
}

void printBitsLine(Output& out, const SymbolRuns& runs, const SourceModel& model, double F, std::int32_t count)
{
    if (!runs.overflowed) {
        printBitsFromRuns(out, runs);
    } else {
        printBitsDecoded(out, model, F, count);
    }
}

} // namespace orbel
