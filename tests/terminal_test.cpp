// The start-up notice and the tool's own screen on a POSIX terminal: tmux
// servers of the tests' own, with a shell from which the tool is started
// (support/terminal_run.h: the steps of a run). How a signal that ends the
// tool leaves the terminal is tested with the other signals, in
// signal_test.cpp.
#include "notice.h"
#include "support/clock.h"
#include "support/cp1251.h"
#include "support/expected_texts.h"
#include "support/pty_session.h"
#include "support/terminal_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using orbel::testing::kOkButton;
using orbel::testing::Phase;
using orbel::testing::readFile;
using orbel::testing::shellQuote;
using orbel::testing::splitLines;
using orbel::testing::TerminalRun;
using orbel::testing::ToolStart;

const std::string& kBanner = expected_text::kBanner;
const std::string& kOk = kOkButton;

// Where text first stands on the screen: 1-based row and column, counted in
// characters (each UTF-8 character takes one column here).
bool locate(const std::string& screen, const std::string& text, int& row, int& column)
{
    const std::vector<std::string> lines = splitLines(screen);
    for (std::size_t r = 0; r < lines.size(); ++r) {
        const std::size_t at = lines[r].find(text);
        if (at != std::string::npos) {
            row = static_cast<int>(r) + 1;
            column = 1;
            for (std::size_t i = 0; i < at; ++i) {
                if ((static_cast<unsigned char>(lines[r][i]) & 0xc0) != 0x80) {
                    ++column;
                }
            }
            return true;
        }
    }
    return false;
}

// Columns of a line of UTF-8 text (each character one column here).
int widthOf(const std::string& line)
{
    int width = 0;
    for (const char c : line) {
        width += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
    }
    return width;
}

// A left click as a terminal reports it with SGR mouse reporting on.
std::string clickAt(int row, int column)
{
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// The wheel turned down (button 65) or up (64) at a place, as SGR mouse
// reporting sends it.
std::string wheelAt(bool down, int row, int column)
{
    return "\x1b[<" + std::string(down ? "65" : "64") + ";" + std::to_string(column) + ";" + std::to_string(row) + "M";
}

class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!orbel::testing::tmuxMissing().empty()) {
            GTEST_SKIP() << orbel::testing::tmuxMissing();
        }
    }

    TerminalRun run;
    orbel::testing::TmuxSession& term = run.term;
};

// What is wrong with the box on the screen for a terminal `columns` wide:
// a row wider than that, a row without its right border, too few rows;
// empty where nothing is.
std::string boxFault(const std::string& screen, int columns)
{
    int boxRows = 0;
    for (const std::string& line : splitLines(screen)) {
        if (line.find("\u2502") == std::string::npos) {
            continue;
        }
        ++boxRows;
        if (widthOf(line) > columns) {
            return "a row wider than " + std::to_string(columns) + ": " + line;
        }
        if (line.substr(line.size() - 3) != "\u2502") {
            return "a row without its right border: " + line;
        }
    }
    return boxRows > 24 ? "" : "only " + std::to_string(boxRows) + " rows of the box";
}

void expectBoxWithin(const std::string& screen, int columns)
{
    EXPECT_EQ(boxFault(screen, columns), "") << screen;
}

// ---------------------------------------------------------------------------
// The notice: shown, looked at while it is up, dismissed; the run then ends
// with Ctrl+C at the first prompt and the terminal is as it was.

struct NoticeCase {
    const char* name;
    ToolStart start;
    void (*whileUp)(TerminalRun& run); // what is checked (and done) while the box is up
    const char* dismissKey;
    std::string dialogueShows = kBanner;                // once the box is gone
    void (*afterDismissal)(TerminalRun& run) = nullptr; // checked then, where given
};

void PrintTo(const NoticeCase& c, std::ostream* os)
{
    *os << c.name;
}

void everyLineOfTheNotice(TerminalRun& run)
{
    const std::string screen = run.term.screen();
    std::vector<std::string> notice = splitLines(orbel::testing::cp1251ToUtf8(orbel::kNoticeText));
    ASSERT_EQ(notice.size(), 24u);
    for (const std::string& line : notice) {
        if (!line.empty()) {
            EXPECT_NE(screen.find(line), std::string::npos) << "not on the screen: " << line;
        }
    }
    EXPECT_NE(screen.find("Orbel"), std::string::npos);
    EXPECT_NE(screen.find("(i)"), std::string::npos);
    EXPECT_NE(screen.find("[x]"), std::string::npos);
}

// In the C locale's ASCII, which has no Cyrillic, the Russian words show in
// Latin letters, so that they can still be read.
void russianInLatinLetters(TerminalRun& run)
{
    const std::string screen = run.term.screen();
    EXPECT_NE(screen.find("Input x (dec): vvodim  27 (= 011011b)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Vnimanie, AVTOR NE NESET NIKAKOI OTVETSTVENNOSTI za programmu i VSE chto ona delaet!"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find('?'), std::string::npos) << screen;
    for (const char c : screen) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte outside ASCII in a terminal without UTF-8";
    }
}

void otherKeysAndClicks(TerminalRun& run)
{
    run.term.type("a");
    run.term.key("F1");
    run.term.key("Up");
    run.term.key("Tab");
    run.term.key("C-z"); // keys here, not signals
    run.term.key("C-c");
    run.term.sendBytes(clickAt(1, 1));
    ASSERT_TRUE(run.term.waitUntilInputTaken(run.tool())) << "the tool never took the keys";
    EXPECT_NE(run.term.screen().find(kOk), std::string::npos) << "the box went away";
}

// The first line, too long for this width, is broken between words.
void wrappedAtBlanks(TerminalRun& run)
{
    const std::string screen = run.term.screen();
    expectBoxWithin(screen, 60);
    EXPECT_NE(screen.find("ОТВЕТСТВЕННОСТИ"), std::string::npos);
    EXPECT_NE(screen.find("делает!"), std::string::npos);
}

void redrawnNarrower(TerminalRun& run)
{
    run.term.resize(70, 45);
    run.waitUntil([&] { return boxFault(run.term.screen(), 70).empty(); });
    expectBoxWithin(run.term.screen(), 70);
}

