// The tool at a terminal: a pseudo-terminal of the test's own.
#include "support/clock.h"
#include "support/expected_texts.h"
#include "support/pty_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using orbel::testing::PtySession;
using orbel::testing::sameMode;

// What the tool writes to the terminal as the run ends: back to the screen
// it was started from.
const std::string kEndOfRun = "\x18\x1b[?1049l";

// Starts the tool, dismisses its start-up notice with Enter, and waits for
// the dialogue's banner; the output before it (the notice, which quotes the
// prompts) is forgotten.
void startPastNotice(PtySession& tool)
{
    ASSERT_TRUE(orbel::testing::startPastNotice(tool, {ORBEL_TOOL_PATH}));
}

// Answers the worked example at the first prompt, waits until the key wait
// has the terminal in key mode (before that, the terminal itself would echo
// the key), and ends the run with a key: status 0.
void finishWorkedExample(PtySession& tool)
{
    tool.send("27 6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("Bits:\r\n01001"));
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("q");
    EXPECT_EQ(tool.waitExit(), 0);
}

// Starts the tool, answers all four prompts on one line (with `after` left
// over on it) and waits until the tool waits for the key.
void startAtKeyWait(PtySession& tool, const std::string& after = "")
{
    startPastNotice(tool);
    tool.send("27 6 5 0.6" + after + "\r");
    ASSERT_TRUE(tool.waitFor("01001"));
    ASSERT_TRUE(tool.waitForKeyMode());
    ASSERT_EQ(tool.waitExit(200), -1) << "the tool should wait for a key";
}

class AtTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        before = PtySession::modeOfNewTerminal();
        startPastNotice(tool);
    }

    // Answers the four prompts, each when it is on the screen.
    void answerWorkedExample()
    {
        ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
        tool.send("27\r");
        ASSERT_TRUE(tool.waitFor(expected_text::kPromptXLength));
        tool.send("6\r");
        ASSERT_TRUE(tool.waitFor(expected_text::kPromptResultLength));
        tool.send("5\r");
        ASSERT_TRUE(tool.waitFor(expected_text::kPromptP0));
        tool.send("0.6\r");
        ASSERT_TRUE(tool.waitFor("Result: Length: 5; Bits:\r\n01001"));
    }

    PtySession tool;
    termios before{};
};

TEST_F(AtTerminal, PromptIsShownWhileItsReadWaits)
{
    // Nothing is typed: the prompt must reach the screen by itself.
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
    EXPECT_EQ(tool.waitExit(300), -1) << "the tool should be waiting for input";
}

TEST_F(AtTerminal, WholeDialogueThenOneKeyWithoutEcho)
{
    answerWorkedExample();
    EXPECT_EQ(tool.output().find("Input x (dec): 27\r\n"), 0u) << "the answer is echoed as typed";
    EXPECT_NE(tool.output().find(" 5   1    0.41184000    0.03456000\r\n"), std::string::npos);
    EXPECT_EQ(tool.waitExit(300), -1) << "the tool should wait for a key";
    tool.send("q");
    EXPECT_EQ(tool.waitExit(), 0);
    const std::string& out = tool.output();
    ASSERT_GE(out.size(), 5 + kEndOfRun.size());
    EXPECT_EQ(out.substr(out.size() - 5 - kEndOfRun.size()), "01001" + kEndOfRun)
        << "nothing after the bits, and the key is not echoed";
    EXPECT_TRUE(sameMode(tool.mode(), before));
}

TEST_F(AtTerminal, RestOfTheLastAnswerDoesNotEndTheWait)
{
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
    tool.send("27 6 5\r");
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptP0));
    tool.send("0.6 and more\r"); // " and more" stays in the standard input
    ASSERT_TRUE(tool.waitFor("01001"));
    EXPECT_EQ(tool.waitExit(300), -1);
    tool.send(" ");
    EXPECT_EQ(tool.waitExit(), 0);
}

