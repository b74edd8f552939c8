// The daily reward cycle and the short-time reward timers, on a set clock (TZ=UTC).
#include <gtest/gtest.h>

#include <ctime>
#include <optional>

#include "core/GameClock.h"
#include "state/RewardsManager.h"
#include "state/UserVarsManager.h"
#include "tests/state/FreshStore.h"

namespace {

int64_t utc(int year, int month, int day, int hour = 12) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    return static_cast<int64_t>(timegm(&parts));
}

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        rewards_->dailyReward_setGoalsCount(5);
        rewards_->shortTimeReward_setRewardTimeout(1001, 7200);
        GameClock::setFixed(utc(2026, 12, 20));
    }
    FreshStore store_;
    RewardsManager* rewards_ = RewardsManager::manager();
    UserVarsManager* vars_ = UserVarsManager::manager();
};

TEST_F(RewardsTest, DayStampsAreYearMonthDayOfLocalTime) {
    EXPECT_EQ(RewardsManager::dayStampOf(utc(2026, 12, 20)), 1261120);
    EXPECT_EQ(RewardsManager::dayStampOf(utc(2026, 1, 1, 0)), 1260001);
    GameClock::setFixed(utc(2027, 1, 1, 0));
    EXPECT_EQ(rewards_->dailyReward_getTimestampToday(), 1270001);
    EXPECT_EQ(rewards_->dailyReward_getTimestampYesterday(), 1261131);
}

TEST_F(RewardsTest, AskingTodayDependsOnTheLastCollectionDay) {
    struct Case {
        const char* name;
        std::optional<int> daysSinceCollection;  // none: never collected
        int storedGoal;
        bool allowed;
        int goalAfterAsking;
    };
    const Case cases[] = {
        {"fresh store", std::nullopt, 1, true, 1},
        {"collected today", 0, 2, false, 2},
        {"collected yesterday", 1, 3, true, 3},
        {"two days ago", 2, 4, true, 1},
        {"a year ago", 365, 4, true, 1},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        store_.restartGame();
        int64_t now = utc(2026, 12, 20);
        vars_->setInt("rwrdD:goal", c.storedGoal);
        vars_->setInt("rwrdD:time", c.daysSinceCollection ? RewardsManager::dayStampOf(now - *c.daysSinceCollection * 86400) : 0);
        EXPECT_EQ(rewards_->dailyReward_isRewardAllowToday(), c.allowed);
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), c.goalAfterAsking);
    }
}

TEST_F(RewardsTest, CollectingEveryDayWalksTheCycleAndWrapsAround) {
    const int expectedGoals[] = {1, 2, 3, 4, 5, 1, 2};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        GameClock::setFixed(utc(2026, 12, 20) + day * 86400);
        ASSERT_TRUE(rewards_->dailyReward_isRewardAllowToday());
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), expectedGoals[day]);
        rewards_->dailyReward_fixUserGainRewardToday();
        EXPECT_FALSE(rewards_->dailyReward_isRewardAllowToday());
        GameClock::advance(3600);  // later the same day
        EXPECT_FALSE(rewards_->dailyReward_isRewardAllowToday());
    }
}

TEST_F(RewardsTest, StoredGoalsFoldIntoTheCycle) {
    struct Case {
        int goalsCount;
        int stored;
        int expected;
    };
    // Zero and negative goals come only from a damaged store; they still land on a real goal.
    const Case cases[] = {{5, 1, 1}, {5, 5, 5}, {5, 6, 1}, {5, 7, 2}, {5, 0, 5}, {5, -3, 2}, {5, -2147483647 - 1, 2},
                          {1, 7, 1}, {0, 4, 1}, {-3, 9, 1}};
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goalsCount << " goals, stored " << c.stored);
        store_.restartGame();
        rewards_->dailyReward_setGoalsCount(c.goalsCount);
        vars_->setInt("rwrdD:goal", c.stored);
        int goal = rewards_->dailyReward_getGoalCompletedIndex();
        EXPECT_EQ(goal, c.expected);
        EXPECT_GE(goal, 1);
        EXPECT_LE(goal, rewards_->dailyReward_getGoalsCount());
    }
}

TEST_F(RewardsTest, GoalsCountIsAtLeastOne) {
    rewards_->dailyReward_setGoalsCount(0);
    EXPECT_EQ(rewards_->dailyReward_getGoalsCount(), 1);
    rewards_->dailyReward_setGoalsCount(-2);
    EXPECT_EQ(rewards_->dailyReward_getGoalsCount(), 1);
    rewards_->dailyReward_setGoalsCount(5);
    EXPECT_EQ(rewards_->dailyReward_getGoalsCount(), 5);
}

TEST_F(RewardsTest, ShortTimeRewardCountsDownFromItsLastCollection) {
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 0);  // never collected
    rewards_->shortTimeReward_fixUserGainReward(1001);
    EXPECT_EQ(vars_->getInt("rwrdS:1001", 0), static_cast<int>(GameClock::nowSeconds()));
    struct Step {
        int advance;
        int expected;
    };
    const Step steps[] = {{0, 7200}, {1, 7199}, {3599, 3600}, {3600, 0}, {5000, 0}};
    for (auto const& s : steps) {
        GameClock::advance(s.advance);
        EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), s.expected);
    }
}

TEST_F(RewardsTest, ShortTimeWaitCanBeSetAndSurvivesTheClockGoingBack) {
    rewards_->shortTimeReward_setTimeUntilReward(1001, 30);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 30);
    rewards_->shortTimeReward_fixUserGainReward(1001);
    GameClock::advance(-100);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 7300);
}

TEST_F(RewardsTest, ShortTimeTimeoutsAreAtLeastOneSecond) {
    rewards_->shortTimeReward_setRewardTimeout(1001, -5);
    rewards_->shortTimeReward_fixUserGainReward(1001);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 1);
    GameClock::advance(1);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 0);
}

TEST_F(RewardsTest, SlotWithoutTimeoutIsAvailableRightAfterCollection) {
    rewards_->shortTimeReward_fixUserGainReward(77);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(77), 0);
}

TEST_F(RewardsTest, DamagedLastCollectionTimesDoNotOverflow) {
    struct Case {
        int stored;
        int expected;
    };
    const Case cases[] = {{-2147483647 - 1, 0}, {2147483647, 7200 + (2147483647 - static_cast<int>(utc(2026, 12, 20)))}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stored);
        store_.restartGame();
        vars_->setInt("rwrdS:1001", c.stored);
        EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), c.expected);
    }
}

} // namespace
