// The basic machine definition and the builder around it.
#include <gtest/gtest.h>

#include "core/GameplayUI.h"
#include "core/ModelBuilder.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"

namespace {

// Each test gets a new `model`, but `GameplayUI` is one object shared by the whole program. It is
// put back to its defaults before the builder runs, so that the builder's settings lie on top of
// known values and not on what an earlier test left.
class BasicGame : public testing::Test {
protected:
    void SetUp() override {
        GameplayUI::initDefaults(false);
        ModelBuilder::initModelStatesAndGameplayUI(&model);
    }
    ModelLevel model;
};

// A symbol's weight is how often its character is repeated in the string. Of 127 characters '1'
// has 17, about 13%, and 'A' has 5, about 4%. Changing one count changes every symbol's share, so
// the total is fixed as well.
TEST_F(BasicGame, PoolHoldsTheWeightedOrdinarySymbolsAndTheWild) {
    std::string const& pool = model.logic_symbolsPool;
    ASSERT_EQ(pool.size(), 127u);
    EXPECT_EQ(pool.front(), '1');
    EXPECT_EQ(pool.back(), '*');
    // `find_first_of` looks for any one of the three letters, so `npos` means that scatter, bonus
    // and rewarded-video symbols are all absent from the pool.
    EXPECT_EQ(pool.find_first_of("SBV"), std::string::npos);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), '1'), 17);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), 'A'), 5);
    EXPECT_EQ(std::count(pool.begin(), pool.end(), '*'), 6);
}

TEST_F(BasicGame, SymbolsAndSpecialIdentifiers) {
    EXPECT_EQ(model.logic_symbolsParams.size(), 14u);
    EXPECT_EQ(model.logic_symbolsParams["A"].spriteName, "sym10");
    EXPECT_EQ(model.logic_symbolsParams["V"].maxCountInGrid, 0);
    EXPECT_EQ(model.logic_symbolsParams["S"].maxCountInGrid, 5);
    EXPECT_EQ(model.logic_symbolWild, "*");
    EXPECT_EQ(model.logic_symbolScatter, "S");
    EXPECT_EQ(model.logic_symbolBonus, "B");
    EXPECT_EQ(model.logic_symbolAny, "-");
    EXPECT_EQ(model.logic_symbolRewardedVideo, "V");
    EXPECT_EQ(model.logic_slotColsCount, 5);
    EXPECT_EQ(model.logic_slotRowsCount, 3);
    EXPECT_EQ(model.logic_wildSymbolAnimation.animationType, 1);
    EXPECT_FLOAT_EQ(model.logic_columnWildChance[0], 0.33f);
    // Index 4 is the last of the five columns.
    EXPECT_FLOAT_EQ(model.logic_columnWildChance[4], 1.0f);
}

// A pattern has one character for each of the five columns, and "-" is the identifier for any
// symbol: "111--" is three 1s followed by anything. The checks on the first and last rule hold the
// list's ends, from 5000 down to 2.
TEST_F(BasicGame, PayRules) {
    ASSERT_EQ(model.logic_winRules.size(), 33u);
    EXPECT_EQ(model.logic_winRules.front().pattern, "AAAAA");
    EXPECT_EQ(model.logic_winRules.front().multiplier, 5000);
    EXPECT_EQ(model.logic_winRules.back().pattern, "111--");
    EXPECT_EQ(model.logic_winRules.back().multiplier, 2);
    // The rule also keeps its pattern split into one string per column.
    EXPECT_EQ(model.logic_winRules[3].patternSymbols, (std::vector<std::string>{"A", "A", "-", "-", "-"}));
    EXPECT_TRUE(model.logic_winRules[10].wildAllowed);
    EXPECT_FLOAT_EQ(model.logic_winRules[10].animation.duration, 0.5f);
}

TEST_F(BasicGame, SpecialRulesAndTeaseLimits) {
    ASSERT_EQ(model.logic_specialRules.size(), 6u);
    EXPECT_EQ(model.logic_specialRules[0].symbolId, "B");
    EXPECT_EQ(model.logic_specialRules[0].actionValue, 3);
    EXPECT_EQ(model.logic_specialRules[5].symbolId, "S");
    EXPECT_EQ(model.logic_specialRules[5].symbolsCount, 3);
    EXPECT_EQ(model.logic_specialRules[5].actionValue, 10);
    EXPECT_EQ(model.logic_specialRules[5].action, kSpecialWinActionFreeSpins);
    // The limits are derived from the rules: the scatter rule above triggers at 3 symbols, which
    // leaves 2 as the most that can tease without triggering.
    EXPECT_EQ(model.logic_bonusSymbolsMaxTease, 2);
    EXPECT_EQ(model.logic_scatterSymbolsMaxTease, 2);
}

