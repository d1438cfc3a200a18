// The phases of a run of the tool, in order, for tests that bring a run to
// one of them (in tmux, at a pseudo-terminal, in xterm).
#pragma once

namespace orbel::testing {

// The box up, a prompt waiting, the trace's rows streaming, the key awaited.
enum class Phase { notice,
                   prompt,
                   trace,
                   keyWait };

inline const char* nameOf(Phase phase)
{
    switch (phase) {
    case Phase::notice: return "notice";
    case Phase::prompt: return "prompt";
    case Phase::trace: return "trace";
    case Phase::keyWait: return "key wait";
    }
    return "?";
}

} // namespace orbel::testing
