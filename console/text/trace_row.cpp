/*
 * Puts a row writer into its empty state, and builds a row field by field, the form the faster
 * writers must match.
 */
#include "trace_row.h"

#include "integer_text.h"

#include <cstring>

namespace orbel {

void startTraceRows(TraceRowWriter& writer)
{
    writer.step = StepText{0, 0, 0, 0, -1, 0, 0};
    // Clearing this flag is enough: writeShortStretch tests it before it reads the hundred's other
    // fields.
    writer.hundred.made = false;
    startValueText(writer.low);
    startValueText(writer.width);
}

char* writeReferenceRow(const DecodeStep& step, char* out)
{
    char digits[kIntegerTextCapacity];
    const std::size_t n = formatInteger(step.step, digits);
    // Step 7 gets one blank and step 12 none; for step 123 the loop never runs.
    for (std::size_t k = n; k < kStepMinWidth; ++k) {
        *out++ = ' ';
    }
    std::memcpy(out, digits, n);
    out += n;
    std::memcpy(out, kBeforeSymbol, kBeforeSymbolLength);
    out += kBeforeSymbolLength;
    out += formatInteger(step.symbol, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = formatFixed(step.low, kRowDecimals, out);
    std::memcpy(out, kBeforeValue, kBeforeValueLength);
    out += kBeforeValueLength;
    out = formatFixed(step.width, kRowDecimals, out);
    *out++ = kRowEnd;
    return out;
}

} // namespace orbel
