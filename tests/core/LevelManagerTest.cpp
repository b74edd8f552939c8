// Level curves, stake selection and experience.
#include <gtest/gtest.h>

#include <climits>

#include "FakeRulesContext.h"
#include "core/HelperLogic.h"
#include "core/LevelManager.h"
#include "core/ModelBuilder_BasicGame.h"
#include "core/ModelLevel.h"

namespace {

// Checks the limits a player's level sets, the experience curve built on them, and the stake
// picked for a balance. LevelManager is one shared instance that is asked directly, while level
// and balance reach the rules through an installed FakePlayer. The StakeSelection tests start from
// a freshly built basic model, and setMaxAllowBetAndLines writes its choice into that model's bet
// and line fields.
TEST(LevelManager, MaximumBetAndLinesByLevel) {
    struct Case {
        int level;
        int64_t bet;
        int lines;
    };
    // Bets step up at 5, 15, 25 and so on to 85, lines at 10, 20, 30 and so on to 80. Pairs such
    // as 4 and 5 sit on both sides of a step; -5 and INT_MAX show the flat ends.
    Case const cases[] = {{-5, 250, 10},   {1, 250, 10},     {4, 250, 10},     {5, 500, 10},    {9, 500, 10},
                          {10, 500, 15},   {14, 500, 15},    {15, 1000, 15},   {20, 1000, 20},  {25, 2000, 20},
                          {30, 2000, 25},  {35, 5000, 25},   {40, 5000, 30},   {45, 10000, 30}, {50, 10000, 35},
                          {55, 12500, 35}, {60, 12500, 40},  {65, 25000, 40},  {70, 25000, 45}, {75, 50000, 45},
                          {80, 50000, 50}, {85, 100000, 50}, {INT_MAX, 100000, 50}};
    LevelManager& levels = LevelManager::manager();
    for (Case const& c : cases) {
        UserMoney bet = levels.getBetMaxValueForLevel(nullptr, c.level);
        EXPECT_EQ(bet.amount, c.bet) << "level " << c.level;
        EXPECT_FALSE(bet.shortFormatAllowed);
        EXPECT_EQ(levels.getLinesLimitForLevel(nullptr, c.level), c.lines) << "level " << c.level;
    }
    ModelLevel model;
    model.logic_betMultiplier = 2;
    // The model's multiplier scales the level's limit: 500 x 2 = 1000.
    EXPECT_EQ(levels.getBetMaxValueForLevel(&model, 5).amount, 1000);
    EXPECT_TRUE(levels.getBetMaxValueForLevel(&model, 5).shortFormatAllowed);
}

TEST(LevelManager, UnlockLevelForLines) {
    LevelManager& levels = LevelManager::manager();
    EXPECT_EQ(levels.getUnlockLevelForLineIndex(1), 1);
    EXPECT_EQ(levels.getUnlockLevelForLineIndex(10), 1);
    EXPECT_EQ(levels.getUnlockLevelForLineIndex(15), 10);
    EXPECT_EQ(levels.getUnlockLevelForLineIndex(50), 80);
    // Zero means that no level unlocks this line.
    EXPECT_EQ(levels.getUnlockLevelForLineIndex(51), 0);
}

TEST(LevelManager, ExperienceCurveUsesTheCurrentLevelsFactors) {
    struct Case {
        int playerLevel;
        int level;
        int experience;
    };
    // The result is maximum bet x line limit x (level + 10), with bet and lines taken from the
    // player's level: 250 x 10 x 11 = 27500. In the last row a level 1 player asks about level 20
    // and gets 250 x 10 x 30 = 75000, not 600000.
    Case const cases[] = {{1, 1, 27500}, {5, 5, 75000}, {10, 10, 150000}, {20, 20, 600000}, {50, 50, 21000000},
                          {1, 20, 75000}};
    for (Case const& c : cases) {
        FakePlayer player;
        player.level = c.playerLevel;
        EXPECT_EQ(LevelManager::manager().getExperienceForLevel(c.level), c.experience) << "level " << c.level;
    }
}

// Stored levels can be anything; the curve must stay inside the int range.
TEST(LevelManager, ExperienceForExtremeLevelsIsClampedNotWrapped) {
    FakePlayer player;
    player.level = 500;
    // 100000 x 50 x 510 exceeds 32 bits.
    EXPECT_EQ(LevelManager::manager().getExperienceForLevel(500), INT_MAX);
    player.level = INT_MAX;
    EXPECT_EQ(LevelManager::manager().getExperienceForLevel(INT_MAX), INT_MAX);
    player.level = INT_MIN;
    EXPECT_EQ(LevelManager::manager().getExperienceForLevel(INT_MIN), INT_MIN);
    // The level factor is -10 + 10 = 0, so the whole product is zero.
    EXPECT_EQ(LevelManager::manager().getExperienceForLevel(-10), 0);
}

class StakeSelection : public testing::Test {
protected:
    void SetUp() override { ModelBuilder_BasicGame::initModelStates(&model); }
    FakePlayer player;
    ModelLevel model;
};

TEST_F(StakeSelection, LargestAffordableStakeAtLevelOne) {
    struct Case {
        int64_t balance;
        int64_t bet;
        int lines;
    };
    // A balance of 300 pays for exactly 100 x 3. With 99, ten lines at 10 would cost 100, so seven
    // are taken. When nothing is affordable the smallest stake, 1 on 1 line, is set.
    Case const cases[] = {{1000000, 250, 10}, {300, 100, 3}, {99, 10, 7}, {0, 1, 1}, {-50, 1, 1}, {2500, 250, 10}};
    for (Case const& c : cases) {
        player.coins = UserMoney(c.balance);
        // The model keeps the stake from the row before, so the result must depend on the balance
        // alone.
        HelperLogic::setMaxAllowBetAndLines(&model);
        EXPECT_EQ(model.logic_betValue.amount, c.bet) << "balance " << c.balance;
        EXPECT_EQ(model.logic_linesCount, c.lines) << "balance " << c.balance;
    }
}

TEST_F(StakeSelection, HigherLevelsUnlockMore) {
    player.level = 80;
    player.coins = UserMoney(1000000000LL);
    HelperLogic::setMaxAllowBetAndLines(&model);
    // The full stake costs 50000 x 50 = 2500000, far below the balance, so here the level is what
    // limits it.
    EXPECT_EQ(model.logic_betValue.amount, 50000);
    EXPECT_EQ(model.logic_linesCount, 50);
}

TEST_F(StakeSelection, NullModelIsIgnored) { HelperLogic::setMaxAllowBetAndLines(nullptr); }

TEST_F(StakeSelection, RepeatedListValuesCannotLoopForever) {
    ModelLevel odd;
    // With equal neighbours, a step that finds its place by value could land on the same entry
    // again, so the selection must still end.
    odd.betValue_add(UserMoney(5));
    odd.betValue_add(UserMoney(5));
    odd.linesCount_add(2);
    odd.linesCount_add(2);
    player.coins = UserMoney(100);
    HelperLogic::setMaxAllowBetAndLines(&odd);
    EXPECT_EQ(odd.logic_betValue.amount, 5);
    EXPECT_EQ(odd.logic_linesCount, 2);
}

TEST_F(StakeSelection, ExperienceOfASpin) {
    model.logic_lastSpin.totalBet = UserMoney(1000);
    // A zero amount falls back to the total bet of the last spin.
    EXPECT_EQ(HelperLogic::getExperienceByCoinsAmount(&model, UserMoney::ZERO), 1000);
    EXPECT_EQ(HelperLogic::getExperienceByCoinsAmount(&model, UserMoney(70)), 70);
    // The amount is cut to its low 32 bits, so 2^32 + 9 becomes 9.
    EXPECT_EQ(HelperLogic::getExperienceByCoinsAmount(&model, UserMoney((1LL << 32) + 9)), 9);
}

} // namespace
