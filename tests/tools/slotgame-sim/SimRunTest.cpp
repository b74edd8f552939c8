// Simulation runs of the real game: merged workers, determinism, tuning, wheels, players.
#include <gtest/gtest.h>

#include <cmath>

#include "state/PlayerManager.h"
#include "tools/slotgame-sim/ParallelRun.h"
#include "tools/slotgame-sim/SimSums.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace sim {
namespace {

// Plays the real game through the worker functions and checks the sums that come back. A worker is
// called either directly, with no progress object and in the test's own process, or through
// runParallel, which spreads the plan over its jobs and merges their sums. Many tests compare two
// runs exactly, by serialized bytes or by adding up the parts, and this holds only if each call
// starts a fresh game whatever was played before it. The others check relations between counts, or
// allow for chance with bounds.
SimPlan machinePlan(uint64_t spins, int jobs, uint64_t seed = 11) {
    SimPlan plan;
    plan.options.seed = seed;
    plan.options.spins = spins;
    // The stake is worked out from the options as they stand here. A test that changes the level,
    // bet or lines afterwards must resolve it again.
    plan.stake = resolveMachineStake(plan.options);
    plan.jobs = jobs;
    return plan;
}

ParallelResult runParallel(SimPlan const& plan) {
    return runInWorkers(
        plan.jobs,
        [&](int index, WorkerProgress& progress) {
            return plan.options.playerMode() ? runPlayerWorker(plan, index, &progress)
                                             : runMachineWorker(plan, index, &progress);
        },
        {});
}

TuningOverride floatOverride(int level, const char* name, float value) {
    // Only the float value is filled in, so this helper suits names with a fractional value, such
    // as f1 and f14, and not the whole-number ones.
    TuningOverride o;
    o.level = level;
    o.name = name;
    o.floatValue = value;
    return o;
}

void expectSameComponent(ComponentSums const& merged, std::vector<ComponentSums const*> const& parts) {
    Int128 win = 0, winSquared = 0, winTimesStake = 0;
    uint64_t hits = 0, units = 0;
    double best = 0;
    for (ComponentSums const* p : parts) {
        win += p->win;
        winSquared += p->winSquared;
        winTimesStake += p->winTimesStake;
        hits += p->hits;
        units += p->units;
        // The largest multiple is the one figure that is not additive: the merged value must be
        // the best of the parts, not their sum.
        best = std::max(best, p->maxMultiple());
    }
    // The wide sums are compared inside EXPECT_TRUE, so a failure names the sum but does not print
    // the two values.
    EXPECT_TRUE(merged.win == win);
    EXPECT_TRUE(merged.winSquared == winSquared);
    EXPECT_TRUE(merged.winTimesStake == winTimesStake);
    EXPECT_EQ(merged.hits, hits);
    EXPECT_EQ(merged.units, units);
    EXPECT_DOUBLE_EQ(merged.maxMultiple(), best);
}

TEST(SimRunTest, MergedWorkersEqualTheirSeedsPlayedOneAfterAnotherInOneProcess) {
    // 6001 does not divide by 3, so one worker has to play 2001 spins and the others 2000. A spin
    // lost or played twice in the split would show in the round count.
    SimPlan plan = machinePlan(6001, 3);
    // Small blocks give each worker several of them within its roughly 2000 spins, so the merge
    // has lists to join and not just single entries.
    plan.options.blockSize = 500;
    ParallelResult parallel = runParallel(plan);
    ASSERT_TRUE(parallel.ok) << parallel.error;
    RunSums const& m = parallel.merged;

    std::vector<RunSums> one;
    for (int i = 0; i < plan.jobs; ++i) {
        // The workers follow each other in one process here, so any game state left over from one
        // would change the next one's figures and break the comparison.
        one.push_back(runMachineWorker(plan, i, nullptr));
    }
    uint64_t rounds = 0, generated = 0, missed = 0, triggers = 0, bonusGames = 0, wheels = 0, bigWins = 0;
    Int128 stake = 0, chances = 0;
    std::array<uint64_t, kHistogramBins> histogram{};
    size_t blocks = 0;
    for (RunSums const& s : one) {
        rounds += s.rounds;
        stake += s.stake;
        generated += s.generatedSpins;
        missed += s.decisionsMissed;
        triggers += s.freeSpinsTriggers;
        bonusGames += s.bonusGames;
        wheels += s.bonusWheels;
        bigWins += s.bigWins;
        chances += s.winChanceFixed;
        // Blocks are appended by a merge and not added together, so their numbers add up.
        blocks += s.blocks.size();
        for (int b = 0; b < kHistogramBins; ++b) {
            histogram[size_t(b)] += s.histogram[size_t(b)];
        }
    }
    EXPECT_EQ(m.rounds, 6001u);
    EXPECT_EQ(m.rounds, rounds);
    EXPECT_TRUE(m.stake == stake);
    EXPECT_EQ(m.generatedSpins, generated);
    EXPECT_EQ(m.decisionsMissed, missed);
    EXPECT_EQ(m.freeSpinsTriggers, triggers);
    EXPECT_EQ(m.bonusGames, bonusGames);
    EXPECT_EQ(m.bonusWheels, wheels);
    EXPECT_EQ(m.bigWins, bigWins);
    EXPECT_TRUE(m.winChanceFixed == chances);
    EXPECT_EQ(m.histogram, histogram);
    EXPECT_EQ(m.blocks.size(), blocks);
    // The three addresses stand for the plan's three jobs; another number of jobs needs other
    // lists.
    expectSameComponent(m.total, {&one[0].total, &one[1].total, &one[2].total});
    expectSameComponent(m.base, {&one[0].base, &one[1].base, &one[2].base});
    expectSameComponent(m.free, {&one[0].free, &one[1].free, &one[2].free});
    expectSameComponent(m.bonus, {&one[0].bonus, &one[1].bonus, &one[2].bonus});
    // A fresh process plays the first worker's spins exactly as a fresh start in this one.
    EXPECT_GT(m.freeSpinsTriggers, 0u) << "the first spin of a fresh game always awards free spins";
}

TEST(SimRunTest, SameSeedAndJobsGiveTheSameFiguresAndAnotherSeedDoesNot) {
    SimPlan plan = machinePlan(3000, 2);
    ParallelResult a = runParallel(plan);
    ParallelResult b = runParallel(plan);
    ASSERT_TRUE(a.ok && b.ok);
    // Comparing the serialized bytes covers every figure that is written out, without naming each
    // one here.
    EXPECT_EQ(serialize(a.merged), serialize(b.merged));
    SimPlan other = machinePlan(3000, 2, 12);
    ParallelResult c = runParallel(other);
    ASSERT_TRUE(c.ok);
    EXPECT_NE(serialize(a.merged), serialize(c.merged));
}

TEST(SimRunTest, MachineModeKeepsLevelAndStakeOnEveryPaidSpin) {
    SimPlan plan = machinePlan(2000, 1);
    plan.options.level = 3;
    // The plan was built with the stake of the default options, so it is resolved anew for level
    // 3.
    plan.stake = resolveMachineStake(plan.options);
    RunSums s = runMachineWorker(plan, 0, nullptr);
    EXPECT_EQ(PlayerManager::manager()->getLevel(), 3) << "2000 spins would have raised a player's level";
    EXPECT_EQ(s.rounds, 2000u);
    EXPECT_TRUE(s.stake == Int128(plan.stake.totalBet) * 2000);
    // The plain sum alone would miss stakes that vary around the right mean: 50 and 150 add up to
    // 200 just like twice 100, but their squares give 25000 and not 20000. Both sums match only if
    // each spin had the same stake.
    EXPECT_TRUE(s.stakeSquared == Int128(plan.stake.totalBet) * plan.stake.totalBet * 2000);
    EXPECT_EQ(s.base.units, 2000u);
    EXPECT_EQ(s.free.units, s.freeSpinsPlayed);
    // Paid and free spins together account for each generated spin, so a bonus game must not
    // generate one.
    EXPECT_EQ(s.generatedSpins, s.rounds + s.freeSpinsPlayed);
    EXPECT_EQ(s.freeSpinsPlayed, s.freeSpinsAwarded) << "every series is played out";
}

TEST(SimRunTest, RaisingTheBaseWinChanceRaisesTheMeasuredChanceAndHits) {
    SimPlan plain = machinePlan(20000, 1);
    SimPlan raised = plain;
    raised.tuning = {floatOverride(1, "f1", 0.63f)};
    SimPlan otherLevel = plain;
    otherLevel.tuning = {floatOverride(2, "f1", 0.63f)};
    // All three runs share the seed and the number of spins, so the override is the only
    // difference between them.
    RunSums a = runMachineWorker(plain, 0, nullptr);
    RunSums b = runMachineWorker(raised, 0, nullptr);
    RunSums c = runMachineWorker(otherLevel, 0, nullptr);
    // The previous chance (weight -0.1) and the longer win streaks both pull back
    // part of the +0.30, so the measured chance rises clearly but by less.
    double rise = b.meanWinChance() - a.meanWinChance();
    EXPECT_GT(rise, 0.15);
    EXPECT_LT(rise, 0.30);
    // The hit rate has to rise as well, which shows that the higher chance reaches the outcomes
    // and not only the reported mean.
    EXPECT_GT(double(b.base.hits) / double(b.base.units), double(a.base.hits) / double(a.base.units) + 0.15);
    EXPECT_EQ(serialize(c), serialize(a)) << "an override of another level changes nothing";
}

TEST(SimRunTest, EveryBonusGameIsPlayedOnItsWheelsAndPaid) {
    SimPlan plan = machinePlan(4000, 1);
    plan.tuning = {floatOverride(1, "f14", 1.0f)}; // a bonus set on every spin
    RunSums s = runMachineWorker(plan, 0, nullptr);
    ASSERT_GT(s.bonusGames, 3000u);
    // A bonus game is played on one to three wheels, so the wheel count lies between one and three
    // times the games.
    EXPECT_GE(s.bonusWheels, s.bonusGames);
    EXPECT_LE(s.bonusWheels, 3 * s.bonusGames);
    // At level 1 a wheel pays one of 500, 1000, ..., 12000: 6250 on average.
    double perWheel = double(static_cast<long double>(s.bonus.win)) / double(s.bonusWheels);
    // The 24 equally likely prizes have a standard deviation of about 3461, and the mean of n
    // wheels deviates by that over the root of n. With 3600 wheels this is about 58, so the mean
    // may be off by about 290.
    double sd = 3461.6 / std::sqrt(double(s.bonusWheels));
    EXPECT_NEAR(perWheel, 6250.0, 5 * sd);
    // The units of the bonus part are paid spins, not bonus games or wheels.
    EXPECT_EQ(s.bonus.units, s.rounds);
}

TEST(SimRunTest, PlayersDoNotDependOnTheNumberOfJobs) {
    SimPlan plan;
    plan.options.seed = 3;
    plan.options.players = 5;
    // With players set, this is the limit of spins for each player and not for the whole run.
    plan.options.spins = 400;
    plan.jobs = 1;
    ParallelResult one = runParallel(plan);
    // Five players do not divide evenly among three jobs, so equal sums require that a player's
    // draws do not depend on which worker plays them.
    plan.jobs = 3;
    ParallelResult three = runParallel(plan);
    ASSERT_TRUE(one.ok && three.ok);
    ASSERT_EQ(one.merged.players.size(), 5u);
    ASSERT_EQ(three.merged.players.size(), 5u);
    EXPECT_EQ(one.merged.rounds, three.merged.rounds);
    EXPECT_TRUE(one.merged.total.win == three.merged.total.win);
    for (PlayerOutcome const& p : one.merged.players) {
        EXPECT_GE(p.level, 1);
        // Only running out of money may end a player's game before the 400 spins.
        EXPECT_TRUE(p.broke || p.spins == 400u);
    }
}

TEST(SimRunTest, AStakeTheLevelDoesNotAllowIsRefused) {
    SimOptions o;
    o.level = 1;
    o.bet = 500; // level 1 bets at most 250
    EXPECT_NE(resolveMachineStake(o).error, "");
    o.bet = 7;
    EXPECT_NE(resolveMachineStake(o).error, "") << "not a bet of the machine";
    // A bet of 0 asks for the largest the level allows, so the refusal below can come only from
    // the 11 lines.
    o.bet = 0;
    o.lines = 11;
    EXPECT_NE(resolveMachineStake(o).error, "");
    o.level = 50;
    o.lines = 0;
    MachineStake top = resolveMachineStake(o);
    EXPECT_EQ(top.error, "");
    EXPECT_EQ(top.bet, 10000);
    EXPECT_EQ(top.lines, 35);
    // The total is the bet times the lines: 10000 * 35 = 350000.
    EXPECT_EQ(top.totalBet, 350000);
}

TEST(SimPlanTest, SpinsSplitEvenlyAndSeedsDiffer) {
    uint64_t total = 0;
    for (int i = 0; i < 7; ++i) {
        total += spinsOfWorker(100, 7, i);
        // 100 = 7 * 14 + 2, so two workers play 15 spins and five play 14.
        EXPECT_TRUE(spinsOfWorker(100, 7, i) == 14 || spinsOfWorker(100, 7, i) == 15);
    }
    EXPECT_EQ(total, 100u);
    // The first worker uses the given seed itself, so a run with one job plays exactly the seed
    // that was asked for.
    EXPECT_EQ(derivedSeed(42, 0), 42u);
    EXPECT_NE(derivedSeed(42, 1), derivedSeed(42, 2));
    EXPECT_NE(derivedSeed(42, 1), derivedSeed(43, 1));
}

} // namespace
} // namespace sim
