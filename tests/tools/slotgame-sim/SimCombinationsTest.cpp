// The per-combination par sheet: every coin of a run belongs to exactly one pay
// rule or bonus game, so the rules' shares add up to the whole game's RTP, and
// the free-spins rules' series add up to the free spins' return.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "tools/slotgame-sim/SimFigures.h"
#include "tools/slotgame-sim/SimSums.h"
#include "tools/slotgame-sim/SimTables.h"
#include "tools/slotgame-sim/SimWorker.h"

namespace sim {
namespace {

// One run to check. With players at 0 it is a machine run, above 0 a player run.
struct Case {
    const char* name;
    int level;
    uint64_t seed;
    uint64_t spins;
    uint64_t players;
    const char* tuningName; // an override that makes features frequent, or null
    float tuningValue;
};

// Plays a case inside the test process, as worker 0 of a single job, and returns that worker's
// sums. The stake is resolved for a machine run but not for a player run.
RunSums play(Case const& c) {
    SimPlan plan;
    plan.options.level = c.level;
    plan.options.seed = c.seed;
    plan.options.spins = c.spins;
    plan.options.players = c.players;
    plan.jobs = 1;
    if (c.tuningName != nullptr) {
        // The override is tied to the level the case plays, so the two must stay equal for it to
        // act on the run.
        TuningOverride o;
        o.level = c.level;
        o.name = c.tuningName;
        o.floatValue = c.tuningValue;
        plan.tuning = {o};
    }
    if (c.players > 0) {
        return runPlayerWorker(plan, 0, nullptr);
    }
    plan.stake = resolveMachineStake(plan.options);
    return runMachineWorker(plan, 0, nullptr);
}

// Adds up the wins of a rule list. A negative freeSpinsRules takes every rule, 1 takes the
// free-spins rules and 0 the others.
Int128 sumWins(std::vector<RuleSums> const& rules, RuleLabels const& labels, int freeSpinsRules) {
    Int128 sum = 0;
    for (size_t i = 0; i < rules.size(); ++i) {
        // Pay rules have no entry in labels.special, and their list may be longer, hence the
        // bounds check. For them the flag means nothing, so pay lists are summed with -1.
        bool freeSpins = i < labels.special.size() && labels.special[i].freeSpins;
        if (freeSpinsRules < 0 || freeSpins == (freeSpinsRules == 1)) {
            sum += rules[i].win;
        }
    }
    return sum;
}

class SimCombinationsTest : public ::testing::TestWithParam<Case> {};

TEST_P(SimCombinationsTest, TheRulesSharesAddUpToTheRtp) {
    RunSums s = play(GetParam());
    RuleLabels labels = machineRuleLabels();
    RuleTable const& t = s.rules;
    // The loops below index the tables by the labels, so the sizes must agree first. The two
    // checks for triggers and bonus games keep the sums from agreeing merely as 0 == 0.
    ASSERT_EQ(t.basePay.size(), labels.pay.size());
    ASSERT_EQ(t.baseSpecial.size(), labels.special.size());
    ASSERT_GT(s.freeSpinsTriggers, 0u);
    ASSERT_GT(s.bonusGames, 0u);

    // Exactly, in coins.
    EXPECT_TRUE(sumWins(t.basePay, labels, -1) == s.base.win);
    // Free-spins wins are broken down twice: here by the pay rule that paid them, and below by the
    // paid spin's rule that started the series. A series that wins 300 coins adds 300 to each, so
    // the two must not be added together.
    EXPECT_TRUE(sumWins(t.freePay, labels, -1) == s.free.win);
    EXPECT_TRUE(sumWins(t.baseSpecial, labels, 0) + sumWins(t.freeSpecial, labels, 0) == s.bonus.win);
    EXPECT_TRUE(sumWins(t.baseSpecial, labels, 1) + t.freeWinUnattributed == s.free.win);
    EXPECT_TRUE(t.freeWinUnattributed == 0) << "every series starts on a paid spin's rule";

    // The counts behind the "1 in N" and "awarded" columns.
    uint64_t triggers = 0, awarded = 0, games = 0, wheels = 0;
    for (size_t i = 0; i < labels.special.size(); ++i) {
        // Hits and units mean different things by rule: series started and spins awarded for a
        // free-spins rule, games and wheels for a bonus rule. The free table counts too, since
        // features can also start during free spins.
        for (RuleSums const* r : {&t.baseSpecial[i], &t.freeSpecial[i]}) {
            (labels.special[i].freeSpins ? triggers : games) += r->hits;
            (labels.special[i].freeSpins ? awarded : wheels) += r->units;
        }
    }
    EXPECT_EQ(triggers, s.freeSpinsTriggers);
    EXPECT_EQ(awarded, s.freeSpinsAwarded);
    EXPECT_EQ(games, s.bonusGames);
    EXPECT_EQ(wheels, s.bonusWheels);

    // As the report prints them.
    ReturnShares shares = returnShares(labels, s);
    double rtp = componentFigures(s, s.total).rtp.ratio;
    // The shares are added as doubles, so they get a tolerance relative to the RTP, where the coin
    // sums above must match exactly.
    EXPECT_NEAR(shares.total(), rtp, 1e-12 * rtp);
    std::string json = formatCombinationsJson(labels, s);
    EXPECT_NE(json.find("\"sum\":" + jsonNumber(shares.total())), std::string::npos);
    std::string csv = formatCombinationsCsv(labels, s);
    size_t rows = size_t(std::count(csv.begin(), csv.end(), '\n'));
    // One line more than the rules, each of which has a row for paid and one for free spins. Ten
    // pay rules and four special ones would give 1 + 20 + 8 = 29.
    EXPECT_EQ(rows, 1 + 2 * labels.pay.size() + 2 * labels.special.size());
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Runs, SimCombinationsTest,
    ::testing::Values(Case{"level1", 1, 3, 20000, 0, nullptr, 0}, Case{"level50", 50, 4, 20000, 0, nullptr, 0},
                      // Bonus sets on every spin: bonus games in free spins too.
                      Case{"bonusEverySpin", 1, 5, 3000, 0, "f14", 1.0f},
                      Case{"players", 1, 6, 400, 30, nullptr, 0}),
    [](::testing::TestParamInfo<Case> const& info) { return info.param.name; });

TEST(SimCombinationsMergeTest, MergedWorkersKeepEveryRulesSums) {
    Case c{"x", 1, 9, 4000, 0, nullptr, 0};
    RunSums a = play(c);
    // Another seed gives the second run its own sums, so a merge that kept one run twice would not
    // match.
    c.seed = 10;
    RunSums b = play(c);
    // Merging starts from default sums, so merge also has to take over a run into a target that
    // has counted nothing. The result then goes through serialize and back, which puts both steps
    // under the same comparison.
    RunSums merged;
    merged.merge(a);
    merged.merge(b);
    RunSums back;
    ASSERT_TRUE(deserialize(serialize(merged), back));
    for (size_t i = 0; i < a.rules.basePay.size(); ++i) {
        EXPECT_EQ(back.rules.basePay[i].hits, a.rules.basePay[i].hits + b.rules.basePay[i].hits) << i;
        EXPECT_TRUE(back.rules.freePay[i].win == a.rules.freePay[i].win + b.rules.freePay[i].win) << i;
    }
    for (size_t i = 0; i < a.rules.baseSpecial.size(); ++i) {
        EXPECT_EQ(back.rules.baseSpecial[i].units, a.rules.baseSpecial[i].units + b.rules.baseSpecial[i].units) << i;
    }
}

} // namespace
} // namespace sim
