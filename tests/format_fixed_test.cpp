#include "format_fixed.h"
#include "row_figures.h"
#include "support/fixed_reference.h"
#include "support/sanitizers.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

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
    {1.0 / 128, 6, "0.007813"}, // an exact half goes away from zero
    {1.0 / 512, 8, "0.00195313"},
    {0.101367875, 8, "0.10136788"}, // the double lies below, its 17-digit form is a half
    {0.101367875, 17, "0.10136787500000000"},
    {0.4, 6, "0.400000"},
    {1.0 - 0.6, 6, "0.400000"},
    {27.0 / 64, 6, "0.421875"},
    {0.41184, 8, "0.41184000"},
    {0.0, 6, "0.000000"},
    {-0.0, 6, "0.000000"},               // no sign on a zero
    {-1.0 / 1073741824, 6, "-0.000000"}, // a negative value keeps its sign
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

// One walk over the examples: the reference must know the rule before it
// can judge, and formatFixed and each of its paths must give each example.
TEST(FormatFixed, ExamplesThroughTheReferenceAndEachPath)
{
    for (const Example& e : kExamples) {
        SCOPED_TRACE(::testing::Message() << "value " << e.value << ", decimals " << e.decimals);
        EXPECT_EQ(orbel::reference::formatFixed(e.value, e.decimals), e.text) << "the reference";
        EXPECT_EQ(format(e.value, e.decimals), e.text) << "formatFixed";
        char text[orbel::kFixedTextCapacity];
        EXPECT_EQ(std::string(text, orbel::formatFixedExact(e.value, e.decimals, text)), e.text) << "the exact path";
        const char* end = orbel::formatFixedFast(e.value, e.decimals, text);
        if (end != nullptr) {
            EXPECT_EQ(std::string(static_cast<const char*>(text), end), e.text) << "the fast path";
        }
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

// --- The fast path against the exact one ---------------------------------

std::string exact(double value, int decimals)
{
    char text[orbel::kFixedTextCapacity];
    return std::string(text, orbel::formatFixedExact(value, decimals, text));
}

// How often the fast path answered, and whether it ever disagreed.
struct FastTally {
    int answered = 0;
    int declined = 0;
};

// The fast path's text, where it gives one, and formatFixed's must both be
// the exact path's.
void checkPaths(double value, int decimals, FastTally& tally)
{
    char text[orbel::kFixedTextCapacity];
    const std::string reference = exact(value, decimals);
    const char* end = orbel::formatFixedFast(value, decimals, text);
    if (end != nullptr) {
        ++tally.answered;
        ASSERT_EQ(std::string(static_cast<const char*>(text), end), reference) << std::hexfloat << value << " with " << decimals << " decimals";
    } else {
        ++tally.declined;
    }
    ASSERT_EQ(format(value, decimals), reference) << std::hexfloat << value << " with " << decimals << " decimals";
}

// The classes of value the trace and the model lines meet, each with the
// share of them that the fast path must answer (so that the comparison is
// not an empty one).
struct ValueClass {
    const char* name;
    std::vector<double> values;
    double fastShareAtLeast;
};

std::vector<double> uniformValues(int count)
{
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    std::vector<double> v;
    for (int i = 0; i < count; ++i) {
        const double x = unit(random);
        v.push_back(x);
        v.push_back(-x);
    }
    return v;
}

std::vector<double> everyExponent(int count)
{
    std::mt19937_64 random(12);
    std::vector<double> v;
    while (static_cast<int>(v.size()) < count) {
        const double x = std::bit_cast<double>(random());
        if (std::isfinite(x)) {
            v.push_back(x);
        }
    }
    return v;
}

// Below one, exponent by exponent: 200 values of each binary exponent from
// 2^-1 down to 2^-40, where the fast path's shifts change.
std::vector<double> eachExponentBelowOne()
{
    std::mt19937_64 random(13);
    std::vector<double> v;
    for (int e = -1; e >= -40; --e) {
        for (int i = 0; i < 200; ++i) {
            const std::uint64_t fraction = random() & ((std::uint64_t{1} << 52) - 1);
            v.push_back(std::bit_cast<double>((static_cast<std::uint64_t>(1023 + e) << 52) | fraction));
        }
        const double p = std::ldexp(1.0, e);
        v.push_back(p);
        v.push_back(std::nextafter(p, 0.0));
    }
    return v;
}

// k * 10^-d and (k + 1/2) * 10^-d, and the few doubles either side of each,
// in [whole, whole + 1).
std::vector<double> nearPlaces(int decimals, double halfOrWhole, int whole = 0)
{
    std::mt19937_64 random(static_cast<std::uint64_t>(14 + decimals + 100 * whole));
    const double scale = std::pow(10.0, decimals);
    const double top = whole + 1.0;
    std::vector<double> v;
    for (int i = 0; i < 3000; ++i) {
        const double k = static_cast<double>(random() % static_cast<std::uint64_t>(scale)) + whole * scale;
        double x = (k + halfOrWhole) / scale;
        for (int step = 0; step < 4; ++step) {
            x = std::nextafter(x, 0.0);
        }
        for (int step = 0; step < 9; ++step) {
            v.push_back(x);
            x = std::nextafter(x, top);
        }
    }
    // The places at the ends: the first half, the halves next to the next
    // whole number.
    for (const double k : {whole * scale, (whole + 1) * scale - 1.0}) {
        double x = (k + halfOrWhole) / scale;
        for (int step = 0; step < 8; ++step) {
            x = std::nextafter(x, 0.0);
        }
        for (int step = 0; step < 17; ++step) {
            if (x < top) {
                v.push_back(x);
            }
            x = std::nextafter(x, top);
        }
    }
    return v;
}

// The values as 1 to 9 plus their magnitude, with their sign.
std::vector<double> beyondOne(const std::vector<double>& values)
{
    std::vector<double> v;
    for (std::size_t i = 0; i < values.size(); ++i) {
        const double whole = static_cast<double>(1 + i % 9);
        v.push_back(values[i] < 0 ? -(whole - values[i]) : whole + values[i]);
    }
    return v;
}

std::vector<double> specialValues()
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    std::vector<double> v = {0.0, -0.0, kInf, -kInf, std::numeric_limits<double>::quiet_NaN(),
                             -std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::denorm_min(),
                             -std::numeric_limits<double>::denorm_min(), std::numeric_limits<double>::min(),
                             1.0, -1.0, 1.0 - 0x1p-53, -(1.0 - 0x1p-53), 0x1p-37, 0x1p-38, 0.5e-8, 0.5e-6};
    std::mt19937_64 random(15);
    for (int i = 0; i < 2000; ++i) {
        const double subnormal = std::bit_cast<double>(random() & ((std::uint64_t{1} << 52) - 1));
        v.push_back(subnormal);
        v.push_back(-subnormal);
    }
    return v;
}

TEST(FormatFixedPaths, AgreeOnEveryClassOfValue)
{
    const ValueClass classes[] = {
        {"uniform in (-1, 1)", uniformValues(100000), 0.999},
        {"every exponent", everyExponent(100000), 0.0},
        {"each exponent below one", eachExponentBelowOne(), 0.9},
        {"near k / 10^8", nearPlaces(8, 0.0), 0.99},
        {"near (k + 1/2) / 10^8", nearPlaces(8, 0.5), 0.5},
        {"near k / 10^6", nearPlaces(6, 0.0), 0.99},
        {"near (k + 1/2) / 10^6", nearPlaces(6, 0.5), 0.5},
        {"uniform in (-10, 10), one and more", beyondOne(uniformValues(20000)), 0.999},
        {"near 1 + k / 10^8", nearPlaces(8, 0.0, 1), 0.99},
        {"near 9 + (k + 1/2) / 10^8", nearPlaces(8, 0.5, 9), 0.5},
        {"near 3 + (k + 1/2) / 10^6", nearPlaces(6, 0.5, 3), 0.5},
        {"near 10 + k / 10^8 (two integer digits)", nearPlaces(8, 0.0, 10), 0.0},
        {"zeros, infinities, NaN, subnormals, limits", specialValues(), 0.0},
    };
    for (const ValueClass& c : classes) {
        SCOPED_TRACE(c.name);
        for (const int decimals : {8, 6}) {
            FastTally tally;
            for (const double value : c.values) {
                checkPaths(value, decimals, tally);
            }
            const double share = static_cast<double>(tally.answered) / static_cast<double>(c.values.size());
            EXPECT_GE(share, c.fastShareAtLeast) << decimals << " decimals: " << tally.answered << " answered, "
                                                 << tally.declined << " declined";
        }
    }
}

// --- The figures of a row's two values at once, against the exact path --

// The exact path's figure of a short value at eight decimals, in units of
// 10^-8, and its sign: its text read back ("-d.dddddddd").
struct ExactFigure {
    std::uint32_t shown;
    bool negative;
};

ExactFigure exactRowFigure(double value)
{
    const std::string text = exact(value, 8);
    ExactFigure e{0, text[0] == '-'};
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            e.shown = e.shown * 10 + static_cast<std::uint32_t>(c - '0');
        }
    }
    return e;
}

