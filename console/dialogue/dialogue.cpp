#include "dialogue.h"

#include "failure_line.h"
#include "input.h"
#include "integer_text.h"
#include "key_wait.h"
#include "model_lines.h"
#include "number_reader.h"
#include "output.h"
#include "platform.h"
#include "stream_io.h"
#include "symbol_runs.h"
#include "trace_printer.h"
#include "trace_row.h"
#include "decode_runs.h"
#include "decoder.h"

#include <cstdio> // stdin, stdout for isTerminal

namespace orbel {

namespace {

constexpr char kBanner[] = "Orbel 1.0 - binary arithmetic decoder\n";
constexpr char kExpectInteger[] = "Please enter a whole decimal number, such as 27.\n";
constexpr char kExpectReal[] = "Please enter a decimal number, such as 0.6.\n";
constexpr char kOutOfRange[] = "Please enter a whole number from -2147483648 to 2147483647.\n";

// The key wait of the dialogue under way, for a run that ends early.
void (*g_keyWait)() = nullptr;

// The four numbers read at the prompts. Every field starts at 0 and is
// written only by its own successful read.
struct DialogueInput {
    std::int32_t x;
    std::int32_t xLength;
    std::int32_t resultLength;
    double p0;
};

// The dialogue's buffers, the record of symbol runs and the trace's writer,
// nearly 100 KiB in all, in static storage: they have no place on a stack
// that may be small.
struct DialogueState {
    Output out;
    Input in;
    SymbolRuns runs;
    TraceRowWriter rows;
};

DialogueState& dialogueState()
{
    static DialogueState state;
    return state;
}

// Ends the run after a stream failed for real: "orbel: cannot <what>: <the
// system's reason>" on standard error, status 1 (see endAfterFailure).
[[noreturn]] void endOnStreamFailure(const char* what, int error)
{
    char line[kFailureLineCapacity];
    const std::size_t size = makeFailureLine("orbel", what, error, line);
    // The output shows only where it is a terminal, and there the cursor
    // stands after what it last printed: after a prompt, say, where a read
    // fails. (Where the output goes elsewhere, the terminal shows only the
    // answers typed there, each line ended by its Enter.)
    const Output& out = dialogueState().out;
    endAfterFailure(line, size, out.interactive && !out.endsLine, g_keyWait);
}

// A write of the dialogue's output failed for real: nothing more is read or
// decoded. A reader that went away is no failure of the tool's.
void onOutputFailure(int error)
{
    if (isClosedPipe(error)) {
        endAfterClosedPipe();
    }
    endOnStreamFailure("write the output", error);
}

void print(Output& out, const char* text)
{
    writeOutput(out, text);
    endPrint(out);
}

// Prints `prompt` and reads a number into `field`, asking again while the
// answer is no number or out of range. At the end of the input the field
// keeps its value and the dialogue goes on; where reading `input` failed
// for real, the run ends.
template <class T, class Read>
void ask(Output& out, const Input& input, InputCursor& in, const char* prompt, const char* expected, T& field,
         Read read)
{
    for (;;) {
        print(out, prompt);
        // What was printed so far reaches the stream before the tool waits
        // for an answer: a run ended at a prompt (Ctrl+C, say) keeps it.
        flushOutput(out);
        T value{};
        const ReadResult r = read(in, value);
        if (r == ReadResult::number) {
            field = value;
            return;
        }
        if (r == ReadResult::endOfInput) {
            if (input.failed) {
                endOnStreamFailure("read the answers", input.error);
            }
            return;
        }
        dropRestOfLine(in);
        print(out, r == ReadResult::outOfRange ? kOutOfRange : expected);
    }
}

void printFigureLine(Output& out, const FigureLine& line)
{
    commitOutput(out, writeFigureLine(line, reserveOutput(out, kFigureLineCapacity)));
    endPrint(out);
}

} // namespace

std::int32_t runDialogueOn(const DialogueStreams& streams, void (*keyWait)())
{
    DialogueState& state = dialogueState();
    Output& out = state.out;
    Input& input = state.in;
    g_keyWait = keyWait;
    openOutput(out, streams.output, streams.outputIsTerminal);
    setOutputFailureHandler(out, onOutputFailure);
    openInput(input, streams.input, streams.inputIsTerminal);
    InputCursor in = makeInputCursor(inputSource(input));

    print(out, kBanner);
    DialogueInput d{0, 0, 0, 0.0};
    ask(out, input, in, "Input x (dec): ", kExpectInteger, d.x, readInteger);
    ask(out, input, in, "Input x length (dec): ", kExpectInteger, d.xLength, readInteger);
    ask(out, input, in, "Input result length (dec): ", kExpectInteger, d.resultLength, readInteger);
    ask(out, input, in, "Input p(0): ", kExpectReal, d.p0, readReal);

    const SourceModel model = makeModel(d.p0);
    FigureLine lines[kModelLineCount];
    modelLines(model, lines);
    for (const FigureLine& line : lines) {
        printFigureLine(out, line);
    }
    const double F = codeFraction(d.x, d.xLength);
    printFigureLine(out, fractionLine(F));

    // One trace row per step, the symbols recorded as they go by, as runs of
    // equal symbols, for the bits line. On a terminal each row is on the
    // screen before the next step is taken: the steps come from
    // decodeSymbols, whose next step begins only once the row is printed.
    // Elsewhere the rows go into the buffer anyway: the steps are taken and
    // their rows written in batches, and the steps after the interval has
    // settled are written as one stretch.
    TraceRowWriter& rows = state.rows;
    startTraceRows(rows);
    SymbolRuns& runs = state.runs;
    startSymbolRuns(runs);
    const ResultWord result =
        out.interactive ? decodeSymbols(model, F, d.resultLength,
                                        [&out, &rows, &runs](const DecodeStep& step) {
                                            printTraceRow(rows, step, out);
                                            addSymbols(runs, step.symbol, 1);
                                        })
                        : decodeSymbolsInBatches(
                              model, F, d.resultLength, kStepBatchCapacity,
                              [&out, &rows, &runs](std::int32_t firstStep, const StepBatch& batch) {
                                  printTraceBatch(rows, firstStep, batch, out);
                                  addSymbolBatch(runs, batch.symbols, batch.count);
                              },
                              [&out, &rows, &runs](const DecodeStep& first, std::int32_t count) {
                                  printRepeatedTraceRows(rows, first, count, out);
                                  addSymbols(runs, first.symbol, static_cast<std::uint32_t>(count));
                              });
    if (result.count != d.resultLength) {
        print(out, "Decoding error!\n");
    }
    writeOutput(out, "Result: Length: ");
    char* count = reserveOutput(out, kIntegerTextCapacity);
    commitOutput(out, count + formatInteger(result.count, count));
    print(out, "; Bits:\n");

    printBitsLine(out, runs, model, F, result.count);
    flushOutput(out);

    keyWait();
    return 0;
}

std::int32_t runDialogue()
{
    return runDialogueOn(DialogueStreams{0, isTerminal(stdin), 1, isTerminal(stdout)}, waitForKey);
}

} // namespace orbel
