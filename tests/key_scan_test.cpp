#include "console/key_scan.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orbel::KeyScan;

struct ScanCase {
    const char* name;
    std::string bytes;
    KeyScan kind;
    std::size_t length; // where kind is not incomplete
};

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
    {"unknown tilde key", "\x1b[29~", KeyScan::ignored, 5},
    {"SGR mouse", "\x1b[<0;12;5M", KeyScan::ignored, 10},
    {"X10 mouse", "\x1b[M !!", KeyScan::ignored, 6},
    {"X10 mouse under way", "\x1b[M !", KeyScan::incomplete, 0},
    {"CSI cut by a control byte", "\x1b[1\x03", KeyScan::ignored, 3},
    {"overlong CSI", "\x1b[" + std::string(40, '1'), KeyScan::ignored, orbel::kMaxSequence},
};

TEST(ScanKey, Sequences)
{
    for (const ScanCase& c : kScans) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(c.bytes.data());
        const orbel::KeyScanResult r = orbel::scanKey(bytes, c.bytes.size());
        EXPECT_EQ(r.kind, c.kind) << c.name;
        if (c.kind != KeyScan::incomplete) {
            EXPECT_EQ(r.length, c.length) << c.name;
        }
    }
}

// Feeds bytes one at a time; returns how many were fed when a key ended the
// wait, or 0 where none did (with the bytes left pending in `left`).
std::size_t feedUntilKey(const std::string& bytes, std::size_t* left = nullptr)
{
    orbel::KeyBuffer buffer{};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (orbel::feedKeyByte(buffer, static_cast<unsigned char>(bytes[i]))) {
            return i + 1;
        }
    }
    if (left != nullptr) {
        *left = buffer.count;
    }
    return 0;
}

TEST(FeedKeyByte, EndsOnTheFirstKeyThatCounts)
{
    EXPECT_EQ(feedUntilKey("x"), 1u);
    EXPECT_EQ(feedUntilKey("\x1b[A"), 3u);
    // Focus and paste marks and mouse reports are passed over whole.
    EXPECT_EQ(feedUntilKey("\x1b[I\x1b[200~\x1b[<0;1;1M\x1b[M !!q"), 25u);
    EXPECT_EQ(feedUntilKey("\x1b[Oz"), 4u);
    // A sequence too long to be a key is passed over to its final byte.
    EXPECT_EQ(feedUntilKey("\x1b[" + std::string(40, '1') + "~k"), 44u);
}

TEST(FeedKeyByte, LeavesSequencesUnderWayPending)
{
    std::size_t left = 0;
    EXPECT_EQ(feedUntilKey("\x1b", &left), 0u);
    EXPECT_EQ(left, 1u); // the caller's timeout makes this the Escape key
    EXPECT_EQ(feedUntilKey("\x1b[15", &left), 0u);
    EXPECT_EQ(left, 4u);
    EXPECT_EQ(feedUntilKey("\x1b[I", &left), 0u);
    EXPECT_EQ(left, 0u);
}

} // namespace