struct PairTally {
    long answered = 0;
    long pairs = 0;
};

bool isShort(double v)
{
    return v > -orbel::kShortFigureLimit && v < orbel::kShortFigureLimit;
}

// What one way gave for a pair: the exact path's figures and signs, and
// only for short values (for the rows below one, only for values in [0,
// kBelowOneLimit), with no sign).
void expectExact(const char* way, bool belowOne, double low, double width, const orbel::RowFigures& r)
{
    SCOPED_TRACE(way);
    const auto inRange = [belowOne](double v) { return belowOne ? v >= 0 && v < orbel::kBelowOneLimit : isShort(v); };
    ASSERT_TRUE(inRange(low) && inRange(width)) << std::hexfloat << low << " " << width;
    const ExactFigure a = exactRowFigure(low);
    const ExactFigure b = exactRowFigure(width);
    ASSERT_EQ(r.low, a.shown) << std::hexfloat << low;
    ASSERT_EQ(r.width, b.shown) << std::hexfloat << width;
    ASSERT_EQ(r.negative, (a.negative ? 1 : 0) | (b.negative ? 2 : 0)) << std::hexfloat << low << " " << width;
}

// One pair through each way: the rows below one and the short rows, each by
// the scalar twin and, where built, by SSE2.
void checkPair(double low, double width, PairTally& tally)
{
    ++tally.pairs;
    orbel::RowFigures r{};
    if (orbel::shortRowFiguresScalar(low, width, r)) {
        expectExact("short rows, scalar", false, low, width, r);
    }
    r = orbel::RowFigures{};
    if (orbel::belowOneRowFiguresScalar(low, width, r.low, r.width)) {
        expectExact("rows below one, scalar", true, low, width, r);
    }
#if ORBEL_ROWS_SSE2
    r = orbel::RowFigures{};
    if (orbel::shortRowFiguresSse2(low, width, r)) {
        ++tally.answered;
        expectExact("short rows, SSE2", false, low, width, r);
    }
    r = orbel::RowFigures{};
    if (orbel::belowOneRowFiguresSse2(low, width, r.low, r.width)) {
        expectExact("rows below one, SSE2", true, low, width, r);
    }
#else
    if (orbel::shortRowFigures(low, width, r)) {
        ++tally.answered;
    }
#endif
}

