// Streams that are interrupted, fall short, would block or are missing, made
// to happen for real: the whole output must be the same, byte for byte, as
// that of a run on well-behaved streams, and no answer may be lost. Streams
// that fail for real end the run at once, with one line on standard error
// and status 1, and keep what was written before.
#include "input.h"
#include "support/expected_texts.h"
#include "support/clock.h"
#include "support/input_wait.h"
#include "support/pty_session.h"
#include "support/tool_run.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

using orbel::testing::InputKind;
using orbel::testing::nowMs;
using orbel::testing::OutputKind;
using orbel::testing::PtySession;
using orbel::testing::runTool;
using orbel::testing::startPastNotice;
using orbel::testing::ToolOptions;
using orbel::testing::ToolRun;

// Every value of every row changes: no row repeats the one before.
const std::string kHeavyTrace = "1073741823\n30\n200000\n1e-7\n";
const std::string kWorkedExample = "27\n6\n5\n0.6\n";
const std::string kWorkedExampleWithMark = "\xef\xbb\xbf" + kWorkedExample;

const std::string& referenceOf(const std::string& input)
{
    static std::string heavy;
    static std::string worked;
    // A byte-order mark changes nothing of what is printed.
    std::string& cached = input == kHeavyTrace ? heavy : worked;
    if (cached.empty()) {
        const ToolRun r = runTool(input == kHeavyTrace ? kHeavyTrace : kWorkedExample);
        EXPECT_EQ(r.status, 0);
        cached = r.out;
    }
    return cached;
}

void expectWholeOutput(const ToolRun& r, const std::string& input)
{
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::string& expected = referenceOf(input);
    ASSERT_EQ(r.out.size(), expected.size());
    EXPECT_TRUE(r.out == expected) << "the output differs from that of a run without faults";
}

TEST(StreamFaults, ReferenceRunsAreWhole)
{
    const std::string& heavy = referenceOf(kHeavyTrace);
    EXPECT_EQ(heavy.substr(heavy.size() - 200000 - 30, 30), "Result: Length: 200000; Bits:\n");
    EXPECT_NE(referenceOf(kWorkedExample).find(" 5   1    0.41184000    0.03456000\nResult: Length: 5; Bits:\n01001"),
              std::string::npos);
}

struct InjectedFault {
    const char* name;
    const std::string* input;
    std::vector<std::string> environment;
};

const InjectedFault kInjectedFaults[] = {
    {"the second write interrupted", &kHeavyTrace, {"ORBEL_FAIL_WRITES=2:EINTR"}},
    {"the second write would block", &kHeavyTrace, {"ORBEL_FAIL_WRITES=2:EAGAIN"}},
    {"the first write would block", &kHeavyTrace, {"ORBEL_FAIL_WRITES=1:EAGAIN"}},
    {"several writes fail in a row and apart", &kHeavyTrace, {"ORBEL_FAIL_WRITES=3:EINTR,4:EAGAIN,5:EINTR,40:EAGAIN,41:EAGAIN,97:EINTR"}},
    {"every write falls short", &kHeavyTrace, {"ORBEL_SHORT_WRITES=7"}},
    {"short writes and failed ones", &kHeavyTrace, {"ORBEL_SHORT_WRITES=11", "ORBEL_FAIL_WRITES=2:EINTR,9:EAGAIN"}},
    {"one-byte reads, one interrupted inside a number", &kHeavyTrace, {"ORBEL_READ_AT_MOST=1", "ORBEL_FAIL_READS=3:EINTR"}},
    {"reads that would block, before and inside numbers", &kHeavyTrace, {"ORBEL_READ_AT_MOST=1", "ORBEL_FAIL_READS=1:EAGAIN,2:EAGAIN,13:EINTR,14:EAGAIN,25:EINTR"}},
    {"a byte-order mark read a byte at a time", &kWorkedExampleWithMark, {"ORBEL_READ_AT_MOST=1"}},
    {"a read interrupted at each prompt of the worked example", &kWorkedExample, {"ORBEL_READ_AT_MOST=1", "ORBEL_FAIL_READS=2:EINTR,4:EINTR,6:EAGAIN,8:EINTR,11:EINTR"}},
};

