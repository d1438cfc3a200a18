// orbel-check: finds the first mistake in a table worked by hand. The table
// (FILE, or standard input) holds orbel's four answers on its first line,
// then one row per step: the step, the symbol, low and width, with as many
// decimals as the student wrote, the point or the comma as the separator;
// a last line with the bits is optional. Each row is said to be right, a
// rounding slip, following through from an earlier mistake, or a mistake,
// with the reason in the terms of the rule, and a summary ends the report.
//
// Exit status: 0 no mistake; 1 a mistake found; 2 trouble: a usage error,
// input that cannot be read (the line, and what was expected there), or
// output that cannot be written.
#include "decimal.h"
#include "table_check.h"

#include "failure_line.h"
#include "number_reader.h"
#include "output.h"
#include "platform.h"
#include "stream_io.h"
#include "decoder.h"

#include <cstdint>
#include <cstdio> // stdout for isTerminal
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using namespace orbel;

constexpr char kProgram[] = "orbel-check";

constexpr char kHelp[] =
    "Usage: orbel-check [FILE]\n"
    "Finds the first mistake in a table of orbel's trace worked by hand.\n"
    "\n"
    "The table (FILE, or standard input where it is - or missing) holds:\n"
    "  a first line with orbel's four answers: x, x length, result length, p(0)\n"
    "  one row per step: the step, the symbol (0 or 1), low and width, separated\n"
    "  by blanks, with as many decimals as you wrote (point or comma)\n"
    "  optionally a last line with the bits, such as 01001\n"
    "\n"
    "A figure is right when it is orbel's, rounded to the decimals you wrote, and\n"
    "a rounding slip when it is one unit of its last decimal off. A row that\n"
    "follows correctly from your own earlier mistake is marked as following\n"
    "through, so that one mistake is counted once.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 no mistake; 1 a mistake found; 2 trouble (a usage error, input\n"
    "that cannot be read, output that cannot be written).\n";

constexpr char kVersion[] = "orbel-check " ORBEL_VERSION "\n";

// One Output for the whole run, made at the first call; print writes to it, and main opens and
// flushes it.
Output& output()
{
    static Output out;
    return out;
}

void writeError(const std::string& text)
{
    writeAll(2, text.data(), text.size());
}

// Status 2 keeps trouble apart from status 1, which says that the table was read and holds a
// mistake.
[[noreturn]] void trouble(const std::string& what)
{
    writeError(std::string(kProgram) + ": " + what + "\n");
    std::exit(2);
}

// A stream that failed for real is trouble: status 2.
[[noreturn]] void endOnStreamFailure(const char* what, int error)
{
    orbel::endOnStreamFailure(kProgram, what, error, 2);
}

void onOutputFailure(int error)
{
    endOnOutputFailure(kProgram, error, 2);
}

void print(const std::string& text)
{
    writeOutput(output(), text.data(), text.size());
}

// The whole input, from the file or standard input.
std::string readAllOf(const char* path)
{
    // Descriptor 0, standard input, stays in use where no path was given.
    int fd = 0;
    if (path != nullptr) {
        int error = 0;
        fd = openForReading(path, error);
        if (fd < 0) {
            endOnStreamFailure((std::string("read ") + path).c_str(), error);
        }
    }
    std::string text;
    static char block[65536];
    for (;;) {
        int error = 0;
        const long got = readSome(fd, block, sizeof block, error);
        if (got == 0) {
            return text;
        }
        // Tested after the end of input, so only a negative count comes here; the call does not
        // return, and the append below sees a positive count.
        if (got < 0) {
            endOnStreamFailure(path == nullptr ? "read the table" : (std::string("read ") + path).c_str(), error);
        }
        text.append(block, static_cast<std::size_t>(got));
    }
}

