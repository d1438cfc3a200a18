#include "support/tool_run.h"

#include "support/clock.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#ifndef ORBEL_TOOL_PATH
#error "ORBEL_TOOL_PATH names the executable under test"
#endif

namespace orbel::testing {

namespace {

// A file of the test's own, already unlinked, holding `text`.
int fileHolding(const std::string& text)
{
    char path[] = "/tmp/orbel-run-XXXXXX";
    const int fd = ::mkstemp(path);
    ::unlink(path);
    std::size_t done = 0;
    while (fd >= 0 && done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) {
            break;
        }
        done += static_cast<std::size_t>(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

void setNonBlocking(int fd)
{
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Reads what is there, at most `chunk` bytes: how many were read, 0 where
// none are there now, -1 at the end (or on an error).
long readInto(int fd, std::string& text, std::size_t chunk)
{
    char buffer[65536];
    const ssize_t n = ::read(fd, buffer, chunk < sizeof buffer ? chunk : sizeof buffer);
    if (n > 0) {
        text.append(buffer, static_cast<std::size_t>(n));
        return static_cast<long>(n);
    }
    return n < 0 && (errno == EAGAIN || errno == EINTR) ? 0 : -1;
}

// Reads until the end.
void readToEnd(int fd, std::string& text)
{
    while (readInto(fd, text, 65536) >= 0) {
    }
}

[[noreturn]] void execTool(const ToolOptions& o, int inputFd, int outputFd, int errorFd)
{
    ::setsid();
    if (o.inputKind == InputKind::closed) {
        ::close(0);
    } else {
        ::dup2(inputFd, 0);
    }
    if (o.outputKind == OutputKind::closed) {
        ::close(1);
    } else {
        ::dup2(outputFd, 1);
    }
    if (o.closeError) {
        ::close(2);
    } else {
        ::dup2(errorFd, 2);
    }
    // O_NONBLOCK belongs to the open file, which the test's end shares.
    if (o.nonBlockingInput) {
        setNonBlocking(0);
    }
    if (o.nonBlockingOutput) {
        setNonBlocking(1);
    }
    for (int fd = 3; fd < 1024; ++fd) {
        ::close(fd);
    }
    if (o.fileSizeLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(o.fileSizeLimit), static_cast<rlim_t>(o.fileSizeLimit)};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    if (o.addressSpaceLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(o.addressSpaceLimit), static_cast<rlim_t>(o.addressSpaceLimit)};
        ::setrlimit(RLIMIT_AS, &limit);
    }
    if (o.stackLimit >= 0) {
        const rlimit limit{static_cast<rlim_t>(o.stackLimit), static_cast<rlim_t>(o.stackLimit)};
        ::setrlimit(RLIMIT_STACK, &limit);
    }
    for (const std::string& setting : o.environment) {
        ::putenv(const_cast<char*>(setting.c_str()));
    }
    if (!o.preload.empty()) {
        ::setenv("LD_PRELOAD", o.preload.c_str(), 1);
        // A sanitizer's runtime would refuse to start behind a preloaded
        // library; the library only wraps read and write.
        std::string asan = "verify_asan_link_order=0";
        if (const char* before = std::getenv("ASAN_OPTIONS")) {
            asan = std::string(before) + ":" + asan;
        }
        ::setenv("ASAN_OPTIONS", asan.c_str(), 1);
    }
    if (o.pipeSignal) {
        std::signal(SIGPIPE, SIG_DFL);
    }
    const std::string program = o.program.empty() ? std::string(ORBEL_TOOL_PATH) : o.program;
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& a : o.arguments) {
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
}

} // namespace

ToolRun runTool(const std::string& input)
{
    ToolOptions options;
    options.input = input;
    return runTool(options);
}

ToolRun runTool(const ToolOptions& o)
{
    std::signal(SIGPIPE, SIG_IGN); // a tool that ended early must not end the test
    int inputFd = -1;
    int feed = -1; // the test's end of an input pipe
    if (o.inputKind == InputKind::file) {
        inputFd = fileHolding(o.input);
    } else if (o.inputKind == InputKind::empty) {
        inputFd = ::open("/dev/null", O_RDONLY);
    } else if (o.inputKind == InputKind::pipe) {
        int p[2];
        if (::pipe(p) != 0) {
            return ToolRun{};
        }
        inputFd = p[0];
        feed = p[1];
    } else if (o.inputKind == InputKind::writeOnly) {
        int p[2];
        if (::pipe(p) != 0) {
            return ToolRun{};
        }
        inputFd = p[1];
        feed = p[0]; // kept open: the pipe has a reader, so the write end stays valid
    }
    int outPipe[2] = {-1, -1};
    int errPipe[2] = {-1, -1};
    int outputFd = -1;
    if (::pipe(errPipe) != 0) {
        return ToolRun{};
    }
    if (o.outputKind == OutputKind::pipe || o.outputKind == OutputKind::brokenPipe) {
        if (::pipe(outPipe) != 0) {
            return ToolRun{};
        }
        outputFd = outPipe[1];
    } else if (o.outputKind == OutputKind::file) {
        outputFd = fileHolding("");
    } else if (o.outputKind == OutputKind::devFull) {
        outputFd = ::open("/dev/full", O_WRONLY);
    }

    const pid_t pid = ::fork();
    if (pid == 0) {
        execTool(o, inputFd, outputFd, errPipe[1]);
    }
    if (inputFd >= 0) {
        ::close(inputFd);
    }
    if (outPipe[1] >= 0) {
        ::close(outPipe[1]);
    }
    ::close(errPipe[1]);
    if (o.outputKind == OutputKind::brokenPipe) {
        ::close(outPipe[0]); // nobody reads: writes fail with EPIPE
        outPipe[0] = -1;
    }
    if (outPipe[0] >= 0) {
        setNonBlocking(outPipe[0]);
    }
    setNonBlocking(errPipe[0]);

    // The input pipe's pieces, in order, each after its delay.
    std::vector<std::string> chunks = o.inputChunks;
    if (o.inputKind == InputKind::pipe && chunks.empty()) {
        chunks.push_back(o.input);
    }
    std::size_t nextChunk = 0;
    const long long start = nowMs();
    long long nextChunkAt = start; // the first piece at once
    long long nextReadAt = start + o.readerDelayMs;

    ToolRun r;
    bool ended = false;
    int status = 0;
    while (!ended) {
        const long long now = nowMs();
        if (now > start + o.timeoutMs) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
            break;
        }
        if (feed >= 0 && o.inputKind == InputKind::pipe && nextChunk < chunks.size() && now >= nextChunkAt) {
            const std::string& c = chunks[nextChunk++];
            for (std::size_t done = 0; done < c.size();) {
                const ssize_t n = ::write(feed, c.data() + done, c.size() - done);
                if (n <= 0) {
                    break;
                }
                done += static_cast<std::size_t>(n);
            }
            nextChunkAt = now + o.chunkDelayMs;
        }
        if (feed >= 0 && o.inputKind == InputKind::pipe && nextChunk == chunks.size()) {
            ::close(feed); // the end of the input
            feed = -1;
        }
        if (o.whileRunning) {
            o.whileRunning(pid, r.out);
        }
        if (::waitpid(pid, &status, WNOHANG) == pid) {
            r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            ended = true;
            break;
        }
        if (outPipe[0] >= 0 && now >= nextReadAt) {
            if (o.readPauseMs > 0) {
                readInto(outPipe[0], r.out, o.readChunk);
                nextReadAt = now + o.readPauseMs;
            } else {
                while (readInto(outPipe[0], r.out, o.readChunk) > 0) {
                }
            }
        }
        while (readInto(errPipe[0], r.err, 65536) > 0) {
        }
        // A short sleep, cut short by output.
        pollfd fds[2] = {{outPipe[0] >= 0 && now >= nextReadAt ? outPipe[0] : -1, POLLIN, 0}, {errPipe[0], POLLIN, 0}};
        ::poll(fds, 2, 5);
    }
    // What is left in the pipes: the tool has ended, so each read comes to
    // the end (the pipes are non-blocking, and nobody writes any more).
    if (outPipe[0] >= 0) {
        if (ended) {
            ::fcntl(outPipe[0], F_SETFL, ::fcntl(outPipe[0], F_GETFL) & ~O_NONBLOCK);
            readToEnd(outPipe[0], r.out);
        }
        ::close(outPipe[0]);
    }
    if (ended) {
        ::fcntl(errPipe[0], F_SETFL, ::fcntl(errPipe[0], F_GETFL) & ~O_NONBLOCK);
        readToEnd(errPipe[0], r.err);
    }
    ::close(errPipe[0]);
    if (feed >= 0) {
        ::close(feed);
    }
    if (o.outputKind == OutputKind::file) {
        ::lseek(outputFd, 0, SEEK_SET);
        readToEnd(outputFd, r.out);
    }
    if (outputFd >= 0 && o.outputKind != OutputKind::pipe && o.outputKind != OutputKind::brokenPipe) {
        ::close(outputFd);
    }
    return r;
}

} // namespace orbel::testing
