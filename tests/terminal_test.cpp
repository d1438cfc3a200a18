// The start-up notice and the tool's own screen on a POSIX terminal: tmux
// servers of the tests' own, with a shell from which the tool is started.
#include "notice.h"
#include "support/expected_texts.h"
#include "support/cp1251.h"
#include "support/tmux_session.h"

#include <gtest/gtest.h>

#include <cctype>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using orbel::testing::shellQuote;
using orbel::testing::TmuxSession;

const std::string& kBanner = expected_text::kBanner;
const std::string kOk = "[  OK  ]";

std::vector<std::string> splitLines(const std::string& text)
{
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
    s << in.rdbuf();
    return s.str();
}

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

// A left click as a terminal reports it with SGR mouse reporting on.
std::string clickAt(int row, int column)
{
    const std::string at = std::to_string(column) + ";" + std::to_string(row);
    return "\x1b[<0;" + at + "M\x1b[<0;" + at + "m";
}

// The phases of a run, in order.
enum class Phase { notice,
                   prompt,
                   trace,
                   keyWait };

class Terminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!orbel::testing::tmuxMissing().empty()) {
            GTEST_SKIP() << orbel::testing::tmuxMissing();
        }
    }

    // Brings the started tool to `phase`: the box up, a prompt waiting, the
    // trace's rows streaming, or the key awaited.
    void reach(Phase phase)
    {
        ASSERT_TRUE(term.waitForScreen(kOk));
        if (phase == Phase::notice) {
            return;
        }
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreen(kBanner));
        if (phase == Phase::trace) {
            term.type("27 6 2000000000 0.6");
            term.key("Enter");
            ASSERT_TRUE(term.waitForScreen("    0.00000000"));
        } else if (phase == Phase::keyWait) {
            term.type("27 6 5 0.6");
            term.key("Enter");
            ASSERT_TRUE(term.waitForScreen("01001"));
        }
    }

    // Starts the tool from the shell, with the shell's `stty -g` taken before
    // and after the run into files of the test's own; `redirect` is added to
    // the tool's command line.
    void startTool(int columns = 120, int rows = 45, const std::string& lang = "C.UTF-8",
                   const std::string& redirect = "")
    {
        ASSERT_TRUE(term.start(columns, rows, lang));
        modeBefore = tempPath("before");
        modeAfter = tempPath("after");
        term.type("clear; printf 'first line\\nsecond line\\n'");
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreen("second line"));
        // The command is a script of the test's own, to keep the typed line short.
        script = tempPath("run.sh");
        // Ctrl+C ends the tool; the script shell goes on to its last line.
        std::ofstream(script) << "trap true INT\n"
                              << "stty -g > " << modeBefore << "\n"
                              << launcher << shellQuote(ORBEL_TOOL_PATH) << redirect << "\n"
                              << "stty -g > " << modeAfter << "\n";
        term.type("sh " + script);
        ASSERT_TRUE(term.waitForScreen("run.sh"));
        shellScreen = term.screen();
        term.key("Enter");
    }

    std::string tempPath(const std::string& what)
    {
        static int counter = 0;
        return "/tmp/orbel-" + std::to_string(::getpid()) + "-" + std::to_string(++counter) + what;
    }

    ~Terminal() override
    {
        for (const std::string& path : {modeBefore, modeAfter, script}) {
            if (!path.empty()) {
                ::unlink(path.c_str());
            }
        }
    }

    void dismissWithEnter()
    {
        ASSERT_TRUE(term.waitForScreen(kOk));
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreen(kBanner));
    }

    // The run has ended and left the terminal as the shell had it. The shell
    // may have a word of its own on how the tool ended (`shellNote`).
    void expectTerminalRestored(const std::string& shellNote = "")
    {
        for (int i = 0; i < 250 && readFile(modeAfter).empty(); ++i) {
            ::usleep(20000);
        }
        // The shell's screen: as before the run, then the next prompt.
        std::vector<std::string> before = splitLines(shellScreen);
        std::size_t used = before.size();
        while (used > 0 && before[used - 1].empty()) {
            --used;
        }
        if (!shellNote.empty()) {
            before.insert(before.begin() + static_cast<std::ptrdiff_t>(used++), shellNote);
        }
        // The shell's next prompt, however busy the machine.
        std::vector<std::string> after = splitLines(term.screen());
        for (int i = 0; i < 250 && (after.size() <= used || after[used].empty()); ++i) {
            ::usleep(20000);
            after = splitLines(term.screen());
        }
        EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0") << "still in the alternate screen";
        EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "0") << "mouse reporting left on";
        EXPECT_EQ(term.paneFormat("#{cursor_flag}"), "1") << "cursor left hidden";
        EXPECT_FALSE(readFile(modeBefore).empty());
        EXPECT_EQ(readFile(modeAfter), readFile(modeBefore)) << "stty -g differs";
        ASSERT_GT(after.size(), used);
        for (std::size_t i = 0; i < used; ++i) {
            EXPECT_EQ(after[i], before[i]) << "row " << i + 1;
        }
        EXPECT_EQ(after[used], "$") << "something of the run, or of a key, reached the shell";
    }

    TmuxSession term;
    std::string launcher; // what the tool is started through ("env ... luit ... ")
    std::string modeBefore;
    std::string modeAfter;
    std::string script;
    std::string shellScreen;
};