// Below the smallest box, the plain form: framed lines without addressing,
// which Enter dismisses.
void plainFormWhenTooSmall(TerminalRun& run)
{
    run.term.resize(12, 5);
    ASSERT_TRUE(run.waitForScreen("continue."));
    const std::string screen = run.term.screen();
    EXPECT_EQ(screen.find("\u2502"), std::string::npos) << screen;
    EXPECT_NE(screen.find("+-"), std::string::npos) << screen;
}

void plainFormGone(TerminalRun& run)
{
    EXPECT_EQ(run.term.screen().find("continue."), std::string::npos);
    run.term.resize(80, 24);
}

ToolStart sized(int columns, int rows, const std::string& lang = "C.UTF-8")
{
    ToolStart s;
    s.columns = columns;
    s.rows = rows;
    s.lang = lang;
    return s;
}

const NoticeCase kNoticeCases[] = {
    {"EveryLineOfTheNotice", sized(120, 45), everyLineOfTheNotice, "Enter"},
    {"WithoutCyrillicTheLettersShowInLatin", sized(120, 45, "C"), russianInLatinLetters, "Escape"},
    {"OtherKeysAndClicksLeaveTheBoxUp", sized(120, 45), otherKeysAndClicks, "Enter"},
    {"NarrowTerminalWrapsLongLinesAtBlanks", sized(60, 50), wrappedAtBlanks, "Enter"},
    {"ResizingRedrawsTheBox", sized(120, 45), redrawnNarrower, "Enter"},
    // The banner has scrolled away on five rows.
    {"TooSmallForABoxShowsThePlainForm", sized(80, 24), plainFormWhenTooSmall, "Enter", "Input x (dec", plainFormGone},
};

class Notice : public Terminal, public ::testing::WithParamInterface<NoticeCase> {};

TEST_P(Notice, ShowsAsItShouldUntilDismissed)
{
    const NoticeCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(run.startTool(c.start));
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    ASSERT_NO_FATAL_FAILURE(c.whileUp(run));
    term.key(c.dismissKey);
    ASSERT_TRUE(run.waitForScreen(c.dialogueShows)) << term.screen();
    if (c.afterDismissal != nullptr) {
        ASSERT_NO_FATAL_FAILURE(c.afterDismissal(run));
    }
    run.endWithCtrlC();
}

INSTANTIATE_TEST_SUITE_P(Cases, Notice, ::testing::ValuesIn(kNoticeCases),
                         [](const ::testing::TestParamInfo<NoticeCase>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// A whole run: the box dismissed each way, the dialogue on a cleared screen
// from the top left, the worked example, the final key; the shell's screen
// is as it was.

struct Dismissal {
    const char* name;
    const char* target; // text to click at, or nullptr for a key
    const char* key;
    const char* finalKey;
};

void PrintTo(const Dismissal& d, std::ostream* os)
{
    *os << d.name;
}

class DismissingTheBox : public Terminal, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(DismissingTheBox, LetsTheDialogueBegin)
{
    const Dismissal& d = GetParam();
    ASSERT_NO_FATAL_FAILURE(run.startTool());
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    if (d.target != nullptr) {
        int row = 0;
        int column = 0;
        ASSERT_TRUE(locate(term.screen(), d.target, row, column));
        term.sendBytes(clickAt(row, column + 1));
    } else {
        term.key(d.key);
    }
    ASSERT_TRUE(run.waitForScreen(kBanner));
    const std::vector<std::string> lines = splitLines(term.screen());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], kBanner);
    EXPECT_EQ(lines[1], "Input x (dec):");
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    term.key(d.finalKey);
    run.expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissingTheBox,
                         ::testing::Values(Dismissal{"Enter", nullptr, "Enter", "q"},
                                           Dismissal{"EnterThenF1", nullptr, "Enter", "F1"},
                                           Dismissal{"Escape", nullptr, "Escape", "q"},
                                           Dismissal{"Space", nullptr, "Space", "q"},
                                           Dismissal{"ClickOk", "[  OK  ]", nullptr, "q"},
                                           Dismissal{"ClickClose", "[x]", nullptr, "q"}),
                         [](const ::testing::TestParamInfo<Dismissal>& way) { return std::string(way.param.name); });

// Ctrl+Z at a prompt: while the tool is stopped the shell has its screen and
// mode back; `fg` gives the tool its screen again, and the run goes on. The
// tool is started by the shell itself here, not from a script: a script's
// shell stops at once and its parent would report the stop before the tool
// has put the terminal back.
TEST_F(Terminal, CtrlZAtAPromptGivesTheShellItsTerminalUntilFg)
{
    ASSERT_NO_FATAL_FAILURE(run.startShell(120, 45, "sh"));
    run.runCommand(TerminalRun::toolCommand());
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    term.key("C-z");
    ASSERT_TRUE(run.waitForScreen("Stopped"));
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0");
    run.runCommand("fg");
    EXPECT_TRUE(run.waitForPane("#{alternate_on}", "1"));
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    term.key("q");
    run.waitForPane("#{alternate_on}", "0");
    run.runCommand("stty -g > " + run.modeAfter);
    run.waitForFile(run.modeAfter);
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0");
    EXPECT_FALSE(readFile(run.modeBefore).empty());
    EXPECT_EQ(readFile(run.modeAfter), readFile(run.modeBefore));
}

// Standard output redirected to a file: the whole dialogue lands there, while
// the box and the key wait still use the terminal.
TEST_F(Terminal, OutputToAFileStaysThere)
{
    const std::string output = run.tempPath("out.txt");
    ToolStart how;
    how.redirect = " > " + output;
    ASSERT_NO_FATAL_FAILURE(run.startTool(how));
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreenWithout(kOk));
    run.answer(orbel::testing::kWorkedExampleLine);
    run.waitUntil([&] { return readFile(output).find("01001") != std::string::npos; });
    EXPECT_EQ(term.screen().find(kBanner), std::string::npos) << "the dialogue reached the terminal";
    ASSERT_TRUE(term.waitForKeyMode());
    term.key("x");
    run.expectTerminalRestored();
    EXPECT_EQ(readFile(output), readFile(ORBEL_TRANSCRIPTS "/worked-example.out"));
}

// ---------------------------------------------------------------------------
// Job control as a person uses it, in bash (whose `kill %1` also continues a
// stopped job, so that it can take the signal): the tool touches the screen
// and the terminal's mode only while it is the foreground job.

