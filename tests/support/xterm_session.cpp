/*
 * Runs a command in an xterm on a virtual X server of its own, sending input through xdotool and
 * reading the screen from files xterm prints. start makes a temporary directory, launches Xvfb,
 * learns its display number, launches xterm and waits for its window id. The input methods need
 * that display and window, so start has to succeed first. The destructor ends xterm before the
 * server it draws on, then removes the directory.
 */
#include "support/clock.h"
#include "support/command_output.h"
#include "support/tmux_session.h"
#include "support/xterm_session.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace orbel::testing {

namespace {

bool inPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH falls back to the two usual directories.
    std::stringstream dirs(path != nullptr ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        if (!dir.empty() && ::access((dir + "/" + name).c_str(), X_OK) == 0) {
            return true;
        }
    }
    return false;
}

std::string readWhole(const std::string& path)
{
    // A file that is not there yet reads as "", which the polling loops take as not ready.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The one file in `dir` whose name begins with `prefix`, or "".
std::string fileWithPrefix(const std::string& dir, const std::string& prefix)
{
    std::string found;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (const dirent* e = ::readdir(d)) {
            // Searching backwards from position 0 can match only at the start of the name. With
            // several matches the last one listed is kept, in no sorted order.
            if (std::string(e->d_name).rfind(prefix, 0) == 0) {
                found = dir + "/" + e->d_name;
            }
        }
        ::closedir(d);
    }
    return found;
}

