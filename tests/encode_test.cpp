// orbel-encode as a user runs it: its output byte for byte, its usage
// errors and statuses, failures of its streams made to happen, and the
// round trip through orbel itself, whose bits line must be the message.
#include "support/sanitizers.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

using orbel::testing::InputKind;
using orbel::testing::OutputKind;
using orbel::testing::runTool;
using orbel::testing::ToolOptions;
using orbel::testing::ToolRun;

ToolRun encode(const std::vector<std::string>& arguments, const std::string& input = "",
               OutputKind output = OutputKind::pipe, InputKind inputKind = InputKind::file)
{
    ToolOptions o;
    o.program = ORBEL_ENCODE_PATH;
    o.arguments = arguments;
    o.input = input;
    o.inputKind = inputKind;
    o.outputKind = output;
    return runTool(o);
}

TEST(Encode, WorkedExample)
{
    const ToolRun r = encode({"01001", "0.6"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "Message: 5 symbols, p(0) = 0.6\n"
                     "p(1): 0.400000\n"
                     "q(0): 0.000000\n"
                     "q(1): 0.600000\n"
                     " 1   0    0.00000000    0.60000000\n"
                     " 2   1    0.36000000    0.24000000\n"
                     " 3   0    0.36000000    0.14400000\n"
                     " 4   0    0.36000000    0.08640000\n"
                     " 5   1    0.41184000    0.03456000\n"
                     "Interval at the end: low 0.41184000, width 0.03456000\n"
                     "Information content: 4.855 bits (-log2 of the width, a derived figure)\n"
                     "Shortest code: x = 7, x length = 4 (F = 7/2^4 = 0.437500): orbel decodes the message from it\n"
                     "Textbook code (ceil(I) + 1 bits, the lower end rounded up): x = 27, x length = 6 "
                     "(F = 27/2^6 = 0.421875): orbel decodes the message from it\n"
                     "Answers to orbel's prompts (the shortest code): 7 4 5 0.6\n");
}

TEST(Encode, AnswersAloneAndTheMessageFromStandardInput)
{
    const ToolRun a = encode({"--answers", "01001", "0.6"});
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.out, "7\n4\n5\n0.6\n");
    // Blanks and line ends between the symbols are skipped; p(0) is given
    // back as it was written, so that orbel reads the same double.
    const ToolRun b = encode({"--answers", "-", "6e-1"}, "0 1 0\r\n\t0 1\n");
    EXPECT_EQ(b.status, 0);
    EXPECT_EQ(b.err, "");
    EXPECT_EQ(b.out, "7\n4\n5\n6e-1\n");
    // A UTF-8 byte-order mark before the message, as Notepad saves it.
    const ToolRun c = encode({"--answers", "-", "0.6"}, "\xEF\xBB\xBF" "01001\r\n");
    EXPECT_EQ(c.status, 0);
    EXPECT_EQ(c.err, "");
    EXPECT_EQ(c.out, "7\n4\n5\n0.6\n");
}

// A code's x fits its length, so that F lies in [0, 1) as a code
// fraction does; and a width that no longer changes ends nothing while the
// boundaries still tell the symbols apart.
TEST(Encode, CodesBelowOneAndWidthsThatStopChanging)
{
    const struct {
        std::vector<std::string> arguments;
        std::string answers;
    } cases[] = {
        {{"--answers", "1", "0.6"}, "3\n2\n1\n0.6\n"},                         // not x = 1 of no bits (F = 1)
        {{"--answers", "11", "1e-17"}, "1\n1\n2\n1e-17\n"},                    // p(1) rounds to 1: the width stays 1
        {{"--answers", "01", "1e-20"}, "1\n67\n2\n1e-20\n"},                   // F = 2^-67 lies above 10^-20
        {{"--answers", std::string(1100, '0'), "0.5"}, "0\n0\n1100\n0.5\n"}, // F = 0 under a width of 0
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments[1].substr(0, 8) + " " + c.arguments[2]);
        const ToolRun r = encode(c.arguments);
        EXPECT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, c.answers);
        // orbel decodes the message from them.
        const ToolRun decoded = runTool(r.out);
        EXPECT_EQ(decoded.out.substr(decoded.out.rfind('\n') + 1), c.arguments[1]);
    }
}

