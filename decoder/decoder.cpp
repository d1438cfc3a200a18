#include "decoder.h"
#include "decode_runs.h"

#include <bit>
#include <cassert>
#include <cstdint>

namespace orbel {

namespace {

// 2^k as a double, for k in [-1022, 1023]: a normal power of two, made from
// its bits so that no library rounding is involved.
double powerOfTwo(int k)
{
    const auto biased = static_cast<std::uint64_t>(k + 1023);
    return std::bit_cast<double>(biased << 52);
}

// The update of one step that takes `symbol`, both new values from the old
// width: for symbol 1 the new low is low + width * q[1], which is `boundary`
// (computed so by the caller); for symbol 0 it is low + width * q[0],
// computed all the same (it is low for a finite width, NaN for an infinite
// or NaN one).
inline void narrowTo(const SourceModel& model, int symbol, double boundary, double& low, double& width)
{
    if (symbol == 0) {
        low = low + width * model.q[0];
        width = width * model.p[0];
    } else {
        low = boundary;
        width = width * model.p[1];
    }
}

// The rule of one step. The symbol is taken by a branch rather than used as an
// index into the model: the next step then need not wait for the comparison
// to reach an address.
inline int stepOnce(const SourceModel& model, double F, double& low, double& width)
{
    const double boundary = low + width * model.q[1];
    const int symbol = boundary >= F ? 0 : 1;
    narrowTo(model, symbol, boundary, low, width);
    return symbol;
}

bool sameBits(double a, double b)
{
    return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

} // namespace

int decodeStep(const SourceModel& model, double F, CodeInterval& interval)
{
    double low = interval.low;
    double width = interval.width;
    const int symbol = stepOnce(model, F, low, width);
    interval = CodeInterval{low, width};
    return symbol;
}

double encodeStep(const SourceModel& model, int symbol, CodeInterval& interval)
{
    assert(symbol == 0 || symbol == 1);
    double low = interval.low;
    double width = interval.width;
    const double boundary = low + width * model.q[1];
    narrowTo(model, symbol, boundary, low, width);
    interval = CodeInterval{low, width};
    return boundary;
}

void decodeStepBatch(const SourceModel& model, double F, CodeInterval& interval, int count, StepBatch& batch)
{
    assert(count >= 1 && count <= kStepBatchCapacity);
    // The model in a local copy: the stores into the batch cannot change it,
    // so it need not be read again at every step.
    const SourceModel m = model;
    double low = interval.low;
    double width = interval.width;
    std::uint64_t symbols = 0;
    int taken = 0;
    bool settled = false;
    while (taken < count) {
        const double lowBefore = low;
        const double widthBefore = width;
        const int symbol = stepOnce(m, F, low, width);
        symbols |= static_cast<std::uint64_t>(symbol) << taken;
        batch.low[taken] = low;
        batch.width[taken] = width;
        taken += 1;
        if (sameBits(low, lowBefore) && sameBits(width, widthBefore)) {
            settled = true;
            break;
        }
    }
    batch.symbols = symbols;
    batch.count = taken;
    batch.settled = settled;
    interval = CodeInterval{low, width};
}

void encodeStepBatch(const SourceModel& model, std::uint64_t symbols, int count, CodeInterval& interval,
                     StepBatch& batch, double boundaries[kStepBatchCapacity])
{
    assert(count >= 1 && count <= kStepBatchCapacity);
    const SourceModel m = model;
    double low = interval.low;
    double width = interval.width;
    for (int i = 0; i < count; ++i) {
        const double boundary = low + width * m.q[1];
        narrowTo(m, static_cast<int>((symbols >> i) & 1u), boundary, low, width);
        boundaries[i] = boundary;
        batch.low[i] = low;
        batch.width[i] = width;
    }
    batch.symbols = count == kStepBatchCapacity ? symbols : symbols & ((std::uint64_t{1} << count) - 1);
    batch.count = count;
    batch.settled = false;
    interval = CodeInterval{low, width};
}

SourceModel makeModel(double p0)
{
    SourceModel model{};
    model.p[0] = p0;
    model.p[1] = 1.0 - p0;
    model.q[0] = 0.0;
    model.q[1] = model.p[0];
    return model;
}

double codeFraction(std::int32_t x, std::int32_t xLength)
{
    // Scaling by 2^-xLength in two multiplications by powers of two. |x| is
    // at most 2^31, so after the first factor (at most 2^1000 either way) the
    // value is still a normal double and nothing has been rounded; only the
    // second product can leave the normal range, and it is rounded once, to
    // the nearest subnormal, zero or infinity. Lengths beyond +-1200 give the
    // same result as +-1200 (zero or infinity for every nonzero x).
    constexpr std::int32_t kClamp = 1200;
    constexpr int kFirst = 1000;
    const int shift = static_cast<int>(xLength < -kClamp  ? kClamp
                                       : xLength > kClamp ? -kClamp
                                                          : -xLength);
    const int first = shift > kFirst ? kFirst : shift < -kFirst ? -kFirst
                                                                : shift;
    const double scaled = static_cast<double>(x) * powerOfTwo(first);
    return scaled * powerOfTwo(shift - first);
}

} // namespace orbel
