// orbel-encode: makes an exercise for orbel from a message. For the message
// (BITS) and p(0) (P0) it prints the model lines and one trace row per
// symbol as orbel prints them, the interval at the end with its information
// content, and the codes that orbel decodes to the message, each checked by
// running the decoder on it; --answers prints only orbel's four answers.
//
// Exit status: 0 the exercise is made; 1 the output could not be written or
// the message not read; 2 a usage error; 3 no code that orbel can be given
// names the whole message (the longest leading part that has one is named).
#include "exercise.h"
#include "message.h"
#include "picture.h"

#include "failure_line.h"
#include "integer_text.h"
#include "model_lines.h"
#include "number_reader.h"
#include "output.h"
#include "platform.h"
#include "stream_io.h"
#include "trace_printer.h"
#include "trace_row.h"
#include "decoder.h"
#include "format_fixed.h"

#include <cmath>
#include <cstdint>
#include <cstdio> // stdout for isTerminal
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace orbel;

constexpr char kProgram[] = "orbel-encode";

constexpr char kHelp[] =
    "Usage: orbel-encode [--answers] [--picture FILE.svg [--steps FROM-TO]] BITS P0\n"
    "Makes an exercise for orbel: the trace of the message BITS under p(0) = P0,\n"
    "as orbel prints it, and the codes that orbel decodes to the message, each\n"
    "checked by running the decoder on it.\n"
    "\n"
    "  BITS       the message, the characters 0 and 1 (- reads them from standard\n"
    "             input, where blanks and line ends between them are skipped)\n"
    "  P0         p(0), a number between 0 and 1 written as orbel reads it, with\n"
    "             the point as the decimal separator (0.6, .25, 1e-3)\n"
    "  --answers  print only orbel's four answers (x, x length, result length,\n"
    "             p(0)), one per line, for the shortest code:\n"
    "             orbel-encode --answers 01001 0.6 | orbel\n"
    "  --picture FILE.svg\n"
    "             also write a picture of the intervals (SVG), of the first 64\n"
    "             steps or of those --steps names\n"
    "  --steps FROM-TO\n"
    "             the steps the picture shows, FROM to TO (at most 300 of them)\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "\n"
    "Exit status: 0 the exercise is made; 1 the output or the picture could not\n"
    "be written or the message not read; 2 a usage error; 3 no code that orbel\n"
    "can be given names the whole message (the longest leading part that has one\n"
    "is named).\n";

constexpr char kVersion[] = "orbel-encode " ORBEL_VERSION "\n";

// The program's output, in static storage (64 KiB), and the trace writer.
struct EncodeState {
    Output out;
    Output picture;
    const char* picturePath;
    TraceRowWriter rows;
};

EncodeState& state()
{
    static EncodeState s;
    return s;
}

void writeError(const char* text)
{
    writeAll(2, text, std::strlen(text));
}

// A usage error: one line on standard error, status 2.
[[noreturn]] void usageError(const std::string& what)
{
    const std::string line = std::string(kProgram) + ": " + what + "\n";
    writeError(line.c_str());
    std::exit(2);
}

// A stream that failed for real ends the program with status 1.
[[noreturn]] void endOnStreamFailure(const char* what, int error)
{
    orbel::endOnStreamFailure(kProgram, what, error, 1);
}

void onOutputFailure(int error)
{
    endOnOutputFailure(kProgram, error, 1);
}

void onPictureFailure(int error)
{
    endOnStreamFailure((std::string("write the picture ") + state().picturePath).c_str(), error);
}

void print(Output& out, const std::string& text)
{
    writeOutput(out, text.data(), text.size());
}

std::string integerText(std::int32_t value)
{
    char text[kIntegerTextCapacity];
    return std::string(text, formatInteger(value, text));
}

// A figure by orbel's rule, with `decimals` decimals.
std::string fixedText(double value, int decimals)
{
    char text[kFixedTextCapacity];
    return std::string(text, formatFixed(value, decimals, text));
}

