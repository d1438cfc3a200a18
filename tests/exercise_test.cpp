// The exercise's figures and codes against a reference of the test's own:
// the double recurrence written out here, and the codes found by exact
// arithmetic on the boundaries, each a dyadic rational m * 2^e, with no
// double rounding anywhere in the search or in the decoding it checks.
#include "exercise.h"
#include "message.h"

#include "decoder.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using orbel::Code;

// A double >= 0 as an exact dyadic rational: mantissa * 2^exponent.
struct Dyadic {
    std::uint64_t mantissa;
    int exponent;
};

Dyadic dyadicOf(double v)
{
    const auto bits = std::bit_cast<std::uint64_t>(v);
    const int biased = static_cast<int>((bits >> 52) & 0x7ff);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0) {
        return {fraction, -1074};
    }
    return {fraction | (std::uint64_t{1} << 52), biased - 1075};
}

int bitLength(std::uint64_t v)
{
    return v == 0 ? 0 : 64 - std::countl_zero(v);
}

// Compares a * 2^ea with b * 2^eb exactly: -1, 0 or 1.
int compare(std::uint64_t a, int ea, std::uint64_t b, int eb)
{
    if (a == 0 || b == 0) {
        return (a != 0) - (b != 0);
    }
    const int ta = bitLength(a) + ea;
    const int tb = bitLength(b) + eb;
    if (ta != tb) {
        return ta < tb ? -1 : 1;
    }
    // Equal tops: the one of the larger exponent, shifted to the other's,
    // takes the other's number of bits, so both fit 64 bits.
    const std::uint64_t wa = ea >= eb ? a << (ea - eb) : a;
    const std::uint64_t wb = eb > ea ? b << (eb - ea) : b;
    return wa < wb ? -1 : wa > wb ? 1 : 0;
}

// x * 2^-k against a double v >= 0 (or an infinity).
int compareCode(std::int64_t x, int k, double v)
{
    if (std::isinf(v)) {
        return v > 0 ? -1 : 1;
    }
    const Dyadic d = dyadicOf(v);
    return compare(static_cast<std::uint64_t>(x), -k, d.mantissa, d.exponent);
}

// The recurrence, in the reference's own words: the part below the boundary
// is symbol 0's, the part above it symbol 1's; each operation rounded once.
struct ReferenceStep {
    double boundary;
    double low;
    double width;
};

std::vector<ReferenceStep> referenceSteps(const std::string& message, double p0)
{
    std::vector<ReferenceStep> steps;
    double low = 0.0;
    double width = 1.0;
    const double p1 = 1.0 - p0;
    for (const char c : message) {
        const double part0 = width * p0;
        const double boundary = low + part0;
        if (c == '0') {
            const double zeroPart = width * 0.0;
            low = low + zeroPart;
            width = part0;
        } else {
            low = boundary;
            width = width * p1;
        }
        steps.push_back({boundary, low, width});
    }
    return steps;
}

// Whether x * 2^-k decodes to the message's first n symbols: it must lie at
// or below the boundary of each 0 and above that of each 1 (the decoder's
// interval being the encoder's as long as it takes the same symbols).
bool referenceDecodes(const std::vector<ReferenceStep>& steps, const std::string& message, std::size_t n,
                      std::int64_t x, int k)
{
    for (std::size_t i = 0; i < n; ++i) {
        const int c = compareCode(x, k, steps[i].boundary);
        if (message[i] == '0' ? c > 0 : c <= 0) {
            return false;
        }
    }
    return true;
}

