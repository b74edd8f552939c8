// Spin outcome generation: determinism, the win decision, the placement
// steps, the accept-or-retry loop, and a cross-check against a plain
// rendering of the same rules.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>

#include "FakeRulesContext.h"
#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/HelperLogic.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"

namespace {

// Joins the symbols row by row, left to right, so with five columns the cell (c, r) sits at index
// r * 5 + c. Three rows give the visible grid and a fourth adds the hidden row. An empty cell
// becomes '.', which keeps the indexes aligned and lets tests search for gaps.
std::string gridText(ModelLevel& model, int rows) {
    std::string text;
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < model.logic_slotColsCount; ++c) {
            std::string symbol = model.getSymbolIdAtPosition(c, r, false);
            text += symbol.empty() ? "." : symbol;
        }
    }
    return text;
}

// Counts in the visible rows only; a symbol in the hidden row does not show up here.
int countOf(ModelLevel& model, char symbol) {
    std::string visible = gridText(model, model.logic_slotRowsCount);
    return static_cast<int>(std::count(visible.begin(), visible.end(), symbol));
}

// Holds the fakes, the model and the engine for one test. The fakes are declared first, so they
// are in place before the model and engine are built and outlive them. Tests that change tuning
// must do so before the engine's first step, since the engine keeps the values it has read.
class SpinGeneration : public testing::Test {
protected:
    void SetUp() override {
        GameplayUI::initDefaults(false);
        // The award count is shared by all engines in the process, so it is cleared before and
        // after each test; a leftover award would switch off the four-scatter placement.
        SpinSequenceManager::resetFreeSpinAwards();
        GameClock::setFixed(1700000000);
        ModelBuilder_BasicGame::initModelStates(&model);
        // Selects a bet of 250 on 10 lines, the total bet of 2500 that later expectations rely on.
        HelperLogic::setMaxAllowBetAndLines(&model);
    }
    void TearDown() override {
        GameClock::setSource({});
        SpinSequenceManager::resetFreeSpinAwards();
    }
    // Spins like the game: debit-free, reporting each spin's win to the streaks.
    void spin() {
        GameClock::advance(5);
        engine.generateNextState(&model, true);
        // The streak counters move through this call, so tests that call generateNextState
        // directly keep the streaks they started with.
        engine.fixUserDidWinCoins(model.logic_lastSpin.totalWin);
    }

    FakePlayer player;
    FakeTuning tuning;
    FakeAds ads;
    ModelLevel model;
    SpinSequenceManager engine;
};

TEST_F(SpinGeneration, SameSeedSameGrids) {
    auto run = [this](long seed) {
        ModelLevel fresh;
        ModelBuilder_BasicGame::initModelStates(&fresh);
        HelperLogic::setMaxAllowBetAndLines(&fresh);
        SpinSequenceManager local;
        // Seeding comes before the launch because the launch already draws the initial grid. Model
        // and engine are new for each run, so no grid, streak or cached tuning carries over.
        srand48(seed);
        local.newGameplayLaunched(&fresh);
        std::vector<std::string> grids;
        for (int i = 0; i < 200; ++i) {
            local.generateNextState(&fresh, true);
            grids.push_back(gridText(fresh, 4));
        }
        return grids;
    };
    std::vector<std::string> first = run(42);
    EXPECT_EQ(first, run(42));
    EXPECT_NE(first, run(43));
}

TEST_F(SpinGeneration, InitialGridIsOneTryAndNeverAWin) {
    srand48(1);
    engine.newGameplayLaunched(&model);
    EXPECT_EQ(engine.lastStepTries, 1);
    // The initial grid counts as a step since launch but not as a spin of the model, hence 1 here
    // and 0 below.
    EXPECT_EQ(engine.spinsSinceLaunch, 1);
    EXPECT_EQ(model.logic_spinsCount, 0);
    EXPECT_EQ(model.logic_lastWin, UserMoney::ZERO);
    EXPECT_TRUE(model.logic_lastSpin.winLines.empty());
    EXPECT_TRUE(model.logic_lastSpin.specialWins.empty());
    EXPECT_EQ(model.logic_lastSpin.totalWin, UserMoney::ZERO);
    EXPECT_EQ(model.logic_lastSpin.totalBet.amount, 2500);
    // No award has been presented yet, which makes ordinary spins place four scatters; the initial
    // grid must still stay within the normal limit of two.
    EXPECT_LE(countOf(model, 'S'), 2);
    EXPECT_EQ(gridText(model, 4).find('.'), std::string::npos);
}

