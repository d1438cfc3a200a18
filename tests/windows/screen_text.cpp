// screen_text NAME: prints the text of the console window of the running
// process whose executable is NAME (for example orbel.exe), one line per
// screen row with trailing blanks cut, up to the last row that is not empty.
// Exit status 0 where the console was read, 1 where no such process or
// console was found. A test helper: the real-window tests read what the tool
// printed in its own console with it.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

DWORD findProcess(const char* name)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) {
        return 0;
    }
    PROCESSENTRY32 entry{};
    entry.dwSize = sizeof entry;
    DWORD found = 0;
    for (BOOL more = Process32First(snapshot, &entry); more; more = Process32Next(snapshot, &entry)) {
        if (_stricmp(entry.szExeFile, name) == 0) {
            found = entry.th32ProcessID;
        }
    }
    CloseHandle(snapshot);
    return found;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: screen_text NAME.exe\n");
        return 2;
    }
    const DWORD pid = findProcess(argv[1]);
    if (pid == 0) {
        std::fprintf(stderr, "screen_text: no process %s\n", argv[1]);
        return 1;
    }
    FreeConsole();
    if (!AttachConsole(pid)) {
        std::fprintf(stderr, "screen_text: cannot attach to the console of %s (error %lu)\n", argv[1],
                     static_cast<unsigned long>(GetLastError()));
        return 1;
    }
    const HANDLE screen = CreateFileA("CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, 0, nullptr);
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (screen == INVALID_HANDLE_VALUE || !GetConsoleScreenBufferInfo(screen, &info)) {
        std::fprintf(stderr, "screen_text: cannot read the console\n");
        return 1;
    }
    const SHORT width = info.dwSize.X;
    std::vector<std::string> rows;
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        std::vector<char> text(static_cast<std::size_t>(width));
        DWORD read = 0;
        ReadConsoleOutputCharacterA(screen, text.data(), static_cast<DWORD>(width), COORD{0, y}, &read);
        std::string row(text.data(), read);
        row.erase(row.find_last_not_of(' ') + 1);
        rows.push_back(row);
    }
    FreeConsole();
    for (const std::string& row : rows) {
        std::printf("%s\n", row.c_str());
    }
    return 0;
}