TEST_F(BasicGame, StakesAndDefaults) {
    EXPECT_EQ(model.logic_betsList.size(), 17u);
    EXPECT_EQ(model.logic_linesCountsList.size(), 14u);
    EXPECT_EQ(model.logic_linesTableSize, 50);
    EXPECT_EQ(model.logic_gameplayType, 1);
    EXPECT_EQ(model.logic_doubleGameType, 51);
    EXPECT_FALSE(model.logic_symbolsRepeatAllowed);
    EXPECT_EQ(GameplayUI::I().spinStartStyle, 1);
    EXPECT_EQ(ModelBuilder_BasicGame::getGameplaySpritesCount(), 1);
    EXPECT_EQ(ModelBuilder_BasicGame::getRulesPagesCount(), 3);
}

// The two "S" rules trigger at 3 and 5, so the smaller gives 3 - 1 = 2, and the larger one, set
// later, must not raise it. "B" at 4 gives 3. "X" is neither scatter nor bonus, so its count of 2
// must leave both limits alone.
TEST(ModelBuilderTease, SmallestTriggerCountMinusOne) {
    ModelLevel model;
    ModelBuilder::logic_setSymbolBasics(&model);
    SymbolAnimation animation;
    ModelBuilder::logic_setSpecialRule(&model, "S", 3, kSpecialWinActionFreeSpins, animation, 10, 1);
    ModelBuilder::logic_setSpecialRule(&model, "S", 5, kSpecialWinActionFreeSpins, animation, 20, 1);
    ModelBuilder::logic_setSpecialRule(&model, "B", 4, kSpecialWinActionBonusGame, animation, 1, 0);
    ModelBuilder::logic_setSpecialRule(&model, "X", 2, kSpecialWinActionBonusGame, animation, 1, 0);
    EXPECT_EQ(model.logic_scatterSymbolsMaxTease, 2);
    EXPECT_EQ(model.logic_bonusSymbolsMaxTease, 3);
}

TEST(GameplayUIDefaults, ResetRestoresEveryDefault) {
    // The shared object is first given values that differ from the defaults, one plain number and
    // one list, so that the checks below cannot pass merely because nothing had changed.
    GameplayUI::I().spinStartStyle = 3;
    GameplayUI::I().machineDecorations.push_back({});
    GameplayUI::initDefaults(true);
    GameplayUI const& ui = GameplayUI::I();
    EXPECT_EQ(ui.spinStartStyle, 1);
    EXPECT_TRUE(ui.machineDecorations.empty());
    EXPECT_EQ(ui.megaWinMinInterval, 30);
    EXPECT_FLOAT_EQ(ui.scatterChance, 0.03f);
    EXPECT_FLOAT_EQ(ui.bonusChance, 0.018f);
    EXPECT_FLOAT_EQ(ui.reelWindowSize.width, 884.0f);
    EXPECT_EQ(ui.winDimColor.a, 200);
    EXPECT_EQ(ui.fontName, "font1.fnt");
    EXPECT_EQ(GameplayUI::getFntname_Basic_WhiteNoShadow(), "font2.fnt");
}

TEST(ModelBuilderDeathTest, SixColumnsEndTheProcess) {
    ModelLevel model;
    ModelBuilder_BasicGame::initModelStates(&model);
    // Five columns must pass. This call runs in the test's own process, so if the check ended the
    // process here the whole test program would stop.
    ModelBuilder::checkColumnsCount(&model);
    model.logic_slotColsCount = 6;
    // EXPECT_EXIT runs the check in a child process, which takes the exit with code 1, and matches
    // the pattern against what the child wrote to stderr. The middle part of the pattern admits
    // any text, line breaks included, between the two pieces.
    EXPECT_EXIT(ModelBuilder::checkColumnsCount(&model), testing::ExitedWithCode(1),
                "CRASH-ERROR @ \\[ModelBuilder::initModelStatesAndGameplayUI\\](.|\n)*"
                "You define too big value for \\{model->logic_slotColsCount\\}");
}

TEST(ModelBuilder, CascadingMachinesUseTheCascadeSpinStyles) {
    GameplayUI::initDefaults(false);
    ModelLevel model;
    // The type must be set before the builder runs, since the builder picks the spin styles by it:
    // type 3 moves `spinStartStyle` from its default 1 to 3.
    model.logic_gameplayType = 3;
    ModelBuilder::initModelStatesAndGameplayUI(&model);
    EXPECT_EQ(GameplayUI::I().spinStartStyle, 3);
    EXPECT_EQ(GameplayUI::I().reelLengthMode, 3);
    // Puts the shared settings back, so that the cascade styles do not reach tests that run later.
    GameplayUI::initDefaults(false);
}

} // namespace