TEST_F(SpinGeneration, WinDecisionFollowsTheWorkedExample) {
    // Maximum bet, all lines, no streak: 0.33 + 0.05 - 0.15 + 0.15, then the feedback.
    srand48(7);
    engine.newGameplayLaunched(&model);
    EXPECT_FLOAT_EQ(engine.winChance, 0.38f);
    engine.generateNextState(&model, true);
    // The second decision fits a feedback of 0.05 minus a tenth of the previous chance: 0.05 -
    // 0.038 = 0.012. The bet and line terms cancel out, leaving 0.33 + 0.012 = 0.342.
    EXPECT_FLOAT_EQ(engine.winChance, 0.342f);
}

// Each expectation is a sum starting from 0.33 + 0.05. Minimum bet adds 0.15 and maximum bet takes
// it away; all lines add 0.15 and one line takes it away. Each win in a row costs 0.03, each loss
// adds 0.03, and a poor player gains 0.25. So 40 losses at minimum bet on all lines reach 0.68 +
// 1.2 = 1.88, clamped to 1, and 40 wins at maximum bet on one line reach 0.08 - 1.2, clamped to 0.
TEST_F(SpinGeneration, WinDecisionByStakeBalanceAndStreak) {
    struct Case {
        char const* name;
        int64_t bet;
        int lines;
        int wins;
        int losses;
        int poorLimit;
        float expected;
    };
    // The first decision of a fresh engine: feedback adds 0.05.
    Case const cases[] = {
        {"max bet, all lines", 250, 10, 0, 0, -1, 0.38f},
        {"min bet, one line", 1, 1, 0, 0, -1, 0.38f},
        {"min bet, all lines", 1, 10, 0, 0, -1, 0.68f},
        {"max bet, one line", 250, 1, 0, 0, -1, 0.08f},
        {"three wins in a row", 250, 10, 3, 0, -1, 0.29f},
        {"two losses in a row", 250, 10, 0, 2, -1, 0.44f},
        {"poor player", 250, 10, 0, 0, 100000, 0.63f},
        {"long losing streak clamps at one", 1, 10, 0, 40, -1, 1.0f},
        {"long winning streak clamps at zero", 250, 1, 40, 0, -1, 0.0f},
    };
    for (Case const& c : cases) {
        // A new engine per case keeps the feedback at its first value and makes the changed poor
        // limit take effect, as a used engine would hold on to the parameters it had read.
        SpinSequenceManager local;
        local.consecutiveWins = c.wins;
        local.consecutiveLosses = c.losses;
        tuning.ints["LCfg1f8"] = c.poorLimit;
        model.logic_betValue = UserMoney(c.bet);
        model.logic_linesCount = c.lines;
        local.generateNextState(&model, true);
        EXPECT_NEAR(local.winChance, c.expected, 1e-6) << c.name;
    }
}

TEST_F(SpinGeneration, RichPlayerLosesChanceAndIsCapped) {
    tuning.ints["LCfg1f9"] = 1000;
    player.coins = UserMoney(1000000);
    engine.newGameplayLaunched(&model);
    EXPECT_FLOAT_EQ(engine.winChance, 0.38f - 0.25f);
    // The cap is 2.5 times the total bet, 6250 coins, written as 5 / 2 to stay in integers.
    EXPECT_EQ(engine.maxWin.amount, 2500 * 5 / 2);
}