struct KeyCase {
    const char* name;
    const char* bytes;
};

void PrintTo(const KeyCase& key, std::ostream* os)
{
    *os << key.name;
}

class KeysThatCount : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeysThatCount, EndTheWaitAndLeaveNothingBehind)
{
    PtySession tool;
    const termios before = PtySession::modeOfNewTerminal();
    ASSERT_NO_FATAL_FAILURE(startAtKeyWait(tool, " and more"));
    tool.send(GetParam().bytes);
    EXPECT_EQ(tool.waitExit(), 0);
    EXPECT_TRUE(sameMode(tool.mode(), before));
    EXPECT_EQ(tool.unreadInput(), "") << "a part of the key's sequence was left for the shell";
    EXPECT_EQ(tool.output().substr(tool.output().size() - 5 - kEndOfRun.size()), "01001" + kEndOfRun);
}

INSTANTIATE_TEST_SUITE_P(Keys, KeysThatCount,
                         ::testing::Values(KeyCase{"letter", "x"}, KeyCase{"Enter", "\r"}, KeyCase{"Escape", "\x1b"},
                                           KeyCase{"F1", "\x1bOP"}, KeyCase{"F5", "\x1b[15~"},
                                           KeyCase{"Up", "\x1b[A"}, KeyCase{"CtrlRight", "\x1b[1;5C"},
                                           KeyCase{"CtrlC", "\x03"}, KeyCase{"CtrlZ", "\x1a"},
                                           KeyCase{"CtrlBackslash", "\x1c"}, KeyCase{"Cyrillic", "\xd0\x96"},
                                           KeyCase{"ShiftTab", "\x1b[Z"}, KeyCase{"F13", "\x1b[25~"},
                                           KeyCase{"F20", "\x1b[34~"}, KeyCase{"ShiftF13", "\x1b[25;2~"},
                                           KeyCase{"F13AsShiftF1", "\x1b[1;2P"}, KeyCase{"RxvtShiftF11", "\x1b[23$"},
                                           KeyCase{"RxvtCtrlF1", "\x1b[11^"}, KeyCase{"AltBracket", "\x1b]"}),
                         [](const ::testing::TestParamInfo<KeyCase>& key) { return std::string(key.param.name); });

TEST_F(AtTerminal, SequencesThatDoNotCountKeepWaiting)
{
    tool.send("27 6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("01001"));
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("\x1b[I\x1b[O\x1b[<0;3;4M");
    EXPECT_EQ(tool.waitExit(400), -1);
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

// A terminal's reports and replies, and paste marks, arriving at the key
// wait: none of them ends it, and none is left for the shell.
TEST(KeyWait, ReportsDoNotCount)
{
    const KeyCase reports[] = {
        {"cursor-position report", "\x1b[24;80R"},
        {"cursor-position report in row 1", "\x1b[1;40R"},
        {"paste marks", "\x1b[200~\x1b[201~"},
        {"colour reply", "\x1b]11;rgb:0000/0000/0000\x1b\\"},
        {"colour reply ended by BEL", "\x1b]10;rgb:ffff/ffff/ffff\x07"},
        {"long palette reply", "\x1b]4;1;rgb:cdcd/0000/0000\x1b\\\x1b]4;2;rgb:0000/cdcd/0000\x1b\\"},
        {"device attributes", "\x1b[?64;1;2;6;22c"},
        {"mode report", "\x1b[?2004;2$y"},
        {"focus and mouse", "\x1b[I\x1b[O\x1b[<0;3;4M\x1b[<0;3;4m"},
    };
    for (const KeyCase& report : reports) {
        SCOPED_TRACE(report.name);
        PtySession tool;
        ASSERT_NO_FATAL_FAILURE(startAtKeyWait(tool));
        tool.send(report.bytes);
        EXPECT_EQ(tool.waitExit(400), -1) << "the report ended the wait";
        tool.send("k");
        EXPECT_EQ(tool.waitExit(), 0);
    }
}

// Keys typed while the trace is still being printed came before the key
// wait began, and do not end it. The trace is longer than the terminal
// holds, and its output is not read while the keys are typed: it cannot
// have ended before they are in.
TEST(KeyWait, KeysTypedDuringTheTraceDoNotEndIt)
{
    PtySession tool;
    startPastNotice(tool);
    tool.send("27 6 20000 0.6\r");
    ASSERT_TRUE(tool.waitFor(" 1   0    0.00000000"));
    tool.send(" q\r\x1b[A");
    ASSERT_TRUE(tool.waitFor("Result: Length: 20000; Bits:\r\n", 60000));
    ASSERT_TRUE(tool.waitForKeyMode());
    EXPECT_TRUE(tool.waitUntilInputTaken()) << "a key typed during the trace ended the wait";
    tool.send("k");
    EXPECT_EQ(tool.waitExit(), 0);
}

// How a signal (Ctrl+C among them) leaves the terminal, in each phase of the
// run: signal_test.cpp.

TEST_F(AtTerminal, EndOfInputAtAPromptRunsTheDialogueToItsEnd)
{
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptX));
    tool.send("27\r6\r");
    ASSERT_TRUE(tool.waitFor(expected_text::kPromptResultLength));
    tool.send("\x04"); // Ctrl+D: end of input
    ASSERT_TRUE(tool.waitFor("Result: Length: 0; Bits:\r\n"));
    EXPECT_EQ(tool.waitExit(300), -1) << "the key wait still follows";
    tool.send("\r");
    EXPECT_EQ(tool.waitExit(), 0);
    EXPECT_TRUE(sameMode(tool.mode(), before));
}

} // namespace

