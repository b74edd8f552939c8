// Starting helper programs (the desktop's link opener) without a shell.
//
// The program is looked up on PATH and started with the given argument vector
// exactly as passed: no word splitting, no globbing, no quoting to get wrong.
// The caller never waits for it; finished children are reaped without blocking
// whenever another one starts and from reapFinishedChildren(), which the
// platform layer runs now and then on the main thread.
#pragma once

#include <string>
#include <vector>

namespace platform {

// Starts argv[0] (searched on PATH) with argv; false when it could not be started.
bool spawnDetached(std::vector<std::string> const& argv);

// Collects the exit status of every finished child started here; never blocks.
void reapFinishedChildren();

// How many started children have not been reaped yet.
int pendingChildCount();

} // namespace platform
