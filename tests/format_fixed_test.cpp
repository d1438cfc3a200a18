#include "console/format_fixed.h"
#include "support/fixed_reference.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>

namespace {

std::string format(double value, int decimals)
{
    char text[orbel::kFixedTextCapacity];
    return std::string(text, orbel::formatFixed(value, decimals, text));
}

struct Example {
    double value;
    int decimals;
    const char* text;
};

// The rounding rule's own examples, and the figures of the dialogue.
const Example kExamples[] = {
    {1.0 / 128, 6, "0.007813"},            // an exact half goes away from zero
    {1.0 / 512, 8, "0.00195313"},
    {0.101367875, 8, "0.10136788"},        // the double lies below, its 17-digit form is a half
    {0.101367875, 17, "0.10136787500000000"},
    {0.4, 6, "0.400000"},
    {1.0 - 0.6, 6, "0.400000"},
    {27.0 / 64, 6, "0.421875"},
    {0.41184, 8, "0.41184000"},
    {0.0, 6, "0.000000"},
    {-0.0, 6, "0.000000"},                 // no sign on a zero
    {-1.0 / 1073741824, 6, "-0.000000"},   // a negative value keeps its sign
    {-0.5, 0, "-1"},
    {0.5, 0, "1"},
    {2.5, 0, "3"},
    {-6.59375, 8, "-6.59375000"},
    {7.59375, 8, "7.59375000"},
    {1.0 - 0x1p-53, 8, "1.00000000"},
    {0.050000000000000044, 8, "0.05000000"},
    {123456789012345678901.0, 2, "123456789012345680000.00"}, // 17 digits, then zeros
    {1e17, 0, "100000000000000000"},
    {99999999999999999.0, 1, "100000000000000000.0"},
    {std::numeric_limits<double>::max(), 0,
     "17976931348623157000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "00000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
     "000000"},
    {std::numeric_limits<double>::denorm_min(), 8, "0.00000000"},
    {std::numeric_limits<double>::infinity(), 8, "inf"},
    {-std::numeric_limits<double>::infinity(), 8, "-inf"},
    {std::numeric_limits<double>::quiet_NaN(), 8, "nan"},
    {-std::numeric_limits<double>::quiet_NaN(), 6, "nan"},
};

TEST(FormatFixed, Examples)
{
    for (const Example& e : kExamples) {
        EXPECT_EQ(format(e.value, e.decimals), e.text) << "value " << e.value << ", decimals " << e.decimals;
    }
}

TEST(FormatFixed, ReferenceAgreesWithExamples)
{
    // The reference itself must know the rule before it can judge.
    for (const Example& e : kExamples) {
        EXPECT_EQ(orbel::reference::formatFixed(e.value, e.decimals), e.text) << e.value;
    }
}

TEST(FormatFixed, DecimalsOutsideTheRangeAreClamped)
{
    EXPECT_EQ(format(0.25, -3), "0");
    EXPECT_EQ(format(0.25, 1000).size(), 2u + orbel::kMaxFixedDecimals);
}

void expectMatchesReference(double value, int decimals)
{
    ASSERT_EQ(format(value, decimals), orbel::reference::formatFixed(value, decimals))
        << std::hexfloat << value << " with " << decimals << " decimals";
}

// Doubles of every exponent: random bit patterns, both signs, subnormals.
TEST(FormatFixed, MatchesReferenceOnEveryExponent)
{
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 60000; ++i) {
        const double value = std::bit_cast<double>(random());
        if (!std::isfinite(value)) {
            continue;
        }
        expectMatchesReference(value, static_cast<int>(random() % 21));
    }
}

TEST(FormatFixed, MatchesReferenceOnTraceValues)
{
    std::mt19937_64 random(42);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 60000; ++i) {
        const double value = unit(random);
        expectMatchesReference(value, 8);
        expectMatchesReference(value, 6);
    }
}

// Values next to the places where either stage turns: k / 10^d and halves
// k.5 / 10^d at 6 and 8 decimals, their 17-digit neighbours, and a few ulps
// either side.
TEST(FormatFixed, MatchesReferenceNearRoundingBoundaries)
{
    std::mt19937_64 random(7);
    for (const int decimals : {6, 8, 0, 3, 16}) {
        for (int i = 0; i < 4000; ++i) {
            const double scale = std::pow(10.0, decimals);
            const double k = static_cast<double>(random() % 100000000) + 0.5 * static_cast<double>(random() % 2);
            double value = k / scale;
            for (int step = 0; step < 4; ++step) {
                value = std::nextafter(value, 0.0);
            }
            for (int step = 0; step < 8; ++step) {
                expectMatchesReference(value, decimals);
                expectMatchesReference(-value, decimals);
                value = std::nextafter(value, 2.0 * value + 1.0);
            }
        }
    }
}

TEST(FormatFixed, MatchesReferenceAtPowersAndLimits)
{
    for (int e = -1074; e <= 1023; ++e) {
        const double p = std::ldexp(1.0, e);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p + 1)}) {
            expectMatchesReference(v, 8);
            expectMatchesReference(v, 17);
        }
    }
    for (int e = -330; e <= 308; ++e) {
        const double p = std::pow(10.0, e);
        for (const double v : {p, std::nextafter(p, 0.0), std::nextafter(p, 2 * p + 1), 5 * p}) {
            expectMatchesReference(v, 6);
            expectMatchesReference(v, 20);
        }
    }
}

} // namespace
