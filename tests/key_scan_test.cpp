/*
 * Checks how terminal input bytes are split into key presses, sequences to pass over and
 * unfinished ones. Tables of byte strings go straight to scanKey, which judges the sequence at the
 * start of its input, while feedUntilKey and the TakeKeySequence tests push bytes singly through a
 * zeroed KeyBuffer, so what is kept between bytes is tested too. The key tables serve both ways:
 * every form built from them must be a key, and finals and numbers absent from them must be
 * ignored. Where sequences are collected, takeKeySequence is called after each push until it
 * returns false, since one byte can complete two.
 */
#include "key_scan.h"
#include "support/key_feed.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace {

using orbel::posix::KeyScan;

struct ScanCase {
    const char* name;
    // Held as a std::string because the bytes may include a NUL: the Ctrl+Space row is one zero
    // byte, which a plain literal would turn into an empty string.
    std::string bytes;
    KeyScan kind;
    // Counts for ignored rows as well, since it marks where the next sequence begins: ESC [ 1
    // followed by \x03 has length 3, which leaves the Ctrl+C byte to be a key of its own.
    std::size_t length; // where kind is not incomplete
};

// Some rows differ by very little. 1;5R is F3 with Ctrl, yet 1;1R and 1;17R are cursor reports.
// \xe9 would lead a three-byte character, but a space cannot continue one, so the byte is a key by
// itself. The overlong row holds kMaxSequence + 10 bytes and its length stops at kMaxSequence. In
// the wheel row the last byte is \x34 because a plain 4 after \xe8 would be read as part of the
// hex escape.
const ScanCase kScans[] = {
    {"letter", "a", KeyScan::key, 1},
    {"Enter", "\r", KeyScan::key, 1},
    {"Ctrl+C", "\x03", KeyScan::key, 1},
    {"Backspace", "\x7f", KeyScan::key, 1},
    {"Space", " ", KeyScan::key, 1},
    {"NUL (Ctrl+Space)", std::string(1, '\0'), KeyScan::key, 1},
    {"UTF-8 letter", "\xd0\x96", KeyScan::key, 2},
    {"UTF-8 euro sign", "\xe2\x82\xac", KeyScan::key, 3},
    {"UTF-8 emoji", "\xf0\x9f\x98\x80", KeyScan::key, 4},
    {"cut UTF-8", "\xe2\x82", KeyScan::incomplete, 0},
    {"Latin-1 byte", "\xe9 ", KeyScan::key, 1},
    {"stray continuation byte", "\x82", KeyScan::key, 1},
    {"lone Escape (so far)", "\x1b", KeyScan::incomplete, 0},
    {"Alt+x", "\x1bx", KeyScan::key, 2},
    {"Up", "\x1b[A", KeyScan::key, 3},
    {"Right with Ctrl", "\x1b[1;5C", KeyScan::key, 6},
    {"Home", "\x1b[H", KeyScan::key, 3},
    {"End (vt)", "\x1b[4~", KeyScan::key, 4},
    {"Insert", "\x1b[2~", KeyScan::key, 4},
    {"Delete with Shift", "\x1b[3;2~", KeyScan::key, 6},
    {"Page Down", "\x1b[6~", KeyScan::key, 4},
    {"F5", "\x1b[15~", KeyScan::key, 5},
    {"F12", "\x1b[24~", KeyScan::key, 5},
    {"F1 (SS3)", "\x1bOP", KeyScan::key, 3},
    {"F1 with Shift (SS3)", "\x1bO2P", KeyScan::key, 4},
    {"F3 with Ctrl", "\x1b[1;5R", KeyScan::key, 6},
    {"keypad Enter", "\x1bOM", KeyScan::key, 3},
    {"Linux console F1", "\x1b[[A", KeyScan::key, 4},
    {"Alt+Up", "\x1b\x1b[A", KeyScan::key, 4},
    {"Alt+Escape", "\x1b\x1bx", KeyScan::key, 2},
    {"CSI under way", "\x1b[1;5", KeyScan::incomplete, 0},
    {"focus in", "\x1b[I", KeyScan::ignored, 3},
    {"focus out", "\x1b[O", KeyScan::ignored, 3},
    {"paste start", "\x1b[200~", KeyScan::ignored, 6},
    {"unknown tilde key", "\x1b[30~", KeyScan::ignored, 5},
    {"SGR mouse", "\x1b[<0;12;5M", KeyScan::ignored, 10},
    {"X10 mouse", "\x1b[M !!", KeyScan::ignored, 6},
    {"X10 mouse under way", "\x1b[M !", KeyScan::incomplete, 0},
    {"X10 mouse release", "\x1b[M#!!", KeyScan::ignored, 6},
    // Past column 95 the column's byte is above 127, where it would begin a
    // UTF-8 character; it is the report's all the same.
    {"X10 mouse wheel past column 95", "\x1b[Ma\xe8\x34", KeyScan::ignored, 6},
    {"CSI cut by a control byte", "\x1b[1\x03", KeyScan::ignored, 3},
    {"overlong CSI", "\x1b[" + std::string(orbel::posix::kMaxSequence + 8, '1'), KeyScan::ignored, orbel::posix::kMaxSequence},
    {"Shift+Tab", "\x1b[Z", KeyScan::key, 3},
    {"F13", "\x1b[25~", KeyScan::key, 5},
    {"F16", "\x1b[29~", KeyScan::key, 5},
    {"F20", "\x1b[34~", KeyScan::key, 5},
    {"F13 with Shift", "\x1b[25;2~", KeyScan::key, 7},
    {"F13 as xterm's Shift+F1", "\x1b[1;2P", KeyScan::key, 6},
    {"keypad centre", "\x1b[E", KeyScan::key, 3},
    {"rxvt Shift+F11", "\x1b[23$", KeyScan::key, 5},
    {"rxvt Ctrl+F1", "\x1b[11^", KeyScan::key, 5},
    {"rxvt Ctrl+Shift+F1", "\x1b[11@", KeyScan::key, 5},
    {"rxvt Shift+Up", "\x1b[a", KeyScan::key, 3},
    {"F3 (CSI)", "\x1b[R", KeyScan::key, 3},
    {"cursor-position report", "\x1b[24;80R", KeyScan::ignored, 8},
    {"cursor-position report at the top left", "\x1b[1;1R", KeyScan::ignored, 6},
    {"cursor-position report in column 17", "\x1b[1;17R", KeyScan::ignored, 7},
    {"ANSI mode report", "\x1b[1;2$y", KeyScan::ignored, 7},
    {"DEC private mode report", "\x1b[?1007;1$y", KeyScan::ignored, 11},
    {"device attributes", "\x1b[?1;2c", KeyScan::ignored, 7},
    {"xterm's device attributes", "\x1b[?64;1;2;6;9;15;16;17;18;21;22;28c", KeyScan::ignored, 35},
    {"colour reply ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", KeyScan::ignored, 24},
    {"colour reply ended by ST", "\x1b]11;rgb:0000/0000/0000\x1b\\", KeyScan::ignored, 25},
    {"colour reply under way", "\x1b]11;rgb:00", KeyScan::incomplete, 0},
    {"device control string", "\x1bP1$r0m\x1b\\", KeyScan::ignored, 9},
    {"control string cut by ESC", "\x1b]0;x\x1b[A", KeyScan::ignored, 5},
};

