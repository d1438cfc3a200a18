// The check of a table worked by hand against orbel's own run: row by row,
// right, a rounding slip, following through from the student's own earlier
// mistake, or a mistake, with the reason in the terms of the rule.
//
// A figure is right when, read as an exact decimal, it equals orbel's figure
// (its double, rounded by formatFixed's rule) to the number of decimals the
// student wrote, and a rounding slip when it is one unit of its last decimal
// away from that. A row that is not right follows through when it is what
// the rule makes, exactly, from the student's own row above (its low and
// width as written, p(0) as written, F exactly), to the same tolerance:
// one slip is then counted once. The reasons are worked from the student's
// row above, as a teacher explains a step from the figures on the page.
#pragma once

#include "decimal.h"

#include "decoder.h"

#include <cstdint>
#include <string>

namespace orbel {

struct TableAnswers {
    std::int32_t x;
    std::int32_t xLength;
    std::int32_t resultLength;
    double p0;           // as orbel reads it (the point in place of a comma)
    Decimal p0Exact;     // as written
    std::string p0Text;  // as written
};

// A row as the student wrote it.
struct StudentRow {
    std::int32_t step;
    int symbol;
    Decimal low;
    Decimal width;
    int lowDecimals;
    int widthDecimals;
};

enum class Verdict { right, slip, followsThrough, mistake };

struct RowVerdict {
    Verdict verdict;
    std::string why; // what is wrong or slipped, and the rule's figures
};

struct TableCheck {
    TableAnswers answers;
    SourceModel model;
    double F;
    Decimal exactF;
    CodeInterval orbel;        // orbel's interval after `orbelSteps` steps
    std::int32_t orbelSteps;
    int orbelSymbol;           // of step orbelSteps
    StudentRow previous;       // the student's last row (step 0: the start, [0, 1))
    bool previousRight;        // ... and it was right as orbel shows it
};

// Starts a check. Precondition: x length from 0 to 1100 (F is then an exact
// decimal of at most 1100 places).
TableCheck startTableCheck(const TableAnswers& answers);

// Checks the student's next row, whose step is the row above's plus one,
// and at most the result length.
RowVerdict checkRow(TableCheck& check, const StudentRow& row);

// Steps past the rows missing before step `nextStep` (greater than the row
// above's plus one): orbel's run goes on through them, and the row above
// becomes orbel's figures of step nextStep - 1 at eight decimals. Returns
// orbel's symbols of the steps passed, in order.
std::string skipMissingRows(TableCheck& check, std::int32_t nextStep);

// Checks the bits line against the symbols orbel decodes (`decoded`) and the
// student's own (`written`).
RowVerdict checkBits(const std::string& bits, const std::string& decoded, const std::string& written);

} // namespace orbel
