// After Ctrl+Z and `fg` the terminal gives the tool its own screen back
// empty: the tool draws what it showed again, at a prompt and at the key
// wait, in a tmux server of the test's own.
#include "support/expected_texts.h"
#include "support/tmux_session.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

using orbel::testing::shellQuote;
using orbel::testing::TmuxSession;

const std::string& kBanner = expected_text::kBanner;

bool waitForPane(TmuxSession& term, const std::string& format, const std::string& value)
{
    for (int i = 0; i < 250; ++i) {
        if (term.paneFormat(format) == value) {
            return true;
        }
        ::usleep(20000);
    }
    return false;
}

// Stops the tool (Ctrl+Z where the terminal makes it a signal, SIGTSTP from
// outside where the tool reads keys), checks the shell has its screen, and
// brings the tool back with `fg`.
void stopAndBringBack(TmuxSession& term, bool ctrlZ)
{
    if (ctrlZ) {
        term.key("C-z");
    } else {
        ::kill(term.foregroundChild(), SIGTSTP);
    }
    ASSERT_TRUE(term.waitForScreen("Stopped"));
    ASSERT_TRUE(waitForPane(term, "#{alternate_on}", "0"));
    term.type("fg");
    term.key("Enter");
    ASSERT_TRUE(waitForPane(term, "#{alternate_on}", "1"));
}

TEST(Redraw, TheDialogueScreenComesBackAfterFg)
{
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    TmuxSession term;
    ASSERT_TRUE(term.start(100, 30, "C.UTF-8"));
    term.type(shellQuote(ORBEL_TOOL_PATH));
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("[  OK  ]"));
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.type("27");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("Input x length (dec):"));

    // At a prompt: the banner, the answer given, the prompt that waits.
    stopAndBringBack(term, true);
    const std::string atPrompt = kBanner + "\nInput x (dec): 27\nInput x length (dec):";
    EXPECT_TRUE(term.waitForScreen(atPrompt)) << term.screen();
    term.type("6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));

    // At the key wait: the whole dialogue and the bits, the key still awaited.
    stopAndBringBack(term, false);
    EXPECT_TRUE(term.waitForScreen(atPrompt + " 6 5 0.6\n")) << term.screen();
    EXPECT_TRUE(term.waitForScreen(" 5   1    0.41184000    0.03456000\nResult: Length: 5; Bits:\n01001"))
        << term.screen();
    term.key("q");
    EXPECT_TRUE(waitForPane(term, "#{alternate_on}", "0"));
    EXPECT_TRUE(term.waitForScreen("$"));
}

} // namespace
