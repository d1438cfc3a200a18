// Hostile input through the real executable: on pipes and files in a session
// with no terminal, and typed at a pseudo-terminal. Every run must end with
// status 0 within seconds, with nothing on standard error (no sanitizer
// report), and print the dialogue to its end.
#include "support/expected_texts.h"
#include "support/clock.h"
#include "support/pty_session.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orbel::testing::InputKind;
using orbel::testing::OutputKind;
using orbel::testing::ToolOptions;
using orbel::testing::ToolRun;

// Runs the tool in a session of its own (no controlling terminal), with its
// input from a file holding `input`, or empty, or closed, and a timeout of
// 20 s.
ToolRun runTool(const std::string& input, InputKind in = InputKind::file, OutputKind out = OutputKind::pipe)
{
    ToolOptions o;
    o.input = input;
    o.inputKind = in;
    o.outputKind = out;
    o.timeoutMs = 20000;
    return orbel::testing::runTool(o);
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct HostileCase {
    const char* name;
    std::string input;
    std::string expectedEnd; // how the output must end
    std::size_t complaints;  // lines saying what was expected
};

const std::string kEmptyResult = "Result: Length: 0; Bits:\n";

const HostileCase kCases[] = {
    {"letters", "abc\nxyz\n", kEmptyResult, 2},
    {"lone signs", "-\n+\n", kEmptyResult, 2},
    // Neither is a number here; p(0) is left 0 at the end of the input.
    {"inf and nan", "inf\nnan\n27 6 2 nan\n", " 2   1    0.00000000    1.00000000\nResult: Length: 2; Bits:\n11", 3},
    {"hexadecimal", "0x1B\n", kEmptyResult, 1}, // 0 for x, then "x1B" is no number
    {"30 digits", "123456789012345678901234567890\n-123456789012345678901234567890\n", kEmptyResult, 2},
    {"1e999", "27 6 1 1e999\n", "F = 0.421875\n 1   0    0.00000000    inf\nResult: Length: 1; Bits:\n0", 0},
    {"1e-999", "27 6 1 1e-999\n", "F = 0.421875\n 1   1    0.00000000    1.00000000\nResult: Length: 1; Bits:\n1", 0},
    {"a line of 10 MB of digits", std::string(10 << 20, '7') + "\n", kEmptyResult, 1},
    {"a line of 10 MB of letters", std::string(10 << 20, 'q') + "\n27 6 1 0.6\n",
     " 1   0    0.00000000    0.60000000\nResult: Length: 1; Bits:\n0", 1},
    {"NUL bytes", std::string("\0\0 27\0 6", 8) + "\n", kEmptyResult, 1}, // the line is dropped whole
    {"invalid UTF-8", "\xff\xfe\xc3(\n\xed\xa0\x80\n", kEmptyResult, 2},
    {"no final line end", "27 6 3 0.5", "Result: Length: 3; Bits:\n011", 0},
    {"end at the first prompt", "", kEmptyResult, 0},
    {"end at the second prompt", "27", kEmptyResult, 0},
    {"end at the third prompt", "27 6", kEmptyResult, 0},
    {"end at the fourth prompt", "27 6 2", "Result: Length: 2; Bits:\n11", 0},
};

TEST(HostileInput, OnAPipe)
{
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool(c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), c.expectedEnd.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.expectedEnd.size()), c.expectedEnd);
        EXPECT_EQ(countOf(r.out, "Please enter"), c.complaints);
    }
}

TEST(HostileInput, EmptyAndClosedInput)
{
    for (const InputKind in : {InputKind::empty, InputKind::closed}) {
        const ToolRun r = runTool("", in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(r.out.size() - kEmptyResult.size()), kEmptyResult);
    }
}

TEST(HostileInput, OutputThatCannotBeWritten)
{
    // A long trace into nothing: the run must end, in seconds. A closed
    // output is the null device; a full one is a failure, and a pipe nobody
    // reads ends the run quietly (SIGPIPE is ignored here, as runTool leaves
    // it to the tool).
    const struct {
        OutputKind out;
        int status;
        const char* err;
    } cases[] = {
        {OutputKind::devFull, 1, "orbel: cannot write the output: No space left on device\n"},
        {OutputKind::closed, 0, ""},
        {OutputKind::brokenPipe, 1, ""},
    };
    for (const auto& c : cases) {
        const ToolRun r = runTool("27 6 10000000 0.6\n", InputKind::file, c.out);
        EXPECT_EQ(r.status, c.status) << static_cast<int>(c.out);
        EXPECT_EQ(r.err, c.err) << static_cast<int>(c.out);
    }
}

TEST(HostileInput, AtATerminal)
{
    using orbel::testing::PtySession;
    const struct {
        const char* name;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"letters", "abc\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"lone sign", "-\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"inf", "27 6 1 inf\r", "Please enter a decimal number, such as 0.6.\r\n"},
        {"hexadecimal", "0x1B\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"30 digits", "123456789012345678901234567890\r", "Please enter a whole number from -2147483648 to 2147483647.\r\n"},
        {"1e999", "27 6 1 1e999\r", " 1   0    0.00000000    inf\r\n"},
        {"invalid UTF-8", "\xff\xc3(\r", "Please enter a whole decimal number, such as 27.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.send("\r");
        ASSERT_TRUE(tool.waitFor(expected_text::kBanner + "\r\n"));
        tool.send(c.typed);
        EXPECT_TRUE(tool.waitFor(c.expected));
        tool.send("\x04"); // the end of the input
        tool.send("\x04");
        ASSERT_TRUE(tool.waitFor(expected_text::kResultLength));
        // Where every answer was given before them, an end of input that
        // came once the key wait had begun is its key; one that came before
        // is dropped as the wait begins, and the wait goes on.
        int status = -1;
        bool waiting = false;
        ASSERT_TRUE(orbel::testing::eventually([&] {
            status = tool.waitExit(0);
            waiting = status == -1 && (tool.mode().c_lflag & ICANON) == 0;
            return status != -1 || waiting;
        }));
        if (waiting) {
            tool.send("k");
            status = tool.waitExit();
        }
        EXPECT_EQ(status, 0);
    }
}

} // namespace
