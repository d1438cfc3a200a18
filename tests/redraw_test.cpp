// After Ctrl+Z and `fg` the terminal gives the tool its own screen back
// empty: the tool draws what it showed again, at a prompt and at the key
// wait, in a tmux server of the test's own (support/terminal_run.h). A
// resize draws it again too: what is then read agrees with the screen, and
// where the dialogue goes through a pipe the screen is left alone.
#include "support/expected_texts.h"
#include "support/terminal_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

namespace {

using orbel::testing::TerminalRun;

const std::string& kBanner = expected_text::kBanner;
const std::string& kPromptX = expected_text::kPromptX;
const std::string& kPromptXLength = expected_text::kPromptXLength;
const std::string& kPromptResultLength = expected_text::kPromptResultLength;
const std::string& kPromptP0 = expected_text::kPromptP0;

// A prompt as the last thing on its row: the screen's rows are read without
// their trailing blanks.
std::string waiting(const std::string& prompt)
{
    return prompt.substr(0, prompt.find_last_not_of(' ') + 1);
}

// The rows of the worked example's trace and its result, as the screen shows
// them.
const std::string kWorkedExampleEnd = "F = 0.421875\n"
                                      " 1   0    0.00000000    0.60000000\n"
                                      " 2   1    0.36000000    0.24000000\n"
                                      " 3   0    0.36000000    0.14400000\n"
                                      " 4   0    0.36000000    0.08640000\n"
                                      " 5   1    0.41184000    0.03456000\n"
                                      "Result: Length: 5; Bits:\n"
                                      "01001";

// A line of /proc/PID/status ("State:", "ShdPnd:"): what follows its name.
std::string statusField(pid_t process, const std::string& name)
{
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(name, 0) == 0) {
            return line.substr(name.size());
        }
    }
    return "";
}

// Whether a SIGWINCH waits to reach the process, sent to it or to its group.
bool resizeSignalPending(pid_t process)
{
    for (const char* field : {"SigPnd:", "ShdPnd:"}) {
        const unsigned long long mask = std::stoull("0" + statusField(process, field), nullptr, 16);
        if ((mask >> (SIGWINCH - 1) & 1) != 0) {
            return true;
        }
    }
    return false;
}