namespace {

// Keys typed before the notice could be seen: after the command line, before
// the tool has started (a student who knows the answers, a paste that holds
// the command), or before the terminal has answered what the tool asked it
// as the box went up. None of them dismisses the notice, and no reply of
// the terminal is echoed into an answer (this terminal answers the mode
// questions as xterm does); a key pressed once the box is there dismisses
// it. So too for the plain notice of a terminal that is sent no control
// sequence, and so is asked nothing.
struct TypedAhead {
    const char* name;
    std::string beforeTheStart;            // typed, and waiting in the terminal, before the tool starts
    std::string beforeTheAnswer;           // typed just before the terminal answers the last question
    bool plain = false;                    // TERM=dumb: the plain notice
    std::string attributes = "\x1b[?1;2c"; // the terminal's answer to the last question
};

void PrintTo(const TypedAhead& c, std::ostream* os)
{
    *os << c.name;
}

class TypedAheadOfTheNotice : public ::testing::TestWithParam<TypedAhead> {};

TEST_P(TypedAheadOfTheNotice, LeavesItUpAndTheFirstPromptEmpty)
{
    const TypedAhead& c = GetParam();
    const std::string go = "/tmp/orbel-go-" + std::to_string(::getpid());
    ::unlink(go.c_str());
    PtySession tool;
    tool.answer("\x1b[?2004$p", "\x1b[?2004;2$y");
    tool.answer("\x1b[?1007$p", "\x1b[?1007;2$y");
    tool.answer("\x1b[c", c.beforeTheAnswer + c.attributes);
    // The tool starts once the file is there.
    ASSERT_TRUE(tool.start({"/bin/sh", "-c", "while [ ! -e " + go + " ]; do sleep 0.01; done; exec " ORBEL_TOOL_PATH},
                           24, 80, {c.plain ? "TERM=dumb" : "TERM=xterm"}));
    tool.send(c.beforeTheStart);
    int queued = -1;
    EXPECT_TRUE(orbel::testing::eventually([&] {
        return ::ioctl(tool.terminal(), FIONREAD, &queued) == 0 && queued == static_cast<int>(c.beforeTheStart.size());
    })) << "typed ahead, but not in the terminal's queue: "
        << queued;
    std::ofstream{go};
    if (c.plain) {
        ASSERT_TRUE(tool.waitFor("Press Enter to continue. "));
    } else {
        ASSERT_TRUE(tool.waitFor("\x1b[c")) << "the terminal was not asked for its device attributes";
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
    }
    ASSERT_TRUE(tool.waitUntilInputTaken());
    ::unlink(go.c_str());
    EXPECT_EQ(tool.output().find(expected_text::kBanner + "\r\n"), std::string::npos) << "the notice was dismissed";
    tool.send("\r");
    const std::string banner = expected_text::kBanner + "\r\n";
    ASSERT_TRUE(tool.waitFor(banner + expected_text::kPromptX));
    tool.forgetOutputThrough(banner);
    tool.send("27 6 5 0.6\r");
    ASSERT_TRUE(tool.waitFor("Bits:\r\n01001"));
    EXPECT_EQ(tool.output().find(expected_text::kPromptX + "27 6 5 0.6\r\n" + expected_text::kPromptXLength), 0u)
        << "the first prompt got an answer:\n"
        << tool.output();
    ASSERT_TRUE(tool.waitForKeyMode());
    tool.send("q");
    EXPECT_EQ(tool.waitExit(), 0);
}

INSTANTIATE_TEST_SUITE_P(Keys, TypedAheadOfTheNotice,
                         ::testing::Values(TypedAhead{"EnterBeforeTheStart", "\r", ""},
                                           TypedAhead{"AnswersBeforeTheStart", "27 6 5 0.6\r", ""},
                                           TypedAhead{"EnterBeforeTheTerminalAnswers", "", "\r"},
                                           TypedAhead{"AnswersBeforeTheTerminalAnswers", "", "27 6 5 0.6\r"},
                                           TypedAhead{"EnterBeforeThePlainNotice", "\r", "", true},
                                           TypedAhead{"EnterBeforeXtermsLongerAnswer", "", "\r", false,
                                                      "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c"}),
                         [](const ::testing::TestParamInfo<TypedAhead>& c) { return std::string(c.param.name); });

// A terminal that never answers the tool's questions holds the notice up
// only for a moment: Enter, pressed again and again, dismisses it soon.
TEST(TerminalThatNeverAnswers, DoesNotHoldTheNoticeUp)
{
    PtySession tool;
    tool.answer("\x1b[c", "");
    ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
    ASSERT_TRUE(tool.waitFor("[  OK  ]"));
    EXPECT_TRUE(orbel::testing::eventually([&] {
        tool.send("\r");
        return tool.waitFor(expected_text::kBanner, 50);
    })) << "never dismissed";
    tool.signal(SIGTERM);
    EXPECT_EQ(tool.waitExit(), 128 + SIGTERM);
}

// A terminal that cannot address the cursor (an editor's shell buffer, an
// IDE's console, a `script` log): the bytes the tool sends it, recorded
// whole, hold no control sequence at all. The notice is plain framed text
// that Enter dismisses, the dialogue runs in place, the key wait as ever.
TEST(TerminalWithoutAddressing, GetsNoControlSequenceAtAll)
{
    std::ifstream file(ORBEL_TERMINAL_RECORDS "/dumb-run.pty", std::ios::binary);
    std::stringstream expected;
    expected << file.rdbuf();
    ASSERT_FALSE(expected.str().empty());
    const std::vector<std::string> terms = {"TERM=dumb", "TERM", "TERM=", "TERM=unknown", "TERM=no-such-terminal"};
    for (const std::string& term : terms) {
        SCOPED_TRACE(term);
        PtySession tool;
        const termios before = PtySession::modeOfNewTerminal();
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {term, "LANG=C", "LC_ALL", "LC_CTYPE"}));
        ASSERT_TRUE(tool.waitFor("Press Enter to continue. "));
        EXPECT_EQ(tool.waitExit(200), -1);
        tool.send("\r");
        ASSERT_TRUE(tool.waitFor("decoder\r\nInput x (dec): ")); // the notice quotes the prompt
        ASSERT_NO_FATAL_FAILURE(finishWorkedExample(tool));
        EXPECT_TRUE(sameMode(tool.mode(), before));
        EXPECT_EQ(tool.output().find('\x1b'), std::string::npos) << "an escape sequence was sent";
        EXPECT_EQ(tool.output().find('\x18'), std::string::npos) << "a CAN byte was sent";
        EXPECT_EQ(tool.output(), expected.str());
    }
}

} // namespace

