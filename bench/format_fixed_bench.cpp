// formatFixed against the standard library's fixed-point printing of the
// same values with the same precision: std::to_chars and snprintf("%.Nf").
// Two value sets: doubles uniform in [0, 1) (the trace's values), and
// doubles spread over every exponent (random bit patterns, finite ones).
#include "console/format_fixed.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr std::size_t kValues = 4096;

const std::vector<double>& unitValues()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(1);
        std::uniform_real_distribution<double> unit(0.0, 1.0);
        std::vector<double> v(kValues);
        for (double& x : v) {
            x = unit(random);
        }
        return v;
    }();
    return values;
}

const std::vector<double>& everyExponent()
{
    static const std::vector<double> values = [] {
        std::mt19937_64 random(2);
        std::vector<double> v;
        while (v.size() < kValues) {
            const double x = std::bit_cast<double>(random());
            if (std::isfinite(x)) {
                v.push_back(x);
            }
        }
        return v;
    }();
    return values;
}

const std::vector<double>& valuesOf(const benchmark::State& state)
{
    return state.range(1) == 0 ? unitValues() : everyExponent();
}

void BM_formatFixed(benchmark::State& state)
{
    const std::vector<double>& values = valuesOf(state);
    const int decimals = static_cast<int>(state.range(0));
    char text[orbel::kFixedTextCapacity];
    std::size_t i = 0;
    for (auto _ : state) {
        char* end = orbel::formatFixed(values[i++ % kValues], decimals, text);
        benchmark::DoNotOptimize(end);
        benchmark::ClobberMemory();
    }
}

void BM_toChars(benchmark::State& state)
{
    const std::vector<double>& values = valuesOf(state);
    const int decimals = static_cast<int>(state.range(0));
    char text[orbel::kFixedTextCapacity];
    std::size_t i = 0;
    for (auto _ : state) {
        auto r = std::to_chars(text, text + sizeof text, values[i++ % kValues], std::chars_format::fixed, decimals);
        benchmark::DoNotOptimize(r.ptr);
        benchmark::ClobberMemory();
    }
}

void BM_snprintf(benchmark::State& state)
{
    const std::vector<double>& values = valuesOf(state);
    const int decimals = static_cast<int>(state.range(0));
    char text[orbel::kFixedTextCapacity];
    std::size_t i = 0;
    for (auto _ : state) {
        const int n = std::snprintf(text, sizeof text, "%.*f", decimals, values[i++ % kValues]);
        benchmark::DoNotOptimize(n);
        benchmark::ClobberMemory();
    }
}

// Arguments: decimals, value set (0: uniform in [0, 1), 1: every exponent).
#define ORBEL_FIXED_ARGS ArgNames({"decimals", "every_exponent"})->ArgsProduct({{8, 6}, {0, 1}})
BENCHMARK(BM_formatFixed)->ORBEL_FIXED_ARGS;
BENCHMARK(BM_toChars)->ORBEL_FIXED_ARGS;
BENCHMARK(BM_snprintf)->ORBEL_FIXED_ARGS;

} // namespace

BENCHMARK_MAIN();