TEST(ScanKey, Sequences)
{
    for (const ScanCase& c : kScans) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const orbel::posix::KeyScanResult r = orbel::posix::scanKey(bytes, c.bytes.size());
        // A mismatch does not stop the loop, so one run shows every failing row, each by its name.
        EXPECT_EQ(r.kind, c.kind) << c.name;
        // An unfinished sequence has no end to compare; the 0 in those rows is only a filler.
        if (c.kind != KeyScan::incomplete) {
            EXPECT_EQ(r.length, c.length) << c.name;
        }
    }
}

// Feeds bytes one at a time; returns how many were fed when a key ended the
// wait, or 0 where none did (with the bytes left pending in `left`).
std::size_t feedUntilKey(const std::string& bytes, std::size_t* left = nullptr)
{
    // Zeroed anew for each call, so bytes left pending by one input cannot join the next.
    orbel::posix::KeyBuffer buffer{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // The cast keeps a byte such as 0xe2 at 226; where char is signed it would otherwise be
        // negative.
        if (orbel::testing::feedKeyByte(buffer, static_cast<unsigned char>(bytes[i]))) {
            return i + 1;
        }
    }
    // Written only when no key ended the wait. After the early return above, the caller's variable
    // keeps its earlier value.
    if (left != nullptr) {
        *left = buffer.count;
    }
    return 0;
}

