#include "key_wait.h"

#include <windows.h>

namespace orbel {

namespace {

// Keys without a character that still count: F1 to F12, the arrows,
// Insert, Delete, Home, End, Page Up and Page Down (the keypad's give the
// same virtual-key codes when Num Lock is off).
bool isNamedKey(WORD vk)
{
    return (vk >= VK_F1 && vk <= VK_F12) || (vk >= VK_PRIOR && vk <= VK_DOWN) || vk == VK_INSERT ||
           vk == VK_DELETE;
}

bool countsAsKeyPress(const INPUT_RECORD& record)
{
    if (record.EventType != KEY_EVENT) {
        return false; // mouse, focus, menu and window-size events
    }
    const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
    return key.bKeyDown && (key.uChar.UnicodeChar != 0 || isNamedKey(key.wVirtualKeyCode));
}

} // namespace

void waitForKey()
{
    const HANDLE input = CreateFileA("CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, 0, nullptr);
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
