// Starts a program with some of its inherited descriptors, limits and signal
// dispositions changed first, as another process sharing them, or the shell
// that starts it, might have left them:
//   exec_with [OPERATION ARGUMENT]... -- PROGRAM [ARGUMENTS...]
// Operations, done in order:
//   nonblock FD         sets O_NONBLOCK on the open file behind FD (shared
//                       with every process that holds it)
//   close FD            closes FD
//   input PATH          opens PATH for reading as descriptor 0 (a folder too)
//   output PATH         creates PATH (or empties it) for writing as 1
//   readonly-output PATH  opens PATH for reading only as descriptor 1
//   error PATH          creates PATH (or empties it) for writing as 2
//   pipe-to N:PATH      descriptor 1 becomes a pipe whose reader, a process
//                       of its own, copies the first N bytes into PATH and
//                       then closes the pipe, as `| head -c N > PATH` does
//   fsize BYTES         the file-size limit (RLIMIT_FSIZE), as `ulimit -f`
//   ignore SIGNAL       the signal (a number) ignored, as `trap '' SIGNAL`
//   default SIGNAL      the signal at its default action
//   block SIGNAL        the signal blocked (held pending until the program
//                       unblocks it), as a parent's signal mask may leave it
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Opens `path` as descriptor `fd`; false where it cannot be opened.
bool openAs(int fd, const char* path, int flags)
{
    const int opened = ::open(path, flags, 0600);
    if (opened < 0) {
        return false;
    }
    if (opened != fd) {
        ::dup2(opened, fd);
        ::close(opened);
    }
    return true;
}

// Copies the first `count` bytes of `from` into `path`, then ends.
[[noreturn]] void copyHead(int from, long count, const char* path)
{
    const int to = ::open(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    char buffer[4096];
    while (count > 0) {
        const ssize_t n = ::read(from, buffer, static_cast<std::size_t>(count) < sizeof buffer ? static_cast<std::size_t>(count) : sizeof buffer);
        if (n <= 0) {
            break;
        }
        if (::write(to, buffer, static_cast<std::size_t>(n)) != n) {
            break;
        }
        count -= n;
    }
    ::_exit(0);
}

bool pipeTo(const char* spec)
{
    char* path = nullptr;
    const long count = std::strtol(spec, &path, 10);
    if (path == spec || *path != ':') {
        return false;
    }
    int p[2];
    if (::pipe(p) != 0) {
        return false;
    }
    const pid_t reader = ::fork();
    if (reader < 0) {
        return false;
    }
    if (reader == 0) {
        ::close(p[1]);
        copyHead(p[0], count, path + 1);
    }
    ::close(p[0]);
    ::dup2(p[1], 1);
    ::close(p[1]);
    return true;
}

bool setDisposition(int signal, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    return ::sigaction(signal, &action, nullptr) == 0;
}

bool apply(const char* operation, const char* argument)
{
    const int number = std::atoi(argument);
    if (std::strcmp(operation, "nonblock") == 0) {
        return ::fcntl(number, F_SETFL, ::fcntl(number, F_GETFL) | O_NONBLOCK) == 0;
    }
    if (std::strcmp(operation, "close") == 0) {
        ::close(number);
        return true;
    }
    if (std::strcmp(operation, "input") == 0) {
        return openAs(0, argument, O_RDONLY);
    }
    if (std::strcmp(operation, "output") == 0) {
        return openAs(1, argument, O_WRONLY | O_CREAT | O_TRUNC);
    }
    if (std::strcmp(operation, "readonly-output") == 0) {
        return openAs(1, argument, O_RDONLY);
    }
    if (std::strcmp(operation, "error") == 0) {
        return openAs(2, argument, O_WRONLY | O_CREAT | O_TRUNC);
    }
    if (std::strcmp(operation, "pipe-to") == 0) {
        return pipeTo(argument);
    }
    if (std::strcmp(operation, "fsize") == 0) {
        const rlimit limit{static_cast<rlim_t>(std::atoll(argument)), static_cast<rlim_t>(std::atoll(argument))};
        return ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    if (std::strcmp(operation, "ignore") == 0) {
        return setDisposition(number, SIG_IGN);
    }
    if (std::strcmp(operation, "default") == 0) {
        return setDisposition(number, SIG_DFL);
    }
    if (std::strcmp(operation, "block") == 0) {
        sigset_t blocked;
        sigemptyset(&blocked);
        sigaddset(&blocked, number);
        return sigprocmask(SIG_BLOCK, &blocked, nullptr) == 0;
    }
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        if (!apply(argv[i], argv[i + 1])) {
            return 127;
        }
    }
    if (i + 1 >= argc) {
        return 127;
    }
    ::execv(argv[i + 1], argv + i + 1);
    return 127;
}