// Whether the pane's terminal has the size `columns` x `rows`: the system
// sends SIGWINCH as it sets it.
bool paneSizeIs(TerminalRun& run, int columns, int rows)
{
    const int fd = ::open(run.term.paneFormat("#{pane_tty}").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    winsize size{};
    const bool got = fd >= 0 && ::ioctl(fd, TIOCGWINSZ, &size) == 0;
    if (fd >= 0) {
        ::close(fd);
    }
    return got && size.ws_col == columns && size.ws_row == rows;
}

// Resizes the window and waits until the tool has dealt with it: the
// terminal has the new size, its SIGWINCH has reached the tool, and the tool
// waits for input again.
void resizeAndWait(TerminalRun& run, pid_t tool, int columns, int rows)
{
    run.term.resize(columns, rows);
    ASSERT_TRUE(run.waitUntil([&] { return paneSizeIs(run, columns, rows); }));
    ASSERT_TRUE(run.waitUntil([&] { return !resizeSignalPending(tool); }));
    ASSERT_TRUE(run.term.waitUntilInputTaken(tool));
}

// Stops the tool (Ctrl+Z where the terminal makes it a signal, SIGTSTP from
// outside where the tool reads keys), checks the shell has its screen, and
// brings the tool back with `fg`.
void stopAndBringBack(TerminalRun& run, bool ctrlZ)
{
    if (ctrlZ) {
        run.term.key("C-z");
    } else {
        ::kill(run.tool(), SIGTSTP);
    }
    ASSERT_TRUE(run.waitForScreen("Stopped"));
    ASSERT_TRUE(run.waitForPane("#{alternate_on}", "0"));
    run.runCommand("fg");
    ASSERT_TRUE(run.waitForPane("#{alternate_on}", "1"));
}

TEST(Redraw, TheDialogueScreenComesBackAfterFg)
{
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(run.startShell(100, 30, "sh"));
    run.runCommand(TerminalRun::toolCommand());
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    run.answer("27");
    ASSERT_TRUE(run.waitForScreen("Input x length (dec):"));

    // At a prompt: the banner, the answer given, the prompt that waits.
    ASSERT_NO_FATAL_FAILURE(stopAndBringBack(run, true));
    const std::string atPrompt = kBanner + "\nInput x (dec): 27\nInput x length (dec):";
    EXPECT_TRUE(run.waitForScreen(atPrompt)) << run.term.screen();
    run.answer("6 5 0.6");
    ASSERT_TRUE(run.waitForScreen(orbel::testing::kWorkedExampleBits));

    // At the key wait: the whole dialogue and the bits, the key still awaited.
    ASSERT_NO_FATAL_FAILURE(stopAndBringBack(run, false));
    EXPECT_TRUE(run.waitForScreen(atPrompt + " 6 5 0.6\n")) << run.term.screen();
    EXPECT_TRUE(run.waitForScreen(" 5   1    0.41184000    0.03456000\nResult: Length: 5; Bits:\n01001"))
        << run.term.screen();
    run.term.key("q");
    EXPECT_TRUE(run.waitForPane("#{alternate_on}", "0"));
    EXPECT_TRUE(run.waitForScreen("$"));
}

// An answer half typed when the window is resized: the prompt is drawn
// again empty, and the terminal holds nothing of the answer either. What is
// typed then is all that is read, and Backspace has nothing of the prompt
// to erase.
struct TypedAfterResize {
    const char* name;
    std::vector<std::string> keys;
};

void PrintTo(const TypedAfterResize& c, std::ostream* os)
{
    *os << c.name;
}

class AResizeDropsTheAnswerBeingTyped : public ::testing::TestWithParam<TypedAfterResize> {};

TEST_P(AResizeDropsTheAnswerBeingTyped, AndReadsWhatIsTypedThen)
{
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    TerminalRun run;
    orbel::testing::ToolStart start;
    start.columns = 100;
    start.rows = 30;
    ASSERT_NO_FATAL_FAILURE(run.startTool(start));
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    ASSERT_TRUE(run.waitForScreen(waiting(kPromptX)));
    const pid_t tool = run.tool();
    run.term.type("27");
    ASSERT_TRUE(run.waitForScreen(kPromptX + "27"));
    ASSERT_NO_FATAL_FAILURE(resizeAndWait(run, tool, 90, 30));
    for (const std::string& key : GetParam().keys) {
        run.term.key(key);
    }
    // The prompt whole, the new answer after it.
    ASSERT_TRUE(run.waitForScreen(kBanner + "\n" + kPromptX + "5\n")) << run.term.screen();
    run.term.key("Enter");
    EXPECT_TRUE(run.waitForScreen(kPromptX + "5\n" + waiting(kPromptXLength))) << run.term.screen();
    run.answer("6 5 0.6");
    // x = 5 of six bits.
    EXPECT_TRUE(run.waitForScreen("F = 0.078125\n")) << run.term.screen();
    ASSERT_TRUE(run.waitForScreen(expected_text::kResultLength));
    run.term.key("q");
    run.expectTerminalRestored();
}

const TypedAfterResize kTypedAfterResize[] = {
    {"TypedAgain", {"5"}},
    {"BackspaceFirst", {"BSpace", "BSpace", "BSpace", "5"}},
};

INSTANTIATE_TEST_SUITE_P(Redraw, AResizeDropsTheAnswerBeingTyped, ::testing::ValuesIn(kTypedAfterResize),
                         [](const ::testing::TestParamInfo<TypedAfterResize>& p) { return p.param.name; });

// Whole lines typed ahead, already entered, and what was typed after them,
// all held by the terminal as the window is resized (typed while the tool
// was stopped, so that it could not read them): the whole lines answer the
// prompts, shown as they were typed, a line half typed is dropped, and an
// end of input (Ctrl+D at a line's start) ends the input there.
struct TypedAhead {
    const char* name;
    std::vector<std::string> keys; // "'text": typed; otherwise a key's name
    std::string echoed;            // as the terminal showed them
    std::string answer;            // typed after the redraw ("": none)
    std::string end;               // the screen at the key wait, from the first prompt's answer on
};

void PrintTo(const TypedAhead& c, std::ostream* os)
{
    *os << c.name;
}

class AResizeKeepsTheLinesTypedAhead : public ::testing::TestWithParam<TypedAhead> {};

TEST_P(AResizeKeepsTheLinesTypedAhead, InTheirOrder)
{
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    const TypedAhead& c = GetParam();
    TerminalRun run;
    orbel::testing::ToolStart start;
    start.columns = 100;
    start.rows = 30;
    ASSERT_NO_FATAL_FAILURE(run.startTool(start));
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    ASSERT_TRUE(run.waitForScreen(waiting(kPromptX)));
    const pid_t tool = run.tool();
    ASSERT_TRUE(run.term.waitUntilInputTaken(tool));
    ::kill(tool, SIGSTOP);
    ASSERT_TRUE(run.waitUntil([&] { return statusField(tool, "State:").find('T') != std::string::npos; }));
    for (const std::string& key : c.keys) {
        if (key[0] == '\'') {
            run.term.type(key.substr(1));
        } else {
            run.term.key(key);
        }
    }
    ASSERT_TRUE(run.waitForScreen(kPromptX + c.echoed));
    run.term.resize(90, 30);
    ASSERT_TRUE(run.waitUntil([&] { return paneSizeIs(run, 90, 30); }));
    ::kill(tool, SIGCONT);
    // Drawn again with the lines typed ahead, which then answer prompts.
    const std::string answered = kBanner + "\n" + kPromptX + "27 6\n" + kPromptXLength + kPromptResultLength;
    ASSERT_TRUE(run.waitForScreen(waiting(answered))) << run.term.screen();
    if (!c.answer.empty()) {
        ASSERT_TRUE(run.term.waitUntilInputTaken(tool));
        run.answer(c.answer);
    }
    EXPECT_TRUE(run.waitForScreen(kBanner + "\n" + kPromptX + c.end)) << run.term.screen();
    run.term.key("q");
    run.expectTerminalRestored();
}

const TypedAhead kTypedAhead[] = {
    {"AHalfLineAfterThemIsDropped",
     {"'27 6", "Enter", "'5"},
     "27 6\n5",
     "5 0.6",
     "27 6\n" + kPromptXLength + kPromptResultLength + "5 0.6\n" + kPromptP0 + "p(1): 0.400000\n" +
         "q(0): 0.000000\nq(1): 0.600000\n" + kWorkedExampleEnd},
    {"AnEndOfInputAfterThemEndsIt",
     {"'27 6", "Enter", "C-d"},
     "27 6\n",
     "",
     "27 6\n" + kPromptXLength + kPromptResultLength + kPromptP0 +
         "p(1): 1.000000\nq(0): 0.000000\nq(1): 0.000000\nF = 0.421875\nResult: Length: 0; Bits:"},
};

INSTANTIATE_TEST_SUITE_P(Redraw, AResizeKeepsTheLinesTypedAhead, ::testing::ValuesIn(kTypedAhead),
                         [](const ::testing::TestParamInfo<TypedAhead>& p) { return p.param.name; });

// `orbel | cat`: the dialogue reaches the screen through the pipe, and the
// tool's own record of the screen holds only the answers the terminal
// echoed. A resize, at a prompt and at the key wait, leaves the screen as
// the pipe's reader drew it.
TEST(Redraw, AResizeLeavesAPipedDialogueOnTheScreen)
{
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    TerminalRun run;
    orbel::testing::ToolStart start;
    start.columns = 100;
    start.rows = 30;
    start.redirect = " | cat";
    ASSERT_NO_FATAL_FAILURE(run.startTool(start));
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    run.answer("27");
    run.answer("6");
    const std::string atPrompt = kBanner + "\n" + kPromptX + "27\n" + kPromptXLength + "6\n" + kPromptResultLength;
    ASSERT_TRUE(run.waitForScreen(waiting(atPrompt))) << run.term.screen();
    const pid_t tool = run.tool();
    ASSERT_EQ(statusField(tool, "Name:").find("orbel"), 1u) << "not the tool but " << statusField(tool, "Name:");
    ASSERT_TRUE(run.term.waitUntilInputTaken(tool));

    ASSERT_NO_FATAL_FAILURE(resizeAndWait(run, tool, 90, 30));
    EXPECT_NE(run.term.screen().find(waiting(atPrompt)), std::string::npos) << run.term.screen();

    run.answer("5");
    run.answer("0.6");
    ASSERT_TRUE(run.waitForScreen(kWorkedExampleEnd)) << run.term.screen();
    ASSERT_TRUE(run.term.waitUntilInputTaken(tool));
    ASSERT_NO_FATAL_FAILURE(resizeAndWait(run, tool, 100, 30));
    EXPECT_NE(run.term.screen().find(atPrompt + "5\nInput p(0): 0.6\n"), std::string::npos) << run.term.screen();
    EXPECT_NE(run.term.screen().find(kWorkedExampleEnd), std::string::npos) << run.term.screen();
    run.term.key("q");
    run.expectTerminalRestored();
}

} // namespace