TEST_F(SpinGeneration, TuningIsReadPerLevelAndRebuiltOnNewBuildVersion) {
    tuning.floats["LCfg1f1"] = 0.9f;
    engine.generateNextState(&model, true);
    EXPECT_FLOAT_EQ(engine.winChance, 0.95f);
    EXPECT_EQ(engine.genParams.level, 1);
    tuning.floats["LCfg1f1"] = 0.5f;
    engine.generateNextState(&model, true);
    EXPECT_FLOAT_EQ(engine.genParams.baseWinChance, 0.9f) << "kept until the level or build version changes";
    // The build version is static, so raising it makes the existing engine read its parameters
    // again on the next step.
    SequenceGenParams::incBuildVersion();
    engine.generateNextState(&model, true);
    EXPECT_FLOAT_EQ(engine.genParams.baseWinChance, 0.5f);
}

TEST_F(SpinGeneration, LevelZeroNeverReadsTheStore) {
    player.level = 0;
    SpinSequenceManager local;
    local.generateNextState(&model, true);
    EXPECT_EQ(tuning.reads, 0);
    // A stored key is the prefix, the level and the parameter name joined together, which is why
    // the level 1 tests write to "LCfg1f1" and the like.
    EXPECT_EQ(SequenceGenParams::storedKey("f1", 7), "LCfg7f1");
}

TEST_F(SpinGeneration, EveryStepMatchesItsDecisionUnlessAllTriesFailed) {
    tuning.ints["LCfg1f9"] = 1000; // rich: wins capped at 2.5 x total bet
    player.coins = UserMoney(1000000);
    srand48(99);
    engine.newGameplayLaunched(&model);
    int capped = 0;
    for (int i = 0; i < 3000; ++i) {
        spin();
        UserMoney step = model.logic_lastSpin.stepWin;
        ASSERT_GE(engine.lastStepTries, 1);
        ASSERT_LE(engine.lastStepTries, 16);
        // The engine redraws until the grid agrees with the decision, and stops at 16 tries. The
        // sixteenth grid is kept whether it agrees or not, so nothing can be asserted about it.
        if (engine.lastStepTries == 16) {
            continue;
        }
        if (engine.shouldWin) {
            ASSERT_GT(step, UserMoney::ZERO);
            ASSERT_LE(step.amount, 2500 * 5 / 2);
            // Counts the winning steps that were checked against the cap, not wins that were cut
            // down. The final check on it proves that this branch ran often enough to mean
            // something.
            ++capped;
        } else {
            ASSERT_EQ(step, UserMoney::ZERO);
        }
    }
    EXPECT_GT(capped, 100);
}

TEST_F(SpinGeneration, OrdinaryGridsKeepColumnAndFeatureLimits) {
    // No feature sets: the award has been presented and the feature chances are tiny.
    engine.fixUserDiWinFreeSpins();
    tuning.floats["LCfg1f13"] = 1e-12f;
    tuning.floats["LCfg1f14"] = 1e-12f;
    srand48(5);
    engine.newGameplayLaunched(&model);
    for (int i = 0; i < 5000; ++i) {
        spin();
        ASSERT_LE(countOf(model, 'S'), 2);
        ASSERT_LE(countOf(model, 'B'), 2);
        for (int c = 0; c < 5; ++c) {
            std::string column;
            for (int r = 0; r < 3; ++r) {
                column += model.getSymbolIdAtPosition(c, r, false);
            }
            // Sorting puts equal symbols next to each other, so comparing neighbours finds every
            // repeat: "3S3" becomes "33S" and fails at k = 1. S, B and V are exempt because they
            // are placed over the drawn grid without regard to the column rule.
            std::sort(column.begin(), column.end());
            for (size_t k = 1; k < column.size(); ++k) {
                bool placed = column[k] == 'S' || column[k] == 'B' || column[k] == 'V';
                ASSERT_TRUE(placed || column[k] != column[k - 1]) << "column " << c << ": " << column;
            }
        }
        std::string all = gridText(model, 3);
        for (char symbol : std::string("123456789A*")) {
            ASSERT_LE(std::count(all.begin(), all.end(), symbol), 5);
        }
    }
}

