// Any bytes as a batch of trace rows and a settled stretch after it: the
// rows writeTraceBatch and writeRepeatedTraceRows write, into rooms of any
// size, must be, byte for byte, the rows writeTraceRow writes for each step
// on its own and the rows of the plain reference path, and the writer must
// go on right after the batch.
//
// Input: 4 bytes for the first step number, 1 for the count (1 to 64), then
// per row 17 bytes: a mode byte (bit 0-1: how low is made, bit 2-3: how
// width is made, bit 4: the symbol, bit 5-7: a scale) and 8 bytes for each
// value. A value is its 8 bytes as a double (mode 0), a double uniform in
// [0, 1) made from them (mode 1; with a scale k of 1 to 7, times 10^k, and
// negative where the lowest of the bytes' bits is set: the values of one to
// seven integer digits and a sign of the long traces outside [0, 1)), the
// value of the row before moved by a few units of the eighth
// decimal (mode 2, so that most rows keep their first six digits), or the
// value of the row before again (mode 3). Then 2 bytes for the room each
// call is given beyond kTraceRowCapacity, and 2 for the length of the
// stretch. Missing bytes count as zeros.
#include "trace_row.h"

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>

namespace {

struct Bytes {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

std::uint64_t take(Bytes& b, std::size_t n)
{
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i, ++b.at) {
        v |= std::uint64_t{b.at < b.size ? b.data[b.at] : std::uint8_t{0}} << (8 * i);
    }
    return v;
}

double makeValue(int mode, int scale, std::uint64_t bits, double before)
{
    constexpr double kScales[8] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7};
    switch (mode) {
    case 0:
        return std::bit_cast<double>(bits);
    case 1: {
        const double v = static_cast<double>(bits >> 11) * 0x1p-53 * kScales[scale];
        return scale > 0 && (bits & 1) != 0 ? -v : v;
    }
    case 2:
        return before + static_cast<double>(static_cast<std::int16_t>(bits & 0xffffu) % 300) * 1e-8;
    default:
        return before;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    if (size < 5) {
        return 0;
    }
    Bytes in{data, size, 0};
    const auto stepBits = static_cast<std::uint32_t>(take(in, 4));
    const int count = static_cast<int>(take(in, 1) % orbel::kStepBatchCapacity) + 1;
    // From 1 to the last step number at which `count` steps still fit.
    const std::int32_t firstStep = static_cast<std::int32_t>(stepBits % static_cast<std::uint32_t>(kMax - count + 1)) + 1;

    orbel::StepBatch batch{};
    batch.count = count;
    double low = 0.0, width = 1.0;
    for (int i = 0; i < count; ++i) {
        const int mode = static_cast<int>(take(in, 1));
        low = makeValue(mode & 3, (mode >> 5) & 7, take(in, 8), low);
        width = makeValue((mode >> 2) & 3, (mode >> 5) & 7, take(in, 8), width);
        batch.symbols |= static_cast<std::uint64_t>((mode >> 4) & 1) << i;
        batch.low[i] = low;
        batch.width[i] = width;
    }

    const std::size_t room = orbel::kTraceRowCapacity + take(in, 2) % (64 * orbel::kTraceRowCapacity);
    const auto stretch = static_cast<std::int32_t>(take(in, 2) % 400);
    static char buffer[orbel::kTraceRowCapacity + 64 * orbel::kTraceRowCapacity];
    std::string written;
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    for (int i = 0; i < count;) {
        const orbel::RowsWritten r = orbel::writeTraceBatch(w, firstStep, batch, i, count - i, buffer, room);
        if (r.rows < 1 || r.end > buffer + room) {
            std::abort();
        }
        written.append(buffer, r.end);
        i += r.rows;
    }

    std::string expected;
    std::string reference;
    orbel::TraceRowWriter alone;
    char row[orbel::kTraceRowCapacity];
    const auto add = [&](const orbel::DecodeStep& step) {
        orbel::startTraceRows(alone); // each row on its own
        expected.append(row, orbel::writeTraceRow(alone, step, row));
        reference.append(row, orbel::writeReferenceRow(step, row));
    };
    for (int i = 0; i < count; ++i) {
        add(orbel::DecodeStep{firstStep + i, static_cast<int>((batch.symbols >> i) & 1u), batch.low[i], batch.width[i]});
    }
    // The batch's writer goes on: the next step with the last values, then a
    // stretch of them.
    if (firstStep + (count - 1) < kMax) {
        const orbel::DecodeStep next{firstStep + count, 1, low, width};
        written.append(row, orbel::writeTraceRow(w, next, row));
        add(next);
        const std::int32_t left = kMax - next.step < stretch ? kMax - next.step : stretch;
        for (std::int32_t i = 0; i < left;) {
            const orbel::DecodeStep first{next.step + 1 + i, 1, low, width};
            const orbel::RowsWritten r = orbel::writeRepeatedTraceRows(w, first, left - i, buffer, room);
            if (r.rows < 1 || r.end > buffer + room) {
                std::abort();
            }
            written.append(buffer, r.end);
            i += r.rows;
        }
        for (std::int32_t i = 0; i < left; ++i) {
            add(orbel::DecodeStep{next.step + 1 + i, 1, low, width});
        }
    }
    if (written != expected || written != reference) {
        std::abort();
    }
    return 0;
}
