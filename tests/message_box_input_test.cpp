// The message box's reading of keys and mouse reports: which dismiss it,
// which scroll it, which do nothing.
#include "message_box_input.h"

#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>

namespace {

using orbel::posix::BoxAction;
using orbel::posix::BoxMouse;

// One report and what mouseOf should make of it for the box of testLayout. The report is the
// entire input, so rows can also hold malformed or cut sequences.
struct MouseCase {
    const char* name;
    std::string report;
    BoxMouse expected;
};

// A box with its OK button at row 20, columns 40 to 47, and its close mark
// at row 3, columns 70 to 72.
const orbel::posix::BoxLayout& testLayout()
{
    // Static so that the returned reference outlives the call. Only the first column of each
    // target is set; the widths, 8 columns for the button and 3 for the mark, are mouseOf's own,
    // and the rows at columns 47, 48, 72 and 73 pin them.
    static orbel::posix::BoxLayout layout{};
    layout.okRow = 20;
    layout.okColumn = 40;
    layout.closeRow = 3;
    layout.closeColumn = 70;
    return layout;
}

// The fields are button, column and row, with a final M for a press and m for a release. Shift
// adds 4 to the button, Ctrl 16 and motion 32, and the wheel starts at 64: 81 is 64 + 16 + 1, the
// wheel down with Ctrl, while 96 is 64 + 32, a motion that must not scroll. The oversized numbers
// are 2^32 + 40 and 2^32 + 20, which would land on the OK button if they wrapped to 32 bits.
const MouseCase kMouseCases[] = {
    {"press on the OK button's first column", "\x1b[<0;40;20M", BoxMouse::pressOnTarget},
    {"press on its last column", "\x1b[<0;47;20M", BoxMouse::pressOnTarget},
    {"release on it", "\x1b[<0;44;20m", BoxMouse::releaseOnTarget},
    {"press just left of it", "\x1b[<0;39;20M", BoxMouse::none},
    {"press just right of it", "\x1b[<0;48;20M", BoxMouse::none},
    {"press just above it", "\x1b[<0;40;19M", BoxMouse::none},
    {"press just below it", "\x1b[<0;40;21M", BoxMouse::none},
    {"press on the close mark", "\x1b[<0;70;3M", BoxMouse::pressOnTarget},
    {"release on its last column", "\x1b[<0;72;3m", BoxMouse::releaseOnTarget},
    {"press just right of the close mark", "\x1b[<0;73;3M", BoxMouse::none},
    {"press in the close mark's columns on the OK row", "\x1b[<0;70;20M", BoxMouse::none},
    {"Shift and the left button", "\x1b[<4;40;20M", BoxMouse::pressOnTarget},
    {"Ctrl and the left button, released", "\x1b[<16;40;20m", BoxMouse::releaseOnTarget},
    {"the middle button", "\x1b[<1;40;20M", BoxMouse::none},
    {"the right button", "\x1b[<2;40;20M", BoxMouse::none},
    {"the wheel up, anywhere", "\x1b[<64;1;1M", BoxMouse::wheelUp},
    {"the wheel down", "\x1b[<65;5;9M", BoxMouse::wheelDown},
    {"the wheel down over the button", "\x1b[<65;40;20M", BoxMouse::wheelDown},
    {"the wheel's release", "\x1b[<64;1;1m", BoxMouse::none},
    {"Shift and the wheel up", "\x1b[<68;1;1M", BoxMouse::wheelUp},
    {"Ctrl and the wheel down", "\x1b[<81;1;1M", BoxMouse::wheelDown},
    {"a button beyond the wheel's", "\x1b[<66;40;20M", BoxMouse::none},
    {"the wheel's button moved over the OK button", "\x1b[<96;40;20M", BoxMouse::none},
    {"two fields only", "\x1b[<0;40M", BoxMouse::none},
    {"a fourth field", "\x1b[<0;40;20;1M", BoxMouse::none},
    {"a letter in a number", "\x1b[<0;4a;20M", BoxMouse::none},
    {"no '<'", "\x1b[0;40;20M", BoxMouse::none},
    {"another final byte", "\x1b[<0;40;20X", BoxMouse::none},
    {"no fields at all", "\x1b[<M", BoxMouse::none},
    {"cut short", "\x1b[<", BoxMouse::none},
    {"an old-form press away from the targets", "\x1b[M !!", BoxMouse::none},
    {"a key", "\x1b[A", BoxMouse::none},
    {"a column too large for an int", "\x1b[<0;4294967336;20M", BoxMouse::none},
    {"a row too large for an int", "\x1b[<0;40;4294967316M", BoxMouse::none},
};

// An old-form report, as a terminal without the SGR form sends it: ESC [ M
// and the button, the column and the row, each with 32 added.
std::string oldReport(int button, int column, int row)
{
    // Starting from a std::string makes each + append a character. Button 0 at column 40, row 20
    // gives the bytes 32, 72 and 52. A value may be at most 223 to fit in a byte; column 200
    // becomes 232, which is negative in a signed char but reads back as 232 through unsigned char.
    return std::string("\x1b[M") + static_cast<char>(button + 32) + static_cast<char>(column + 32) +
           static_cast<char>(row + 32);
}

// The same cases in the old form: 3 is a release (of whichever button).
const MouseCase kOldMouseCases[] = {
    {"press on the OK button's first column", oldReport(0, 40, 20), BoxMouse::pressOnTarget},
    {"press on its last column", oldReport(0, 47, 20), BoxMouse::pressOnTarget},
    {"release on it", oldReport(3, 44, 20), BoxMouse::releaseOnTarget},
    {"press just left of it", oldReport(0, 39, 20), BoxMouse::none},
    {"press just right of it", oldReport(0, 48, 20), BoxMouse::none},
    {"press just above it", oldReport(0, 40, 19), BoxMouse::none},
    {"release just below it", oldReport(3, 40, 21), BoxMouse::none},
    {"press on the close mark", oldReport(0, 70, 3), BoxMouse::pressOnTarget},
    {"release on its last column", oldReport(3, 72, 3), BoxMouse::releaseOnTarget},
    {"press just right of the close mark", oldReport(0, 73, 3), BoxMouse::none},
    {"Shift and the left button", oldReport(4, 40, 20), BoxMouse::pressOnTarget},
    {"Ctrl and a release", oldReport(19, 40, 20), BoxMouse::releaseOnTarget},
    {"the middle button", oldReport(1, 40, 20), BoxMouse::none},
    {"the right button", oldReport(2, 40, 20), BoxMouse::none},
    {"the wheel up, anywhere", oldReport(64, 1, 1), BoxMouse::wheelUp},
    {"the wheel down over the button", oldReport(65, 40, 20), BoxMouse::wheelDown},
    {"Shift and the wheel up", oldReport(68, 1, 1), BoxMouse::wheelUp},
    {"Ctrl and the wheel down", oldReport(81, 1, 1), BoxMouse::wheelDown},
    {"a button beyond the wheel's", oldReport(66, 40, 20), BoxMouse::none},
    {"motion without a button over the OK button", oldReport(35, 40, 20), BoxMouse::none},
    {"the wheel at a column past 95 (a byte above 127)", oldReport(65, 200, 20), BoxMouse::wheelDown},
    {"a button byte below 32", std::string("\x1b[M\x1f") + static_cast<char>(40 + 32) + static_cast<char>(20 + 32),
     BoxMouse::none},
    {"cut short", "\x1b[M #", BoxMouse::none},
    {"a byte too many", oldReport(0, 40, 20) + "x", BoxMouse::none},
};

// Runs both tables through the one function, which has to tell the forms apart by their bytes. The
// old form names no button on release, so there 3 stands for any; 19 is 3 with Ctrl's 16, and 35
// is 3 with the motion bit 32, which must not pass for a release.
TEST(BoxMouse, EachReportAsTheBoxTakesIt)
{
    // Pointers to the ends let one loop walk two arrays of different lengths.
    const struct {
        const char* form;
        const MouseCase* begin;
        const MouseCase* end;
    } forms[] = {{"SGR", std::begin(kMouseCases), std::end(kMouseCases)},
                 {"old", std::begin(kOldMouseCases), std::end(kOldMouseCases)}};
    for (const auto& form : forms) {
        for (const MouseCase* c = form.begin; c != form.end; ++c) {
            // All rows share the one EXPECT below, so the trace is what names the form and the row
            // that failed.
            SCOPED_TRACE(std::string(form.form) + " form: " + c->name);
            const auto* bytes = reinterpret_cast<const unsigned char*>(c->report.data());
            EXPECT_EQ(orbel::posix::mouseOf(bytes, c->report.size(), testLayout()), c->expected);
        }
    }
}

// Here the bytes are one sequence already cut out of the input, and expected is what the box does
// with it.
struct KeyCase {
    const char* name;
    std::string bytes;
    BoxAction expected;
};

// A key counts only as a whole and without modifiers: Up scrolls but Ctrl+Up does nothing, and
// Space dismisses but Alt+Space does not. CR and LF each dismiss alone, yet the two as one
// sequence do nothing, so a match on the first byte would not be enough.
const KeyCase kKeyCases[] = {
    {"Enter", "\r", BoxAction::dismiss},
    {"Enter as LF", "\n", BoxAction::dismiss},
    {"Space", " ", BoxAction::dismiss},
    {"Escape", "\x1b", BoxAction::dismiss},
    {"Escape twice", "\x1b\x1b", BoxAction::dismiss},
    {"Up", "\x1b[A", BoxAction::up},
    {"Up in application mode", "\x1bOA", BoxAction::up},
    {"Down", "\x1b[B", BoxAction::down},
    {"Down in application mode", "\x1bOB", BoxAction::down},
    {"Page Up", "\x1b[5~", BoxAction::pageUp},
    {"Page Down", "\x1b[6~", BoxAction::pageDown},
    {"a letter", "q", BoxAction::none},
    {"Tab", "\t", BoxAction::none},
    {"Ctrl+C", "\x03", BoxAction::none},
    {"Ctrl+Z", "\x1a", BoxAction::none},
    {"Right", "\x1b[C", BoxAction::none},
    {"Home", "\x1b[H", BoxAction::none},
    {"F1", "\x1bOP", BoxAction::none},
    {"Ctrl+Up", "\x1b[1;5A", BoxAction::none},
    {"Shift+Page Down", "\x1b[6;2~", BoxAction::none},
    {"Alt+Space", "\x1b ", BoxAction::none},
    {"CR LF as one sequence", "\r\n", BoxAction::none},
};

// The KeySequence is filled in by hand, without the scanner. That allows inputs such as a lone
// ESC, which scanKey calls incomplete and takeKeySequence hands out as a key only on a timeout.
TEST(BoxKeys, EachKeyAsTheBoxTakesIt)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        orbel::posix::KeySequence key{};
        key.kind = orbel::posix::KeyScan::key;
        key.length = c.bytes.size();
        // Copies with no bounds check, so a row's bytes must fit in key.bytes; the longest rows
        // here, such as Ctrl+Up, have 6.
        std::memcpy(key.bytes, c.bytes.data(), c.bytes.size());
        EXPECT_EQ(orbel::posix::actionOfKey(key), c.expected);
    }
}

} // namespace
