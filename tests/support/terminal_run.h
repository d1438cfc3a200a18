// The tool run from a shell in a terminal of the test's own (a tmux server,
// see tmux_session.h), by named steps: start it, wait for the notice,
// dismiss it, reach a phase of the run, answer, end it, and check that the
// terminal is back as the shell had it. Each wait has a deadline, polls the
// condition it is for, and holds on a busy machine.
//
// The steps that can fail are void functions with fatal assertions: call
// them inside ASSERT_NO_FATAL_FAILURE where what follows needs them done.
#pragma once

#include "support/run_phase.h"
#include "support/tmux_session.h"

#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::testing {

// The answers of the worked example, on one line, and the bits it ends with.
inline const std::string kWorkedExampleLine = "27 6 5 0.6";
inline const std::string kWorkedExampleBits = "01001";
// The answers of a trace too long to end while a test looks at it, and the
// text its rows show from the start.
inline const std::string kEndlessTraceLine = "27 6 2000000000 0.6";
inline const std::string kTraceRowText = "    0.00000000";
// The notice's OK button.
inline const std::string kOkButton = "[  OK  ]";

std::vector<std::string> splitLines(const std::string& text);
std::string readFile(const std::string& path);

// How the tool is started from the shell.
struct ToolStart {
    int columns = 120;
    int rows = 45;
    std::string lang = "C.UTF-8";
    std::string launcher; // put before the tool on its command line ("env ... luit ... ")
    std::string redirect; // put after it (" > file")
};

class TerminalRun {
public:
    TerminalRun() = default;
    TerminalRun(const TerminalRun&) = delete;
    TerminalRun& operator=(const TerminalRun&) = delete;
    ~TerminalRun(); // removes the files of the run

    // Starts the tool from sh, through a script of the test's own that takes
    // the shell's `stty -g` before and after the tool (Ctrl+C ends the tool,
    // the script goes on to its last line). The shell's screen as the tool
    // starts is kept, for expectTerminalRestored.
    void startTool(const ToolStart& how = ToolStart());

    // Starts `shell` ("sh" or "bash") alone, its `stty -g` taken into a file
    // (modeBefore); the test then runs commands (runCommand), the tool among
    // them.
    void startShell(int columns, int rows, const std::string& shell);

    // Types a command line at the shell and presses Enter.
    void runCommand(const std::string& command);

    // The tool's command line for the shell.
    static std::string toolCommand();

    // Waits until `holds` is true: false where the deadline passed first.
    template <class Predicate>
    bool waitUntil(Predicate holds, int timeoutMs = 30000)
    {
        return eventually(holds, timeoutMs);
    }
    bool waitForScreen(const std::string& text, int timeoutMs = 30000) { return term.waitForScreen(text, timeoutMs); }
    bool waitForPane(const std::string& format, const std::string& value, int timeoutMs = 30000);
    // Waits until the file holds something; its text, or empty after the deadline.
    std::string waitForFile(const std::string& path, int timeoutMs = 30000);

    // The steps of a run.
    void waitForNotice();                                 // the box is up
    void dismissNotice(const std::string& key = "Enter"); // a key that dismisses it, then the banner
    void answer(const std::string& line);                 // typed, then Enter
    void runWorkedExample();                              // answered; the bits are on the screen, the key wait begun
    void reach(Phase phase);                              // from the start: the box, a prompt, the trace, the key wait
    pid_t tool();                                         // the tool's process (the pane's foreground one)

    // The run has ended and left the terminal as the shell had it: the main
    // screen, the cursor shown, no mouse reporting, the same `stty -g`, the
    // shell's screen as before with its next prompt under it. The shell may
    // have a word of its own on how the tool ended (`shellNote`).
    void expectTerminalRestored(const std::string& shellNote = "");

    // Ends the run at a prompt with Ctrl+C and expects the terminal restored.
    void endWithCtrlC();

    // A file name of the test's own, removed with the run.
    std::string tempPath(const std::string& what);

    TmuxSession term;
    std::string modeBefore; // `stty -g` before the tool
    std::string modeAfter;  // ... and after it
    std::string shellScreen;

private:
    std::vector<std::string> files_;
};

} // namespace orbel::testing
