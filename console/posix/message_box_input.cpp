#include "message_box_input.h"

#include <cstring>

namespace orbel {

namespace {

bool within(int row, int column, int targetRow, int targetColumn, int width)
{
    return row == targetRow && column >= targetColumn && column < targetColumn + width;
}

bool sequenceIs(const KeySequence& k, const char* text)
{
    return k.length == std::strlen(text) && std::memcmp(k.bytes, text, k.length) == 0;
}

} // namespace

BoxMouse mouseOf(const unsigned char* b, std::size_t n, const BoxLayout& l)
{
    if (n < 4 || b[0] != 0x1b || b[1] != '[' || b[2] != '<' || (b[n - 1] != 'M' && b[n - 1] != 'm')) {
        return BoxMouse::none;
    }
    int values[3] = {0, 0, 0};
    int which = 0;
    for (std::size_t i = 3; i + 1 < n; ++i) {
        if (b[i] == ';') {
            if (++which > 2) {
                return BoxMouse::none;
            }
        } else if (b[i] >= '0' && b[i] <= '9') {
            if (values[which] < 100000) {
                values[which] = values[which] * 10 + (b[i] - '0');
            }
        } else {
            return BoxMouse::none;
        }
    }
    const int button = values[0];
    const int column = values[1];
    const int row = values[2];
    const bool press = b[n - 1] == 'M';
    // The wheel: 64 up, 65 down (with 4, 8, 16 added for Shift, Alt, Ctrl).
    if ((button & ~0x1c) == 64 && press) {
        return BoxMouse::wheelUp;
    }
    if ((button & ~0x1c) == 65 && press) {
        return BoxMouse::wheelDown;
    }
    if ((button & 0x43) != 0) { // the left button only: no other button, no motion
        return BoxMouse::none;
    }
    const bool onTarget = within(row, column, l.okRow, l.okColumn, kOkButtonWidth) ||
                          within(row, column, l.closeRow, l.closeColumn, kCloseMarkWidth);
    if (!onTarget) {
        return BoxMouse::none;
    }
    return press ? BoxMouse::pressOnTarget : BoxMouse::releaseOnTarget;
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

} // namespace orbel
