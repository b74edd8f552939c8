// Win evaluation of a given grid: lines, special rules and the mega win.
#include <gtest/gtest.h>

#include <random>

#include "FakeRulesContext.h"
#include "core/GameClock.h"
#include "core/GameplayUI.h"
#include "core/ModelBuilder.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"
#include "core/SpinSequenceManager.h"

namespace {

// The basic machine at bet 10, with a grid of symbols that pay nothing.
class WinEvaluation : public testing::Test {
protected:
    void SetUp() override {
        GameplayUI::initDefaults(false);
        ModelBuilder_BasicGame::initModelStates(&model);
        // At bet 10 a line pays ten times its rule's multiplier, so 25 becomes 250 coins.
        model.logic_betValue = UserMoney(10);
        model.logic_linesCount = 1;
        fill('V');
        // A value above 1 keeps the check for the first spin after the initial grid from blocking
        // a mega win.
        engine.spinsSinceLaunch = 5;
        GameClock::setFixed(1700000000);
    }
    // The clock is shared by all tests, so the fixed time must not outlive this one.
    void TearDown() override { GameClock::setSource({}); }

    void fill(char symbol) {
        for (int c = 0; c < 5; ++c) {
            // Row 3 is the hidden row under the three visible ones, so it holds nothing that pays
            // either.
            for (int r = 0; r <= 3; ++r) {
                model.setSymbolIdAtPosition(c, r, std::string(1, symbol));
            }
        }
    }
    // Writes a text of five symbols along a row.
    void setRow(int row, std::string const& symbols) {
        // The text needs at least five characters, one for each column. Only the named row
        // changes, the others keep what fill() or an earlier call put there.
        for (int c = 0; c < 5; ++c) {
            model.setSymbolIdAtPosition(c, row, std::string(1, symbols[static_cast<size_t>(c)]));
        }
    }
    // Evaluates as the first step of a spin unless told otherwise, since continuation steps leave
    // out the special rules.
    LastSpinEventParamsStruct evaluate(bool isNewSpin = true) { return engine.checkWinStates(&model, isNewSpin); }

public:
    // Tests change its fields directly and the next evaluation sees them, though it is never
    // handed to the engine.
    FakePlayer player;
    ModelLevel model;
    SpinSequenceManager engine;
};

// The win is in coins at bet 10. Zero means that no line may pay, and the pattern is then not
// looked at.
struct LineCase {
    char const* symbols;
    int64_t win;
    char const* pattern;
    friend std::ostream& operator<<(std::ostream& out, LineCase const& c) { return out << c.symbols; }
};

// The base fixture is a plain test, so the parameter interface is added beside it.
class LineWins : public WinEvaluation, public testing::WithParamInterface<LineCase> {};

TEST_P(LineWins, PayTheBestRuleFromTheLeftmostReel) {
    LineCase const& c = GetParam();
    setRow(1, c.symbols);
    LastSpinEventParamsStruct result = evaluate();
    if (c.win == 0) {
        EXPECT_TRUE(result.winLines.empty());
        EXPECT_EQ(result.totalWin.amount, 0);
        return;
    }
    // Stops the test here if the line is absent, because the next statement reads the first
    // element.
    ASSERT_EQ(result.winLines.size(), 1u);
    SlotWinLineStruct const& line = result.winLines[0];
    EXPECT_EQ(line.winAmount.amount, c.win);
    EXPECT_EQ(line.pattern, c.pattern);
    EXPECT_EQ(line.lineNumber, 1);
    EXPECT_EQ(line.rowsText, "11111");
    EXPECT_EQ(result.totalWin.amount, c.win);
    // Nothing was won before this evaluation, so the total and the step's own win must be equal.
    EXPECT_EQ(result.stepWin.amount, c.win);
}

// A wild stands in for a symbol, but at least one real symbol must match: "*A***" pays as five A,
// 5000 x 10 = 50000, while "*****" pays nothing. Matching starts at the left, so "Z7777" pays
// nothing, and "1122*" has no rule for only two 1s. The any sign means something in patterns only,
// so a row of such cells does not pay.
INSTANTIATE_TEST_SUITE_P(
    Table, LineWins,
    testing::Values(LineCase{"77777", 10000, "77777"}, LineCase{"77*23", 250, "777--"},
                    LineCase{"***71", 2500, "7777-"}, LineCase{"*****", 0, ""}, LineCase{"AA999", 200, "AA---"},
                    LineCase{"AAAA3", 10000, "AAAA-"}, LineCase{"9A999", 0, ""}, LineCase{"*A***", 50000, "AAAAA"},
                    LineCase{"11123", 20, "111--"}, LineCase{"1122*", 0, ""}, LineCase{"88VVV", 100, "88---"},
                    LineCase{"*8VVV", 100, "88---"}, LineCase{"-----", 0, ""}, LineCase{"Z7777", 0, ""},
                    LineCase{"7Z777", 0, ""}, LineCase{"777Z7", 250, "777--"}));

TEST_F(WinEvaluation, ZeroStateColumnReadsAsTheZeroSymbol) {
    setRow(1, "77777");
    // Column 3 now breaks the run after three 7s. The 7 in column 4 cannot help, since a run has
    // to be unbroken from the left.
    model.setSlotMachineColumnInZeroState(3, true);
    LastSpinEventParamsStruct result = evaluate();
    ASSERT_EQ(result.winLines.size(), 1u);
    EXPECT_EQ(result.winLines[0].pattern, "777--");
    // With the first column covered as well, no rule can begin.
    model.setSlotMachineColumnInZeroState(0, true);
    EXPECT_TRUE(evaluate().winLines.empty());
}

TEST_F(WinEvaluation, EmptyCellStopsTheLine) {
    setRow(1, "7777V");
    // Four 7s alone would pay by "7777-", which leaves the fifth place open. An empty cell still
    // takes the whole line out.
    model.setSymbolIdAtPosition(4, 1, "");
    EXPECT_TRUE(evaluate().winLines.empty());
}

TEST_F(WinEvaluation, OnlyPlayedLinesPayInTableOrder) {
    setRow(0, "AAAAA"); // line 3
    setRow(1, "33333"); // line 1
    setRow(2, "99999"); // line 2
    // Row 0 holds the best symbols, but its line is number 3 and is not played.
    model.logic_linesCount = 2;
    LastSpinEventParamsStruct result = evaluate();
    ASSERT_EQ(result.winLines.size(), 2u);
    EXPECT_EQ(result.winLines[0].lineNumber, 1);
    EXPECT_EQ(result.winLines[1].lineNumber, 2);
    EXPECT_EQ(result.totalWin.amount, 800 + 30000);
    // Lines that change rows pay now too: 22100 reads 9 9 3 A A here and wins with its pair of 9s.
    model.logic_linesCount = 50;
    result = evaluate();
    EXPECT_GT(result.winLines.size(), 3u);
    for (size_t i = 1; i < result.winLines.size(); ++i) {
        EXPECT_LT(result.winLines[i - 1].lineNumber, result.winLines[i].lineNumber);
    }
}

TEST_F(WinEvaluation, WildAndFreeSpinMultipliers) {
    setRow(1, "7*777");
    // The index is the number of wilds the winning rule used, so this entry is for lines with
    // exactly one.
    model.logic_wildsCountMultiplier[1] = 3;
    EXPECT_EQ(evaluate().winLines[0].winAmount.amount, 10000 * 3);
    player.freeSpinsMultiplier = 2;
    EXPECT_EQ(evaluate().winLines[0].winAmount.amount, 10000 * 3) << "no free spins left: no multiplier";
    // The player's multiplier has been 2 since the check above, and only free spins that are left
    // bring it into effect.
    player.freeSpins = 4;
    EXPECT_EQ(evaluate().winLines[0].winAmount.amount, 10000 * 3 * 2);
}

TEST_F(WinEvaluation, WildMultiplierCanMakeAShorterRuleTheBest) {
    // 7 7 7 * 2: "7777-" pays 250 with one wild, "777--" pays 25 with none.
    setRow(1, "777*2");
    // Zero wipes out every win that uses one wild. The three-symbol rule does not reach the wild
    // in column 3 and keeps its win.
    model.logic_wildsCountMultiplier[1] = 0;
    LastSpinEventParamsStruct result = evaluate();
    ASSERT_EQ(result.winLines.size(), 1u);
    EXPECT_EQ(result.winLines[0].pattern, "777--");
}

TEST_F(WinEvaluation, EqualWinsKeepTheEarlierRule) {
    // Relies on the order in which the basic machine adds its rules, "AAAAA" at 0 and "AAAA-" at
    // 1.
    model.logic_winRules[1].multiplier = 5000; // "AAAA-" now pays as much as "AAAAA"
    // The multiplier was edited in place, so the model must be told that its rules are different
    // now.
    model.markRulesChanged();
    setRow(1, "AAAAA");
    EXPECT_EQ(evaluate().winLines[0].pattern, "AAAAA");
}

// The expected pairs hold the symbol and the action value of each special win, in the order the
// rules are evaluated.
struct SpecialCase {
    char const* cells; // symbols put on the visible grid, row by row
    std::vector<std::pair<std::string, int>> fired;
    friend std::ostream& operator<<(std::ostream& out, SpecialCase const& c) { return out << c.cells; }
};

class SpecialWins : public WinEvaluation, public testing::WithParamInterface<SpecialCase> {};

TEST_P(SpecialWins, ExactCountsAnywhereOnTheGrid) {
    std::string cells = GetParam().cells;
    for (size_t i = 0; i < cells.size(); ++i) {
        // Reads the text row by row over five columns, so character 7 lands in column 2 of row 1.
        model.setSymbolIdAtPosition(static_cast<int>(i % 5), static_cast<int>(i / 5), std::string(1, cells[i]));
    }
    LastSpinEventParamsStruct result = evaluate();
    std::vector<std::pair<std::string, int>> fired;
    for (auto const& special : result.specialWins) {
        fired.emplace_back(special.symbolId, special.actionValue);
        // Special wins start an action and carry no coins of their own.
        EXPECT_EQ(special.winAmount, UserMoney::ZERO);
    }
    EXPECT_EQ(fired, GetParam().fired);
}

// A rule fires on its exact count: six S fire nothing, although rules for three, four and five
// exist. Where both symbols fire, B comes first because its rules do.
INSTANTIATE_TEST_SUITE_P(
    Table, SpecialWins,
    testing::Values(SpecialCase{"SVSVVVVVVVVVVVS", {{"S", 10}}}, SpecialCase{"SSSSVVVVVVVVVVV", {{"S", 15}}},
                    SpecialCase{"SSSSSVVVVVVVVVV", {{"S", 20}}}, SpecialCase{"SSSSSSVVVVVVVVV", {}},
                    SpecialCase{"SSVVVVVVVVVVVVV", {}}, SpecialCase{"BBBBSSSVVVVVVVV", {{"B", 2}, {"S", 10}}},
                    SpecialCase{"BBBBBVVVVVVVVVV", {{"B", 3}}}));

TEST_F(WinEvaluation, HiddenRowAndZeroStateDoNotHideSpecials) {
    for (int c = 0; c < 3; ++c) {
        model.setSymbolIdAtPosition(c, 3, "S"); // the hidden row does not count
    }
    EXPECT_TRUE(evaluate().specialWins.empty());
    model.setSymbolIdAtPosition(0, 0, "S");
    model.setSymbolIdAtPosition(1, 0, "S");
    model.setSymbolIdAtPosition(2, 0, "S");
    // Lines would read this column as the zero symbol, but special rules count what really lies in
    // the cell, so all three S are still found.
    model.setSlotMachineColumnInZeroState(1, true);
    EXPECT_EQ(evaluate().specialWins.size(), 1u);
}

// The same grid is evaluated twice, so only the new-spin argument can account for the difference.
TEST_F(WinEvaluation, ContinuationStepsSkipSpecialRules) {
    setRow(0, "SSSVV");
    EXPECT_EQ(evaluate(true).specialWins.size(), 1u);
    EXPECT_TRUE(evaluate(false).specialWins.empty());
}

// A spin worth 1,500,000 at total bet 500 (bet 10 x 50 lines).
class MegaWin : public WinEvaluation {
protected:
    void SetUp() override {
        WinEvaluation::SetUp();
        arrange();
    }
    // Puts every value that a test case changes back to a state where the mega win is due. The
    // table test calls it again before each case, so changes do not add up.
    void arrange() {
        player.level = 1;
        model.logic_gameplayType = 1;
        engine.spinsSinceLaunch = 5;
        model.logic_linesCount = 1;
        // Set by hand and independent of the single line that is evaluated, since the mega win
        // compares against the stored bet.
        model.logic_lastSpin.totalBet = UserMoney(500);
        // The evaluation adds the line's 50,000 to this stored total and compares the sum,
        // 1,500,000.
        model.logic_lastSpin.totalWin = UserMoney(1450000);
        setRow(1, "AAAAA"); // 50,000 more
        // Exactly 30 seconds back, the shortest wait that still counts as long enough.
        engine.lastMegaWinTime = 1700000000 - 30;
    }
    // Whenever it finds the event it also checks the filler values, as no rule on the grid
    // supplies a symbol, count or value for it.
    static bool hasMegaWin(LastSpinEventParamsStruct const& result) {
        for (auto const& special : result.specialWins) {
            if (special.action == kSpecialWinActionMegaWin) {
                EXPECT_EQ(special.symbolId, "<fake>");
                EXPECT_EQ(special.symbolsCount, -1);
                EXPECT_EQ(special.actionValue, -1);
                EXPECT_EQ(special.actionMultiplier, -1);
                return true;
            }
        }
        return false;
    }
};

TEST_F(MegaWin, IsAddedForAnExceptionalWin) {
    LastSpinEventParamsStruct result = evaluate();
    EXPECT_EQ(result.totalWin.amount, 1500000);
    EXPECT_TRUE(hasMegaWin(result));
    // The time is noted for the step that is being evaluated. In the reference engine,
    // generateNextState() moves it into lastMegaWinTime afterwards.
    EXPECT_EQ(engine.megaWinTimeThisStep, 1700000000);
}

TEST_F(MegaWin, NeedsEveryCondition) {
    struct Case {
        char const* name;
        // The change takes the fixture as an argument because lambdas without captures are what
        // fits a plain function pointer.
        void (*change)(MegaWin&);
    };
    // Each change just misses one condition. Five times 300001 is 1500005, above the win of
    // 1500000, and 29 seconds is one short. At level 85 the largest stake is 100000 x 50 =
    // 5000000. Type 3 fails here because a line has paid.
    Case const cases[] = {
        {"first spin after the initial grid", [](MegaWin& t) { t.engine.spinsSinceLaunch = 1; }},
        {"last one too recent", [](MegaWin& t) { t.engine.lastMegaWinTime = 1700000000 - 29; }},
        {"below five times the bet", [](MegaWin& t) { t.model.logic_lastSpin.totalBet = UserMoney(300001); }},
        {"within the level's largest stake", [](MegaWin& t) { t.player.level = 85; }},
        {"cascade still paying", [](MegaWin& t) { t.model.logic_gameplayType = 3; }},
        {"unknown gameplay type", [](MegaWin& t) { t.model.logic_gameplayType = 7; }},
    };
    for (Case const& c : cases) {
        arrange();
        // Shows that the event is due before the change, so its absence afterwards can only come
        // from that change.
        EXPECT_TRUE(hasMegaWin(evaluate())) << c.name;
        c.change(*this);
        EXPECT_FALSE(hasMegaWin(evaluate())) << c.name;
        // The evaluation just before had set this time, so it must be cleared when no event is
        // found.
        EXPECT_EQ(engine.megaWinTimeThisStep, 0) << c.name;
    }
}

TEST_F(MegaWin, TheLargestStakeIsTheLargestTheListsOffer) {
    // Nine-line counts at level 1: the player can stake at most 250 x 9 = 2,250,
    // below the level's limit of 250 x 10, so a win of 2,500 is beyond any stake.
    model.logic_linesCountsList = {1, 3, 5, 7, 9};
    // Takes the paying row away, so the total is exactly the stored number.
    fill('V');
    model.logic_lastSpin.totalBet = UserMoney(250);
    model.logic_lastSpin.totalWin = UserMoney(2500);
    EXPECT_TRUE(hasMegaWin(evaluate()));
    // Equal to the largest stake is not beyond it. Five times the bet, 1250, is still exceeded, so
    // the stake alone decides here.
    model.logic_lastSpin.totalWin = UserMoney(2250);
    EXPECT_FALSE(hasMegaWin(evaluate()));
}

TEST_F(MegaWin, ClockBeforeTheLastEventCountsAsLongAgo) {
    // The difference of -100 seconds wraps to 4294967196, far above the minimum of 30.
    engine.lastMegaWinTime = 1700000000 + 100; // compared as unsigned
    EXPECT_TRUE(hasMegaWin(evaluate()));
}

TEST_F(MegaWin, ContinuationWithoutLinesStillGetsIt) {
    model.logic_gameplayType = 3;
    // Type 3 allows the event only when no line pays in this step, so the row of A has to go.
    fill('V');
    setRow(0, "SSSVV");
    LastSpinEventParamsStruct result = evaluate(false);
    EXPECT_TRUE(result.winLines.empty());
    // The three S would fire on a new spin. In a continuation step they are skipped, which leaves
    // the mega win as the only entry.
    ASSERT_EQ(result.specialWins.size(), 1u);
    EXPECT_TRUE(hasMegaWin(result));
}

TEST_F(WinEvaluation, ResultIntoAnExistingRecordReplacesIt) {
    setRow(1, "77777");
    LastSpinEventParamsStruct result;
    // Stale entries that the evaluation has to clear away.
    result.winLinesToShow.resize(3);
    engine.checkWinStates(&model, true, result);
    EXPECT_TRUE(result.winLinesToShow.empty());
    EXPECT_EQ(result.winLines.size(), 1u);
    // A second run into the same record must replace the line, not add it again.
    engine.checkWinStates(&model, true, result);
    EXPECT_EQ(result.winLines.size(), 1u);
}

// What a result says, for comparing two evaluations of one grid.
std::string describe(LastSpinEventParamsStruct const& result) {
    std::string text = std::to_string(result.totalWin.amount) + "/" + std::to_string(result.stepWin.amount);
    for (SlotWinLineStruct const& line : result.winLines) {
        text += " " + std::to_string(line.lineNumber) + ":" + line.rowsText + ":" + line.pattern + ":" +
                std::to_string(line.winAmount.amount) + ":" + std::to_string(line.patternSymbols.size()) + ":" +
                std::to_string(line.rows.size());
    }
    for (SlotWinSpecialStruct const& special : result.specialWins) {
        text += " " + special.symbolId + "x" + std::to_string(special.symbolsCount);
    }
    return text;
}

// Random grids of few kinds of symbols, wilds, empty cells and zero-state columns.
class RandomGrids : public WinEvaluation {
protected:
    // Each grid favours three symbols, which may repeat, so that runs long enough to pay are
    // common.
    void next() {
        static char const kSymbols[] = "123456789A*SB";
        std::string few;
        for (int i = 0; i < 3; ++i) {
            // The array's size includes the closing zero character, which must not be picked.
            few += kSymbols[pick(sizeof kSymbols - 1)];
        }
        for (int c = 0; c < 5; ++c) {
            for (int r = 0; r <= 3; ++r) {
                int roll = pick(100);
                // Out of 100 rolls, 3 leave the cell empty, 77 take one of the favoured symbols
                // and 20 take any of the thirteen.
                std::string symbol = roll < 3 ? "" : std::string(1, roll < 80 ? few[pick(3)] : kSymbols[pick(13)]);
                model.setSymbolIdAtPosition(c, r, symbol);
            }
            model.setSlotMachineColumnInZeroState(c, pick(15) == 0);
        }
        // Only one of the six entries, for zero to five wilds, changes per grid. The others keep
        // earlier values, so the set becomes more mixed as the grids go on.
        model.logic_wildsCountMultiplier[pick(6)] = 1 + pick(3);
        model.logic_linesCount = 1 + pick(50);
    }
    // A plain remainder gives the same picks with every standard library, which the library's own
    // distributions do not promise.
    int pick(size_t below) { return static_cast<int>(choose() % below); }
    std::mt19937 choose{20261223u};
};

// Past 64 pay rules a machine is evaluated without rule masks: rules that
// never pay change nothing about what the others pay.
TEST_F(RandomGrids, MachinesWithManyRulesPayTheSame) {
    ModelLevel large;
    ModelBuilder_BasicGame::initModelStates(&large);
    // Together with the 33 rules of the basic machine this makes 73, past the limit of 64.
    for (int i = 0; i < 40; ++i) {
        // No grid holds a Q, and wilds alone do not satisfy a rule, so even its huge multiplier
        // can never show.
        ModelBuilder::logic_setWinRule(&large, "QQQQQ", 1000000, true, SymbolAnimation());
    }
    large.logic_betValue = model.logic_betValue;
    int paying = 0;
    for (int grid = 0; grid < 2000; ++grid) {
        next();
        // Everything that next() changes must be carried over, or the two machines would evaluate
        // different grids.
        large.logic_symbolsAtPositions = model.logic_symbolsAtPositions;
        std::copy(std::begin(model.logic_columnsInZeroState), std::end(model.logic_columnsInZeroState),
                  std::begin(large.logic_columnsInZeroState));
        std::copy(std::begin(model.logic_wildsCountMultiplier), std::end(model.logic_wildsCountMultiplier),
                  std::begin(large.logic_wildsCountMultiplier));
        large.logic_linesCount = model.logic_linesCount;
        LastSpinEventParamsStruct masked = evaluate();
        ASSERT_EQ(describe(masked), describe(engine.checkWinStates(&large, true))) << "grid " << grid;
        paying += masked.winLines.empty() ? 0 : 1;
    }
    // Guards against a test that passes by comparing empty results.
    EXPECT_GT(paying, 200);
}

// One result record evaluated again and again, growing and shrinking, reads
// as a fresh one every time, also after the game took a special out of it.
TEST_F(RandomGrids, AReusedResultMatchesAFreshOne) {
    LastSpinEventParamsStruct reused;
    size_t sizes = 0;
    for (int grid = 0; grid < 2000; ++grid) {
        next();
        engine.checkWinStates(&model, true, reused);
        ASSERT_EQ(describe(reused), describe(evaluate())) << "grid " << grid;
        // Sets one bit per number of paying lines, with five and more sharing bit 5. All six bits
        // together make 0x3F.
        sizes |= size_t{1} << std::min<size_t>(reused.winLines.size(), 5);
        if (!reused.specialWins.empty() && grid % 2 == 0) {
            // Leaves the record one entry shorter than the evaluation made it, so the next run
            // cannot count on finding its own sizes.
            reused.specialWins.erase(reused.specialWins.begin());
        }
    }
    EXPECT_EQ(sizes, 0x3Fu) << "from no paying line to five and more";
}

// Light line records (a counting tool's) carry what a full one says about
// the line, the rule and the win, and nothing of the texts and lists, also
// in a record that held a full result before; a full result after light ones
// has every text again.
TEST_F(RandomGrids, LightLineRecordsKeepTheRuleAndTheWinOnly) {
    // Prints just those fields that light and full records must share. The texts and lists are
    // left out, or the two kinds could never be equal.
    auto numbers = [](LastSpinEventParamsStruct const& result) {
        std::string text = std::to_string(result.totalWin.amount) + "/" + std::to_string(result.stepWin.amount);
        for (SlotWinLineStruct const& line : result.winLines) {
            text += " " + std::to_string(line.lineNumber) + ":" + std::to_string(line.ruleIndex) + ":" +
                    std::to_string(line.multiplier) + ":" + (line.wildAllowed ? "w" : "-") + ":" +
                    std::to_string(line.winAmount.amount);
        }
        for (SlotWinSpecialStruct const& special : result.specialWins) {
            text += " " + special.symbolId + "x" + std::to_string(special.symbolsCount);
        }
        return text;
    };
    // Gives each rule an animation, because otherwise the check for an empty animation below would
    // hold even if it were copied.
    for (SlotWinRuleStruct& rule : model.logic_winRules) {
        rule.animation.winSoundName = "win.ogg";
        rule.animation.framesSpec = "win_%02d.png:1-8";
    }
    model.markRulesChanged();
    SymbolAnimation const none;
    LastSpinEventParamsStruct reused;
    int light = 0;
    for (int grid = 0; grid < 1500; ++grid) {
        next();
        LastSpinEventParamsStruct const full = evaluate();
        // Two grids in three are light, starting with a full one at grid 0, so the record changes
        // between both kinds throughout.
        bool const lightNow = grid % 3 != 0;
        engine.setFullLineRecords(!lightNow);
        engine.checkWinStates(&model, true, reused);
        // Switched back at once, because the comparison result of the next grid has to be a full
        // one.
        engine.setFullLineRecords(true);
        ASSERT_EQ(numbers(reused), numbers(full)) << "grid " << grid;
        if (!lightNow) {
            ASSERT_EQ(describe(reused), describe(full)) << "grid " << grid;
            continue;
        }
        for (SlotWinLineStruct const& line : reused.winLines) {
            ++light;
            ASSERT_TRUE(line.rowsText.empty() && line.rows.empty() && line.pattern.empty() &&
                        line.patternSymbols.empty())
                << "grid " << grid;
            ASSERT_TRUE(line.animation == none)
                << "grid " << grid;
        }
    }
    EXPECT_GT(light, 300) << "light records were made, many after full ones";
}

} // namespace