std::vector<std::string> fieldsOf(const std::string& line)
{
    std::vector<std::string> fields;
    std::size_t at = 0;
    while (at < line.size()) {
        // The carriage return counts as a blank, so a line ended by CR LF gives the same fields as
        // one ended by LF.
        const std::size_t start = line.find_first_not_of(" \t\r", at);
        if (start == std::string::npos) {
            break;
        }
        const std::size_t end = line.find_first_of(" \t\r", start);
        fields.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
        at = end == std::string::npos ? line.size() : end;
    }
    return fields;
}

// A whole number of 32 bits, as orbel's prompts read it.
bool readWhole(const std::string& text, std::int32_t& value)
{
    // An empty text and a lone sign both fail as i == text.size(). The limit of 12 characters
    // keeps strtoll well inside long long, so the range test below is enough; leading zeros count
    // towards it.
    std::size_t i = text.size() > 0 && (text[0] == '+' || text[0] == '-') ? 1 : 0;
    if (i == text.size() || text.find_first_not_of("0123456789", i) != std::string::npos || text.size() > 12) {
        return false;
    }
    const long long v = std::strtoll(text.c_str(), nullptr, 10);
    if (v < INT32_MIN || v > INT32_MAX) {
        return false;
    }
    value = static_cast<std::int32_t>(v);
    return true;
}

std::string lineName(std::size_t number)
{
    return "line " + std::to_string(number);
}

} // namespace

