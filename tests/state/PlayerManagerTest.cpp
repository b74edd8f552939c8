// The player profile: persisted balance, level, jackpot and id; in-memory free spins.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <regex>

#include "core/ModelBuilder.h"
#include "core/RulesContext.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/state/FreshStore.h"

namespace {

// The tests drive the one shared PlayerManager and check it from two sides: through its getters,
// and through the keys and the order of writes that the store's spy records. A restart of the game
// on the same store shows whether a value was really saved and not just remembered. Since the
// manager outlives each test, the fixture calls init() before and after, which also removes an
// experience callback a test has set. The experience tests run tables of start, gain and expected
// result through the level-up rule.
class PlayerTest : public ::testing::Test {
protected:
    void SetUp() override { player_->init(); }
    void TearDown() override { player_->init(); }
    FreshStore store_;
    PlayerManager* player_ = PlayerManager::manager();
    UserVarsManager* vars_ = UserVarsManager::manager();
};

TEST_F(PlayerTest, FreshStoreGivesTheDefaultProfile) {
    EXPECT_EQ(player_->getCoinsAmount(), ModelBuilder::UserDefaultCoinsAmount());
    EXPECT_TRUE(player_->getCoinsAmount().shortFormatAllowed);
    EXPECT_EQ(player_->getLevel(), 1);
    EXPECT_EQ(player_->getLevelExperience(), 0);
    EXPECT_EQ(player_->getJackpotValue(), 10000000);
    EXPECT_EQ(player_->getFreeSpinsCount(), 0);
    EXPECT_EQ(player_->getFreeSpinsMultiplier(), 1);
    EXPECT_FALSE(player_->isAutoSpinEnabled());
}

TEST_F(PlayerTest, IsTheRulesPlayer) {
    // Compared as the base type, since the rules know the player only as a PlayerInfo. Both sides
    // must be the same object, so that a level set here is seen by the rules at once.
    EXPECT_EQ(&RulesContext::player(), static_cast<PlayerInfo*>(player_));
    player_->setLevel(7);
    EXPECT_EQ(RulesContext::player().getLevel(), 7);
}

TEST_F(PlayerTest, BalanceIsStoredAsTwo32BitHalves) {
    struct Case {
        int64_t balance;
        int low;
        int high;
    };
    // The halves are stored as signed integers. 4294967295 has 32 set bits in its low half, which
    // reads as -1 with a high half of 0. Loading must therefore join the low half as unsigned;
    // extending its sign would turn this balance into -1.
    const Case cases[] = {
        {(int64_t{1} << 32) + 5, 5, 1},
        {4294967295, -1, 0},
        {2147483648, INT_MIN, 0},
        {0, 0, 0},
        {-1, -1, -1},
        {INT64_MAX, -1, INT_MAX},
        {INT64_MIN, 0, INT_MIN},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.balance);
        store_.spy->writes.clear();
        player_->setCoinsAmount(UserMoney(static_cast<long long>(c.balance)));
        // The fallback 12345 is none of the expected halves, so a missing key fails the check.
        EXPECT_EQ(store_.spy->getIntegerForKey("Player:c1", 12345), c.low);
        EXPECT_EQ(store_.spy->getIntegerForKey("Player:c2", 12345), c.high);
        // After the restart the balance has to be put together from the two stored halves.
        store_.restartGame();
        EXPECT_EQ(player_->getCoinsAmount().getAmount(), c.balance);
    }
}

TEST_F(PlayerTest, HighHalfIsWrittenBeforeLowHalf) {
    player_->setCoinsAmount(UserMoney((int64_t{3} << 32) + 9));
    // Has to stop the test when it fails, because the next lines index the first two writes.
    ASSERT_GE(store_.spy->writes.size(), 2u);
    EXPECT_EQ(store_.spy->writes[0], "Player:c2");
    EXPECT_EQ(store_.spy->writes[1], "Player:c1");
}