// The shortest code of the first n symbols, by exact arithmetic: for each
// length k, the smallest x >= 0 above every boundary of a 1 (the largest of
// them, L: floor(L * 2^k) + 1 in integers), checked against every boundary.
std::optional<Code> referenceShortest(const std::vector<ReferenceStep>& steps, const std::string& message,
                                      std::size_t n)
{
    std::optional<double> largestOfOnes;
    for (std::size_t i = 0; i < n; ++i) {
        if (message[i] == '1' && (!largestOfOnes || steps[i].boundary > *largestOfOnes)) {
            largestOfOnes = steps[i].boundary;
        }
    }
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    for (int k = 0; k <= 1105; ++k) {
        std::int64_t x = 0;
        if (largestOfOnes) {
            const Dyadic l = dyadicOf(*largestOfOnes);
            const int shift = l.exponent + k;
            std::uint64_t floorOf = 0;
            if (shift >= 0) {
                if (bitLength(l.mantissa) + shift > 32) {
                    return std::nullopt; // x would pass 2^31 at this length and every longer one
                }
                floorOf = l.mantissa << shift;
            } else {
                floorOf = shift <= -64 ? 0 : l.mantissa >> -shift;
            }
            if (floorOf + 1 > static_cast<std::uint64_t>(kLargest)) {
                return std::nullopt;
            }
            x = static_cast<std::int64_t>(floorOf) + 1;
        }
        if (k < 31 && x >= (std::int64_t{1} << k)) {
            continue; // x must fit its length: F below 1
        }
        if (referenceDecodes(steps, message, n, x, k)) {
            return Code{static_cast<std::int32_t>(x), k};
        }
    }
    return std::nullopt;
}

// The textbook's code of the whole message: k = ceil(-log2 width) + 1 and
// x = ceil(low * 2^k), from the exact values. For w in [2^t, 2^(t + 1)),
// -log2 w lies in (-t - 1, -t], so its ceiling is -t.
std::optional<Code> referenceTextbook(const ReferenceStep& last)
{
    const Dyadic w = dyadicOf(last.width);
    if (w.mantissa == 0) {
        return std::nullopt;
    }
    const int t = bitLength(w.mantissa) - 1 + w.exponent;
    const int k = -t + 1;
    const Dyadic l = dyadicOf(last.low);
    const int shift = l.exponent + k;
    std::uint64_t ceilOf = 0;
    if (shift >= 0) {
        if (l.mantissa != 0 && bitLength(l.mantissa) + shift > 32) {
            return std::nullopt;
        }
        ceilOf = l.mantissa << shift;
    } else if (shift > -64) {
        ceilOf = (l.mantissa >> -shift) + ((l.mantissa & ((std::uint64_t{1} << -shift) - 1)) != 0 ? 1 : 0);
    } else {
        ceilOf = l.mantissa != 0 ? 1 : 0;
    }
    if (ceilOf > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return std::nullopt;
    }
    return Code{static_cast<std::int32_t>(ceilOf), k};
}

std::string describe(const std::string& message, double p0)
{
    char text[64];
    std::snprintf(text, sizeof text, "%a", p0);
    return "message " + message + ", p0 " + text;
}

