#include "decoder/decoder.h"

#include <bit>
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

} // namespace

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
    const int shift = static_cast<int>(xLength < -kClamp ? kClamp
                                       : xLength > kClamp ? -kClamp
                                                          : -xLength);
    const int first = shift > kFirst ? kFirst : shift < -kFirst ? -kFirst : shift;
    const double scaled = static_cast<double>(x) * powerOfTwo(first);
    return scaled * powerOfTwo(shift - first);
}

} // namespace orbel
