// Whether a process of a test is blocked waiting for input, for the steps
// that wait until a program has taken what was typed, or blocked writing,
// for the steps that wait until a terminal that takes nothing holds it.
#pragma once

#include <fstream>
#include <string>
#include <sys/syscall.h>
#include <sys/types.h>

namespace orbel::testing {

// Whether the process is blocked in a call that waits for input; from
// /proc/PID/syscall, whose first field is the number of the call.
inline bool waitingForInput(pid_t process)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
    long number = -1;
    if (!(file >> number)) {
        return false;
    }
    for (const long waiting : {long{SYS_read}, long{SYS_ppoll}, long{SYS_pselect6}
#ifdef SYS_poll
                               ,
                               long{SYS_poll}
#endif
#ifdef SYS_select
                               ,
                               long{SYS_select}
#endif
         }) {
        if (number == waiting) {
            return true;
        }
    }
    return false;
}

// Whether the process is blocked in write(2) on descriptor `fd`: a terminal
// whose output is paused (Ctrl+S), or whose reader has stopped reading,
// holds it there. From /proc/PID/syscall: the call's number, then its
// arguments in hexadecimal ("running" while it runs).
inline bool blockedWriting(pid_t process, int fd)
{
    std::ifstream file("/proc/" + std::to_string(process) + "/syscall");
    long number = -1;
    std::string first;
    return file >> number >> first && number == SYS_write && std::stol(first, nullptr, 16) == fd;
}

} // namespace orbel::testing
