// The figures of a few fixed runs, pinned: the speed work on the spin generator,
// the evaluation, the wheel and the store must not change a single draw. Each
// case is a fresh game with its own seed, so the numbers below are what the
// game itself produced for these seeds; a change to them is a change of the
// game's outcomes and must be deliberate.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "tools/slotgame-sim/SimSums.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace sim {
namespace {

struct PinnedRun {
    const char* name;
    int level;
    int64_t bet;  // 0: the level's largest
    int lines;    // 0: the level's most
    uint64_t seed;
    uint64_t spins;
    uint64_t players; // player mode when not zero
    // What the run must produce.
    uint64_t generatedSpins;
    uint64_t decisionsMissed;
    int64_t baseWin, freeWin, bonusWin;
    uint64_t freeSpinsTriggers, bonusWheels, bigWins;
    uint64_t playerSpins;
    int64_t playerLevels;
};

std::string describe(RunSums const& s) {
    uint64_t playerSpins = 0;
    int64_t playerLevels = 0;
    for (PlayerOutcome const& p : s.players) {
        playerSpins += p.spins;
        playerLevels += p.level;
    }
    return std::to_string(s.generatedSpins) + ", " + std::to_string(s.decisionsMissed) + ", " +
           std::to_string(int64_t(s.base.win)) + ", " + std::to_string(int64_t(s.free.win)) + ", " +
           std::to_string(int64_t(s.bonus.win)) + ", " + std::to_string(s.freeSpinsTriggers) + ", " +
           std::to_string(s.bonusWheels) + ", " + std::to_string(s.bigWins) + ", " + std::to_string(playerSpins) +
           ", " + std::to_string(playerLevels);
}

RunSums play(PinnedRun const& run) {
    SimPlan plan;
    plan.options.level = run.level;
    plan.options.bet = run.bet;
    plan.options.lines = run.lines;
    plan.options.seed = run.seed;
    plan.options.spins = run.spins;
    plan.options.players = run.players;
    plan.jobs = 1;
    if (run.players > 0) {
        return runPlayerWorker(plan, 0, nullptr);
    }
    plan.stake = resolveMachineStake(plan.options);
    return runMachineWorker(plan, 0, nullptr);
}

class SimPinnedFiguresTest : public ::testing::TestWithParam<PinnedRun> {};

TEST_P(SimPinnedFiguresTest, TheRunGivesExactlyTheRecordedFigures) {
    PinnedRun const& run = GetParam();
    RunSums s = play(run);
    SCOPED_TRACE("got: " + describe(s));
    EXPECT_EQ(s.generatedSpins, run.generatedSpins);
    EXPECT_EQ(s.decisionsMissed, run.decisionsMissed);
    EXPECT_EQ(int64_t(s.base.win), run.baseWin);
    EXPECT_EQ(int64_t(s.free.win), run.freeWin);
    EXPECT_EQ(int64_t(s.bonus.win), run.bonusWin);
    EXPECT_EQ(s.freeSpinsTriggers, run.freeSpinsTriggers);
    EXPECT_EQ(s.bonusWheels, run.bonusWheels);
    EXPECT_EQ(s.bigWins, run.bigWins);
    uint64_t playerSpins = 0;
    int64_t playerLevels = 0;
    for (PlayerOutcome const& p : s.players) {
        playerSpins += p.spins;
        playerLevels += p.level;
    }
    EXPECT_EQ(playerSpins, run.playerSpins);
    EXPECT_EQ(playerLevels, run.playerLevels);
}

INSTANTIATE_TEST_SUITE_P(
    FixedSeeds, SimPinnedFiguresTest,
    ::testing::Values(
        // name, level, bet, lines, seed, spins, players, then the figures
        PinnedRun{"level1", 1, 0, 0, 7, 30000, 0, 37445, 133, 95462500, 26505750, 3897000, 663, 624, 1276, 0, 0},
        PinnedRun{"level50", 50, 0, 0, 3, 20000, 0, 25845, 1, 5600230000, 1634180000, 16404950, 512, 433, 810, 0, 0},
        PinnedRun{"level12small", 12, 5, 3, 11, 20000, 0, 24850, 1742, 850215, 189275, 4912950, 425, 380, 4, 0, 0},
        PinnedRun{"players", 1, 0, 0, 5, 1500, 12, 17372, 29, 427612900, 137775972, 6756000, 319, 315, 490, 13622, 407}),
    [](::testing::TestParamInfo<PinnedRun> const& info) { return std::string(info.param.name); });

} // namespace
} // namespace sim