// Runs the exercise's pass and compares everything it says with the
// reference.
void expectAsTheReference(const std::string& message, double p0)
{
    SCOPED_TRACE(describe(message, p0));
    const std::vector<ReferenceStep> steps = referenceSteps(message, p0);
    orbel::Encoding e = orbel::startEncoding(p0);
    for (std::size_t i = 0; i < message.size(); ++i) {
        const orbel::DecodeStep s = orbel::encodeNext(e, message[i] - '0');
        ASSERT_EQ(s.step, static_cast<std::int32_t>(i + 1));
        ASSERT_EQ(s.symbol, message[i] - '0');
        ASSERT_EQ(std::bit_cast<std::uint64_t>(s.low), std::bit_cast<std::uint64_t>(steps[i].low)) << "step " << i + 1;
        ASSERT_EQ(std::bit_cast<std::uint64_t>(s.width), std::bit_cast<std::uint64_t>(steps[i].width))
            << "step " << i + 1;
    }
    // The width stops changing, in the reference's terms.
    std::size_t settledAt = 0;
    for (std::size_t i = 0; i < steps.size() && settledAt == 0; ++i) {
        if (steps[i].width == (i == 0 ? 1.0 : steps[i - 1].width)) {
            settledAt = i + 1;
        }
    }
    ASSERT_EQ(e.settledAt, static_cast<std::int32_t>(settledAt));
    // The longest leading part with a code, and its shortest code.
    const std::size_t limit = message.size();
    std::size_t coded = 0;
    std::optional<Code> code;
    for (std::size_t n = 1; n <= limit; ++n) {
        const std::optional<Code> c = referenceShortest(steps, message, n);
        if (!c) {
            break;
        }
        coded = n;
        code = c;
    }
    ASSERT_EQ(e.codedSteps, static_cast<std::int32_t>(coded));
    if (coded > 0) {
        EXPECT_EQ(e.code.x, code->x);
        EXPECT_EQ(e.code.length, code->length);
        // And the decoder itself takes the message's first symbols from it.
        const orbel::SourceModel model = orbel::makeModel(p0);
        std::string decoded;
        orbel::decodeSymbols(model, orbel::codeFraction(code->x, code->length), static_cast<std::int32_t>(coded),
                             [&](const orbel::DecodeStep& s) { decoded += static_cast<char>('0' + s.symbol); });
        EXPECT_EQ(decoded, message.substr(0, coded));
    }
    // The textbook's code, where the reference finds it.
    Code textbook{};
    const std::optional<Code> expected = referenceTextbook(steps.back());
    ASSERT_EQ(orbel::textbookCode(orbel::CodeInterval{steps.back().low, steps.back().width}, textbook),
              expected.has_value());
    if (expected) {
        EXPECT_EQ(textbook.x, expected->x);
        EXPECT_EQ(textbook.length, expected->length);
    }
}

TEST(Exercise, WorkedExample)
{
    orbel::Encoding e = orbel::startEncoding(0.6);
    for (const char c : std::string("01001")) {
        orbel::encodeNext(e, c - '0');
    }
    EXPECT_EQ(e.codedSteps, 5);
    EXPECT_EQ(e.code.x, 7);
    EXPECT_EQ(e.code.length, 4);
    Code textbook{};
    ASSERT_TRUE(orbel::textbookCode(e.interval, textbook));
    EXPECT_EQ(textbook.x, 27); // the notice's worked example
    EXPECT_EQ(textbook.length, 6);
    expectAsTheReference("01001", 0.6);
}

// Cases where a boundary is the code fraction itself (a tie decodes 0), the
// width runs out, the model is lopsided, or the code needs more than 31 bits.
TEST(Exercise, EdgesAsTheReference)
{
    const struct {
        const char* message;
        double p0;
    } cases[] = {
        {"0", 0.5},
        {"1", 0.5},
        {"011", 0.5},  // F = 0.5 is the first boundary: a tie, symbol 0
        {"0111", 0.5}, // the shortest code lands on boundaries all the way
        {"1000", 0.5},
        {"0000000000", 0.5},
        {"1111111111", 0.5},
        {"11111111111111111111111111111111111111111", 0.5}, // past 31 bits
        {"01010101010101010101010101010101010101", 0.5},
        {"1111111111101", 0.95}, // boundaries that round to 1
        {"0000000000000000000000000000000000001", 0.999999},
        {"1", 1e-300},
        {"0", 1e-300},
        {"10", 4.9e-324},
        {"01", 0.9999999999999999},
        {"1", 0.9999999999999999},
        {"111111111111111111111111111111111111111111111111111111", 1e-9},
    };
    for (const auto& c : cases) {
        expectAsTheReference(c.message, c.p0);
    }
}

