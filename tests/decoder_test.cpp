#include "decode_runs.h"
#include "decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace {

using orbel::codeFraction;
using orbel::decodeSymbols;
using orbel::DecodeStep;
using orbel::makeModel;
using orbel::ResultWord;

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct DecodedRun {
    std::vector<orbel::DecodeStep> steps;
    ResultWord result;
};

DecodedRun decode(double p0, double F, std::int32_t resultLength)
{
    DecodedRun run;
    run.result = decodeSymbols(makeModel(p0), F, resultLength, [&run](const DecodeStep& s) { run.steps.push_back(s); });
    return run;
}

std::string symbolsOf(const DecodedRun& run)
{
    std::string s;
    for (const DecodeStep& step : run.steps) {
        s += static_cast<char>('0' + step.symbol);
    }
    return s;
}

// Doubles compare bit for bit, so that NaN equals NaN and -0 differs from 0.
bool same(double a, double b)
{
    return (std::isnan(a) && std::isnan(b)) || (a == b && std::signbit(a) == std::signbit(b));
}

TEST(MakeModel, SetsProbabilitiesAndCumulatives)
{
    const orbel::SourceModel m = makeModel(0.95);
    EXPECT_EQ(m.p[0], 0.95);
    EXPECT_EQ(m.p[1], 0.050000000000000044); // 1.0 - 0.95, rounded once
    EXPECT_EQ(m.q[0], 0.0);
    EXPECT_EQ(m.q[1], 0.95);
    const orbel::SourceModel n = makeModel(kNaN);
    EXPECT_TRUE(std::isnan(n.p[1]) && std::isnan(n.q[1]));
    EXPECT_EQ(makeModel(kInf).p[1], -kInf);
}

struct FractionCase {
    std::int32_t x;
    std::int32_t xLength;
    double expected;
};

TEST(CodeFraction, IsExactlyXTimesTwoToMinusLength)
{
    constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const FractionCase cases[] = {
        {27, 6, 0.421875},
        {1, 0, 1.0},
        {64, 6, 1.0},
        {100, 6, 1.5625},
        {-5, 6, -0.078125},
        {1, 7, 1.0 / 128},
        {-1, 30, -0x1p-30},
        {kMax, 30, 0x1.fffffffcp0},
        {1, 31, 0x1p-31}, // positive, not turned negative
        {kMin, 31, -1.0},
        {1, 32, 0x1p-32}, // not F = x
        {3, 64, 0x3p-64},
        {5, -1, 10.0}, // a negative length scales up
        {kMax, -2, 8589934588.0},
        {1, -1023, 0x1p1023},
        {1, -1024, kInf}, // beyond the double range
        {-1, -5000, -kInf},
        {kMin, kMin, -kInf},
        {1, 1074, 0x1p-1074}, // the smallest subnormal, exact
        {3, 1075, 0x1p-1073}, // 1.5 * 2^-1074: the tie goes to even
        {1, 1075, 0.0},       // 0.5 * 2^-1074: the tie goes to even, zero
        {-1, 1100, -0.0},
        {kMax, kMax, 0.0},
        {0, 12, 0.0},
        {0, -5000, 0.0},
        {kMax, 1052, 0x1.fffffffcp-1022}, // exact in the normal range just above subnormals
        {kMax, 1060, 0x1.fffffffcp-1030}, // exact as a subnormal with enough bits
        {kMax, 1100, 0x1p-1069},          // subnormal, rounded once
    };
    for (const FractionCase& c : cases) {
        EXPECT_TRUE(same(codeFraction(c.x, c.xLength), c.expected))
            << c.x << " / 2^" << c.xLength << " gave " << std::hexfloat << codeFraction(c.x, c.xLength);
    }
}

TEST(CodeFraction, AgreesWithIntegerDivisionForUsualLengths)
{
    for (std::int32_t length = 0; length <= 30; ++length) {
        const std::int32_t divisor = std::int32_t{1} << length;
        for (const std::int32_t x : {0, 1, -1, 27, 12345, -98765, divisor - 1, std::numeric_limits<std::int32_t>::max()}) {
            EXPECT_EQ(codeFraction(x, length), static_cast<double>(x) / static_cast<double>(divisor));
        }
    }
}

// A run described by its symbols and, where given, the interval after each step.
struct DecodeCase {
    const char* name;
    double p0;
    double F;
    std::int32_t resultLength;
    const char* symbols;
    std::uint32_t bits;
    std::vector<double> lows;   // empty: not checked
    std::vector<double> widths; // empty: not checked
};

