// What a real terminal does on a resize, in xterm on a virtual display of
// the test's own: xterm cuts the lines that a narrower window does not
// hold, so the tool must draw its screen again, at the notice, at a prompt
// and at the key wait; and a resize during the notice must leave the
// shell's screen to come back whole at the end.
#include "support/run_phase.h"
#include "support/tmux_session.h"
#include "support/xterm_session.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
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

} // namespace