namespace {

// A terminal description that is no file: a FIFO (an open of it would wait
// for a writer) or a link to the terminal itself (a read of it would take
// the keys). Neither is read: the tool starts at once, as for a terminal
// without a description, with nothing typed.
TEST(TerminalDescription, ThatIsNoFileDoesNotHoldTheStart)
{
    char pattern[] = "/tmp/orbel-terminfo-XXXXXX";
    ASSERT_NE(::mkdtemp(pattern), nullptr);
    const std::string dir = pattern;
    const std::string folder = dir + "/z";
    ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(::mkfifo((folder + "/zfifo").c_str(), 0600), 0);
    ASSERT_EQ(::symlink("/proc/self/fd/0", (folder + "/zself").c_str()), 0);
    for (const std::string term : {"zfifo", "zself"}) {
        SCOPED_TRACE(term);
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {"TERM=" + term, "TERMINFO=" + dir, "HOME=" + dir}));
        EXPECT_TRUE(tool.waitFor("Press Enter to continue. ")) << "the start is held";
    }
    ::unlink((folder + "/zfifo").c_str());
    ::unlink((folder + "/zself").c_str());
    ::rmdir(folder.c_str());
    ::rmdir(dir.c_str());
}

} // namespace

namespace {

// What the tool sent, without its own control sequences (CSI sequences,
// CAN, the line ends).
std::string withoutOwnSequences(const std::string& out)
{
    std::string rest;
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (out[i] == '\x1b' && i + 1 < out.size() && out[i + 1] == '[') {
            i += 2;
            while (i < out.size() && (static_cast<unsigned char>(out[i]) < 0x40 || out[i] > 0x7e)) {
                ++i;
            }
        } else if (out[i] != '\r' && out[i] != '\n' && out[i] != '\x18') {
            rest += out[i];
        }
    }
    return rest;
}