// Each class's values paired with each other and with a plain value in
// both places, so that each lane meets every class; each class with the
// share of its pairs that the short rows' way (SSE2 where built) must answer,
// so that the comparison is not an empty one. Near the halves it declines
// nearly all: the exact comparison there is the scalar twin's.
TEST(RowPairFigures, BothWaysGiveTheExactFigures)
{
    // Either side of the largest short value, of one and of ten, with both
    // signs.
    std::vector<double> nearLimits;
    for (const double limit : {orbel::kShortFigureLimit, 1.0, 0.999999995, 9.999999995, 10.0}) {
        double x = limit;
        for (int k = 0; k < 20; ++k) {
            x = std::nextafter(x, 0.0);
        }
        for (int k = 0; k < 40; ++k) {
            nearLimits.push_back(x);
            nearLimits.push_back(-x);
            x = std::nextafter(x, 20.0);
        }
    }
    const ValueClass classes[] = {
        {"uniform in (-1, 1)", uniformValues(50000), 0.99},
        {"each exponent below one", eachExponentBelowOne(), 0.99},
        {"near k / 10^8", nearPlaces(8, 0.0), 0.99},
        {"near (k + 1/2) / 10^8", nearPlaces(8, 0.5), 0.0},
        {"at the largest short value, 1 and 10", nearLimits, 0.3},
        {"from one up to ten, both signs", beyondOne(uniformValues(20000)), 0.99},
        {"near 9 + (k + 1/2) / 10^8", nearPlaces(8, 0.5, 9), 0.0},
        {"near 3 + k / 10^8", nearPlaces(8, 0.0, 3), 0.99},
        {"zeros, infinities, NaN, subnormals, limits", specialValues(), 0.99},
    };
    for (const ValueClass& c : classes) {
        SCOPED_TRACE(c.name);
        PairTally tally;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const double other = c.values[(i * 7919 + 1) % c.values.size()];
            checkPair(c.values[i], other, tally);
            checkPair(0.25, c.values[i], tally);
            checkPair(c.values[i], 0.75, tally);
            if (HasFatalFailure()) {
                return;
            }
        }
        EXPECT_GE(static_cast<double>(tally.answered) / static_cast<double>(tally.pairs), c.fastShareAtLeast)
            << tally.answered << " of " << tally.pairs << " pairs answered";
    }
}

