// The standard descriptors at start on a POSIX system. Windows has nothing
// of the kind to do: its C runtime keeps its standard descriptors.
#pragma once

namespace orbel::posix {

// Opens each of the standard descriptors 0, 1 and 2 that is closed on the
// null device (for reading as 0, for writing as 1 and 2), so that a closed
// input reads as an empty one and a closed output takes every byte and
// shows nothing, and no descriptor the tool opens later (the terminal) can
// take the place of a standard one. Called at start, before anything else is
// opened.
void openClosedStandardDescriptors();

} // namespace orbel::posix
