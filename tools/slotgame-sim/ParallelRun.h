// Runs a simulation in worker processes and merges their sums.
//
// The game keeps its state in process-wide singletons and draws every random
// number from the one lrand48 state, so workers cannot be threads: each is a
// forked process that plays its share and writes its sums back through a
// pipe. The parent merges them in worker order, so the merged figures depend
// only on the workers' seeds, never on which finished first.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "tools/slotgame-sim/SimSums.h"

namespace sim {

// What a worker publishes while it runs: how many units of work it has done.
// stop asks it to finish the round (or the player) it is in and hand in its sums.
struct WorkerProgress {
    alignas(64) std::atomic<uint64_t> done{0};
    std::atomic<bool> stop{false};
};

using WorkerFunction = std::function<RunSums(int worker, WorkerProgress& progress)>;
using ProgressFunction = std::function<void(uint64_t doneSoFar)>;

struct ParallelResult {
    bool ok = false;
    std::string error;
    RunSums merged;
};

// Forks `jobs` workers, each running work(index, progress) in its own process.
// onProgress (may be empty) is called in the parent a few times a second.
// A stop signal (StopSignal.h) reaching the parent or a worker asks every
// worker to stop early; their sums are merged as usual.
ParallelResult runInWorkers(int jobs, WorkerFunction const& work, ProgressFunction const& onProgress);

} // namespace sim
