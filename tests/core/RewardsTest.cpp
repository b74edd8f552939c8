// Reward constants, level scaling and random identifiers.
#include <gtest/gtest.h>

#include <cstdlib>

#include "FakeRulesContext.h"
#include "core/HelperLogic.h"
#include "core/ModelBuilder.h"

namespace {

TEST(Rewards, FixedAmounts) {
    EXPECT_EQ(ModelBuilder::BaseCoinsAmount().amount, 5000);
    EXPECT_FALSE(ModelBuilder::BaseCoinsAmount().shortFormatAllowed);
    EXPECT_EQ(ModelBuilder::UserDefaultCoinsAmount().amount, 25000);
    EXPECT_TRUE(ModelBuilder::UserDefaultCoinsAmount().shortFormatAllowed);
    // Both rewards fit 4000 coins plus 1000 per level: 4000 + 2 x 1000 = 6000 and 4000 + 10 x 1000
    // = 14000.
    EXPECT_EQ(ModelBuilder::RewardOnReachLevel(2).amount, 6000);
    EXPECT_EQ(ModelBuilder::RewardOnReachLevel(10).amount, 14000);
    EXPECT_EQ(ModelBuilder::DailyRewardCount(), 5);
    EXPECT_EQ(ModelBuilder::ShortTimeRewardTimeout(), 7200);
    EXPECT_EQ(ModelBuilder::MarketDeveloperId(), "7302418865590127344");
}

struct LevelCase {
    int level;
    int64_t shortTime;
    int64_t moreCoins;
    // GoogleTest prints the parameter through this operator, so a failing row is reported as
    // "level 5" instead of raw bytes.
    friend std::ostream& operator<<(std::ostream& out, LevelCase const& c) { return out << "level " << c.level; }
};

class RewardsByLevel : public testing::TestWithParam<LevelCase> {};

TEST_P(RewardsByLevel, ScaleWithThePlayersLevel) {
    FakePlayer player;
    player.level = GetParam().level;
    EXPECT_EQ(ModelBuilder::ShortTimeRewardCoins().amount, GetParam().shortTime);
    EXPECT_EQ(ModelBuilder::RewardMoreCoins().amount, GetParam().moreCoins);
    EXPECT_EQ(ModelBuilder::RewardForVideoByClickOnSlotIcon().amount, GetParam().moreCoins * 3);
}

// The short-time amount grows by 500 for each level above 1: level 5 gives 5000 + 4 x 500 = 7000,
// level 11 gives 5000 + 10 x 500 = 10000. The second amount is half of the first.
INSTANTIATE_TEST_SUITE_P(Table, RewardsByLevel,
                         testing::Values(LevelCase{1, 5000, 2500}, LevelCase{5, 7000, 3500},
                                         LevelCase{11, 10000, 5000}));

TEST(Rewards, DailyRewardByDay) {
    FakePlayer player;
    // Days 1 to 5 climb the reward table. Days 0 and 6 lie outside it and get the day 1 amount.
    int64_t const expected[] = {5000, 5000, 10000, 25000, 50000, 100000, 5000};
    for (int day = 0; day <= 6; ++day) {
        EXPECT_EQ(ModelBuilder::DailyRewardForDay(day).amount, expected[day]) << "day " << day;
    }
}

TEST(Rewards, ScalingUsesTheInstalledPlayerElseLevelOne) {
    // This call must come before the FakePlayer is constructed, because from then on the fake's
    // level is the one used.
    EXPECT_EQ(HelperLogic::scaleCoinsByUserLevel(UserMoney(5000)).amount, 5000);
    FakePlayer player;
    player.level = 5;
    EXPECT_EQ(HelperLogic::scaleCoinsByUserLevel(UserMoney(5000)).amount, 7000);
    EXPECT_TRUE(HelperLogic::scaleCoinsByUserLevel(UserMoney(5000)).shortFormatAllowed);
}

// A stored level at the ends of the int range must not overflow.
TEST(Rewards, ExtremeStoredLevelsStayDefined) {
    FakePlayer player;
    player.level = INT_MIN;
    EXPECT_LT(HelperLogic::scaleCoinsByUserLevel(UserMoney(5000)).amount, 0);
    player.level = INT_MAX;
    // At 500 coins per level, INT_MAX gives about 1.07 trillion, far beyond what 32-bit arithmetic
    // could hold.
    EXPECT_GT(HelperLogic::scaleCoinsByUserLevel(UserMoney(5000)).amount, 1000000000000LL);
    EXPECT_GT(ModelBuilder::RewardOnReachLevel(INT_MAX).amount, 0);
    EXPECT_LT(ModelBuilder::RewardOnReachLevel(INT_MIN).amount, 0);
}

TEST(GenerateId, DrawsHexDigits) {
    EXPECT_EQ(HelperLogic::generateID(0), "");
    srand48(3);
    std::string id = HelperLogic::generateID(8);
    ASSERT_EQ(id.size(), 8u);
    // Reseeding replays the draws made inside generateID, which must take exactly one lrand48
    // value per character: a raw value of 26 gives 26 % 16 = 10, the digit 'A'.
    srand48(3);
    for (char c : id) {
        long raw = lrand48();
        EXPECT_EQ(c, "0123456789ABCDEF"[raw % 16]);
    }
}

TEST(RulesContextFallback, IsAFreshPlayerWithoutTuningOrVideo) {
    EXPECT_EQ(RulesContext::player().getLevel(), 1);
    EXPECT_EQ(RulesContext::player().getCoinsAmount().amount, 25000);
    EXPECT_EQ(RulesContext::player().getFreeSpinsCount(), 0);
    EXPECT_EQ(RulesContext::player().getFreeSpinsMultiplier(), 1);
    // The fallback store drops writes, so the read below returns the caller's own default.
    RulesContext::tuning().setInt("LCfg1f8", 5);
    EXPECT_EQ(RulesContext::tuning().getInt("LCfg1f8", -1), -1);
    EXPECT_FLOAT_EQ(RulesContext::tuning().getFloat("LCfg1f1", 0.33f), 0.33f);
    EXPECT_FALSE(RulesContext::ads().rewardedVideo_isReady());
    {
        FakeAds ads;
        EXPECT_TRUE(RulesContext::ads().rewardedVideo_isReady());
    }
    // The fake lasts only for its scope; once it is destroyed the fallback answers again.
    EXPECT_FALSE(RulesContext::ads().rewardedVideo_isReady());
}

} // namespace
