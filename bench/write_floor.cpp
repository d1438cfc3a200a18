// The floor of writing the tool's output: the same bytes, already in
// memory, written to standard output in blocks of 64 KiB (the tool's
// output block), with nothing made. Reads the file named first into
// memory, then writes it and prints on standard error the seconds the
// writes took, which is what the benchmarks time:
//   orbel_write_floor FILE > SINK
#include <chrono>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: orbel_write_floor FILE > SINK\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "rb");
    if (file == nullptr) {
        std::perror(argv[1]);
        return 1;
    }
    std::vector<char> bytes;
    char chunk[1 << 16];
    std::size_t n = 0;
    while ((n = std::fread(chunk, 1, sizeof chunk, file)) > 0) {
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    std::fclose(file);

    constexpr std::size_t kBlock = 1 << 16;
    const auto start = std::chrono::steady_clock::now();
    for (std::size_t at = 0; at < bytes.size();) {
        const std::size_t size = bytes.size() - at < kBlock ? bytes.size() - at : kBlock;
        const ssize_t written = write(1, bytes.data() + at, size);
        if (written < 0) {
            std::perror("write");
            return 1;
        }
        at += static_cast<std::size_t>(written);
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    std::fprintf(stderr, "%.6f\n", took.count());
    return 0;
}
