// orbel-check: finds the first mistake in a table worked by hand. The table
// (FILE, or standard input) is read and checked line by line
// (check_run.h); this file takes the command line and the streams.
//
// Exit status: 0 no mistake; 1 a mistake found; 2 trouble: a usage error,
// input that cannot be read (the line, and what was expected there), output
// that cannot be written, memory that runs out.
#include "check_run.h"

#include "failure_line.h"
#include "output.h"
#include "platform.h"
#include "stream_io.h"

#include <cstdio> // stdout for isTerminal
#include <cstdlib>
#include <string>

namespace {

using namespace orbel;

constexpr char kProgram[] = "orbel-check";

constexpr char kHelp[] =
    "Usage: orbel-check [FILE]\n"
    "Finds the first mistake in a table of orbel's trace worked by hand.\n"
    "\n"
    "The table (FILE, or standard input where it is - or missing) holds:\n"
    "  orbel's four answers first: x, x length (0 to 1100), result length, p(0),\n"
    "  as you type them into orbel, on one line or one per line\n"
    "  one row per step: the step, the symbol (0 or 1), low and width, separated\n"
    "  by blanks, with as many decimals as you wrote (point or comma; an exponent\n"
    "  too, as in 3.6e-01); a row for step 0 may give the start, low 0 and width 1\n"
    "  optionally a last line with the bits, such as 01001\n"
    "Figures take at most 64 digits before and after the point.\n"
    "A line of words alone (a header), a comment (#, //, --) and orbel's own\n"
    "lines are passed over with a note; a line that begins with a word and holds\n"
    "figures (\"Bits: 01001\") is not read: write the numbers alone.\n"
    "\n"
    "A figure with d decimals stands for orbel's figure rounded to d decimals. It\n"
    "is right where it is that figure, and a rounding slip where it is one unit\n"
    "of its last decimal off. With fewer than the 8 decimals orbel prints, it must\n"
    "show the value's first significant digit: 0.24 needs at least 1 decimal,\n"
    "0.0384 at least 2; a figure with too few (0 for 0.24) is a mistake. With more\n"
    "than 8, it is compared rounded to 8, as orbel shows it. A symbol that is not\n"
    "orbel's is a mistake, even where your rounded figures led to it. After a\n"
    "mistake, a row that the rule makes from your own row above follows through,\n"
    "so that one mistake is counted once.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 no mistake: every symbol is orbel's, every figure orbel's or a\n"
    "slip, and the bits, if written, orbel's; 1 a mistake found; 2 trouble (a\n"
    "usage error, input that cannot be read, output that cannot be written).\n";

constexpr char kVersion[] = "orbel-check " ORBEL_VERSION "\n";

// Large: in static storage.
Output g_output;
CheckRun g_run;

// A usage error, or a table that cannot be read: one line on standard
// error, status 2.
[[noreturn]] void endWithTrouble(const std::string& what)
{
    const std::string line = std::string(kProgram) + ": " + what + "\n";
    writeAll(2, line.data(), line.size());
    std::exit(2);
}

void onOutputFailure(int error)
{
    endOnOutputFailure(kProgram, error, 2);
}

long readFrom(void* context, char* buffer, std::size_t size, int& error)
{
    return readSome(*static_cast<int*>(context), buffer, size, error);
}

} // namespace

int main(int argc, char** argv)
{
    prepareCommandLine();
    endOnMemoryExhaustion(kProgram, 2);
    const char* path = nullptr;
    bool optionsEnded = false;
    int operands = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && (a == "--help" || a == "--version")) {
            const std::string text = a == "--help" ? kHelp : kVersion;
            writeStandardOutput(kProgram, text.data(), text.size(), 2);
            return 0;
        }
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            endWithTrouble("unknown option '" + a + "' (orbel-check [FILE]; --help says more)");
        } else if (++operands > 1) {
            endWithTrouble("one table at a time: orbel-check [FILE]");
        } else if (a != "-") {
            path = argv[i];
        }
    }
    int fd = 0;
    if (path != nullptr) {
        int error = 0;
        fd = openForReading(path, error);
        if (fd < 0) {
            endOnStreamFailure(kProgram, (std::string("read ") + path).c_str(), error, 2);
        }
    }
    openOutput(g_output, 1, isTerminal(stdout));
    setOutputFailureHandler(g_output, onOutputFailure);
    endOnMemoryExhaustion(kProgram, 2, &g_output); // the verdicts so far kept
    const CheckResult r =
        runTableCheck(g_run, BlockSource{readFrom, &fd}, path == nullptr ? "standard input" : path, g_output);
    // The verdicts before any trouble stay whole on standard output.
    flushOutput(g_output);
    if (r.readFailed) {
        endOnStreamFailure(kProgram, path == nullptr ? "read the table" : (std::string("read ") + path).c_str(),
                           r.readError, 2);
    }
    if (r.status == 2) {
        endWithTrouble(r.trouble);
    }
    return r.status;
}