// Every form of a key of the tables, as kTerminalKeys gives them, with
// the name of the key and of the form.
struct KeyForm {
    std::string name;
    std::string bytes;
};

// Appends to forms and never clears it, so calls can accumulate. A zero field means that the key
// has no form of that kind; with all of them zero nothing is added.
void addFormsOf(const std::string& key, const orbel::posix::TerminalKeyForms& f, std::vector<KeyForm>& forms)
{
    if (f.final != 0) {
        const std::string c(1, f.final);
        forms.push_back({key + ", ESC [ final", "\x1b[" + c});
        // The second parameter is one plus the modifier bits, Shift being 1 and Ctrl 4, hence 5
        // here and 2 for Shift. With final A this is ESC [ 1 ; 5 A.
        forms.push_back({key + " with Ctrl", "\x1b[1;5" + c});
        forms.push_back({key + " with Shift", "\x1b[1;2" + c});
        forms.push_back({key + ", ESC O final", "\x1bO" + c});
        forms.push_back({key + " with Shift, ESC O final", "\x1bO2" + c});
        // Alt shows as one more ESC in front of the whole sequence.
        forms.push_back({"Alt+" + key, "\x1b\x1b[" + c});
    }
    if (f.shiftedFinal != 0) {
        forms.push_back({key + " with Shift (rxvt)", "\x1b[" + std::string(1, f.shiftedFinal)});
    }
    for (const unsigned char number : f.numbers) {
        // An empty slot is skipped rather than ending the loop, so a number in a later slot still
        // counts.
        if (number == 0) {
            continue;
        }
        // The unsigned char is promoted to int, so 15 becomes the two digits "15" and not the
        // control byte 15. The first form is then ESC [ 15 ~.
        const std::string n = std::to_string(number);
        forms.push_back({key + ", ESC [ " + n + " ~", "\x1b[" + n + "~"});
        forms.push_back({key + " with Ctrl, ESC [ " + n + " ; 5 ~", "\x1b[" + n + ";5~"});
        forms.push_back({key + " with Shift (rxvt), ESC [ " + n + " $", "\x1b[" + n + "$"});
        forms.push_back({key + " with Ctrl (rxvt), ESC [ " + n + " ^", "\x1b[" + n + "^"});
        forms.push_back({key + " with Ctrl+Shift (rxvt), ESC [ " + n + " @", "\x1b[" + n + "@"});
        forms.push_back({"Alt+" + key + ", ESC [ " + n + " ~", "\x1b\x1b[" + n + "~"});
    }
    if (f.linuxFinal != 0) {
        forms.push_back({key + " (Linux console)", "\x1b[[" + std::string(1, f.linuxFinal)});
    }
}

std::vector<KeyForm> formsOfTheKeys()
{
    std::vector<KeyForm> forms;
    for (std::size_t i = 0; i < std::size(orbel::posix::kTerminalKeys); ++i) {
        // The two arrays are matched by index: entry i of kTerminalKeys must describe entry i of
        // kKeysEndingTheWait, which must be at least as long. The terminal-only keys below carry
        // their own names.
        addFormsOf(orbel::kKeysEndingTheWait[i].name, orbel::posix::kTerminalKeys[i].forms, forms);
    }
    for (const orbel::posix::TerminalOnlyKey& k : orbel::posix::kTerminalOnlyKeys) {
        addFormsOf(k.name, k.forms, forms);
    }
    return forms;
}

TEST(KeysEndingTheWait, EachHasATerminalForm)
{
    for (std::size_t i = 0; i < std::size(orbel::posix::kTerminalKeys); ++i) {
        // Made anew for each key; a shared vector would stay non-empty after the first key and
        // hide a later one without forms.
        std::vector<KeyForm> forms;
        addFormsOf(orbel::kKeysEndingTheWait[i].name, orbel::posix::kTerminalKeys[i].forms, forms);
        EXPECT_FALSE(forms.empty()) << orbel::kKeysEndingTheWait[i].name;
    }
}