// Locales whose character set would turn the notice's letters into control
// bytes or shifts (ISO 2022's ESC $ B, UTF-16's zero bytes), and the ASCII
// of the C and POSIX locales: the notice holds no control byte but the
// tool's own sequences, and its Russian words are readable in Latin
// letters. The locales need not be installed: the tool takes
// the set from the name after the dot.
TEST(NoticeInALocale, SendsNoControlByteOfItsOwnText)
{
    for (const std::string lang : {"zz_ZZ.ISO-2022-JP", "zz_ZZ.UTF-16LE", "zz_ZZ.UTF-16", "zz_ZZ.UTF-7", "C",
                                   "POSIX"}) {
        SCOPED_TRACE(lang);
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {"TERM=xterm", "LANG=" + lang, "LC_ALL", "LC_CTYPE"}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.drain(100);
        const std::string text = withoutOwnSequences(tool.output());
        // None of these sets has Cyrillic: the words are in Latin letters.
        EXPECT_NE(text.find("Input x (dec): vvodim  27 (= 011011b)"), std::string::npos) << text;
        EXPECT_NE(text.find("Vnimanie, AVTOR NE NESET"), std::string::npos) << text;
        EXPECT_EQ(text.find('?'), std::string::npos) << text;
        const auto control = std::find_if(text.begin(), text.end(), [](char c) {
            return static_cast<unsigned char>(c) < 0x20 || c == 0x7f;
        });
        EXPECT_EQ(control, text.end()) << "control byte " << int{static_cast<unsigned char>(*control)} << " at "
                                       << (control - text.begin());
    }
}