TEST(StreamFaults, InjectedFaultsLoseNothing)
{
    for (const InjectedFault& fault : kInjectedFaults) {
        SCOPED_TRACE(fault.name);
        ToolOptions o;
        o.input = *fault.input;
        o.environment = fault.environment;
        o.preload = ORBEL_FAULT_LIBRARY;
        expectWholeOutput(runTool(o), *fault.input);
    }
}

TEST(StreamFaults, SignalStormWhileWritingToASlowPipe)
{
    // Resizes arrive every few milliseconds while the tool writes into a
    // pipe that is read slowly: writes are cut short for real.
    ToolOptions o;
    o.input = kHeavyTrace;
    o.readChunk = 16384;
    o.readPauseMs = 1;
    int sent = 0;
    o.whileRunning = [&sent](pid_t pid, const std::string&) {
        ::kill(pid, SIGWINCH);
        ++sent;
    };
    expectWholeOutput(runTool(o), kHeavyTrace);
    EXPECT_GT(sent, 10);
}

TEST(StreamFaults, NonBlockingOutputPipe)
{
    const struct {
        const char* name;
        int readerDelayMs;
        std::size_t readChunk;
        int readPauseMs;
    } cases[] = {
        {"a reader that comes late", 400, 65536, 0},
        {"a slow reader", 0, 8192, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ToolOptions o;
        o.input = kHeavyTrace;
        o.nonBlockingOutput = true;
        o.readerDelayMs = c.readerDelayMs;
        o.readChunk = c.readChunk;
        o.readPauseMs = c.readPauseMs;
        expectWholeOutput(runTool(o), kHeavyTrace);
    }
}

TEST(StreamFaults, NonBlockingInputPipeWithLateAnswers)
{
    ToolOptions o;
    o.inputKind = InputKind::pipe;
    o.nonBlockingInput = true;
    o.inputChunks = {"2", "7\n", "6\n5", "\n0.", "6\n"};
    o.chunkDelayMs = 150;
    expectWholeOutput(runTool(o), kWorkedExample);
}

TEST(StreamFaults, FileSizeLimit)
{
    // A trace to a file under `ulimit -f`, the answers through a pipe, with
    // SIGXFSZ at its default action: the file takes bytes up to its limit,
    // and the write past it fails instead of killing the tool (the run ends
    // with status 1, not by the signal); what the file holds is the start of
    // the whole.
    ASSERT_NE(std::signal(SIGXFSZ, SIG_DFL), SIG_ERR); // what the tool inherits
    ToolOptions o;
    o.inputKind = InputKind::pipe;
    o.input = kHeavyTrace;
    o.outputKind = OutputKind::file;
    o.fileSizeLimit = 100000;
    const ToolRun r = runTool(o);
    EXPECT_EQ(r.status, 1) << "not 128 + SIGXFSZ: the signal must not end the run";
    EXPECT_EQ(r.err, "orbel: cannot write the output: File too large\n");
    EXPECT_EQ(r.out.size(), 100000u) << "the file should be filled up to the limit";
    EXPECT_TRUE(r.out == referenceOf(kHeavyTrace).substr(0, 100000));
}

TEST(StreamFaults, ClosedInputReadsAsEmpty)
{
    ToolOptions closed;
    closed.inputKind = InputKind::closed;
    ToolOptions empty;
    empty.inputKind = InputKind::empty;
    const ToolRun a = runTool(closed);
    const ToolRun b = runTool(empty);
    EXPECT_EQ(a.status, 0);
    EXPECT_EQ(a.err, "");
    EXPECT_EQ(a.out, b.out);
    EXPECT_NE(a.out.find("Result: Length: 0; Bits:\n"), std::string::npos);
}

TEST(StreamFaults, PrintedTextReachesAFileBeforeEachAnswer)
{
    // One answer given, the run ended by Ctrl+C at the second prompt: the
    // file holds everything printed up to then.
    const std::string expected = expected_text::kBanner + "\n" + expected_text::kPromptX + expected_text::kPromptXLength;
    ToolOptions o;
    o.inputKind = InputKind::pipe;
    o.inputChunks = {"27\n", "6\n"};
    o.chunkDelayMs = 60000; // the second answer never comes
    o.outputKind = OutputKind::file;
    bool interrupted = false;
    const long long giveUpAt = nowMs() + 20000;
    o.whileRunning = [&](pid_t pid, const std::string&) {
        struct stat file {};
        const std::string path = "/proc/" + std::to_string(pid) + "/fd/1";
        if (!interrupted && ((::stat(path.c_str(), &file) == 0 && file.st_size >= static_cast<off_t>(expected.size())) ||
                             nowMs() > giveUpAt)) {
            ::kill(pid, SIGINT);
            interrupted = true;
        }
    };
    const ToolRun r = runTool(o);
    EXPECT_TRUE(interrupted);
    EXPECT_EQ(r.status, 128 + SIGINT);
    EXPECT_EQ(r.out, expected);
}

TEST(StreamFaults, SmallStack)
{
    for (const long long kib : {72, 48}) {
        SCOPED_TRACE(std::to_string(kib) + " KiB");
        ToolOptions o;
        o.input = kHeavyTrace;
        o.stackLimit = kib * 1024;
        expectWholeOutput(runTool(o), kHeavyTrace);
    }
}

TEST(StreamFaults, WriteOnlyInputEndsTheInput)
{
    // Standard input that is the write end of a pipe can never be read: the
    // read fails at once, and the run ends at the first prompt.
    ToolOptions o;
    o.inputKind = InputKind::writeOnly;
    o.timeoutMs = 10000;
    const ToolRun r = runTool(o);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "orbel: cannot read the answers: Bad file descriptor\n");
    EXPECT_EQ(r.out, "Orbel 1.0 - binary arithmetic decoder\nInput x (dec): ");
}