// The exact path's figure of a value of any number of integer digits at
// eight decimals, and its sign.
struct ExactWideFigure {
    std::uint64_t shown;
    bool negative;
};

ExactWideFigure exactWideFigure(double value)
{
    const std::string text = exact(value, 8);
    ExactWideFigure e{0, text[0] == '-'};
    for (const char c : text) {
        if (c >= '0' && c <= '9') {
            e.shown = e.shown * 10 + static_cast<std::uint64_t>(c - '0');
        }
    }
    return e;
}

// The figures of wide values (up to six integer digits), each way against
// the exact path: where a way answers, its figures and signs are the exact
// ones, and it answers only for values that show with at most six integer
// digits. Near the halves between two figures (where the 17-digit form may
// carry a value onto the half) the ways must decline or agree, and the share
// each class must be answered keeps the comparison from being an empty one.
TEST(RowPairFigures, WideFiguresAreTheExactFigures)
{
    std::vector<double> uniform;
    std::vector<double> edges;
    {
        std::mt19937_64 random(23);
        std::uniform_real_distribution<double> magnitude(0.0, 6.0);
        for (int i = 0; i < 40000; ++i) {
            const double x = std::pow(10.0, magnitude(random));
            uniform.push_back(i % 2 == 0 ? x : -x);
        }
        // Either side of 10, 10^6 (seven integer digits from there on),
        // 999999.999999995 (which shows as 1000000.00000000) and 2^20.
        for (const double limit : {10.0, 1e6, 999999.999999995, 0x1p20, 9.999999995}) {
            double x = limit;
            for (int k = 0; k < 20; ++k) {
                x = std::nextafter(x, 0.0);
            }
            for (int k = 0; k < 40; ++k) {
                edges.push_back(x);
                edges.push_back(-x);
                x = std::nextafter(x, 2e6);
            }
        }
    }
    struct WideClass {
        const char* name;
        std::vector<double> values;
        double answeredAtLeast; // by the scalar twin, and by SSE2 where built
    };
    const WideClass classes[] = {
        {"uniform in magnitude from 1 to 10^6, both signs", uniform, 0.99},
        {"near 22026 + k / 10^8", nearPlaces(8, 0.0, 22026), 0.99},
        {"near 22026 + (k + 1/2) / 10^8", nearPlaces(8, 0.5, 22026), 0.0},
        {"near 999999 + (k + 1/2) / 10^8", nearPlaces(8, 0.5, 999999), 0.0},
        {"near 10 + (k + 1/2) / 10^8", nearPlaces(8, 0.5, 10), 0.0},
        {"near 123456 + k / 10^8", nearPlaces(8, 0.0, 123456), 0.9},
        {"about the ends of the wide form", edges, 0.3},
        {"below one, zeros, infinities, NaN, subnormals, limits", specialValues(), 0.9},
    };
    const auto expectExactWide = [](const char* way, double low, double width, const orbel::WideFigures& r) {
        SCOPED_TRACE(way);
        const ExactWideFigure a = exactWideFigure(low);
        const ExactWideFigure b = exactWideFigure(width);
        ASSERT_LT(a.shown, orbel::kWideFigureEnd) << std::hexfloat << low;
        ASSERT_LT(b.shown, orbel::kWideFigureEnd) << std::hexfloat << width;
        ASSERT_EQ(r.low, a.shown) << std::hexfloat << low;
        ASSERT_EQ(r.width, b.shown) << std::hexfloat << width;
        ASSERT_EQ(r.negative, (a.negative ? 1 : 0) | (b.negative ? 2 : 0)) << std::hexfloat << low << " " << width;
    };
    for (const WideClass& c : classes) {
        SCOPED_TRACE(c.name);
        long pairs = 0;
        long scalarAnswered = 0;
        long sse2Answered = 0;
        for (std::size_t i = 0; i < c.values.size(); ++i) {
            const double low = c.values[i];
            const double width = c.values[(i * 7919 + 1) % c.values.size()];
            for (const auto& [l, w] : {std::pair{low, width}, std::pair{low, 12.5}, std::pair{-3.25, low}}) {
                ++pairs;
                orbel::WideFigures r{};
                if (orbel::wideRowFiguresScalar(l, w, r)) {
                    ++scalarAnswered;
                    expectExactWide("scalar", l, w, r);
                }
#if ORBEL_ROWS_SSE2
                r = orbel::WideFigures{};
                if (orbel::wideRowFiguresSse2(l, w, r)) {
                    ++sse2Answered;
                    expectExactWide("SSE2", l, w, r);
                }
#else
                sse2Answered = scalarAnswered;
#endif
                if (HasFatalFailure()) {
                    return;
                }
            }
        }
        EXPECT_GE(static_cast<double>(scalarAnswered) / static_cast<double>(pairs), c.answeredAtLeast)
            << scalarAnswered << " of " << pairs;
        EXPECT_GE(static_cast<double>(sse2Answered) / static_cast<double>(pairs), c.answeredAtLeast)
            << sse2Answered << " of " << pairs;
    }
}

