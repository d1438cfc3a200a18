// Hostile input through the real executable: on pipes and files in a session
// with no terminal, and typed at a pseudo-terminal. Every run must end with
// status 0 within seconds, with nothing on standard error (no sanitizer
// report), and print the dialogue to its end.
#include "support/clock.h"
#include "support/pty_session.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using orbel::testing::nowMs;

enum class In { text, empty, closed };
enum class Out { pipe, devFull, closed, brokenPipe };

struct ToolRun {
    int status = -1; // exit status, 128 + signal, or -1 where it did not end in time
    std::string out;
    std::string err;
};

void readInto(int fd, std::string& text)
{
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
    }
}

// Runs the tool in a session of its own (no controlling terminal), with its
// input from a file holding `input`, or empty, or closed.
ToolRun runTool(const std::string& input, In in = In::text, Out out = Out::pipe, int timeoutMs = 20000)
{
    char path[] = "/tmp/orbel-hostile-XXXXXX";
    const int file = ::mkstemp(path);
    std::size_t done = 0;
    while (done < input.size()) {
        const ssize_t n = ::write(file, input.data() + done, input.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::lseek(file, 0, SEEK_SET);
    ::unlink(path);

    int outPipe[2];
    int errPipe[2];
    if (::pipe(outPipe) != 0 || ::pipe(errPipe) != 0) {
        return ToolRun{};
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::setsid();
        if (in == In::closed) {
            ::close(0);
        } else {
            ::dup2(in == In::empty ? ::open("/dev/null", O_RDONLY) : file, 0);
        }
        if (out == Out::devFull) {
            ::dup2(::open("/dev/full", O_WRONLY), 1);
        } else if (out == Out::closed) {
            ::close(1);
        } else {
            ::dup2(outPipe[1], 1);
        }
        ::dup2(errPipe[1], 2);
        ::close(outPipe[0]);
        ::close(outPipe[1]);
        ::close(errPipe[0]);
        ::close(errPipe[1]);
        ::execl(ORBEL_TOOL_PATH, ORBEL_TOOL_PATH, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(file);
    ::close(outPipe[1]);
    ::close(errPipe[1]);
    if (out == Out::brokenPipe) {
        ::close(outPipe[0]); // no one reads: writes fail with EPIPE
        outPipe[0] = -1;
    }
    ToolRun r;
    const long long deadline = nowMs() + timeoutMs;
    for (;;) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (nowMs() > deadline) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        pollfd fds[2] = {{outPipe[0], POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        if (::poll(fds, 2, 10) > 0) {
            if (outPipe[0] >= 0 && (fds[0].revents & POLLIN) != 0) {
                readInto(outPipe[0], r.out);
            }
            if ((fds[1].revents & POLLIN) != 0) {
                readInto(errPipe[0], r.err);
            }
        }
    }
    // What is left in the pipes.
    for (const int fd : {outPipe[0], errPipe[0]}) {
        if (fd < 0) {
            continue;
        }
        ::fcntl(fd, F_SETFL, O_NONBLOCK);
        std::string& text = fd == outPipe[0] ? r.out : r.err;
        for (std::size_t before = ~std::size_t{0}; before != text.size();) {
            before = text.size();
            readInto(fd, text);
        }
        ::close(fd);
    }
    return r;
}

std::size_t countOf(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++n;
    }
    return n;
}

struct HostileCase {
    const char* name;
    std::string input;
    std::string expectedEnd; // how the output must end
    std::size_t complaints;  // lines saying what was expected
};

const std::string kEmptyResult = "Result: Length: 0; Bits:\n";

const HostileCase kCases[] = {
    {"letters", "abc\nxyz\n", kEmptyResult, 2},
    {"lone signs", "-\n+\n", kEmptyResult, 2},
    // Neither is a number here; p(0) is left 0 at the end of the input.
    {"inf and nan", "inf\nnan\n27 6 2 nan\n", " 2   1    0.00000000    1.00000000\nResult: Length: 2; Bits:\n11", 3},
    {"hexadecimal", "0x1B\n", kEmptyResult, 1}, // 0 for x, then "x1B" is no number
    {"30 digits", "123456789012345678901234567890\n-123456789012345678901234567890\n", kEmptyResult, 2},
    {"1e999", "27 6 1 1e999\n", "F = 0.421875\n 1   0    0.00000000    inf\nResult: Length: 1; Bits:\n0", 0},
    {"1e-999", "27 6 1 1e-999\n", "F = 0.421875\n 1   1    0.00000000    1.00000000\nResult: Length: 1; Bits:\n1", 0},
    {"a line of 10 MB of digits", std::string(10 << 20, '7') + "\n", kEmptyResult, 1},
    {"a line of 10 MB of letters", std::string(10 << 20, 'q') + "\n27 6 1 0.6\n",
     " 1   0    0.00000000    0.60000000\nResult: Length: 1; Bits:\n0", 1},
    {"NUL bytes", std::string("\0\0 27\0 6", 8) + "\n", kEmptyResult, 1}, // the line is dropped whole
    {"invalid UTF-8", "\xff\xfe\xc3(\n\xed\xa0\x80\n", kEmptyResult, 2},
    {"no final line end", "27 6 3 0.5", "Result: Length: 3; Bits:\n011", 0},
    {"end at the first prompt", "", kEmptyResult, 0},
    {"end at the second prompt", "27", kEmptyResult, 0},
    {"end at the third prompt", "27 6", kEmptyResult, 0},
    {"end at the fourth prompt", "27 6 2", "Result: Length: 2; Bits:\n11", 0},
};

TEST(HostileInput, OnAPipe)
{
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.name);
        const ToolRun r = runTool(c.input);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        ASSERT_GE(r.out.size(), c.expectedEnd.size());
        EXPECT_EQ(r.out.substr(r.out.size() - c.expectedEnd.size()), c.expectedEnd);
        EXPECT_EQ(countOf(r.out, "Please enter"), c.complaints);
    }
}

TEST(HostileInput, EmptyAndClosedInput)
{
    for (const In in : {In::empty, In::closed}) {
        const ToolRun r = runTool("", in);
        EXPECT_EQ(r.status, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out.substr(r.out.size() - kEmptyResult.size()), kEmptyResult);
    }
}

TEST(HostileInput, OutputThatCannotBeWritten)
{
    // A long trace into nothing: the run must end, in seconds, with status 0.
    for (const Out out : {Out::devFull, Out::closed, Out::brokenPipe}) {
        const ToolRun r = runTool("27 6 10000000 0.6\n", In::text, out);
        EXPECT_EQ(r.status, 0) << static_cast<int>(out);
        EXPECT_EQ(r.err, "") << static_cast<int>(out);
    }
}

TEST(HostileInput, AtATerminal)
{
    using orbel::testing::PtySession;
    const struct {
        const char* name;
        const char* typed;
        const char* expected;
    } cases[] = {
        {"letters", "abc\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"lone sign", "-\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"inf", "27 6 1 inf\r", "Please enter a decimal number, such as 0.6.\r\n"},
        {"hexadecimal", "0x1B\r", "Please enter a whole decimal number, such as 27.\r\n"},
        {"30 digits", "123456789012345678901234567890\r", "Please enter a whole number from -2147483648 to 2147483647.\r\n"},
        {"1e999", "27 6 1 1e999\r", " 1   0    0.00000000    inf\r\n"},
        {"invalid UTF-8", "\xff\xc3(\r", "Please enter a whole decimal number, such as 27.\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PtySession tool;
        ASSERT_TRUE(tool.start(ORBEL_TOOL_PATH));
        ASSERT_TRUE(tool.waitFor("[  OK  ]"));
        tool.send("\r");
        ASSERT_TRUE(tool.waitFor("Orbel 1.0 - binary arithmetic decoder\r\n"));
        tool.send(c.typed);
        EXPECT_TRUE(tool.waitFor(c.expected));
        tool.send("\x04"); // the end of the input
        tool.send("\x04");
        ASSERT_TRUE(tool.waitFor("Result: Length: "));
        tool.drain(150);
        tool.send("k");
        EXPECT_EQ(tool.waitExit(), 0);
    }
}

} // namespace
