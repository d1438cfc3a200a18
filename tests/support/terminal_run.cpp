/*
 * Drives the tool from a shell inside a tmux pane and checks that the terminal comes back
 * unchanged. startTool or startShell opens the session and names the `stty -g` files; the step
 * methods then type into the pane and wait for text showing that the step has happened.
 * expectTerminalRestored compares against modeBefore, modeAfter and shellScreen, so a start has to
 * come first.
 */
#include "support/terminal_run.h"

#include "support/expected_texts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <unistd.h>

namespace orbel::testing {

std::vector<std::string> splitLines(const std::string& text)
{
    // Empty rows keep their place and a final newline adds none: "a\n\nb\n" gives "a", "" and "b".
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream s;
    // A file that cannot be opened and an empty one both give "", which waitForFile takes as not
    // written yet.
    s << in.rdbuf();
    return s.str();
}

TerminalRun::~TerminalRun()
{
    for (const std::string& path : files_) {
        ::unlink(path.c_str());
    }
}

std::string TerminalRun::tempPath(const std::string& what)
{
    static int counter = 0;
    // The pid separates test programs running at once, the counter the names within one: two calls
    // with "before" in process 812 end in 812-1before and 812-2before.
    files_.push_back("/tmp/orbel-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + what);
    return files_.back();
}

std::string TerminalRun::toolCommand()
{
    return shellQuote(ORBEL_TOOL_PATH);
}

void TerminalRun::runCommand(const std::string& command)
{
    term.type(command);
    term.key("Enter");
}

void TerminalRun::startTool(const ToolStart& how)
{
    ASSERT_TRUE(term.start(how.columns, how.rows, how.lang));
    modeBefore = tempPath("before");
    modeAfter = tempPath("after");
    // Known rows on the main screen give expectTerminalRestored something to compare.
    runCommand("clear; printf 'first line\\nsecond line\\n'");
    ASSERT_TRUE(waitForScreen("second line"));
    // The command is a script of the test's own, to keep the typed line short.
    const std::string script = tempPath("run.sh");
    // A trapped signal goes back to its default in the programs sh starts, so Ctrl+C still reaches
    // the tool, while sh itself lives on to write modeAfter. An ignored signal would stay ignored
    // in the tool. The temporary stream closes at the end of this statement, before sh reads the
    // script.
    std::ofstream(script) << "trap true INT\n"
                          << "stty -g > " << modeBefore << "\n"
                          << how.launcher << toolCommand() << how.redirect << "\n"
                          << "stty -g > " << modeAfter << "\n";
    term.type("sh " + script);
    // The snapshot has to include the typed command line, so it waits for the echo and is taken
    // before Enter lets the tool draw.
    ASSERT_TRUE(waitForScreen("run.sh"));
    shellScreen = term.screen();
    term.key("Enter");
}

void TerminalRun::startShell(int columns, int rows, const std::string& shell)
{
    ASSERT_TRUE(term.start(columns, rows, "C.UTF-8", shell));
    modeBefore = tempPath("before");
    // Only names the file; unlike startTool, this method has nothing written to it.
    modeAfter = tempPath("after");
    runCommand("stty -g > " + modeBefore);
    ASSERT_FALSE(waitForFile(modeBefore).empty());
}

bool TerminalRun::waitForPane(const std::string& format, const std::string& value, int timeoutMs)
{
    return waitUntil([&] { return term.paneFormat(format) == value; }, timeoutMs);
}

std::string TerminalRun::waitForFile(const std::string& path, int timeoutMs)
{
    std::string text;
    // The predicate assigns while it tests, so `text` is the very read that ended the wait.
    waitUntil([&] { return !(text = readFile(path)).empty(); }, timeoutMs);
    return text;
}

void TerminalRun::waitForNotice()
{
    ASSERT_TRUE(waitForScreen(kOkButton)) << "the notice never showed:\n"
                                          << term.screen();
}

void TerminalRun::dismissNotice(const std::string& key)
{
    ASSERT_NO_FATAL_FAILURE(waitForNotice());
    term.key(key);
    ASSERT_TRUE(waitForScreen(expected_text::kBanner)) << "the dialogue never began:\n"
                                                       << term.screen();
}

void TerminalRun::answer(const std::string& line)
{
    term.type(line);
    term.key("Enter");
}

void TerminalRun::runWorkedExample()
{
    answer(kWorkedExampleLine);
    ASSERT_TRUE(waitForScreen(kWorkedExampleBits)) << term.screen();
    // Only a key pressed once the wait has begun ends it.
    ASSERT_TRUE(term.waitForKeyMode()) << "the key wait never began";
}

void TerminalRun::reach(Phase phase)
{
    // Phases other than notice go on past the box; one that is neither trace nor keyWait stops at
    // the first prompt with nothing answered.
    if (phase == Phase::notice) {
        ASSERT_NO_FATAL_FAILURE(waitForNotice());
        return;
    }
    ASSERT_NO_FATAL_FAILURE(dismissNotice());
    if (phase == Phase::trace) {
        answer(kEndlessTraceLine);
        ASSERT_TRUE(waitForScreen(kTraceRowText));
    } else if (phase == Phase::keyWait) {
        ASSERT_NO_FATAL_FAILURE(runWorkedExample());
    }
}

pid_t TerminalRun::tool()
{
    pid_t process = -1;
    // The shell may not have started its child yet: foregroundChild gives -1 until then, and so
    // does this method after the deadline.
    waitUntil([&] { return (process = term.foregroundChild()) > 0; });
    return process;
}

void TerminalRun::expectTerminalRestored(const std::string& shellNote)
{
    // The script writes this file last, so text in it means the tool has ended. A timeout shows up
    // in the comparison of the two modes below.
    waitForFile(modeAfter);
    // The shell's screen: as before the run, then the next prompt.
    std::vector<std::string> before = splitLines(shellScreen);
    std::size_t used = before.size();
    // Drops the blank rows under the text. With two printed lines and the typed command, `used` is
    // 3 and the next prompt is due at index 3.
    while (used > 0 && before[used - 1].empty()) {
        --used;
    }
    if (!shellNote.empty()) {
        // The note takes the row where the prompt would have been: with `used` at 3 it goes in at
        // index 3, and the prompt is then due at 4.
        before.insert(before.begin() + static_cast<std::ptrdiff_t>(used++), shellNote);
    }
    // The shell's next prompt, however busy the machine.
    std::vector<std::string> after;
    waitUntil([&] {
        after = splitLines(term.screen());
        return after.size() > used && !after[used].empty();
    });
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0") << "still in the alternate screen";
    EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "0") << "mouse reporting left on";
    EXPECT_EQ(term.paneFormat("#{cursor_flag}"), "1") << "cursor left hidden";
    EXPECT_FALSE(readFile(modeBefore).empty());
    EXPECT_EQ(readFile(modeAfter), readFile(modeBefore)) << "stty -g differs";
    // Fatal, because the checks below index `after` up to `used`.
    ASSERT_GT(after.size(), used);
    for (std::size_t i = 0; i < used; ++i) {
        EXPECT_EQ(after[i], before[i]) << "row " << i + 1;
    }
    // The prompt is "$ " with its trailing blank cut; a stray key would be echoed behind it.
    EXPECT_EQ(after[used], "$") << "something of the run, or of a key, reached the shell";
}

void TerminalRun::endWithCtrlC()
{
    term.key("C-c");
    expectTerminalRestored();
}

} // namespace orbel::testing