TEST(FormatFixedPaths, AgreeForEveryDecimalCountOfTheFastPath)
{
    const std::vector<double> values = uniformValues(20000);
    for (int decimals = 0; decimals <= 10; ++decimals) {
        FastTally tally;
        for (const double value : values) {
            checkPaths(value, decimals, tally);
        }
        if (decimals >= 1 && decimals <= 8) {
            EXPECT_GT(tally.answered, 39000) << decimals << " decimals";
        } else {
            EXPECT_EQ(tally.answered, 0) << decimals << " decimals";
        }
    }
}

// The fast path must hand on the values where stage 1 carries onto a half:
// rounding such a value once would give the digit below. The values near
// halves hold many (std::to_chars rounds the exact value once, which is a
// half only where the value is one).
TEST(FormatFixedPaths, FastPathDeclinesEveryCarryOntoAHalf)
{
    for (const int decimals : {8, 6}) {
        int carries = 0;
        std::vector<double> values = nearPlaces(decimals, 0.5);
        for (const int whole : {1, 4, 9}) {
            const std::vector<double> more = nearPlaces(decimals, 0.5, whole);
            values.insert(values.end(), more.begin(), more.end());
        }
        for (const double value : values) {
            char once[64];
            const auto r = std::to_chars(once, once + sizeof once, value, std::chars_format::fixed, decimals);
            const std::string twoStages = orbel::reference::formatFixed(value, decimals);
            if (std::string(once, r.ptr) == twoStages) {
                continue;
            }
            ++carries;
            char text[orbel::kFixedTextCapacity];
            ASSERT_EQ(orbel::formatFixedFast(value, decimals, text), nullptr) << std::hexfloat << value;
            ASSERT_EQ(format(value, decimals), twoStages) << std::hexfloat << value;
        }
        EXPECT_GT(carries, 100) << decimals << " decimals";
    }
    char text[orbel::kFixedTextCapacity];
    EXPECT_EQ(orbel::formatFixedFast(0.101367875, 8, text), nullptr);
}

