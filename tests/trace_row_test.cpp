#include "console/trace_row.h"
#include "support/fixed_reference.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

namespace {

// The row as the format "%2d   %d    %1.8lf    %1.8lf\n" would make it,
// with the exact reference for the two numbers.
std::string expectedRow(const orbel::DecodeStep& s)
{
    char step[16];
    std::snprintf(step, sizeof step, "%2d", static_cast<int>(s.step));
    return std::string(step) + "   " + std::to_string(s.symbol) + "    " + orbel::reference::formatFixed(s.low, 8) +
           "    " + orbel::reference::formatFixed(s.width, 8) + "\n";
}

std::string write(orbel::TraceRowWriter& w, const orbel::DecodeStep& s)
{
    char row[orbel::kTraceRowCapacity];
    return std::string(row, orbel::writeTraceRow(w, s, row));
}

// Rows in the order given, each against its own expected text: step numbers
// that count up across a change of width, jumps, repeated and changed values.
TEST(TraceRow, EachRowAsIfFormattedAlone)
{
    constexpr double kInf = std::numeric_limits<double>::infinity();
    constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
    const std::vector<orbel::DecodeStep> steps = {
        {1, 0, 0.0, 0.6},        {2, 1, 0.36, 0.24},      {3, 1, 0.36, 0.24},       {9, 0, 0.36, 0.24},
        {10, 0, 0.36, 0.24},     {11, 1, 0.41184, 0.0},   {99, 1, 0.41184, 0.0},    {100, 1, 0.41184, 0.0},
        {101, 0, 0.41184, 0.0},  {999, 0, -0.0, 0.0},     {1000, 0, 0.0, 0.0},      {1001, 1, 1e300, kInf},
        {1002, 1, 1e300, -kInf}, {5, 0, 0.5, 0.00195312}, {kMax - 1, 1, 0.5, 0.5}, {kMax, 1, 0.5, 0.5},
        {-3, 0, 0.5, 0.5},       {0, 0, 0.5, 0.5},        {1, 0, 0.5, 0.5},
    };
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    for (const orbel::DecodeStep& s : steps) {
        EXPECT_EQ(write(w, s), expectedRow(s)) << "step " << s.step;
    }
}

TEST(TraceRow, WorkedExampleRows)
{
    orbel::TraceRowWriter w;
    orbel::startTraceRows(w);
    EXPECT_EQ(write(w, {1, 0, 0.0, 0.6}), " 1   0    0.00000000    0.60000000\n");
    EXPECT_EQ(write(w, {100, 1, 0.36, 0.24}), "100   1    0.36000000    0.24000000\n");
}

} // namespace
