// After Ctrl+Z and `fg` the terminal gives the tool its own screen back
// empty: the tool draws what it showed again, at a prompt and at the key
// wait, in a tmux server of the test's own (support/terminal_run.h).
#include "support/expected_texts.h"
#include "support/terminal_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <unistd.h>

namespace {

using orbel::testing::TerminalRun;

const std::string& kBanner = expected_text::kBanner;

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

} // namespace