// Where a standard descriptor of the tool leads, read from /proc.
std::string targetOf(pid_t pid, int fd)
{
    char target[256] = {};
    const std::string path = "/proc/" + std::to_string(pid) + "/fd/" + std::to_string(fd);
    const ssize_t n = ::readlink(path.c_str(), target, sizeof target - 1);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

const std::string& kBanner = expected_text::kBanner;

// At a terminal, started with one standard descriptor closed: that number
// is the null device, never the terminal the tool opens for its notice.
TEST(StreamFaults, ClosedDescriptorAtATerminal)
{
    for (const int fd : {0, 1, 2}) {
        SCOPED_TRACE("descriptor " + std::to_string(fd));
        PtySession tool;
        ASSERT_TRUE(tool.start({ORBEL_EXEC_WITH, "close", std::to_string(fd), "--", ORBEL_TOOL_PATH}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        EXPECT_EQ(targetOf(tool.pid(), fd), "/dev/null");
        tool.send("\r");
        // The tool's own screen is cleared once the notice is gone; what is
        // typed before then is not an answer.
        tool.forgetOutputThrough("[  OK  ]");
        ASSERT_TRUE(tool.waitFor("\x1b[H\x1b[2J"));
        if (fd == 0) {
            // No answer is read from the keyboard: the input is empty.
            ASSERT_TRUE(tool.waitFor("Result: Length: 0; Bits:\r\n"));
        } else {
            if (fd == 2) {
                ASSERT_TRUE(tool.waitFor(kBanner));
            }
            tool.send("27 6 5 0.6\r");
        }
        ASSERT_TRUE(tool.waitForKeyMode());
        tool.send("k");
        EXPECT_EQ(tool.waitExit(), 0);
        EXPECT_EQ(tool.output().find(kBanner) == std::string::npos, fd == 1) << tool.output();
    }
}

TEST(StreamFaults, NonBlockingTerminal)
{
    PtySession tool;
    ASSERT_TRUE(startPastNotice(tool, {ORBEL_EXEC_WITH, "nonblock", "0", "--", ORBEL_TOOL_PATH}));
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
    tool.drain(400);
    EXPECT_EQ(tool.output().find("Input x length"), std::string::npos) << "the prompt did not wait for its answer";
    const char* answers[] = {"27\r", "6\r", "5\r", "0.6\r"};
    const std::string prompts[] = {expected_text::kPromptXLength, expected_text::kPromptResultLength, expected_text::kPromptP0, "01001"};
    for (int i = 0; i < 4; ++i) {
        tool.send(answers[i]);
        ASSERT_TRUE(tool.waitFor(prompts[i]));
    }
    EXPECT_NE(tool.output().find(" 5   1    0.41184000    0.03456000\r\nResult: Length: 5; Bits:\r\n01001"),
              std::string::npos);
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

TEST(StreamFaults, LongTraceOnANonBlockingTerminal)
{
    PtySession tool;
    ASSERT_TRUE(startPastNotice(tool, {ORBEL_EXEC_WITH, "nonblock", "1", "--", ORBEL_TOOL_PATH}));
    tool.send("1073741823 30 20000 1e-7\r");
    ASSERT_TRUE(tool.waitFor("Result: Length: 20000; Bits:\r\n", 60000));
    const std::string& shown = tool.output();
    // Every row reached the screen, in order.
    std::size_t at = 0;
    for (int step = 1; step <= 20000; ++step) {
        const std::string start = (step < 10 ? " " : "") + std::to_string(step) + "   ";
        at = shown.find("\r\n" + start, at);
        ASSERT_NE(at, std::string::npos) << "row " << step;
        ++at;
    }
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

TEST(StreamFaults, EndsWhileTheTerminalIsPaused)
{
    // Ctrl+S holds the terminal's output: a signal that ends the tool must
    // end it all the same, giving up on putting back what the terminal does
    // not take.
    PtySession tool;
    ASSERT_TRUE(startPastNotice(tool, {ORBEL_TOOL_PATH}));
    tool.send("\x13"); // Ctrl+S
    tool.send("27 6 100000000 0.6\r");
    // The paused terminal holds the trace: the tool waits in a write.
    ASSERT_TRUE(orbel::testing::eventually([&] { return orbel::testing::blockedWriting(tool.pid(), 1); }, 20000));
    tool.signal(SIGTERM);
    EXPECT_EQ(tool.waitExit(5000), 128 + SIGTERM);
}

TEST(StreamFaults, ResumeJustBeforeAWaitRedraws)
{
    // SIGCONT comes after the tool has looked for a resume and before its
    // wait for an answer begins (the preloaded library holds each wait back
    // for a while): the screen is drawn again all the same, at once.
    PtySession tool;
    ASSERT_TRUE(startPastNotice(tool, {"/usr/bin/env", "LD_PRELOAD=" ORBEL_FAULT_LIBRARY, "ORBEL_DELAY_WAITS_MS=800",
                                       "ASAN_OPTIONS=verify_asan_link_order=0:detect_leaks=0", ORBEL_TOOL_PATH}));
    tool.send("27\r");
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptXLength));
    tool.forgetOutputThrough(expected_text::kPromptXLength);
    tool.signal(SIGCONT);
    EXPECT_TRUE(tool.waitFor(std::string(kBanner) + "\r\nInput x (dec): 27\r\nInput x length (dec): ", 3000))
        << "not drawn again";
    tool.send("6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("01001"));
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

TEST(StreamFaults, PasteAtAPrompt)
{
    // A terminal left in bracketed-paste mode wraps pasted text in marks:
    // the answers read as typed.
    PtySession tool;
    ASSERT_TRUE(startPastNotice(tool, {ORBEL_TOOL_PATH}));
    tool.send("\x1b[200~27 6 5 0.6\x1b[201~\r");
    ASSERT_TRUE(tool.waitFor("01001"));
    EXPECT_EQ(tool.output().find("Please enter"), std::string::npos);
    EXPECT_NE(tool.output().find("Result: Length: 5; Bits:"), std::string::npos);
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

// Real failures, made to happen: each run asks for 2,147,483,647 steps, so
// that a run that goes on decoding after the failure does not end within
// the deadline. Each runs at a terminal of its own (the notice dismissed
// there), its standard streams set up by the launcher, its standard error on
// the terminal unless said otherwise. For each: the status; standard error,
// exactly (on the terminal: what follows the switch back to the main screen,
// so the line stands on the screen the user returns to); the bytes kept
// where the output went, against a clean run's; the terminal's mode and
// screen after.
const std::string kEndlessTrace = "1073741823 30 2147483647 1e-7\n";
constexpr int kFaultDeadlineMs = 20000; // far beyond the two seconds a run takes; a run that decodes on takes a minute

// A folder of the test's own for one run's files, removed at the end.
class RunFolder {
public:
    RunFolder()
    {
        char path[] = "/tmp/orbel-fault-XXXXXX";
        path_ = ::mkdtemp(path) != nullptr ? path : "";
    }
    ~RunFolder()
    {
        for (const char* name : {"answers", "out", "err", "kept"}) {
            ::unlink(file(name).c_str());
        }
        ::rmdir(path_.c_str());
    }
    RunFolder(const RunFolder&) = delete;
    RunFolder& operator=(const RunFolder&) = delete;
    const std::string& path() const { return path_; }
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

std::string contentsOf(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// What a terminal shows after the tool switched back to its main screen: the
// bytes after the last switch back, with nothing switched on again after it.
// "(still on the tool's screen)" where it never switched back.
std::string afterMainScreen(const std::string& shown)
{
    const std::size_t back = shown.rfind("\x1b[?1049l");
    if (back == std::string::npos || shown.find("\x1b[?1049h", back) != std::string::npos) {
        return "(still on the tool's screen)";
    }
    return shown.substr(back + 8);
}

enum class Kept { nothing,
                  file,
                  reader }; // where the bytes before the fault are looked for

// Where the answers come from: the launcher's input, or typed at the
// terminal, which is then closed at p(0)'s prompt or once the trace has
// begun there.
enum class HangUp { never,
                    atLastPrompt,
                    duringTrace };

struct RealFault {
    const char* name;
    std::vector<std::string> launch; // the launcher's operations; "@" stands for the run's folder
    HangUp hangUp;
    int status;
    const char* err;    // standard error, exactly
    bool errOnTerminal; // ... as the terminal shows it after the tool (else in the file "err")
    Kept kept;
    std::size_t keptSize; // the bytes kept, the clean run's first ones
};

const std::string kFirstPrompt = "Orbel 1.0 - binary arithmetic decoder\nInput x (dec): ";

const RealFault kRealFaults[] = {
    {"a full device", {"input", "@/answers", "output", "/dev/full"}, HangUp::never, 1, "orbel: cannot write the output: No space left on device\r\n", true, Kept::nothing, 0},
    {"the file-size limit, SIGXFSZ ignored", {"input", "@/answers", "output", "@/out", "fsize", "100000", "ignore", std::to_string(SIGXFSZ)}, HangUp::never, 1, "orbel: cannot write the output: File too large\r\n", true, Kept::file, 100000},
    {"the file-size limit, SIGXFSZ at its default", {"input", "@/answers", "output", "@/out", "fsize", "100000", "default", std::to_string(SIGXFSZ)}, HangUp::never, 1, "orbel: cannot write the output: File too large\r\n", true, Kept::file, 100000},
    {"a pipe whose reader left after 100 bytes", {"input", "@/answers", "pipe-to", "100:@/kept", "default", std::to_string(SIGPIPE)}, HangUp::never, 128 + SIGPIPE, "", true, Kept::reader, 100},
    {"the same with SIGPIPE ignored", {"input", "@/answers", "pipe-to", "100:@/kept", "ignore", std::to_string(SIGPIPE)}, HangUp::never, 1, "", true, Kept::reader, 100},
    {"standard error a full device too", {"input", "@/answers", "output", "/dev/full", "error", "/dev/full"}, HangUp::never, 1, "", true, Kept::nothing, 0},
    {"a read-only descriptor as output", {"input", "@/answers", "readonly-output", "@/answers"}, HangUp::never, 1, "orbel: cannot write the output: Bad file descriptor\r\n", true, Kept::nothing, 0},
    {"the answers from a folder", {"input", "@", "output", "@/out"}, HangUp::never, 1, "orbel: cannot read the answers: Is a directory\r\n", true, Kept::file, kFirstPrompt.size()},
    {"the terminal closed at a prompt, SIGHUP ignored", {"error", "@/err", "ignore", std::to_string(SIGHUP)}, HangUp::atLastPrompt, 1, "orbel: cannot read the answers: Input/output error\n", false, Kept::nothing, 0},
    {"the terminal closed at a prompt, SIGHUP at its default", {"error", "@/err", "default", std::to_string(SIGHUP)}, HangUp::atLastPrompt, 128 + SIGHUP, "", false, Kept::nothing, 0},
    {"the terminal closed during the trace, SIGHUP ignored", {"error", "@/err", "ignore", std::to_string(SIGHUP)}, HangUp::duringTrace, 1, "orbel: cannot write the output: Input/output error\n", false, Kept::nothing, 0},
    // The hang-up and its SIGHUP reach the tool in either order: both give
    // the end by SIGHUP, with no line. With SIGHUP blocked the tool always
    // meets the hang-up first.
    {"the terminal closed at a prompt, SIGHUP blocked", {"error", "@/err", "default", std::to_string(SIGHUP), "block", std::to_string(SIGHUP)}, HangUp::atLastPrompt, 128 + SIGHUP, "", false, Kept::nothing, 0},
    {"the terminal closed during the trace, SIGHUP blocked", {"error", "@/err", "default", std::to_string(SIGHUP), "block", std::to_string(SIGHUP)}, HangUp::duringTrace, 128 + SIGHUP, "", false, Kept::nothing, 0},
    {"the terminal closed during the trace, SIGHUP at its default", {"error", "@/err", "default", std::to_string(SIGHUP)}, HangUp::duringTrace, 128 + SIGHUP, "", false, Kept::nothing, 0},
};

TEST(StreamFaults, RealFailuresEndTheRunAtOnce)
{
    // The clean run: the same answers but 200,000 steps, whose first bytes
    // are those of the endless run.
    const std::string& clean = referenceOf(kHeavyTrace);
    ASSERT_GT(clean.size(), 100000u);
    ASSERT_EQ(clean.substr(0, kFirstPrompt.size()), kFirstPrompt);
    for (const RealFault& fault : kRealFaults) {
        SCOPED_TRACE(fault.name);
        RunFolder folder;
        ASSERT_FALSE(folder.path().empty());
        {
            std::ofstream answers(folder.file("answers"), std::ios::binary);
            answers << kEndlessTrace;
        }
        std::vector<std::string> command{ORBEL_EXEC_WITH};
        for (std::string word : fault.launch) {
            for (std::size_t at = word.find('@'); at != std::string::npos; at = word.find('@', at + 1)) {
                word.replace(at, 1, folder.path());
            }
            command.push_back(word);
        }
        command.push_back("--");
        command.push_back(ORBEL_TOOL_PATH);

        PtySession tool;
        ASSERT_TRUE(tool.start(command));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.send("\r");
        if (fault.hangUp == HangUp::atLastPrompt) {
            // The notice shows the prompts too: the dialogue's begin after its banner.
            const std::string banner = "Orbel 1.0 - binary arithmetic decoder\r\n";
            ASSERT_TRUE(tool.waitFor(banner + "Input x (dec): "));
            tool.forgetOutputThrough(banner);
            tool.send(kEndlessTrace.substr(0, kEndlessTrace.rfind(' ')) + "\r");
            ASSERT_TRUE(tool.waitFor("Input p(0): "));
            // What the terminal showed up to then is what a clean run shows.
            EXPECT_EQ(tool.output(), "Input x (dec): 1073741823 30 2147483647\r\nInput x length (dec): "
                                     "Input result length (dec): Input p(0): ");
            tool.hangUp();
        } else if (fault.hangUp == HangUp::duringTrace) {
            const std::string banner = "Orbel 1.0 - binary arithmetic decoder\r\n";
            ASSERT_TRUE(tool.waitFor(banner + "Input x (dec): "));
            tool.send(kEndlessTrace.substr(0, kEndlessTrace.size() - 1) + "\r");
            // The first row, as a clean run shows it.
            const std::size_t first = clean.find("\n 1   ") + 1;
            ASSERT_TRUE(tool.waitFor("\r\n" + clean.substr(first, clean.find('\n', first) - first) + "\r\n"));
            tool.hangUp();
        }
        const int status = tool.waitExit(kFaultDeadlineMs);
        EXPECT_NE(status, -1) << "the run went on after the failure";
        EXPECT_EQ(status, fault.status);

        if (fault.errOnTerminal) {
            EXPECT_EQ(afterMainScreen(tool.output()), fault.err);
        } else {
            EXPECT_EQ(contentsOf(folder.file("err")), fault.err);
        }
        if (fault.kept != Kept::nothing) {
            const std::string kept = contentsOf(folder.file(fault.kept == Kept::file ? "out" : "kept"));
            EXPECT_EQ(kept.size(), fault.keptSize);
            EXPECT_TRUE(kept == clean.substr(0, fault.keptSize)) << "the bytes before the fault differ from a clean run's";
        }
        if (fault.hangUp == HangUp::never) {
            // Put back as the tool found it (a hung-up terminal has no mode left to read).
            EXPECT_TRUE(orbel::testing::sameMode(tool.mode(), PtySession::modeOfNewTerminal()));
        }
    }
}

// A read that fails at the first prompt, the answers from a folder: the
// line must start a line of its own where the cursor stands after the
// prompt on the screen the user then sees, and nowhere else. That is a run
// in place (TERM=vt100 has no alternate screen) with standard output and
// standard error at the terminal. With the alternate screen the main screen
// comes back, the shell's line ended; where the output goes to a file the
// terminal never showed the prompt; standard error in a file is no screen.
TEST(StreamFaults, FailureLineStartsALineOfItsOwn)
{
    const std::string line = "orbel: cannot read the answers: Is a directory";
    const struct {
        const char* name;
        const char* term;
        std::vector<std::string> launch; // "@" stands for the run's folder, which is the answers
        std::string shown;               // what the terminal shows last (after the switch back where there is one);
                                         // where it begins with the line, no line end stands before it
        std::string err;                 // standard error, where it goes to the file "err"
    } cases[] = {
        {"in place, the output at the terminal", "TERM=vt100", {"input", "@"}, kBanner + "\r\nInput x (dec): \r\n" + line + "\r\n", ""},
        {"in place, the output to a file", "TERM=vt100", {"input", "@", "output", "@/out"}, line + "\r\n", ""},
        {"in place, standard error to a file", "TERM=vt100", {"input", "@", "error", "@/err"}, kBanner + "\r\nInput x (dec): ", line + "\n"},
        {"on the alternate screen", "TERM=xterm", {"input", "@"}, line + "\r\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RunFolder folder;
        ASSERT_FALSE(folder.path().empty());
        std::vector<std::string> command{ORBEL_EXEC_WITH};
        for (std::string word : c.launch) {
            if (word[0] == '@') {
                word.replace(0, 1, folder.path());
            }
            command.push_back(word);
        }
        command.push_back("--");
        command.push_back(ORBEL_TOOL_PATH);
        PtySession tool;
        ASSERT_TRUE(tool.start(command, 24, 80, {c.term}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.send("\r");
        EXPECT_EQ(tool.waitExit(kFaultDeadlineMs), 1);
        const std::string& shown = tool.output();
        if (std::string(c.term) == "TERM=xterm") {
            EXPECT_EQ(afterMainScreen(shown), c.shown);
        } else {
            ASSERT_GT(shown.size(), c.shown.size()) << shown;
            const std::size_t tail = shown.size() - c.shown.size();
            EXPECT_EQ(shown.substr(tail), c.shown) << shown;
            if (c.shown.compare(0, line.size(), line) == 0) {
                EXPECT_NE(shown[tail - 1], '\n') << "a line end of the tool's own before the line";
            }
        }
        if (!c.err.empty()) {
            EXPECT_EQ(contentsOf(folder.file("err")), c.err);
        }
        EXPECT_TRUE(orbel::testing::sameMode(tool.mode(), PtySession::modeOfNewTerminal()));
    }
}

// A line typed at the terminal while the tool reads its answers from
// elsewhere: after a failure it must not reach the shell, as after the final
// key of a normal end. The answers come through a named pipe, only once the
// line is waiting at the terminal.
TEST(StreamFaults, NothingTypedAheadReachesTheShellAfterAFailure)
{
    std::signal(SIGPIPE, SIG_IGN); // a tool that ended early must not end the test
    RunFolder folder;
    const std::string fifo = folder.file("answers");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    PtySession tool;
    // The prompts fit under the file-size limit; the trace does not.
    ASSERT_TRUE(tool.start({ORBEL_EXEC_WITH, "input", fifo, "output", folder.file("out"), "fsize", "100000", "--",
                            ORBEL_TOOL_PATH}));
    // The launcher opens the pipe for reading: it has a reader once this opens.
    int answers = -1;
    orbel::testing::eventually(
        [&] {
            tool.drain(10);
            return (answers = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK)) >= 0;
        },
        20000);
    ASSERT_GE(answers, 0);
    ASSERT_TRUE(tool.waitFor("[  OK  ]"));
    tool.send("\r");
    ASSERT_TRUE(tool.waitFor("\x1b[H\x1b[2J")); // the notice is gone, the dialogue's screen begun
    tool.send("typed ahead\r");
    int waiting = 0;
    orbel::testing::eventually(
        [&] {
            tool.drain(10);
            return ::ioctl(tool.terminal(), FIONREAD, &waiting) == 0 && waiting > 0;
        },
        20000);
    ASSERT_GT(waiting, 0) << "the typed line never reached the terminal's input";
    ASSERT_EQ(::write(answers, kEndlessTrace.data(), kEndlessTrace.size()), static_cast<ssize_t>(kEndlessTrace.size()));
    ::close(answers);
    EXPECT_EQ(tool.waitExit(kFaultDeadlineMs), 1);
    EXPECT_EQ(afterMainScreen(tool.output()), "orbel: cannot write the output: File too large\r\n");
    EXPECT_EQ(tool.unreadInput(), "");
}

// A clean run through the same launcher at a terminal: nothing after the
// switch back, status 0, the whole output.
TEST(StreamFaults, CleanRunAtATerminalSaysNothing)
{
    RunFolder folder;
    {
        std::ofstream answers(folder.file("answers"), std::ios::binary);
        answers << kHeavyTrace;
    }
    PtySession tool;
    ASSERT_TRUE(tool.start({ORBEL_EXEC_WITH, "input", folder.file("answers"), "output", folder.file("out"), "--",
                            ORBEL_TOOL_PATH}));
    ASSERT_TRUE(tool.waitFor("[  OK  ]"));
    tool.send("\r");
    ASSERT_TRUE(tool.waitFor("\x1b[H\x1b[2J"));
    ASSERT_TRUE(tool.waitForKeyMode(kFaultDeadlineMs));
    tool.send("k");
    EXPECT_EQ(tool.waitExit(kFaultDeadlineMs), 0);
    EXPECT_EQ(afterMainScreen(tool.output()), "");
    EXPECT_TRUE(contentsOf(folder.file("out")) == referenceOf(kHeavyTrace));
    EXPECT_TRUE(orbel::testing::sameMode(tool.mode(), PtySession::modeOfNewTerminal()));
}

// The input as the number reader gets it: bytes written to a pipe, read
// back through an Input.
std::string readThrough(const std::string& bytes, bool terminal)
{
    int p[2];
    if (::pipe(p) != 0) {
        return "pipe failed";
    }
    if (::write(p[1], bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
        return "write failed";
    }
    ::close(p[1]);
    static orbel::Input in;
    orbel::openInput(in, p[0], terminal);
    std::string got;
    for (int c = orbel::nextInputByte(in); c >= 0; c = orbel::nextInputByte(in)) {
        got += static_cast<char>(c);
    }
    ::close(p[0]);
    return got;
}

TEST(Input, ByteOrderMarkAndPasteMarks)
{
    const struct {
        const char* name;
        std::string bytes;
        bool terminal;
        std::string expected;
    } cases[] = {
        {"a mark at the start", "\xef\xbb\xbf"
                                "27\n",
         false, "27\n"},
        {"a mark later is kept", "27\xef\xbb\xbf\n", false, "27\xef\xbb\xbf\n"},
        {"half a mark", "\xef\xbb"
                        "27\n",
         false, "\xef\xbb"
                "27\n"},
        {"half a mark at the end", "\xef\xbb", false, "\xef\xbb"},
        {"paste marks at a terminal", "\x1b[200~27 6\x1b[201~\n", true, "27 6\n"},
        {"paste marks elsewhere are bytes", "\x1b[200~27\n", false, "\x1b[200~27\n"},
        {"a mark and paste marks", "\xef\xbb\xbf\x1b[200~1\x1b[201~", true, "1"},
        {"other escapes stay", "\x1b[A\x1b\x1b[20x\n", true, "\x1b[A\x1b\x1b[20x\n"},
        {"a cut paste mark at the end", "5\x1b[20", true, "5\x1b[20"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(readThrough(c.bytes, c.terminal), c.expected);
    }
}

} // namespace
