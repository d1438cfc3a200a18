// The lines of figures before the trace, as the dialogue prints them and
// every program built on the decoder shows the same things: the model's
// "p(1): %lf", "q(0): %lf" (always zero) and "q(1): %lf", and the code
// fraction's "F = %lf", each with six decimals by formatFixed's rule and a
// line end.
#pragma once

#include "decoder.h"
#include "format_fixed.h"

#include <cstddef>

namespace orbel {

// One such line: its label, the blank included, and its value.
struct FigureLine {
    const char* label;
    double value;
};

// The most characters a figure line takes, its line end included.
inline constexpr std::size_t kFigureLineCapacity = 8 + kFixedTextCapacity + 1;

inline constexpr int kModelLineCount = 3;

// The model's lines, in the order they are printed: p(1), q(0), q(1).
void modelLines(const SourceModel& model, FigureLine lines[kModelLineCount]);

// The code fraction's line.
FigureLine fractionLine(double F);

// Writes the line at out, which has room for kFigureLineCapacity
// characters, and returns its end.
char* writeFigureLine(const FigureLine& line, char* out);

} // namespace orbel