// Runs into the thousands: random messages of every length up to past the
// 31-bit limit, under p(0) spread over (0, 1), near its ends, and 0.5 with
// messages that land on boundaries.
TEST(Exercise, RandomMessagesAsTheReference)
{
    std::mt19937_64 random(30);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 4000; ++i) {
        double p0 = 0.0;
        switch (i % 5) {
        case 0: p0 = 0.5; break;
        case 1: p0 = std::ldexp(1.0, -static_cast<int>(random() % 60) - 1); break;     // near 0
        case 2: p0 = 1.0 - std::ldexp(1.0, -static_cast<int>(random() % 52) - 1); break; // near 1
        default: p0 = unit(random); break;
        }
        if (!(p0 > 0.0 && p0 < 1.0)) {
            continue;
        }
        const auto length = static_cast<std::size_t>(1 + random() % 48);
        // Mostly the likelier symbol, so that longer messages stay within
        // 31 bits; every fourth message at random.
        const bool likely = i % 4 != 0;
        std::string message;
        for (std::size_t k = 0; k < length; ++k) {
            const bool zero = likely ? unit(random) < p0 : random() % 2 == 0;
            message += zero ? '0' : '1';
        }
        expectAsTheReference(message, p0);
        if (HasFatalFailure()) {
            return;
        }
    }
}

// The pass in batches of up to 64 symbols learns what the pass symbol by
// symbol learns, and records the same steps.
TEST(Exercise, BatchesAsSymbolBySymbol)
{
    std::mt19937_64 random(64);
    for (int i = 0; i < 500; ++i) {
        const double p0 = i % 3 == 0 ? 0.5 : std::uniform_real_distribution<double>(0.01, 0.99)(random);
        const int length = 1 + static_cast<int>(random() % 200);
        std::string message;
        for (int k = 0; k < length; ++k) {
            message += random() % 4 == 0 ? '1' : '0';
        }
        SCOPED_TRACE(describe(message, p0));
        orbel::Encoding one = orbel::startEncoding(p0);
        orbel::Encoding batched = orbel::startEncoding(p0);
        for (int from = 0; from < length; from += orbel::kStepBatchCapacity) {
            const int count = std::min(length - from, orbel::kStepBatchCapacity);
            std::uint64_t symbols = 0;
            for (int k = 0; k < count; ++k) {
                symbols |= static_cast<std::uint64_t>(message[static_cast<std::size_t>(from + k)] - '0') << k;
            }
            orbel::StepBatch batch{};
            double boundaries[orbel::kStepBatchCapacity];
            orbel::encodeBatch(batched, symbols, count, batch, boundaries);
            for (int k = 0; k < count; ++k) {
                const orbel::DecodeStep s = orbel::encodeNext(one, message[static_cast<std::size_t>(from + k)] - '0');
                ASSERT_EQ(std::bit_cast<std::uint64_t>(s.low), std::bit_cast<std::uint64_t>(batch.low[k]));
                ASSERT_EQ(std::bit_cast<std::uint64_t>(s.width), std::bit_cast<std::uint64_t>(batch.width[k]));
                ASSERT_EQ(one.boundary, boundaries[k]);
            }
            ASSERT_EQ(batch.symbols, symbols);
        }
        EXPECT_EQ(batched.codedSteps, one.codedSteps);
        EXPECT_EQ(batched.code.x, one.code.x);
        EXPECT_EQ(batched.code.length, one.code.length);
        EXPECT_EQ(batched.settledAt, one.settledAt);
        EXPECT_EQ(batched.emptyAt, one.emptyAt);
    }
}

TEST(Exercise, BoundsNarrowByTheRule)
{
    orbel::CodeBounds b = orbel::everyFraction();
    orbel::narrowBounds(b, 0, 0.6);
    orbel::narrowBounds(b, 1, 0.36);
    EXPECT_EQ(b.above, 0.36);
    EXPECT_EQ(b.atMost, 0.6);
    EXPECT_TRUE(orbel::decodesWithin(Code{3, 3}, b));  // 0.375
    EXPECT_FALSE(orbel::decodesWithin(Code{5, 3}, b)); // 0.625
    orbel::narrowBounds(b, 0, 0.36);                    // F <= 0.36 and F > 0.36
    EXPECT_TRUE(orbel::isEmpty(b));
    orbel::CodeBounds n = orbel::everyFraction();
    orbel::narrowBounds(n, 0, std::numeric_limits<double>::quiet_NaN()); // no F takes 0 there
    EXPECT_TRUE(orbel::isEmpty(n));
    Code c{};
    EXPECT_FALSE(orbel::shortestCode(n, 0, c));
}

} // namespace

