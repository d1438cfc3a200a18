// What a real terminal does, in xterm on a virtual display of the test's
// own. On a resize xterm cuts the lines that a narrower window does not
// hold, so the tool must draw its screen again, at the notice, at a prompt
// and at the key wait; and a resize during the notice must leave the
// shell's screen to come back whole at the end. With its alternateScroll
// resource on, xterm turns the mouse wheel into Up and Down on the
// alternate screen, which the tool must switch off for the run.
#include "support/clock.h"
#include "support/input_wait.h"
#include "support/run_phase.h"
#include "support/tmux_session.h"
#include "support/xterm_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>

namespace {

using orbel::testing::Phase;
using orbel::testing::shellQuote;
using orbel::testing::widestLine;
using orbel::testing::XtermSession;

const std::string kBanner = "Orbel 1.0 - binary arithmetic decoder";

class Xterm : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!XtermSession::missingTool().empty()) {
            GTEST_SKIP() << XtermSession::missingTool() << " is not installed";
        }
    }
};

struct ResizeCase {
    const char* name;
    Phase phase;
    int columns; // the size the window goes through, from 80 x 24 and back
    int rows;
};

void PrintTo(const ResizeCase& c, std::ostream* os)
{
    *os << c.name;
}

class ResizeAndBack : public Xterm, public ::testing::WithParamInterface<ResizeCase> {};

// Brings the tool, started in `term`, to `phase`; the text that shows it is
// there.
std::string reach(XtermSession& term, Phase phase)
{
    if (!term.waitForText("[  OK  ]")) {
        return "the notice";
    }
    if (phase == Phase::notice) {
        return "";
    }
    term.key("Return");
    if (!term.waitForText(kBanner)) {
        return "the banner";
    }
    if (phase == Phase::prompt) {
        term.type("27\r");
        return term.waitForText("Input x length (dec):") ? "" : "the second prompt";
    }
    term.type("27 6 5 0.6\r");
    return term.waitForText("Bits:\n01001") ? "" : "the result";
}