// The message's symbols, from the argument or standard input. Usage errors
// end the program.
Message readMessage(const char* argument)
{
    constexpr std::int32_t kLongest = std::numeric_limits<std::int32_t>::max();
    Message message;
    if (std::strcmp(argument, "-") != 0) {
        for (const char* c = argument; *c != '\0'; ++c) {
            if (*c != '0' && *c != '1') {
                usageError("BITS must be the characters 0 and 1 alone, such as 01001 (a '" + std::string(1, *c) +
                           "' at character " + std::to_string(c - argument + 1) + ")");
            }
            appendSymbol(message, *c - '0');
        }
    } else {
        // Read in blocks: a message may be long.
        static char block[65536];
        constexpr unsigned char kByteOrderMark[3] = {0xEF, 0xBB, 0xBF};
        bool markSoFar = true; // every byte so far was the mark's
        std::int64_t at = 0;
        for (;;) {
            int error = 0;
            const long got = readSome(0, block, sizeof block, error);
            if (got == 0) {
                break;
            }
            if (got < 0) {
                endOnStreamFailure("read the message", error);
            }
            for (long i = 0; i < got; ++i) {
                const char byte = block[i];
                ++at;
                // A UTF-8 byte-order mark at the start (Notepad writes one)
                // is passed over; a part of one is no bit.
                if (at <= 3 && markSoFar && static_cast<unsigned char>(byte) == kByteOrderMark[at - 1]) {
                    continue;
                }
                if (markSoFar && at > 1 && at <= 3) {
                    usageError("the message on standard input must be the characters 0 and 1 alone (byte 1 is "
                               "another)");
                }
                markSoFar = false;
                if (byte == '0' || byte == '1') {
                    if (message.length == kLongest) {
                        usageError("the message on standard input is longer than orbel's result length can be, "
                                   "2147483647 symbols");
                    }
                    appendSymbol(message, byte - '0');
                } else if (byte != ' ' && byte != '\t' && byte != '\n' && byte != '\r') {
                    usageError("the message on standard input must be the characters 0 and 1 alone (byte " +
                               std::to_string(at) + " is another)");
                }
            }
        }
    }
    if (message.length == 0) {
        usageError("BITS must hold at least one symbol, such as 01001");
    }
    return message;
}

// A code as orbel's answers give it, with its fraction exactly and as
// orbel's F line shows it.
// Where the six decimals show 1 for an F below 1, or 0 for one above 0,
// that is said; and x length 0, no bits at all, is said for what it is.
std::string codeText(const Code& code)
{
    const double F = codeFraction(code.x, code.length);
    const std::string shown = fixedText(F, 6);
    const std::string side = shown == "1.000000" && F < 1.0   ? ", just below 1"
                             : shown == "0.000000" && F > 0.0 ? ", just above 0"
                                                              : "";
    const std::string none = code.length == 0 ? "; no bits at all: F = 0, and a boundary at or above F decodes 0"
                                              : "";
    return "x = " + integerText(code.x) + ", x length = " + integerText(code.length) + " (F = " +
           integerText(code.x) + "/2^" + integerText(code.length) + " = " + shown + side + none + ")";
}

// The bits a code of the message needs, as the textbook counts them, for
// the message of the report.
std::string bitsNeededText(const CodeInterval& interval)
{
    const int bits = bitsNeeded(interval);
    return bits == 0 ? "more than 1074" : "about " + integerText(bits);
}

} // namespace

