// Signals through the real executable, at a pseudo-terminal of the test's
// own and from a shell in a tmux server of the test's own: every signal that
// ends the tool puts the terminal back first and then ends it by that very
// signal, in every phase of the run (one table of them all); a terminal that
// takes nothing, a signal at any moment of the start, storms of stops and
// resizes; a lone Escape counts by a deadline that signals do not restart.
#include "support/expected_texts.h"
#include "support/clock.h"
#include "support/input_wait.h"
#include "support/pty_session.h"
#include "support/terminal_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using orbel::testing::nowMs;
using orbel::testing::Phase;
using orbel::testing::PtySession;
using orbel::testing::sameMode;
using orbel::testing::TerminalRun;

const std::string kBanner = expected_text::kBanner + "\r\n";

// What the tool writes last when it ends: in the notice it shows the cursor,
// turns mouse reporting off and leaves its screen; elsewhere it only leaves
// its screen.
const std::string kEndInTheNotice = "\x18\x1b[?25h\x1b[?1006l\x1b[?1000l\x1b[?1049l";
const std::string kEndElsewhere = "\x18\x1b[?1049l";

// Brings a new run of the tool at a pseudo-terminal to `phase`.
void reach(PtySession& tool, Phase phase)
{
    ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
    ASSERT_TRUE(tool.waitFor(orbel::testing::kOkButton));
    if (phase == Phase::notice) {
        return;
    }
    tool.send("\r");
    ASSERT_TRUE(tool.waitFor(kBanner));
    tool.forgetOutputThrough(kBanner);
    if (phase == Phase::prompt) {
        ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
    } else if (phase == Phase::trace) {
        const std::string row = orbel::testing::kTraceRowText + "\r\n";
        tool.send(orbel::testing::kEndlessTraceLine + "\r");
        ASSERT_TRUE(tool.waitFor(row));
        tool.forgetOutputThrough(row);
        ASSERT_TRUE(tool.waitFor(row)); // rows keep coming
    } else if (phase == Phase::keyWait) {
        tool.send(orbel::testing::kWorkedExampleLine + "\r");
        ASSERT_TRUE(tool.waitFor(orbel::testing::kWorkedExampleBits));
        EXPECT_EQ(tool.waitExit(200), -1) << "the tool should wait for a key";
    }
}

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr unsigned inPhase(Phase p)
{
    return 1u << static_cast<unsigned>(p);
}
constexpr unsigned kEveryPhase = inPhase(Phase::notice) | inPhase(Phase::prompt) | inPhase(Phase::trace) |
                                 inPhase(Phase::keyWait);

// A signal that ends the run, and the phases it is sent in: to the tool
// alone at a pseudo-terminal of its own (then its exit status, the
// terminal's mode and the bytes it wrote last are checked), and to the tool
// started from a shell in tmux (then the shell's screen, the pane's modes,
// `stty -g` and the shell's word on how the tool ended).
struct Ending {
    const char* name;
    int signo;
    bool byCtrlC;          // typed at the terminal as Ctrl+C, rather than sent from outside
    const char* shellNote; // what the shell says of a command that the signal ended
    unsigned atPty;        // phases (inPhase bits)
    unsigned inShell;
};