const DecodeCase kCases[] = {
    {"worked example", 0.6, 27.0 / 64, 5, "01001", 0x12, {0.0, 0.36, 0.36, 0.36, 0.36 + 0.6 * 0.4 * 0.6 * 0.6 * 0.6}, {0.6, 0.6 * 0.4, 0.6 * 0.4 * 0.6, 0.6 * 0.4 * 0.6 * 0.6, 0.6 * 0.4 * 0.6 * 0.6 * 0.4}},
    {"a boundary equal to F decodes 0", 0.5, 0.5, 3, "011", 0x6, {0.0, 0.25, 0.375}, {0.5, 0.25, 0.125}},
    {"F above 1", 0.6, 1.5625, 6, "111111", 0x3F, {}, {}},
    {"F below 0", 0.6, -0.078125, 5, "00000", 0, {0, 0, 0, 0, 0}, {}},
    {"F zero", 0.6, 0.0, 5, "00000", 0, {0, 0, 0, 0, 0}, {}},
    {"p(0) 0, F above 0", 0.0, 0.421875, 4, "1111", 0xF, {0, 0, 0, 0}, {1, 1, 1, 1}},
    {"p(0) 0, F zero", 0.0, 0.0, 3, "000", 0, {0, 0, 0}, {0, 0, 0}},
    {"p(0) 1, F at most 1", 1.0, 1.0, 3, "000", 0, {0, 0, 0}, {1, 1, 1}},
    {"p(0) 1, F above 1", 1.0, 1.5, 3, "111", 0x7, {1, 1, 1}, {0, 0, 0}},
    {"p(0) 1.5", 1.5, 0.421875, 5, "00000", 0, {0, 0, 0, 0, 0}, {1.5, 2.25, 3.375, 5.0625, 7.59375}},
    {"p(0) -0.5", -0.5, 0.421875, 5, "11111", 0x1F, {-0.5, -1.25, -2.375, -4.0625, -6.59375}, {1.5, 2.25, 3.375, 5.0625, 7.59375}},
    {"p(0) infinity", kInf, 0.421875, 5, "00111", 0x1C, {0, kNaN, kNaN, kNaN, kNaN}, {kInf, kInf, -kInf, kInf, -kInf}},
    {"p(0) NaN", kNaN, 0.421875, 3, "111", 0x7, {kNaN, kNaN, kNaN}, {kNaN, kNaN, kNaN}},
    {"result length 0", 0.6, 0.421875, 0, "", 0, {}, {}},
};

TEST(DecodeSymbols, Cases)
{
    for (const DecodeCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const DecodedRun run = decode(c.p0, c.F, c.resultLength);
        EXPECT_EQ(symbolsOf(run), c.symbols);
        EXPECT_EQ(run.result.bits, c.bits);
        EXPECT_EQ(run.result.count, c.resultLength);
        for (std::size_t i = 0; i < run.steps.size(); ++i) {
            EXPECT_EQ(run.steps[i].step, static_cast<std::int32_t>(i + 1));
            if (!c.lows.empty()) {
                EXPECT_TRUE(same(run.steps[i].low, c.lows[i])) << "low at step " << i + 1 << ": " << run.steps[i].low;
            }
            if (!c.widths.empty()) {
                EXPECT_TRUE(same(run.steps[i].width, c.widths[i])) << "width at step " << i + 1 << ": " << run.steps[i].width;
            }
        }
    }
}

TEST(DecodeSymbols, NegativeLengthTakesNoStep)
{
    const DecodedRun run = decode(0.6, 0.421875, -3);
    EXPECT_TRUE(run.steps.empty());
    EXPECT_EQ(run.result.count, 0);
    EXPECT_EQ(run.result.bits, 0u);
}

TEST(DecodeSymbols, LongRunKeepsFirst32SymbolsAndReportsEveryStep)
{
    // Every step beyond 32 still carries its own symbol; bits holds the first 32.
    const DecodedRun run = decode(0.5, codeFraction(0x55555555, 31), 100);
    ASSERT_EQ(run.steps.size(), 100u);
    const std::string symbols = symbolsOf(run);
    std::uint32_t expectedBits = 0;
    for (int i = 0; i < 32; ++i) {
        if (symbols[static_cast<std::size_t>(i)] == '1') {
            expectedBits |= std::uint32_t{1} << i;
        }
    }
    EXPECT_EQ(run.result.bits, expectedBits);
    // F = 0.1010...101 in base 2 (31 digits) and p(0) = 0.5: each step reads
    // one digit, until the last 1, whose boundary ties F and decodes 0; from
    // then on low creeps up towards F and the steps decode 1, until the
    // boundary meets the precision of low some 20 steps later.
    EXPECT_EQ(symbols.substr(0, 30), "101010101010101010101010101010");
    EXPECT_EQ(symbols[30], '0');
    EXPECT_EQ(symbols.substr(31, 20), std::string(20, '1'));
}

