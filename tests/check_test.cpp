// orbel-check on tables as students hand them in: right ones, rounding
// slips, each kind of mistake, a follow-through, the decimal comma, rows
// missing or extra, lines it cannot read; each verdict written out. And its
// exact decimals on their own.
#include "decimal.h"

#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <csignal>

#include <string>
#include <vector>

namespace {

using orbel::testing::runTool;
using orbel::testing::ToolOptions;
using orbel::testing::ToolRun;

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

// Status 0 means no mistake and status 1 at least one. A rounding slip keeps the row right and the
// status 0, while a missing row, an extra row or wrong bits count as mistakes just as a wrong
// figure does.
TEST(Check, Tables)
{
    // The right rows come from halving by p(0) = 0.6 with F = 0.421875. Step 2 starts at low 0 and
    // width 0.6, so its boundary is 0.36; F lies above, giving symbol 1, low 0.36 and width 0.6 x
    // 0.4 = 0.24. Step 3 has its boundary at 0.36 + 0.24 x 0.6 = 0.504; F lies below, giving
    // symbol 0, the same low and width 0.144. In the follow-through case the wrong 0 at step 2
    // leaves width 0.36, so the next boundary is 0.216 and symbol 1 is then consistent with the
    // student's own row.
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
         "Step 2: a mistake in low: symbol 1 takes the upper part, from the boundary: the boundary is low + width x "
         "p(0) = 0 + 0.6 x 0.6 = 0.36, so low is 0.36\n"
         "Step 3: a mistake in the table: it stops at step 2 of 5\n"
         "Summary: 1 of 5 rows right; 2 mistakes, the first at step 2 (low).\n"},
        {"a wrong width: symbol 1 takes p(1) of it",
         "27 6 2 0.6\n1 0 0 0.6\n2 1 0.36 0.36\n", 1,
         "Step 1: right\n"
         "Step 2: a mistake in width: symbol 1 takes p(1) of the width: 0.6 x 0.4 = 0.24, so width is 0.24\n"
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
         "Step 1: right\nStep 2: right\nBits: a mistake in they differ from orbel's 01 at symbol 1\n"
         "Summary: 2 of 2 rows right; 1 mistake, the first at bits (they differ from orbel's 01 at symbol 1).\n"},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since all the tables share the same expectations
        // below.
        SCOPED_TRACE(c.name);
        const ToolRun r = check(c.table);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err, "");
        // Rebuilds the answers line for tables with another result length by taking the character
        // at index 5: in "27 6 3 0.6" that is 3. This holds only while a case keeps x = 27, x
        // length 6, p(0) = 0.6 and a result length of one digit; a case with other answers needs
        // its own line.
        const std::string answers = c.table.rfind("27 6 5 ", 0) == 0 ? kAnswers
                                                                      : "Answers: x = 27, x length = 6, result length = " +
                                                                            c.table.substr(5, 1) +
                                                                            ", p(0) = 0.6; F = 27/2^6 = 0.421875\n";
        // The whole output is compared, so an extra line or a changed word fails as surely as a
        // wrong verdict.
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