int main(int argc, char** argv)
{
    prepareCommandLine();
    const char* path = nullptr;
    bool optionsEnded = false;
    int operands = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        // Acts as soon as it is met: arguments after it are not looked at, but a bad one before it
        // has already ended the run.
        if (!optionsEnded && (a == "--help" || a == "--version")) {
            const std::string text = a == "--help" ? kHelp : kVersion;
            writeStandardOutput(kProgram, text.data(), text.size(), 2);
            return 0;
        }
        if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-') {
            // A lone "-" is too short to be taken for an option and goes on as an operand. After
            // "--", a file name may start with a dash.
            trouble("unknown option '" + a + "' (orbel-check [FILE]; --help says more)");
        } else if (++operands > 1) {
            // "-" counts as an operand too, so it cannot be given together with a file.
            trouble("one table at a time: orbel-check [FILE]");
        } else if (a != "-") {
            path = argv[i];
        }
    }
    const std::string text = readAllOf(path);
    const std::string source = path == nullptr ? "standard input" : path;

    // The lines, numbered from 1, blank ones left out.
    std::vector<std::pair<std::size_t, std::vector<std::string>>> lines;
    std::size_t number = 0;
    // at may equal the size, so that a last line without a newline and an empty input both pass
    // through here; after a final newline this gives one more line, which has no fields and is
    // dropped.
    for (std::size_t at = 0; at <= text.size();) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            end = text.size();
        }
        // Blank lines are counted though they are not kept, so the numbers in messages are those
        // of the input itself.
        ++number;
        std::vector<std::string> fields = fieldsOf(text.substr(at, end - at));
        if (!fields.empty()) {
            lines.emplace_back(number, std::move(fields));
        }
        at = end + 1;
    }
    if (lines.empty()) {
        trouble(source + ": empty; line 1 should hold orbel's four answers: x, x length, result length, p(0)");
    }

    // The answers.
    const auto& first = lines.front();
    TableAnswers answers{};
    int p0Decimals = 0;
    bool comma = false;
    // The count comes first, so the fields are indexed only when all four exist.
    if (first.second.size() != 4 || !readWhole(first.second[0], answers.x) ||
        !readWhole(first.second[1], answers.xLength) || !readWhole(first.second[2], answers.resultLength) ||
        !parseDecimal(first.second[3], answers.p0Exact, p0Decimals, comma)) {
        trouble(source + ": " + lineName(first.first) +
                ": expected orbel's four answers, x, x length, result length and p(0), such as 27 6 5 0.6");
    }
    // The same bounds on the x length that startTableCheck asserts; input outside them must end
    // here with a message.
    if (answers.xLength < 0 || answers.xLength > 1100 || answers.resultLength < 0) {
        trouble(source + ": " + lineName(first.first) +
                ": expected an x length from 0 to 1100 and a result length of 0 or more");
    }
    answers.p0Text = first.second[3];
    // p(0) is held in three forms: the text as typed, for messages; the exact decimal, for the
    // rule; and a double, for orbel's own decoding. Only the copy read as a double has its comma
    // turned into a point.
    std::string p0Point = answers.p0Text;
    for (char& c : p0Point) {
        c = c == ',' ? '.' : c;
    }
    readWholeReal(p0Point.c_str(), answers.p0);

    Output& out = output();
    // Opened only once the answers are accepted, so a bad first line leaves nothing on standard
    // output.
    openOutput(out, 1, isTerminal(stdout));
    setOutputFailureHandler(out, onOutputFailure);
    TableCheck check = startTableCheck(answers);
    print("Answers: x = " + first.second[0] + ", x length = " + first.second[1] + ", result length = " +
          first.second[2] + ", p(0) = " + answers.p0Text + "; F = " + first.second[0] + "/2^" + first.second[1] +
          " = " + decimalText(check.exactF, check.exactF.scale) + "\n");
    // For 0,6 the note advises 0.6 and says that 0,6 reads as 0, the part before the separator.
    if (comma) {
        print("Note: orbel itself reads p(0) with a point only: type " + p0Point + " there, as " + answers.p0Text +
              " reads as " + p0Point.substr(0, p0Point.find('.')) + ".\n");
    }

    int right = 0;
    int slips = 0;
    int following = 0;
    int mistakes = 0;
    std::string firstMistake;
    // One symbol per step: decoded has orbel's, written has the student's, with orbel's filled in
    // where rows are missing between others. checkBits compares the bits line with both.
    std::string decoded;
    std::string written;
    // Rows are counted; the bits line is said, and a mistake there counts.
    const auto report = [&](const std::string& what, const RowVerdict& v, bool isRow) {
        switch (v.verdict) {
        case Verdict::right:
            right += isRow ? 1 : 0;
            print(what + ": right\n");
            break;
        case Verdict::slip:
            // A slip is counted among the right rows as well, so the summary names slips as a part
            // of them and not as a further group.
            right += isRow ? 1 : 0;
            slips += isRow ? 1 : 0;
            print(what + ": right, " + v.why + "\n");
            break;
        case Verdict::followsThrough:
            following += isRow ? 1 : 0;
            print(what + ": " + v.why + "\n");
            break;
        case Verdict::mistake:
            ++mistakes;
            // Only the first mistake is kept, with its reason cut at the first colon: "low: symbol
            // 0 takes ..." at step 3 becomes "step 3 (low)". The reasons are worded with this cut
            // in mind, so a new one needs its short name before a colon.
            if (firstMistake.empty()) {
                std::string lower = what;
                // Plain arithmetic on the letter, which requires that `what` start with a capital
                // from A to Z, as "Step" and "Bits" do.
                lower[0] = static_cast<char>(lower[0] - 'A' + 'a');
                firstMistake = lower + " (" + v.why.substr(0, v.why.find(':')) + ")";
            }
            print(what + ": a mistake in " + v.why + "\n");
            break;
        }
    };
    bool bitsGiven = false;
    std::string bits;
    std::int32_t lastStep = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::size_t line = lines[i].first;
        const std::vector<std::string>& f = lines[i].second;
        // A single field of zeros and ones is the bits line only when it is the last line;
        // anywhere else it fails the test for a row below.
        if (f.size() == 1 && f[0].find_first_not_of("01") == std::string::npos && i + 1 == lines.size()) {
            bitsGiven = true;
            bits = f[0];
            break;
        }
        StudentRow row{};
        int lowDecimals = 0;
        int widthDecimals = 0;
        bool unusedComma = false;
        // The symbol is compared as text, so "01" or "+1" is refused, though the step may be
        // written that way.
        if (f.size() != 4 || !readWhole(f[0], row.step) || row.step < 1 || (f[1] != "0" && f[1] != "1") ||
            !parseDecimal(f[2], row.low, lowDecimals, unusedComma) ||
            !parseDecimal(f[3], row.width, widthDecimals, unusedComma) || lowDecimals > 64 || widthDecimals > 64) {
            trouble(source + ": " + lineName(line) +
                    ": expected a row: the step, the symbol (0 or 1), low and width, such as 2 1 0.36 0.24 "
                    "(or, last, the bits, such as 01001)");
        }
        // A repeated step or one that goes back is trouble, not a mistake: the state in check
        // moves only forward and cannot judge such a row.
        if (row.step <= lastStep) {
            trouble(source + ": " + lineName(line) + ": step " + f[0] + " after step " + std::to_string(lastStep) +
                    ": the steps go up one at a time");
        }
        row.symbol = f[1] == "1" ? 1 : 0;
        row.lowDecimals = lowDecimals;
        row.widthDecimals = widthDecimals;
        // checkRow requires a step within the result length, so the loop ends here and the row is
        // not judged.
        if (row.step > answers.resultLength) {
            report("Step " + f[0], RowVerdict{Verdict::mistake, "the table's length: orbel takes " +
                                                                    std::to_string(answers.resultLength) +
                                                                    " steps (the result length), and stops there"},
                   false);
            break;
        }
        // Step 5 after step 2 reports "steps 3 to 4", and step 4 after step 2 reports "step 3".
        // However many rows are missing in one gap, it counts as one mistake, placed at the first
        // of them.
        if (row.step > lastStep + 1) {
            std::string missing = "the table: no row for step";
            if (row.step > lastStep + 2) {
                missing += "s ";
                missing += std::to_string(lastStep + 1);
                missing += " to ";
                missing += std::to_string(row.step - 1);
            } else {
                missing += ' ';
                missing += std::to_string(lastStep + 1);
            }
            missing += " (the next rows are checked from orbel's figures before them)";
            report("Step " + std::to_string(lastStep + 1), RowVerdict{Verdict::mistake, missing}, false);
            // Must come before checkRow, which asserts that the row follows directly on the step
            // the state has reached.
            const std::string passed = skipMissingRows(check, row.step);
            // Both strings take the skipped symbols, so that the later ones keep the position of
            // their step.
            decoded += passed;
            written += passed;
        }
        report("Step " + f[0], checkRow(check, row), true);
        // Read only after checkRow, which sets orbelSymbol for this step.
        decoded += static_cast<char>('0' + check.orbelSymbol);
        written += static_cast<char>('0' + row.symbol);
        lastStep = row.step;
    }
    // Covers a table with no rows too: lastStep is 0, and the mistake is placed at step 1. The
    // symbols of the lacking steps then go to decoded alone, so bits that copy a short table's
    // rows still match written.
    if (lastStep < answers.resultLength) {
        report("Step " + std::to_string(lastStep + 1),
               RowVerdict{Verdict::mistake, "the table: it stops at step " + std::to_string(lastStep) + " of " +
                                                std::to_string(answers.resultLength)},
               false);
        // orbel's symbols of the steps the table lacks, for the bits.
        decoded += skipMissingRows(check, answers.resultLength + 1);
    }
    // Comes last, when decoded reaches to the end of the result.
    if (bitsGiven) {
        report("Bits", checkBits(bits, decoded, written), false);
    }
    // The total is the result length and not the number of rows read, so missing rows lower the
    // share that is right.
    std::string summary = "Summary: " + std::to_string(right) + " of " + std::to_string(answers.resultLength) +
                          " rows right";
    if (slips > 0) {
        summary += " (" + std::to_string(slips) + " with a rounding slip)";
    }
    if (following > 0) {
        summary += ", " + std::to_string(following) + " following through";
    }
    summary += mistakes == 0 ? "; no mistake.\n"
                             : "; " + std::to_string(mistakes) + (mistakes == 1 ? " mistake" : " mistakes") +
                                   ", the first at " + firstMistake + ".\n";
    print(summary);
    // Flushed before the status is returned, while the failure handler is still there to turn a
    // failed write into trouble.
    flushOutput(out);
    return mistakes == 0 ? 0 : 1;
}
