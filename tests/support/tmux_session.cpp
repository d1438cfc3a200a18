#include "support/clock.h"
#include "support/tmux_session.h"

#include <cstdio>
#include <fstream>
#include <string>
#include <sstream>
#include <unistd.h>

namespace orbel::testing {

namespace {

std::string run(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(p);
    return out;
}

} // namespace

std::string shellQuote(const std::string& text)
{
    std::string q = "'";
    for (const char c : text) {
        if (c == '\'') {
            q += "'\\''";
        } else {
            q += c;
        }
    }
    return q + "'";
}

TmuxSession::~TmuxSession()
{
    if (started_) {
        tmux("kill-server");
    }
}

std::string TmuxSession::tmux(const std::string& arguments)
{
    return run("tmux -L " + socket_ + " -f /dev/null " + arguments + " 2>/dev/null");
}

bool TmuxSession::start(int columns, int rows, const std::string& lang, const std::string& shell)
{
    static int counter = 0;
    socket_ = "orbel-test-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    const std::string command = "env -u LC_ALL -u LC_CTYPE LANG=" + lang + " PS1='$ ' " +
                                (shell == "bash" ? "bash --norc --noprofile" : shell);
    tmux("new-session -d -x " + std::to_string(columns) + " -y " + std::to_string(rows) + " " + shellQuote(command));
    started_ = true;
    tmux("set-option -g status off");
    resize(columns, rows);
    return waitForScreen("$");
}

void TmuxSession::type(const std::string& text)
{
    tmux("send-keys -l " + shellQuote(text));
}

void TmuxSession::key(const std::string& name)
{
    tmux("send-keys " + name);
}

void TmuxSession::sendBytes(const std::string& bytes)
{
    std::string hex;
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
    const long long deadline = nowMs() + timeoutMs;
    while (screen().find(text) == std::string::npos) {
        if (nowMs() > deadline) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

bool TmuxSession::waitForScreenWithout(const std::string& text, int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    while (screen().find(text) != std::string::npos) {
        if (nowMs() > deadline) {
            return false;
        }
        ::usleep(20000);
    }
    return true;
}

std::string TmuxSession::paneFormat(const std::string& format)
{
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

pid_t TmuxSession::foregroundChild()
{
    // Down from the pane's shell through first children to the last one.
    pid_t process = static_cast<pid_t>(std::stol("0" + paneFormat("#{pane_pid}")));
    pid_t deepest = -1;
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

} // namespace orbel::testing
