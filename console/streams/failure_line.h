// The one line a program of the tool writes where a stream failed for real:
// "<program>: cannot <what>: <the system's reason>", as command-line tools
// report such failures.
#pragma once

#include "output.h"

#include <cstddef>

namespace orbel {

// Room for every such line.
inline constexpr std::size_t kFailureLineCapacity = 320;

// Writes the line for the system's error code `error`, with its line end, at
// line (kFailureLineCapacity bytes), and returns its size. `program` and
// `what` are cut where they would leave no room for the reason.
std::size_t makeFailureLine(const char* program, const char* what, int error, char* line);

// How the companion programs end after a stream failed for real: the
// failure line on standard error and `status`.
[[noreturn]] void endOnStreamFailure(const char* program, const char* what, int error, int status);

// How they end where a write of their standard output failed: quietly where
// its reader went away (endCommandLineAfterClosedPipe), else with the line
// "<program>: cannot write the output: <reason>"; `status` either way.
[[noreturn]] void endOnOutputFailure(const char* program, int error, int status);

// Makes memory that runs out end the program with the line
// "<program>: out of memory" on standard error and `status`, where an
// allocation would otherwise fail (by an exception, or an abort where there
// are none): operator new then calls this ending, which needs no memory.
// Where `output` is given, what it holds is written out first (a program
// that appends only whole lines to it so keeps them whole). `program` and
// `output` must live as long as the program.
void endOnMemoryExhaustion(const char* program, int status, Output* output = nullptr);

// Writes `size` bytes of text (a help or a version) to standard output,
// ending as endOnOutputFailure says where that fails.
void writeStandardOutput(const char* program, const char* text, std::size_t size, int status);

} // namespace orbel