TEST(Encode, HelpAndVersion)
{
    const ToolRun h = encode({"--help"});
    EXPECT_EQ(h.status, 0);
    EXPECT_EQ(h.out.rfind("Usage: orbel-encode [--answers] [--picture FILE.svg [--steps FROM-TO]] BITS P0\n", 0), 0u)
        << h.out;
    EXPECT_NE(h.out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(h.err, "");
    const ToolRun v = encode({"--version"});
    EXPECT_EQ(v.status, 0);
    EXPECT_EQ(v.out, "orbel-encode " ORBEL_VERSION "\n");
}

// Each usage error: one line on standard error saying what was expected,
// nothing on standard output, status 2.
TEST(Encode, UsageErrors)
{
    const struct {
        std::vector<std::string> arguments;
        std::string input;
        std::string line;
    } cases[] = {
        {{}, "", "BITS and P0 are missing (orbel-encode [--answers] BITS P0; --help says more)"},
        {{"01001"}, "", "P0 is missing (orbel-encode [--answers] BITS P0; --help says more)"},
        {{"01001", "0.6", "1"}, "", "too many operands: BITS and P0 are all it takes"},
        {{"--frob", "01001", "0.6"}, "", "unknown option '--frob'"},
        {{"01x01", "0.6"}, "", "BITS must be the characters 0 and 1 alone, such as 01001 (a 'x' at character 3)"},
        {{"", "0.6"}, "", "BITS must hold at least one symbol, such as 01001"},
        {{"-", "0.6"}, " \n", "BITS must hold at least one symbol, such as 01001"},
        {{"-", "0.6"}, "01\n2\n", "the message on standard input must be the characters 0 and 1 alone (byte 4 is another)"},
        {{"-", "0.6"}, "\xEF\xBB" "01", "the message on standard input must be the characters 0 and 1 alone (byte 1 is another)"},
        {{"-", "0.6"}, "0\xEF\xBB\xBF" "1", "the message on standard input must be the characters 0 and 1 alone (byte 2 is another)"},
        {{"01001", "0,6"}, "", "P0 must be a number above 0 and below 1, such as 0.6, written with a point, as orbel reads it (not '0,6')"},
        {{"01001", "0"}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not '0')"},
        {{"01001", "1"}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not '1')"},
        {{"01001", "-0.5"}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not '-0.5')"},
        {{"01001", "0.6x"}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not '0.6x')"},
        {{"01001", "nan"}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not 'nan')"},
        {{"01001", "0.99999999999999999"}, "",
         "P0 must be a number above 0 and below 1, such as 0.6 (not '0.99999999999999999', which reads as the double 1)"},
        {{"01001", "1e-400"}, "",
         "P0 must be a number above 0 and below 1, such as 0.6 (not '1e-400', which reads as the double 0)"},
        {{"01001", ""}, "", "P0 must be a number above 0 and below 1, such as 0.6 (not '')"},
        {{"--steps", "1-3", "01001", "0.6"}, "", "--steps names the steps of a picture: give --picture FILE.svg too"},
        {{"--picture"}, "", "--picture needs its value (FILE.svg)"},
        {{"--picture", "p.svg", "--steps", "3", "01001", "0.6"}, "",
         "--steps must be FROM-TO, two step numbers from 1 up, such as 1-20 (not '3')"},
        {{"--picture", "p.svg", "--steps", "4-2", "01001", "0.6"}, "",
         "--steps must be FROM-TO, two step numbers from 1 up, such as 1-20 (not '4-2')"},
        {{"--picture", "p.svg", "--steps", "2-6", "01001", "0.6"}, "",
         "--steps 2-6 goes past the message's last step, 5"},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.arguments) {
            shown += "[" + a + "]";
        }
        SCOPED_TRACE(shown);
        const ToolRun r = encode(c.arguments, c.input);
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, "orbel-encode: " + c.line + "\n");
    }
}

std::string alternating(int pairs)
{
    std::string m;
    for (int i = 0; i < pairs; ++i) {
        m += "01";
    }
    return m;
}

