/*
 * Controls a private tmux server by running one tmux command line per request. start chooses the
 * socket name that tmux() puts into each of them, so it has to come before typing, capturing or
 * asking for formats. Waits for text poll the captured screen; waits for input and key mode open
 * the pane's terminal device and ask the kernel about it.
 */
#include "support/clock.h"
#include "support/command_output.h"
#include "support/input_wait.h"
#include "support/tmux_session.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <sstream>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace orbel::testing {

const std::string& tmuxMissing()
{
    static const std::string why = [] {
        if (std::system("command -v tmux > /dev/null 2>&1") != 0) {
            return std::string("needs tmux, which is not on the PATH (Debian: tmux)");
        }
        if (std::system("tmux -V > /dev/null 2>&1") != 0) {
            return std::string("needs tmux, and `tmux -V` fails here");
        }
        return std::string();
    }();
    return why;
}

std::string shellQuote(const std::string& text)
{
    std::string q = "'";
    for (const char c : text) {
        if (c == '\'') {
            // Nothing can be escaped inside single quotes, so the quoted part is closed, an
            // escaped quote added and a new part opened: it's becomes 'it'\''s'.
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

TmuxSession::~TmuxSession()
{
    // Before start the socket name is empty, and -L would take the next option as its name.
    if (started_) {
        tmux("kill-server");
    }
}

std::string TmuxSession::tmux(const std::string& arguments)
{
    return commandOutput("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
}

bool TmuxSession::start(int columns, int rows, const std::string& lang, const std::string& shell)
{
    static int counter = 0;
    socket_ = "orbel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    // LC_ALL and LC_CTYPE would override LANG, so both are removed. Bash skips its start-up files,
    // which could replace PS1.
    const std::string command = "env -u LC_ALL -u LC_CTYPE LANG=" + lang + " PS1='$ ' " +
                                (shell == "bash" ? "bash --norc --noprofile" : shell);
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + shellQuote(command));
    // Set before the prompt is awaited, so the destructor stops the server even if the prompt
    // never shows.
    started_ = true;
    // The status line would take a row from the pane; the resize after it gives the window the
    // full size asked for.
    tmux("set-option -g status off");
    resize(columns, rows);
    return waitForScreen("$");
}

void TmuxSession::type(const std::string& text)
{
    // With -l the text goes out as characters, so "Enter" is five letters here; key() leaves it
    // out to have names looked up.
    tmux("send-keys -l " + shellQuote(text));
}

void TmuxSession::key(const std::string& name)
{
    tmux("send-keys " + name);
}

void TmuxSession::sendBytes(const std::string& bytes)
{
    std::string hex;
    // Two hex digits, a space and the final null. The cast below keeps bytes from 0x80 up from
    // being sign-extended: 0xe9 gives "e9 ".
    char b[4];
    for (const char c : bytes) {
        std::snprintf(b, sizeof b, "%02x ", static_cast<unsigned char>(c));
        hex += b;
    }
    tmux("send-keys -H " + hex);
}

std::string TmuxSession::screen()
{
    return tmux("capture-pane -p");
}

bool TmuxSession::waitForScreen(const std::string& text, int timeoutMs)
{
    return eventually([&] { return screen().find(text) != std::string::npos; }, timeoutMs);
}

bool TmuxSession::waitForScreenWithout(const std::string& text, int timeoutMs)
{
    return eventually([&] { return screen().find(text) == std::string::npos; }, timeoutMs);
}

std::string TmuxSession::paneFormat(const std::string& format)
{
    // Unquoted, the leading # would begin a shell comment.
    std::string out = tmux("display-message -p " + shellQuote(format));
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) {
        out.pop_back();
    }
    return out;
}

void TmuxSession::resize(int columns, int rows)
{
    tmux("resize-window -x " + std::to_string(columns) + " -y " + std::to_string(rows));
}

// Walks the kernel's lists of children, starting at the pane's shell. The "0" in front of the pid
// turns an empty reply into 0, which skips the loop and gives -1; std::stol would throw on an
// empty string.
pid_t TmuxSession::foregroundChild()
{
    // Down from the pane's shell through first children to the last one.
    pid_t process = static_cast<pid_t>(std::stol("0" + paneFormat("#{pane_pid}")));
    pid_t deepest = -1;
    // Follows at most eight levels. If shell 100 runs sh 101 and that runs tool 102, the list of
    // 102 is empty and 102 is returned.
    for (int depth = 0; depth < 8 && process > 0; ++depth) {
        const std::string id = std::to_string(process);
        std::ifstream children("/proc/" + id + "/task/" + id + "/children");
        pid_t child = -1;
        if (!(children >> child)) {
            break;
        }
        deepest = child;
        process = child;
    }
    return deepest;
}

bool TmuxSession::waitUntilInputTaken(pid_t process, int timeoutMs)
{
    const std::string tty = paneFormat("#{pane_tty}");
    // O_NOCTTY keeps the pane's terminal from becoming this process's controlling terminal.
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool taken = eventually(
        [&] {
            int queued = -1;
            // An empty queue only shows that the bytes were read; the process may still be working
            // on them, so it must also be waiting for input.
            return ::ioctl(fd, FIONREAD, &queued) == 0 && queued == 0 && waitingForInput(process);
        },
        timeoutMs);
    ::close(fd);
    return taken;
}

bool TmuxSession::waitForKeyMode(int timeoutMs)
{
    const std::string tty = paneFormat("#{pane_tty}");
    const int fd = ::open(tty.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    const bool keyMode = eventually(
        [&] {
            termios mode{};
            // The mode belongs to the terminal, not to a descriptor, so this one sees what the
            // program in the pane has set.
            return ::tcgetattr(fd, &mode) == 0 && (mode.c_lflag & ICANON) == 0;
        },
        timeoutMs);
    ::close(fd);
    return keyMode;
}

} // namespace orbel::testing