namespace {

// A message kept as bits, read back at every place and length, across the
// words' ends.
TEST(Message, SymbolsAtEveryPlace)
{
    std::mt19937_64 random(200);
    orbel::Message m;
    std::string symbols;
    for (int i = 0; i < 200; ++i) {
        const int s = static_cast<int>(random() & 1u);
        orbel::appendSymbol(m, s);
        symbols += static_cast<char>('0' + s);
    }
    ASSERT_EQ(m.length, 200);
    for (std::int32_t from = 0; from < 200; ++from) {
        for (int count = 1; count <= 64 && from + count <= 200; ++count) {
            const std::uint64_t bits = orbel::symbolsAt(m, from, count);
            for (int k = 0; k < count; ++k) {
                ASSERT_EQ(static_cast<char>('0' + ((bits >> k) & 1u)), symbols[static_cast<std::size_t>(from + k)])
                    << from << " " << count << " " << k;
            }
            if (count < 64) {
                ASSERT_EQ(bits >> count, 0u) << "no bits past the count";
            }
        }
    }
}

// The first step where orbel, given a code, decodes another symbol, found in
// batches and settled stretches, against decodeStep one step at a time: the
// shortest code of random messages (0 where it decodes them), and codes one
// off it.
TEST(Message, FirstDifferenceStepByStep)
{
    std::mt19937_64 random(31);
    int differing = 0;
    for (int i = 0; i < 2000; ++i) {
        const double p0 = i % 3 == 0 ? 0.5 : std::uniform_real_distribution<double>(0.05, 0.95)(random);
        const int length = 1 + static_cast<int>(random() % (i % 7 == 0 ? 3000 : 40));
        orbel::Message m;
        orbel::Encoding e = orbel::startEncoding(p0);
        for (int k = 0; k < length; ++k) {
            const int s = i % 7 == 0 ? (k % 97 == 96 ? 1 : 0) : static_cast<int>(random() & 1u);
            orbel::appendSymbol(m, s);
            orbel::encodeNext(e, s);
        }
        Code code = e.code;
        if (i % 2 == 1 && code.x > 0) {
            code.x -= 1;
        }
        const orbel::SourceModel model = orbel::makeModel(p0);
        const double F = orbel::codeFraction(code.x, code.length);
        orbel::CodeInterval interval{0.0, 1.0};
        std::int32_t expected = 0;
        for (std::int32_t step = 1; step <= length && expected == 0; ++step) {
            const int symbol = orbel::decodeStep(model, F, interval);
            if (symbol != static_cast<int>((orbel::symbolsAt(m, step - 1, 1)) & 1u)) {
                expected = step;
            }
        }
        differing += expected != 0 ? 1 : 0;
        ASSERT_EQ(orbel::firstDifference(model, code, m), expected) << i << " p0 " << p0 << " length " << length;
    }
    EXPECT_GT(differing, 100) << "codes that decode another message were tried";
}

TEST(Message, BitsNeeded)
{
    const struct {
        double width;
        int bits;
    } cases[] = {
        {1.0, 1},                       // I = 0
        {0.5, 2},                       // I = 1
        {0.03456, 6},                   // I = 4.855: ceil(I) + 1
        {0.0625, 5},                    // I = 4 exactly
        {std::ldexp(1.0, -1074), 1075}, // I = 1074
        {0.0, 0},                       // no value: more than 1074
    };
    for (const auto& c : cases) {
        EXPECT_EQ(orbel::bitsNeeded(orbel::CodeInterval{0.0, c.width}), c.bits) << c.width;
    }
}

} // namespace