TEST_F(PlayerTest, FreeSpinsSeries) {
    // With no free spins left the count stays at 0 and does not go negative.
    player_->decFreeSpinsCount();
    EXPECT_EQ(player_->getFreeSpinsCount(), 0);
    player_->incFreeSpinsCount(3);
    player_->fixFreeSpinsWin(UserMoney(400));
    player_->fixFreeSpinsWin(UserMoney(100));
    EXPECT_EQ(player_->getFreeSpinsTotalWin(), UserMoney(500));
    EXPECT_TRUE(player_->getFreeSpinsTotalWin().shortFormatAllowed);
    // Further spins are added to the three still left, but the win total starts again from zero.
    player_->incFreeSpinsCount(5);
    EXPECT_EQ(player_->getFreeSpinsCount(), 8);
    EXPECT_EQ(player_->getFreeSpinsTotalWin(), UserMoney::ZERO);
    player_->setFreeSpinsMultiplier(3);
    player_->setAutoSpinState(true);
    // Launching a new game drops the remaining spins, the multiplier and auto-spin together.
    player_->newGameplayLaunched();
    EXPECT_EQ(player_->getFreeSpinsCount(), 0);
    EXPECT_EQ(player_->getFreeSpinsMultiplier(), 1);
    EXPECT_FALSE(player_->isAutoSpinEnabled());
}

TEST_F(PlayerTest, ExperienceGainRaisesTheLevelAsFarAsItReaches) {
    struct Case {
        const char* name;
        int level;
        int experience;
        int gain;
        int expectedLevel;
        int expectedExperience;
        bool rose;
    };
    // Without a callback level n needs n x 1000.
    const Case cases[] = {
        {"below the limit", 2, 0, 1999, 2, 1999, false},
        {"exactly the limit", 2, 0, 2000, 3, 0, true},
        {"into the next level", 2, 0, 2500, 3, 500, true},
        {"several levels", 1, 500, 1000 + 2000 + 3000 + 10, 4, 510, true},
        {"nothing gained", 5, 100, 0, 5, 100, false},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        player_->setLevel(c.level);
        player_->setLevelExperience(c.experience);
        EXPECT_EQ(player_->setExperienceGain(c.gain), c.rose);
        EXPECT_EQ(player_->getLevel(), c.expectedLevel);
        EXPECT_EQ(player_->getLevelExperience(), c.expectedExperience);
    }
}

TEST_F(PlayerTest, LevelsThatNeedNothingEndTheLevelUp) {
    // A stored level far outside the curve can make the curve answer 0 or less.
    struct Case {
        const char* name;
        int answerFromLevel;  // levels from here on answer `answer`
        int answer;
        int expectedLevel;
    };
    const Case cases[] = {{"zero from level 3", 3, 0, 3}, {"negative from level 1", 1, -5, 1}, {"negative from 2", 2, -1, 2}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // The case is captured by value because the player keeps the callback after this
        // statement. With zero from level 3, levels 1 and 2 take 100 each and the rise stops with
        // 800 left. Going on would never end at a cost of 0, and a negative cost would add
        // experience.
        player_->setExperienceForLevelCallback([c](int level) { return level >= c.answerFromLevel ? c.answer : 100; });
        player_->setLevel(1);
        player_->setLevelExperience(0);
        player_->setExperienceGain(1000);
        EXPECT_EQ(player_->getLevel(), c.expectedLevel);
        EXPECT_EQ(player_->getLevelExperience(), 1000 - 100 * (c.expectedLevel - 1));
    }
}

TEST_F(PlayerTest, HugeGainDoesNotWrap) {
    player_->setExperienceForLevelCallback([](int) { return INT_MAX; });
    player_->setLevel(1);
    player_->setLevelExperience(500);
    // 500 + INT_MAX does not fit into an int, so the sum needs a wider type. Level 1 then takes
    // INT_MAX of it and leaves 500.
    EXPECT_TRUE(player_->setExperienceGain(INT_MAX));
    EXPECT_EQ(player_->getLevel(), 2);
    EXPECT_EQ(player_->getLevelExperience(), 500);
}

