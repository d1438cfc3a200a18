// The reference rows of a run of steps, for the writers' ORBEL_REFERENCE_ROWS
// builds.
#pragma once

#include "trace_row.h"

#include <cstddef>
#include <cstdint>

namespace orbel::reference_rows {

// The reference rows of steps from, from + 1, ... (stepOf(i) the step of
// row i) as far as they fit.
template <class StepOf>
RowsWritten writeReferenceRows(std::int32_t count, char* out, std::size_t room, StepOf stepOf)
{
    char* p = out;
    const char* const limit = out + room;
    std::int32_t i = 0;
    for (; i < count && static_cast<std::size_t>(limit - p) >= kTraceRowCapacity; ++i) {
        p = writeReferenceRow(stepOf(i), p);
    }
    return RowsWritten{i, p};
}

} // namespace orbel::reference_rows
