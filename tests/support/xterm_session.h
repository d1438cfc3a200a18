// A real terminal for tests: xterm on a virtual X display of the test's own
// (Xvfb), driven by xdotool and read back through xterm's own screen dump
// (its print-immediate action, bound to a key that never reaches the
// program). Used where a test needs what a real terminal does on a resize,
// which a multiplexer such as tmux hides. The terminal of whoever runs the
// tests is never touched.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace orbel::testing {

class XtermSession {
public:
    // The first of xterm, Xvfb and xdotool that is not to be found, or an
    // empty text where all are; looked for once per test program.
    static const std::string& missingTool();

    XtermSession() = default;
    XtermSession(const XtermSession&) = delete;
    XtermSession& operator=(const XtermSession&) = delete;
    ~XtermSession();

    // Starts a display and an xterm of columns x rows on it running the
    // shell command `command`, with LANG set to `lang` and xterm's
    // `resources` set besides the test's own ("XTerm*alternateScroll: true");
    // false where the window did not come up.
    bool start(const std::string& command, int columns = 80, int rows = 24, const std::string& lang = "C.UTF-8",
               const std::vector<std::string>& resources = {});

    // Types text; presses a key by its X name (Return, Escape, q).
    void type(const std::string& text);
    void key(const std::string& name);

    // Turns the mouse wheel one notch, up or down, with the pointer over the
    // window, as a user does.
    void wheel(bool up);

    // Changes the window's size in character cells, as a user dragging its
    // border would; returns at once.
    void resize(int columns, int rows);

    // The screen's text now, one line per row, trailing blanks cut; empty
    // where it could not be read.
    std::string screen();

    // Polls the screen until `done(screen)` holds or timeoutMs has passed;
    // the last screen read.
    template <class Done>
    std::string waitForScreen(Done done, int timeoutMs = 10000);

    // Waits until the screen holds `text`.
    bool waitForText(const std::string& text, int timeoutMs = 10000);

private:
    std::string xdotool(const std::string& arguments);
    static long long now();

    std::string dir_;
    std::string display_;
    std::string window_;
    pid_t server_ = -1;
    pid_t xterm_ = -1;
};

template <class Done>
std::string XtermSession::waitForScreen(Done done, int timeoutMs)
{
    const long long deadline = now() + timeoutMs;
    std::string s = screen();
    while (!done(s) && now() < deadline) {
        s = screen();
    }
    return s;
}

// The widest line of a screen, in characters (UTF-8 counted by letters).
int widestLine(const std::string& screen);

} // namespace orbel::testing
