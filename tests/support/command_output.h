// What a shell command line prints on its standard output, for the tests'
// drivers of tmux and xdotool; empty where it cannot be started.
#pragma once

#include <cstdio>
#include <string>

namespace orbel::testing {

inline std::string commandOutput(const std::string& command)
{
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (p == nullptr) {
        return out;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, p)) > 0) {
        out.append(buffer, n);
    }
    ::pclose(p);
    return out;
}

} // namespace orbel::testing
