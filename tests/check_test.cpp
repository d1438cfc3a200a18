// orbel-check on tables as students hand them in: right ones, rounding
// slips, each kind of mistake, a follow-through, the decimal comma, rows
// missing or extra, lines it cannot read; each verdict written out. And its
// exact decimals on their own.
#include "decimal.h"

#include "support/sanitizers.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;
using orbel::testing::runTool;
using orbel::testing::ToolOptions;
using orbel::testing::ToolRun;

// orbel itself, given its answers.
ToolRun orbelRun(const std::string& answers)
{
    ToolOptions o;
    o.input = answers;
    return runTool(o);
}

// Runs the checker once with the table as its standard input and hands back its exit status and
// both streams. With no arguments the tool reads the table from that input; a file name in the
// arguments makes it read the file instead.
ToolRun check(const std::string& table, const std::vector<std::string>& arguments = {})
{
    ToolOptions o;
    o.program = ORBEL_CHECK_PATH;
    o.arguments = arguments;
    o.input = table;
    return runTool(o);
}

// The first line of the report when the table opens with 27 6 5 0.6. F is printed exactly: 27/64
// is 0.421875, with no rounding.
const std::string kAnswers = "Answers: x = 27, x length = 6, result length = 5, p(0) = 0.6; F = 27/2^6 = 0.421875\n";