// The box in a terminal of another character set than UTF-8: its Russian
// letters in that set's own bytes where it has them (in Latin letters in
// ASCII), its frame in ASCII fallbacks, no byte of UTF-8's box-drawing
// characters; in UTF-8, those characters. The locales need not be
// installed.
TEST(NoticeInALocale, TheBoxIsInTheTerminalsCharacterSet)
{
    const struct {
        const char* lang;
        std::string attention; // "Внимание" as the terminal gets it
        bool utf8Frame;
    } cases[] = {
        {"zz_ZZ.KOI8-R", "\xf7\xce\xc9\xcd\xc1\xce\xc9\xc5", false},
        {"zz_ZZ.CP1251", "\xc2\xed\xe8\xec\xe0\xed\xe8\xe5", false},
        {"zz_ZZ.ISO-8859-5", "\xb2\xdd\xd8\xdc\xd0\xdd\xd8\xd5", false},
        {"zz_ZZ.CP866", "\x82\xad\xa8\xac\xa0\xad\xa8\xa5", false},
        {"C", "Vnimanie", false},
        {"zz_ZZ.UTF-8", "Внимание", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.lang);
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 40, 120, {"TERM=xterm", std::string("LANG=") + c.lang, "LC_ALL", "LC_CTYPE"}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.drain(100);
        const std::string text = withoutOwnSequences(tool.output());
        EXPECT_NE(text.find(c.attention + ", "), std::string::npos) << text;
        if (c.utf8Frame) {
            EXPECT_NE(text.find("\u250c\u2500\u2500\u2500\u2500"), std::string::npos) << text;
            EXPECT_NE(text.find("\u2502"), std::string::npos) << text;
            EXPECT_NE(text.find("\u2518"), std::string::npos) << text;
        } else {
            EXPECT_NE(text.find("+" + std::string(20, '-')), std::string::npos) << "no frame of ASCII:\n"
                                                                                << text;
            EXPECT_NE(text.find("| "), std::string::npos) << text;
            EXPECT_EQ(text.find("\xe2\x94"), std::string::npos) << "a box-drawing character of UTF-8:\n"
                                                                << text;
        }
        tool.send("\r");
        ASSERT_TRUE(tool.waitFor(expected_text::kBanner));
    }
}

} // namespace

namespace {

// Terminals whose descriptions have no alternate screen: vt100 (nor a
// mouse, nor a cursor to hide) and the Linux console (a mouse and a cursor
// to hide). The tool sends no private mode that the description lacks and
// runs the dialogue in place. Both are asked for their device attributes,
// which is no private mode, and which a vt100 answers.
TEST(TerminalWithoutAlternateScreen, GetsNoModeItsDescriptionLacks)
{
    const struct {
        const char* term;
        std::vector<std::string> sent, notSent;
    } cases[] = {
        {"vt100", {"\x1b[c"}, {"\x1b[?1049", "\x1b[?1000", "\x1b[?1006", "\x1b[?25", "\x1b[?2004", "\x1b[?1007"}},
        {"linux", {"\x1b[?1000h\x1b[?1006h", "\x1b[?25l", "\x1b[c"}, {"\x1b[?1049", "\x1b[?2004", "\x1b[?1007"}},
    };
    int found = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.term);
        if (std::system(("infocmp " + std::string(c.term) + " > /dev/null 2>&1").c_str()) != 0) {
            continue;
        }
        ++found;
        PtySession tool;
        const termios before = PtySession::modeOfNewTerminal();
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {std::string("TERM=") + c.term}));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.send("\r");
        ASSERT_TRUE(tool.waitFor("decoder\r\nInput x (dec): "));
        ASSERT_NO_FATAL_FAILURE(finishWorkedExample(tool));
        EXPECT_TRUE(sameMode(tool.mode(), before));
        for (const std::string& mode : c.sent) {
            EXPECT_NE(tool.output().find(mode), std::string::npos) << ::testing::PrintToString(mode);
        }
        for (const std::string& mode : c.notSent) {
            EXPECT_EQ(tool.output().find(mode), std::string::npos) << ::testing::PrintToString(mode);
        }
    }
    if (found == 0) {
        GTEST_SKIP() << "no description of vt100 or linux here (infocmp)";
    }
}

} // namespace