TEST_F(PlayerTest, TopLevelCannotOverflow) {
    player_->setExperienceForLevelCallback([](int) { return 1; });
    // One level below the largest int, with each level costing 1: the first point reaches INT_MAX
    // and the other 9 stay as experience, since another step up would overflow.
    player_->setLevel(INT_MAX - 1);
    player_->setLevelExperience(0);
    EXPECT_TRUE(player_->setExperienceGain(10));
    EXPECT_EQ(player_->getLevel(), INT_MAX);
    EXPECT_EQ(player_->getLevelExperience(), 9);
}

TEST_F(PlayerTest, CallbackReplacesTheFallbackCurve) {
    EXPECT_EQ(player_->getLimitExperienceForLevel(3), 3000);
    player_->setExperienceForLevelCallback([](int level) { return level * 7; });
    EXPECT_EQ(player_->getLimitExperienceForLevel(3), 21);
    EXPECT_TRUE(static_cast<bool>(player_->getExperienceForLevelCallback()));
    // init() drops the callback, so level 3 needs 3 x 1000 again instead of 3 x 7.
    player_->init();
    EXPECT_EQ(player_->getLimitExperienceForLevel(3), 3000);
}

TEST_F(PlayerTest, LevelFromServerSideClampsTheFraction) {
    struct Case {
        float fraction;
        int expected;
    };
    // Level 4 needs 4000, and the fraction is held between 0 and 0.99, so the result stays below
    // the limit: 1.5 gives 3960, as 0.99 does. NaN compares false with everything and needs its
    // own way to 0.
    const Case cases[] = {{1.5f, 3960}, {0.99f, 3960}, {0.5f, 2000}, {0.0f, 0}, {-1.0f, 0}, {std::nanf(""), 0}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.fraction);
        player_->setLevelFromServerSide(4, c.fraction);
        EXPECT_EQ(player_->getLevel(), 4);
        EXPECT_EQ(player_->getLevelExperience(), c.expected);
    }
}

TEST_F(PlayerTest, JackpotIsOnlyRaised) {
    struct Step {
        int value;
        int expected;
        bool written;
    };
    // The steps build on each other: the final 5 is measured against 10000001. An equal value
    // counts as no raise and writes nothing.
    const Step steps[] = {{9000000, 10000000, false}, {10000000, 10000000, false}, {10000001, 10000001, true},
                          {5, 10000001, false}};
    for (auto const& s : steps) {
        SCOPED_TRACE(s.value);
        store_.spy->writes.clear();
        player_->setJackpotValue(s.value);
        EXPECT_EQ(player_->getJackpotValue(), s.expected);
        EXPECT_EQ(store_.spy->writes.size(), s.written ? 1u : 0u);
    }
}

TEST_F(PlayerTest, UserIdIsGeneratedOnceAndKept) {
    std::string id = player_->getUserId();
    EXPECT_EQ(id.size(), 70u);
    // Sixteen groups of three digits with 15 dots make 63 characters; the colon and six hex digits
    // bring the id to 70.
    EXPECT_TRUE(std::regex_match(id, std::regex("([1-9][0-9]{2}\\.){15}[1-9][0-9]{2}:[0-9A-F]{6}"))) << id;
    EXPECT_EQ(store_.spy->getStringForKey("Player:ID", ""), id);
    EXPECT_EQ(player_->getUserId(), id);
}

TEST_F(PlayerTest, StoredUserIdIsReadBack) {
    // Stored before the first request for the id. The text does not have the generated form, so a
    // stored id is taken as it is and not checked against the pattern.
    store_.spy->setStringForKey("Player:ID", "kept-from-an-earlier-run");
    EXPECT_EQ(player_->getUserId(), "kept-from-an-earlier-run");
}

} // namespace