int main(int argc, char** argv)
{
    prepareCommandLine();
    endOnMemoryExhaustion(kProgram, 1);
    bool answersOnly = false;
    const char* picturePath = nullptr;
    const char* stepsText = nullptr;
    const char* operands[2] = {nullptr, nullptr};
    int operandCount = 0;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (!optionsEnded && (a == "--help" || a == "--version")) {
            const std::string text = a == "--help" ? kHelp : kVersion;
            writeStandardOutput(kProgram, text.data(), text.size(), 1);
            return 0;
        }
        if (!optionsEnded && a == "--answers") {
            answersOnly = true;
        } else if (!optionsEnded && (a == "--picture" || a == "--steps")) {
            if (i + 1 == argc) {
                usageError(a + " needs its value (" + (a == "--picture" ? "FILE.svg" : "FROM-TO") + ")");
            }
            (a == "--picture" ? picturePath : stepsText) = argv[++i];
        } else if (!optionsEnded && a.rfind("--picture=", 0) == 0) {
            picturePath = argv[i] + 10;
        } else if (!optionsEnded && a.rfind("--steps=", 0) == 0) {
            stepsText = argv[i] + 8;
        } else if (!optionsEnded && a == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && a.size() > 1 && a[0] == '-' && a != "-" &&
                   !(a[1] == '.' || (a[1] >= '0' && a[1] <= '9'))) {
            usageError("unknown option '" + a + "'");
        } else if (operandCount == 2) {
            usageError("too many operands: BITS and P0 are all it takes");
        } else {
            operands[operandCount++] = argv[i];
        }
    }
    if (operandCount < 2) {
        usageError(std::string(operandCount == 0 ? "BITS and P0 are missing" : "P0 is missing") +
                   " (orbel-encode [--answers] BITS P0; --help says more)");
    }
    double p0 = 0.0;
    if (!readWholeReal(operands[1], p0) || !(p0 > 0.0 && p0 < 1.0)) {
        const bool comma = std::strchr(operands[1], ',') != nullptr;
        // A text that reads as the double 0 or 1 without being 0 or 1 is said so.
        const bool rounds = (p0 == 0.0 || p0 == 1.0) && std::strcmp(operands[1], "0") != 0 &&
                            std::strcmp(operands[1], "1") != 0 && readWholeReal(operands[1], p0);
        usageError(std::string("P0 must be a number above 0 and below 1, such as 0.6") +
                   (comma ? ", written with a point, as orbel reads it" : "") + " (not '" + operands[1] + "'" +
                   (rounds ? std::string(", which reads as the double ") + (p0 == 0.0 ? "0" : "1") : "") + ")");
    }
    if (stepsText != nullptr && picturePath == nullptr) {
        usageError("--steps names the steps of a picture: give --picture FILE.svg too");
    }
    if (picturePath != nullptr && *picturePath == '\0') {
        usageError("--picture needs a file name, such as intervals.svg");
    }
    // The steps the picture shows: the first 64, or those --steps names
    // (checked against the message's length once it is read).
    long long from = 1;
    long long to = 64;
    if (stepsText != nullptr) {
        char rest = 0;
        if (std::sscanf(stepsText, "%lld-%lld%c", &from, &to, &rest) != 2 || from < 1 || to < from ||
            std::strspn(stepsText, "0123456789-") != std::strlen(stepsText)) {
            usageError(std::string("--steps must be FROM-TO, two step numbers from 1 up, such as 1-20 (not '") +
                       stepsText + "')");
        }
        if (to - from + 1 > kMostPictureSteps) {
            usageError("--steps " + std::string(stepsText) + " names more steps than a picture shows, 300");
        }
    }
    const Message message = readMessage(operands[0]);
    const std::int32_t length = message.length;
    if (stepsText != nullptr && to > length) {
        usageError("--steps " + std::string(stepsText) + " goes past the message's last step, " +
                   integerText(length));
    }
    const auto firstDrawn = static_cast<std::int32_t>(from);
    const auto lastDrawn = static_cast<std::int32_t>(to < length ? to : length);
    std::vector<PictureStep> drawn;
    // The picture's file is opened before anything is printed: one that
    // cannot be made ends the run at once.
    int pictureFd = -1;
    if (picturePath != nullptr) {
        state().picturePath = picturePath;
        int error = 0;
        pictureFd = createFile(picturePath, error);
        if (pictureFd < 0) {
            onPictureFailure(error);
        }
    }

    Output& out = state().out;
    openOutput(out, 1, isTerminal(stdout));
    setOutputFailureHandler(out, onOutputFailure);
    TraceRowWriter& rows = state().rows;
    startTraceRows(rows);

    Encoding e = startEncoding(p0);
    if (!answersOnly) {
        print(out, "Message: " + integerText(length) + (length == 1 ? " symbol" : " symbols") + ", p(0) = " +
                       operands[1] + "\n");
        FigureLine lines[kModelLineCount];
        modelLines(e.model, lines);
        for (const FigureLine& line : lines) {
            commitOutput(out, writeFigureLine(line, reserveOutput(out, kFigureLineCapacity)));
        }
    }
    // The symbols are taken 64 at a time, and their rows written by the batch
    // writer that orbel's trace to a file takes.
    StepBatch batch{};
    double boundaries[kStepBatchCapacity];
    for (std::int32_t at = 0; at < length; at += kStepBatchCapacity) {
        const int count = length - at < kStepBatchCapacity ? static_cast<int>(length - at) : kStepBatchCapacity;
        const CodeInterval before = e.interval;
        encodeBatch(e, symbolsAt(message, at, count), count, batch, boundaries);
        if (picturePath != nullptr && at + count >= firstDrawn && at < lastDrawn) {
            for (int i = 0; i < count; ++i) {
                const std::int32_t step = at + i + 1;
                if (step >= firstDrawn && step <= lastDrawn) {
                    const int symbol = static_cast<int>((batch.symbols >> i) & 1u);
                    drawn.push_back(PictureStep{DecodeStep{step, symbol, batch.low[i], batch.width[i]},
                                                i == 0 ? before.low : batch.low[i - 1],
                                                i == 0 ? before.width : batch.width[i - 1], boundaries[i]});
                }
            }
        }
        if (!answersOnly) {
            printTraceBatch(rows, at + 1, batch, out);
        }
    }
    if (!answersOnly) {
        print(out, "Interval at the end: low " + fixedText(e.interval.low, 8) + ", width " +
                       fixedText(e.interval.width, 8) + "\n");
        const double information = -std::log2(e.interval.width);
        print(out, "Information content: " +
                       (std::isfinite(information) ? fixedText(information, 3) + " bits"
                                                   : std::string("more than 1074 bits")) +
                       " (-log2 of the width, a derived figure)\n");
    }

    // The whole message has a code only where its last step has one.
    const bool whole = e.codedSteps == length;
    std::int32_t differs = whole ? firstDifference(e.model, e.code, message) : 0;
    // The picture is written once standard output holds all it will: a
    // picture that cannot be written leaves the report whole.
    const auto writePictureFile = [&] {
        if (picturePath == nullptr) {
            return;
        }
        PictureTitle title{operands[1], length, whole && differs == 0, e.code, ""};
        if (firstDrawn != 1 || lastDrawn != length) {
            title.rangeNote = "Steps " + integerText(firstDrawn) + " to " + integerText(lastDrawn) + " of " +
                              integerText(length) +
                              (stepsText == nullptr ? " (--steps FROM-TO draws others)." : ".");
        }
        Output& picture = state().picture;
        openOutput(picture, pictureFd, false);
        setOutputFailureHandler(picture, onPictureFailure);
        writePicture(picture, title, drawn);
        flushOutput(picture);
        if (const int closeError = closeFile(pictureFd)) {
            onPictureFailure(closeError);
        }
    };
    if (!whole || differs != 0) {
        flushOutput(out);
        writePictureFile();
        // Why the leading part that has a code ends where it does.
        const std::int32_t next = e.codedSteps + 1;
        std::string why;
        if (differs != 0) {
            why = "the shortest code found, " + codeText(e.code) + ", decodes another symbol at step " +
                  integerText(differs);
        } else if (e.emptyAt == next) {
            why = "no code fraction decodes to the first " + integerText(next) +
                  " symbols: after step " + integerText(next) + " the doubles no longer tell them apart";
        } else {
            why = "the first " + integerText(next) + (next == 1 ? " symbol has" : " symbols have") +
                  " no code that orbel's x holds (at most 31 significant bits, F below 1); the message needs " +
                  bitsNeededText(e.interval) + " bits";
        }
        if (e.settledAt != 0 && e.settledAt <= next) {
            why += " (from step " + integerText(e.settledAt) + " on the width no longer changes)";
        }
        std::string part;
        if (e.codedSteps > 0 && differs == 0) {
            part = "; its first " + integerText(e.codedSteps) + (e.codedSteps == 1 ? " symbol" : " symbols") +
                   " can be set as an exercise: " + codeText(e.code);
        }
        writeError((std::string(kProgram) + ": " + why + part + "\n").c_str());
        return 3;
    }

    if (answersOnly) {
        print(out, integerText(e.code.x) + "\n" + integerText(e.code.length) + "\n" + integerText(length) + "\n" +
                       operands[1] + "\n");
        flushOutput(out);
        writePictureFile();
        return 0;
    }
    print(out, "Shortest code: " + codeText(e.code) + ": orbel decodes the message from it\n");
    Code textbook{};
    std::string textbookLine = "Textbook code (ceil(I) + 1 bits, the lower end rounded up): ";
    if (!(e.interval.width > 0.0)) {
        textbookLine += "none: the width is 0 in the doubles (it fell below the smallest they hold), so I and "
                        "ceil(I) + 1 have no value";
    } else if (!textbookCode(e.interval, textbook)) {
        textbookLine += "x would need more than 31 significant bits, more than orbel's x holds";
    } else {
        textbookLine += codeText(textbook);
        const std::int32_t at = firstDifference(e.model, textbook, message);
        textbookLine += at == 0 ? ": orbel decodes the message from it"
                                : ": orbel decodes another symbol from it at step " + integerText(at) +
                                      " (a boundary equal to F decodes 0, and the doubles round)";
    }
    print(out, textbookLine + "\n");
    print(out, "Answers to orbel's prompts (the shortest code): " + integerText(e.code.x) + " " +
                   integerText(e.code.length) + " " + integerText(length) + " " + operands[1] + "\n");
    flushOutput(out);
    writePictureFile();
    return 0;
}