// Input it cannot read: the line and what was expected there, status 2,
// nothing on standard output.
TEST(Check, InputItCannotRead)
{
    const struct {
        std::string table;
        std::vector<std::string> arguments;
        std::string line;
    } cases[] = {
        {"", {}, "standard input: empty; line 1 should hold orbel's four answers: x, x length, result length, p(0)"},
        {"27 6 5\n", {}, "standard input: line 1: expected orbel's four answers, x, x length, result length and p(0), "
                         "such as 27 6 5 0.6"},
        {"27 6 5 0.6\n1 0 0 0.6\n2 x 0.36 0.24\n", {},
         "standard input: line 3: expected a row: the step, the symbol (0 or 1), low and width, such as 2 1 0.36 0.24 "
         "(or, last, the bits, such as 01001)"},
        {"27 6 5 0.6\n\n1 0 0 0.6\n1 0 0 0.6\n", {},
         "standard input: line 4: step 1 after step 1: the steps go up one at a time"},
        {"27 6 5 0.6\n1 0 0 0.6 0.1\n", {},
         "standard input: line 2: expected a row: the step, the symbol (0 or 1), low and width, such as 2 1 0.36 0.24 "
         "(or, last, the bits, such as 01001)"},
        {"", {"/nonexistent/table.txt"}, "cannot read /nonexistent/table.txt: No such file or directory"},
        {"", {"--frob"}, "unknown option '--frob' (orbel-check [FILE]; --help says more)"},
        {"", {"a", "b"}, "one table at a time: orbel-check [FILE]"},
    };
    for (const auto& c : cases) {
        // The arguments are looked at only when there are some, as indexing an empty vector is
        // undefined.
        SCOPED_TRACE(c.table + (c.arguments.empty() ? "" : c.arguments[0]));
        const ToolRun r = check(c.table, c.arguments);
        // Status 2 keeps an unreadable input apart from status 1, a table that was read and has
        // mistakes.
        EXPECT_EQ(r.status, 2);
        // Some of these tables have a good row before the bad line, so this also shows that no
        // verdict goes out until the whole table has been read.
        EXPECT_EQ(r.out, "");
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

TEST(Decimal, Arithmetic)
{
    // The places and the comma flag are results that parseDecimal sets on each call, so they
    // describe the latest number parsed. After "0,36" the flag is true, and "-1.5" must set it
    // back to false.
    orbel::Decimal a{}, b{};
    int places = 0;
    bool comma = false;
    ASSERT_TRUE(orbel::parseDecimal("0,36", a, places, comma));
    EXPECT_TRUE(comma);
    EXPECT_EQ(places, 2);
    ASSERT_TRUE(orbel::parseDecimal("-1.5", b, places, comma));
    EXPECT_FALSE(comma);
    EXPECT_EQ(orbel::decimalText(orbel::add(a, b), 2), "-1.14");
    // 0.36 x -1.5 is -0.54; asking for three places pads it with a zero.
    EXPECT_EQ(orbel::decimalText(orbel::multiply(a, b), 3), "-0.540");
    EXPECT_EQ(orbel::decimalText(orbel::subtract(b, b), 1), "0.0");
    // An exact half goes away from zero, on both sides.
    orbel::Decimal half{};
    ASSERT_TRUE(orbel::parseDecimal("0.125", half, places, comma));
    EXPECT_EQ(orbel::decimalText(half, 2), "0.13");
    ASSERT_TRUE(orbel::parseDecimal("-0.125", half, places, comma));
    EXPECT_EQ(orbel::decimalText(half, 2), "-0.13");
    EXPECT_EQ(orbel::decimalText(half, 0), "0"); // no sign on a zero
    EXPECT_EQ(orbel::decimalText(orbel::dyadicDecimal(27, 6), 6), "0.421875");
    // 1/2^30 equals 5^30/10^30, so it has exactly 30 decimals and asking for 30 shows it whole. A
    // Decimal that lost low digits would fail here.
    EXPECT_EQ(orbel::decimalText(orbel::dyadicDecimal(1, 30), 30), "0.000000000931322574615478515625");
    orbel::Decimal x{}, y{};
    ASSERT_TRUE(orbel::parseDecimal("0.99", x, places, comma));
    ASSERT_TRUE(orbel::parseDecimal("1.00", y, places, comma));
    // The distance is counted in units of the last place asked for, not digit by digit: 0.99 and
    // 1.00 differ in every digit but are one hundredth apart. The order of the two does not
    // matter.
    EXPECT_EQ(orbel::unitsApart(x, y, 2), 1);
    EXPECT_EQ(orbel::unitsApart(y, x, 2), 1);
    EXPECT_EQ(orbel::unitsApart(x, x, 2), 0);
    ASSERT_TRUE(orbel::parseDecimal("1.01", x, places, comma));
    ASSERT_TRUE(orbel::parseDecimal("0.99", y, places, comma));
    EXPECT_EQ(orbel::unitsApart(x, y, 2), 2);
    EXPECT_EQ(orbel::compare(x, y), 1);
    // What must be refused: text without a digit, a second separator, and the exponent,
    // hexadecimal and leading blank that strtod would accept.
    for (const char* bad : {"", "-", ".", "1.2.3", "1,2,3", "1e5", "0x1", " 1"}) {
        EXPECT_FALSE(orbel::parseDecimal(bad, x, places, comma)) << bad;
    }
}

} // namespace
