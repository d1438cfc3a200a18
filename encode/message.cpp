#include "message.h"

#include "decode_runs.h"

#include <bit>
#include <cassert>
#include <cmath>

namespace orbel {

void appendSymbol(Message& m, int symbol)
{
    assert(symbol == 0 || symbol == 1);
    if (m.length % 64 == 0) {
        m.words.push_back(0);
    }
    m.words.back() |= static_cast<std::uint64_t>(symbol) << (m.length % 64);
    ++m.length;
}

std::uint64_t symbolsAt(const Message& m, std::int32_t from, int count)
{
    assert(count >= 1 && count <= 64 && from >= 0 && from + count <= m.length);
    const auto word = static_cast<std::size_t>(from / 64);
    const int shift = from % 64;
    std::uint64_t bits = m.words[word] >> shift;
    if (shift != 0 && word + 1 < m.words.size()) {
        bits |= m.words[word + 1] << (64 - shift);
    }
    return count == 64 ? bits : bits & ((std::uint64_t{1} << count) - 1);
}

std::int32_t firstDifference(const SourceModel& model, const Code& code, const Message& message)
{
    std::int32_t first = 0;
    const auto compare = [&](std::int32_t firstStep, std::uint64_t symbols, int count) {
        const std::uint64_t differs = symbols ^ symbolsAt(message, firstStep - 1, count);
        if (first == 0 && differs != 0) {
            first = firstStep + std::countr_zero(differs);
        }
    };
    decodeSymbolsInBatches(
        model, codeFraction(code.x, code.length), message.length, kStepBatchCapacity,
        [&](std::int32_t firstStep, const StepBatch& batch) { compare(firstStep, batch.symbols, batch.count); },
        [&](const DecodeStep& from, std::int32_t count) {
            // A stretch of one symbol, 64 at a time.
            for (std::int32_t done = 0; done < count && first == 0; done += 64) {
                const int n = count - done < 64 ? static_cast<int>(count - done) : 64;
                const std::uint64_t all = n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
                compare(from.step + done, from.symbol == 1 ? all : 0, n);
            }
        });
    return first;
}

int bitsNeeded(const CodeInterval& interval)
{
    if (!(interval.width > 0.0)) {
        return 0;
    }
    int e = 0;
    std::frexp(interval.width, &e);
    return 2 - e;
}

} // namespace orbel
