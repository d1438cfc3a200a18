/*
 * Judges each row of a table in two ways: against orbel's own decoding in doubles, and against the
 * rule worked in exact decimals from the student's row above. startTableCheck makes the state,
 * checkRow moves it on by one step, and skipMissingRows carries it over steps without a row, so
 * calls must follow the order of the steps. A row that agrees with orbel is right or a slip, one
 * that agrees only with the rule follows through, and the rest are mistakes. checkBits uses no
 * state and compares strings of symbols gathered by the caller.
 */
#include "table_check.h"

#include "format_fixed.h"

#include <cassert>

namespace orbel {

namespace {

// orbel's figure of `value` at `decimals` places, as an exact decimal.
Decimal shownFigure(double value, int decimals)
{
    // The figure goes through formatFixed and is read back, so the student is compared with the
    // digits orbel shows and not with a second rounding made here.
    char text[kFixedTextCapacity];
    const std::string shown(text, formatFixed(value, decimals, text));
    Decimal d{};
    int places = 0;
    bool comma = false;
    parseDecimal(shown, d, places, comma);
    return d;
}

Decimal one()
{
    return Decimal{false, "1", 0};
}

std::string figure(const Decimal& d, int decimals)
{
    return decimalText(d, decimals);
}

// Exact, with at least `decimals` places: all of them where it has more.
std::string exactText(const Decimal& d, int decimals)
{
    // Asking for at least d.scale places means that decimalText only pads and never rounds.
    return decimalText(d, d.scale > decimals ? d.scale : decimals);
}

} // namespace

TableCheck startTableCheck(const TableAnswers& answers)
{
    assert(answers.xLength >= 0 && answers.xLength <= 1100);
    TableCheck c{};
    c.answers = answers;
    c.model = makeModel(answers.p0);
    // F is kept twice: as the decoder uses it, and exactly, for the rule.
    c.F = codeFraction(answers.x, answers.xLength);
    c.exactF = dyadicDecimal(answers.x, answers.xLength);
    c.orbel = CodeInterval{0.0, 1.0};
    // A row 0 with low 0 and width 1 stands above the first one, so step 1 needs no case of its
    // own in checkRow.
    c.previous = StudentRow{0, 0, Decimal{false, "", 0}, one(), 0, 0};
    c.previousRight = true;
    return c;
}

RowVerdict checkRow(TableCheck& c, const StudentRow& row)
{
    assert(row.step == c.previous.step + 1 && row.step <= c.answers.resultLength);
    // orbel's interval moves on from its own figures and never from the row, so a wrong row does
    // not disturb what later rows are compared with.
    c.orbelSymbol = decodeStep(c.model, c.F, c.orbel);
    c.orbelSteps += 1;
    const Decimal orbelLow = shownFigure(c.orbel.low, row.lowDecimals);
    const Decimal orbelWidth = shownFigure(c.orbel.width, row.widthDecimals);
    const int lowOff = unitsApart(row.low, orbelLow, row.lowDecimals);
    const int widthOff = unitsApart(row.width, orbelWidth, row.widthDecimals);

    // What the rule makes, exactly, from the row above as written.
    const StudentRow above = c.previous;
    const Decimal& p0 = c.answers.p0Exact;
    // With F = 27/64 = 0.421875 and p(0) = 0.6, step 1 has the boundary 0.6, not below F: symbol
    // 0, low 0, width 0.6. Step 2 has 0 + 0.6 x 0.6 = 0.36, below F: symbol 1, low 0.36, width 0.6
    // x 0.4 = 0.24.
    const Decimal boundary = add(above.low, multiply(above.width, p0));
    const int symbol = compare(boundary, c.exactF) >= 0 ? 0 : 1;
    const Decimal low = symbol == 0 ? above.low : boundary;
    const Decimal part = symbol == 0 ? p0 : subtract(one(), p0);
    const Decimal width = multiply(above.width, part);
    const int ownLowOff = unitsApart(row.low, roundTo(low, row.lowDecimals), row.lowDecimals);
    const int ownWidthOff = unitsApart(row.width, roundTo(width, row.widthDecimals), row.widthDecimals);

    // Replaced whatever the verdict, so the next row is judged from what was written here; `above`
    // is a copy and still holds the old row for the messages below.
    c.previous = row;
    RowVerdict v{Verdict::right, ""};
    // orbel's figures are tried first, so a row that agrees with both is right and not following
    // through.
    if (row.symbol == c.orbelSymbol && lowOff <= 1 && widthOff <= 1) {
        c.previousRight = lowOff == 0 && widthOff == 0;
        if (!c.previousRight) {
            v.verdict = Verdict::slip;
            std::string slips;
            if (lowOff == 1) {
                slips = "low " + figure(row.low, row.lowDecimals) + " (orbel shows " +
                        figure(orbelLow, row.lowDecimals) + ")";
            }
            if (widthOff == 1) {
                slips += (slips.empty() ? "" : " and ") + std::string("width ") +
                         figure(row.width, row.widthDecimals) + " (orbel shows " +
                         figure(orbelWidth, row.widthDecimals) + ")";
            }
            v.why = "a rounding slip, one unit in the last decimal: " + slips;
        }
        return v;
    }
    c.previousRight = false;
    const std::string from = above.step == 0 ? "the start, low 0 and width 1"
                                             : "your row above, low " + figure(above.low, above.lowDecimals) +
                                                   " and width " + figure(above.width, above.widthDecimals);
    // One unit is allowed here as well, so a rounding slip made after an earlier mistake does not
    // count as a new one.
    if (row.symbol == symbol && ownLowOff <= 1 && ownWidthOff <= 1) {
        v.verdict = Verdict::followsThrough;
        v.why = "follows through: it is what the rule makes from " + from + " (orbel shows symbol " +
                std::to_string(c.orbelSymbol) + ", low " + figure(orbelLow, row.lowDecimals) + ", width " +
                figure(orbelWidth, row.widthDecimals) + ")";
        return v;
    }
    // The first fault found is the one named, in the order symbol, low, width, since a wrong
    // symbol usually spoils the other two.
    v.verdict = Verdict::mistake;
    const std::string boundaryText = "the boundary is low + width x p(0) = " + figure(above.low, above.lowDecimals) +
                                     " + " + figure(above.width, above.widthDecimals) + " x " + c.answers.p0Text +
                                     " = " + exactText(boundary, row.lowDecimals);
    if (row.symbol != symbol) {
        const int side = compare(c.exactF, boundary);
        v.why = "the symbol: from " + from + ", " + boundaryText + "; F = " + exactText(c.exactF, 0) +
                (side > 0   ? " lies above it, so the symbol is 1"
                 : side < 0 ? " lies below it, so the symbol is 0"
                            : " equals it, and F at the boundary decodes 0 (symbol 0's part includes its upper end)");
    } else if (ownLowOff > 1) {
        v.why = symbol == 0 ? "low: symbol 0 takes the lower part, so low stays " + figure(above.low, row.lowDecimals) +
                                  "; it is " + figure(low, row.lowDecimals)
                            : "low: symbol 1 takes the upper part, from the boundary: " + boundaryText +
                                  ", so low is " + figure(low, row.lowDecimals);
    } else {
        // Symbol and low have passed by now, so it is the width that is more than one unit off.
        const std::string digit = std::to_string(symbol);
        v.why = std::string("width: symbol ") + digit + " takes p(" + digit +
                ") of the width: " + figure(above.width, above.widthDecimals) + " x " +
                (symbol == 0 ? c.answers.p0Text : exactText(part, 0)) + " = " + exactText(width, row.widthDecimals) +
                ", so width is " + figure(width, row.widthDecimals);
    }
    return v;
}

std::string skipMissingRows(TableCheck& c, std::int32_t nextStep)
{
    assert(nextStep > c.previous.step + 1);
    std::string symbols;
    // After step 2 with nextStep 5, this decodes steps 3 and 4 and returns their two symbols.
    while (c.orbelSteps < nextStep - 1) {
        c.orbelSymbol = decodeStep(c.model, c.F, c.orbel);
        c.orbelSteps += 1;
        symbols += static_cast<char>('0' + c.orbelSymbol);
    }
    // orbel's figures at 8 decimals take the place of the row above, so the next row is judged as
    // if the student had written them.
    c.previous = StudentRow{nextStep - 1, c.orbelSymbol, shownFigure(c.orbel.low, 8), shownFigure(c.orbel.width, 8),
                            8, 8};
    c.previousRight = true;
    return symbols;
}

RowVerdict checkBits(const std::string& bits, const std::string& decoded, const std::string& written)
{
    if (bits == decoded) {
        return RowVerdict{Verdict::right, ""};
    }
    // Reached only where the rows' symbols differ from orbel's, as bits equal to both were right
    // above.
    if (bits == written) {
        return RowVerdict{Verdict::followsThrough, "follows through: they are your rows' symbols (orbel decodes " +
                                                       decoded + ")"};
    }
    // Finds the first difference, counted from 1 in the message. Where one string is the start of
    // the other, it is the first symbol the shorter one lacks: "0100" against "01001" gives symbol
    // 5.
    std::size_t at = 0;
    while (at < bits.size() && at < decoded.size() && bits[at] == decoded[at]) {
        ++at;
    }
    return RowVerdict{Verdict::mistake, "they differ from orbel's " + decoded + " at symbol " +
                                            std::to_string(at + 1) + (bits.size() != decoded.size()
                                                                          ? " (" + std::to_string(bits.size()) +
                                                                                " written, " +
                                                                                std::to_string(decoded.size()) +
                                                                                " decoded)"
                                                                          : "")};
}

} // namespace orbel
