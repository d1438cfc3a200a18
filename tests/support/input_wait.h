// Whether a process of a test is blocked waiting for input, for the steps
// that wait until a program has taken what was typed.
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

} // namespace orbel::testing