TEST_F(Terminal, WholeRunLeavesTheShellScreenAsItWas)
{
    startTool();
    dismissWithEnter();
    // The dialogue runs on a cleared screen, from the top left.
    const std::vector<std::string> lines = splitLines(term.screen());
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], kBanner);
    EXPECT_EQ(lines[1], "Input x (dec):");
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    term.key("F1");
    expectTerminalRestored();
}

TEST_F(Terminal, BoxShowsEveryLineOfTheNotice)
{
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    const std::string screen = term.screen();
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
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

// In the C locale's ASCII, which has no Cyrillic, the Russian words show in
// Latin letters, so that they can still be read.
TEST_F(Terminal, WithoutCyrillicTheLettersShowInLatin)
{
    startTool(120, 45, "C");
    ASSERT_TRUE(term.waitForScreen(kOk));
    const std::string screen = term.screen();
    EXPECT_NE(screen.find("Input x (dec): vvodim  27 (= 011011b)"), std::string::npos) << screen;
    EXPECT_NE(screen.find("Vnimanie, AVTOR NE NESET NIKAKOI OTVETSTVENNOSTI za programmu i VSE chto ona delaet!"),
              std::string::npos)
        << screen;
    EXPECT_EQ(screen.find('?'), std::string::npos) << screen;
    for (const char c : screen) {
        ASSERT_LT(static_cast<unsigned char>(c), 0x80) << "a byte outside ASCII in a terminal without UTF-8";
    }
    term.key("Escape");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

struct Dismissal {
    const char* name;
    const char* target; // text to click at, or nullptr for a key
    const char* key;
};

void PrintTo(const Dismissal& d, std::ostream* os)
{
    *os << d.name;
}

class DismissingTheBox : public Terminal, public ::testing::WithParamInterface<Dismissal> {};

TEST_P(DismissingTheBox, LetsTheDialogueBegin)
{
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    const Dismissal& d = GetParam();
    if (d.target != nullptr) {
        int row = 0;
        int column = 0;
        ASSERT_TRUE(locate(term.screen(), d.target, row, column));
        term.sendBytes(clickAt(row, column + 1));
    } else {
        term.key(d.key);
    }
    ASSERT_TRUE(term.waitForScreen(kBanner));
    EXPECT_EQ(splitLines(term.screen())[0], kBanner);
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    term.key("q");
    expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Ways, DismissingTheBox,
                         ::testing::Values(Dismissal{"Enter", nullptr, "Enter"}, Dismissal{"Escape", nullptr, "Escape"},
                                           Dismissal{"Space", nullptr, "Space"}, Dismissal{"ClickOk", "[  OK  ]", nullptr},
                                           Dismissal{"ClickClose", "[x]", nullptr}),
                         [](const ::testing::TestParamInfo<Dismissal>& way) { return std::string(way.param.name); });

TEST_F(Terminal, OtherKeysAndClicksLeaveTheBoxUp)
{
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.type("a");
    term.key("F1");
    term.key("Up");
    term.key("Tab");
    term.sendBytes(clickAt(1, 1));
    ASSERT_TRUE(term.waitUntilInputTaken(term.foregroundChild())) << "the tool never took the keys";
    EXPECT_NE(term.screen().find(kOk), std::string::npos) << "the box went away";
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

// Every text row of the box between its borders, at the screen width.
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
        int width = 0;
        for (const char c : line) {
            width += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
        }
        if (width > columns) {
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

TEST_F(Terminal, NarrowTerminalWrapsLongLinesAtBlanks)
{
    startTool(60, 50);
    ASSERT_TRUE(term.waitForScreen(kOk));
    const std::string screen = term.screen();
    expectBoxWithin(screen, 60);
    // The first line, too long for this width, is broken between words.
    EXPECT_NE(screen.find("ОТВЕТСТВЕННОСТИ"), std::string::npos);
    EXPECT_NE(screen.find("делает!"), std::string::npos);
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

TEST_F(Terminal, ResizingRedrawsTheBox)
{
    startTool(120, 45);
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.resize(70, 45);
    orbel::testing::eventually([&] { return boxFault(term.screen(), 70).empty(); });
    expectBoxWithin(term.screen(), 70);
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

TEST_F(Terminal, CtrlCAtAPromptRestoresTheTerminal)
{
    startTool();
    dismissWithEnter();
    term.key("C-c");
    expectTerminalRestored();
}

TEST_F(Terminal, SigtermDuringTheBoxRestoresTheTerminal)
{
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    const pid_t tool = term.foregroundChild();
    ASSERT_GT(tool, 0);
    ::kill(tool, SIGTERM);
    expectTerminalRestored("Terminated");
}

TEST_F(Terminal, SigtermDuringTheKeyWaitRestoresTheTerminal)
{
    startTool();
    dismissWithEnter();
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    const pid_t tool = term.foregroundChild();
    ASSERT_GT(tool, 0);
    ::kill(tool, SIGTERM);
    expectTerminalRestored("Terminated");
}

} // namespace

namespace {

struct Ending {
    const char* name;
    int signo;
    Phase phase;
};

void PrintTo(const Ending& e, std::ostream* os)
{
    *os << e.name;
}

// What the shell says of a command that a signal ended.
const char* shellNoteOf(int signo)
{
    switch (signo) {
    case SIGHUP: return "Hangup";
    case SIGQUIT: return "Quit";
    case SIGUSR1: return "User defined signal 1";
    case SIGUSR2: return "User defined signal 2";
    case SIGALRM: return "Alarm clock";
    case SIGVTALRM: return "Virtual timer expired";
    case SIGPROF: return "Profiling timer expired";
    case SIGXCPU: return "CPU time limit exceeded";
    default: return "Terminated";
    }
}

class EndingBySignal : public Terminal, public ::testing::WithParamInterface<Ending> {};

// However the run is ended by a signal, the terminal is left as it was.
TEST_P(EndingBySignal, RestoresTheTerminal)
{
    const Ending e = GetParam();
    startTool();
    ASSERT_NO_FATAL_FAILURE(reach(e.phase));
    if (e.phase == Phase::trace) {
        term.resize(90, 40); // and a resize while the rows stream
        ASSERT_TRUE(orbel::testing::eventually([&] { return term.paneFormat("#{pane_width}") == "90"; }));
    }
    const pid_t tool = term.foregroundChild();
    ASSERT_GT(tool, 0);
    ::kill(tool, e.signo);
    expectTerminalRestored(shellNoteOf(e.signo));
}

INSTANTIATE_TEST_SUITE_P(
    Signals, EndingBySignal,
    ::testing::Values(Ending{"HupAtNotice", SIGHUP, Phase::notice}, Ending{"QuitAtNotice", SIGQUIT, Phase::notice},
                      Ending{"TermAtPrompt", SIGTERM, Phase::prompt}, Ending{"HupAtPrompt", SIGHUP, Phase::prompt},
                      Ending{"QuitAtPrompt", SIGQUIT, Phase::prompt}, Ending{"TermInTrace", SIGTERM, Phase::trace},
                      Ending{"HupInTrace", SIGHUP, Phase::trace}, Ending{"QuitInTrace", SIGQUIT, Phase::trace},
                      Ending{"HupAtKeyWait", SIGHUP, Phase::keyWait}, Ending{"QuitAtKeyWait", SIGQUIT, Phase::keyWait},
                      Ending{"Usr1AtNotice", SIGUSR1, Phase::notice}, Ending{"Usr2AtPrompt", SIGUSR2, Phase::prompt},
                      Ending{"AlrmInTrace", SIGALRM, Phase::trace}, Ending{"VtalrmAtKeyWait", SIGVTALRM, Phase::keyWait},
                      Ending{"ProfAtNotice", SIGPROF, Phase::notice}, Ending{"XcpuInTrace", SIGXCPU, Phase::trace},
                      Ending{"AlrmAtNotice", SIGALRM, Phase::notice}, Ending{"XcpuAtKeyWait", SIGXCPU, Phase::keyWait}),
    [](const ::testing::TestParamInfo<Ending>& ending) { return std::string(ending.param.name); });

} // namespace

namespace {

// Ctrl+Z at a prompt: while the tool is stopped the shell has its screen and
// mode back; `fg` gives the tool its screen again, and the run goes on. The
// tool is started by the shell itself here, not from a script: a script's
// shell stops at once and its parent would report the stop before the tool
// has put the terminal back.
TEST_F(Terminal, CtrlZAtAPromptGivesTheShellItsTerminalUntilFg)
{
    ASSERT_TRUE(term.start(120, 45, "C.UTF-8"));
    modeBefore = tempPath("before");
    modeAfter = tempPath("after");
    term.type("stty -g > " + modeBefore);
    term.key("Enter");
    term.type(shellQuote(ORBEL_TOOL_PATH));
    term.key("Enter");
    dismissWithEnter();
    term.key("C-z");
    ASSERT_TRUE(term.waitForScreen("Stopped"));
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0");
    term.type("fg");
    term.key("Enter");
    for (int i = 0; i < 100 && term.paneFormat("#{alternate_on}") != "1"; ++i) {
        ::usleep(20000);
    }
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "1");
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    term.key("q");
    for (int i = 0; i < 100 && term.paneFormat("#{alternate_on}") != "0"; ++i) {
        ::usleep(20000);
    }
    term.type("stty -g > " + modeAfter);
    term.key("Enter");
    for (int i = 0; i < 250 && readFile(modeAfter).empty(); ++i) {
        ::usleep(20000);
    }
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "0");
    EXPECT_FALSE(readFile(modeBefore).empty());
    EXPECT_EQ(readFile(modeAfter), readFile(modeBefore));
}

} // namespace

namespace {

// Standard output redirected to a file: the whole dialogue lands there, while
// the box and the key wait still use the terminal.
TEST_F(Terminal, OutputToAFileStaysThere)
{
    const std::string output = tempPath("out.txt");
    startTool(120, 45, "C.UTF-8", " > " + output);
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreenWithout(kOk));
    term.type("27 6 5 0.6");
    term.key("Enter");
    for (int i = 0; i < 250 && readFile(output).find("01001") == std::string::npos; ++i) {
        ::usleep(20000);
    }
    EXPECT_EQ(term.screen().find(kBanner), std::string::npos) << "the dialogue reached the terminal";
    term.key("x");
    expectTerminalRestored();
    std::ifstream expected(ORBEL_TRANSCRIPTS "/worked-example.out");
    std::stringstream text;
    text << expected.rdbuf();
    EXPECT_EQ(readFile(output), text.str());
    ::unlink(output.c_str());
}

} // namespace

namespace {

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
        ASSERT_TRUE(term.start(100, 30, "C.UTF-8", "bash"));
        modeBefore = tempPath("before");
        modeAfter = tempPath("after");
        pidFile = tempPath("pid");
        run("stty -g > " + modeBefore);
        for (int i = 0; i < 250 && readFile(modeBefore).empty(); ++i) {
            ::usleep(20000);
        }
        ASSERT_FALSE(readFile(modeBefore).empty());
    }

    ~JobControl() override { ::unlink(pidFile.c_str()); }

    void run(const std::string& command)
    {
        term.type(command);
        term.key("Enter");
    }

    // Starts the tool as a job of the shell: in the background (" &") or not.
    void startJob(const std::string& how)
    {
        run(shellQuote(ORBEL_TOOL_PATH) + how);
        if (how == " &") {
            run("echo $! > " + pidFile);
            for (int i = 0; i < 250 && readFile(pidFile).empty(); ++i) {
                ::usleep(20000);
            }
            tool = static_cast<pid_t>(std::stol("0" + readFile(pidFile)));
        } else {
            for (int i = 0; i < 250 && (tool = term.foregroundChild()) <= 0; ++i) {
                ::usleep(20000);
            }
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
        return orbel::testing::eventually([&] { return switches() > before && state() == 'T'; });
    }

    bool waitForState(char wanted, int timeoutMs = 10000)
    {
        for (int waited = 0; state() != wanted; waited += 20) {
            if (waited > timeoutMs) {
                return false;
            }
            ::usleep(20000);
        }
        return true;
    }

    bool waitForPane(const std::string& format, const std::string& value)
    {
        for (int i = 0; i < 250 && term.paneFormat(format) != value; ++i) {
            ::usleep(20000);
        }
        return term.paneFormat(format) == value;
    }

    // The shell has the terminal as it had it before the tool: main screen,
    // cursor shown, no mouse reporting, the same stty -g, and nothing of the
    // tool's screen on it.
    void expectShellHasItsTerminal(const std::string& when)
    {
        SCOPED_TRACE(when);
        EXPECT_TRUE(waitForPane("#{alternate_on}", "0")) << "the tool's screen is up";
        EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "0") << "mouse reporting left on";
        EXPECT_EQ(term.paneFormat("#{cursor_flag}"), "1") << "cursor left hidden";
        const std::string screen = term.screen();
        EXPECT_EQ(screen.find(kOk), std::string::npos) << screen;
        EXPECT_EQ(screen.find(kBanner), std::string::npos) << screen;
        EXPECT_EQ(screen.find("0.00000000"), std::string::npos) << "trace rows over the shell:\n"
                                                                << screen;
        const std::string during = tempPath("during");
        run("stty -g > " + during);
        for (int i = 0; i < 250 && readFile(during).empty(); ++i) {
            ::usleep(20000);
        }
        EXPECT_EQ(readFile(during), readFile(modeBefore)) << "stty -g differs";
        ::unlink(during.c_str());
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
    startJob(" &");
    ASSERT_TRUE(waitForState('T')) << "the job should stop before it touches the terminal";
    expectShellHasItsTerminal("stopped in the background");
    const long before = switches();
    run("bg"); // continued in the background, it stops again
    ASSERT_TRUE(waitForStopAgain(before));
    expectShellHasItsTerminal("after bg");
    run("kill %1");
    expectEnded();
    EXPECT_TRUE(term.waitForScreen("Terminated"));
}

TEST_F(JobControl, StartInTheBackgroundThenFgShowsTheNotice)
{
    startJob(" &");
    ASSERT_TRUE(waitForState('T'));
    run("fg");
    ASSERT_TRUE(term.waitForScreen(kOk));
    EXPECT_EQ(term.paneFormat("#{alternate_on}"), "1");
    EXPECT_EQ(term.paneFormat("#{mouse_any_flag}"), "1");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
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

// Stopped (Ctrl+Z at a prompt and in the trace, where the terminal makes it
// a signal; SIGTSTP from elsewhere in the notice and at the key wait, where
// Ctrl+Z is a key), the tool gives the shell its terminal; `bg` stops it
// again without a byte on the shell's screen; `fg` gives it its screen back.
TEST_P(StoppingTheJob, GivesTheShellItsTerminalUntilFg)
{
    const StopCase c = GetParam();
    startJob("");
    ASSERT_NO_FATAL_FAILURE(reach(c.at));
    if (c.at == Phase::prompt || c.at == Phase::trace) {
        term.key("C-z");
    } else {
        ::kill(tool, SIGTSTP);
    }
    ASSERT_TRUE(waitForState('T'));
    ASSERT_TRUE(term.waitForScreen("Stopped"));
    expectShellHasItsTerminal("stopped");
    if (c.bgFirst) {
        const long before = switches();
        run("bg");
        ASSERT_TRUE(term.waitForScreen("&"));
        ASSERT_TRUE(waitForStopAgain(before)) << "the job goes on in the background";
        expectShellHasItsTerminal("after bg");
    }
    run("fg");
    ASSERT_TRUE(waitForPane("#{alternate_on}", "1"));
    if (c.at == Phase::notice) {
        ASSERT_TRUE(term.waitForScreen(kOk)) << "the box is drawn again";
        EXPECT_TRUE(waitForPane("#{mouse_any_flag}", "1"));
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreenWithout(kOk));
    }
    if (c.at == Phase::notice || c.at == Phase::prompt) {
        term.type("27 6 5 0.6");
        term.key("Enter");
        ASSERT_TRUE(term.waitForScreen("01001"));
    } else if (c.at == Phase::trace) {
        ASSERT_TRUE(term.waitForScreen("    0.00000000")) << "the trace goes on";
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
TEST_F(JobControl, KillEndsAJobStoppedAtAPrompt)
{
    startJob("");
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-z");
    ASSERT_TRUE(waitForState('T'));
    run("kill %1");
    expectEnded();
}

TEST_F(JobControl, KillEndsAJobStoppedInTheNotice)
{
    startJob("");
    ASSERT_TRUE(term.waitForScreen(kOk));
    ::kill(tool, SIGTSTP);
    ASSERT_TRUE(waitForState('T'));
    run("kill %1");
    expectEnded();
}

} // namespace

namespace {

struct Burst {
    const char* name;
    std::string bytes; // sent at once, as a paste or a fast typist sends them
};

void PrintTo(const Burst& b, std::ostream* os)
{
    *os << b.name;
}

// Type-ahead into the notice: the key that dismisses the box is the last
// thing read there; what came with it must not answer the prompts.
class BurstIntoTheNotice : public Terminal, public ::testing::WithParamInterface<Burst> {};

TEST_P(BurstIntoTheNotice, LeavesTheFirstPromptWaiting)
{
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.sendBytes(GetParam().bytes);
    ASSERT_TRUE(term.waitForScreen(kBanner));
    EXPECT_FALSE(term.waitForScreen("Input x length", 500)) << term.screen();
    const std::vector<std::string> lines = splitLines(term.screen());
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[1], "Input x (dec):") << "the prompt got an answer";
    EXPECT_EQ(lines[2], "");
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    EXPECT_EQ(splitLines(term.screen())[1], "Input x (dec): 27 6 5 0.6");
    term.key("q");
    expectTerminalRestored();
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
    startTool();
    dismissWithEnter();
    term.type("27 6 5 0.6");
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("01001"));
    term.sendBytes(GetParam().bytes);
    expectTerminalRestored();
    // Bytes left in the terminal's queue would make the shell's next line.
    term.key("Enter");
    EXPECT_FALSE(term.waitForScreen("not found", 500)) << term.screen();
    EXPECT_EQ(term.screen().find("leaked"), std::string::npos) << term.screen();
}

INSTANTIATE_TEST_SUITE_P(
    Bursts, BurstAtTheKeyWait,
    ::testing::Values(Burst{"Letters", "abc"}, Burst{"EnterAndACommand", "\recho leaked\r"},
                      Burst{"LongBurst", "x" + std::string(300, 'y') + "\recho leaked\r"},
                      Burst{"KeyAndColourReply", "q\x1b]11;rgb:0000/0000/0000\x1b\\"},
                      Burst{"ColourReplyThenKey", "\x1b]11;rgb:0000/0000/0000\x07x\x1b]10;rgb:ffff/ffff/ffff\x07"}),
    [](const ::testing::TestParamInfo<Burst>& b) { return std::string(b.param.name); });

} // namespace

namespace {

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

// The notice on small screens: the box stays within the screen with its OK
// button, says which lines of the text show, and scrolls with the keys and
// the mouse wheel.
class SmallScreen : public Terminal, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(SmallScreen, KeepsTheButtonAndTellsWhereTheTextGoesOn)
{
    const ScreenSize size = GetParam();
    // The shell's line that starts the tool needs a wider window; the box is
    // drawn again at the size the window takes then.
    startTool(80, 24);
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.resize(size.columns, size.rows);
    // Until the frame for the new size is whole: within the screen, with its
    // button and the word on which lines show.
    orbel::testing::eventually([&] {
        const std::string now = term.screen();
        const std::vector<std::string> rows = splitLines(now);
        return rows.size() <= static_cast<std::size_t>(size.rows) && now.find(kOk) != std::string::npos &&
               !scrollMarkerOn(now).empty() && rows.back().find("\u2518") != std::string::npos;
    });
    const std::string screen = term.screen();
    const std::vector<std::string> lines = splitLines(screen);
    EXPECT_LE(lines.size(), static_cast<std::size_t>(size.rows));
    int boxRows = 0;
    for (const std::string& line : lines) {
        int width = 0;
        for (const char c : line) {
            width += (static_cast<unsigned char>(c) & 0xc0) != 0x80 ? 1 : 0;
        }
        EXPECT_LE(width, size.columns) << line;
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
    term.key("Down");
    ASSERT_TRUE(term.waitForScreen(first.substr(0, first.find('1')) + "2-"));
    term.sendBytes("\x1b[<65;" + std::to_string(column) + ";" + std::to_string(row - 1) + "M");
    ASSERT_TRUE(term.waitForScreen(first.substr(0, first.find('1')) + "3-")) << term.screen();
    term.sendBytes("\x1b[<64;" + std::to_string(column) + ";" + std::to_string(row - 1) + "M");
    ASSERT_TRUE(term.waitForScreen(first.substr(0, first.find('1')) + "2-")) << term.screen();
    EXPECT_NE(term.screen().find(kOk), std::string::npos);
    term.resize(80, 24);
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
}

INSTANTIATE_TEST_SUITE_P(Sizes, SmallScreen,
                         ::testing::Values(ScreenSize{"80x24", 80, 24}, ScreenSize{"40x12", 40, 12},
                                           ScreenSize{"20x6", 20, 6}, ScreenSize{"13x6", 13, 6}),
                         [](const ::testing::TestParamInfo<ScreenSize>& s) { return std::string(s.param.name); });

// Below the smallest box, the plain form: framed lines without addressing,
// which Enter dismisses.
TEST_F(Terminal, TooSmallForABoxShowsThePlainForm)
{
    startTool(80, 24);
    ASSERT_TRUE(term.waitForScreen(kOk));
    term.resize(12, 5);
    ASSERT_TRUE(term.waitForScreen("continue."));
    const std::string screen = term.screen();
    EXPECT_EQ(screen.find("\u2502"), std::string::npos) << screen;
    EXPECT_NE(screen.find("+-"), std::string::npos) << screen;
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen("Input x (dec")); // the banner has scrolled away
    EXPECT_EQ(term.screen().find("continue."), std::string::npos);
    term.resize(80, 24);
    term.key("C-c");
    expectTerminalRestored();
}

struct Charset {
    const char* name;    // the locale's character set
    const char* charmap; // localedef's name of it
    const char* luit;    // luit's name of it
};

void PrintTo(const Charset& c, std::ostream* os)
{
    *os << c.name;
}

// The notice in terminals of other character sets than UTF-8: luit turns a
// UTF-8 tmux window into a terminal of that set, and a Russian locale of
// that set is made with localedef in a folder of the test's own (LOCPATH).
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
    launcher = "LOCPATH=" + shellQuote(locales) + " LANG=" + locale + " luit -encoding " + shellQuote(c.luit) + " ";
    startTool();
    ASSERT_TRUE(term.waitForScreen(kOk));
    const std::string screen = term.screen();
    for (const std::string& line : splitLines(orbel::testing::cp1251ToUtf8(orbel::kNoticeText))) {
        if (!line.empty()) {
            EXPECT_NE(screen.find(line), std::string::npos) << "not on the screen: " << line << "\n"
                                                            << screen;
        }
    }
    EXPECT_EQ(screen.find('?'), std::string::npos) << "a letter was lost:\n"
                                                   << screen;
    term.key("Enter");
    ASSERT_TRUE(term.waitForScreen(kBanner));
    term.key("C-c");
    expectTerminalRestored();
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

} // namespace
