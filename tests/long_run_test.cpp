// Long runs through the real tool: every row's step and symbol against a
// plain decoding loop of this test's own, and sampled rows and the last
// ones against the exact reference.
#include "decoder.h"
#include "support/expected_texts.h"
#include "support/fixed_reference.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>

namespace {

struct LongRun {
    int x;
    int xLength;
    int resultLength;
    double p0;
};

class LongRuns : public ::testing::TestWithParam<LongRun> {};

TEST_P(LongRuns, RowsAndBitsMatchAPlainDecoding)
{
    const LongRun r = GetParam();
    char answers[128];
    std::snprintf(answers, sizeof answers, "%d %d %d %.17g\n", r.x, r.xLength, r.resultLength, r.p0);
    orbel::testing::ToolOptions options;
    options.input = answers;
    options.timeoutMs = 110000;
    const orbel::testing::ToolRun run = orbel::testing::runTool(options);
    ASSERT_EQ(run.status, 0);
    std::istringstream tool(run.out);

    // The plain loop: the arithmetic written out once more, not the decoder's.
    const double p[2] = {r.p0, 1.0 - r.p0};
    const double q[2] = {0.0, r.p0};
    const double F = static_cast<double>(r.x) / static_cast<double>(1 << r.xLength);
    double low = 0.0;
    double width = 1.0;
    std::string bits;

    int step = 0;
    int checked = 0;
    bool inTrace = false;
    for (std::string text; std::getline(tool, text);) {
        text += '\n';
        if (!inTrace) {
            inTrace = text.rfind("F = ", 0) == 0;
            continue;
        }
        if (text.rfind(expected_text::kResultLength, 0) == 0) {
            break;
        }
        ++step;
        const int symbol = low + width * q[1] >= F ? 0 : 1;
        low = low + width * q[symbol];
        width = width * p[symbol];
        bits += static_cast<char>('0' + symbol);
        char head[32];
        std::snprintf(head, sizeof head, "%2d   %d    ", step, symbol);
        ASSERT_EQ(text.substr(0, std::string(head).size()), head) << "row " << step;
        if (step % 9973 == 1 || step > r.resultLength - 50) {
            ASSERT_EQ(text, std::string(head) + orbel::reference::formatFixed(low, 8) + "    " +
                                orbel::reference::formatFixed(width, 8) + "\n")
                << "row " << step;
            ++checked;
        }
    }
    ASSERT_EQ(step, r.resultLength);
    // The bits line, to the end of the output (no line end after it).
    std::string bitsLine;
    std::getline(tool, bitsLine, '\0');
    EXPECT_EQ(bitsLine, bits) << "the bits line differs from the rows' symbols";
    EXPECT_GT(checked, 50);
}

INSTANTIATE_TEST_SUITE_P(Runs, LongRuns,
                         ::testing::Values(LongRun{27, 6, 1000000, 0.6}, LongRun{1, 0, 1000000, 0.6},
                                           LongRun{341, 10, 1000000, 0.5}, LongRun{63, 6, 1200000, 0.035}));

} // namespace