const Ending kEndings[] = {
    {"SIGTERM", SIGTERM, false, "Terminated", kEveryPhase, kEveryPhase},
    {"SIGHUP", SIGHUP, false, "Hangup", kEveryPhase, kEveryPhase},
    {"SIGQUIT", SIGQUIT, false, "Quit", kEveryPhase, kEveryPhase},
    {"SIGINT", SIGINT, false, "", kEveryPhase, 0},
    {"CtrlC", SIGINT, true, "", inPhase(Phase::prompt), inPhase(Phase::prompt)},
    {"SIGUSR1", SIGUSR1, false, "User defined signal 1", kEveryPhase, inPhase(Phase::notice)},
    {"SIGUSR2", SIGUSR2, false, "User defined signal 2", kEveryPhase, inPhase(Phase::prompt)},
    {"SIGALRM", SIGALRM, false, "Alarm clock", kEveryPhase, inPhase(Phase::notice) | inPhase(Phase::trace)},
    {"SIGVTALRM", SIGVTALRM, false, "Virtual timer expired", kEveryPhase, inPhase(Phase::keyWait)},
    {"SIGPROF", SIGPROF, false, "Profiling timer expired", kEveryPhase, inPhase(Phase::notice)},
    {"SIGXCPU", SIGXCPU, false, "CPU time limit exceeded", kEveryPhase, inPhase(Phase::trace) | inPhase(Phase::keyWait)},
    {"SIGIO", SIGIO, false, nullptr, kEveryPhase, 0},
    {"SIGPWR", SIGPWR, false, nullptr, kEveryPhase, 0},
    {"SIGSYS", SIGSYS, false, nullptr, kEveryPhase, 0},
    {"SIGTRAP", SIGTRAP, false, nullptr, kEveryPhase, 0},
    {"SIGABRT", SIGABRT, false, nullptr, kEveryPhase, 0},
    {"SIGRTMIN", SIGRTMIN, false, nullptr, kEveryPhase, 0},
    {"SIGRTMAX", SIGRTMAX, false, nullptr, kEveryPhase, 0},
};

enum class Where { pty,
                   shell };

// One run of the table: a signal, a phase, a terminal.
struct SignalRun {
    const Ending* ending;
    Phase phase;
    Where where;
};

void PrintTo(const SignalRun& r, std::ostream* os)
{
    *os << r.ending->name << " in the " << nameOf(r.phase) << (r.where == Where::pty ? " at a pty" : " from a shell");
}

std::vector<SignalRun> everySignalRun()
{
    std::vector<SignalRun> runs;
    for (const Ending& e : kEndings) {
        for (const Phase phase : {Phase::notice, Phase::prompt, Phase::trace, Phase::keyWait}) {
            if ((e.atPty & inPhase(phase)) != 0) {
                runs.push_back({&e, phase, Where::pty});
            }
            if ((e.inShell & inPhase(phase)) != 0) {
                runs.push_back({&e, phase, Where::shell});
            }
        }
    }
    return runs;
}

class EndingSignal : public ::testing::TestWithParam<SignalRun> {
protected:
    // No core files from the signals whose default action writes one.
    static void SetUpTestSuite()
    {
        const rlimit none{0, 0};
        ::setrlimit(RLIMIT_CORE, &none);
    }
};

// However the run is ended by a signal, the terminal is left as it was, and
// the tool is ended by that very signal.
TEST_P(EndingSignal, RestoresTheTerminalThenEndsTheToolByItself)
{
    const SignalRun r = GetParam();
    const Ending& e = *r.ending;
    if (r.where == Where::pty) {
        PtySession tool;
        const termios before = PtySession::modeOfNewTerminal();
        ASSERT_NO_FATAL_FAILURE(reach(tool, r.phase));
        if (e.byCtrlC) {
            tool.send("\x03");
        } else {
            tool.signal(e.signo);
        }
        EXPECT_EQ(tool.waitExit(), 128 + e.signo) << "not ended by the signal itself";
        EXPECT_TRUE(sameMode(tool.mode(), before));
        const std::string& end = r.phase == Phase::notice ? kEndInTheNotice : kEndElsewhere;
        EXPECT_TRUE(endsWith(tool.output(), end)) << "the terminal was not put back last";
        return;
    }
    if (!orbel::testing::tmuxMissing().empty()) {
        GTEST_SKIP() << orbel::testing::tmuxMissing();
    }
    TerminalRun run;
    ASSERT_NO_FATAL_FAILURE(run.startTool());
    ASSERT_NO_FATAL_FAILURE(run.reach(r.phase));
    if (r.phase == Phase::trace) {
        run.term.resize(90, 40); // and a resize while the rows stream
        ASSERT_TRUE(run.waitForPane("#{pane_width}", "90"));
    }
    const pid_t tool = run.tool();
    ASSERT_GT(tool, 0);
    if (e.byCtrlC) {
        run.term.key("C-c");
    } else {
        ::kill(tool, e.signo);
    }
    run.expectTerminalRestored(e.shellNote != nullptr ? e.shellNote : "");
}