class JobControl : public Terminal {
protected:
    void SetUp() override
    {
        Terminal::SetUp();
        if (IsSkipped()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(run.startShell(100, 30, "bash"));
        pidFile = run.tempPath("pid");
    }

    // Starts the tool as a job of the shell: in the background (" &") or not.
    void startJob(const std::string& how)
    {
        run.runCommand(TerminalRun::toolCommand() + how);
        if (how == " &") {
            run.runCommand("echo $! > " + pidFile);
            tool = static_cast<pid_t>(std::stol("0" + run.waitForFile(pidFile)));
        } else {
            tool = run.tool();
        }
        ASSERT_GT(tool, 0);
    }

    // The state letter of the tool's process (R, S, T ...), or '-' once it
    // has ended.
    char state()
    {
        std::string text;
        const int fd = ::open(("/proc/" + std::to_string(tool) + "/stat").c_str(), O_RDONLY);
        if (fd >= 0) {
            char buffer[1024];
            const ssize_t n = ::read(fd, buffer, sizeof buffer);
            text.assign(buffer, n > 0 ? static_cast<std::size_t>(n) : 0);
            ::close(fd);
        }
        const std::size_t close = text.rfind(')');
        return close == std::string::npos || close + 2 >= text.size() || text[close + 2] == 'Z' ? '-'
                                                                                                : text[close + 2];
    }

    // How often the tool's process has given up the processor so far (from
    // /proc/PID/status): it grows each time the process has run and stopped
    // or waited again.
    long switches()
    {
        std::ifstream status("/proc/" + std::to_string(tool) + "/status");
        long total = 0;
        std::string line;
        while (std::getline(status, line)) {
            if (line.rfind("voluntary_ctxt_switches:", 0) == 0 || line.rfind("nonvoluntary_ctxt_switches:", 0) == 0) {
                total += std::stol(line.substr(line.find(':') + 1));
            }
        }
        return total;
    }

    // After `bg`: the tool has run again since `before` (its count of
    // switches) and is stopped once more.
    bool waitForStopAgain(long before)
    {
        return run.waitUntil([&] { return switches() > before && state() == 'T'; });
    }

    bool waitForState(char wanted)
    {
        return run.waitUntil([&] { return state() == wanted; });
    }

    // The shell has the terminal as it had it before the tool: main screen,
    // cursor shown, no mouse reporting, the same stty -g, and nothing of the
    // tool's screen on it.
    void expectShellHasItsTerminal(const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(run.waitForPane("#{alternate_on}", "0")) << "the tool's screen is up";
        EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "0") << "mouse reporting left on";
        EXPECT_EQ(term.paneFormat("#{cursor_flag}"), "1") << "cursor left hidden";
        const std::string screen = term.screen();
        EXPECT_EQ(screen.find(kOk), std::string::npos) << screen;
        EXPECT_EQ(screen.find(kBanner), std::string::npos) << screen;
        EXPECT_EQ(screen.find("0.00000000"), std::string::npos) << "trace rows over the shell:\n"
                                                                << screen;
        const std::string during = run.tempPath("during");
        run.runCommand("stty -g > " + during);
        EXPECT_EQ(run.waitForFile(during), readFile(run.modeBefore)) << "stty -g differs";
    }

    // The tool has ended, and the terminal is as it was.
    void expectEnded()
    {
        EXPECT_TRUE(waitForState('-'));
        expectShellHasItsTerminal("after the run");
    }

    std::string pidFile;
    pid_t tool = -1;
};

TEST_F(JobControl, StartInTheBackgroundStopsAtOnceAndKillEndsIt)
{
    ASSERT_NO_FATAL_FAILURE(startJob(" &"));
    ASSERT_TRUE(waitForState('T')) << "the job should stop before it touches the terminal";
    expectShellHasItsTerminal("stopped in the background");
    const long before = switches();
    run.runCommand("bg"); // continued in the background, it stops again
    ASSERT_TRUE(waitForStopAgain(before));
    expectShellHasItsTerminal("after bg");
    run.runCommand("kill %1");
    expectEnded();
    EXPECT_TRUE(run.waitForScreen("Terminated"));
}

TEST_F(JobControl, StartInTheBackgroundThenFgShowsTheNotice)
{
    ASSERT_NO_FATAL_FAILURE(startJob(" &"));
    ASSERT_TRUE(waitForState('T'));
    run.runCommand("fg");
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "1");
    EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "1");
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    term.key("q");
    expectEnded();
}

struct StopCase {
    const char* name;
    Phase at;
    bool bgFirst; // `bg` before `fg`: the job must stop again at once
};

void PrintTo(const StopCase& c, std::ostream* os)
{
    *os << c.name;
}

class StoppingTheJob : public JobControl, public ::testing::WithParamInterface<StopCase> {};

// Stops the tool: Ctrl+Z at a prompt and in the trace, where the terminal
// makes it a signal; SIGTSTP from elsewhere in the notice and at the key
// wait, where Ctrl+Z is a key.
void stopAt(Phase phase, orbel::testing::TmuxSession& term, pid_t tool)
{
    if (phase == Phase::prompt || phase == Phase::trace) {
        term.key("C-z");
    } else {
        ::kill(tool, SIGTSTP);
    }
}

// Stopped, the tool gives the shell its terminal; `bg` stops it again
// without a byte on the shell's screen; `fg` gives it its screen back.
TEST_P(StoppingTheJob, GivesTheShellItsTerminalUntilFg)
{
    const StopCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startJob(""));
    ASSERT_NO_FATAL_FAILURE(run.reach(c.at));
    stopAt(c.at, term, tool);
    ASSERT_TRUE(waitForState('T'));
    ASSERT_TRUE(run.waitForScreen("Stopped"));
    expectShellHasItsTerminal("stopped");
    if (c.bgFirst) {
        const long before = switches();
        run.runCommand("bg");
        ASSERT_TRUE(run.waitForScreen("&"));
        ASSERT_TRUE(waitForStopAgain(before)) << "the job goes on in the background";
        expectShellHasItsTerminal("after bg");
    }
    run.runCommand("fg");
    ASSERT_TRUE(run.waitForPane("#{alternate_on}", "1"));
    if (c.at == Phase::notice) {
        ASSERT_TRUE(run.waitForScreen(kOk)) << "the box is drawn again";
        EXPECT_TRUE(run.waitForPane("#{mouse_any_flag}", "1"));
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreenWithout(kOk));
    }
    if (c.at == Phase::notice || c.at == Phase::prompt) {
        ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    } else if (c.at == Phase::trace) {
        ASSERT_TRUE(run.waitForScreen(orbel::testing::kTraceRowText)) << "the trace goes on";
        ::kill(tool, SIGINT);
        expectEnded();
        return;
    }
    // The key wait is in key mode again: one key, not echoed, ends the run.
    term.key("q");
    expectEnded();
    EXPECT_EQ(term.screen().find("$ q"), std::string::npos) << "the key reached the shell";
}

