// On a console every trace row is on the screen before the next step is
// taken: the dialogue, told that its output is a console, writes each row
// with a write of its own. The output goes to a SOCK_SEQPACKET socket, which
// keeps the bounds of the writes, so each write is read back on its own.
#include "dialogue.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

void noKey() {}

// The writes of one dialogue run on `answers`.
std::vector<std::string> writesOf(const char* answers, bool outputIsTerminal)
{
    int fds[2];
    EXPECT_EQ(socketpair(AF_UNIX, SOCK_SEQPACKET, 0, fds), 0);
    std::vector<std::string> writes;
    std::thread reader([&] {
        std::vector<char> buffer(1 << 17); // more than the dialogue writes at once
        for (;;) {
            const ssize_t n = read(fds[0], buffer.data(), buffer.size());
            if (n <= 0) {
                break;
            }
            writes.emplace_back(buffer.data(), static_cast<std::size_t>(n));
        }
    });
    std::FILE* in = std::tmpfile();
    std::fputs(answers, in);
    std::rewind(in);
    orbel::runDialogueOn(orbel::DialogueStreams{fileno(in), false, fds[1], outputIsTerminal}, noKey);
    close(fds[1]);
    reader.join();
    close(fds[0]);
    std::fclose(in);
    return writes;
}

// A trace row: the step, three blanks, the symbol, four blanks, the values.
bool isRow(const std::string& line)
{
    static const std::regex row("^ *-?[0-9]+   [01]    \\S.*$");
    return std::regex_match(line, row);
}

TEST(ConsoleRows, EachRowIsWrittenOnItsOwnOnAConsole)
{
    const char* const cases[] = {
        "27\n6\n10\n0.6\n",            // the worked example
        "1073741823\n30\n300\n1e-7\n", // values that change at every row, several batches of steps
        "5\n3\n200\n0\n",              // settles at once: a repeated stretch
        "27\n6\n130\n-0.5\n",          // rows of other forms (negative values)
    };
    for (const char* answers : cases) {
        SCOPED_TRACE(answers);
        std::string all;
        int rows = 0;
        for (const std::string& write : writesOf(answers, true)) {
            all += write;
            int rowsHere = 0;
            int linesHere = 0;
            for (std::size_t from = 0; from < write.size(); ++linesHere) {
                std::size_t end = write.find('\n', from);
                if (end == std::string::npos) {
                    end = write.size();
                }
                rowsHere += isRow(write.substr(from, end - from)) ? 1 : 0;
                from = end + 1;
            }
            if (rowsHere > 0) {
                EXPECT_EQ(linesHere, 1) << "a write holds " << rowsHere << " rows in " << linesHere << " lines";
            }
            rows += rowsHere;
        }
        EXPECT_GT(rows, 1);
        std::string offConsole;
        for (const std::string& write : writesOf(answers, false)) {
            offConsole += write;
        }
        EXPECT_EQ(all, offConsole);
    }
}

} // namespace