std::string nameOfRun(const ::testing::TestParamInfo<SignalRun>& info)
{
    static const char* const kPhaseNames[] = {"Notice", "Prompt", "Trace", "KeyWait"};
    return std::string(info.param.ending->name) + "_" + kPhaseNames[static_cast<int>(info.param.phase)] +
           (info.param.where == Where::pty ? "_Pty" : "_Shell");
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal, ::testing::ValuesIn(everySignalRun()), nameOfRun);

struct SignalCase {
    const char* name;
    int signo;
};

// A terminal that takes nothing during the trace: its output paused with
// Ctrl+S, or its reader no longer reading. An ending signal from outside
// must still get the main screen back to it, and end the tool by itself.
enum class Pause { ctrlS,
                   readerStopped };

TEST(PausedTerminal, AnEndingSignalStillPutsTheMainScreenBack)
{
    const termios before = PtySession::modeOfNewTerminal();
    for (const Pause pause : {Pause::ctrlS, Pause::readerStopped}) {
        for (const SignalCase c : {SignalCase{"SIGTERM", SIGTERM}, SignalCase{"SIGINT", SIGINT},
                                   SignalCase{"SIGHUP", SIGHUP}}) {
            SCOPED_TRACE(std::string(pause == Pause::ctrlS ? "Ctrl+S, " : "reader stopped, ") + c.name);
            PtySession tool;
            ASSERT_NO_FATAL_FAILURE(reach(tool, Phase::trace));
            if (pause == Pause::ctrlS) {
                tool.send("\x13");
            }
            // The terminal takes nothing more: the tool waits in a write.
            ASSERT_TRUE(orbel::testing::eventually([&] { return orbel::testing::blockedWriting(tool.pid(), 1); },
                                                   20000))
                << "the trace never stood still";
            tool.signal(c.signo);
            EXPECT_EQ(tool.waitExitUnread(), 128 + c.signo) << "not ended by the signal itself";
            tool.drain(100);
            EXPECT_TRUE(endsWith(tool.output(), kEndElsewhere)) << "the main screen did not come back: " << ::testing::PrintToString(tool.output().substr(tool.output().size() > 80 ? tool.output().size() - 80 : 0));
            EXPECT_TRUE(sameMode(tool.mode(), before));
        }
    }
}

// A lone Escape while the terminal's size keeps changing: each resize
// interrupts the wait, but the Escape still counts once its time is up.
class EscapeDuringResizes : public ::testing::Test {
protected:
    // Resizes the terminal every 20 ms until `done` says so, at most 10 s;
    // true where `done` came true meanwhile.
    template <class Done>
    bool resizeUntil(PtySession& tool, Done done)
    {
        int i = 0;
        return orbel::testing::eventually([&] {
            tool.resize(static_cast<unsigned short>(24 + i++ % 2), 80);
            return done();
        });
    }
};

TEST_F(EscapeDuringResizes, EndsTheKeyWait)
{
    PtySession tool;
    ASSERT_TRUE(orbel::testing::startPastNotice(tool, {ORBEL_TOOL_PATH}));
    tool.send("27 6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("01001"));
    tool.send("\x1b");
    int status = -1;
    EXPECT_TRUE(resizeUntil(tool, [&] { return (status = tool.waitExit(0)) != -1; }));
    EXPECT_EQ(status, 0);
}

TEST_F(EscapeDuringResizes, DismissesTheNotice)
{
    PtySession tool;
    ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
    ASSERT_TRUE(tool.waitFor("[  OK  ]"));
    tool.send("\x1b");
    EXPECT_TRUE(resizeUntil(tool, [&] {
        tool.drain(0); // the frames drawn again meanwhile
        return tool.output().find(kBanner) != std::string::npos;
    }));
}

} // namespace