// The next step is taken only once onStep has returned: what the callback
// does before it returns is seen by the step after it. Here it changes the
// model the decoder reads (p(0) 0.6 to 0) after step 1, so that step 2
// keeps the interval [0, 0.6) as p(0) 0 does, where a decoder that took all
// its steps first would give the worked example's 0.36 and 0.24.
TEST(DecodeSymbols, OnStepRunsBeforeTheNextStep)
{
    orbel::SourceModel model = makeModel(0.6);
    std::vector<orbel::DecodeStep> steps;
    decodeSymbols(model, 0.421875, 3, [&](const DecodeStep& s) {
        EXPECT_EQ(s.step, static_cast<std::int32_t>(steps.size()) + 1);
        steps.push_back(s);
        model = makeModel(0.0);
    });
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(steps[0].symbol, 0);
    EXPECT_EQ(steps[0].width, 0.6);
    for (std::size_t i = 1; i < steps.size(); ++i) {
        EXPECT_EQ(steps[i].symbol, 1);
        EXPECT_EQ(steps[i].low, 0.0);
        EXPECT_EQ(steps[i].width, 0.6);
    }
}

// --- The shortcuts of decode_runs.h against the plain rule ---------------

bool sameStep(const DecodeStep& a, const DecodeStep& b)
{
    return a.step == b.step && a.symbol == b.symbol && same(a.low, b.low) && same(a.width, b.width);
}

struct RunCase {
    const char* name;
    double p0;
    double F;
    std::int32_t resultLength;
    bool settles; // the run has steps that repeat the one before
};

const RunCase kRunCases[] = {
    {"worked example, settles after some 1500 steps", 0.6, 27.0 / 64, 3000, true},
    {"F one: low stops below one, the width runs down to 0", 0.6, 1.0, 2000, true},
    {"F one, before the width reaches 0", 0.6, 1.0, 200, false},
    {"F one with p(0) 0.95", 0.95, 1.0, 1200, true},
    {"half probabilities", 0.5, 341.0 / 1024, 1200, true},
    {"p(0) 0: the interval never changes", 0.0, 0.421875, 50, true},
    {"p(0) 1", 1.0, 1.0, 50, true},
    {"p(0) infinity: the width's sign turns at every step", kInf, 0.421875, 40, false},
    {"p(0) NaN", kNaN, 0.421875, 40, true},
    {"p(0) 1.5: the width grows to infinity, then its sign turns", 1.5, 0.421875, 2000, false},
    {"p(0) -0.5: low and width reach infinities", -0.5, 0.421875, 2000, true},
    {"slow: p(0) 1e-7 changes every step", 1e-7, 1073741823.0 / 1073741824.0, 5000, false},
    {"settles at the very last step", 0.0, 0.5, 1, false},
    // F 2: every symbol is 1, and p(1) 2^-k takes the width to 0 so that
    // the repeated stretch starts at the last bits of the result word.
    {"ones repeated from step 31", 1.0 - 0x1p-38, 2.0, 40, true},
    {"ones repeated from step 32", 1.0 - 0x1p-36, 2.0, 40, true},
    {"ones repeated from step 32, the last of 32", 1.0 - 0x1p-36, 2.0, 32, true},
    {"ones repeated from step 33", 1.0 - 0x1p-35, 2.0, 40, true},
    {"one step", 0.6, 0.421875, 1, false},
    {"no step", 0.6, 0.421875, 0, false},
    {"negative length", 0.6, 0.421875, -3, false},
};

