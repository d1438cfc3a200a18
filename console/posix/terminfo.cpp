// The description of the terminal that TERM names: found in the folders
// where compiled descriptions are kept, and read (terminfo_description.h).
#include "terminfo.h"

#include "terminfo_description.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <initializer_list>
#include <sys/stat.h>
#include <unistd.h>

namespace orbel::posix {

namespace {

// Whether `name` begins with `prefix`.
bool startsWith(const char* name, const char* prefix)
{
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

// Looks `term` up in the folder dir[0 .. length): dir/t/term or dir/74/term.
// True where a description was found there, its traits in `traits`.
bool foundInFolder(const char* dir, std::size_t length, const char* term, TerminalTraits& traits)
{
    static unsigned char entry[32768];
    char path[4096];
    const std::size_t termLength = std::strlen(term);
    if (length + termLength + 5 > sizeof path) {
        return false;
    }
    static const char kHex[] = "0123456789abcdef";
    const auto first = static_cast<unsigned char>(term[0]);
    for (int form = 0; form < 2; ++form) {
        std::size_t n = 0;
        std::memcpy(path, dir, length);
        n += length;
        path[n++] = '/';
        if (form == 0) {
            path[n++] = term[0];
        } else {
            path[n++] = kHex[first >> 4];
            path[n++] = kHex[first & 0xf];
        }
        path[n++] = '/';
        std::memcpy(path + n, term, termLength + 1);
        // Only a regular file of a description's size is read: a FIFO would
        // hold the start until someone wrote to it, and a device (a link to
        // the terminal itself, say) would be read as if it were one. It is
        // looked at before it is opened, so that no device is ever opened,
        // and again once open, without blocking, in case it was swapped.
        struct stat file {};
        if (::stat(path, &file) != 0 || !S_ISREG(file.st_mode)) {
            continue;
        }
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        if (::fstat(fd, &file) != 0 || !S_ISREG(file.st_mode) ||
            file.st_size > static_cast<off_t>(sizeof entry)) {
            ::close(fd);
            continue;
        }
        std::size_t size = 0;
        while (size < sizeof entry) {
            const ssize_t got = ::read(fd, entry + size, sizeof entry - size);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                break;
            }
            size += static_cast<std::size_t>(got);
        }
        ::close(fd);
        if (readTerminalDescription(entry, size, traits)) {
            return true;
        }
    }
    return false;
}

bool foundInList(const char* list, const char* term, TerminalTraits& traits)
{
    while (list != nullptr && *list != '\0') {
        const char* end = std::strchr(list, ':');
        const std::size_t length = end != nullptr ? static_cast<std::size_t>(end - list) : std::strlen(list);
        if (length > 0 && foundInFolder(list, length, term, traits)) {
            return true;
        }
        list = end != nullptr ? end + 1 : nullptr;
    }
    return false;
}

} // namespace

TerminalTraits terminalTraitsOf(const char* term, const char* terminfoDirs)
{
    TerminalTraits traits{};
    if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0 || std::strcmp(term, "unknown") == 0 ||
        std::strchr(term, '/') != nullptr) {
        return traits;
    }
    bool described = false;
    if (terminfoDirs != nullptr) {
        described = foundInList(terminfoDirs, term, traits);
    } else {
        const char* single = std::getenv("TERMINFO");
        described = single != nullptr && *single != '\0' && foundInFolder(single, std::strlen(single), term, traits);
        const char* home = std::getenv("HOME");
        if (!described && home != nullptr && *home != '\0') {
            char own[4096];
            const std::size_t length = std::strlen(home);
            if (length + 11 < sizeof own) {
                std::memcpy(own, home, length);
                std::memcpy(own + length, "/.terminfo", 11);
                described = foundInFolder(own, length + 10, term, traits);
            }
        }
        described = described || foundInList(std::getenv("TERMINFO_DIRS"), term, traits) ||
                    foundInList("/etc/terminfo:/lib/terminfo:/usr/share/terminfo:/usr/lib/terminfo:"
                                "/usr/local/share/terminfo",
                                term, traits);
    }
    if (described) {
        return traits;
    }
    for (const char* family : {"xterm", "screen", "tmux", "rxvt", "linux", "vt100", "vt102", "vt220", "vt320",
                               "vt420", "vt520", "ansi", "konsole", "gnome", "alacritty", "kitty", "foot", "putty",
                               "iterm", "wezterm", "cygwin", "eterm", "mlterm", "kterm", "st-", "mintty",
                               "ms-terminal", "contour"}) {
        if (startsWith(term, family)) {
            return TerminalTraits{true, true, true, true};
        }
    }
    return traits;
}

} // namespace orbel::posix