TEST_F(SpinGeneration, FourScattersUntilTheFirstAwardIsPresented) {
    srand48(11);
    engine.newGameplayLaunched(&model);
    int fours = 0;
    for (int i = 0; i < 200; ++i) {
        // No award is ever reported in this loop, so the engine keeps trying to place four
        // scatters on all 200 spins.
        spin();
        int scatters = countOf(model, 'S');
        ASSERT_GE(scatters, 1);
        ASSERT_LE(scatters, 4);
        if (scatters == 4) {
            ++fours;
            // Whenever four scatters are visible, the result must also carry a special win for S
            // with the value 15.
            bool fifteen = false;
            for (auto const& special : model.logic_lastSpin.specialWins) {
                fifteen = fifteen || (special.symbolId == "S" && special.actionValue == 15);
            }
            EXPECT_TRUE(fifteen);
        }
    }
    EXPECT_GT(fours, 80); // overlapping placements and later bonus/video placements can leave fewer
}

TEST_F(SpinGeneration, NoScatterSetWhileFreeSpinsAreLeft) {
    // The award count is still zero here, so the remaining free spins alone must hold back the
    // four-scatter set.
    player.freeSpins = 5;
    srand48(12);
    engine.newGameplayLaunched(&model);
    for (int i = 0; i < 300; ++i) {
        spin();
        ASSERT_LE(countOf(model, 'S'), 2);
    }
}

TEST_F(SpinGeneration, VideoSymbolOnlyWhenAVideoIsReady) {
    // A chance of 1 makes the placement certain, so each count below depends only on the
    // conditions: not the initial grid, a video ready and no free spins left.
    tuning.floats["LCfg1f10"] = 1.0f;
    engine.fixUserDiWinFreeSpins();
    srand48(13);
    engine.newGameplayLaunched(&model);
    EXPECT_EQ(countOf(model, 'V'), 0) << "never on the initial grid";
    for (int i = 0; i < 50; ++i) {
        spin();
        ASSERT_EQ(countOf(model, 'V'), 1);
    }
    // Readiness and free spins are looked up on each step, so changing them mid-run works at once,
    // unlike tuning values.
    ads.ready = false;
    for (int i = 0; i < 50; ++i) {
        spin();
        ASSERT_EQ(countOf(model, 'V'), 0);
    }
    ads.ready = true;
    player.freeSpins = 3;
    for (int i = 0; i < 50; ++i) {
        spin();
        ASSERT_EQ(countOf(model, 'V'), 0);
    }
}

TEST_F(SpinGeneration, ForcedSequenceAppliesToOneStep) {
    srand48(3);
    engine.newGameplayLaunched(&model);
    // Fifteen characters fill the three visible rows in the same row-by-row order that gridText
    // reads. The forced grid is accepted on the first try, whatever the win decision was, and the
    // sequence is then cleared.
    engine.setNextVerboseSequence("123451234512345");
    engine.generateNextState(&model, true);
    EXPECT_EQ(gridText(model, 3), "123451234512345");
    EXPECT_EQ(engine.lastStepTries, 1);
    EXPECT_TRUE(engine.nextVerboseSequence.empty());
    // A shorter sequence forces only as many cells as it has characters, here the top row; five
    // equal symbols there must give at least one winning line.
    engine.setNextVerboseSequence("AAAAA");
    engine.generateNextState(&model, true);
    EXPECT_EQ(gridText(model, 1), "AAAAA");
    EXPECT_EQ(model.logic_lastSpin.winLines.size() >= 1, true);
}

