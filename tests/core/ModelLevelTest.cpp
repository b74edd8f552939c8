// The machine model: grid access, zero state, held symbols, bet and line navigation.
#include <gtest/gtest.h>

#include <string>

#include "FakeRulesContext.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"

namespace {

// Exercises the machine model in three areas: the symbol grid with its zero-state mask and held
// symbols, stepping through bets and lines under the level limit, and the results the model keeps
// between calls. Level limits come from the player installed in RulesContext, or from a level
// passed in. Kept limits and compiled rules are rebuilt when a count, a watched field or the
// version changes. An edit that alters none of these has to be followed by markRulesChanged() to
// take effect.
TEST(ModelLevelGrid, ReadingAnUnwrittenPositionCreatesAnEmptyEntry) {
    ModelLevel model;
    EXPECT_FALSE(model.hasSymbolAtPosition(2, 1));
    EXPECT_EQ(model.getSymbolIdAtPosition(2, 1, false), "");
    EXPECT_TRUE(model.hasSymbolAtPosition(2, 1));
    // Off the flat grid the same holds.
    EXPECT_EQ(model.getSymbolIdAtPosition(40, 12, false), "");
    EXPECT_TRUE(model.hasSymbolAtPosition(40, 12));
}

TEST(ModelLevelGrid, StoresAnyStringUnderAnyKey) {
    ModelLevel model;
    model.setSymbolIdAtPosition(4, 3, "7");
    model.setSymbolIdAtPosition(1, 0, "<long>");
    // Negative columns and high rows are valid keys too: -3 + 20 x 1000 = 19997.
    model.setSymbolIdAtPosition(-3, 20, "x");
    model.setSymbolIdAtPosition(0, 0, "");
    EXPECT_EQ(model.getSymbolIdAtPosition(4, 3, false), "7");
    EXPECT_EQ(model.getSymbolIdAtPosition(1, 0, false), "<long>");
    EXPECT_EQ(model.getSymbolIdAtPosition(-3, 20, false), "x");
    EXPECT_TRUE(model.hasSymbolAtPosition(0, 0));
    model.setSymbolIdAtPosition(1, 0, "A");
    EXPECT_EQ(model.getSymbolIdAtPosition(1, 0, false), "A");
    // The key is column + row x 1000.
    EXPECT_EQ(SymbolGrid::key(4, 3), 3004);
}

TEST(ModelLevelGrid, ZeroStateColumnsReadAsTheZeroSymbolOnlyWhenAsked) {
    ModelLevel model;
    model.logic_slotColsCount = 5;
    model.setSymbolIdAtPosition(2, 0, "5");
    model.setSymbolIdAtPosition(2, 2, "6");
    // The mask lies over the column without touching the stored symbols, so rows 1 and 3, which
    // were not written, also read as "Z".
    model.setSlotMachineColumnInZeroState(2, true);
    EXPECT_TRUE(model.isSlotMachineColumnInZeroState(2));
    EXPECT_FALSE(model.isSlotMachineColumnInZeroState(1));
    // A column beyond the grid answers false.
    EXPECT_FALSE(model.isSlotMachineColumnInZeroState(99));
    for (int row = 0; row <= 3; ++row) {
        EXPECT_EQ(model.getSymbolIdAtPosition(2, row, true), "Z");
    }
    EXPECT_EQ(model.getSymbolIdAtPosition(2, 0, false), "5");
    EXPECT_EQ(model.getSymbolIdAtPosition(2, 2, false), "6");
}

TEST(ModelLevelGrid, CleaningKeepsHeldSymbolsAndClearsZeroState) {
    ModelLevel model;
    model.logic_slotColsCount = 5;
    model.setSymbolIdAtPosition(0, 0, "3");
    // Copies the symbol now at the position into a separate store, which is why it outlives the
    // cleaning of the grid.
    model.setFixedSymbolState(0, 0);
    model.setSlotMachineColumnInZeroState(3, true);
    model.cleanSlotMachineSymbols();
    EXPECT_FALSE(model.hasSymbolAtPosition(0, 0));
    EXPECT_FALSE(model.isSlotMachineColumnInZeroState(3));
    EXPECT_TRUE(model.isFixedSymbolState(0, 0));
    EXPECT_EQ(model.getFixedSymbolState(0, 0), "3");
}

TEST(ModelLevelFixed, FirstHeldSymbolWins) {
    ModelLevel model;
    EXPECT_FALSE(model.isFixedSymbolStateExists());
    model.setSymbolIdAtPosition(1, 2, "8");
    model.setFixedSymbolState(1, 2);
    model.setSymbolIdAtPosition(1, 2, "9");
    // The position is already held, so this call changes nothing even though the grid now shows
    // "9".
    model.setFixedSymbolState(1, 2);
    EXPECT_EQ(model.getFixedSymbolState(1, 2), "8");
    EXPECT_TRUE(model.isFixedSymbolStateExists());
    EXPECT_EQ(model.getFixedSymbolState(0, 0), "");
    // Unlike a grid read, asking for a symbol that is not held does not create an entry.
    EXPECT_FALSE(model.isFixedSymbolState(0, 0));
    model.releaseAllFixedSymbols();
    EXPECT_FALSE(model.isFixedSymbolStateExists());
}

TEST(ModelLevelFixed, HoldingAnEmptyPositionHoldsTheEmptyString) {
    ModelLevel model;
    model.setFixedSymbolState(4, 1);
    // A hold is recognised by its entry, not by its text, so an empty string still counts as held.
    EXPECT_TRUE(model.isFixedSymbolState(4, 1));
    EXPECT_EQ(model.getFixedSymbolState(4, 1), "");
}

class ModelLevelStake : public testing::Test {
protected:
    void SetUp() override { ModelBuilder_BasicGame::initModelStates(&model); }
    FakePlayer player;
    ModelLevel model;
};

TEST_F(ModelLevelStake, TotalBetIsBetTimesLines) {
    model.logic_betValue = UserMoney(3);
    // Fifty lines are above the level 1 limit of 10; the total is a plain product, 3 x 50, with no
    // limit applied.
    model.logic_linesCount = 50;
    EXPECT_EQ(model.getTotalBet().amount, 150);
    EXPECT_TRUE(model.getTotalBet().shortFormatAllowed);
}

TEST_F(ModelLevelStake, BetsFollowTheLevelLimit) {
    EXPECT_EQ(model.betValue_getMin().amount, 1);
    EXPECT_EQ(model.betValue_getMax().amount, 250);
    EXPECT_EQ(model.betValue_getNext(UserMoney(100)).amount, 250);
    // Zero stands for no neighbour: 500 comes next in the list but is above the level 1 limit.
    EXPECT_EQ(model.betValue_getNext(UserMoney(250)).amount, 0);
    // A value that is not in the list has no place to step from, so it also gives zero.
    EXPECT_EQ(model.betValue_getNext(UserMoney(3)).amount, 0);
    EXPECT_EQ(model.betValue_getPrev(UserMoney(1)).amount, 0);
    EXPECT_EQ(model.betValue_getPrev(UserMoney(250)).amount, 100);
    EXPECT_EQ(model.betValue_getPrev(UserMoney(7)).amount, 0);
    // The level is read at the time of the call, so the new limit applies without rebuilding the
    // model.
    player.level = 5;
    EXPECT_EQ(model.betValue_getNext(UserMoney(250)).amount, 500);
    EXPECT_EQ(model.betValue_getMax().amount, 500);
    player.level = 200;
    EXPECT_EQ(model.betValue_getMax().amount, 100000);
    EXPECT_EQ(model.betValue_getNext(UserMoney(100000)).amount, 0);
}

TEST_F(ModelLevelStake, LinesFollowTheLevelLimit) {
    player.level = 9;
    EXPECT_EQ(model.linesCount_getMin(), 1);
    EXPECT_EQ(model.linesCount_getMax(), 10);
    EXPECT_EQ(model.linesCount_getNext(10), 0);
    player.level = 10;
    EXPECT_EQ(model.linesCount_getNext(10), 15);
    EXPECT_EQ(model.linesCount_getPrev(10), 7);
    EXPECT_EQ(model.linesCount_getPrev(1), 0);
    EXPECT_EQ(model.linesCount_getNext(4), 0);
    model.logic_linesCount = 3;
    // An argument of 0 means the model's current line count, here 3, whose neighbours are 5 and 2.
    EXPECT_EQ(model.linesCount_getNext(0), 5);
    EXPECT_EQ(model.linesCount_getPrev(0), 2);
}

TEST(ModelLevelBets, MaximaAreTheLastWithinTheLimitInListOrder) {
    FakePlayer player; // level 1: bets up to 250, 10 lines
    ModelLevel model;
    for (int bet : {50, 300, 100, 10, 500}) {
        model.betValue_add(UserMoney(bet));
    }
    for (int lines : {5, 20, 9, 1, 15}) {
        model.linesCount_add(lines);
    }
    EXPECT_EQ(model.betValue_getMax().amount, 10);
    EXPECT_EQ(model.linesCount_getMax(), 1);
}

TEST(ModelLevelBets, MultiplierScalesAddedBets) {
    FakePlayer player;
    ModelLevel model;
    model.logic_betMultiplier = 3;
    model.betValue_add(UserMoney(100));
    // The multiplier is applied when the bet is added, so the list stores 100 x 3.
    EXPECT_EQ(model.logic_betsList.back().amount, 300);
    ModelLevel empty;
    EXPECT_EQ(empty.betValue_getMin(), UserMoney::ZERO);
    EXPECT_EQ(empty.betValue_getMax(), UserMoney::ZERO);
    EXPECT_EQ(empty.linesCount_getMin(), 0);
    EXPECT_EQ(empty.linesCount_getMax(), 0);
}

// The kept limits answer as the searches do after each kind of change they are kept against.
TEST(ModelLevelBets, KeptLevelLimitsFollowEveryChangeTheyAreKeptAgainst) {
    ModelLevel model;
    for (int bet : {50, 300, 100, 10, 500}) {
        model.betValue_add(UserMoney(bet));
    }
    for (int lines : {5, 20, 9, 1, 15}) {
        model.linesCount_add(lines);
    }
    struct Case {
        char const* change;
        void (*apply)(ModelLevel&);
    };
    // The changes pile up on one model, so their order matters: the in-place edit relies on the
    // 200 added earlier and on the multiplier of 2, which lifts the level 1 limit to 500 and keeps
    // 260 within it.
    Case const cases[] = {
        {"nothing", [](ModelLevel&) {}},
        {"a bet added", [](ModelLevel& m) { m.betValue_add(UserMoney(200)); }},
        {"a line count added", [](ModelLevel& m) { m.linesCount_add(8); }},
        {"the multiplier", [](ModelLevel& m) { m.logic_betMultiplier = 2; }},
        {"a bet edited in place, then marked", [](ModelLevel& m) {
             m.logic_betsList.back() = UserMoney(260); // was 200, the answer at level 1
             m.markRulesChanged();
         }},
        {"the lines refilled to the same size, then marked", [](ModelLevel& m) {
             size_t n = m.logic_linesCountsList.size();
             m.logic_linesCountsList.clear();
             // The list ends with the size it had before, so neither the size nor, mostly, the
             // storage shows the change. The mark is what makes it visible.
             m.logic_linesCountsList.resize(n, 2); // mostly the same storage
             m.markRulesChanged();
         }},
        {"the lists emptied", [](ModelLevel& m) {
             // No mark is needed here, since the changed sizes show by themselves.
             m.logic_betsList.clear();
             m.logic_linesCountsList.clear();
         }},
    };
    for (Case const& c : cases) {
        model.levelLimitsAt(1); // kept before the change, at the level asked first after it
        c.apply(model);
        // The first level is the one already kept, where an outdated answer would show. The
        // repeated 12 asks for a kept answer, and the last 1 comes back after other levels.
        for (int level : {1, 12, 12, 40, 1}) {
            SCOPED_TRACE(std::string(c.change) + ", level " + std::to_string(level));
            ModelLevel::LevelLimits const& kept = model.levelLimitsAt(level);
            // The searches work on the current lists and serve as the reference for the kept
            // values.
            EXPECT_EQ(kept.maxBetAmount, model.betValue_getMaxAtLevel(level).amount);
            EXPECT_EQ(kept.maxLines, model.linesCount_getMaxAtLevel(level));
        }
    }
}

// The compiled rules are built again after every visible change (each count,
// each special symbol's text, the version), and only then: a rule edited in
// place without markRulesChanged() is still read as compiled.
TEST(ModelLevelCompiled, RebuiltAfterEveryVisibleChangeAndOnlyThen) {
    FakePlayer player;
    struct Case {
        char const* change;
        void (*apply)(ModelLevel&);
    };
    Case const cases[] = {
        {"the version", [](ModelLevel& m) { m.markRulesChanged(); }},
        {"a pay rule added", [](ModelLevel& m) { m.logic_winRules.push_back(m.logic_winRules.front()); }},
        {"a special rule removed", [](ModelLevel& m) { m.logic_specialRules.pop_back(); }},
        {"a symbol added", [](ModelLevel& m) { m.logic_symbolsParams["Q"].symbolId = "Q"; }},
        {"the pool longer", [](ModelLevel& m) { m.logic_symbolsPool += "1"; }},
        {"the columns", [](ModelLevel& m) { m.logic_slotColsCount = 4; }},
        {"another wild", [](ModelLevel& m) { m.logic_symbolWild = "W"; }},
        {"another scatter", [](ModelLevel& m) { m.logic_symbolScatter = "T"; }},
        {"no bonus", [](ModelLevel& m) { m.logic_symbolBonus.clear(); }},
        {"a longer any-mark, same first byte", [](ModelLevel& m) { m.logic_symbolAny = "--"; }},
        {"a longer zero-state symbol", [](ModelLevel& m) { m.logic_symbolZeroState = "Zz"; }},
        {"the video symbol by a zero byte", [](ModelLevel& m) { m.logic_symbolRewardedVideo = std::string(1, '\0'); }},
        {"a long text's tail", [](ModelLevel& m) {
             m.logic_symbolZeroState = "Zz";
             // Compiling in between makes "Zz" the known text, so that the change to "Zy" differs
             // in its second character alone. The multiplier is already refreshed by this call;
             // the zero-state comparison below is what shows the second rebuild.
             m.compiledMachine();
             m.logic_symbolZeroState = "Zy";
         }},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.change);
        // A fresh model for each case, so one change cannot hide behind another.
        ModelLevel model;
        ModelBuilder_BasicGame::initModelStates(&model);
        int const multiplier = model.compiledMachine().rules.front().multiplier;
        // In place and unmarked: not a visible change.
        model.logic_winRules.front().multiplier = multiplier + 7;
        EXPECT_EQ(model.compiledMachine().rules.front().multiplier, multiplier);
        c.apply(model);
        CompiledMachine const& compiled = model.compiledMachine();
        EXPECT_EQ(compiled.rules.front().multiplier, multiplier + 7) << "built again";
        EXPECT_EQ(compiled.winRulesCount, model.logic_winRules.size());
        EXPECT_EQ(compiled.specialRulesCount, model.logic_specialRules.size());
        EXPECT_EQ(compiled.symbolsCount, model.logic_symbolsParams.size());
        EXPECT_EQ(compiled.poolLength, model.logic_symbolsPool.size());
        EXPECT_EQ(compiled.columns, model.logic_slotColsCount);
        EXPECT_EQ(compiled.wild, model.logic_symbolWild);
        EXPECT_EQ(compiled.scatter, model.logic_symbolScatter);
        EXPECT_EQ(compiled.bonus, model.logic_symbolBonus);
        EXPECT_EQ(compiled.any, model.logic_symbolAny);
        EXPECT_EQ(compiled.zeroState, model.logic_symbolZeroState);
        EXPECT_EQ(compiled.video, model.logic_symbolRewardedVideo);
        model.logic_winRules.front().multiplier = multiplier + 9;
        // Still 7 and not 9: after the rebuild nothing visible changed, so the compiled rules stay
        // in use.
        EXPECT_EQ(model.compiledMachine().rules.front().multiplier, multiplier + 7) << "and kept";
    }
}

} // namespace
