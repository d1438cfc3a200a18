// Shortcuts for long decoding runs, on top of the rule of decoder.h: the same
// steps, sooner.
//
// A step depends only on the interval it starts from (the model and F stay
// fixed for a run). So once a step leaves the interval bit for bit as it
// found it, every later step repeats it: the same symbol, the same interval.
// Long runs settle so: the width reaches 0 or infinity and low stops changing,
// often after a few thousand steps. What follows is then known without
// computing it, and these procedures hand it on as one stretch.
//
// Nothing here does arithmetic on the interval other than through the rule
// in decoder.cpp.
#pragma once

#include "decoder.h"

#include <cassert>
#include <cstdint>

namespace orbel {

// Up to 64 consecutive steps, as one call takes them.
inline constexpr int kStepBatchCapacity = 64;

struct StepBatch {
    std::uint64_t symbols;          // bit i is the symbol of the i-th step taken (from 0)
    int count;                      // steps taken
    bool settled;                   // the last step taken left the interval as it found it
    double low[kStepBatchCapacity]; // the interval after the i-th step
    double width[kStepBatchCapacity];
};

// Applies decodeStep to `interval` `count` times (1 to kStepBatchCapacity)
// and records each step in `batch`, in one call. Stops early, after the
// first step that leaves the interval bit for bit unchanged (settled is then
// true, and every later step would repeat that step).
void decodeStepBatch(const SourceModel& model, double F, CodeInterval& interval, int count, StepBatch& batch);

// Applies encodeStep to `interval` for the `count` symbols (1 to
// kStepBatchCapacity) of `symbols`, bit i the i-th, and records each step in
// `batch` (settled false: every step is taken) and its boundary in
// boundaries[i], in one call: the encoder's steps in a batch, as
// decodeStepBatch takes the decoder's.
void encodeStepBatch(const SourceModel& model, std::uint64_t symbols, int count, CodeInterval& interval,
                     StepBatch& batch, double boundaries[kStepBatchCapacity]);

// decodeSymbols in batches: the steps of decodeSymbols(model, F,
// resultLength, ...), with the same result, handed over in two ways: the steps that are computed go to
// onSteps(std::int32_t firstStep, const StepBatch& batch), at most
// `batchSize` (1 to kStepBatchCapacity) at a time: the steps firstStep to
// firstStep + batch.count - 1, in step order, each batch handed over before
// the next is computed (so with a batch size of 1, each step before the next
// is taken). And where a step has left the interval unchanged, all the steps
// after it, up to resultLength, go to onRepeat(const DecodeStep& first,
// std::int32_t count) in one call: the steps first.step to first.step +
// count - 1, each with first's symbol, low and width. onRepeat is called at
// most once, last, with a count of 1 or more.
template <class OnSteps, class OnRepeat>
ResultWord decodeSymbolsInBatches(const SourceModel& model, double F, std::int32_t resultLength, int batchSize,
                           OnSteps&& onSteps, OnRepeat&& onRepeat)
{
    assert(batchSize >= 1 && batchSize <= kStepBatchCapacity);
    CodeInterval interval{0.0, 1.0};
    ResultWord result{0u, 0};
    StepBatch batch;
    while (result.count < resultLength) {
        const std::int32_t left = resultLength - result.count;
        decodeStepBatch(model, F, interval, left < batchSize ? static_cast<int>(left) : batchSize, batch);
        onSteps(result.count + 1, static_cast<const StepBatch&>(batch));
        if (result.count < kResultWordCapacity) {
            result.bits |= static_cast<std::uint32_t>(batch.symbols << result.count);
        }
        result.count += batch.count;
        if (batch.settled && result.count < resultLength) {
            const int symbol = static_cast<int>((batch.symbols >> (batch.count - 1)) & 1u);
            const std::int32_t first = result.count + 1;
            onRepeat(DecodeStep{first, symbol, interval.low, interval.width}, resultLength - result.count);
            if (symbol == 1 && first <= kResultWordCapacity) {
                // The positions first to the last step (at most 32) hold ones.
                const std::int32_t last = resultLength < kResultWordCapacity ? resultLength : kResultWordCapacity;
                const std::uint32_t upTo = last == kResultWordCapacity ? ~std::uint32_t{0} : (std::uint32_t{1} << last) - 1u;
                result.bits |= upTo & (~std::uint32_t{0} << (first - 1));
            }
            result.count = resultLength;
        }
    }
    return result;
}

} // namespace orbel