TEST(DecodeInBatches, SameStepsAndResultAsThePlainRun)
{
    for (const RunCase& c : kRunCases) {
        for (const int batchSize : {1, 7, 64}) {
            SCOPED_TRACE(testing::Message() << c.name << ", batches of " << batchSize);
            const DecodedRun plain = decode(c.p0, c.F, c.resultLength);
            std::vector<DecodeStep> steps;
            int repeats = 0;
            bool stepAfterRepeat = false;
            const ResultWord result = orbel::decodeSymbolsInBatches(
                makeModel(c.p0), c.F, c.resultLength, batchSize,
                [&](std::int32_t firstStep, const orbel::StepBatch& batch) {
                    stepAfterRepeat = stepAfterRepeat || repeats > 0;
                    EXPECT_EQ(firstStep, static_cast<std::int32_t>(steps.size()) + 1);
                    EXPECT_GE(batch.count, 1);
                    EXPECT_LE(batch.count, batchSize);
                    for (int i = 0; i < batch.count; ++i) {
                        steps.push_back(DecodeStep{firstStep + i, static_cast<int>((batch.symbols >> i) & 1u),
                                                   batch.low[i], batch.width[i]});
                    }
                },
                [&](const DecodeStep& first, std::int32_t count) {
                    ++repeats;
                    EXPECT_GE(count, 1);
                    for (std::int32_t i = 0; i < count; ++i) {
                        steps.push_back(DecodeStep{first.step + i, first.symbol, first.low, first.width});
                    }
                });
            EXPECT_EQ(result.bits, plain.result.bits);
            EXPECT_EQ(result.count, plain.result.count);
            ASSERT_EQ(steps.size(), plain.steps.size());
            for (std::size_t i = 0; i < steps.size(); ++i) {
                ASSERT_TRUE(sameStep(steps[i], plain.steps[i])) << "step " << i + 1;
            }
            EXPECT_EQ(repeats, c.settles ? 1 : 0);
            EXPECT_FALSE(stepAfterRepeat) << "the repeated stretch must come last";
        }
    }
}

// A settled stretch that starts within the first 32 positions sets the
// result's bits of the symbol it repeats, up to the last step and no further.
TEST(DecodeInBatches, RepeatedOnesReachTheResultWord)
{
    // p(0) 0 and F above 0: every step decodes 1 and leaves [0, 1) as it is.
    for (const int batchSize : {1, 64}) {
        const auto run = [batchSize](std::int32_t length) {
            return orbel::decodeSymbolsInBatches(
                makeModel(0.0), 0.5, length, batchSize, [](std::int32_t, const orbel::StepBatch&) {},
                [](const DecodeStep&, std::int32_t) {});
        };
        EXPECT_EQ(run(40).bits, 0xFFFFFFFFu);
        EXPECT_EQ(run(40).count, 40);
        EXPECT_EQ(run(32).bits, 0xFFFFFFFFu);
        EXPECT_EQ(run(5).bits, 0x1Fu);
        EXPECT_EQ(run(1).bits, 0x1u);
    }
}

TEST(DecodeStepBatch, StepsOfThePlainRunInBatchesOfEverySize)
{
    for (const RunCase& c : kRunCases) {
        SCOPED_TRACE(c.name);
        const DecodedRun plain = decode(c.p0, c.F, c.resultLength);
        for (const int size : {1, 7, 63, 64}) {
            const orbel::SourceModel model = makeModel(c.p0);
            orbel::CodeInterval interval{0.0, 1.0};
            std::size_t taken = 0;
            bool settled = false;
            orbel::StepBatch batch;
            while (taken < plain.steps.size() && !settled) {
                const int asked = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(size), plain.steps.size() - taken));
                orbel::decodeStepBatch(model, c.F, interval, asked, batch);
                ASSERT_GE(batch.count, 1);
                ASSERT_LE(batch.count, asked);
                EXPECT_TRUE(batch.settled || batch.count == asked);
                for (int i = 0; i < batch.count; ++i) {
                    const DecodeStep& want = plain.steps[taken + static_cast<std::size_t>(i)];
                    const DecodeStep got{want.step, static_cast<int>((batch.symbols >> i) & 1u), batch.low[i], batch.width[i]};
                    ASSERT_TRUE(sameStep(got, want)) << "step " << want.step << ", batches of " << size;
                }
                if (batch.count < 64) {
                    EXPECT_EQ(batch.symbols >> batch.count, 0u) << "bits past the steps taken";
                }
                taken += static_cast<std::size_t>(batch.count);
                const DecodeStep& last = plain.steps[taken - 1];
                EXPECT_TRUE(same(interval.low, last.low) && same(interval.width, last.width));
                settled = batch.settled;
            }
            if (settled) {
                // Every later step repeats the last one taken.
                for (std::size_t i = taken; i < plain.steps.size(); ++i) {
                    ASSERT_TRUE(same(plain.steps[i].low, plain.steps[taken - 1].low) &&
                                same(plain.steps[i].width, plain.steps[taken - 1].width) &&
                                plain.steps[i].symbol == plain.steps[taken - 1].symbol);
                }
            } else {
                EXPECT_EQ(taken, plain.steps.size());
            }
        }
    }
}

} // namespace
