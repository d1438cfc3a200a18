// Starts a program with some of its inherited descriptors changed first, as
// another process sharing them might have left them:
//   exec_with [nonblock FD | close FD]... -- PROGRAM
// nonblock sets O_NONBLOCK on the open file behind FD (shared with every
// process that holds it); close closes FD.
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

int main(int argc, char** argv)
{
    int i = 1;
    for (; i + 1 < argc && std::strcmp(argv[i], "--") != 0; i += 2) {
        const int fd = std::atoi(argv[i + 1]);
        if (std::strcmp(argv[i], "nonblock") == 0) {
            ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
        } else if (std::strcmp(argv[i], "close") == 0) {
            ::close(fd);
        } else {
            return 127;
        }
    }
    if (i + 1 >= argc) {
        return 127;
    }
    ::execv(argv[i + 1], argv + i + 1);
    return 127;
}
