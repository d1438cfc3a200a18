// The check of a table worked by hand against orbel's own run, row by row.
//
// The rule for figures. A figure written with d decimals stands for orbel's
// figure of the same value at d decimals (formatFixed's rounding). It is
// - right where it is that figure,
// - a rounding slip where it is one unit of its last decimal away from it,
// - too few decimals where d is below the 8 that orbel prints and the
//   figure cannot show the value: orbel's figure at 8 decimals has its
//   first significant digit beyond the d-th place (a width of 0.24 written
//   as 0, a low of 0.0384 written as 0.0). Such a figure is never right:
//   0 would otherwise stand for every value below a half. Written as orbel
//   prints it, with 8 decimals, a figure is always checked, even where it
//   shows only zeros;
// - else wrong.
// A figure with more decimals than orbel's 8 is compared rounded to 8:
// orbel shows no more of its double, whose further digits (and those of the
// exact arithmetic of the rule) part from step to step.
//
// A row is right where its symbol is orbel's and both figures are right or
// slips. After a real mistake, a row follows through where each of its
// entries is either orbel's or what the rule makes, exactly, from the
// student's own row above (its low and width as written, p(0) as written,
// F exactly), to the same tolerance: one mistake is then counted once. A row
// that is not right while the row above was right is a mistake, and the
// mistake is put where it is: in the first entry that is not orbel's. A
// symbol that the student's own rounded figures decided (their boundary lies
// on the other side of F) is such a mistake, said as one of rounding; so is
// a figure that is what the rule makes from the student's row above but more
// than a slip from orbel's (rounding carried on from row to row).
//
// So a table none of whose rows is a mistake or follows through has every
// symbol orbel's and every figure orbel's, right or with a slip.
#pragma once

#include "decimal.h"
#include "figure.h"

#include "decoder.h"
#include "trace_row.h"

#include <cstdint>
#include <string>

namespace orbel {

struct TableAnswers {
    std::int32_t x;
    std::int32_t xLength;      // 0 to kMaxCheckedXLength
    std::int32_t resultLength; // 0 or more
    double p0;                 // as orbel reads it (the point in place of a comma), from 0 to 1
    Decimal p0Exact;           // as written
    std::string p0Text;        // as written
};

// F = x / 2^length is then an exact decimal of at most this many places.
inline constexpr std::int32_t kMaxCheckedXLength = 1100;

// A row as the student wrote it.
struct StudentRow {
    std::int64_t step;
    int symbol;
    Figure low;
    Figure width;
};

enum class Verdict { right,
                     slip,
                     followsThrough,
                     mistake };

struct RowVerdict {
    Verdict verdict;
    const char* entry; // of a mistake: "the symbol", "low", "width", "low and width", "the table", "the bits"
    std::string why;   // what is wrong or slipped, and the rule's figures
};

struct TableCheck {
    TableAnswers answers;
    SourceModel model;
    double F;
    Decimal exactF;
    CodeInterval orbel; // orbel's interval after `orbelSteps` steps
    std::int64_t orbelSteps;
    int orbelSymbol;       // of step orbelSteps
    StudentRow previous;   // the student's last row (step 0: the start, low 0 and width 1)
    bool onTrack;          // ... it was right or a slip (the start is)
    bool previousIsOrbels; // ... it was orbel's row of step orbelSteps as orbel prints it (not kept in `previous`)
    // orbel's next step, where it has been looked at for a row as orbel
    // prints it, and that row's text (orbelRowSize bytes and a line feed).
    std::int64_t nextStep;
    CodeInterval next;
    int nextSymbol;
    std::size_t orbelRowSize;
    char orbelRow[kTraceRowCapacity];
};

// Starts a check. Preconditions: x length from 0 to kMaxCheckedXLength,
// result length 0 or more, p(0) from 0 to 1.
TableCheck startTableCheck(const TableAnswers& answers);

// Checks a row of step 0, the start as the student wrote it, before any
// other row: right where it is low 0 and width 1 (its symbol stands for
// nothing); else a mistake, from which the row of step 1 may follow through.
RowVerdict checkStartRow(TableCheck& check, const StudentRow& row);

// Checks the student's next row, whose step is the row above's plus one,
// and at most the result length.
RowVerdict checkRow(TableCheck& check, const StudentRow& row);

// A row's four entries as written: the step, the symbol, low and width.
struct RowFields {
    const char* text[4];
    std::size_t size[4];
};

// The same check for a row whose entries are written as orbel prints them
// (the step without leading zeros, low and width with eight decimals), as
// orbel's own rows are and most decoders' output: where the row above was
// that of orbel's last step (orbelSteps) and the entries are orbel's of the
// next step, the step is taken, the row is right and becomes the row above,
// and the result is true; otherwise it is false, and nothing that a later
// check sees has changed. `rows` is the caller's writer of orbel's rows,
// used for nothing else.
bool checkOrbelsRow(TableCheck& check, TraceRowWriter& rows, const RowFields& row);

// The same for a whole line (without its line feed; a carriage return may
// end it) that is orbel's row exactly, blanks and all: one comparison.
bool checkOrbelsLine(TableCheck& check, TraceRowWriter& rows, const char* line, std::size_t size);

// Symbols kept a bit a step: step k's symbol (0 or 1) in bit (k - 1) % 64
// of symbols[(k - 1) / 64].
inline void setStepSymbol(std::uint64_t* symbols, std::int64_t step, int symbol)
{
    const std::int64_t at = step - 1;
    const std::uint64_t bit = std::uint64_t{1} << (at % 64);
    symbols[at / 64] = symbol != 0 ? symbols[at / 64] | bit : symbols[at / 64] & ~bit;
}

inline int stepSymbol(const std::uint64_t* symbols, std::int64_t step)
{
    const std::int64_t at = step - 1;
    return static_cast<int>((symbols[at / 64] >> (at % 64)) & 1u);
}

// Steps past the rows missing before step `nextStep` (greater than the row
// above's plus one, at most the result length plus one): orbel's run goes on
// through them, and the row above becomes orbel's figures of step
// nextStep - 1 at eight decimals, on track. orbel's symbol of each step
// passed, up to step `kept`, is kept in `symbols` (setStepSymbol). Where orbel's interval stops changing (a step that
// leaves it as it was), the rest is passed at once.
void skipMissingRows(TableCheck& check, std::int64_t nextStep, std::uint64_t* symbols, std::int64_t kept);

} // namespace orbel