INSTANTIATE_TEST_SUITE_P(
    Phases, StoppingTheJob,
    ::testing::Values(StopCase{"Notice", Phase::notice, false}, StopCase{"NoticeThenBg", Phase::notice, true},
                      StopCase{"Prompt", Phase::prompt, false}, StopCase{"PromptThenBg", Phase::prompt, true},
                      StopCase{"Trace", Phase::trace, false}, StopCase{"TraceThenBg", Phase::trace, true},
                      StopCase{"KeyWait", Phase::keyWait, false}, StopCase{"KeyWaitThenBg", Phase::keyWait, true}),
    [](const ::testing::TestParamInfo<StopCase>& c) { return std::string(c.param.name); });

// A job stopped at any point ends with `kill %1`, and the terminal is right.
class KillingAStoppedJob : public JobControl, public ::testing::WithParamInterface<StopCase> {};

TEST_P(KillingAStoppedJob, EndsIt)
{
    const StopCase c = GetParam();
    ASSERT_NO_FATAL_FAILURE(startJob(""));
    ASSERT_NO_FATAL_FAILURE(run.reach(c.at));
    stopAt(c.at, term, tool);
    ASSERT_TRUE(waitForState('T'));
    run.runCommand("kill %1");
    expectEnded();
}

INSTANTIATE_TEST_SUITE_P(Phases, KillingAStoppedJob,
                         ::testing::Values(StopCase{"AtAPrompt", Phase::prompt, false},
                                           StopCase{"InTheNotice", Phase::notice, false}),
                         [](const ::testing::TestParamInfo<StopCase>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// Type-ahead.

struct Burst {
    const char* name;
    std::string bytes; // sent at once, as a paste or a fast typist sends them
};

void PrintTo(const Burst& b, std::ostream* os)
{
    *os << b.name;
}

// The answers typed at the shell right after the command, before the tool
// has started, as a student who knows them does: they were typed before the
// notice could be seen, so none of them dismisses it (the Space after 27
// would) or answers a prompt. The tool starts once they wait in the
// terminal (the shell has echoed them).
TEST_F(Terminal, AnswersTypedBeforeTheStartLeaveTheNoticeUp)
{
    const std::string go = run.tempPath("go");
    ToolStart how;
    how.launcher = "while [ ! -e " + go + " ]; do sleep 0.02; done; ";
    ASSERT_NO_FATAL_FAILURE(run.startTool(how));
    run.answer(orbel::testing::kWorkedExampleLine);
    ASSERT_TRUE(run.waitForScreen("\n" + orbel::testing::kWorkedExampleLine + "\n")) << term.screen();
    std::ofstream{go};
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    ASSERT_TRUE(term.waitUntilInputTaken(run.tool()));
    EXPECT_NE(term.screen().find(kOk), std::string::npos) << "the notice was dismissed:\n"
                                                          << term.screen();
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    ASSERT_TRUE(term.waitUntilInputTaken(run.tool()));
    EXPECT_EQ(splitLines(term.screen()).at(1), "Input x (dec):") << "the prompt got an answer";
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    term.key("q");
    run.expectTerminalRestored(orbel::testing::kWorkedExampleLine);
}

// The answers typed blind right after the command, a key every 30 ms, as a
// student who knows them does: the notice is up a few milliseconds after
// the Enter, long before anyone can have read it. The keys that come then,
// and every key of the burst that goes on from them, are dropped (the Space
// after 27 would dismiss the box); the box takes keys once it has stood a
// moment with none, and shows it by its OK button.
TEST_F(Terminal, AnswersTypedBlindAfterTheCommandLeaveTheNoticeUp)
{
    ASSERT_NO_FATAL_FAILURE(run.startTool());
    long long slowest = 0;
    long long last = orbel::testing::nowMs();
    for (const char c : orbel::testing::kWorkedExampleLine + "\r") {
        ::usleep(30000); // the typist's pace
        term.sendBytes(std::string(1, c));
        const long long now = orbel::testing::nowMs();
        slowest = std::max(slowest, now - last);
        last = now;
    }
    if (slowest >= 400) {
        GTEST_SKIP() << "the machine is too busy to type a key every 30 ms: " << slowest << " ms between two keys";
    }
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    ASSERT_TRUE(term.waitUntilInputTaken(run.tool()));
    EXPECT_EQ(term.screen().find(kBanner), std::string::npos) << "the notice was dismissed:\n"
                                                              << term.screen();
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    ASSERT_TRUE(term.waitUntilInputTaken(run.tool()));
    EXPECT_EQ(splitLines(term.screen()).at(1), "Input x (dec):") << "the prompt got an answer";
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    term.key("q");
    run.expectTerminalRestored();
}

// Type-ahead into the notice: the key that dismisses the box is the last
// thing read there; what came with it must not answer the prompts.
class BurstIntoTheNotice : public Terminal, public ::testing::WithParamInterface<Burst> {};

TEST_P(BurstIntoTheNotice, LeavesTheFirstPromptWaiting)
{
    ASSERT_NO_FATAL_FAILURE(run.startTool());
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    term.sendBytes(GetParam().bytes);
    ASSERT_TRUE(run.waitForScreen(kBanner));
    // Once the tool waits at the first prompt with nothing left to read, an
    // answer that had reached it would be on the screen.
    ASSERT_TRUE(term.waitUntilInputTaken(run.tool())) << term.screen();
    EXPECT_EQ(term.screen().find("Input x length"), std::string::npos) << term.screen();
    const std::vector<std::string> lines = splitLines(term.screen());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Input x (dec):") << "the prompt got an answer";
    EXPECT_EQ(lines[2], "");
    ASSERT_NO_FATAL_FAILURE(run.runWorkedExample());
    EXPECT_EQ(splitLines(term.screen())[1], "Input x (dec): 27 6 5 0.6");
    term.key("q");
    run.expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Bursts, BurstIntoTheNotice,
                         ::testing::Values(Burst{"PasteWithBlanks", "27 6 5 0.6"}, Burst{"EnterAndAnAnswer", "\r99\r"},
                                           Burst{"EscapeAndAnswers", "\x1b\x1b"
                                                                     "27\r6\r"},
                                           Burst{"LongPaste", " " + std::string(200, '7') + " 6 5 0.6\r"}),
                         [](const ::testing::TestParamInfo<Burst>& b) { return std::string(b.param.name); });

// Type-ahead after the final key: nothing of it reaches the shell.
class BurstAtTheKeyWait : public Terminal, public ::testing::WithParamInterface<Burst> {};

TEST_P(BurstAtTheKeyWait, LeavesNothingForTheShell)
{
    ASSERT_NO_FATAL_FAILURE(run.startTool());
    ASSERT_NO_FATAL_FAILURE(run.reach(Phase::keyWait));
    term.sendBytes(GetParam().bytes);
    run.expectTerminalRestored();
    // Bytes left in the terminal's queue would make the shell's next line:
    // once the shell has run a command typed after them, it has read them.
    term.key("Enter");
    term.sendBytes("echo shell-''read-all\r");
    ASSERT_TRUE(term.waitForScreen("shell-read-all")) << term.screen();
    EXPECT_EQ(term.screen().find("not found"), std::string::npos) << term.screen();
    EXPECT_EQ(term.screen().find("leaked"), std::string::npos) << term.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, BurstAtTheKeyWait,
    ::testing::Values(Burst{"Letters", "abc"}, Burst{"EnterAndACommand", "\recho leaked\r"},
                      Burst{"LongBurst", "x" + std::string(300, 'y') + "\recho leaked\r"},
                      Burst{"KeyAndColourReply", "q\x1b]11;rgb:0000/0000/0000\x1b\\"},
                      Burst{"ColourReplyThenKey", "\x1b]11;rgb:0000/0000/0000\x07x\x1b]10;rgb:ffff/ffff/ffff\x07"}),
    [](const ::testing::TestParamInfo<Burst>& b) { return std::string(b.param.name); });

// ---------------------------------------------------------------------------
// The notice on small screens.

struct ScreenSize {
    const char* name;
    int columns;
    int rows;
};

void PrintTo(const ScreenSize& s, std::ostream* os)
{
    *os << s.name;
}

// The bottom border's word on which lines show: "lines a-b of n" or "a-b/n";
// empty where there is none.
std::string scrollMarkerOn(const std::string& screen)
{
    for (const std::string& line : splitLines(screen)) {
        if (line.find("\u2514") == std::string::npos) {
            continue;
        }
        const std::size_t at = line.find_first_of("0123456789l");
        const std::size_t end = line.find(" \u2500", at);
        return at == std::string::npos ? "" : line.substr(at, end == std::string::npos ? end : end - at);
    }
    return "";
}

// The box fills a screen this small with its button and its word on which
// lines show.
bool wholeSmallFrame(const std::string& screen, int rows)
{
    const std::vector<std::string> lines = splitLines(screen);
    return !lines.empty() && lines.size() <= static_cast<std::size_t>(rows) && screen.find(kOk) != std::string::npos &&
           !scrollMarkerOn(screen).empty() && lines.back().find("\u2518") != std::string::npos;
}

// The box stays within the screen with its OK button, says which lines of
// the text show, and scrolls with the keys and the mouse wheel.
class SmallScreen : public Terminal, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(SmallScreen, KeepsTheButtonAndTellsWhereTheTextGoesOn)
{
    const ScreenSize size = GetParam();
    // The shell's line that starts the tool needs a wider window; the box is
    // drawn again at the size the window takes then.
    ASSERT_NO_FATAL_FAILURE(run.startTool(sized(80, 24)));
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    term.resize(size.columns, size.rows);
    // Until the frame for the new size is whole.
    run.waitUntil([&] { return wholeSmallFrame(term.screen(), size.rows); });
    const std::string screen = term.screen();
    const std::vector<std::string> lines = splitLines(screen);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(size.rows));
    int boxRows = 0;
    for (const std::string& line : lines) {
        EXPECT_LE(widthOf(line), size.columns) << line;
        if (line.find("\u2502") != std::string::npos) {
            ++boxRows;
            EXPECT_EQ(line.substr(line.size() - 3), "\u2502") << "a row without its right border: " << line;
        }
    }
    // All rows but the top border, the title's rule and the bottom border.
    EXPECT_EQ(boxRows + 3, size.rows) << "the box should take every row there is:\n"
                                      << screen;
    EXPECT_NE(screen.find("[x]"), std::string::npos);
    const std::string first = scrollMarkerOn(screen);
    ASSERT_FALSE(first.empty()) << "nothing says that the text goes on:\n"
                                << screen;
    EXPECT_TRUE(first.rfind("lines 1-", 0) == 0 || first.rfind("1-", 0) == 0) << first;
    if (size.columns >= 30) {
        EXPECT_NE(first.find("PgDn: more"), std::string::npos) << "nothing says how to see the rest: " << first;
    }

    // Down, then the wheel turned down over the box, scroll a line each.
    int row = 0;
    int column = 0;
    ASSERT_TRUE(locate(screen, kOk, row, column));
    const std::string word = first.substr(0, first.find('1'));
    term.key("Down");
    ASSERT_TRUE(run.waitForScreen(word + "2-"));
    term.sendBytes(wheelAt(true, row - 1, column));
    ASSERT_TRUE(run.waitForScreen(word + "3-")) << term.screen();
    term.sendBytes(wheelAt(false, row - 1, column));
    ASSERT_TRUE(run.waitForScreen(word + "2-")) << term.screen();
    EXPECT_NE(term.screen().find(kOk), std::string::npos);
    term.resize(80, 24);
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    run.endWithCtrlC();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreen,
                         ::testing::Values(ScreenSize{"80x24", 80, 24}, ScreenSize{"40x12", 40, 12},
                                           ScreenSize{"20x6", 20, 6}, ScreenSize{"13x6", 13, 6}),
                         [](const ::testing::TestParamInfo<ScreenSize>& s) { return std::string(s.param.name); });

// The text rows of the box on the screen, each as it reads between the
// borders (the information mark and the blanks around it cut): the rows
// between the title's rule and the OK button's row.
std::vector<std::string> textRowsOfTheBox(const std::string& screen)
{
    const std::vector<std::string> lines = splitLines(screen);
    std::vector<std::string> rows;
    bool inText = false;
    for (const std::string& line : lines) {
        if (line.find(kOk) != std::string::npos) {
            break;
        }
        if (inText) {
            const std::size_t left = line.find("\u2502");
            const std::size_t right = line.rfind("\u2502");
            std::string text = left == std::string::npos || right <= left ? line : line.substr(left + 3, right - left - 3);
            if (text.rfind(" (i)", 0) == 0) {
                text.erase(0, 4);
            }
            const std::size_t begin = text.find_first_not_of(' ');
            const std::size_t end = text.find_last_not_of(' ');
            rows.push_back(begin == std::string::npos ? "" : text.substr(begin, end - begin + 1));
        }
        inText = inText || line.find("\u251c") != std::string::npos;
    }
    return rows;
}

// The `count` lines of text that the box shows: its text rows, without the
// blank rows above the text and the button where the screen has room for
// them.
std::vector<std::string> linesShown(const std::string& screen, std::size_t count)
{
    std::vector<std::string> rows = textRowsOfTheBox(screen);
    if (rows.size() == count + 2 && rows.front().empty() && rows.back().empty()) {
        rows = std::vector<std::string>(rows.begin() + 1, rows.end() - 1);
    }
    return rows;
}

// Which lines of the text the bottom border says show: first, last and of
// how many; false where it says nothing.
bool shownLines(const std::string& screen, int& first, int& last, int& total)
{
    const std::string marker = scrollMarkerOn(screen);
    const std::size_t digits = marker.find_first_of("0123456789");
    return digits != std::string::npos &&
           (std::sscanf(marker.c_str() + digits, "%d-%d of %d", &first, &last, &total) == 3 ||
            std::sscanf(marker.c_str() + digits, "%d-%d/%d", &first, &last, &total) == 3);
}

// A notice taller than the screen, scrolled by each key and by the wheel:
// after each, the box shows the lines it says, and those are the lines of
// the whole text (as a screen tall enough for all of them shows it) from
// the one it should have scrolled to. At either end a further step keeps
// the box where it is.
TEST_F(Terminal, TallNoticeScrollsByKeysAndWheel)
{
    constexpr int kColumns = 60;
    constexpr int kRows = 16;
    ASSERT_NO_FATAL_FAILURE(run.startTool(sized(kColumns, 60)));
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    // The whole text, between the blank rows above the text and the button.
    const std::vector<std::string> roomy = textRowsOfTheBox(term.screen());
    EXPECT_EQ(scrollMarkerOn(term.screen()), "") << "the whole text should fit:\n"
                                                 << term.screen();
    ASSERT_GE(roomy.size(), 26u) << term.screen();
    const std::vector<std::string> whole = linesShown(term.screen(), roomy.size() - 2);
    ASSERT_EQ(whole.size(), roomy.size() - 2) << "no blank rows around the text:\n"
                                              << term.screen();

    term.resize(kColumns, kRows);
    run.waitUntil([&] { return wholeSmallFrame(term.screen(), kRows); });
    int first = 0;
    int last = 0;
    int total = 0;
    ASSERT_TRUE(shownLines(term.screen(), first, last, total)) << term.screen();
    EXPECT_EQ(total, static_cast<int>(whole.size()));
    const int page = last - first + 1;
    ASSERT_GT(page, 1);
    ASSERT_LT(page * 2, total) << "too few lines for the steps below";
    const int lastFirst = total - page + 1;

    int row = 0;
    int column = 0;
    ASSERT_TRUE(locate(term.screen(), kOk, row, column));
    const struct {
        const char* name;
        std::string keyOrBytes;
        bool bytes; // sent as bytes (the wheel) rather than a tmux key name
        int firstAfter;
    } steps[] = {
        {"Up at the top", "Up", false, 1},
        {"Page Up at the top", "PageUp", false, 1},
        {"Page Down", "PageDown", false, 1 + page},
        {"Up", "Up", false, page},
        {"Down", "Down", false, 1 + page},
        {"the wheel down", wheelAt(true, row - 1, column), true, 2 + page},
        {"the wheel up", wheelAt(false, row - 1, column), true, 1 + page},
        {"Page Down again", "PageDown", false, std::min(1 + 2 * page, lastFirst)},
        {"Page Down to the end", "PageDown", false, std::min(1 + 3 * page, lastFirst)},
        {"Page Down at the end", "PageDown", false, std::min(1 + 4 * page, lastFirst)},
        {"Page Down past the end", "PageDown", false, lastFirst},
        {"Down at the end", "Down", false, lastFirst},
        {"the wheel down at the end", wheelAt(true, row - 1, column), true, lastFirst},
        {"Page Up", "PageUp", false, lastFirst - page},
        {"Page Up to the top", "PageUp", false, std::max(1, lastFirst - 2 * page)},
        {"Page Up at the top again", "PageUp", false, std::max(1, lastFirst - 3 * page)},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.bytes) {
            term.sendBytes(step.keyOrBytes);
        } else {
            term.key(step.keyOrBytes);
        }
        ASSERT_TRUE(term.waitUntilInputTaken(run.tool())) << "the tool never took the key";
        const bool there = run.waitUntil([&] {
            const std::string now = term.screen();
            return shownLines(now, first, last, total) && first == step.firstAfter &&
                   linesShown(now, static_cast<std::size_t>(page)).size() == static_cast<std::size_t>(page);
        });
        const std::string screen = term.screen();
        ASSERT_TRUE(there) << "expected lines from " << step.firstAfter << ":\n"
                           << screen;
        EXPECT_EQ(last, first + page - 1);
        const std::vector<std::string> shown = linesShown(screen, static_cast<std::size_t>(page));
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(page)) << screen;
        for (int i = 0; i < page; ++i) {
            EXPECT_EQ(shown[static_cast<std::size_t>(i)], whole[static_cast<std::size_t>(first - 1 + i)])
                << "line " << first + i << " of the text:\n"
                << screen;
        }
    }
    term.resize(kColumns, 60);
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    run.endWithCtrlC();
}