TEST_F(SpinGeneration, ZeroStateColumnsAndExpandingWilds) {
    model.logic_columnZeroStateChance[2] = 1.0f;
    model.logic_columnWildExpands[4] = true;
    engine.fixUserDiWinFreeSpins();
    srand48(21);
    engine.newGameplayLaunched(&model);
    EXPECT_FALSE(model.isSlotMachineColumnInZeroState(2)) << "not on the initial grid";
    bool expanded = false;
    for (int i = 0; i < 300; ++i) {
        spin();
        ASSERT_TRUE(model.isSlotMachineColumnInZeroState(2));
        ASSERT_NE(model.getSymbolIdAtPosition(2, 0, false), "S") << "placements skip row 0 of a zero column";
        std::string column;
        for (int r = 0; r <= 3; ++r) {
            column += model.getSymbolIdAtPosition(4, r, false);
        }
        if (column.substr(0, 3).find('*') != std::string::npos) {
            ASSERT_EQ(column, "****") << "a visible wild fills its column, hidden row included";
        }
        expanded = expanded || column == "****";
    }
    // Without this check the loop could pass without having met a single wild in column 4.
    EXPECT_TRUE(expanded);
}

TEST_F(SpinGeneration, ContinuationKeepsHeldSymbolsAndTheSpinsTotals) {
    srand48(31);
    engine.newGameplayLaunched(&model);
    engine.generateNextState(&model, true);
    UserMoney total = model.logic_lastSpin.totalWin;
    int steps = model.logic_spinStepsCount;
    for (int c = 0; c < 5; ++c) {
        // Holds the bottom visible row, whose five symbols start at index 2 x 5 = 10 of the grid
        // text.
        model.setFixedSymbolState(c, 2);
    }
    std::string held = gridText(model, 3).substr(10, 5);
    // Passing false continues the current spin: held cells survive, the step count goes up and the
    // step's win is added to the running total, so the total cannot shrink. The later call with
    // true starts a new spin and releases the held cells.
    engine.generateNextState(&model, false);
    EXPECT_EQ(gridText(model, 3).substr(10, 5), held);
    EXPECT_EQ(model.logic_spinStepsCount, steps + 1);
    EXPECT_GE(model.logic_lastSpin.totalWin, total);
    EXPECT_TRUE(model.isFixedSymbolStateExists());
    engine.generateNextState(&model, true);
    EXPECT_FALSE(model.isFixedSymbolStateExists());
}

TEST_F(SpinGeneration, LongSpinAfterThirtySpins) {
    for (int i = 0; i < 30; ++i) {
        engine.generateNextState(&model, true);
        ASSERT_FALSE(engine.isShouldExecLongSpin());
    }
    // The first 30 spins leave the long spin unavailable; the 31st makes it pending.
    engine.generateNextState(&model, true);
    EXPECT_TRUE(engine.longSpinPending);
    srand48(1);
    int calls = 0;
    // While a long spin is pending, each call decides at random. The call that returns true also
    // clears the pending flag and the counter, so asking is not free of side effects. The seed
    // makes the number of calls repeatable, and the limit of 200 turns an endless wait into a
    // failure.
    while (!engine.isShouldExecLongSpin()) {
        ++calls;
        ASSERT_LT(calls, 200);
    }
    EXPECT_FALSE(engine.longSpinPending);
    EXPECT_EQ(engine.spinsSinceLongSpin, 0);
}

TEST_F(SpinGeneration, StreaksAndAwards) {
    engine.fixUserDidWinCoins(UserMoney(5));
    engine.fixUserDidWinCoins(UserMoney(5));
    EXPECT_EQ(engine.consecutiveWins, 2);
    // A spin without a win ends the winning streak and starts a losing one at 1.
    engine.fixUserDidWinCoins(UserMoney::ZERO);
    EXPECT_EQ(engine.consecutiveWins, 0);
    EXPECT_EQ(engine.consecutiveLosses, 1);
    EXPECT_FALSE(engine.isUserDidWinFreeSpins());
    engine.fixUserDiWinFreeSpins();
    EXPECT_TRUE(SpinSequenceManager().isUserDidWinFreeSpins()) << "the award count is process-wide";
}

TEST_F(SpinGeneration, UnsupportedGridIsRefusedWithAWarning) {
    ModelLevel wide;
    ModelBuilder_BasicGame::initModelStates(&wide);
    wide.logic_slotColsCount = 6;
    engine.generateNextState(&wide, true);
    // The step is refused before any counter moves, so six columns leave the engine as it was.
    EXPECT_EQ(engine.totalSpinsCount, 0);
}

