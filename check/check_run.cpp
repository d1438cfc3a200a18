#include "check_run.h"

#include "bits_check.h"
#include "table_lines.h"

#include "integer_text.h"
#include "number_reader.h"

#include <algorithm>
#include <cassert>
#include <cstring>

namespace orbel {

namespace {

// A whole number as orbel's prompts take it.
ReadResult readWhole(const char* text, std::size_t size, std::int32_t& value)
{
    // The common form at once: up to nine digits.
    if (size > 0 && size <= 9) {
        std::int32_t v = 0;
        std::size_t i = 0;
        for (; i < size && text[i] >= '0' && text[i] <= '9'; ++i) {
            v = v * 10 + (text[i] - '0');
        }
        if (i == size) {
            value = v;
            return ReadResult::number;
        }
    }
    const std::string z(text, size);
    return z.find('\0') != std::string::npos ? ReadResult::notANumber : readWholeInteger(z.c_str(), value);
}

// The symbols written, a bit a step, for the first kKeptSymbols steps.
void keepSymbol(CheckRun& run, std::int64_t step, int symbol)
{
    if (step <= kKeptSymbols) {
        setStepSymbol(run.written, step, symbol);
    }
}

struct Tally {
    std::int64_t right;
    std::int64_t slips;
    std::int64_t following;
    std::int64_t mistakes;
    std::string firstMistake;
};

struct Report {
    Output& out;
    Tally tally;
};

void print(Output& out, const std::string& text)
{
    writeOutput(out, text.data(), text.size());
}

// "Step N: right", the common line, without building a string, with the
// step's digits given (at most kIntegerTextCapacity of them).
void printRight(Output& out, const char* digits, std::size_t size)
{
    assert(size <= kIntegerTextCapacity);
    char* at = reserveOutput(out, 64);
    std::memcpy(at, "Step ", 5);
    std::memcpy(at + 5, digits, size);
    std::memcpy(at + 5 + size, ": right\n", 8);
    commitOutput(out, at + 5 + size + 8);
}

void printRight(Output& out, std::int64_t step)
{
    char digits[kIntegerTextCapacity];
    printRight(out, digits, formatInteger(static_cast<std::int32_t>(step), digits));
}

// One verdict written, and counted where it is a row's.
void report(Report& r, const std::string& what, const RowVerdict& v, bool isRow)
{
    Tally& t = r.tally;
    switch (v.verdict) {
    case Verdict::right:
        t.right += isRow ? 1 : 0;
        print(r.out, what + ": right\n");
        return;
    case Verdict::slip:
        t.right += isRow ? 1 : 0;
        t.slips += isRow ? 1 : 0;
        print(r.out, what + ": right, " + v.why + "\n");
        return;
    case Verdict::followsThrough:
        t.following += isRow ? 1 : 0;
        print(r.out, what + ": " + v.why + "\n");
        return;
    case Verdict::mistake:
        t.mistakes += 1;
        if (t.firstMistake.empty()) {
            t.firstMistake = what == "Bits" ? std::string("the bits")
                                            : "step" + what.substr(4) + " (" + std::string(v.entry) + ")";
        }
        print(r.out, what == "Bits" ? "Bits: a mistake: " + v.why + "\n"
                                    : what + ": a mistake in " + v.entry + ": " + v.why + "\n");
        return;
    }
}

// "1 step", "5 steps".
std::string counted(std::int64_t n, const char* noun)
{
    return std::to_string(n) + " " + noun + (n == 1 ? "" : "s");
}

std::string stepName(std::int64_t step)
{
    return "Step " + std::to_string(step);
}

struct Run {
    CheckRun& run;
    const std::string& source;
    Report report;
};

std::string at(const Run& r)
{
    return r.source + ": line " + std::to_string(r.run.reader.lineNumber) + ": ";
}

CheckResult trouble(const Run& r, const std::string& what)
{
    return CheckResult{2, at(r) + what, false, 0};
}

// The same at an earlier line.
CheckResult troubleAt(const Run& r, std::uint64_t line, const std::string& what)
{
    return CheckResult{2, r.source + ": line " + std::to_string(line) + ": " + what, false, 0};
}

CheckResult readFailure(const Run& r)
{
    return CheckResult{2, "", true, r.run.reader.error};
}

// Whether the line is one that is no row, answers or bits: passed over with
// a note (a comment; a header of words alone; after the answers, one of
// orbel's own lines), or trouble (a file of another encoding; a line that
// begins with a word and holds figures, which may be labelled answers,
// rows or bits that would otherwise go unchecked). `passed` says whether
// it was passed over.
CheckResult passOver(Run& r, const Fields& f, bool afterAnswers, bool& passed)
{
    passed = false;
    const TableReader& reader = r.run.reader;
    if (std::memchr(reader.line, '\0', reader.lineSize) != nullptr || (reader.utf16 && reader.lineNumber == 1)) {
        return trouble(r, std::string(reader.utf16 && reader.lineNumber == 1
                                          ? "the table is UTF-16 text (as PowerShell's > writes it)"
                                          : "a NUL byte: the table looks like UTF-16 text (as PowerShell's > "
                                            "writes it)") +
                              "; save it as UTF-8 or ANSI text (Out-File -Encoding utf8, or Notepad's Save as)");
    }
    const bool comment = isComment(f);
    if (!comment && !beginsWithLetter(f)) {
        return CheckResult{0, "", false, 0};
    }
    const char* end = f.count <= kMaxFields ? f.text[f.count - 1] + f.size[f.count - 1] : reader.line + reader.lineSize;
    const std::string text = quoted(f.text[0], static_cast<std::size_t>(end - f.text[0]));
    const bool figures = std::find_if(f.text[0], end, [](char c) { return c >= '0' && c <= '9'; }) != end;
    if (!comment && figures && isOrbelsOwnLine(f) && !afterAnswers) {
        return trouble(r, "this is orbel's own output, " + text +
                              "; the table begins with the four answers typed into orbel, such as 27 6 5 0.6");
    }
    if (!comment && figures && !isOrbelsOwnLine(f)) {
        return trouble(r, text + " begins with a word and holds figures: write the answers, the rows and the bits "
                                 "as numbers alone, such as 2 1 0.36 0.24 (a line of words alone is passed over)");
    }
    passed = true;
    print(r.report.out, "Note: line " + std::to_string(reader.lineNumber) + " is no row, and is passed over: " +
                            text + "\n");
    return CheckResult{0, "", false, 0};
}

// The answers: the first four entries of the table, over one line or more.
struct AnswersRead {
    bool ok;
    CheckResult trouble;
    TableAnswers answers;
    bool comma;
    std::string xText; // x as written
};

// The four answers, and an answer of each, as the messages name them.
constexpr const char* kAnswerNames[4] = {"x", "x length", "result length", "p(0)"};
constexpr const char* kAnswerExamples[4] = {"27", "6", "5", "0.6"};

constexpr char kAnswersExpected[] =
    "orbel's four answers, x, x length, result length and p(0), such as 27 6 5 0.6 (or one per line)";

AnswersRead readAnswers(Run& r)
{
    AnswersRead a{false, CheckResult{}, TableAnswers{}, false, std::string()};
    std::string entries[4];
    std::uint64_t lines[4] = {};
    int count = 0;
    TableReader& reader = r.run.reader;
    while (count < 4) {
        const LineStatus s = readLine(reader);
        if (s == LineStatus::failed) {
            a.trouble = readFailure(r);
            return a;
        }
        if (s == LineStatus::end) {
            a.trouble = CheckResult{2,
                                    r.source + (count == 0 ? ": empty; it should begin with " : ": it ends after " + std::to_string(count) + (count == 1 ? " answer" : " answers") + "; it should begin with ") +
                                        kAnswersExpected,
                                    false, 0};
            return a;
        }
        if (reader.lineContinues) {
            a.trouble = trouble(r, "longer than " + std::to_string(kLineCapacity) + " bytes; expected " +
                                       kAnswersExpected);
            return a;
        }
        const Fields f = fieldsOf(reader.line, reader.lineSize);
        if (f.count == 0) {
            continue;
        }
        if (count > 0 && beginsWithLetter(f) && !isComment(f)) {
            // Amid the answers, a word is an answer that is no number.
            const char* article = count == 1 || count == 2 ? "the " : "";
            a.trouble = trouble(r, std::string("expected ") + article + kAnswerNames[count] + ", such as " +
                                       kAnswerExamples[count] + "; found " + quoted(f.text[0], f.size[0]));
            return a;
        }
        bool passed = false;
        const CheckResult note = passOver(r, f, false, passed);
        if (note.status != 0) {
            a.trouble = note;
            return a;
        }
        if (passed) {
            continue;
        }
        const void* carriageReturn = std::memchr(reader.line, '\r', reader.lineSize);
        const int last = (f.count < kMaxFields ? f.count : kMaxFields) - 1;
        if (carriageReturn != nullptr && carriageReturn < static_cast<const void*>(f.text[last])) {
            a.trouble = trouble(r, "its lines end in a carriage return alone (as on old Macs): save the table with "
                                   "line feeds (LF or CR LF)");
            return a;
        }
        if (count + f.count > 4) {
            a.trouble = trouble(r, "expected " + std::string(kAnswersExpected) + "; found " +
                                       (f.count > kMaxFields ? "more than 8" : std::to_string(count + f.count)) +
                                       " entries");
            return a;
        }
        for (int i = 0; i < f.count; ++i) {
            lines[count] = reader.lineNumber;
            entries[count++] = fieldText(f, i);
        }
    }
    // The three whole numbers.
    std::int32_t* values[3] = {&a.answers.x, &a.answers.xLength, &a.answers.resultLength};
    for (int i = 0; i < 3; ++i) {
        const ReadResult w = readWhole(entries[i].data(), entries[i].size(), *values[i]);
        const std::string entry = std::string(kAnswerNames[i]) + " " + quoted(entries[i]);
        if (w == ReadResult::outOfRange) {
            a.trouble = troubleAt(r, lines[i],
                                  entry + " is out of orbel's range, a whole number from -2147483648 to 2147483647");
            return a;
        }
        if (w != ReadResult::number) {
            a.trouble = troubleAt(r, lines[i], entry + " is not a whole number, such as " + kAnswerExamples[i]);
            return a;
        }
    }
    if (a.answers.xLength < 0 || a.answers.xLength > kMaxCheckedXLength) {
        a.trouble = troubleAt(r, lines[1], "x length " + std::to_string(a.answers.xLength) + ": the check takes an x length from 0 to " + std::to_string(kMaxCheckedXLength));
        return a;
    }
    if (a.answers.resultLength < 0) {
        a.trouble = troubleAt(r, lines[2], "result length " + std::to_string(a.answers.resultLength) + ": a table has a result length of 0 or more");
        return a;
    }
    // p(0), as written and as orbel reads it.
    const std::string& p0 = entries[3];
    const DecimalRead exact = readDecimal(p0.data(), p0.size(), true);
    std::string point = p0;
    for (char& c : point) {
        c = c == ',' ? '.' : c;
    }
    double value = 0.0;
    if (exact.form == DecimalForm::tooManyDigits) {
        a.trouble = troubleAt(r, lines[3], "p(0) " + quoted(p0) + " has, written out, more than " + std::to_string(kMaxDecimalDigits) + " digits before or after the point, the most the check takes");
        return a;
    }
    if (exact.form != DecimalForm::number || point.find('\0') != std::string::npos ||
        !readWholeReal(point.c_str(), value)) {
        a.trouble = troubleAt(r, lines[3], "p(0) " + quoted(p0) + " is not a number, such as 0.6");
        return a;
    }
    if (!(value >= 0.0 && value <= 1.0)) {
        a.trouble = troubleAt(r, lines[3], "p(0) " + quoted(p0) + " is no probability: the check takes p(0) from 0 to 1");
        return a;
    }
    a.answers.p0 = value;
    a.answers.p0Exact = exact.value;
    a.answers.p0Text = p0;
    a.comma = exact.comma;
    a.xText = entries[0];
    a.ok = true;
    return a;
}

void printAnswers(Run& r, const AnswersRead& a, const TableCheck& check)
{
    Output& out = r.report.out;
    const TableAnswers& t = a.answers;
    const std::string F = exactDecimalText(check.exactF);
    print(out, "Answers: x = " + std::to_string(t.x) + ", x length = " + std::to_string(t.xLength) +
                   ", result length = " + std::to_string(t.resultLength) + ", p(0) = " + t.p0Text + "; F = " +
                   std::to_string(t.x) + "/2^" + std::to_string(t.xLength) + " = " + F + "\n");
    if (a.comma) {
        std::string point = t.p0Text;
        point[point.find(',')] = '.';
        const std::string before = t.p0Text.substr(0, t.p0Text.find(','));
        const bool digitBefore = before.find_first_of("0123456789") != std::string::npos;
        print(out, "Note: orbel itself reads p(0) with a point only: type " + point + " there, as " + t.p0Text +
                       (digitBefore ? " reads as " + before + "." : " is no number to it (it asks again).") + "\n");
    }
    const bool below = t.x < 0;
    const bool above = !below && t.xLength < 31 && t.x >= (std::int32_t{1} << t.xLength);
    if (below || above) {
        const bool binary = onlyBits(a.xText.data(), a.xText.size());
        print(out, "Note: x = " + std::to_string(t.x) + (below ? " is below 0" : " is not below 2^" + std::to_string(t.xLength)) +
                       ", so F = " + F + (below ? " is below 0" : " is not below 1") +
                       ", where no code lies: x is the code's value in decimal" +
                       (above && binary ? " (" + a.xText + " looks like binary)" : "") + ".\n");
    }
}

enum class RowForm { row,
                     bits,
                     passed };

struct RowRead {
    RowForm form;
    CheckResult trouble; // status 2 where the line cannot be read
    StudentRow row;
};

RowRead readRow(Run& r, const Fields& f)
{
    RowRead rr;
    rr.form = RowForm::row;
    rr.trouble = CheckResult{0, std::string(), false, 0};
    if (f.count != 4) {
        rr.trouble = trouble(r, "expected a row of four entries, the step, the symbol (0 or 1), low and width, "
                                "such as 2 1 0.36 0.24 (or, last, the bits, such as 01001); this line has " +
                                    (f.count > kMaxFields ? std::string("more than 8") : std::to_string(f.count)));
        return rr;
    }
    std::int32_t step = 0;
    const ReadResult s = readWhole(f.text[0], f.size[0], step);
    rr.row.symbol = 0;
    if (s == ReadResult::notANumber) {
        rr.trouble = trouble(r, "the step " + quoted(f.text[0], f.size[0]) + " is not a whole number, such as 2");
        return rr;
    }
    if (s != ReadResult::number || step < 0) {
        rr.trouble = trouble(r, "the step " + quoted(f.text[0], f.size[0]) + " is no step: steps go from 1 to 2147483647 (0 for the start)");
        return rr;
    }
    rr.row.step = step;
    if (f.size[1] != 1 || (f.text[1][0] != '0' && f.text[1][0] != '1')) {
        rr.trouble = trouble(r, "the symbol " + quoted(f.text[1], f.size[1]) + " is neither 0 nor 1");
        return rr;
    }
    rr.row.symbol = f.text[1][0] - '0';
    const char* names[2] = {"low", "width"};
    Figure* figures[2] = {&rr.row.low, &rr.row.width};
    for (int i = 0; i < 2; ++i) {
        FigureRead fr = readFigure(f.text[2 + i], f.size[2 + i]);
        if (fr.form == DecimalForm::notANumber) {
            // Perhaps with an exponent, as a program may print it (3.6e-01).
            const DecimalRead d = readDecimal(f.text[2 + i], f.size[2 + i], true);
            if (d.form != DecimalForm::notANumber) {
                fr.form = d.form;
                if (d.form == DecimalForm::number) {
                    fr.figure = figureOf(d.value, d.decimals);
                }
            }
        }
        if (fr.form == DecimalForm::tooManyDigits) {
            rr.trouble = trouble(r, std::string("the ") + names[i] + " " + quoted(f.text[2 + i], f.size[2 + i]) +
                                        " has more than " + std::to_string(kMaxDecimalDigits) +
                                        " digits before or after the point");
            return rr;
        }
        if (fr.form != DecimalForm::number) {
            rr.trouble = trouble(r, std::string("the ") + names[i] + " " + quoted(f.text[2 + i], f.size[2 + i]) +
                                        " is not a number, such as " + (i == 0 ? "0.36" : "0.24"));
            return rr;
        }
        *figures[i] = fr.figure;
    }
    return rr;
}

// A row found right by one of the quick checks, whose line begins with the
// step's digits as orbel writes them (after blanks): counted, said, its
// symbol kept.
void rightAtOnce(Run& r, CheckRun& run, const TableCheck& check, std::int64_t& lastStep)
{
    lastStep = check.orbelSteps;
    r.report.tally.right += 1;
    const TableReader& reader = run.reader;
    std::size_t start = 0;
    while (reader.line[start] < '0' || reader.line[start] > '9') {
        ++start;
    }
    std::size_t end = start;
    while (end < reader.lineSize && reader.line[end] >= '0' && reader.line[end] <= '9') {
        ++end;
    }
    printRight(r.report.out, reader.line + start, end - start);
    keepSymbol(run, lastStep, check.orbelSymbol);
}

} // namespace

CheckResult runTableCheck(CheckRun& run, BlockSource source, const std::string& sourceName, Output& out)
{
    openTableReader(run.reader, source);
    startTraceRows(run.rows);
    TableReader& reader = run.reader;
    Run r{run, sourceName, Report{out, Tally{}}};
    const AnswersRead a = readAnswers(r);
    if (!a.ok) {
        return a.trouble;
    }
    TableCheck check = startTableCheck(a.answers);
    printAnswers(r, a, check);

    const std::int64_t resultLength = a.answers.resultLength;
    std::int64_t lastStep = 0;
    bool beyond = false;    // a row past the result length was met
    bool startSeen = false; // a row of step 0
    std::uint64_t bitsLine = 0;
    BitsCheck bits{};
    for (;;) {
        const LineStatus s = readLine(reader);
        if (s == LineStatus::failed) {
            return readFailure(r);
        }
        if (s == LineStatus::end) {
            break;
        }
        // The common rows at once: orbel's own, and those written as orbel
        // writes its figures.
        const bool mayBeOrbels = bitsLine == 0 && !reader.lineContinues && !beyond && lastStep == check.orbelSteps;
        if (mayBeOrbels && checkOrbelsLine(check, run.rows, reader.line, reader.lineSize)) {
            rightAtOnce(r, run, check, lastStep);
            continue;
        }
        const Fields f = fieldsOf(reader.line, reader.lineSize);
        bool allBits = f.count > 0;
        for (int i = 0; i < f.count && i < kMaxFields; ++i) {
            allBits = allBits && onlyBits(f.text[i], f.size[i]);
        }
        if (reader.lineContinues && !(allBits && bitsLine == 0)) {
            // A line too long for a row: read to its end, it may be blanks
            // or a comment.
            bool blank = f.count == 0;
            const bool comment = !blank && isComment(f);
            const std::string start =
                blank ? std::string()
                      : quoted(f.text[0], static_cast<std::size_t>(reader.line + reader.lineSize - f.text[0]));
            while (reader.lineContinues) {
                if (readMoreOfLine(reader) == LineStatus::failed) {
                    return readFailure(r);
                }
                blank = blank && fieldsOf(reader.line, reader.lineSize).count == 0;
            }
            if (blank) {
                continue;
            }
            if (comment) {
                print(out, "Note: line " + std::to_string(reader.lineNumber) +
                               " is no row, and is passed over: " + start + "\n");
                continue;
            }
            return trouble(r, "longer than " + std::to_string(kLineCapacity) +
                                  " bytes, and not the bits: expected a row, such as 2 1 0.36 0.24");
        }
        if (f.count == 0) {
            continue;
        }
        if (mayBeOrbels && f.count == 4 &&
            checkOrbelsRow(check, run.rows,
                           RowFields{{f.text[0], f.text[1], f.text[2], f.text[3]},
                                     {f.size[0], f.size[1], f.size[2], f.size[3]}})) {
            rightAtOnce(r, run, check, lastStep);
            continue;
        }
        bool passed = false;
        const CheckResult note = passOver(r, f, true, passed);
        if (note.status != 0) {
            return note;
        }
        if (passed) {
            continue;
        }
        if (bitsLine != 0) {
            return trouble(r, "the bits (line " + std::to_string(bitsLine) +
                                  ") come last: nothing but blank lines may follow them");
        }
        // The bits: 0s and 1s (blanks between them are passed over), on a
        // line that is no row of four entries, or that comes after the last
        // row (where a row would be one too many).
        const bool bitsBegin =
            allBits && (f.count != 4 || reader.lineContinues || (resultLength > 0 && lastStep >= resultLength));
        if (bitsBegin) {
            bitsLine = reader.lineNumber;
            // The rows' symbols are known as far as they are kept.
            const std::int64_t written = lastStep < resultLength ? lastStep : resultLength;
            bits = startBitsCheck(check, run.written, written <= kKeptSymbols ? written : -1);
            addBits(bits, reader.line, reader.lineSize);
            while (reader.lineContinues && bits.badAt == 0) {
                const LineStatus more = readMoreOfLine(reader);
                if (more == LineStatus::failed) {
                    return readFailure(r);
                }
                addBits(bits, reader.line, reader.lineSize);
            }
            if (bits.badAt != 0) {
                return trouble(r, "the bits hold " + quoted(&bits.bad, 1) + " at place " +
                                      std::to_string(bits.badAt) + ": only 0 and 1, as in 01001");
            }
            continue;
        }
        const RowRead rr = readRow(r, f);
        if (rr.trouble.status != 0) {
            return rr.trouble;
        }
        const StudentRow& row = rr.row;
        if (row.step == 0 && lastStep == 0 && !startSeen) {
            // The start, written as a row of its own.
            startSeen = true;
            const RowVerdict v = checkStartRow(check, row);
            if (v.verdict == Verdict::right) {
                print(out, "Note: line " + std::to_string(reader.lineNumber) +
                               " is the start, low 0 and width 1, before step 1\n");
            } else {
                report(r.report, stepName(0), v, false);
            }
            continue;
        }
        if (row.step <= lastStep) {
            report(r.report, stepName(row.step),
                   RowVerdict{Verdict::mistake, "the table",
                              (row.step == lastStep ? "a second row for step " + std::to_string(row.step) +
                                                          " (the first is checked, this one is not)"
                                                    : "a row for step " + std::to_string(row.step) + " after step " +
                                                          std::to_string(lastStep) +
                                                          ": the steps go up one at a time (it is not checked)")},
                   false);
            continue;
        }
        if (row.step > resultLength) {
            if (!beyond) {
                report(r.report, stepName(row.step),
                       RowVerdict{Verdict::mistake, "the table's length",
                                  "orbel takes " + counted(resultLength, "step") +
                                      " (the result length), and stops there"},
                       false);
            }
            beyond = true;
            lastStep = row.step;
            continue;
        }
        if (row.step > lastStep + 1) {
            std::string missing = "no row for step";
            missing += row.step > lastStep + 2 ? "s " + std::to_string(lastStep + 1) + " to " +
                                                     std::to_string(row.step - 1)
                                               : " " + std::to_string(lastStep + 1);
            missing += " (the next rows are checked from orbel's figures before them)";
            report(r.report, stepName(lastStep + 1), RowVerdict{Verdict::mistake, "the table", missing}, false);
            skipMissingRows(check, row.step, run.written, kKeptSymbols);
        }
        const RowVerdict v = checkRow(check, row);
        if (v.verdict == Verdict::right) {
            r.report.tally.right += 1;
            printRight(out, row.step);
        } else {
            report(r.report, stepName(row.step), v, true);
        }
        keepSymbol(run, row.step, row.symbol);
        lastStep = row.step;
    }
    if (lastStep < resultLength) {
        report(r.report, stepName(lastStep + 1),
               RowVerdict{Verdict::mistake, "the table",
                          (lastStep == 0 ? std::string("it has no rows") : "it stops at step " + std::to_string(lastStep)) +
                              ", and orbel takes " + counted(resultLength, "step") + " (the result length)"},
               false);
    }
    if (bitsLine != 0) {
        report(r.report, "Bits", bitsVerdict(bits), false);
    }
    const Tally& t = r.report.tally;
    std::string summary =
        "Summary: " + std::to_string(t.right) + " of " + counted(resultLength, "row") + " right";
    if (t.slips > 0) {
        summary += " (" + std::to_string(t.slips) + " with a rounding slip)";
    }
    if (t.following > 0) {
        summary += ", " + std::to_string(t.following) + " following through";
    }
    summary += t.mistakes == 0 ? "; no mistake.\n"
                               : "; " + std::to_string(t.mistakes) + (t.mistakes == 1 ? " mistake" : " mistakes") +
                                     ", the first at " + t.firstMistake + ".\n";
    print(out, summary);
    // Status 0 only where every verdict is right or a slip.
    return CheckResult{t.mistakes == 0 && t.following == 0 ? 0 : 1, "", false, 0};
}

} // namespace orbel
