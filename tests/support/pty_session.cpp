/*
 * Runs a program on one side of a pseudo-terminal and plays the person and the terminal on the
 * other. Output enters through readSome, which appends it to the text that waitFor searches and
 * passes it on so that terminal requests get their replies. The waits therefore read while they
 * wait, except waitExitUnread, which leaves the output where it is. Start comes first, since the
 * rest works on the descriptors and process id it sets. The test keeps the program's side open
 * too, to inspect the mode and the typed bytes still queued.
 */
#include "support/expected_texts.h"
#include "support/clock.h"
#include "support/input_wait.h"
#include "support/pty_session.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace orbel::testing {

PtySession::~PtySession()
{
    // A process already reaped is left alone, because its id may belong to another process by now.
    // The test for a positive id matters as well: kill with -1 would signal every process it may
    // reach.
    if (pid_ > 0 && !exited_) {
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
    }
    if (master_ >= 0) {
        ::close(master_);
    }
    if (slave_ >= 0) {
        ::close(slave_);
    }
}

bool PtySession::start(const std::string& program, unsigned short rows, unsigned short columns,
                       const std::vector<std::string>& environment)
{
    return start(std::vector<std::string>{program}, rows, columns, environment);
}

bool PtySession::start(const std::vector<std::string>& command, unsigned short rows, unsigned short columns,
                       const std::vector<std::string>& environment)
{
    // The pointers borrow the strings of `command`, which outlives the fork; the child then has
    // its own copy of both.
    std::vector<char*> argv;
    for (const std::string& word : command) {
        argv.push_back(const_cast<char*>(word.c_str()));
    }
    argv.push_back(nullptr);
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    if (::openpty(&master_, &slave_, nullptr, nullptr, &size) != 0) {
        return false;
    }
    pid_ = ::fork();
    if (pid_ < 0) {
        return false;
    }
    // Order matters in the child: only a session leader can take a controlling terminal, so setsid
    // comes before TIOCSCTTY. The descriptors are closed once 0, 1 and 2 refer to the terminal.
    if (pid_ == 0) {
        ::setsid();
        ::ioctl(slave_, TIOCSCTTY, 0);
        ::dup2(slave_, 0);
        ::dup2(slave_, 1);
        ::dup2(slave_, 2);
        ::close(master_);
        ::close(slave_);
        // The pseudo-terminal is an xterm, whatever terminal (or none) the
        // tests run from; `environment` may say otherwise.
        ::setenv("TERM", "xterm", 1);
        for (const std::string& change : environment) {
            // Only the first equals sign splits, so "A=b=c" sets A to "b=c", and "A=" sets an
            // empty value rather than removing A.
            const std::size_t equals = change.find('=');
            if (equals == std::string::npos) {
                ::unsetenv(change.c_str());
            } else {
                ::setenv(change.substr(0, equals).c_str(), change.substr(equals + 1).c_str(), 1);
            }
        }
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    // True means only that the fork succeeded; a program that cannot be executed shows up later as
    // exit status 127.
    return true;
}

void PtySession::send(const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(master_, text.data() + done, text.size() - done);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno != EINTR && errno != EAGAIN) {
            return;
        } else {
            readSome(10); // let the program catch up
        }
    }
}

void PtySession::answer(const std::string& request, const std::string& reply)
{
    for (auto& a : answers_) {
        if (a.first == request) {
            a.second = reply;
            return;
        }
    }
    answers_.emplace_back(request, reply);
}

// Finds the requests in what was just read, in order, and sends their
// replies; the start of a request cut by the end of the read is kept, to be
// looked at again with the next read.
void PtySession::answerRequestsIn(const char* bytes, std::size_t size)
{
    // If one read ends in ESC [ and the next begins with c, the kept tail joins them here and the
    // request is recognised whole.
    const std::string text = unansweredTail_ + std::string(bytes, size);
    unansweredTail_.clear();
    for (std::size_t at = 0; at < text.size() && unansweredTail_.empty(); ++at) {
        const std::size_t left = text.size() - at;
        for (const auto& [request, reply] : answers_) {
            // Strictly shorter, so a complete request is never held back as a mere beginning.
            if (left < request.size() && text.compare(at, left, request, 0, left) == 0) {
                unansweredTail_ = text.substr(at);
                break;
            }
        }
        for (const auto& [request, reply] : answers_) {
            // A possible longer request takes precedence: once a tail is kept, nothing at this
            // position is answered yet, or it would be answered again when the tail is rescanned.
            if (unansweredTail_.empty() && text.compare(at, request.size(), request) == 0) {
                repliesToSend_ += reply;
            }
        }
    }
    while (!repliesToSend_.empty()) {
        const ssize_t n = ::write(master_, repliesToSend_.data(), repliesToSend_.size());
        if (n <= 0) {
            return; // the rest goes with a later read
        }
        repliesToSend_.erase(0, static_cast<std::size_t>(n));
    }
}

