#include "table_check.h"

#include "decode_runs.h"

#include <cassert>
#include <cstring>

namespace orbel {

namespace {

// orbel prints its figures with this many decimals.
constexpr int kShownDecimals = 8;

// How a written figure stands against a value's figure at its decimals.
struct Match {
    int units;   // 0, 1, or 2 for two or more units of its last decimal away
    bool tooFew; // written with too few decimals to show the value
    int needed;  // ... which needs this many (kShownDecimals + 1: all of orbel's)
};

bool fits(const Match& m)
{
    return !m.tooFew && m.units <= 1;
}

Decimal one()
{
    return Decimal{false, "1", 0};
}

Decimal zero()
{
    return Decimal{false, "", 0};
}

int unitsBetween(const Figure& written, const Figure& figure)
{
    if (sameFigure(written, figure)) {
        return 0;
    }
    return unitsApart(decimalOf(written), decimalOf(figure), written.decimals);
}

// Against orbel's double. A figure with more decimals than orbel prints is
// compared rounded to orbel's 8: orbel shows no more of its double, whose
// digits past those, and those of the exact arithmetic of the rule, part
// from step to step.
Match matchOrbel(const Figure& written, double value)
{
    Match m{0, false, 0};
    if (written.decimals < kShownDecimals && value != 0.0) {
        m.needed = firstSignificantPlace(orbelFigure(value, kShownDecimals));
        m.tooFew = written.decimals < m.needed;
    }
    const Figure shown = orbelFigure(value, written.decimals);
    if (sameFigure(written, shown) || written.decimals <= kShownDecimals) {
        m.units = unitsBetween(written, shown);
        return m;
    }
    m.units = unitsApart(roundTo(decimalOf(written), kShownDecimals), decimalOf(orbelFigure(value, kShownDecimals)),
                         kShownDecimals);
    return m;
}

// Whether an exact value can be a written figure's: at most
// kMaxDecimalDigits whole digits.
bool figureSized(const Decimal& value)
{
    return static_cast<long>(value.digits.size()) - value.scale <= kMaxDecimalDigits;
}

// The place after the point of the first significant digit of an exact
// value rounded to `decimals` places, as firstSignificantPlace says it.
int firstPlaceOf(const Decimal& value, int decimals)
{
    const Decimal r = roundTo(value, decimals);
    if (r.digits.empty()) {
        return decimals + 1;
    }
    const long place = r.scale - static_cast<long>(r.digits.size()) + 1;
    return place <= 0 ? 0 : static_cast<int>(place);
}

// Against an exact value, the rule's from the student's row above.
Match matchExact(const Figure& written, const Decimal& value)
{
    Match m{0, false, 0};
    if (!figureSized(value)) {
        m.units = 2; // more whole digits than any figure written
        return m;
    }
    if (written.decimals < kShownDecimals && !value.digits.empty()) {
        m.needed = firstPlaceOf(value, kShownDecimals);
        m.tooFew = written.decimals < m.needed;
    }
    m.units = unitsApart(decimalOf(written), roundTo(value, written.decimals), written.decimals);
    return m;
}

// A figure's text without the zeros that end its decimals ("0.24" for
// 0.24000000), unless it shows only zeros.
std::string shortText(std::string text)
{
    const std::size_t point = text.find('.');
    if (point == std::string::npos || text.find_first_of("123456789") == std::string::npos) {
        return text;
    }
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

// orbel's value as a reader of its trace sees it: its figure at eight
// decimals (or the decimals written, where more), without the ending zeros;
// "0" for a zero.
std::string orbelValueText(double value, int decimals)
{
    if (value == 0.0) {
        return "0";
    }
    return shortText(figureText(orbelFigure(value, decimals > kShownDecimals ? decimals : kShownDecimals)));
}

std::string exactValueText(const Decimal& value, int decimals)
{
    if (value.digits.empty()) {
        return "0";
    }
    return shortText(decimalText(value, decimals > kShownDecimals ? decimals : kShownDecimals));
}

// orbel's figure at the decimals written where that shows its value, else
// its value as a reader of the trace sees it.
std::string orbelShownText(double value, int decimals)
{
    const Figure shown = orbelFigure(value, decimals);
    if (value != 0.0 && decimals < kShownDecimals &&
        decimals < firstSignificantPlace(orbelFigure(value, kShownDecimals))) {
        return orbelValueText(value, decimals);
    }
    return figureText(shown);
}

std::string decimalsWord(int n)
{
    return std::to_string(n) + (n == 1 ? " decimal" : " decimals");
}

std::string tooFewWhy(const char* whose, const char* name, const std::string& value, const Match& m,
                      const Figure& written)
{
    std::string need = m.needed > kShownDecimals ? "needs all " : "needs at least ";
    need += m.needed > kShownDecimals ? std::to_string(kShownDecimals) + " decimals that orbel prints"
                                      : decimalsWord(m.needed);
    return "too few decimals: you wrote " + figureText(written) + ", and " + whose + " " + name + " " + value + " " +
           need + " to be seen";
}

// A figure one unit off orbel's, and orbel's: at the decimals written, or
// where more than orbel prints, at orbel's 8.
std::string slipText(const char* name, const Figure& written, double value)
{
    if (written.decimals <= kShownDecimals) {
        return std::string(name) + " " + figureText(written) + " (orbel shows " +
               figureText(orbelFigure(value, written.decimals)) + ")";
    }
    return std::string(name) + " " + figureText(written) + ", " +
           decimalText(decimalOf(written), kShownDecimals) + " at 8 decimals (orbel shows " +
           figureText(orbelFigure(value, kShownDecimals)) + ")";
}

// What the rule makes from the row above, for the symbol written.
struct RuleRow {
    Decimal boundary;
    int symbol;   // the rule's own symbol, from the boundary and F
    Decimal low;  // for the symbol written
    Decimal part; // p of the symbol written
    Decimal width;
};

RuleRow ruleFrom(const TableCheck& c, const StudentRow& row)
{
    const Decimal aboveLow = decimalOf(c.previous.low);
    const Decimal aboveWidth = decimalOf(c.previous.width);
    const Decimal& p0 = c.answers.p0Exact;
    RuleRow r{};
    r.boundary = add(aboveLow, multiply(aboveWidth, p0));
    r.symbol = compare(r.boundary, c.exactF) >= 0 ? 0 : 1;
    r.low = row.symbol == 0 ? aboveLow : r.boundary;
    r.part = row.symbol == 0 ? p0 : subtract(one(), p0);
    r.width = multiply(aboveWidth, r.part);
    return r;
}

// The row above in `previous`, where it was orbel's as orbel prints it.
void keepOrbelsRow(TableCheck& c)
{
    if (c.previousIsOrbels) {
        c.previous = StudentRow{c.orbelSteps, c.orbelSymbol, orbelFigure(c.orbel.low, kShownDecimals),
                                orbelFigure(c.orbel.width, kShownDecimals)};
        c.previousIsOrbels = false;
    }
}

} // namespace

TableCheck startTableCheck(const TableAnswers& answers)
{
    assert(answers.xLength >= 0 && answers.xLength <= kMaxCheckedXLength);
    assert(answers.resultLength >= 0);
    assert(answers.p0 >= 0.0 && answers.p0 <= 1.0);
    TableCheck c{};
    c.answers = answers;
    c.model = makeModel(answers.p0);
    c.F = codeFraction(answers.x, answers.xLength);
    c.exactF = dyadicDecimal(answers.x, answers.xLength);
    c.orbel = CodeInterval{0.0, 1.0};
    c.previous = StudentRow{0, 0, figureOf(zero(), 0), figureOf(one(), 0)};
    c.onTrack = true;
    return c;
}

namespace {

// orbel's row of the next step, written once into c.orbelRow: its size
// without the line feed, 0 past the result length.
std::size_t nextOrbelRow(TableCheck& c, TraceRowWriter& rows)
{
    const std::int64_t step = c.orbelSteps + 1;
    if (step > c.answers.resultLength) {
        return 0;
    }
    if (c.nextStep != step) {
        c.next = c.orbel;
        c.nextSymbol = decodeStep(c.model, c.F, c.next);
        const char* end = writeTraceRow(
            rows, DecodeStep{static_cast<std::int32_t>(step), c.nextSymbol, c.next.low, c.next.width}, c.orbelRow);
        c.orbelRowSize = static_cast<std::size_t>(end - c.orbelRow) - 1;
        c.nextStep = step;
    }
    return c.orbelRowSize;
}

// The next step taken, its row right as orbel prints it.
void takeOrbelsRow(TableCheck& c)
{
    c.orbel = c.next;
    c.orbelSteps = c.nextStep;
    c.orbelSymbol = c.nextSymbol;
    c.previousIsOrbels = true;
    c.onTrack = true;
}

} // namespace

bool checkOrbelsLine(TableCheck& c, TraceRowWriter& rows, const char* line, std::size_t size)
{
    // A quick look first: orbel's rows have three blanks between the step
    // and the symbol.
    std::size_t at = 0;
    while (at < size && line[at] == ' ') {
        ++at;
    }
    while (at < size && line[at] >= '0' && line[at] <= '9') {
        ++at;
    }
    if (size < at + 4 || std::memcmp(line + at, "   ", 3) != 0 || line[at + 3] == ' ') {
        return false;
    }
    const std::size_t rowSize = nextOrbelRow(c, rows);
    if (rowSize == 0 || (size != rowSize && !(size == rowSize + 1 && line[rowSize] == '\r')) ||
        std::memcmp(line, c.orbelRow, rowSize) != 0) {
        return false;
    }
    takeOrbelsRow(c);
    return true;
}

bool checkOrbelsRow(TableCheck& c, TraceRowWriter& rows, const RowFields& row)
{
    const std::size_t rowSize = nextOrbelRow(c, rows);
    if (rowSize == 0 || row.size[1] != 1) {
        return false;
    }
    // orbel's row: the step (right-aligned, its digits without a blank),
    // kBeforeSymbol, the symbol, kBeforeValue, low, kBeforeValue, width. Each
    // entry is found where the one before it says.
    const char* text = c.orbelRow;
    std::size_t stepAt = 0;
    while (text[stepAt] == ' ') {
        ++stepAt;
    }
    const std::size_t symbolAt = stepAt + row.size[0] + kBeforeSymbolLength;
    const std::size_t lowAt = symbolAt + 1 + kBeforeValueLength;
    const std::size_t widthAt = lowAt + row.size[2] + kBeforeValueLength;
    if (widthAt + row.size[3] != rowSize || std::memcmp(text + stepAt, row.text[0], row.size[0]) != 0 ||
        text[stepAt + row.size[0]] != ' ' || text[symbolAt] != row.text[1][0] ||
        std::memcmp(text + lowAt, row.text[2], row.size[2]) != 0 || text[lowAt + row.size[2]] != ' ' ||
        std::memcmp(text + widthAt, row.text[3], row.size[3]) != 0) {
        return false;
    }
    takeOrbelsRow(c);
    return true;
}

RowVerdict checkStartRow(TableCheck& c, const StudentRow& row)
{
    assert(row.step == 0 && c.orbelSteps == 0 && c.previous.step == 0);
    if (compare(decimalOf(row.low), zero()) == 0 && compare(decimalOf(row.width), one()) == 0) {
        return RowVerdict{Verdict::right, "", ""};
    }
    c.previous = row;
    c.onTrack = false;
    return RowVerdict{Verdict::mistake, "the start",
                      "you wrote low " + figureText(row.low) + " and width " + figureText(row.width) +
                          "; before step 1 the interval is low 0 and width 1"};
}

RowVerdict checkRow(TableCheck& c, const StudentRow& row)
{
    keepOrbelsRow(c);
    assert(row.step == c.previous.step + 1 && row.step <= c.answers.resultLength);
    c.orbelSymbol = decodeStep(c.model, c.F, c.orbel);
    c.orbelSteps += 1;
    const Match low = matchOrbel(row.low, c.orbel.low);
    const Match width = matchOrbel(row.width, c.orbel.width);
    const bool symbolRight = row.symbol == c.orbelSymbol;

    if (symbolRight && fits(low) && fits(width)) {
        c.previous = row;
        c.onTrack = true;
        RowVerdict v{Verdict::right, "", ""};
        if (low.units == 1 || width.units == 1) {
            v.verdict = Verdict::slip;
            std::string slips;
            if (low.units == 1) {
                slips = slipText("low", row.low, c.orbel.low);
            }
            if (width.units == 1) {
                slips += (slips.empty() ? "" : " and ") + slipText("width", row.width, c.orbel.width);
            }
            v.why = "a rounding slip, one unit in the last decimal: " + slips;
        }
        return v;
    }

    // What the rule makes, exactly, from the row above as written.
    const StudentRow above = c.previous;
    const bool wasOnTrack = c.onTrack;
    const RuleRow rule = ruleFrom(c, row);
    const Match ownLow = matchExact(row.low, rule.low);
    const Match ownWidth = matchExact(row.width, rule.width);
    c.previous = row;
    c.onTrack = false;

    // The row above: the start, the student's own start (a row of step 0
    // that is not the start), or the student's row.
    const bool fromStart = above.step == 0 && wasOnTrack;
    const std::string aboveName = fromStart ? "the start" : above.step == 0 ? "your start"
                                                                            : "your row above";
    const std::string from = fromStart ? "the start, low 0 and width 1"
                                       : aboveName + ", low " + figureText(above.low) + " and width " +
                                             figureText(above.width);
    if (!wasOnTrack && (symbolRight || row.symbol == rule.symbol) && (fits(low) || fits(ownLow)) &&
        (fits(width) || fits(ownWidth))) {
        return RowVerdict{Verdict::followsThrough, "",
                          "follows through: it is what the rule makes from " + from + " (orbel shows symbol " +
                              std::to_string(c.orbelSymbol) + ", low " +
                              orbelShownText(c.orbel.low, row.low.decimals) + ", width " +
                              orbelShownText(c.orbel.width, row.width.decimals) + ")"};
    }

    // A mistake: in the first entry that is neither orbel's nor, after an
    // earlier mistake, what the rule makes from the row above.
    const std::string boundaryText = "the boundary is low + width x p(0) = " + figureText(above.low) + " + " +
                                     figureText(above.width) + " x " + c.answers.p0Text + " = " +
                                     exactDecimalText(rule.boundary);
    const std::string orbelSymbolText = std::to_string(c.orbelSymbol);
    if (!symbolRight && (wasOnTrack || row.symbol != rule.symbol)) {
        if (row.symbol == rule.symbol && fromStart) {
            // From the start, exactly: orbel's double of p(0) decided it.
            return RowVerdict{Verdict::mistake, "the symbol",
                              "from the start, the boundary 0 + 1 x " + c.answers.p0Text + " = " +
                                  exactDecimalText(rule.boundary) + " and F = " + exactDecimalText(c.exactF) +
                                  " are so close that orbel's doubles decide (its p(0) is the double nearest " +
                                  c.answers.p0Text + "): orbel's symbol is " + orbelSymbolText};
        }
        if (row.symbol == rule.symbol) {
            // On track, the student's own rounded figures decided it.
            const int decimals = above.low.decimals < above.width.decimals ? above.low.decimals : above.width.decimals;
            return RowVerdict{Verdict::mistake, "the symbol",
                              "your figures, rounded to " + decimalsWord(decimals) +
                                  ", cannot tell: the boundary from your row above, " + figureText(above.low) + " + " +
                                  figureText(above.width) + " x " + c.answers.p0Text + " = " +
                                  exactDecimalText(rule.boundary) + ", and F = " + exactDecimalText(c.exactF) +
                                  " differ by less than the rounding; carry more decimals (orbel's symbol is " +
                                  orbelSymbolText + ")"};
        }
        const int side = compare(c.exactF, rule.boundary);
        return RowVerdict{Verdict::mistake, "the symbol",
                          "from " + from + ", " + boundaryText + "; F = " + exactDecimalText(c.exactF) +
                              (side > 0   ? " lies above it, so the symbol is 1"
                               : side < 0 ? " lies below it, so the symbol is 0"
                                          : " equals it, and F at the boundary decodes 0 (symbol 0's part includes "
                                            "its upper end)")};
    }
    const std::string digit = std::to_string(row.symbol);
    const bool lowWrong = !fits(low) && (wasOnTrack || !fits(ownLow));
    const bool widthWrong = !fits(width) && (wasOnTrack || !fits(ownWidth));
    // Too few decimals first: such a figure matches too much to tell more.
    const auto tooFew = [&](const char* name, const Figure& written, double orbelValue, const Match& orbelMatch,
                            const Decimal& ruleValue, const Match& ruleMatch) {
        if (wasOnTrack || !ruleMatch.tooFew) {
            return tooFewWhy("orbel's", name, orbelValueText(orbelValue, written.decimals), orbelMatch, written);
        }
        return tooFewWhy("the rule's", name, exactValueText(ruleValue, written.decimals), ruleMatch, written);
    };
    if (lowWrong && (low.tooFew || (!wasOnTrack && ownLow.tooFew))) {
        return RowVerdict{Verdict::mistake, "low", tooFew("low", row.low, c.orbel.low, low, rule.low, ownLow)};
    }
    if (!lowWrong && widthWrong && (width.tooFew || (!wasOnTrack && ownWidth.tooFew))) {
        return RowVerdict{Verdict::mistake, "width",
                          tooFew("width", row.width, c.orbel.width, width, rule.width, ownWidth)};
    }
    // Low and width exchanged, or the upper end written for the width: the
    // figures are orbel's, in the wrong places.
    if (lowWrong && symbolRight && fits(matchOrbel(row.low, c.orbel.width)) &&
        fits(matchOrbel(row.width, c.orbel.low))) {
        return RowVerdict{Verdict::mistake, "low and width",
                          "they are exchanged: you wrote low " + figureText(row.low) + " and width " +
                              figureText(row.width) + ", and orbel's low is " +
                              orbelValueText(c.orbel.low, row.low.decimals) + " and its width " +
                              orbelValueText(c.orbel.width, row.width.decimals)};
    }
    if (!lowWrong && widthWrong && symbolRight && fits(low) && c.orbel.low != 0.0 &&
        matchOrbel(row.width, c.orbel.low + c.orbel.width).units == 0) {
        return RowVerdict{Verdict::mistake, "width",
                          "this looks like low and high: you wrote " + figureText(row.width) +
                              ", the interval's upper end, low + width, where orbel's rows give the width, " +
                              orbelValueText(c.orbel.width, row.width.decimals)};
    }
    const auto figureWhy = [&](const char* name, const Figure& written, double orbelValue, const Decimal& ruleValue,
                               const Match& ruleMatch, const std::string& how) {
        const std::string ruleFigure = decimalText(ruleValue, written.decimals);
        const std::string orbelShown = figureText(orbelFigure(orbelValue, written.decimals));
        if (wasOnTrack && above.step != 0 && fits(ruleMatch)) {
            return "you wrote " + figureText(written) + ", what the rule makes from your rounded row above, but " +
                   "orbel's " + name + " is " + orbelValueText(orbelValue, written.decimals) + ", " + orbelShown +
                   " at " + decimalsWord(written.decimals) +
                   ": the rounding of the rows above has carried on; carry more decimals";
        }
        return "you wrote " + figureText(written) + "; " + how + ruleFigure +
               (wasOnTrack && ruleFigure != orbelShown ? " (orbel shows " + orbelShown + ")" : std::string());
    };
    if (lowWrong) {
        const std::string how =
            row.symbol == 0
                ? "symbol 0 takes the lower part, so low stays that of " +
                      aboveName + ": "
                : "symbol 1 takes the upper part, from the boundary: " + boundaryText + ", so low is ";
        return RowVerdict{Verdict::mistake, "low", figureWhy("low", row.low, c.orbel.low, rule.low, ownLow, how)};
    }
    if (widthWrong) {
        const std::string how = "symbol " + digit + " takes p(" + digit + ") of the width: " + figureText(above.width) +
                                " x " + (row.symbol == 0 ? c.answers.p0Text : exactDecimalText(rule.part)) + " = " +
                                exactDecimalText(rule.width) + ", so width is ";
        return RowVerdict{Verdict::mistake, "width",
                          figureWhy("width", row.width, c.orbel.width, rule.width, ownWidth, how)};
    }
    // Not reached: on track, a row with every entry orbel's is right; after
    // a mistake, one with each entry orbel's or the rule's follows through.
    assert(false);
    return RowVerdict{Verdict::mistake, "the row", "it is neither orbel's nor what the rule makes from " + from};
}

void skipMissingRows(TableCheck& c, std::int64_t nextStep, std::uint64_t* symbols, std::int64_t kept)
{
    keepOrbelsRow(c);
    assert(nextStep > c.previous.step + 1 && nextStep <= std::int64_t{c.answers.resultLength} + 1);
    const auto keep = [symbols, kept](std::int64_t step, int symbol) {
        if (step <= kept) {
            setStepSymbol(symbols, step, symbol);
        }
    };
    StepBatch batch;
    while (c.orbelSteps < nextStep - 1) {
        const std::int64_t left = nextStep - 1 - c.orbelSteps;
        decodeStepBatch(c.model, c.F, c.orbel, left < kStepBatchCapacity ? static_cast<int>(left) : kStepBatchCapacity,
                        batch);
        for (int i = 0; i < batch.count; ++i) {
            keep(c.orbelSteps + 1 + i, static_cast<int>((batch.symbols >> i) & 1u));
        }
        c.orbelSteps += batch.count;
        c.orbelSymbol = static_cast<int>((batch.symbols >> (batch.count - 1)) & 1u);
        if (batch.settled) {
            // From the same interval every later step is the same.
            for (std::int64_t step = c.orbelSteps + 1; step < nextStep && step <= kept; ++step) {
                keep(step, c.orbelSymbol);
            }
            c.orbelSteps = nextStep - 1;
        }
    }
    c.previousIsOrbels = true;
    c.onTrack = true;
}

} // namespace orbel