TEST(Check, Tables)
{
    const struct {
        const char* name;
        std::string table;
        int status;
        std::string report; // after the answers line
    } cases[] = {
        {"right, eight decimals, with the bits",
         "27 6 5 0.6\n"
         "1 0 0.00000000 0.60000000\n2 1 0.36000000 0.24000000\n3 0 0.36000000 0.14400000\n"
         "4 0 0.36000000 0.08640000\n5 1 0.41184000 0.03456000\n01001\n",
         0,
         "Step 1: right\nStep 2: right\nStep 3: right\nStep 4: right\nStep 5: right\nBits: right\n"
         "Summary: 5 of 5 rows right; no mistake.\n"},
        {"right, as few decimals as each figure needs, blank lines and tabs",
         "27 6 5 0.6\n\n1\t0\t0\t0.6\n2 1 0.36 0.24\n3 0 0.36 0.144\n4 0 0.36 0.0864\n5 1 0.41184 0.03456\n",
         0, "Step 1: right\nStep 2: right\nStep 3: right\nStep 4: right\nStep 5: right\n"
            "Summary: 5 of 5 rows right; no mistake.\n"},
        {"rounding slips: 0.0864 to three decimals is 0.086, 0.03456 to two is 0.03",
         "27 6 5 0.6\n1 0 0 0.6\n2 1 0.36 0.24\n3 0 0.36 0.144\n4 0 0.36 0.087\n5 1 0.41 0.04\n", 0,
         "Step 1: right\nStep 2: right\nStep 3: right\n"
         "Step 4: right, a rounding slip, one unit in the last decimal: width 0.087 (orbel shows 0.086)\n"
         "Step 5: right, a rounding slip, one unit in the last decimal: width 0.04 (orbel shows 0.03)\n"
         "Summary: 5 of 5 rows right (2 with a rounding slip); no mistake.\n"},
        {"a wrong symbol, then rows that follow through from it",
         "27 6 5 0.6\n1 0 0 0.6\n2 0 0 0.36\n3 1 0.216 0.144\n4 1 0.3024 0.0576\n5 1 0.33696 0.02304\n00111\n", 1,
         "Step 1: right\n"
         "Step 2: a mistake in the symbol: from your row above, low 0 and width 0.6, the boundary is low + width x "
         "p(0) = 0 + 0.6 x 0.6 = 0.36; F = 0.421875 lies above it, so the symbol is 1\n"
         "Step 3: follows through: it is what the rule makes from your row above, low 0 and width 0.36 (orbel shows "
         "symbol 0, low 0.360, width 0.144)\n"
         "Step 4: follows through: it is what the rule makes from your row above, low 0.216 and width 0.144 (orbel "
         "shows symbol 0, low 0.3600, width 0.0864)\n"
         "Step 5: follows through: it is what the rule makes from your row above, low 0.3024 and width 0.0576 (orbel "
         "shows symbol 1, low 0.41184, width 0.03456)\n"
         "Bits: follows through: they are your rows' symbols (orbel decodes 01001)\n"
         "Summary: 1 of 5 rows right, 3 following through; 1 mistake, the first at step 2 (the symbol).\n"},
        {"a wrong low: symbol 1 starts at the boundary",
         "27 6 5 0.6\n1 0 0 0.6\n2 1 0.00 0.24\n", 1,
         "Step 1: right\n"
         "Step 2: a mistake in low: you wrote 0.00; symbol 1 takes the upper part, from the boundary: the boundary is "
         "low + width x p(0) = 0 + 0.6 x 0.6 = 0.36, so low is 0.36\n"
         "Step 3: a mistake in the table: it stops at step 2, and orbel takes 5 steps (the result length)\n"
         "Summary: 1 of 5 rows right; 2 mistakes, the first at step 2 (low).\n"},
        {"a wrong width: symbol 1 takes p(1) of it",
         "27 6 2 0.6\n1 0 0 0.6\n2 1 0.36 0.36\n", 1,
         "Step 1: right\n"
         "Step 2: a mistake in width: you wrote 0.36; symbol 1 takes p(1) of the width: 0.6 x 0.4 = 0.24, so width is "
         "0.24\n"
         "Summary: 1 of 2 rows right; 1 mistake, the first at step 2 (width).\n"},
        {"a row missing and a row too many",
         "27 6 3 0.6\n1 0 0 0.6\n3 0 0.36 0.144\n4 0 0.36 0.0864\n", 1,
         "Step 1: right\n"
         "Step 2: a mistake in the table: no row for step 2 (the next rows are checked from orbel's figures before "
         "them)\n"
         "Step 3: right\n"
         "Step 4: a mistake in the table's length: orbel takes 3 steps (the result length), and stops there\n"
         "Summary: 2 of 3 rows right; 2 mistakes, the first at step 2 (the table).\n"},
        {"bits that are neither orbel's nor the rows'",
         "27 6 2 0.6\n1 0 0 0.6\n2 1 0.36 0.24\n11\n", 1,
         "Step 1: right\nStep 2: right\nBits: a mistake: they differ from orbel's 01 at symbol 1\n"
         "Summary: 2 of 2 rows right; 1 mistake, the first at the bits.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = check(c.table);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "");
        const std::string answers = c.table.rfind("27 6 5 ", 0) == 0 ? kAnswers
                                                                     : "Answers: x = 27, x length = 6, result length = " +
                                                                           c.table.substr(5, 1) +
                                                                           ", p(0) = 0.6; F = 27/2^6 = 0.421875\n";
        EXPECT_EQ(r.out, answers + c.report);
    }
}

// A tie: F = 1/2 is the first boundary under p(0) = 0.5, and decodes 0.
TEST(Check, TheTieIsExplained)
{
    // Here F = 1/2 meets the boundary 0 + 1 x 0.5 exactly, so step 1 should be 0 and the table's 1
    // is the mistake. Step 2 is then judged from the student's low 0.5 and width 0.5: the boundary
    // is 0.75, F lies below it, and 0 with width 0.25 follows through.
    const ToolRun r = check("1 1 2 0.5\n1 1 0.5 0.5\n2 0 0.5 0.25\n");
    EXPECT_EQ(r.status, 1);
    // Orbel's figures are shown to as many decimals as the student wrote. Its low at step 2 is
    // 0.25, but the student's 0.5 has one decimal, so it appears as 0.3, the half going away from
    // zero; the width keeps two.
    EXPECT_EQ(r.out,
              "Answers: x = 1, x length = 1, result length = 2, p(0) = 0.5; F = 1/2^1 = 0.5\n"
              "Step 1: a mistake in the symbol: from the start, low 0 and width 1, the boundary is low + width x p(0) "
              "= 0 + 1 x 0.5 = 0.5; F = 0.5 equals it, and F at the boundary decodes 0 (symbol 0's part includes its "
              "upper end)\n"
              "Step 2: follows through: it is what the rule makes from your row above, low 0.5 and width 0.5 (orbel "
              "shows symbol 1, low 0.3, width 0.25)\n"
              "Summary: 0 of 2 rows right, 1 following through; 1 mistake, the first at step 1 (the symbol).\n");
}

// Tables that an earlier checker passed or blamed wrongly: each is a mistake
// now, put where it is.
TEST(Check, NoWrongTablePasses)
{
    const struct {
        const char* name;
        std::string table;
        std::string report; // after the answers line
    } cases[] = {
        {"low not moved at step 2, written without decimals",
         "27 6 5 0.6\n1 0 0 0.6\n2 1 0 0.24\n3 1 0.144 0.096\n4 1 0.2016 0.0384\n5 1 0.22464 0.01536\n",
         "Step 1: right\n"
         "Step 2: a mistake in low: too few decimals: you wrote 0, and orbel's low 0.36 needs at least 1 decimal to "
         "be seen\n"
         "Step 3: follows through: it is what the rule makes from your row above, low 0 and width 0.24 (orbel shows "
         "symbol 0, low 0.360, width 0.144)\n"
         "Step 4: follows through: it is what the rule makes from your row above, low 0.144 and width 0.096 (orbel "
         "shows symbol 0, low 0.3600, width 0.0864)\n"
         "Step 5: follows through: it is what the rule makes from your row above, low 0.2016 and width 0.0384 (orbel "
         "shows symbol 1, low 0.41184, width 0.03456)\n"
         "Summary: 1 of 5 rows right, 3 following through; 1 mistake, the first at step 2 (low).\n"},
        {"every figure a whole number",
         "27 6 5 0.6\n1 0 0 1\n2 1 0 0\n3 0 0 0\n4 0 0 0\n5 1 0 0\n",
         "Step 1: a mistake in width: too few decimals: you wrote 1, and orbel's width 0.6 needs at least 1 decimal to "
         "be seen\n"
         "Step 2: a mistake in low: too few decimals: you wrote 0, and the rule's low 0.6 needs at least 1 decimal to "
         "be seen\n"
         "Step 3: follows through: it is what the rule makes from your row above, low 0 and width 0 (orbel shows "
         "symbol 0, low 0.36, width 0.144)\n"
         "Step 4: follows through: it is what the rule makes from your row above, low 0 and width 0 (orbel shows "
         "symbol 0, low 0.36, width 0.0864)\n"
         "Step 5: follows through: it is what the rule makes from your row above, low 0 and width 0 (orbel shows "
         "symbol 1, low 0.41184, width 0.03456)\n"
         "Summary: 0 of 5 rows right, 3 following through; 2 mistakes, the first at step 1 (width).\n"},
        {"a symbol decided by the student's own rounding",
         "3 5 5 0.5\n1 0 0.00 0.50\n2 0 0.00 0.25\n3 0 0.00 0.13\n4 1 0.06 0.06\n5 1 0.09 0.03\n00011\n",
         "Step 1: right\nStep 2: right\nStep 3: right\nStep 4: right\n"
         "Step 5: a mistake in the symbol: your figures, rounded to 2 decimals, cannot tell: the boundary from your "
         "row above, 0.06 + 0.06 x 0.5 = 0.09, and F = 0.09375 differ by less than the rounding; carry more "
         "decimals (orbel's symbol is 0)\n"
         "Bits: follows through: they are your rows' symbols (orbel decodes 00010)\n"
         "Summary: 4 of 5 rows right; 1 mistake, the first at step 5 (the symbol).\n"},
        {"the symbol right, the width wrong: the width is blamed",
         "3 5 5 0.5\n1 0 0.00 0.50\n2 0 0.00 0.25\n3 0 0.00 0.13\n4 1 0.06 0.06\n5 0 0.06 0.05\n",
         "Step 1: right\nStep 2: right\nStep 3: right\nStep 4: right\n"
         "Step 5: a mistake in width: you wrote 0.05; symbol 0 takes p(0) of the width: 0.06 x 0.5 = 0.03, so width "
         "is 0.03\n"
         "Summary: 4 of 5 rows right; 1 mistake, the first at step 5 (width).\n"},
        {"rounding carried on, two units from orbel's",
         "2 2 5 0.5\n1 0 0.00 0.50\n2 1 0.25 0.25\n3 1 0.38 0.13\n4 1 0.45 0.07\n5 1 0.49 0.04\n",
         "Step 1: right\nStep 2: right\nStep 3: right\n"
         "Step 4: right, a rounding slip, one unit in the last decimal: low 0.45 (orbel shows 0.44) and width 0.07 "
         "(orbel shows 0.06)\n"
         "Step 5: a mistake in low: you wrote 0.49, what the rule makes from your rounded row above, but orbel's low "
         "is 0.46875, 0.47 at 2 decimals: the rounding of the rows above has carried on; carry more decimals\n"
         "Summary: 4 of 5 rows right (1 with a rounding slip); 1 mistake, the first at step 5 (low).\n"},
        {"low and width exchanged",
         "27 6 1 0.6\n1 0 0.6 0\n",
         "Step 1: a mistake in low and width: they are exchanged: you wrote low 0.6 and width 0, and orbel's low is 0 "
         "and its width 0.6\n"
         "Summary: 0 of 1 row right; 1 mistake, the first at step 1 (low and width).\n"},
        {"the upper end in place of the width",
         "27 6 2 0.6\n1 0 0 0.6\n2 1 0.36 0.6\n",
         "Step 1: right\n"
         "Step 2: a mistake in width: this looks like low and high: you wrote 0.6, the interval's upper end, low + "
         "width, where orbel's rows give the width, 0.24\n"
         "Summary: 1 of 2 rows right; 1 mistake, the first at step 2 (width).\n"},
        {"bits that stop short",
         "27 6 2 0.6\n1 0 0 0.6\n2 1 0.36 0.24\n0\n",
         "Step 1: right\nStep 2: right\n"
         "Bits: a mistake: they differ from orbel's 01 at symbol 2 (1 written, 2 decoded)\n"
         "Summary: 2 of 2 rows right; 1 mistake, the first at the bits.\n"},
        {"the start as a row, a row twice, a row back, bits with blanks",
         "27 6 3 0.6\n0 0 0 1\n1 0 0 0.6\n2 1 0.36 0.24\n2 1 0.36 0.24\n1 0 0 0.6\n3 0 0.36 0.144\n0 1 0\n",
         "Note: line 2 is the start, low 0 and width 1, before step 1\n"
         "Step 1: right\nStep 2: right\n"
         "Step 2: a mistake in the table: a second row for step 2 (the first is checked, this one is not)\n"
         "Step 1: a mistake in the table: a row for step 1 after step 2: the steps go up one at a time (it is not "
         "checked)\n"
         "Step 3: right\nBits: right\n"
         "Summary: 3 of 3 rows right; 2 mistakes, the first at step 2 (the table).\n"},
        {"a start that is not the start", "27 6 1 0.6\n0 0 0 0.6\n1 0 0 0.6\n",
         "Step 0: a mistake in the start: you wrote low 0 and width 0.6; before step 1 the interval is low 0 and "
         "width 1\n"
         "Step 1: right\n"
         "Summary: 1 of 1 row right; 1 mistake, the first at step 0 (the start).\n"},
        {"a width with too few decimals is not taken for the upper end",
         "845 12 4 0.55\n1 0 0.0 0.6\n2 0 0.0 0.3\n3 1 0.2 0.1\n4 0 0.2 0.1\n",
         "Step 1: right\nStep 2: right\nStep 3: right\n"
         "Step 4: a mistake in width: too few decimals: you wrote 0.1, and orbel's width 0.07486875 needs at least 2 "
         "decimals to be seen\n"
         "Summary: 3 of 4 rows right; 1 mistake, the first at step 4 (width).\n"},
        {"a low past any figure's size", "27 6 2 0.6\n1 0 " + std::string(64, '9') + " 2\n2 1 0 0\n",
         "Step 1: a mistake in low: you wrote " + std::string(64, '9') +
             "; symbol 0 takes the lower part, so low stays that of the start: 0\n"
             "Step 2: a mistake in low: too few decimals: you wrote 0, and orbel's low 0.36 needs at least 1 decimal to be "
             "seen\n"
             "Summary: 0 of 2 rows right; 2 mistakes, the first at step 1 (low).\n"},
        {"rows missing, the bits orbel's",
         "27 6 5 0.6\n1 0 0 0.6\n4 0 0.36 0.0864\n5 1 0.41184 0.03456\n01001\n",
         "Step 1: right\n"
         "Step 2: a mistake in the table: no row for steps 2 to 3 (the next rows are checked from orbel's figures "
         "before them)\n"
         "Step 4: right\nStep 5: right\nBits: right\n"
         "Summary: 3 of 5 rows right; 1 mistake, the first at step 2 (the table).\n"},
        {"rows missing, the bits the rows' own, orbel's where no row was written",
         "27 6 5 0.6\n1 1 0.6 0.4\n4 0 0.36 0.0864\n5 1 0.41184 0.03456\n11001\n",
         "Step 1: a mistake in the symbol: from the start, low 0 and width 1, the boundary is low + width x p(0) = 0 "
         "+ 1 x 0.6 = 0.6; F = 0.421875 lies below it, so the symbol is 0\n"
         "Step 2: a mistake in the table: no row for steps 2 to 3 (the next rows are checked from orbel's figures "
         "before them)\n"
         "Step 4: right\nStep 5: right\n"
         "Bits: follows through: they are your rows' symbols (orbel decodes 01001)\n"
         "Summary: 2 of 5 rows right; 2 mistakes, the first at step 1 (the symbol).\n"},
        {"bits where orbel decodes none", "27 6 0 0.6\n01\n",
         "Bits: a mistake: orbel decodes no symbol (the result length is 0)\n"
         "Summary: 0 of 0 rows right; 1 mistake, the first at the bits.\n"},
        {"a wrong start, followed through",
         "27 6 2 0.6\n0 0 0 0.5\n1 0 0 0.3\n2 1 0.18 0.12\n",
         "Step 0: a mistake in the start: you wrote low 0 and width 0.5; before step 1 the interval is low 0 and "
         "width 1\n"
         "Step 1: follows through: it is what the rule makes from your start, low 0 and width 0.5 (orbel shows "
         "symbol 0, low 0, width 0.6)\n"
         "Step 2: follows through: it is what the rule makes from your row above, low 0 and width 0.3 (orbel shows "
         "symbol 1, low 0.36, width 0.24)\n"
         "Summary: 0 of 2 rows right, 2 following through; 1 mistake, the first at step 0 (the start).\n"},
        {"bits with blanks, as many as a row has entries, after the last row",
         "52 6 4 0.6\n1 1 0.6 0.4\n2 0 0.6 0.24\n3 1 0.744 0.096\n4 1 0.8016 0.0384\n1 0 1 1\n",
         "Step 1: right\nStep 2: right\nStep 3: right\nStep 4: right\nBits: right\n"
         "Summary: 4 of 4 rows right; no mistake.\n"},
        {"more decimals than orbel prints: compared at its 8",
         "15 4 2 0.7\n1 1 0.7 0.3\n2 1 0.910000005 0.09000000000000000\n",
         "Step 1: right\n"
         "Step 2: right, a rounding slip, one unit in the last decimal: low 0.910000005, 0.91000001 at 8 decimals "
         "(orbel shows 0.91000000)\n"
         "Summary: 2 of 2 rows right (1 with a rounding slip); no mistake.\n"},
        {"no rows at all", "27 6 5 0.6\n",
         "Step 1: a mistake in the table: it has no rows, and orbel takes 5 steps (the result length)\n"
         "Summary: 0 of 5 rows right; 1 mistake, the first at step 1 (the table).\n"},
        {"the longest result, its last row alone", "27 6 2147483647 0.6\n2147483647 1 0.421875 0\n",
         "Step 1: a mistake in the table: no row for steps 1 to 2147483646 (the next rows are checked from orbel's "
         "figures before them)\n"
         "Step 2147483647: right\n"
         "Summary: 1 of 2147483647 rows right; 1 mistake, the first at step 1 (the table).\n"},
        {"the longest result, no rows, a bit", "27 6 2147483647 0.6\n0\n",
         "Step 1: a mistake in the table: it has no rows, and orbel takes 2147483647 steps (the result length)\n"
         "Bits: a mistake: they differ from orbel's symbols at symbol 2 (1 written, 2147483647 decoded)\n"
         "Summary: 0 of 2147483647 rows right; 2 mistakes, the first at step 1 (the table).\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = check(c.table);
        EXPECT_EQ(r.status, c.report.find("; no mistake.") == std::string::npos ? 1 : 0);
        EXPECT_EQ(r.err, "");
        const std::string answersText = r.out.substr(0, r.out.find('\n') + 1);
        EXPECT_EQ(answersText.rfind("Answers: ", 0), 0u);
        EXPECT_EQ(r.out.substr(answersText.size()), c.report);
    }
}

// A figure written as orbel prints it is right, even where it shows only
// zeros; the same width with fewer decimals cannot be checked.
TEST(Check, OrbelsEightDecimalsAlwaysCount)
{
    const ToolRun trace = orbelRun("27\n6\n32\n0.5\n");
    std::string rows;
    std::size_t at = 0;
    while ((at = trace.out.find("\n", at)) != std::string::npos && at + 1 < trace.out.size()) {
        const std::size_t end = trace.out.find('\n', at + 1);
        const std::string line = trace.out.substr(at + 1, end - at - 1);
        if (line.find("    0.") != std::string::npos) {
            rows += line + "\n";
        }
        at = end;
    }
    ASSERT_NE(rows.find("30   1    0.42187500    0.00000000\n"), std::string::npos) << trace.out;
    const ToolRun r = check("27 6 32 0.5\n" + rows);
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Summary: 32 of 32 rows right; no mistake.\n"), std::string::npos) << r.out;
    const ToolRun shortRow = check("1 1 1 0.25\n1 1 0.3 0.8\n");
    EXPECT_EQ(shortRow.status, 0) << shortRow.out;
    const ToolRun zeros = check("27 6 32 0.5\n" + rows.substr(0, rows.find("29 ")) + "29 1 0.421875 0.0000000\n");
    EXPECT_EQ(zeros.status, 1);
    EXPECT_NE(zeros.out.find("Step 29: a mistake in width: too few decimals: you wrote 0.0000000, and orbel's width "
                             "0.00000000 needs all 8 decimals that orbel prints to be seen\n"),
              std::string::npos)
        << zeros.out;
}

// What orbel's prompts take, orbel's own lines and files of other editors.
TEST(Check, ReadsWhatOrbelReads)
{
    const std::string rows = "1 0 0 0.6\n2 1 0.36 0.24\n";
    const std::string right = "Step 1: right\nStep 2: right\nSummary: 2 of 2 rows right; no mistake.\n";
    const struct {
        const char* name;
        std::string table;
        std::string out;
    } cases[] = {
        {"leading zeros and signs", "0000000000027 +6 00002 +.6\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = +.6; F = 27/2^6 = 0.421875\n" + right},
        {"an exponent", "27 6 2 6e-1\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 6e-1; F = 27/2^6 = 0.421875\n" + right},
        {"one answer per line, as orbel-encode --answers prints them", "27\n6\n2\n0.6\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"a UTF-8 byte-order mark, as Notepad writes", "\xEF\xBB\xBF"
                                                       "27 6 2 0.6\r\n1 0 0 0.6\r\n2 1 0,36 0,24\r\n",
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"a header of words", "27 6 2 0.6\nStep  Symbol  Low  Width\n\xD0\xA8\xD0\xB0\xD0\xB3 x\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n"
         "Note: line 2 is no row, and is passed over: `Step  Symbol  Low  Width`\n"
         "Note: line 3 is no row, and is passed over: `\xD0\xA8\xD0\xB0\xD0\xB3 x`\n" +
             right},
        {"p(0) with a comma before any digit", "27 6 2 ,6\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = ,6; F = 27/2^6 = 0.421875\n"
         "Note: orbel itself reads p(0) with a point only: type .6 there, as ,6 is no number to it (it asks again).\n" +
             right},
        {"more decimals than a double holds: its exact value, and the exact arithmetic",
         "27 6 2 0.6\n1 0 0 0.59999999999999997780\n2 1 0.36000000000000000000 0.24000000000000000000\n",
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"no-break spaces between the columns, as a web page copies them",
         "27 6 2 0.6\n1 0 0 0.6\n\xC2\xA0"
         "2\xC2\xA0"
         "1 0.36\xE2\x80\xAF"
         "0.24\n",
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"other blanks: a thin space, an ideographic space, ANSI's no-break space; a comment after a row",
         "27 6 2 0.6\n1\xE2\x80\x89"
         "0 0 0.6\n2\xE3\x80\x80"
         "1 0.36\xA0"
         "0.24 # my row\n",
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"figures with an exponent, as a program prints them", "27 6 2 0.6\n1 0 0 6e-1\n2 1 3.6e-1 2.4E-01\n",
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n" + right},
        {"blanks and a comment longer than a row", "27 6 2 0.6\n" + std::string(5000, ' ') + "\n#" + std::string(5000, '-') + "\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n"
         "Note: line 3 is no row, and is passed over: `#" +
             std::string(59, '-') + "...`\n" + right},
        {"a comment", "27 6 2 0.6\n# worked on 5 January\n" + rows,
         "Answers: x = 27, x length = 6, result length = 2, p(0) = 0.6; F = 27/2^6 = 0.421875\n"
         "Note: line 2 is no row, and is passed over: `# worked on 5 January`\n" +
             right},
        {"x typed in binary", "011011 6 1 0.6\n1 1 0.6 0.4\n",
         "Answers: x = 11011, x length = 6, result length = 1, p(0) = 0.6; F = 11011/2^6 = 172.046875\n"
         "Note: x = 11011 is not below 2^6, so F = 172.046875 is not below 1, where no code lies: x is the code's "
         "value in decimal (011011 looks like binary).\n"
         "Step 1: right\nSummary: 1 of 1 row right; no mistake.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = check(c.table);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.status, 0);
    }
}

// orbel's whole run under its answers is a table: its banner, prompts,
// model, F and result lines are passed over, its rows and bits checked;
// and orbel-encode's answers, one per line, begin one.
TEST(Check, OrbelsOwnRunIsATable)
{
    const ToolRun run = orbelRun("27\n6\n5\n0.6\n");
    ASSERT_EQ(run.status, 0);
    const ToolRun r = check("27 6 5 0.6\n" + run.out);
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.err, "");
    EXPECT_NE(r.out.find("Note: line 2 is no row, and is passed over: `Orbel 1.0 - binary arithmetic decoder`\n"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("Step 5: right\nNote: line 12 is no row, and is passed over: `Result: Length: 5; Bits:`\n"
                         "Bits: right\nSummary: 5 of 5 rows right; no mistake.\n"),
              std::string::npos)
        << r.out;
    ToolOptions encode;
    encode.program = ORBEL_ENCODE_PATH;
    encode.arguments = {"--answers", "01001", "0.6"};
    const ToolRun answers = runTool(encode);
    ASSERT_EQ(answers.status, 0);
    const ToolRun table = check(answers.out + "1 0 0 0.6\n2 1 0.36 0.24\n3 0 0.36 0.144\n4 0 0.36 0.0864\n"
                                              "5 1 0.41184 0.03456\n01001\n");
    EXPECT_EQ(table.status, 0) << answers.out << table.out;
}

// The decimal comma, on every line: read, and orbel's own need of the point
// said.
TEST(Check, TheDecimalComma)
{
    // The comma appears in the answers as well as in the rows, so both ways of reading a number
    // are covered.
    const ToolRun r = check("27 6 2 0,6\n1 0 0 0,6\n2 1 0,36 0,24\n");
    // The note about the comma is advice and not a mistake, so the status stays 0.
    EXPECT_EQ(r.status, 0);
    // p(0) is echoed as typed, 0,6, while F, which the tool works out itself, is written with a
    // point.
    EXPECT_EQ(r.out, "Answers: x = 27, x length = 6, result length = 2, p(0) = 0,6; F = 27/2^6 = 0.421875\n"
                     "Note: orbel itself reads p(0) with a point only: type 0.6 there, as 0,6 reads as 0.\n"
                     "Step 1: right\nStep 2: right\nSummary: 2 of 2 rows right; no mistake.\n");
}

// Input it cannot read: the line, the entry and what was expected there, on
// standard error, status 2; the verdicts of the lines before it stay whole
// on standard output.
TEST(Check, InputItCannotRead)
{
    const std::string row1 = kAnswers + "Step 1: right\n";
    const struct {
        std::string table;
        std::vector<std::string> arguments;
        std::string line;
        std::string out;
    } cases[] = {
        {"", {}, "standard input: empty; it should begin with orbel's four answers, x, x length, result length and "
                 "p(0), such as 27 6 5 0.6 (or one per line)",
         ""},
        {"\n\n", {}, "standard input: empty; it should begin with orbel's four answers, x, x length, result length "
                     "and p(0), such as 27 6 5 0.6 (or one per line)",
         ""},
        {"27 6 5\n", {}, "standard input: it ends after 3 answers; it should begin with orbel's four answers, x, x "
                         "length, result length and p(0), such as 27 6 5 0.6 (or one per line)",
         ""},
        {"27 6 5 0.6 1\n", {}, "standard input: line 1: expected orbel's four answers, x, x length, result length "
                               "and p(0), such as 27 6 5 0.6 (or one per line); found 5 entries",
         ""},
        {"27 6 5 0.6 1 0 0 0.6 2\r\n", {}, "standard input: line 1: expected orbel's four answers, x, x length, "
                                           "result length and p(0), such as 27 6 5 0.6 (or one per line); found more "
                                           "than 8 entries",
         ""},
        {"27.5 6 5 0.6\n", {}, "standard input: line 1: x `27.5` is not a whole number, such as 27", ""},
        {"27 6 99999999999 0.6\n", {}, "standard input: line 1: result length `99999999999` is out of orbel's "
                                       "range, a whole number from -2147483648 to 2147483647",
         ""},
        {"27 1101 5 0.6\n", {}, "standard input: line 1: x length 1101: the check takes an x length from 0 to 1100", ""},
        {"27 6 -1 0.6\n", {}, "standard input: line 1: result length -1: a table has a result length of 0 or more", ""},
        {"27 6 5 0.6x\n", {}, "standard input: line 1: p(0) `0.6x` is not a number, such as 0.6", ""},
        {"27 6 5 1.5\n", {}, "standard input: line 1: p(0) `1.5` is no probability: the check takes p(0) from 0 to 1", ""},
        {"27 6 5 0." + std::string(70, '1') + "\n", {}, "standard input: line 1: p(0) `0.1111111111111111111111111111111111111111111111111111111111...` has, "
                                                        "written out, more than 64 digits before or after the point, the most the check takes",
         ""},
        {"27 6 2 1e-300\n", {}, "standard input: line 1: p(0) `1e-300` has, written out, more than 64 digits before "
                                "or after the point, the most the check takes",
         ""},
        {"27\n6\nfive\n0.6\n1 0 0 0.6\n", {}, "standard input: line 3: expected the result length, such as 5; found `five`", ""},
        {"27 6 5 0.6\n1 0 0 0.6\n2 x 0.36 0.24\n", {}, "standard input: line 3: the symbol `x` is neither 0 nor 1", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n2 1 0.36 0,0864x\n", {}, "standard input: line 3: the width `0,0864x` is not a number, such as 0.24", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n2 1 0..36 0.24\n", {}, "standard input: line 3: the low `0..36` is not a number, such as 0.36", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n2 1 0.36 0." + std::string(65, '2') + "\n", {}, "standard input: line 3: the width `0.2222222222222222222222222222222222222222222222222222222222...` has "
                                                                                 "more than 64 digits before or after the point",
         row1},
        {"27 6 5 0.6\n1 0 0 0.6\n2.0 1 0.36 0.24\n", {}, "standard input: line 3: the step `2.0` is not a whole number, such as 2", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n-1 1 0.36 0.24\n", {}, "standard input: line 3: the step `-1` is no step: steps go from 1 to 2147483647 (0 for the start)", row1},
        {"27 6 5 0.6\n1 0 0 0.6 0.1\n", {}, "standard input: line 2: expected a row of four entries, the step, the symbol (0 or 1), low and width, such "
                                            "as 2 1 0.36 0.24 (or, last, the bits, such as 01001); this line has 5",
         kAnswers},
        {"27 6 5 0.6\n1 0 0 0.6\n01\n2 1 0.36 0.24\n", {}, "standard input: line 4: the bits (line 3) come last: nothing but blank lines may follow them", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n" + std::string(5000, '0') + " 1 2\n", {}, "standard input: line 3: the bits hold `2` at place 5002: only 0 and 1, as in 01001", row1},
        {"27 6 5 0.6\n1 0 0 0.6\nBits: 01001\n", {}, "standard input: line 3: `Bits: 01001` begins with a word and holds figures: write the answers, the rows "
                                                     "and the bits as numbers alone, such as 2 1 0.36 0.24 (a line of words alone is passed over)",
         row1},
        {"x: 27\nlength: 6\nn: 1\np0: 0.6\n1 1 0 0.4\n", {}, "standard input: line 1: `x: 27` begins with a word and holds figures: write the answers, the rows and the "
                                                             "bits as numbers alone, such as 2 1 0.36 0.24 (a line of words alone is passed over)",
         ""},
        {"Orbel 1.0 - binary arithmetic decoder\n27 6 5 0.6\n", {}, "standard input: line 1: this is orbel's own output, `Orbel 1.0 - binary arithmetic decoder`; the table "
                                                                    "begins with the four answers typed into orbel, such as 27 6 5 0.6",
         ""},
        {"27\n6\n5x\n0.6\n", {}, "standard input: line 3: result length `5x` is not a whole number, such as 5", ""},
        {"27 6 2 0.6\r1 0 0 0.6\r", {}, "standard input: line 1: its lines end in a carriage return alone (as on old Macs): save the table with "
                                        "line feeds (LF or CR LF)",
         ""},
        {"27 6 5 0.6\n1 0 0 0.6\n2 1 0.36 " + std::string(5000, '1') + "\n", {}, "standard input: line 3: longer than 4096 bytes, and not the bits: expected a row, such as 2 1 0.36 0.24", row1},
        {"27 6 5 0.6\n1 0 0 0.6\n" + std::string(5000, ' ') + "2 1 0.36 0.24\n", {},
         "standard input: line 3: longer than 4096 bytes, and not the bits: expected a row, such as 2 1 0.36 0.24",
         row1},
        {"27 6 5 0.6\n1 0 0 0.6\nStep" + std::string(5000, ' ') + "\n", {}, "standard input: line 3: longer than 4096 bytes, and not the bits: expected a row, such as 2 1 0.36 0.24", row1},
        {"27 6 5 0.6\n1 0\0 0 0.6\n"s, {}, "standard input: line 2: a NUL byte: the table looks like UTF-16 text (as PowerShell's > writes it); save it "
                                           "as UTF-8 or ANSI text (Out-File -Encoding utf8, or Notepad's Save as)",
         kAnswers},
        {"\xFF\xFE"
         "2\0"
         "7\0"s,
         {},
         "standard input: line 1: the table is UTF-16 text (as PowerShell's > writes it); save it as UTF-8 or ANSI "
         "text (Out-File -Encoding utf8, or Notepad's Save as)",
         ""},
        {"", {"/nonexistent/table.txt"}, "cannot read /nonexistent/table.txt: No such file or directory", ""},
        {"", {"--frob"}, "unknown option '--frob' (orbel-check [FILE]; --help says more)", ""},
        {"", {"a", "b"}, "one table at a time: orbel-check [FILE]", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table + (c.arguments.empty() ? "" : c.arguments[0]));
        const ToolRun r = check(c.table, c.arguments);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "orbel-check: " + c.line + "\n");
    }
}

TEST(Check, StreamFailures)
{
    // A table with no mistake, which would end with status 0, so a status of 2 below can come only
    // from the failing output.
    const std::string table = "27 6 1 0.6\n1 0 0 0.6\n";
    ToolOptions full;
    full.program = ORBEL_CHECK_PATH;
    full.input = table;
    full.outputKind = orbel::testing::OutputKind::devFull;
    const ToolRun f = runTool(full);
    EXPECT_EQ(f.status, 2);
    EXPECT_EQ(f.err, "orbel-check: cannot write the output: No space left on device\n");
    // Copied from the options above, so the help text meets the same full device: its output has
    // to be checked too, not just the report's.
    ToolOptions help = full;
    help.arguments = {"--help"};
    const ToolRun h = runTool(help);
    EXPECT_EQ(h.status, 2);
    EXPECT_EQ(h.err, "orbel-check: cannot write the output: No space left on device\n");
    // Both ways a closed pipe can show itself: as the signal that ends the process, or as a write
    // that fails.
    for (const bool signal : {true, false}) {
        ToolOptions gone = full;
        gone.outputKind = orbel::testing::OutputKind::brokenPipe;
        gone.pipeSignal = signal;
        const ToolRun g = runTool(gone);
        // 128 plus the signal number is the shell's way of reporting a death by signal: 141 where
        // SIGPIPE is 13.
        EXPECT_EQ(g.status, signal ? 128 + SIGPIPE : 2);
        // Unlike a full device, a reader that has gone away is not reported on standard error.
        EXPECT_EQ(g.err, "");
    }
}

// orbel's rows of a heavy trace (every row differs), as its own run prints
// them, and its bits line.
struct Trace {
    std::string rows;
    std::string bits;
};

Trace heavyTrace(int steps)
{
    const ToolRun run = orbelRun("1073741823\n30\n" + std::to_string(steps) + "\n1e-7\n");
    Trace t;
    std::size_t at = run.out.find("\n 1   ");
    const std::size_t end = run.out.find("Result: ");
    if (at == std::string::npos || end == std::string::npos) {
        ADD_FAILURE() << run.out.substr(0, 500);
        return t;
    }
    t.rows = run.out.substr(at + 1, end - at - 1);
    t.bits = run.out.substr(run.out.find('\n', end) + 1);
    return t;
}

// The same rows as a student writes them: one blank between the entries.
std::string studentRows(const std::string& rows)
{
    std::string out;
    std::size_t at = 0;
    while (at < rows.size()) {
        const std::size_t end = rows.find('\n', at);
        std::string line = rows.substr(at, end - at);
        std::string plain;
        for (std::size_t i = 0; i < line.size(); ++i) {
            if (line[i] != ' ' || (!plain.empty() && plain.back() != ' ')) {
                plain += line[i];
            }
        }
        out += plain + "\n";
        at = end + 1;
    }
    return out;
}

std::string rightLines(int from, int to)
{
    std::string lines;
    for (int i = from; i <= to; ++i) {
        lines += "Step " + std::to_string(i) + ": right\n";
    }
    return lines;
}

// A long table is checked as it is read: a line it cannot read after
// thousands of rows leaves every verdict before it whole; a bits line of any
// length is compared as it comes.
TEST(Check, LongTables)
{
    const Trace trace = heavyTrace(100000);
    ASSERT_EQ(trace.bits.size(), 100000u); // the last line, without a line end
    const std::string answers = "1073741823 30 100000 1e-7\n";
    const std::string answersLine = "Answers: x = 1073741823, x length = 30, result length = 100000, p(0) = 1e-7; F = "
                                    "1073741823/2^30 = 0.999999999068677425384521484375\n";
    const std::string first5000 = trace.rows.substr(0, trace.rows.find("\n5001 ") + 1);
    for (const std::string& rows : {first5000, studentRows(first5000)}) {
        const ToolRun r = check(answers + rows + "5001 1 0.99999999 0.0000x\n");
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.err, "orbel-check: standard input: line 5002: the width `0.0000x` is not a number, such as 0.24\n");
        EXPECT_TRUE(r.out == answersLine + rightLines(1, 5000)) << r.out.size();
    }
    const std::string summary = "Summary: 100000 of 100000 rows right; no mistake.\n";
    const ToolRun whole = check(answers + trace.rows + trace.bits);
    EXPECT_EQ(whole.status, 0);
    EXPECT_TRUE(whole.out == answersLine + rightLines(1, 100000) + "Bits: right\n" + summary) << whole.out.size();
    std::string flipped = trace.bits;
    flipped[69999] = flipped[69999] == '0' ? '1' : '0';
    const ToolRun wrong = check(answers + studentRows(trace.rows) + flipped);
    EXPECT_EQ(wrong.status, 1);
    EXPECT_TRUE(wrong.out == answersLine + rightLines(1, 100000) +
                                 "Bits: a mistake: they differ from orbel's symbols at symbol 70000\n"
                                 "Summary: 100000 of 100000 rows right; 1 mistake, the first at the bits.\n")
        << wrong.out.substr(wrong.out.size() - 300);
}

// The limits a system sets: the file-size limit is told as a failed write;
// memory that runs out, wherever it does, is one line and status 2, never an
// abort.
TEST(Check, ResourceLimits)
{
    const Trace trace = heavyTrace(5000);
    const std::string table = "1073741823 30 5000 1e-7\n" + trace.rows;
    ToolOptions limited;
    limited.program = ORBEL_CHECK_PATH;
    limited.input = table;
    limited.outputKind = orbel::testing::OutputKind::file;
    limited.fileSizeLimit = 10000;
    ASSERT_NE(std::signal(SIGXFSZ, SIG_DFL), SIG_ERR); // what the tool inherits
    const ToolRun f = runTool(limited);
    EXPECT_EQ(f.status, 2) << "not 128 + SIGXFSZ";
    EXPECT_EQ(f.err, "orbel-check: cannot write the output: File too large\n");

    // The sanitizers' runtime maps terabytes of shadow memory at start.
    if (orbel::testing::kUnderAddressSanitizer) {
        GTEST_SKIP() << "the sanitizers' runtime needs more address space than the limits tried";
    }
    ToolOptions o;
    o.program = ORBEL_CHECK_PATH;
    o.input = table;
    const ToolRun full = runTool(o);
    ASSERT_EQ(full.status, 0);
    int outOfMemory = 0;
    int done = 0;
    for (long long kib = 4000; kib <= 12000; kib += 20) {
        o.addressSpaceLimit = kib * 1024;
        const ToolRun r = runTool(o);
        SCOPED_TRACE(kib);
        if (r.status == 127 && r.out.empty()) {
            continue; // the system's loader could not start the program (its own status)
        }
        if (r.status == 2) {
            ++outOfMemory;
            EXPECT_EQ(r.err, "orbel-check: out of memory\n");
            EXPECT_EQ(full.out.rfind(r.out, 0), 0u) << "what was written is the start of the report";
            EXPECT_TRUE(r.out.empty() || r.out.back() == '\n') << "in whole lines";
        } else {
            ++done;
            EXPECT_EQ(r.status, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == full.out);
        }
    }
    // Between the loader's limit and enough, some limit lets the program
    // start but not allocate: the ending was met for real.
    EXPECT_GT(outOfMemory, 0);
    EXPECT_GT(done, 0);
}

TEST(Check, HelpAndVersion)
{
    const ToolRun h = check("", {"--help"});
    EXPECT_EQ(h.status, 0);
    // Searching backwards from position 0 can match only at the very start, so this tests the
    // prefix and leaves the rest of the help text free to change.
    EXPECT_EQ(h.out.rfind("Usage: orbel-check [FILE]\n", 0), 0u);
    const ToolRun v = check("", {"--version"});
    EXPECT_EQ(v.out, "orbel-check " ORBEL_VERSION "\n");
}

orbel::Decimal decimal(const std::string& text)
{
    const orbel::DecimalRead r = orbel::readDecimal(text.data(), text.size(), true);
    EXPECT_EQ(r.form, orbel::DecimalForm::number) << text;
    return r.value;
}

TEST(Decimal, Arithmetic)
{
    const orbel::Decimal a = decimal("0,36");
    const orbel::Decimal b = decimal("-1.5");
    EXPECT_EQ(orbel::decimalText(orbel::add(a, b), 2), "-1.14");
    EXPECT_EQ(orbel::decimalText(orbel::multiply(a, b), 3), "-0.540");
    EXPECT_EQ(orbel::decimalText(orbel::subtract(b, b), 1), "0.0");
    // An exact half goes away from zero, on both sides.
    EXPECT_EQ(orbel::decimalText(decimal("0.125"), 2), "0.13");
    EXPECT_EQ(orbel::decimalText(decimal("-0.125"), 2), "-0.13");
    EXPECT_EQ(orbel::decimalText(decimal("-0.125"), 0), "0"); // no sign on a zero
    EXPECT_EQ(orbel::decimalText(orbel::dyadicDecimal(27, 6), 6), "0.421875");
    EXPECT_EQ(orbel::decimalText(orbel::dyadicDecimal(1, 30), 30), "0.000000000931322574615478515625");
    EXPECT_EQ(orbel::unitsApart(decimal("0.99"), decimal("1.00"), 2), 1);
    EXPECT_EQ(orbel::unitsApart(decimal("1.00"), decimal("0.99"), 2), 1);
    EXPECT_EQ(orbel::unitsApart(decimal("0.99"), decimal("0.99"), 2), 0);
    EXPECT_EQ(orbel::unitsApart(decimal("1.01"), decimal("0.99"), 2), 2);
    EXPECT_EQ(orbel::compare(decimal("1.01"), decimal("0.99")), 1);
}

// The forms a decimal is read in: orbel's prompts' (an exponent, leading
// zeros, a point at either end), the comma, and the bound on its digits.
TEST(Decimal, Forms)
{
    const struct {
        const char* text;
        orbel::DecimalForm form;
        const char* value; // at `decimals` places
        int decimals;
    } cases[] = {
        {"0,36", orbel::DecimalForm::number, "0.36", 2},
        {"6e-1", orbel::DecimalForm::number, "0.6", 1},
        {"1E-1", orbel::DecimalForm::number, "0.1", 1},
        {"0.60e1", orbel::DecimalForm::number, "6.0", 1},
        {"25e+1", orbel::DecimalForm::number, "250", 0},
        {"000000000000000000000000000000000000000000000000000000000000000000000000.5", orbel::DecimalForm::number,
         "0.5", 1},
        {".5", orbel::DecimalForm::number, "0.5", 1},
        {"5.", orbel::DecimalForm::number, "5", 0},
        {"+0.25", orbel::DecimalForm::number, "0.25", 2},
        {"1e-64", orbel::DecimalForm::number, "0.0000000000000000000000000000000000000000000000000000000000000001", 64},
        {"1e-65", orbel::DecimalForm::tooManyDigits, "", 0},
        {"1e64", orbel::DecimalForm::tooManyDigits, "", 0},
        {"1e99999999999999999999", orbel::DecimalForm::tooManyDigits, "", 0},
        {"0.00000000000000000000000000000000000000000000000000000000000000001", orbel::DecimalForm::tooManyDigits,
         "", 0},
        {"", orbel::DecimalForm::notANumber, "", 0},
        {"-", orbel::DecimalForm::notANumber, "", 0},
        {".", orbel::DecimalForm::notANumber, "", 0},
        {"1.2.3", orbel::DecimalForm::notANumber, "", 0},
        {"1,2,3", orbel::DecimalForm::notANumber, "", 0},
        {"1e", orbel::DecimalForm::notANumber, "", 0},
        {"1e+", orbel::DecimalForm::notANumber, "", 0},
        {"e5", orbel::DecimalForm::notANumber, "", 0},
        {"0x1", orbel::DecimalForm::notANumber, "", 0},
        {" 1", orbel::DecimalForm::notANumber, "", 0},
        {"1 ", orbel::DecimalForm::notANumber, "", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string text = c.text;
        const orbel::DecimalRead r = orbel::readDecimal(text.data(), text.size(), true);
        EXPECT_EQ(r.form, c.form);
        if (c.form == orbel::DecimalForm::number) {
            EXPECT_EQ(r.decimals, c.decimals);
            EXPECT_EQ(orbel::decimalText(r.value, c.decimals), c.value);
        }
    }
    // A row's figures take no exponent.
    EXPECT_EQ(orbel::readDecimal("6e-1", 4, false).form, orbel::DecimalForm::notANumber);
}

} // namespace
