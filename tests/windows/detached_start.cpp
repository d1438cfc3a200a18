// detached_start HANDLES PROGRAM [PATH]: starts PROGRAM (a Windows
// path) as a process of its own with no console (DETACHED_PROCESS), as
// schedulers and some IDEs start programs, waits for it and exits with its
// exit status. HANDLES says what the three standard handles of the new
// process are:
//   system   what CreateProcess hands a detached process by itself
//   null     null handles
//   invalid  INVALID_HANDLE_VALUE
//   nul      the NUL device
//   file     standard output to PATH, a file (made anew), the others null
//   folder   standard input PATH, a folder (which cannot be read), the others
//            null
// A test helper for the real-window tests; prints only where it fails.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

HANDLE openInheritable(const char* path, DWORD access, DWORD disposition, DWORD flags = FILE_ATTRIBUTE_NORMAL)
{
    SECURITY_ATTRIBUTES inherit{};
    inherit.nLength = sizeof inherit;
    inherit.bInheritHandle = TRUE;
    return CreateFileA(path, access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, disposition, flags, nullptr);
}

int fail(const char* what)
{
    std::fprintf(stderr, "detached_start: %s (error %lu)\n", what, static_cast<unsigned long>(GetLastError()));
    return 120;
}

} // namespace

int main(int argc, char** argv)
{
    const bool withPath = argc >= 2 && (std::strcmp(argv[1], "file") == 0 || std::strcmp(argv[1], "folder") == 0);
    if (argc < 3 || withPath != (argc == 4) || argc > 4) {
        std::fprintf(stderr, "usage: detached_start system|null|invalid|nul|file|folder PROGRAM [PATH]\n");
        return 2;
    }
    const std::string handles = argv[1];
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    BOOL inherit = FALSE;
    if (handles == "null") {
        startup.dwFlags = STARTF_USESTDHANDLES;
    } else if (handles == "invalid") {
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = INVALID_HANDLE_VALUE;
    } else if (handles == "nul") {
        const HANDLE nul = openInheritable("NUL", GENERIC_READ | GENERIC_WRITE, OPEN_EXISTING);
        if (nul == INVALID_HANDLE_VALUE) {
            return fail("cannot open NUL");
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = startup.hStdOutput = startup.hStdError = nul;
        inherit = TRUE;
    } else if (handles == "file") {
        const HANDLE file = openInheritable(argv[3], GENERIC_WRITE, CREATE_ALWAYS);
        if (file == INVALID_HANDLE_VALUE) {
            return fail("cannot make the output file");
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdOutput = file;
        inherit = TRUE;
    } else if (handles == "folder") {
        // A folder opens as a handle only with backup semantics; it is a
        // disk's handle, which the program keeps, and every read of it fails.
        const HANDLE folder = openInheritable(argv[3], GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
        if (folder == INVALID_HANDLE_VALUE) {
            return fail("cannot open the folder");
        }
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = folder;
        inherit = TRUE;
    } else if (handles != "system") {
        std::fprintf(stderr, "detached_start: unknown handles '%s'\n", argv[1]);
        return 2;
    }

    // CreateProcessA may write to the command line: a buffer of its own.
    std::vector<char> commandLine(std::strlen(argv[2]) + 3);
    std::snprintf(commandLine.data(), commandLine.size(), "\"%s\"", argv[2]);
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, inherit, DETACHED_PROCESS, nullptr, nullptr,
                        &startup, &process)) {
        return fail("cannot start the program");
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = 0;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