TEST(KeysEndingTheWait, EveryFormOfEachKeyIsOneKeyPress)
{
    for (const KeyForm& form : formsOfTheKeys()) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(form.bytes.data());
        const orbel::posix::KeyScanResult r = orbel::posix::scanKey(bytes, form.bytes.size());
        EXPECT_EQ(r.kind, KeyScan::key) << form.name;
        // The length must cover the whole form, so Alt+Up may not be split into an Escape and an
        // Up. The x fed after it below shows up a form that is passed over: the wait would then
        // end one byte late, on the x.
        EXPECT_EQ(r.length, form.bytes.size()) << form.name;
        // Fed byte by byte, the key ends the wait on its last byte.
        EXPECT_EQ(feedUntilKey(form.bytes + "x"), form.bytes.size()) << form.name;
    }
}

// A CSI sequence whose final byte or number belongs to no key of the tables
// never ends the wait.
TEST(KeysEndingTheWait, NoOtherFinalOrNumberIsAKey)
{
    std::string finals, shiftedFinals, linuxFinals;
    std::vector<unsigned> numbers;
    // Absent forms add NULs to the strings and zeros to the numbers. The NULs do no harm, as the
    // search below starts at 0x40; the zeros need the test for n != 0.
    const auto note = [&](const orbel::posix::TerminalKeyForms& f) {
        finals += f.final;
        shiftedFinals += f.shiftedFinal;
        linuxFinals += f.linuxFinal;
        numbers.insert(numbers.end(), {f.numbers[0], f.numbers[1]});
    };
    for (const orbel::posix::TerminalKey& k : orbel::posix::kTerminalKeys) {
        note(k.forms);
    }
    for (const orbel::posix::TerminalOnlyKey& k : orbel::posix::kTerminalOnlyKeys) {
        note(k.forms);
    }
    const auto kindOf = [](const std::string& bytes) {
        return orbel::posix::scanKey(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()).kind;
    };
    // 0x40 to 0x7e is the range of CSI final bytes. The last increment gives 0x7f, which still
    // fits a signed char, so the loop ends.
    for (char c = 0x40; c <= 0x7e; ++c) {
        if (c == '[' || c == 'M') {
            continue; // no final here: the Linux console's keys and X10 mouse reports
        }
        const bool isKey = finals.find(c) != std::string::npos || shiftedFinals.find(c) != std::string::npos;
        EXPECT_EQ(kindOf("\x1b[" + std::string(1, c)), isKey ? KeyScan::key : KeyScan::ignored) << "ESC [ " << c;
        // Looked up apart from the other finals because the same letter means another key here: A
        // is Up after one bracket and F1 after two.
        const bool isLinuxKey = linuxFinals.find(c) != std::string::npos;
        EXPECT_EQ(kindOf("\x1b[[" + std::string(1, c)), isLinuxKey ? KeyScan::key : KeyScan::ignored)
            << "ESC [ [ " << c;
    }
    // Runs past 34, the number of F20, and through gaps such as 30, so unassigned numbers are
    // tried between and beyond the keys.
    for (unsigned n = 0; n <= 40; ++n) {
        const bool isKey = n != 0 && std::find(numbers.begin(), numbers.end(), n) != numbers.end();
        EXPECT_EQ(kindOf("\x1b[" + std::to_string(n) + "~"), isKey ? KeyScan::key : KeyScan::ignored)
            << "ESC [ " << n << " ~";
    }
}

// Each expected count is the bytes passed over plus the key that ends the wait. The marks and
// mouse reports take 3 + 6 + 9 + 6 bytes and q is the 25th. The overlong case has 2 bytes of ESC
// [, kMaxSequence + 8 digits, the tilde and k, which makes kMaxSequence + 12.
TEST(FeedKeyByte, EndsOnTheFirstKeyThatCounts)
{
    EXPECT_EQ(feedUntilKey("x"), 1u);
    EXPECT_EQ(feedUntilKey("\x1b[A"), 3u);
    // Focus and paste marks and mouse reports are passed over whole.
    EXPECT_EQ(feedUntilKey("\x1b[I\x1b[200~\x1b[<0;1;1M\x1b[M !!q"), 25u);
    EXPECT_EQ(feedUntilKey("\x1b[Oz"), 4u);
    // A sequence too long to be a key is passed over to its final byte.
    EXPECT_EQ(feedUntilKey("\x1b[" + std::string(orbel::posix::kMaxSequence + 8, '1') + "~k"), orbel::posix::kMaxSequence + 12);
}

