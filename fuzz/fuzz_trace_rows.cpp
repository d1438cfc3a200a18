// Any bytes as a batch of trace rows: the rows writeTraceBatch writes must
// be, byte for byte, the rows writeTraceRow writes for each step on its own,
// and the writer must go on right after the batch.
//
// Input: 4 bytes for the first step number, 1 for the count (1 to 64), then
// per row 17 bytes: a mode byte (bit 0-1: how low is made, bit 2-3: how
// width is made, bit 4: the symbol) and 8 bytes for each value. A value is
// its 8 bytes as a double (mode 0), a double uniform in [0, 1) made from them
// (mode 1), the value of the row before moved by a few units of the eighth
// decimal (mode 2, so that most rows keep their first six digits), or the
// value of the row before again (mode 3). Missing bytes count as zeros.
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

double makeValue(int mode, std::uint64_t bits, double before)
{
    switch (mode) {
    case 0:
        return std::bit_cast<double>(bits);
    case 1:
        return static_cast<double>(bits >> 11) * 0x1p-53;
    case 2:
        return before + static_cast<double>(static_cast<std::int16_t>(bits & 0xffffu) % 300) * 1e-8;
    default:
        return before;
    }
}

bool append(void* context, const char* bytes, std::size_t size)
{
    static_cast<std::string*>(context)->append(bytes, size);
    return true;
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
        low = makeValue(mode & 3, take(in, 8), low);
        width = makeValue((mode >> 2) & 3, take(in, 8), width);
        batch.symbols |= static_cast<std::uint64_t>((mode >> 4) & 1) << i;
        batch.low[i] = low;
        batch.width[i] = width;
    }

    static orbel::Output out; // 64 KiB
    std::string written;
    orbel::openOutputTo(out, orbel::OutputDestination{append, &written});
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    orbel::writeTraceBatch(w, firstStep, batch, out);

    std::string expected;
    orbel::TraceRowWriter alone;
    orbel::startTraceRows(alone);
    char row[orbel::kTraceRowCapacity];
    for (int i = 0; i < count; ++i) {
        const orbel::DecodeStep step{firstStep + i, static_cast<int>((batch.symbols >> i) & 1u), batch.low[i],
                                     batch.width[i]};
        expected.append(row, orbel::writeTraceRow(alone, step, row));
        orbel::startTraceRows(alone); // each row on its own
    }
    // The batch's writer goes on: the next step with the last values.
    if (firstStep + (count - 1) < kMax) {
        const orbel::DecodeStep next{firstStep + count, 1, low, width};
        orbel::commitOutput(out, orbel::writeTraceRow(w, next, orbel::reserveOutput(out, orbel::kTraceRowCapacity)));
        expected.append(row, orbel::writeTraceRow(alone, next, row));
    }
    orbel::flushOutput(out);
    if (written != expected) {
        std::abort();
    }
    return 0;
}