// Where the width underflows to 0 the textbook construction has no value
// (I is infinite), and a code of no bits says what it is.
TEST(Encode, CodesOfNoBitsAndNoWidth)
{
    const ToolRun r = encode({std::string(1100, '0'), "0.5"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("Shortest code: x = 0, x length = 0 (F = 0/2^0 = 0.000000; no bits at all: F = 0, and a "
                         "boundary at or above F decodes 0): orbel decodes the message from it\n"
                         "Textbook code (ceil(I) + 1 bits, the lower end rounded up): none: the width is 0 in the "
                         "doubles (it fell below the smallest they hold), so I and ceil(I) + 1 have no value\n"),
              std::string::npos)
        << r.out.substr(r.out.size() > 600 ? r.out.size() - 600 : 0);
}

// A message that no code orbel can be given names: the trace is printed,
// then one line says why and which leading part can be set, status 3.
TEST(Encode, MessagesWithoutACode)
{
    const struct {
        std::string message;
        const char* p0;
        std::string line;
    } cases[] = {
        // Its interval is 2^-40 wide; the shortest code of 33 symbols would
        // be x = 2863311531 of 33 bits.
        {alternating(20), "0.5",
         "the first 33 symbols have no code that orbel's x holds (at most 31 significant bits, F below 1); the "
         "message needs about 41 bits; its first 32 symbols can be set as an exercise: x = 715827883, x length = 31 "
         "(F = 715827883/2^31 = 0.333333)"},
        // The width halves to 2^-1074, then to 0 at step 1075, and stays: the
        // zeros still decode from F = 0, but a 1 after them needs an F above
        // the boundary 0 and at or below it.
        {std::string(1100, '0') + "1", "0.5",
         "no code fraction decodes to the first 1101 symbols: after step 1101 the doubles no longer tell them apart "
         "(from step 1076 on the width no longer changes); its first 1100 symbols can be set as an exercise: x = 0, "
         "x length = 0 (F = 0/2^0 = 0.000000; no bits at all: F = 0, and a boundary at or above F decodes 0)"},
        // 30 ones take x = 2^31 - 1 of 31 bits, whose F shows as 1.000000.
        {std::string(33, '1'), "0.5",
         "the first 31 symbols have no code that orbel's x holds (at most 31 significant bits, F below 1); the "
         "message needs about 34 bits; its first 30 symbols can be set as an exercise: x = 2147483647, x length = "
         "31 (F = 2147483647/2^31 = 1.000000, just below 1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message.substr(0, 8) + "... " + c.p0);
        const ToolRun r = encode({c.message, c.p0});
        EXPECT_EQ(r.status, 3);
        EXPECT_EQ(r.err, "orbel-encode: " + c.line + "\n");
        EXPECT_NE(r.out.find("Information content:"), std::string::npos);
        const ToolRun a = encode({"--answers", c.message, c.p0});
        EXPECT_EQ(a.status, 3);
        EXPECT_EQ(a.out, "");
        EXPECT_EQ(a.err, r.err);
    }
}

// The limits a system sets: the file-size limit is told as a failed write,
// and memory that runs out (a long message under a small address space) is
// one line and status 1, never an abort.
TEST(Encode, ResourceLimits)
{
    std::mt19937 random(7);
    std::string message;
    for (int i = 0; i < 10000000; ++i) {
        message += static_cast<char>('0' + (random() & 1u));
    }
    ASSERT_NE(std::signal(SIGXFSZ, SIG_DFL), SIG_ERR); // what the program inherits
    ToolOptions limited;
    limited.program = ORBEL_ENCODE_PATH;
    limited.arguments = {"-", "0.6"};
    limited.input = message.substr(0, 5000);
    limited.outputKind = OutputKind::file;
    limited.fileSizeLimit = 10000;
    const ToolRun f = runTool(limited);
    EXPECT_EQ(f.status, 1) << "not 128 + SIGXFSZ";
    EXPECT_EQ(f.err, "orbel-encode: cannot write the output: File too large\n");
    if (orbel::testing::kUnderAddressSanitizer) {
        GTEST_SKIP() << "the sanitizers' runtime needs more address space than the limit tried";
    }
    ToolOptions o;
    o.program = ORBEL_ENCODE_PATH;
    o.arguments = {"-", "0.6"};
    o.input = message;
    o.addressSpaceLimit = 8000 * 1024;
    const ToolRun m = runTool(o);
    EXPECT_EQ(m.status, 1);
    EXPECT_EQ(m.err, "orbel-encode: out of memory\n");
}

TEST(Encode, StreamFailures)
{
    const ToolRun full = encode({"01001", "0.6"}, "", OutputKind::devFull);
    EXPECT_EQ(full.status, 1);
    EXPECT_EQ(full.err, "orbel-encode: cannot write the output: No space left on device\n");
    // A reader that went away: quiet, and ended by SIGPIPE as a filter is,
    // or with status 1 where SIGPIPE was ignored.
    for (const bool signal : {true, false}) {
        ToolOptions o;
        o.program = ORBEL_ENCODE_PATH;
        o.arguments = {"01001", "0.6"};
        o.outputKind = OutputKind::brokenPipe;
        o.pipeSignal = signal;
        const ToolRun gone = runTool(o);
        EXPECT_EQ(gone.status, signal ? 128 + SIGPIPE : 1);
        EXPECT_EQ(gone.err, "");
    }
    const ToolRun noFolder = encode({"--picture", "/nonexistent/p.svg", "01001", "0.6"});
    EXPECT_EQ(noFolder.status, 1);
    EXPECT_EQ(noFolder.err, "orbel-encode: cannot write the picture /nonexistent/p.svg: No such file or directory\n");
    const ToolRun fullPicture = encode({"--picture", "/dev/full", "01001", "0.6"});
    EXPECT_EQ(fullPicture.status, 1);
    EXPECT_EQ(fullPicture.err, "orbel-encode: cannot write the picture /dev/full: No space left on device\n");
    // The report on standard output is whole all the same.
    EXPECT_EQ(fullPicture.out, encode({"01001", "0.6"}).out);
    const ToolRun fullHelp = encode({"--help"}, "", OutputKind::devFull);
    EXPECT_EQ(fullHelp.status, 1);
    EXPECT_EQ(fullHelp.err, "orbel-encode: cannot write the output: No space left on device\n");
    const ToolRun unreadable = encode({"-", "0.6"}, "", OutputKind::pipe, InputKind::writeOnly);
    EXPECT_EQ(unreadable.status, 1);
    EXPECT_EQ(unreadable.err, "orbel-encode: cannot read the message: Bad file descriptor\n");
    EXPECT_EQ(unreadable.out, "");
}

// The answers piped into orbel's whole program give back the message as
// orbel's bits line, for thousands of random messages and p(0) values.
TEST(Encode, RoundTripThroughOrbel)
{
    std::mt19937_64 random(31);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int tripped = 0;
    for (int i = 0; i < 2000; ++i) {
        // p(0) written with 2 to 17 digits, as a teacher may write it.
        char p0Text[32];
        std::snprintf(p0Text, sizeof p0Text, "%.*g", static_cast<int>(2 + random() % 16),
                      i % 4 == 0 ? 0.5 : 0.02 + 0.96 * unit(random));
        const double p0 = std::strtod(p0Text, nullptr);
        const std::size_t length = 1 + random() % 40;
        std::string message;
        for (std::size_t k = 0; k < length; ++k) {
            message += unit(random) < p0 ? '0' : '1';
        }
        SCOPED_TRACE(message + " " + p0Text);
        const ToolRun answers = encode({"--answers", message, p0Text});
        if (answers.status == 3) {
            continue; // past 31 bits: the leading part is tried below
        }
        ASSERT_EQ(answers.status, 0) << answers.err;
        const ToolRun decoded = runTool(answers.out);
        ASSERT_EQ(decoded.status, 0);
        const std::string bitsLine = decoded.out.substr(decoded.out.rfind('\n') + 1);
        ASSERT_EQ(bitsLine, message);
        ++tripped;
    }
    // The messages are mostly of the likelier symbol, so that most fit.
    EXPECT_GT(tripped, 1500);
}

} // namespace
