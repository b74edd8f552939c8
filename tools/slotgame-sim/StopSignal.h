// Ctrl-C and SIGTERM during a long run: the run stops early and still reports.
//
// A par sheet of billions of spins runs for hours, and a batch system ends a
// job past its time limit with SIGTERM (then SIGKILL a little later). The
// first SIGINT or SIGTERM asks every worker to finish the round it is in; the
// program then prints the figures of the spins played so far, says it stopped
// early, and exits with 128 + the signal's number. A second signal ends the
// program at once, its workers with it.
#pragma once

#include <atomic>

namespace sim {

// In the program's process, before any worker starts.
void installStopHandlers();
// In a forked worker: a signal sets `stop` (the worker polls it) instead of
// ending the process; the worker also ends with its parent.
void installWorkerStopHandlers(std::atomic<bool>& stop);

// The signal that asked the run to stop, 0 while none did.
int stopSignal();
// For tests: forget an earlier stop.
void clearStopRequest();

// "Ctrl-C" or "SIGTERM" (the signal's name otherwise).
char const* stopSignalName(int signal);

} // namespace sim