bool PtySession::readSome(int timeoutMs)
{
    // After hangUp the descriptor is -1, which poll ignores, so this waits out the time and
    // returns false.
    pollfd p{master_, POLLIN, 0};
    if (::poll(&p, 1, timeoutMs) <= 0) {
        return false;
    }
    char buffer[4096];
    const ssize_t n = ::read(master_, buffer, sizeof buffer);
    if (n <= 0) {
        return false;
    }
    output_.append(buffer, static_cast<std::size_t>(n));
    answerRequestsIn(buffer, static_cast<std::size_t>(n));
    return true;
}

bool PtySession::waitFor(const std::string& text, int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    while (output_.find(text) == std::string::npos) {
        const long long left = deadline - nowMs();
        if (left <= 0) {
            return false;
        }
        // The result is ignored because a quiet slice is no failure. With 120 ms left this waits
        // at most 50, then looks at the deadline again.
        readSome(static_cast<int>(left < 50 ? left : 50));
    }
    return true;
}

void PtySession::drain(int quietMs)
{
    // The quiet time starts afresh after each successful read, so the whole call can last longer
    // than quietMs.
    while (readSome(quietMs)) {
    }
}

int PtySession::waitExit(int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            exited_ = true;
            // The program's last output may still be in the terminal when it is reaped, so it is
            // collected before returning.
            drain(20);
            // A program killed by SIGKILL (9) gives 137.
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (nowMs() >= deadline) {
            return -1;
        }
        readSome(10);
    }
}

int PtySession::waitExitUnread(int timeoutMs)
{
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            // Keeps the destructor from signalling or waiting for a process that has been reaped
            // here.
            exited_ = true;
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        }
        if (nowMs() >= deadline) {
            return -1;
        }
        ::usleep(10000);
    }
}

int PtySession::unreadOutput() const
{
    int n = 0;
    return ::ioctl(master_, FIONREAD, &n) == 0 ? n : -1;
}

void PtySession::signal(int signo)
{
    ::kill(pid_, signo);
}

termios PtySession::mode() const
{
    termios t{};
    ::tcgetattr(slave_, &t);
    return t;
}

bool PtySession::waitForKeyMode(int timeoutMs)
{
    return orbel::testing::eventually(
        [&] {
            drain(10);
            return (mode().c_lflag & ICANON) == 0;
        },
        timeoutMs);
}

bool PtySession::waitUntilInputTaken(int timeoutMs)
{
    return eventually(
        [&] {
            // Both conditions are needed: an empty queue may mean the program is still acting on
            // the bytes it took, and a blocked program may not have woken yet for bytes just
            // typed.
            drain(10);
            int queued = -1;
            return ::ioctl(slave_, FIONREAD, &queued) == 0 && queued == 0 && waitingForInput(pid_);
        },
        timeoutMs);
}

termios PtySession::modeOfNewTerminal()
{
    termios t{};
    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) == 0) {
        ::tcgetattr(slave, &t);
        ::close(master);
        ::close(slave);
    }
    return t;
}

std::string PtySession::unreadInput()
{
    // A non-canonical read on our own descriptor of the terminal takes what
    // is queued and returns at once.
    termios saved = mode();
    termios raw = saved;
    // With ICANON on, a line typed without Enter could not be read. The mode belongs to the
    // terminal, not to this descriptor, so the program shares the change until it is restored
    // below.
    raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
    raw.c_cc[VMIN] = 0;
    raw.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &raw);
    std::string input;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(slave_, buffer, sizeof buffer)) > 0) {
        input.append(buffer, static_cast<std::size_t>(n));
    }
    ::tcsetattr(slave_, TCSANOW, &saved);
    return input;
}

void PtySession::resize(unsigned short rows, unsigned short columns)
{
    winsize size{};
    size.ws_row = rows;
    size.ws_col = columns;
    ::ioctl(master_, TIOCSWINSZ, &size);
}

void PtySession::hangUp()
{
    if (master_ >= 0) {
        ::close(master_);
        // Makes a second call harmless and stops the destructor from closing a descriptor number
        // that may have been reused.
        master_ = -1;
    }
}

bool startPastNotice(PtySession& tool, const std::vector<std::string>& command)
{
    // The terminal turns the program's newline into carriage return and newline, so the banner's
    // line end is matched in that form.
    const std::string banner = expected_text::kBanner + "\r\n";
    if (!tool.start(command) || !tool.waitFor("[  OK  ]")) {
        return false;
    }
    tool.send("\r");
    if (!tool.waitFor(banner)) {
        return false;
    }
    tool.forgetOutputThrough(banner);
    return true;
}

bool sameMode(const termios& a, const termios& b)
{
    // Field by field, since comparing the whole structures would also compare any padding between
    // the fields.
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag && a.c_lflag == b.c_lflag &&
           std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0 && cfgetispeed(&a) == cfgetispeed(&b) &&
           cfgetospeed(&a) == cfgetospeed(&b);
}

} // namespace orbel::testing
