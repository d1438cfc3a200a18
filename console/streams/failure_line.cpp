#include "failure_line.h"

#include "stream_io.h"

#include <cstring>

namespace orbel {

namespace {

// Appends text at line[size ..), as much of it as leaves `keep` bytes free.
std::size_t append(char* line, std::size_t size, const char* text, std::size_t keep)
{
    std::size_t n = std::strlen(text);
    if (size + n + keep > kFailureLineCapacity) {
        n = kFailureLineCapacity - keep - size;
    }
    std::memcpy(line + size, text, n);
    return size + n;
}

} // namespace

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
    line[size++] = '\n';
    return size;
}

} // namespace orbel
