// The final key wait: one key press read straight from the keyboard of the
// console (POSIX: the controlling terminal), never from standard input, so
// that what is left of the last answer's line cannot end it.
//
// The console input is opened when the tool first waits. Only a key pressed
// once the wait has begun ends it: what was typed before (during the trace,
// say) is dropped, so that the trace the wait exists to show is not lost to
// a key that came too early. Nothing is echoed and no Enter is needed. A key
// press counts when it yields a character
// (letters, digits, punctuation, Space, Enter, Tab, Backspace, Escape, Ctrl
// with a letter; Ctrl+C is an ordinary key here) or is one of the keys of
// kKeysEndingTheWait below. Key releases, modifier or lock keys alone and
// other events do not count. The console's input mode is put back exactly as
// it was. Where no console input can be opened the wait ends at once.
#pragma once

#include <cstddef>

namespace orbel {

void waitForKey();

// The keys without a character that end the wait on every platform.
enum class WaitKey : unsigned char {
    f1,
    f2,
    f3,
    f4,
    f5,
    f6,
    f7,
    f8,
    f9,
    f10,
    f11,
    f12,
    up,
    down,
    right,
    left,
    insert,
    del,
    home,
    end,
    pageUp,
    pageDown,
};

struct KeyEndingTheWait {
    WaitKey key;
    const char* name;
};

// Each platform's key classifier tells these keys by its own codes for them,
// one row for each row here in the same order (posix/key_scan.h: the
// sequences a terminal sends; windows/key_wait.cpp: the virtual-key codes),
// and the tests walk this table.
inline constexpr KeyEndingTheWait kKeysEndingTheWait[] = {
    {WaitKey::f1, "F1"},
    {WaitKey::f2, "F2"},
    {WaitKey::f3, "F3"},
    {WaitKey::f4, "F4"},
    {WaitKey::f5, "F5"},
    {WaitKey::f6, "F6"},
    {WaitKey::f7, "F7"},
    {WaitKey::f8, "F8"},
    {WaitKey::f9, "F9"},
    {WaitKey::f10, "F10"},
    {WaitKey::f11, "F11"},
    {WaitKey::f12, "F12"},
    {WaitKey::up, "Up"},
    {WaitKey::down, "Down"},
    {WaitKey::right, "Right"},
    {WaitKey::left, "Left"},
    {WaitKey::insert, "Insert"},
    {WaitKey::del, "Delete"},
    {WaitKey::home, "Home"},
    {WaitKey::end, "End"},
    {WaitKey::pageUp, "Page Up"},
    {WaitKey::pageDown, "Page Down"},
};

// Whether a platform's table of codes has one row for each key of
// kKeysEndingTheWait, in its order (checked at compile time where the table
// is made).
template <typename Row, std::size_t N>
constexpr bool coversKeysEndingTheWait(const Row (&rows)[N])
{
    if (N != sizeof kKeysEndingTheWait / sizeof kKeysEndingTheWait[0]) {
        return false;
    }
    for (std::size_t i = 0; i < N; ++i) {
        if (rows[i].key != kKeysEndingTheWait[i].key) {
            return false;
        }
    }
    return true;
}

} // namespace orbel
