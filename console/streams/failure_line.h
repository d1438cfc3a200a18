// The one line a program of the tool writes where a stream failed for real:
// "<program>: cannot <what>: <the system's reason>", as command-line tools
// report such failures.
#pragma once

#include <cstddef>

namespace orbel {

// Room for every such line.
inline constexpr std::size_t kFailureLineCapacity = 320;

// Writes the line for the system's error code `error`, with its line end, at
// line (kFailureLineCapacity bytes), and returns its size. `program` and
// `what` are cut where they would leave no room for the reason.
std::size_t makeFailureLine(const char* program, const char* what, int error, char* line);

} // namespace orbel