// ---------------------------------------------------------------------------
// The notice in terminals of other character sets than UTF-8: luit turns a
// UTF-8 tmux window into a terminal of that set, and a Russian locale of
// that set is made with localedef in a folder of the test's own (LOCPATH).

struct Charset {
    const char* name;    // the locale's character set
    const char* charmap; // localedef's name of it
    const char* luit;    // luit's name of it
};

void PrintTo(const Charset& c, std::ostream* os)
{
    *os << c.name;
}

class OtherCharset : public Terminal, public ::testing::WithParamInterface<Charset> {
protected:
    static void SetUpTestSuite()
    {
        char pattern[] = "/tmp/orbel-locales-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) {
            locales = pattern;
        }
    }
    static void TearDownTestSuite()
    {
        if (!locales.empty()) {
            std::system(("rm -rf " + shellQuote(locales)).c_str());
        }
    }
    static std::string locales;
};

std::string OtherCharset::locales;

TEST_P(OtherCharset, ShowsTheRussianLetters)
{
    const Charset c = GetParam();
    if (std::system("command -v luit > /dev/null && command -v localedef > /dev/null") != 0 || locales.empty()) {
        GTEST_SKIP() << "needs luit and localedef";
    }
    const std::string locale = std::string("ru_RU.") + c.name;
    const std::string make = "localedef -c -i ru_RU -f " + std::string(c.charmap) + " " +
                             shellQuote(locales + "/" + locale) + " > /dev/null 2>&1";
    std::system(make.c_str());
    if (::access((locales + "/" + locale).c_str(), F_OK) != 0) {
        GTEST_SKIP() << "localedef could not make " << locale << " (the locales package has its sources)";
    }
    ToolStart how;
    how.launcher = "LOCPATH=" + shellQuote(locales) + " LANG=" + locale + " luit -encoding " + shellQuote(c.luit) + " ";
    ASSERT_NO_FATAL_FAILURE(run.startTool(how));
    ASSERT_NO_FATAL_FAILURE(run.waitForNotice());
    const std::string screen = term.screen();
    for (const std::string& line : splitLines(orbel::testing::cp1251ToUtf8(orbel::kNoticeText))) {
        if (!line.empty()) {
            EXPECT_NE(screen.find(line), std::string::npos) << "not on the screen: " << line << "\n"
                                                            << screen;
        }
    }
    EXPECT_EQ(screen.find('?'), std::string::npos) << "a letter was lost:\n"
                                                   << screen;
    ASSERT_NO_FATAL_FAILURE(run.dismissNotice());
    run.endWithCtrlC();
}