namespace {

// Whether, in what the tool wrote, the last of `on` and `off` is `off` (or
// neither was written): the mode they switch is off at the end.
bool endsOff(const std::string& out, const std::string& on, const std::string& off)
{
    const std::size_t lastOn = out.rfind(on);
    const std::size_t lastOff = out.rfind(off);
    return lastOn == std::string::npos || (lastOff != std::string::npos && lastOff > lastOn);
}

// SIGTERM at every moment of the start: while the signals are set up, the
// screen is switched, the box is drawn, key mode and mouse reporting go on.
// Whenever it comes, the terminal is left as it was: no mode is switched on
// without the run's end switching it off again.
TEST(SignalAtAnyMoment, NeverLeavesAModeOn)
{
    const termios before = PtySession::modeOfNewTerminal();
    for (int delayUs = 0; delayUs <= 60000; delayUs += 2000) {
        SCOPED_TRACE("after " + std::to_string(delayUs) + " us");
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
        ::usleep(static_cast<useconds_t>(delayUs));
        tool.signal(SIGTERM);
        EXPECT_EQ(tool.waitExit(), 128 + SIGTERM);
        EXPECT_TRUE(sameMode(tool.mode(), before));
        const std::string& out = tool.output();
        EXPECT_TRUE(endsOff(out, "\x1b[?1049h", "\x1b[?1049l")) << "left on the alternate screen";
        EXPECT_TRUE(endsOff(out, "\x1b[?1000h", "\x1b[?1000l")) << "mouse reporting left on";
        EXPECT_TRUE(endsOff(out, "\x1b[?25l", "\x1b[?25h")) << "cursor left hidden";
    }
}

// Runs the dialogue to its end with `storm` while the box is up and at the
// key wait; the key wait must still wait for its key, and the terminal be as
// it was at the end.
template <class Storm>
void stormThenFinish(PtySession& tool, const termios& before, Storm storm)
{
    storm();
    tool.send("\r");
    ASSERT_TRUE(tool.waitFor(kBanner));
    tool.send("27 6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("Bits:\r\n01001"));
    storm();
    EXPECT_EQ(tool.waitExit(200), -1) << "the key wait ended without a key";
    tool.send("q");
    EXPECT_EQ(tool.waitExit(), 0);
    EXPECT_TRUE(sameMode(tool.mode(), before));
    EXPECT_TRUE(endsOff(tool.output(), "\x1b[?1049h", "\x1b[?1049l"));
    EXPECT_TRUE(endsOff(tool.output(), "\x1b[?1000h", "\x1b[?1000l"));
    EXPECT_TRUE(endsOff(tool.output(), "\x1b[?25l", "\x1b[?25h"));
}

// Stops, resumes and resizes in quick succession while the box is up and at
// the key wait: the run still ends normally, the terminal as it was. The
// tool leads its own session here, so its process group is orphaned and the
// system discards its stops: SIGTSTP alone must leave it as it was, too.
TEST(SignalStorm, StopsResumesAndResizesLeaveTheRunWhole)
{
    for (const bool withContinue : {true, false}) {
        SCOPED_TRACE(withContinue ? "SIGTSTP, SIGCONT, SIGWINCH" : "SIGTSTP alone");
        PtySession tool;
        const termios before = PtySession::modeOfNewTerminal();
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        auto storm = [&tool, withContinue] {
            for (int i = 0; i < 50; ++i) {
                tool.signal(!withContinue || i % 3 == 0 ? SIGTSTP : i % 3 == 1 ? SIGCONT
                                                                               : SIGWINCH);
                tool.drain(0);
            }
            if (withContinue) {
                tool.signal(SIGCONT);
            }
            tool.drain(100);
        };
        ASSERT_NO_FATAL_FAILURE(stormThenFinish(tool, before, storm));
    }
}

} // namespace