TEST_P(ResizeAndBack, TheScreenIsAsItWasBefore)
{
    const ResizeCase& c = GetParam();
    XtermSession term;
    ASSERT_TRUE(term.start(shellQuote(ORBEL_TOOL_PATH)));
    const std::string missing = reach(term, c.phase);
    ASSERT_EQ(missing, "") << "never reached " << missing;
    const std::string before = term.screen();
    ASSERT_FALSE(before.empty());

    term.resize(c.columns, c.rows);
    const std::string small =
        term.waitForScreen([&](const std::string& s) { return !s.empty() && widestLine(s) <= c.columns; });
    ASSERT_LE(widestLine(small), c.columns) << "the window never became smaller:\n"
                                            << small;
    term.resize(80, 24);
    const std::string after = term.waitForScreen([&](const std::string& s) { return s == before; });
    EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(
    Phases, ResizeAndBack,
    ::testing::Values(ResizeCase{"notice_60x20", Phase::notice, 60, 20},
                      ResizeCase{"prompt_15x24", Phase::prompt, 15, 24},
                      ResizeCase{"keyWait_30x24", Phase::keyWait, 30, 24},
                      ResizeCase{"keyWait_20x5", Phase::keyWait, 20, 5}),
    [](const ::testing::TestParamInfo<ResizeCase>& c) { return std::string(c.param.name); });

// The shell's screen before the tool runs: five lines, the cursor at the
// start of the sixth; after the run the shell writes "[done]" where its
// cursor is then.
TEST_F(Xterm, AResizeDuringTheNoticeLeavesTheShellsScreenToComeBack)
{
    XtermSession term;
    const std::string go = "/tmp/orbel-xterm-go-" + std::to_string(::getpid());
    ::unlink(go.c_str());
    ASSERT_TRUE(term.start("for i in 1 2 3 4 5; do echo \"shell line $i\"; done; "
                           "while [ ! -e " +
                           go + " ]; do sleep 0.05; done; " +
                           shellQuote(ORBEL_TOOL_PATH) + "; printf '[done]'; exec sleep 600"));
    const std::string before = term.waitForScreen(
        [](const std::string& s) { return s.find("shell line 5\n") != std::string::npos; });
    ASSERT_NE(before.find("shell line 5\n"), std::string::npos) << before;
    {
        std::FILE* f = std::fopen(go.c_str(), "w");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }

    ASSERT_TRUE(term.waitForText("[  OK  ]"));
    ::unlink(go.c_str());
    term.resize(60, 20);
    ASSERT_LE(widestLine(term.waitForScreen([](const std::string& s) { return !s.empty() && widestLine(s) <= 60; })),
              60);
    term.resize(80, 24);
    ASSERT_GT(widestLine(term.waitForScreen([](const std::string& s) { return widestLine(s) > 60; })), 60);
    term.key("Return");
    ASSERT_TRUE(term.waitForText(kBanner));
    term.type("27 6 5 0.6\r");
    ASSERT_TRUE(term.waitForText("01001"));
    term.key("q");

    std::string expected = before;
    const std::size_t sixth = expected.find("shell line 5\n") + std::string("shell line 5\n").size();
    expected.insert(sixth, "[done]");
    EXPECT_EQ(term.waitForScreen([&](const std::string& s) { return s == expected; }), expected);
}

// The wheel in a terminal that would send it as Up and Down (xterm's
// alternateScroll, the default of many desktop terminals): at a prompt it
// puts nothing into the answer, at the key wait it does not end the run,
// and once the run is over the terminal has the mode on again, as a shell
// asks it (DECRQM) after the tool.
TEST_F(Xterm, TheWheelIsNoKeyWhereTheTerminalWouldSendItAsArrows)
{
    XtermSession term;
    char dir[] = "/tmp/orbel-wheel-XXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string pidFile = std::string(dir) + "/pid";
    const std::string replyFile = std::string(dir) + "/reply";
    const std::string tool = "sh -c 'echo $$ > " + pidFile + "; exec " + ORBEL_TOOL_PATH + "'";
    const std::string askTheMode = "stty raw -echo min 0 time 50; printf '\033[?1007$p'; dd bs=64 count=1 2>/dev/null > " +
                                   replyFile + ".part; mv " + replyFile + ".part " + replyFile + "; stty sane";
    ASSERT_TRUE(term.start(tool + "; " + askTheMode + "; exec sleep 600", 80, 24, "C.UTF-8",
                           {"XTerm*alternateScroll: true"}));
    const std::string missing = reach(term, Phase::prompt);
    ASSERT_EQ(missing, "") << "never reached " << missing;

    term.wheel(true);
    term.wheel(false);
    term.type("6 5 0.6\r");
    const std::string result = term.waitForScreen(
        [](const std::string& s) { return s.find("Bits:\n01001") != std::string::npos; });
    EXPECT_NE(result.find("Input x (dec): 27\nInput x length (dec): 6 5 0.6\n"), std::string::npos)
        << "the wheel reached the answer:\n"
        << result;
    ASSERT_NE(result.find("Bits:\n01001"), std::string::npos) << result;

    pid_t process = -1;
    std::ifstream(pidFile) >> process;
    ASSERT_GT(process, 0);
    term.wheel(true);
    term.wheel(false);
    term.screen(); // xterm has handled the wheel once it has made the dump
    const int terminal = ::open(("/proc/" + std::to_string(process) + "/fd/0").c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    EXPECT_TRUE(orbel::testing::eventually([&] {
        int queued = -1;
        return terminal >= 0 && ::ioctl(terminal, FIONREAD, &queued) == 0 && queued == 0 &&
               orbel::testing::waitingForInput(process);
    })) << "the wheel ended the key wait";
    if (terminal >= 0) {
        ::close(terminal);
    }

    term.key("q");
    std::string reply;
    orbel::testing::eventually([&] {
        std::ifstream file(replyFile, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        reply = text.str();
        return !reply.empty();
    });
    EXPECT_EQ(reply, "\x1b[?1007;1$y") << "alternate scroll not on again after the run";
    std::system(("rm -rf " + shellQuote(dir)).c_str());
}

} // namespace
