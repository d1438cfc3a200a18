#include "failure_line.h"

#include "platform.h"
#include "stream_io.h"

#include <cstdlib>
#include <cstring>
#include <new>

namespace orbel {

namespace {

// Appends text at line[size ..), as much of it as leaves `keep` bytes free.
std::size_t append(char* line, std::size_t size, const char* text, std::size_t keep)
{
    std::size_t n = std::strlen(text);
    // With keep at 128 in each call, the text before the reason stops at 192 bytes, so size never
    // passes that limit and the subtraction below cannot wrap.
    if (size + n + keep > kFailureLineCapacity) {
        n = kFailureLineCapacity - keep - size;
    }
    std::memcpy(line + size, text, n);
    return size + n;
}

// The program and status of the out-of-memory ending: set once, at start.
const char* g_memoryProgram = "";
int g_memoryStatus = 1;
Output* g_memoryOutput = nullptr;

void endOutOfMemory()
{
    if (g_memoryOutput != nullptr) {
        flushOutput(*g_memoryOutput);
    }
    char line[kFailureLineCapacity];
    std::size_t size = append(line, 0, g_memoryProgram, 32);
    size = append(line, size, ": out of memory\n", 0);
    writeAll(2, line, size);
    std::_Exit(g_memoryStatus);
}

} // namespace

void endOnMemoryExhaustion(const char* program, int status, Output* output)
{
    g_memoryProgram = program;
    g_memoryStatus = status;
    g_memoryOutput = output;
    std::set_new_handler(endOutOfMemory);
}

std::size_t makeFailureLine(const char* program, const char* what, int error, char* line)
{
    // Room is kept for a reason of some length and the line end.
    constexpr std::size_t kReasonRoom = 128;
    std::size_t size = append(line, 0, program, kReasonRoom);
    size = append(line, size, ": cannot ", kReasonRoom);
    size = append(line, size, what, kReasonRoom);
    size = append(line, size, ": ", kReasonRoom);
    describeError(error, line + size, kFailureLineCapacity - size - 1);
    size += std::strlen(line + size);
    // The line feed overwrites the terminating NUL, so the returned size alone tells where the
    // line ends.
    line[size++] = '\n';
    return size;
}

void endOnStreamFailure(const char* program, const char* what, int error, int status)
{
    char line[kFailureLineCapacity];
    writeAll(2, line, makeFailureLine(program, what, error, line));
    std::exit(status);
}

void endOnOutputFailure(const char* program, int error, int status)
{
    if (isClosedPipe(error)) {
        endCommandLineAfterClosedPipe(status);
    }
    endOnStreamFailure(program, "write the output", error, status);
}

void writeStandardOutput(const char* program, const char* text, std::size_t size, int status)
{
    if (const int error = writeAll(1, text, size)) {
        endOnOutputFailure(program, error, status);
    }
}

} // namespace orbel
