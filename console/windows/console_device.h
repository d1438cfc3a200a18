// The devices of the process's console, opened by name.
#pragma once

#include <windows.h>

namespace orbel {

// The console's input and its screen buffer.
inline constexpr char kConsoleInput[] = "CONIN$";
inline constexpr char kConsoleOutput[] = "CONOUT$";

// Opens `device` (kConsoleInput or kConsoleOutput) for reading and writing,
// as GetConsoleMode and SetConsoleMode need, shared with every other handle
// of it; INVALID_HANDLE_VALUE where the process has no console.
inline HANDLE openConsoleDevice(const char* device)
{
    return CreateFileA(device, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                       OPEN_EXISTING, 0, nullptr);
}

} // namespace orbel
