// The start-up sequence the entry point runs ahead of the dialogue: the tool
// gives up the console it was started with, shows the notice until the user
// dismisses it, and opens a console of its own, in which the dialogue runs.
// Nothing is printed or read before the dialogue, and no step looks at the
// outcome of an earlier one.
#pragma once

namespace orbel {

void runStartupSequence();

} // namespace orbel