// The exact path against the independent reference on the classes above
// (a sample: the reference is slow).
TEST(FormatFixedPaths, ExactPathMatchesReferenceNearPlaces)
{
    for (const double halfOrWhole : {0.0, 0.5}) {
        for (const int decimals : {8, 6}) {
            const std::vector<double> values = nearPlaces(decimals, halfOrWhole);
            for (std::size_t i = 0; i < values.size(); i += 3) {
                ASSERT_EQ(exact(values[i], decimals), orbel::reference::formatFixed(values[i], decimals))
                    << std::hexfloat << values[i] << " with " << decimals << " decimals";
            }
        }
    }
}

// The eight digits of the fast path against printf's, at the ends of the
// range, across every power of ten and on a sample.
TEST(FormatFixedPaths, EightDigitsAsPrintfWritesThem)
{
    std::vector<std::uint32_t> values;
    for (std::uint32_t n = 0; n < 300000; ++n) {
        values.push_back(n);
        values.push_back(99999999u - n);
    }
    for (std::uint32_t p = 1; p <= 10000000u; p *= 10) {
        for (std::uint32_t k = 1; k < 10; ++k) {
            for (const std::uint32_t d : {0u, 1u, 2u}) {
                if (k * p >= d) {
                    values.push_back(k * p - d);
                }
                values.push_back(k * p + d);
            }
        }
    }
    std::mt19937_64 random(16);
    for (int i = 0; i < 300000; ++i) {
        values.push_back(static_cast<std::uint32_t>(random() % 100000000u));
    }
    for (const std::uint32_t n : values) {
        char expected[16];
        std::snprintf(expected, sizeof expected, "%08u", static_cast<unsigned>(n));
        char text[8];
        orbel::storeWord(orbel::eightDigits(n), text);
        ASSERT_EQ(std::string(text, 8), expected);
    }
}

} // namespace

namespace {

// Under AddressSanitizer, whose checks of every load and store make the
// walk of all 10^8 numbers below take about three times as long as in the
// plain debug build (7 s on the development machine), too long for a unit
// test that runs beside the others.
using orbel::testing::kUnderAddressSanitizer;

// The eight-digit maker against a decimal counter, for every number it
// takes (0 to 10^8 - 1): the counter's digits are counted up one at a time,
// with carry, and share nothing with the maker's fixed-point pairs. Under
// AddressSanitizer one number in 97 is checked (a stride prime to every
// power of ten, so that every digit pattern's neighbourhood is still
// visited), with the counter still counting every number.
TEST(FormatFixedPaths, EightDigitsOfEveryNumberBelowTenToTheEight)
{
    const std::uint32_t stride = kUnderAddressSanitizer ? 97u : 1u;
    char counter[8] = {'0', '0', '0', '0', '0', '0', '0', '0'};
    std::uint32_t mismatches = 0;
    std::uint32_t firstMismatch = 0;
    for (std::uint32_t n = 0; n < orbel::kEightDigitsEnd; ++n) {
        if (n % stride == 0) {
            char text[8];
            orbel::storeWord(orbel::eightDigits(n), text);
            if (std::memcmp(text, counter, 8) != 0) {
                firstMismatch = mismatches == 0 ? n : firstMismatch;
                ++mismatches;
            }
        }
        int i = 7;
        while (i >= 0 && counter[i] == '9') {
            counter[i--] = '0';
        }
        if (i >= 0) {
            ++counter[i];
        }
    }
    EXPECT_EQ(mismatches, 0u) << "first at " << firstMismatch;
    EXPECT_EQ(std::string(counter, 8), "00000000"); // the counter went round once
}

} // namespace