INSTANTIATE_TEST_SUITE_P(Sets, OtherCharset,
                         ::testing::Values(Charset{"CP1251", "CP1251", "CP 1251"},
                                           Charset{"KOI8-R", "KOI8-R", "KOI8-R"},
                                           Charset{"ISO-8859-5", "ISO-8859-5", "ISO 8859-5"}),
                         [](const ::testing::TestParamInfo<Charset>& c) {
                             std::string name;
                             for (const char ch : std::string(c.param.name)) {
                                 name += std::isalnum(static_cast<unsigned char>(ch)) != 0 ? ch : '_';
                             }
                             return name;
                         });

// ---------------------------------------------------------------------------
// Where the dialogue runs in place (a terminal without an alternate screen,
// or one that cannot address the cursor) it stays on the screen after the
// run, and the shell's next prompt starts a line of its own under it: no
// empty line where the bits line is empty, nothing added to the dialogue's
// output where that goes to a file.

struct InPlaceCase {
    const char* name;
    const char* term;
    std::string answers;
    std::string redirect;               // after the tool's name on its command line
    std::vector<std::string> lastLines; // the screen's last lines once the shell is back
    bool fromTheTop;                    // the dialogue begins at the top left of the cleared screen
};

void PrintTo(const InPlaceCase& c, std::ostream* os)
{
    *os << c.name;
}

