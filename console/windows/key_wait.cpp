#include "key_wait.h"

#include <windows.h>

#include "console_device.h"

namespace orbel {

namespace {

struct VirtualKey {
    WaitKey key;
    WORD code;
};

// The virtual-key code of each key of kKeysEndingTheWait, in its order (the
// keypad's keys give the same codes when Num Lock is off).
constexpr VirtualKey kVirtualKeys[] = {
    {WaitKey::f1, VK_F1},
    {WaitKey::f2, VK_F2},
    {WaitKey::f3, VK_F3},
    {WaitKey::f4, VK_F4},
    {WaitKey::f5, VK_F5},
    {WaitKey::f6, VK_F6},
    {WaitKey::f7, VK_F7},
    {WaitKey::f8, VK_F8},
    {WaitKey::f9, VK_F9},
    {WaitKey::f10, VK_F10},
    {WaitKey::f11, VK_F11},
    {WaitKey::f12, VK_F12},
    {WaitKey::up, VK_UP},
    {WaitKey::down, VK_DOWN},
    {WaitKey::right, VK_RIGHT},
    {WaitKey::left, VK_LEFT},
    {WaitKey::insert, VK_INSERT},
    {WaitKey::del, VK_DELETE},
    {WaitKey::home, VK_HOME},
    {WaitKey::end, VK_END},
    {WaitKey::pageUp, VK_PRIOR},
    {WaitKey::pageDown, VK_NEXT},
};
static_assert(coversKeysEndingTheWait(kVirtualKeys));

// A key without a character that still counts.
bool isKeyEndingTheWait(WORD code)
{
    for (const VirtualKey& k : kVirtualKeys) {
        if (k.code == code) {
            return true;
        }
    }
    return false;
}

bool countsAsKeyPress(const INPUT_RECORD& record)
{
    if (record.EventType != KEY_EVENT) {
        return false; // mouse, focus, menu and window-size events
    }
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return key.bKeyDown && (key.uChar.UnicodeChar != 0 || isKeyEndingTheWait(key.wVirtualKeyCode));
}

} // namespace

void waitForKey()
{
    const HANDLE input = openConsoleDevice(kConsoleInput);
    if (input == INVALID_HANDLE_VALUE) {
        return;
    }
    DWORD savedMode = 0;
    const bool haveMode = GetConsoleMode(input, &savedMode) != 0;
    if (haveMode) {
        // No echo, no line input, and Ctrl+C arrives as a key, not a signal.
        SetConsoleMode(input, savedMode & ~static_cast<DWORD>(ENABLE_ECHO_INPUT | ENABLE_LINE_INPUT |
                                                              ENABLE_PROCESSED_INPUT));
    }
    // Only a key pressed once the wait has begun ends it. What the console
    // queued before (a second Enter after the last answer, a key pressed
    // while the trace was printed) is dropped: it would close the window at
    // once, before the trace could be read.
    FlushConsoleInputBuffer(input);
    for (;;) {
        INPUT_RECORD record;
        DWORD read = 0;
        if (!ReadConsoleInputW(input, &record, 1, &read) || read == 0) {
            break;
        }
        if (countsAsKeyPress(record)) {
            break;
        }
    }
    if (haveMode) {
        SetConsoleMode(input, savedMode);
    }
    CloseHandle(input);
}

} // namespace orbel
