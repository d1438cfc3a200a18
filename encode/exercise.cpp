#include "exercise.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <limits>

namespace orbel {

namespace {

constexpr double kLargestX = 2147483647.0; // 2^31 - 1

} // namespace

CodeBounds everyFraction()
{
    constexpr double kInfinity = std::numeric_limits<double>::infinity();
    return CodeBounds{-kInfinity, kInfinity};
}

void narrowBounds(CodeBounds& bounds, int symbol, double boundary)
{
    assert(symbol == 0 || symbol == 1);
    if (symbol == 0) {
        // F <= boundary. No F is at most a NaN: the bounds are then empty.
        if (!(boundary >= bounds.atMost)) {
            bounds.atMost = boundary;
        }
    } else if (boundary > bounds.above) {
        // F > boundary; a NaN boundary decodes 1 whatever F is.
        bounds.above = boundary;
    }
}

bool isEmpty(const CodeBounds& bounds)
{
    return !(bounds.above < bounds.atMost);
}

bool decodesWithin(const Code& code, const CodeBounds& bounds)
{
    const double F = codeFraction(code.x, code.length);
    return F > bounds.above && F <= bounds.atMost;
}

bool shortestCode(const CodeBounds& bounds, std::int32_t fromLength, Code& code)
{
    assert(fromLength >= 0);
    if (isEmpty(bounds)) {
        return false;
    }
    for (std::int32_t length = fromLength; length <= kLongestCodeLength; ++length) {
        // The smallest x >= 0 with x * 2^-length above `above`: 0 where
        // `above` is below zero, else floor(above * 2^length) + 1, which
        // the doubles give exactly (a scaling by a power of two, then an
        // integer below 2^31). Where it passes 2^31 - 1, so do the x of
        // every longer length.
        double x = 0.0;
        if (bounds.above >= 0.0) {
            const double scaled = std::ldexp(bounds.above, length);
            if (!(scaled < kLargestX)) {
                return false;
            }
            x = std::floor(scaled) + 1.0;
        }
        // A code's length holds x: x below 2^length, so that F lies in [0, 1).
        if (length < 31 && x >= std::ldexp(1.0, length)) {
            continue;
        }
        const Code candidate{static_cast<std::int32_t>(x), length};
        // Where F is exact it lies above `above`; past the normal range of
        // the doubles it may be rounded onto it, and the next length is
        // tried.
        if (decodesWithin(candidate, bounds)) {
            code = candidate;
            return true;
        }
        if (x == 0.0) {
            return false; // 0 lies above `atMost`: so does every x
        }
    }
    return false;
}

bool textbookCode(const CodeInterval& interval, Code& code)
{
    if (!(interval.width > 0.0 && interval.width <= std::numeric_limits<double>::max()) || !(interval.low >= 0.0)) {
        return false;
    }
    // width = m * 2^e with m in [1/2, 1): I = -e - log2(m) lies in (-e, 1 - e]
    // (1 - e exactly where m is 1/2), so ceil(I) is 1 - e, with no rounding
    // of a logarithm involved.
    int e = 0;
    std::frexp(interval.width, &e);
    const int length = 2 - e;
    if (length > kLongestCodeLength) {
        return false;
    }
    const double x = std::ceil(std::ldexp(interval.low, length));
    if (!(x <= kLargestX)) {
        return false;
    }
    code = Code{static_cast<std::int32_t>(x), static_cast<std::int32_t>(length)};
    return true;
}

Encoding startEncoding(double p0)
{
    Encoding e{};
    e.model = makeModel(p0);
    e.interval = CodeInterval{0.0, 1.0};
    e.bounds = everyFraction();
    // No symbol yet: x = 0 of no bits names the empty message.
    e.coded = true;
    e.code = Code{0, 0};
    e.codeF = 0.0;
    return e;
}

namespace {

// What a step that took `symbol` at `boundary` and left `width` after
// `widthBefore` tells the pass.
void learn(Encoding& e, int symbol, double boundary, double widthBefore, double width)
{
    e.boundary = boundary;
    narrowBounds(e.bounds, symbol, boundary);
    e.steps += 1;
    if (e.settledAt == 0 && width == widthBefore) {
        e.settledAt = e.steps;
    }
    if (e.emptyAt == 0 && isEmpty(e.bounds)) {
        e.emptyAt = e.steps;
    }
    // The leading part with a code grows while every step has one. The
    // bounds only narrow, so the shortest code of the longer part is at
    // least as long: the search goes on from the last code's length, and
    // the last code itself, where it still decodes within them, is still
    // the shortest (the smallest x of its length only grows as `above`
    // does, and it was that x).
    if (e.codedSteps == e.steps - 1) {
        // decodesWithin, with the code's F kept from when it was found.
        if (e.codeF > e.bounds.above && e.codeF <= e.bounds.atMost) {
            e.codedSteps = e.steps;
        } else if (shortestCode(e.bounds, e.code.length, e.code)) {
            e.codedSteps = e.steps;
            e.codeF = codeFraction(e.code.x, e.code.length);
        }
    }
    e.coded = e.codedSteps > 0;
}

} // namespace

DecodeStep encodeNext(Encoding& e, int symbol)
{
    assert(e.steps < std::numeric_limits<std::int32_t>::max());
    const double widthBefore = e.interval.width;
    const double boundary = encodeStep(e.model, symbol, e.interval);
    learn(e, symbol, boundary, widthBefore, e.interval.width);
    return DecodeStep{e.steps, symbol, e.interval.low, e.interval.width};
}

void encodeBatch(Encoding& e, std::uint64_t symbols, int count, StepBatch& batch,
                 double boundaries[kStepBatchCapacity])
{
    assert(count >= 1 && count <= kStepBatchCapacity);
    assert(e.steps <= std::numeric_limits<std::int32_t>::max() - count);
    double widthBefore = e.interval.width;
    encodeStepBatch(e.model, symbols, count, e.interval, batch, boundaries);
    for (int i = 0; i < count; ++i) {
        learn(e, static_cast<int>((symbols >> i) & 1u), boundaries[i], widthBefore, batch.width[i]);
        widthBefore = batch.width[i];
    }
}

} // namespace orbel