class InPlace : public Terminal, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(InPlace, TheShellsPromptStartsALineOfItsOwn)
{
    const InPlaceCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(run.startShell(100, 40, "sh"));
    const std::string output = run.tempPath("out.txt");
    const std::string redirect = c.redirect.empty() ? "" : " > " + output;
    run.runCommand(std::string("TERM=") + c.term + " " + TerminalRun::toolCommand() + redirect);
    // The box, or the plain form where the terminal cannot address the cursor.
    ASSERT_TRUE(run.waitUntil([&] {
        const std::string screen = term.screen();
        return screen.find(kOk) != std::string::npos || screen.find("continue.") != std::string::npos;
    })) << term.screen();
    const pid_t tool = run.tool();
    term.key("Enter");
    run.answer(c.answers);
    // At the key wait: everything typed taken, the dialogue's last line out.
    ASSERT_TRUE(run.waitUntil([&] {
        return (!c.redirect.empty() || term.screen().find("Bits:") != std::string::npos) &&
               term.waitUntilInputTaken(tool, 1000);
    })) << term.screen();
    term.key("q");
    std::vector<std::string> lines;
    const bool back = run.waitUntil([&] {
        lines = splitLines(term.screen());
        while (!lines.empty() && lines.back().empty()) {
            lines.pop_back();
        }
        return !lines.empty() && lines.back().rfind("$", 0) == 0;
    });
    ASSERT_TRUE(back) << term.screen();
    ASSERT_GE(lines.size(), c.lastLines.size()) << term.screen();
    const std::vector<std::string> last(lines.end() - static_cast<std::ptrdiff_t>(c.lastLines.size()), lines.end());
    EXPECT_EQ(last, c.lastLines) << term.screen();
    if (c.fromTheTop) {
        EXPECT_EQ(lines.front(), c.redirect.empty() ? kBanner : c.answers) << term.screen();
    }
    if (!c.redirect.empty()) {
        EXPECT_EQ(readFile(output), readFile(ORBEL_TRANSCRIPTS "/worked-example.out"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Terminals, InPlace,
    ::testing::Values(
        InPlaceCase{"vt100", "vt100", "27 6 5 0.6", "", {"Result: Length: 5; Bits:", "01001", "$"}, true},
        InPlaceCase{"WithoutAddressing", "dumb", "27 6 5 0.6", "", {"Result: Length: 5; Bits:", "01001", "$"}, false},
        InPlaceCase{"EmptyBitsLine", "vt100", "27 6 0 0.6", "", {"Result: Length: 0; Bits:", "$"}, true},
        InPlaceCase{"OutputToAFile", "vt100", "27 6 5 0.6", "file", {"27 6 5 0.6", "$"}, true}),
    [](const ::testing::TestParamInfo<InPlaceCase>& c) { return std::string(c.param.name); });

// ---------------------------------------------------------------------------
// The bytes the notice sends a terminal: a pseudo-terminal of the test's
// own, read whole.

using orbel::testing::PtySession;

// Whether the system has a description of `term`: without one the tool
// takes the name for a well-known family, which has everything.
bool described(const std::string& term)
{
    return std::system(("infocmp " + term + " > /dev/null 2>&1").c_str()) == 0;
}

// The plain form's end, after its last rule: the line that asks for Enter,
// broken at blanks where the screen is narrower than it, then where the
// cursor waits (the top left where it can be hidden; after the line where
// it cannot, or the terminal cannot address it).
TEST(PlainForm, TheLineThatAsksForEnterBreaksAtABlank)
{
    const struct {
        const char* name;
        const char* term;
        unsigned short rows, columns;
        std::string end;
    } cases[] = {
        {"without addressing, 20 columns", "dumb", 24, 20, "Press Enter to\r\ncontinue. "},
        {"without addressing, 80 columns", "dumb", 24, 80, "Press Enter to continue. "},
        {"xterm at 20x5", "xterm", 5, 20, "Press Enter to\r\ncontinue. \x1b[H"},
        {"xterm at 25x5, where it just fits", "xterm", 5, 25, "Press Enter to continue. \x1b[H"},
        {"xterm at 24x5, where only its last blank does not fit", "xterm", 5, 24, "Press Enter to continue.\x1b[H"},
        {"vt100 at 20x5, a cursor it cannot hide", "vt100", 5, 20, "Press Enter to\r\ncontinue. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (std::string(c.term) == "vt100" && !described(c.term)) {
            continue; // the family's name alone would hide the cursor
        }
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, c.rows, c.columns, {std::string("TERM=") + c.term, "LANG=C.UTF-8"}));
        ASSERT_TRUE(tool.waitFor("continue", 20000));
        // The frame is one write: its end follows at once.
        const bool whole = orbel::testing::eventually(
            [&] {
                tool.drain(10);
                const std::size_t rule = tool.output().rfind("-+\r\n");
                return rule != std::string::npos && tool.output().substr(rule + 4) == c.end;
            },
            5000);
        const std::size_t rule = tool.output().rfind("-+\r\n");
        ASSERT_NE(rule, std::string::npos) << ::testing::PrintToString(tool.output());
        EXPECT_TRUE(whole);
        EXPECT_EQ(tool.output().substr(rule + 4), c.end);
    }
}

// Where the box's frame leaves the cursor: at the top left where the
// terminal can hide it; where it cannot (vt100), on the blank cell just
// right of the OK button, rather than on the box's corner.
TEST(BoxFrame, LeavesTheCursorWhereItHidesLeast)
{
    const struct {
        const char* term;
        bool atTheButton;
    } cases[] = {
        {"vt100", true},
        {"linux", false},
        {"xterm", false},
    };
    if (!described("vt100")) {
        GTEST_SKIP() << "no description of vt100 here (infocmp): the name alone would hide the cursor";
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        if (std::string(c.term) == "linux" && !described(c.term)) {
            continue;
        }
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {std::string("TERM=") + c.term, "LANG=C.UTF-8"}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]", 20000));
        // The move to the button, just before it in the frame.
        const std::string& out = tool.output();
        const std::size_t button = out.rfind("H\x1b[1m[  OK  ]");
        const std::size_t move = out.rfind("\x1b[", button);
        ASSERT_NE(button, std::string::npos);
        int row = 0;
        int column = 0;
        ASSERT_EQ(std::sscanf(out.c_str() + move, "\x1b[%d;%dH", &row, &column), 2);
        const std::string park = c.atTheButton
                                     ? "\x1b[" + std::to_string(row) + ";" + std::to_string(column + 8) + "H"
                                     : std::string("\x1b[H");
        const bool parked = orbel::testing::eventually(
            [&] {
                tool.drain(10);
                const std::string& now = tool.output();
                return now.size() >= park.size() && now.compare(now.size() - park.size(), park.size(), park) == 0;
            },
            5000);
        EXPECT_TRUE(parked) << "the frame should end with " << ::testing::PrintToString(park) << ":\n"
                            << ::testing::PrintToString(tool.output().substr(tool.output().size() > 80 ? tool.output().size() - 80 : 0));
    }
}

