#include "message_box_input.h"

#include <cstring>

namespace orbel::posix {

namespace {

bool within(int row, int column, int targetRow, int targetColumn, int width)
{
    return row == targetRow && column >= targetColumn && column < targetColumn + width;
}

bool sequenceIs(const KeySequence& k, const char* text)
{
    return k.length == std::strlen(text) && std::memcmp(k.bytes, text, k.length) == 0;
}

// What a mouse report says, in either form.
struct MouseReport {
    int button; // as the SGR form numbers it: 0 the left button, 64 and 65 the wheel, modifiers added
    int column; // 1-based
    int row;
    bool press; // a press, or a release
};

// The SGR form: ESC [ < button ; column ; row, then M or m.
bool readSgrReport(const unsigned char* b, std::size_t n, MouseReport& r)
{
    if (n < 4 || b[0] != 0x1b || b[1] != '[' || b[2] != '<' || (b[n - 1] != 'M' && b[n - 1] != 'm')) {
        return false;
    }
    int values[3] = {0, 0, 0};
    int which = 0;
    for (std::size_t i = 3; i + 1 < n; ++i) {
        if (b[i] == ';') {
            if (++which > 2) {
                return false;
            }
        } else if (b[i] >= '0' && b[i] <= '9') {
            if (values[which] < 100000) {
                values[which] = values[which] * 10 + (b[i] - '0');
            }
        } else {
            return false;
        }
    }
    r = MouseReport{values[0], values[1], values[2], b[n - 1] == 'M'};
    return true;
}

// The old form, which a terminal without the SGR form sends: ESC [ M and
// three bytes, the button, the column and the row, each with 32 added. A
// release says no button: its code is 3 (with the modifiers added); it is
// taken as the left button's, the one button the box acts on.
bool readOldReport(const unsigned char* b, std::size_t n, MouseReport& r)
{
    if (n != 6 || b[0] != 0x1b || b[1] != '[' || b[2] != 'M' || b[3] < 32) {
        return false;
    }
    const int code = b[3] - 32;
    const bool release = (code & ~0x1c) == 3;
    r = MouseReport{release ? code & 0x1c : code, b[4] - 32, b[5] - 32, !release};
    return true;
}

} // namespace

BoxMouse mouseOf(const unsigned char* b, std::size_t n, const BoxLayout& l)
{
    MouseReport r{};
    if (!readSgrReport(b, n, r) && !readOldReport(b, n, r)) {
        return BoxMouse::none;
    }
    // The wheel: 64 up, 65 down (with 4, 8, 16 added for Shift, Alt, Ctrl).
    if ((r.button & ~0x1c) == 64 && r.press) {
        return BoxMouse::wheelUp;
    }
    if ((r.button & ~0x1c) == 65 && r.press) {
        return BoxMouse::wheelDown;
    }
    if ((r.button & 0x43) != 0) { // the left button only: no other button, no motion
        return BoxMouse::none;
    }
    const bool onTarget = within(r.row, r.column, l.okRow, l.okColumn, kOkButtonWidth) ||
                          within(r.row, r.column, l.closeRow, l.closeColumn, kCloseMarkWidth);
    if (!onTarget) {
        return BoxMouse::none;
    }
    return r.press ? BoxMouse::pressOnTarget : BoxMouse::releaseOnTarget;
}

BoxAction actionOfKey(const KeySequence& k)
{
    if (sequenceIs(k, "\r") || sequenceIs(k, "\n") || sequenceIs(k, " ") || sequenceIs(k, "\x1b") || sequenceIs(k, "\x1b\x1b")) {
        return BoxAction::dismiss;
    }
    if (sequenceIs(k, "\x1b[A") || sequenceIs(k, "\x1bOA")) {
        return BoxAction::up;
    }
    if (sequenceIs(k, "\x1b[B") || sequenceIs(k, "\x1bOB")) {
        return BoxAction::down;
    }
    if (sequenceIs(k, "\x1b[5~")) {
        return BoxAction::pageUp;
    }
    if (sequenceIs(k, "\x1b[6~")) {
        return BoxAction::pageDown;
    }
    return BoxAction::none;
}

} // namespace orbel::posix
