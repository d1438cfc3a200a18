// The floor for writing a trace: the bytes of a file, already in memory,
// written to standard output in 64 KiB blocks, as the tool's output buffer
// writes them. It prints the seconds the writing took (not the mapping of
// the file) on standard error, for bench/run-benchmarks to set beside the
// tool's time to the same sink.
//   write_floor FILE > SINK
#include <cerrno>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

double now()
{
    timespec t{};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: write_floor FILE > SINK\n");
        return 2;
    }
    const int fd = open(argv[1], O_RDONLY);
    struct stat status {};
    if (fd < 0 || fstat(fd, &status) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    const auto size = static_cast<std::size_t>(status.st_size);
    // Every page read in before the clock starts.
    void* mapped = size == 0 ? nullptr : mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapped == MAP_FAILED) {
        std::perror("mmap");
        return 1;
    }
    const char* bytes = static_cast<const char*>(mapped);
    constexpr std::size_t kBlock = 1 << 16;
    const double start = now();
    for (std::size_t done = 0; done < size;) {
        const std::size_t want = size - done < kBlock ? size - done : kBlock;
        const ssize_t n = write(STDOUT_FILENO, bytes + done, want);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            std::perror("write");
            return 1;
        }
        done += static_cast<std::size_t>(n);
    }
    const double end = now();
    std::fprintf(stderr, "%.6f\n", end - start);
    return 0;
}
