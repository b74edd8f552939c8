// Splitting a run over workers: seeds, shares of spins, checkpoints, and the
// machine-mode stake checked against the level's limits.
#include <cmath>

#include "core/LevelManager.h"
#include "core/ModelBuilder.h"
#include "core/ModelLevel.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace sim {

// Machine mode passes the worker's index and player mode the player's number, so a player's seed
// does not depend on the number of jobs.
uint64_t derivedSeed(uint64_t seed, uint64_t index) {
    if (index == 0) {
        return seed;
    }
    // splitmix64 of (seed, index); srand48 uses 32 bits of its seed.
    uint64_t z = seed + 0x9e3779b97f4a7c15ULL * (index + 1);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    z ^= z >> 31;
    return z & 0xffffffffULL;
}

// The remainder goes to the lowest indices: 10 spins over 3 jobs are 4, 3 and 3. The last worker
// therefore has the smallest share. Needs at least one job.
uint64_t spinsOfWorker(uint64_t spins, int jobs, int index) {
    uint64_t share = spins / uint64_t(jobs);
    return share + (uint64_t(index) < spins % uint64_t(jobs) ? 1 : 0);
}

std::vector<uint64_t> checkpointRounds(uint64_t spinsPerWorker) {
    std::vector<uint64_t> points;
    for (double at = 10; at < double(spinsPerWorker); at *= 1.08) {
        uint64_t n = uint64_t(std::ceil(at));
        // Rounding up could repeat a point while the steps are below 1 (10, 10.8, 11.664 give 10,
        // 11, 12). Recorder matches points by equality, one after another, so a repeat would block
        // every later one.
        if (points.empty() || n > points.back()) {
            points.push_back(n);
        }
    }
    return points;
}

MachineStake resolveMachineStake(SimOptions const& options) {
    MachineStake stake;
    ModelLevel model;
    ModelBuilder::initModelStatesAndGameplayUI(&model);
    LevelManager& levels = LevelManager::manager();
    UserMoney maxBet = levels.getBetMaxValueForLevel(&model, options.level);
    int maxLines = levels.getLinesLimitForLevel(&model, options.level);

    UserMoney bet = UserMoney::ZERO;
    // There is no early exit: without --bet the last bet within the limit wins, which is the
    // largest as long as the list ascends.
    for (UserMoney const& b : model.logic_betsList) {
        if (options.bet > 0 ? b.amount == options.bet : b <= maxBet) {
            bet = b;
        }
    }
    // A bet missing from the list leaves zero here, which cannot equal the one asked for.
    if (options.bet > 0 && bet.amount != options.bet) {
        stake.error = "--bet " + std::to_string(options.bet) + " is not one of the machine's bets";
        return stake;
    }
    if (bet > maxBet || bet.amount <= 0) {
        stake.error = "--bet " + std::to_string(bet.amount) + " is above the largest bet of level " +
                      std::to_string(options.level) + " (" + std::to_string(maxBet.amount) + ")";
        return stake;
    }
    int lines = 0;
    for (int n : model.logic_linesCountsList) {
        if (options.lines > 0 ? n == options.lines : n <= maxLines) {
            lines = n;
        }
    }
    if (options.lines > 0 && (lines != options.lines || lines > maxLines)) {
        stake.error = "--lines " + std::to_string(options.lines) + " is above the " + std::to_string(maxLines) +
                      " lines of level " + std::to_string(options.level);
        return stake;
    }
    // The total bet is computed from the model's own fields, so both must be set first.
    model.logic_betValue = bet;
    model.logic_linesCount = lines;
    stake.bet = bet.amount;
    stake.lines = lines;
    stake.totalBet = model.getTotalBet().amount;
    int64_t defaultBalance = ModelBuilder::UserDefaultCoinsAmount().amount;
    stake.balance = options.balance > 0 ? options.balance : std::max(defaultBalance, stake.totalBet);
    // Only a balance given by the user can fail, as the default is raised to the total bet.
    // Covering one spin is enough, because runMachineWorker restores the balance before each.
    if (stake.balance < stake.totalBet) {
        stake.error = "--balance " + std::to_string(stake.balance) + " does not cover the total bet of " +
                      std::to_string(stake.totalBet);
    }
    return stake;
}

} // namespace sim
