// Runs the tool on given input with its standard streams on pipes or files,
// in a session of its own with no controlling terminal (so its notice and
// key wait find no terminal, and the terminal of whoever runs the tests is
// never touched), with a timeout. The stream faults that tests make happen
// are set up here: non-blocking descriptors, input that arrives late, a
// reader that comes late or reads slowly, resource limits, a preloaded
// fault-injecting library, signals while the tool runs.
#pragma once

#include <functional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::testing {

enum class InputKind {
    file,      // a file holding `input`
    pipe,      // a pipe, fed `input` in `inputChunks` pieces (or whole)
    empty,     // /dev/null
    closed,    // descriptor 0 closed
    writeOnly, // the write end of a pipe (which never has anything to read)
};

enum class OutputKind {
    pipe,       // read by the test, as `out`
    file,       // a file, read back as `out` after the run
    devFull,    // /dev/full: every write fails with ENOSPC
    closed,     // descriptor 1 closed
    brokenPipe, // a pipe nobody reads: writes fail with EPIPE
};

struct ToolOptions {
    std::string program;                // empty: the tool (ORBEL_TOOL_PATH)
    std::vector<std::string> arguments; // after the program's name
    std::string input;
    InputKind inputKind = InputKind::file;
    std::vector<std::string> inputChunks; // pipe only: written one by one, the first at once
    int chunkDelayMs = 0;                 // ... this long apart
    bool nonBlockingInput = false;        // O_NONBLOCK on descriptor 0
    OutputKind outputKind = OutputKind::pipe;
    bool nonBlockingOutput = false;       // O_NONBLOCK on descriptor 1
    bool closeError = false;              // descriptor 2 closed
    int readerDelayMs = 0;                // pipe: the test starts reading this late
    std::size_t readChunk = 65536;        // pipe: bytes per read
    int readPauseMs = 0;                  // pipe: pause after each read
    long long fileSizeLimit = -1;         // RLIMIT_FSIZE, bytes
    long long stackLimit = -1;            // RLIMIT_STACK, bytes
    long long addressSpaceLimit = -1;     // RLIMIT_AS (ulimit -v), bytes
    std::vector<std::string> environment; // NAME=VALUE added to the tool's
    std::string preload;                  // a library for LD_PRELOAD
    bool pipeSignal = false;              // SIGPIPE at its default action in the tool, as a shell leaves it (else ignored)
    // Called every 10 ms or so while the tool runs, with its pid and what it
    // has printed so far (pipe output only); may send signals.
    std::function<void(pid_t, const std::string&)> whileRunning;
    int timeoutMs = 30000;
};

struct ToolRun {
    int status = -1; // exit status, 128 + signal, or -1 where it did not end in time
    std::string out;
    std::string err;
};

ToolRun runTool(const ToolOptions& options);

// The same with default options on `input`, written to a file.
ToolRun runTool(const std::string& input);

} // namespace orbel::testing
