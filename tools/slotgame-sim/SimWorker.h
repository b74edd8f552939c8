// One worker's share of a simulation: plays the game's spin cycle and gathers sums.
//
// Machine mode plays one level and stake with the balance held constant and
// the level kept where it is. Player mode plays fresh players from the default
// balance until they are broke or reach the spin cap, levelling up as they go.
// Each worker (and each player) starts from a completely fresh game, so its
// sums depend only on its seed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/slotgame-sim/ParallelRun.h"
#include "tools/slotgame-sim/SimOptions.h"
#include "tools/slotgame-sim/SimSums.h"
#include "tools/slotgame-sim/TuningFile.h"

namespace sim {

// The stake of a machine-mode run, resolved against the level's limits.
struct MachineStake {
    int64_t bet = 0;
    int lines = 0;
    int64_t totalBet = 0;
    int64_t balance = 0;
    std::string error; // a stake the level does not allow
};
MachineStake resolveMachineStake(SimOptions const& options);

struct SimPlan {
    SimOptions options;
    MachineStake stake;                   // machine mode
    std::vector<TuningOverride> tuning;
    int jobs = 1;
};

// Worker 0 plays the run's own seed (so one job replays slotgame-spin's
// sequence); the others get well-mixed 32-bit seeds derived from it.
uint64_t derivedSeed(uint64_t seed, uint64_t index);
// Paid spins of worker `index` when `spins` are split over `jobs`.
uint64_t spinsOfWorker(uint64_t spins, int jobs, int index);
// Round counts at which every worker records a convergence checkpoint.
std::vector<uint64_t> checkpointRounds(uint64_t spinsPerWorker);

// Machine mode: worker `index` of plan.jobs. progress counts paid spins.
RunSums runMachineWorker(SimPlan const& plan, int index, WorkerProgress* progress);
// Player mode: the players index, index + jobs, ... progress counts players.
RunSums runPlayerWorker(SimPlan const& plan, int index, WorkerProgress* progress);

// Writes the overrides into the player's settings store (--write-store); the
// store folder follows --data-dir, $SLOTGAME_DATA_DIR, then the default.
// Answers the store's path.
std::string writeTuningToPlayerStore(std::vector<TuningOverride> const& tuning, std::string const& dataDir);

} // namespace sim
