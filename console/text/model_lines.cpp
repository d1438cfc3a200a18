/*
 * Pairs fixed labels with figures as plain data, which writeFigureLine then turns into text
 * without a terminating zero.
 */
#include "model_lines.h"

#include <cassert>
#include <cstring>

namespace orbel {

void modelLines(const SourceModel& model, FigureLine lines[kModelLineCount])
{
    lines[0] = FigureLine{"p(1): ", model.p[1]};
    lines[1] = FigureLine{"q(0): ", 0.0}; // q(0) of every model
    lines[2] = FigureLine{"q(1): ", model.q[1]};
}

FigureLine fractionLine(double F)
{
    return FigureLine{"F = ", F};
}

char* writeFigureLine(const FigureLine& line, char* out)
{
    const std::size_t size = std::strlen(line.label);
    // Eight is the label's share of kFigureLineCapacity.
    assert(size <= 8);
    std::memcpy(out, line.label, size);
    // This may write bytes past the end it returns, so the line feed must be stored afterwards.
    char* end = formatFixed(line.value, 6, out + size);
    *end++ = '\n';
    return end;
}

} // namespace orbel
