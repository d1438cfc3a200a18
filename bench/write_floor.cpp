// The floor of writing the tool's output as the tool writes it: as many
// bytes, in blocks of 64 KiB (the tool's output block), each written from
// the same block of memory, which stays in the cache as the tool's does, with
// nothing made. The block holds the file's first 64 KiB (so the sink gets
// those over and over: the number of bytes and the blocks are the tool's,
// their order is not). Prints on standard error the seconds the writes took,
// which is what the benchmarks time:
//   orbel_write_floor FILE > SINK
// (Writing the same bytes from a copy of the whole file, hundreds of MB that
// no cache holds, costs the floor 10 to 20 % more: not the tool's case.)
#include <chrono>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_write_floor FILE > SINK\n");
        return 2;
    }
    const int file = open(argv[1], O_RDONLY);
    struct stat about {};
    if (file < 0 || fstat(file, &about) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    constexpr std::size_t kBlock = 1 << 16;
    static char block[kBlock];
    std::size_t filled = 0;
    while (filled < kBlock) {
        const ssize_t n = read(file, block + filled, kBlock - filled);
        if (n < 0) {
            std::perror(argv[1]);
            return 1;
        }
        if (n == 0) {
            break;
        }
        filled += static_cast<std::size_t>(n);
    }
    close(file);
    const std::size_t total = static_cast<std::size_t>(about.st_size);

    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < total;) {
        const std::size_t size = total - at < kBlock ? total - at : kBlock;
        // A short write goes on from where it stopped within the block.
        std::size_t done = 0;
        while (done < size) {
            const ssize_t written = write(1, block + done, size - done);
            if (written < 0) {
                std::perror("write");
                return 1;
            }
            done += static_cast<std::size_t>(written);
        }
        at += size;
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%.6f\n", took.count());
    return 0;
}