namespace {

// Two modes of the terminal put bytes into the answers that no one typed:
// bracketed paste (2004), left on by a shell, frames a paste with marks
// that a terminal in line mode echoes at the prompts (^[[200~); alternate
// scroll (1007), a common default of desktop terminals, turns the wheel into
// Up and Down on the alternate screen. The tool asks the terminal (this test
// answers as the terminal would) and, where a mode is on, switches it off
// for the run: on again whenever the terminal is put back (at the end,
// however the run ends, and at a stop), off again when the run goes on.
TEST(TerminalModes, AreOffWhileTheDialogueReadsWhereTheTerminalHadThemOn)
{
    enum class Ending { normal,
                        bySignal,
                        stoppedAndContinued };
    const struct {
        const char* name;
        const char* value; // of the reply ESC [ ? mode ; value $ y; null: none
        bool switched;
        Ending ending;
    } cases[] = {
        {"on", "1", true, Ending::normal},
        {"on for good", "3", true, Ending::normal},
        {"on, ended by SIGTERM", "1", true, Ending::bySignal},
        {"on, stopped and continued at a prompt", "1", true, Ending::stoppedAndContinued},
        {"off", "2", false, Ending::normal},
        {"unknown to the terminal", "0", false, Ending::normal},
        {"no reply", nullptr, false, Ending::normal},
    };
    for (const std::string mode : {"2004", "1007"}) {
        const std::string off = "\x1b[?" + mode + "l";
        const std::string on = "\x1b[?" + mode + "h";
        for (const auto& c : cases) {
            SCOPED_TRACE(mode + " " + c.name);
            PtySession tool;
            if (c.value != nullptr) {
                tool.answer("\x1b[?" + mode + "$p", "\x1b[?" + mode + ";" + c.value + "$y");
            }
            ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH, 24, 80, {"TERM=xterm"}));
            ASSERT_TRUE(tool.waitFor("\x1b[?" + mode + "$p")) << "the terminal was not asked";
            ASSERT_TRUE(tool.waitFor("[  OK  ]"));
            if (c.switched) {
                ASSERT_TRUE(tool.waitFor(off));
            }
            tool.send("\r");
            ASSERT_TRUE(tool.waitFor("decoder\r\nInput x (dec): "));
            if (c.ending == Ending::stoppedAndContinued) {
                // The stop is discarded (the tool's process group has no
                // shell to continue it), but the terminal is put back first.
                const std::size_t before = tool.output().size();
                tool.signal(SIGTSTP);
                EXPECT_TRUE(orbel::testing::eventually([&] {
                    tool.drain(10);
                    const std::size_t putBack = tool.output().find(on, before);
                    return putBack != std::string::npos && tool.output().find(off, putBack) != std::string::npos;
                })) << "not put back at the stop and switched off again";
                tool.signal(SIGCONT);
            }
            if (c.ending == Ending::bySignal) {
                tool.signal(SIGTERM);
                EXPECT_EQ(tool.waitExit(), 128 + SIGTERM);
            } else {
                ASSERT_NO_FATAL_FAILURE(finishWorkedExample(tool));
            }
            const std::string& out = tool.output();
            const std::size_t banner = out.find("decoder\r\n");
            if (c.switched) {
                EXPECT_LT(out.find(off), banner) << "still on at the prompts";
                EXPECT_GT(out.rfind(on), out.rfind(off)) << "not on again at the end";
            } else {
                EXPECT_EQ(out.find(off), std::string::npos);
                EXPECT_EQ(out.find(on), std::string::npos);
            }
        }
    }
}

} // namespace
