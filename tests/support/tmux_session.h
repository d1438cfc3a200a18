// A terminal for tests: a tmux server of the test's own (its own socket, no
// configuration file) with one window running sh, driven by send-keys and
// read by capture-pane. The terminal of whoever runs the tests is never
// touched.
#pragma once

#include "support/clock.h"

#include <string>
#include <sys/types.h>
#include <unistd.h>

namespace orbel::testing {

class TmuxSession {
public:
    TmuxSession() = default;
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;
    ~TmuxSession();

    // Starts the server with a columns x rows window running `shell` (sh, or
    // "bash" for bash without start-up files), with LANG set to `lang` and a
    // plain "$ " prompt.
    bool start(int columns, int rows, const std::string& lang, const std::string& shell = "sh");

    // Types text literally; presses a key by its tmux name (Enter, Escape,
    // Space, F1, Up, C-c); sends raw bytes, as a terminal would send them.
    void type(const std::string& text);
    void key(const std::string& name);
    void sendBytes(const std::string& bytes);

    // The screen's text now, one line per row, trailing blanks cut.
    std::string screen();

    // Waits until the screen holds `text`; true where it did.
    bool waitForScreen(const std::string& text, int timeoutMs = 20000);

    // Waits until the screen no longer holds `text`.
    bool waitForScreenWithout(const std::string& text, int timeoutMs = 20000);

    // A tmux format of the pane: "#{alternate_on}", "#{mouse_any_flag}".
    std::string paneFormat(const std::string& format);

    void resize(int columns, int rows);

    // The last of the processes the pane's shell has started, each the first
    // child of the one before (the shell's command, or what that runs); -1
    // where there is none.
    pid_t foregroundChild();

    // Waits until `process` has taken every byte typed into the pane and is
    // blocked waiting for more (in read, poll or select): what it does with
    // the keys sent so far has been done. True where that came about.
    bool waitUntilInputTaken(pid_t process, int timeoutMs = 30000);

    // Waits until the pane's terminal is in key mode (no line editing), as a
    // program that waits for one key puts it; true where it came to be.
    bool waitForKeyMode(int timeoutMs = 30000);

    // Runs a tmux command of this server and returns what it printed.
    std::string tmux(const std::string& arguments);

private:
    std::string socket_;
    bool started_ = false;
};

// Why tmux cannot be used here (it is not on the PATH, or does not start),
// or empty where it can; checked once per test program, so that a missing
// tmux makes each test a skip with this reason rather than a timeout.
const std::string& tmuxMissing();

// Quotes text for the shell.
std::string shellQuote(const std::string& text);

} // namespace orbel::testing
