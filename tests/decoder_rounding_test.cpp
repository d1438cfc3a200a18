// The runs whose symbols depend on every product and sum being rounded on its
// own. This file is compiled twice: in the unit tests, and in a build of the
// decoder with -O3 for a processor with fused multiply-add instructions, where
// a compiler allowed to contract would decode other symbols.
#include "decoder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

std::string symbols(double p0, double F, int count)
{
    std::string s;
    orbel::decodeSymbols(orbel::makeModel(p0), F, count,
                         [&s](const orbel::DecodeStep& step) { s += static_cast<char>('0' + step.symbol); });
    return s;
}

#ifdef ORBEL_NEEDS_FMA
bool processorHasFma()
{
#if defined(__GNUC__) && (defined(__x86_64__) || defined(__i386__))
    return __builtin_cpu_supports("fma") != 0;
#else
    return true;
#endif
}
#endif

class SeparateRounding : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifdef ORBEL_NEEDS_FMA
        if (!processorHasFma()) {
            GTEST_SKIP() << "this processor has no FMA instructions; the build for one cannot run here";
        }
#endif
    }
};

TEST_F(SeparateRounding, FOneWithP095)
{
    const double F = orbel::codeFraction(1, 0);
    EXPECT_EQ(symbols(0.95, F, 14), "11111111111010");
    EXPECT_EQ(orbel::decodeSymbols(orbel::makeModel(0.95), F, 14, [](const orbel::DecodeStep&) {}).bits, 0x17FFu);
    EXPECT_EQ(symbols(0.95, orbel::codeFraction(64, 6), 14), "11111111111010");
}

TEST_F(SeparateRounding, FOneWithP06)
{
    const std::string s = symbols(0.6, orbel::codeFraction(1, 0), 60);
    EXPECT_EQ(s.substr(0, 39), std::string(39, '1'));
    EXPECT_EQ(s.substr(39, 3), "000"); // steps 40, 41 and 42
    EXPECT_EQ(s.substr(42), std::string(18, '1'));
}

TEST_F(SeparateRounding, LowSettlesBelowOne)
{
    double low = 0.0;
    orbel::decodeSymbols(orbel::makeModel(0.6), 1.0, 39, [&low](const orbel::DecodeStep& step) { low = step.low; });
    EXPECT_EQ(low, 1.0 - 0x1p-53);
}

// The runs above really do tell the arithmetic apart: a decoder that fuses
// the product and the sum of the interval update decodes 1 at step 12.
TEST_F(SeparateRounding, AFusedUpdateWouldDecodeOtherSymbols)
{
    const orbel::SourceModel m = orbel::makeModel(0.95);
    double low = 0.0;
    double width = 1.0;
    std::string s;
    for (int i = 0; i < 14; ++i) {
        const double boundary = std::fma(width, m.q[1], low);
        const int symbol = boundary >= 1.0 ? 0 : 1;
        low = std::fma(width, m.q[symbol], low);
        width = width * m.p[symbol];
        s += static_cast<char>('0' + symbol);
    }
    EXPECT_NE(s, "11111111111010");
    EXPECT_EQ(s[11], '1');
}

} // namespace