TEST(FeedKeyByte, PassesOverReportsOfEveryLength)
{
    // A palette reply far longer than a key's sequence, ended by ST or BEL.
    const std::string longReply = "\x1b]4;1;rgb:" + std::string(60, 'f');
    // ST is two bytes, ESC and a backslash, so k is the third byte after the reply; BEL is one
    // byte, so there it is the second.
    EXPECT_EQ(feedUntilKey(longReply + "\x1b\\k"), longReply.size() + 3);
    EXPECT_EQ(feedUntilKey(longReply + "\x07k"), longReply.size() + 2);
    // An ESC that ends a long string begins the next sequence: here Up.
    EXPECT_EQ(feedUntilKey(longReply + "\x1b[A"), longReply.size() + 3);
    // Three reports in a row of 8, 3 and 15 bytes, then q as byte 27.
    EXPECT_EQ(feedUntilKey("\x1b[12;40R\x1b[I\x1b]11;rgb:0/0/0\x07q"), 27u);
}

TEST(TakeKeySequence, HandsOutEachSequenceWithItsBytes)
{
    const std::string bytes = "\x1b[<0;3;4Mx\x1b[1\x03";
    orbel::posix::KeyBuffer buffer{};
    std::vector<std::pair<KeyScan, std::string>> got;
    orbel::posix::KeySequence s{};
    for (const char c : bytes) {
        orbel::posix::pushKeyByte(buffer, static_cast<unsigned char>(c));
        // A loop, because one byte can release two sequences: \x03 cuts ESC [ 1 short, which comes
        // out as ignored, and is then a key itself. Taking one sequence per push would leave that
        // key in the buffer.
        while (orbel::posix::takeKeySequence(buffer, false, s)) {
            // Copied at once, since the next call reuses s.
            got.emplace_back(s.kind, std::string(reinterpret_cast<const char*>(s.bytes), s.length));
        }
    }
    const std::vector<std::pair<KeyScan, std::string>> expected = {
        {KeyScan::ignored, "\x1b[<0;3;4M"}, {KeyScan::key, "x"}, {KeyScan::ignored, "\x1b[1"}, {KeyScan::key, "\x03"}};
    EXPECT_EQ(got, expected);
}

// Each input is the start of something longer, so nothing comes out until the flag is true. Then
// all the pending bytes leave together as one key, even the cut UTF-8 character, and the buffer is
// empty.
TEST(TakeKeySequence, ATimeoutMakesWhatIsPendingOneKey)
{
    for (const std::string pending : {"\x1b", "\x1b]", "\x1b[1;5", "\xe2\x82"}) {
        orbel::posix::KeyBuffer buffer{};
        for (const char c : pending) {
            orbel::posix::pushKeyByte(buffer, static_cast<unsigned char>(c));
        }
        orbel::posix::KeySequence s{};
        ASSERT_FALSE(orbel::posix::takeKeySequence(buffer, false, s));
        ASSERT_TRUE(orbel::posix::takeKeySequence(buffer, true, s));
        EXPECT_EQ(s.kind, KeyScan::key);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(s.bytes), s.length), pending);
        EXPECT_EQ(buffer.count, 0u);
    }
}

TEST(FeedKeyByte, LeavesSequencesUnderWayPending)
{
    std::size_t left = 0;
    EXPECT_EQ(feedUntilKey("\x1b", &left), 0u);
    EXPECT_EQ(left, 1u); // the caller's timeout makes this the Escape key
    // Four bytes wait for a final byte. Each call has its own buffer, so the ESC of the call
    // before is not among them.
    EXPECT_EQ(feedUntilKey("\x1b[15", &left), 0u);
    EXPECT_EQ(left, 4u);
    // The focus mark is complete, so it is dropped and not left pending: no key came, yet nothing
    // remains.
    EXPECT_EQ(feedUntilKey("\x1b[I", &left), 0u);
    EXPECT_EQ(left, 0u);
}

} // namespace