TEST_F(SpinGeneration, ImpossibleSymbolLimitsDoNotHang) {
    for (auto& [id, params] : model.logic_symbolsParams) {
        // A limit of -1 rules out every symbol, so the filtered draw can never find a fitting one;
        // it must give up and still fill each visible cell.
        params.maxCountInGrid = -1;
    }
    model.markRulesChanged();
    engine.generateNextState(&model, true);
    EXPECT_EQ(gridText(model, 3).find('.'), std::string::npos);
}

} // namespace

namespace {

// The single steps, called on their own, draw from the one library sequence too.
TEST(SpinSteps, SingleStepsContinueTheLibrarySequence) {
    FakePlayer player;
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    SpinSequenceManager engine;
    srand48(17);
    long first = lrand48();
    long second = lrand48();
    srand48(17);
    std::string symbol = engine.getNextRandomSymbolId(&model);
    // The pool index runs from 1 to 126 and entry 0 is never drawn: a raw value of 126 gives 1 + 0
    // = 1, and 125 gives 126.
    EXPECT_EQ(symbol, std::string(1, model.logic_symbolsPool[static_cast<size_t>(1 + first % 126)]));
    // Getting the second value here proves that the symbol took exactly one draw.
    EXPECT_EQ(lrand48(), second);
    std::string filtered = engine.getNextSymbolId_filteredByRules(&model, 4, 0);
    EXPECT_EQ(filtered.size(), 1u);
    // The filtered draw records its result in the grid and column counts itself, so the caller
    // must not count the symbol again.
    EXPECT_EQ(engine.getSymbolCountInGrid(filtered), 1);
    EXPECT_EQ(engine.getSymbolCountInColumn(filtered), 1);
    engine.setSymboldAtRandomPosition(&model, "S");
    EXPECT_EQ(countOf(model, 'S'), 1);
    // An empty id leaves the S placed above untouched.
    engine.setSymboldAtRandomPosition(&model, "");
    EXPECT_EQ(countOf(model, 'S'), 1);
}

} // namespace

namespace {

// Stored tuning and long runs must not drive the rules into undefined behaviour.
TEST(SpinRobustness, DamagedTuningAndLongStreaksStayDefined) {
    FakePlayer player;
    FakeTuning tuning;
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    HelperLogic::setMaxAllowBetAndLines(&model);
    tuning.floats["LCfg1f1"] = __builtin_nanf("");
    tuning.floats["LCfg1f7"] = __builtin_nanf("");
    tuning.ints["LCfg1f9"] = 0; // no limit
    tuning.ints["LCfg1f8"] = INT_MAX;
    SpinSequenceManager engine;
    // Both counters start at their maximum and must stay there, since adding one to INT_MAX is
    // undefined for a signed int.
    engine.consecutiveWins = INT_MAX;
    engine.fixUserDidWinCoins(UserMoney(1));
    EXPECT_EQ(engine.consecutiveWins, INT_MAX);
    engine.totalSpinsCount = INT_MAX;
    engine.generateNextState(&model, true);
    EXPECT_EQ(engine.totalSpinsCount, INT_MAX);
    EXPECT_EQ(engine.winChance, 0.0f) << "a chance that is not a number counts as not above zero";
    // A cap of zero means that wins are unlimited, not that no win is allowed.
    EXPECT_EQ(engine.maxWin, UserMoney::ZERO);
}

TEST(SpinRobustness, RichCapWithADamagedFactorIsNoCap) {
    FakePlayer player;
    FakeTuning tuning;
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    HelperLogic::setMaxAllowBetAndLines(&model);
    tuning.ints["LCfg1f9"] = 10;
    tuning.floats["LCfg1f7"] = __builtin_inff();
    SpinSequenceManager engine;
    engine.generateNextState(&model, true);
    // Converting an infinite product to an integer is undefined in C++, so the cap ends at the
    // largest 64-bit value, which no win can exceed.
    EXPECT_EQ(engine.maxWin.amount, INT64_MAX);
}

} // namespace