pid_t spawn(const std::vector<std::string>& command, const std::vector<std::string>& environment, int keepFd = -1)
{
    const pid_t pid = ::fork();
    // The parent leaves here, also with -1 when fork fails, a value end() ignores. The child never
    // returns: it becomes the command or exits with 127.
    if (pid != 0) {
        return pid;
    }
    ::setsid(); // no controlling terminal: nothing reaches the tester's
    const int null = ::open("/dev/null", O_RDWR);
    for (int fd = 0; fd <= 2; ++fd) {
        ::dup2(null, fd);
    }
    // Drops the descriptors inherited from the test program. keepFd is the exception for Xvfb,
    // which writes its display number there; the default -1 spares none.
    for (int fd = 3; fd < 1024; ++fd) {
        if (fd != keepFd) {
            ::close(fd);
        }
    }
    for (const std::string& change : environment) {
        // Splits at the first '=', so the value may hold more: "A=b=c" sets A to "b=c".
        const std::size_t equals = change.find('=');
        ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

void end(pid_t pid)
{
    // The check matters: kill with 0 would signal the test's own process group, and with -1 every
    // process it may signal.
    if (pid > 0) {
        ::kill(pid, SIGTERM);
        int status = 0;
        const long long deadline = nowMs() + 5000;
        // Gives 0 while the child still runs. Once it has ended this call also reaps it, so no
        // zombie stays behind; after five seconds SIGKILL forces the end.
        while (::waitpid(pid, &status, WNOHANG) == 0) {
            if (nowMs() > deadline) {
                ::kill(pid, SIGKILL);
                ::waitpid(pid, &status, 0);
                break;
            }
            ::usleep(10000);
        }
    }
}

} // namespace

const std::string& XtermSession::missingTool()
{
    static const std::string missing = [] {
        // The first program not found is the one named; an empty result means all three are there.
        for (const char* tool : {"xterm", "Xvfb", "xdotool"}) {
            if (!inPath(tool)) {
                return std::string(tool);
            }
        }
        return std::string();
    }();
    return missing;
}

long long XtermSession::now()
{
    return nowMs();
}

XtermSession::~XtermSession()
{
    end(xterm_);
    end(server_);
    // start sets dir_ only once mkdtemp has succeeded, so without a directory there is nothing to
    // remove.
    if (!dir_.empty()) {
        std::system(("rm -rf " + shellQuote(dir_)).c_str());
    }
}

bool XtermSession::start(const std::string& command, int columns, int rows, const std::string& lang,
                         const std::vector<std::string>& resources)
{
    // mkdtemp writes the final name into this array, so it cannot be a string literal.
    char dir[] = "/tmp/orbel-xterm-XXXXXX";
    if (::mkdtemp(dir) == nullptr) {
        return false;
    }
    dir_ = dir;
    // The server picks a free display itself and writes its number here.
    int number[2];
    if (::pipe(number) != 0) {
        return false;
    }
    // spawn has to leave the pipe's write end open, as -displayfd refers to it by number.
    server_ = spawn({"Xvfb", "-displayfd", std::to_string(number[1]), "-screen", "0", "1600x1200x24", "-nolisten",
                     "tcp"},
                    {}, number[1]);
    ::close(number[1]);
    std::string digits;
    char c = 0;
    // Reads up to the newline. The parent has closed its own write end, so if Xvfb exits without
    // writing, read returns 0 and `digits` stays empty, where it would otherwise block for good.
    while (::read(number[0], &c, 1) == 1 && c != '\n') {
        digits += c;
    }
    ::close(number[0]);
    if (digits.empty()) {
        return false;
    }
    display_ = ":" + digits;
    // xterm puts its window id into WINDOWID for the program it runs; saving it before the command
    // starts gives xdotool its target.
    const std::string script = "echo \"$WINDOWID\" > " + shellQuote(dir_ + "/window") + "; " + command;
    // xterm by default ignores the synthetic events that xdotool sends to a given window, hence
    // allowSendEvents. The translation ties Ctrl+Shift+F12 to a screen dump, printFileImmediate
    // sets the start of the dump's file name, which screen() looks for, and printAttributes 0
    // leaves plain text without escape sequences.
    std::vector<std::string> xterm = {"xterm", "-geometry", std::to_string(columns) + "x" + std::to_string(rows),
                                      "-xrm", "XTerm*allowSendEvents: true", "-xrm",
                                      "XTerm*printFileImmediate: " + dir_ + "/screen", "-xrm",
                                      "XTerm*printAttributes: 0", "-xrm",
                                      "XTerm.VT100.translations: #override Ctrl Shift<Key>F12: print-immediate()"};
    for (const std::string& resource : resources) {
        xterm.insert(xterm.end(), {"-xrm", resource});
    }
    // Has to come last, since xterm takes everything after -e as the command to run.
    xterm.insert(xterm.end(), {"-e", "/bin/sh", "-c", script});
    // LC_ALL is set as well, because an inherited one would win over LANG.
    xterm_ = spawn(xterm, {"DISPLAY=" + display_, "LANG=" + lang, "LC_ALL=" + lang, "TERM=xterm"});
    const long long deadline = nowMs() + 20000;
    while (window_.empty() && nowMs() < deadline) {
        std::string id = readWhole(dir_ + "/window");
        // The newline is the last thing echo writes, so an id without it may be incomplete and is
        // read again.
        if (!id.empty() && id.back() == '\n') {
            id.pop_back();
            window_ = id;
        }
        ::usleep(20000);
    }
    return !window_.empty();
}

std::string XtermSession::xdotool(const std::string& arguments)
{
    return commandOutput("DISPLAY=" + display_ + " xdotool " + arguments + " 2>/dev/null");
}

void XtermSession::type(const std::string& text)
{
    xdotool("type --window " + window_ + " " + shellQuote(text));
}

void XtermSession::key(const std::string& name)
{
    xdotool("key --window " + window_ + " " + shellQuote(name));
}

// X reports the wheel as mouse buttons, 4 for up and 5 for down.
void XtermSession::wheel(bool up)
{
    // A real event (XTEST) at a place in the window: xterm takes the wheel
    // from where the pointer is.
    xdotool("mousemove --window " + window_ + " 100 100 click " + (up ? "4" : "5"));
}

void XtermSession::resize(int columns, int rows)
{
    // With --usehints the size is counted in the window's own steps, for xterm character cells,
    // not pixels.
    xdotool("windowsize --usehints " + window_ + " " + std::to_string(columns) + " " + std::to_string(rows));
}

std::string XtermSession::screen()
{
    // xterm names each dump by the time it was made: the old ones go first,
    // and the new one counts once its size has stood still.
    for (std::string old = fileWithPrefix(dir_, "screen"); !old.empty(); old = fileWithPrefix(dir_, "screen")) {
        ::unlink(old.c_str());
    }
    key("ctrl+shift+F12");
    const long long deadline = nowMs() + 5000;
    std::string last;
    for (;;) {
        const std::string path = fileWithPrefix(dir_, "screen");
        const std::string text = path.empty() ? std::string() : readWhole(path);
        // Two reads in a row must agree and hold something. Reads of "", "ab", "abcd" and "abcd"
        // return at the fourth.
        if (!text.empty() && text == last) {
            return text;
        }
        // No stable dump within five seconds gives "", so callers see an empty screen and not an
        // error.
        if (nowMs() > deadline) {
            return std::string();
        }
        last = text;
        ::usleep(30000);
    }
}

bool XtermSession::waitForText(const std::string& text, int timeoutMs)
{
    // The text that the wait hands back is searched once more, and that search decides the result.
    return waitForScreen([&](const std::string& s) { return s.find(text) != std::string::npos; }, timeoutMs)
               .find(text) != std::string::npos;
}

int widestLine(const std::string& screen)
{
    int widest = 0;
    int width = 0;
    // Counts UTF-8 characters, not bytes, by leaving out continuation bytes, whose top bits are
    // 10. In "é", bytes c3 a9, c3 counts and a9 does not, so the width is 1. "ab\né" gives 2: the
    // newline resets `width` but not `widest`.
    for (const char c : screen) {
        if (c == '\n') {
            width = 0;
        } else if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) {
            widest = ++width > widest ? width : widest;
        }
    }
    return widest;
}

} // namespace orbel::testing
