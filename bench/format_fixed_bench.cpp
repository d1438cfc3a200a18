// formatFixed against the standard library's fixed-point printing of the
// same values with the same precision: std::to_chars and snprintf("%.Nf").
// Three value sets: doubles uniform in [0, 1); the lows and widths of the
// heavy trace (x 1073741823, x length 30, p(0) 1e-7: both change at every
// step); and doubles spread over every exponent (random bit patterns, finite
// ones). The benchmarks are meant to run interleaved and repeated
// (bench/run-benchmarks does so).
#include "format_fixed.h"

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

// Lows and widths of the heavy trace, taken from a stretch deep in the run
// (the interval's update written out here, as the decoder does it).
const std::vector<double>& heavyTraceValues()
{
    static const std::vector<double> values = [] {
        const double p0 = 1e-7;
        const double q[2] = {0.0, p0};
        const double p[2] = {p0, 1.0 - p0};
        const double F = 1073741823.0 / 1073741824.0;
        double low = 0.0;
        double width = 1.0;
        std::vector<double> v;
        for (int step = 1; v.size() < kValues; ++step) {
            const int symbol = low + width * q[1] >= F ? 0 : 1;
            low = low + width * q[symbol];
            width = width * p[symbol];
            if (step > 5000000 - static_cast<int>(kValues) / 2) {
                v.push_back(low);
                v.push_back(width);
            }
        }
        return v;
    }();
    return values;
}

const std::vector<double>& valuesOf(const benchmark::State& state)
{
    switch (state.range(1)) {
    case 0:
        return unitValues();
    case 1:
        return everyExponent();
    default:
        return heavyTraceValues();
    }
}

// One benchmark body for every formatter: `format(value, decimals, text,
// capacity)` writes the text and returns something that depends on it.
template <class Format>
void formatEach(benchmark::State& state, Format format)
{
    const std::vector<double>& values = valuesOf(state);
    const int decimals = static_cast<int>(state.range(0));
    char text[orbel::kFixedTextCapacity];
    std::size_t i = 0;
    for (auto _ : state) {
        auto result = format(values[i++ % kValues], decimals, text, sizeof text);
        benchmark::DoNotOptimize(result);
        benchmark::ClobberMemory();
    }
}

void BM_formatFixed(benchmark::State& state)
{
    formatEach(state, [](double v, int decimals, char* text, std::size_t) { return orbel::formatFixed(v, decimals, text); });
}

void BM_toChars(benchmark::State& state)
{
    formatEach(state, [](double v, int decimals, char* text, std::size_t capacity) {
        return std::to_chars(text, text + capacity, v, std::chars_format::fixed, decimals).ptr;
    });
}

void BM_snprintf(benchmark::State& state)
{
    formatEach(state, [](double v, int decimals, char* text, std::size_t capacity) {
        return std::snprintf(text, capacity, "%.*f", decimals, v);
    });
}

// Arguments: decimals, value set (0: uniform in [0, 1), 1: every exponent,
// 2: the heavy trace's values).
#define ORBEL_FIXED_ARGS ArgNames({"decimals", "set"})->ArgsProduct({{8, 6}, {0, 1, 2}})
BENCHMARK(BM_formatFixed)->ORBEL_FIXED_ARGS;
BENCHMARK(BM_toChars)->ORBEL_FIXED_ARGS;
BENCHMARK(BM_snprintf)->ORBEL_FIXED_ARGS;

} // namespace

BENCHMARK_MAIN();