// A terminal without SGR mouse reports (the Linux console's description
// has the old form, kmous=\E[M) answers the tool's request for them with
// the old form: a click on the OK button, press and release, each ESC [ M
// and three bytes, dismisses the box all the same.
TEST(BoxMouse, AClickInTheOldFormDismissesTheBox)
{
    PtySession tool;
    ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {"TERM=linux", "LANG=C.UTF-8"}));
    ASSERT_TRUE(tool.waitFor("[  OK  ]", 20000));
    // Asked for: button reports, and their SGR form where the terminal has it.
    EXPECT_NE(tool.output().find("\x1b[?1000h\x1b[?1006h"), std::string::npos);
    const std::string& out = tool.output();
    const std::size_t button = out.rfind("H\x1b[1m[  OK  ]");
    ASSERT_NE(button, std::string::npos);
    int row = 0;
    int column = 0;
    ASSERT_EQ(std::sscanf(out.c_str() + out.rfind("\x1b[", button), "\x1b[%d;%dH", &row, &column), 2);
    const auto report = [&](int code) {
        return std::string("\x1b[M") + static_cast<char>(code + 32) + static_cast<char>(column + 3 + 32) +
               static_cast<char>(row + 32);
    };
    tool.send(report(0) + report(3)); // the left button pressed, then released
    EXPECT_TRUE(tool.waitFor(kBanner + "\r\n" + expected_text::kPromptX, 20000)) << "the box stayed up";
}

} // namespace
