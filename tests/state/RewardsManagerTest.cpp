// The daily reward cycle and the short-time reward timers, on a set clock (TZ=UTC).
#include <gtest/gtest.h>

#include <ctime>
#include <cstdlib>
#include <optional>
#include <vector>

#include "core/GameClock.h"
#include "state/RewardsManager.h"
#include "state/UserVarsManager.h"
#include "tests/state/FreshStore.h"

namespace {

// Each test sets GameClock, asks RewardsManager about a reward and compares the answer, often
// after writing the stored keys directly. The daily bonus rests on a stored goal and a stored day,
// and asking whether it is due can itself put the goal back to 1. The order is therefore ask, read
// the goal, then collect. The short-time rewards rest on the time of the last collection and a
// timeout for each slot. Later tests move the clock past the 32-bit limits and through time zones
// with daylight saving, where a day is not always 24 hours.
int64_t utc(int year, int month, int day, int hour = 12) {
    // Zeroes the minutes, seconds and daylight saving flag, which are not set below.
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    // timegm reads the fields as UTC whatever time zone is set, where mktime would use the local
    // one.
    return static_cast<int64_t>(timegm(&parts));
}

class RewardsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The manager is shared by all tests and some of them change the goals count and the
        // timeout, so both are set again each time.
        rewards_->dailyReward_setGoalsCount(5);
        rewards_->shortTimeReward_setRewardTimeout(1001, 7200);
        GameClock::setFixed(utc(2026, 12, 20));
    }
    FreshStore store_;
    RewardsManager* rewards_ = RewardsManager::manager();
    UserVarsManager* vars_ = UserVarsManager::manager();
};

TEST_F(RewardsTest, DayStampsAreYearMonthDayOfLocalTime) {
    // The stamp is (year - 1900) x 10000 + month x 100 + day, with months counted from 0: 126, 11
    // and 20 give 1261120.
    EXPECT_EQ(RewardsManager::dayStampOf(utc(2026, 12, 20)), 1261120);
    EXPECT_EQ(RewardsManager::dayStampOf(utc(2026, 1, 1, 0)), 1260001);
    GameClock::setFixed(utc(2027, 1, 1, 0));
    EXPECT_EQ(rewards_->dailyReward_getTimestampToday(), 1270001);
    // Taking 1 from the stamp of 1 January would give 1270000, which names no day; the step back
    // has to be made on the calendar.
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
    // A gap of more than one day breaks the run: the bonus is due, but the stored goal 4 falls
    // back to 1. Collecting yesterday keeps goal 3.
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
        // Day 0 stands for never collected.
        vars_->setInt("rwrdD:time", c.daysSinceCollection ? RewardsManager::dayStampOf(now - *c.daysSinceCollection * 86400) : 0);
        // Must come before the goal is read, because asking is what resets the goal after a missed
        // day.
        EXPECT_EQ(rewards_->dailyReward_isRewardAllowToday(), c.allowed);
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), c.goalAfterAsking);
    }
}

TEST_F(RewardsTest, CollectingEveryDayWalksTheCycleAndWrapsAround) {
    // After the fifth goal the cycle starts again at the first.
    const int expectedGoals[] = {1, 2, 3, 4, 5, 1, 2};
    for (int day = 0; day < 7; ++day) {
        SCOPED_TRACE(day);
        GameClock::setFixed(utc(2026, 12, 20) + day * 86400);
        ASSERT_TRUE(rewards_->dailyReward_isRewardAllowToday());
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), expectedGoals[day]);
        // Collecting records the day and moves the goal on, which is why the same question gets a
        // no right afterwards.
        rewards_->dailyReward_fixUserGainRewardToday();
        EXPECT_FALSE(rewards_->dailyReward_isRewardAllowToday());
        GameClock::advance(3600);  // later the same day
        EXPECT_FALSE(rewards_->dailyReward_isRewardAllowToday());
    }
}

TEST_F(RewardsTest, StoredGoalsOutsideTheCycleReadAsTheFirst) {
    struct Case {
        int goalsCount;
        int stored;
        int expected;
    };
    // Only a damaged store holds a goal outside 1 .. count; it must not pay a later day's prize.
    const Case cases[] = {{5, 1, 1}, {5, 3, 3}, {5, 5, 5}, {5, 6, 1}, {5, 7, 1}, {5, 0, 1}, {5, -3, 1},
                          {5, -2147483647 - 1, 1}, {5, 2147483647, 1}, {1, 7, 1}, {0, 4, 1}, {-3, 9, 1}};
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.goalsCount << " goals, stored " << c.stored);
        store_.restartGame();
        rewards_->dailyReward_setGoalsCount(c.goalsCount);
        vars_->setInt("rwrdD:goal", c.stored);
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), c.expected);
    }
}

TEST_F(RewardsTest, NewGoalIndicesFoldIntoTheCycle) {
    // Here the index does fold, as (index - 1) modulo 5, plus 1, with a remainder that is never
    // negative: 7 gives 2, 0 gives 5, and -3 gives -4 modulo 5 = 1, so 2. A plain % would leave -4
    // for the last one.
    const int indices[][2] = {{1, 1}, {5, 5}, {6, 1}, {7, 2}, {0, 5}, {-3, 2}};
    for (auto const& index : indices) {
        SCOPED_TRACE(index[0]);
        rewards_->dailyReward_setNewGoalIndexOnComplete(index[0]);
        EXPECT_EQ(vars_->getInt("rwrdD:goal", 0), index[1]);
    }
}

TEST_F(RewardsTest, GoalsCountIsAtLeastOne) {
    // Goals run from 1 to the count, so the cycle needs at least one.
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
    // What is stored is the moment of collection in seconds; the wait is worked out from it at
    // each question.
    EXPECT_EQ(vars_->getInt("rwrdS:1001", 0), static_cast<int>(GameClock::nowSeconds()));
    struct Step {
        int advance;
        int expected;
    };
    // The advances add up: 0, 1, 3600, 7200 and 12200 seconds after the collection. Once due, the
    // wait stays at 0 and does not go negative.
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
    // The collection now lies 100 seconds in the future, and the plain sum would make the wait
    // 7300.
    GameClock::advance(-100);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 7200);  // never longer than the timeout
}

TEST_F(RewardsTest, ShortTimeTimeoutsAreAtLeastOneSecond) {
    // A negative timeout is raised to 1, so the slot still waits one second after a collection.
    rewards_->shortTimeReward_setRewardTimeout(1001, -5);
    rewards_->shortTimeReward_fixUserGainReward(1001);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 1);
    GameClock::advance(1);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 0);
}

TEST_F(RewardsTest, SlotWithoutTimeoutIsAvailableRightAfterCollection) {
    // No timeout was set for slot 77, so a collection starts no wait.
    rewards_->shortTimeReward_fixUserGainReward(77);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(77), 0);
}

TEST_F(RewardsTest, DamagedLastCollectionTimesDoNotOverflow) {
    struct Case {
        int stored;
        int expected;
    };
    // A last collection far in the future (2038) waits the timeout, not 11 years.
    const Case cases[] = {{-2147483647 - 1, 0}, {2147483647, 7200}};
    for (auto const& c : cases) {
        SCOPED_TRACE(c.stored);
        store_.restartGame();
        vars_->setInt("rwrdS:1001", c.stored);  // written by an older game as a 32-bit integer
        EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), c.expected);
    }
}

// ---- The clock seam: the player (or the system) moves the clock -------------

// The short-time wait as the clock jumps: steps of (seconds moved, collect first?, expected wait).
TEST_F(RewardsTest, ShortTimeWaitFollowsTheClockAndNeverExceedsTheTimeout) {
    struct Step {
        int64_t move;
        bool collect;
        int expected;
    };
    struct Scenario {
        const char* name;
        int64_t start;
        std::vector<Step> steps;
    };
    const int64_t day = 86400;
    const int64_t y2038 = 2147483647;  // 2038-01-19 03:14:07, the last second of 32-bit time
    const int64_t y2106 = 4294967295;  // 2106-02-07 06:28:15, the last second of unsigned 32-bit time
    // Looking at the wait must not change the recorded collection. After a day back and a day
    // forward it is still 7200; had the step back moved the record, it would be 0. In the third
    // scenario the clock ends 60 seconds after the collection, leaving 7140, although the reward
    // was due in between. The collections after 2038 and 2106 need a stored time wider than 32
    // bits.
    const Scenario scenarios[] = {
        {"back one day", utc(2026, 12, 20), {{0, true, 7200}, {-day, false, 7200}, {day, false, 7200}, {3600, false, 3600}}},
        {"back ten years", utc(2026, 12, 20), {{0, true, 7200}, {-3650 * day, false, 7200}}},
        {"forward a day", utc(2026, 12, 20), {{0, true, 7200}, {day, false, 0}, {-day + 60, false, 7140}}},
        {"across 2038", y2038 - 60, {{0, true, 7200}, {3600, false, 3600}, {3600, false, 0}, {0, true, 7200}, {7199, false, 1}}},
        {"collected after 2038", y2038 + 10, {{0, true, 7200}, {1, false, 7199}, {7199, false, 0}}},
        {"across 2106", y2106 - 100, {{0, true, 7200}, {200, false, 7000}, {0, true, 7200}, {7200, false, 0}}},
        {"a wait set after 2106", y2106 + day, {{0, false, 0}}},
    };
    for (auto const& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        store_.restartGame();
        // Clears the collection of the scenario before, so each one starts as never collected.
        vars_->setInt("rwrdS:1001", 0);
        GameClock::setFixed(scenario.start);
        int index = 0;
        for (auto const& step : scenario.steps) {
            SCOPED_TRACE(index++);
            // The clock moves first, so a collection in the same step is recorded at the new time.
            GameClock::advance(step.move);
            if (step.collect) {
                rewards_->shortTimeReward_fixUserGainReward(1001);
            }
            EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), step.expected);
            // What the store holds reads the same on the next run.
            store_.restartGame();
            EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), step.expected);
        }
    }
    // The clock still stands where the last scenario left it, a day after the 2106 limit, so this
    // sets a wait beyond 32 bits.
    rewards_->shortTimeReward_setTimeUntilReward(1001, 30);
    EXPECT_EQ(rewards_->shortTimeReward_getTimeUntilReward(1001), 30);
}

// Sets the process's time zone for one test and puts UTC back afterwards.
class TimeZone {
public:
    explicit TimeZone(const char* zone) { set(zone); }
    // Runs at the end of the scope, also when a failed assertion leaves it early, so later tests
    // find UTC again.
    ~TimeZone() { set("UTC"); }

private:
    static void set(const char* zone) {
        setenv("TZ", zone, 1);
        // The C library takes over a changed TZ here; the setting holds for the whole process.
        tzset();
    }
};

// A local wall-clock time in the current zone (hour 0-23; ambiguous times take the later offset).
int64_t local(int year, int month, int day, int hour, int minute = 0) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    // Lets mktime decide whether daylight saving applies on that date. With 0, a summer time would
    // come out an hour off.
    parts.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&parts));
}

// The daily bonus as the player's clock moves: each step sets the clock, asks whether the
// bonus is due (and which goal it pays) and collects it when it is.
TEST_F(RewardsTest, DailyBonusIsDueOncePerLocalCalendarDay) {
    struct Step {
        int year, month, day, hour, minute;
        bool due;
        int goal;  // paid when due; the goal after the last collection otherwise
    };
    struct Scenario {
        const char* name;
        const char* zone;
        std::vector<Step> steps;
    };
    // In the first scenario the 20th is collected and the goal becomes 2. Back on the 19th the
    // recorded day lies ahead, so nothing is due, but the goal is not reset either, and the 21st
    // pays goal 2. In the third, the 22nd is missed, so the 23rd pays goal 1. The daylight saving
    // rows ask soon after midnight, where steps of 24 hours would land on the wrong day.
    const Scenario scenarios[] = {
        {"clock back a day and forward again",
         "UTC",
         {{2026, 12, 20, 9, 0, true, 1},
          {2026, 12, 19, 9, 0, false, 2},
          {2026, 12, 20, 10, 0, false, 2},
          {2026, 12, 21, 0, 5, true, 2}}},
        {"clock back a year waits for the recorded day to pass",
         "UTC",
         {{2026, 12, 20, 9, 0, true, 1}, {2025, 12, 21, 9, 0, false, 2}, {2026, 12, 20, 23, 59, false, 2},
          {2026, 12, 21, 0, 0, true, 2}}},
        {"clock forward two days resets the cycle",
         "UTC",
         {{2026, 12, 20, 9, 0, true, 1}, {2026, 12, 21, 9, 0, true, 2}, {2026, 12, 23, 9, 0, true, 1}}},
        {"the year turns", "UTC", {{2026, 12, 31, 23, 0, true, 1}, {2027, 1, 1, 0, 30, true, 2}}},
        {"Berlin, spring forward (23-hour day)",
         "Europe/Berlin",
         {{2026, 3, 28, 20, 0, true, 1}, {2026, 3, 29, 23, 30, true, 2}, {2026, 3, 30, 0, 30, true, 3},
          {2026, 3, 31, 0, 10, true, 4}}},
        {"Berlin, fall back (25-hour day)",
         "Europe/Berlin",
         {{2026, 10, 24, 23, 30, true, 1}, {2026, 10, 25, 23, 30, true, 2}, {2026, 10, 26, 0, 15, true, 3}}},
        {"New York, spring forward", "America/New_York",
         {{2026, 3, 7, 22, 0, true, 1}, {2026, 3, 8, 23, 0, true, 2}, {2026, 3, 9, 0, 30, true, 3}}},
        {"New York, fall back", "America/New_York",
         {{2026, 10, 31, 23, 30, true, 1}, {2026, 11, 1, 23, 30, true, 2}, {2026, 11, 2, 0, 30, true, 3}}},
        {"after 2038", "UTC", {{2038, 1, 19, 3, 14, true, 1}, {2038, 1, 20, 3, 14, true, 2}, {2038, 1, 20, 5, 0, false, 3}}},
        {"after 2106", "UTC", {{2106, 2, 7, 6, 0, true, 1}, {2106, 2, 8, 6, 0, true, 2}, {2106, 2, 10, 6, 0, true, 1}}},
    };
    for (auto const& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        // Has to be set before local() is called below, since that converts in the current zone.
        // It ends with each scenario.
        TimeZone zone(scenario.zone);
        store_.restartGame();
        vars_->setInt("rwrdD:time", 0);
        vars_->setInt("rwrdD:goal", 1);
        int index = 0;
        for (auto const& step : scenario.steps) {
            SCOPED_TRACE(index++);
            GameClock::setFixed(local(step.year, step.month, step.day, step.hour, step.minute));
            // Asked once and kept, because the question may reset the goal that the next check
            // reads.
            bool due = rewards_->dailyReward_isRewardAllowToday();
            EXPECT_EQ(due, step.due);
            EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), step.goal);
            if (due) {
                rewards_->dailyReward_fixUserGainRewardToday();
                // The day just collected is used up at once, in every zone.
                EXPECT_FALSE(rewards_->dailyReward_isRewardAllowToday());
            }
        }
    }
}

TEST_F(RewardsTest, YesterdayIsTheCalendarDayBefore) {
    struct Case {
        const char* zone;
        int year, month, day, hour, minute;
        int yesterday;
    };
    // At 00:30 on 30 March in Berlin, 24 hours earlier is 23:30 on the 28th, because the 29th had
    // 23 hours. At 23:30 on 25 October it is 00:30 on the same day. Both would give the wrong
    // stamp, so the day before comes from the calendar.
    const Case cases[] = {
        {"UTC", 2027, 1, 1, 0, 0, 1261131},
        {"UTC", 2028, 3, 1, 12, 0, 1280129},  // a leap year: 29 February
        {"Europe/Berlin", 2026, 3, 30, 0, 30, 1260229},  // 29 March had 23 hours
        {"Europe/Berlin", 2026, 10, 25, 23, 30, 1260924},  // 25 October had 25 hours
        {"America/New_York", 2026, 3, 9, 0, 30, 1260208},
        {"America/New_York", 2026, 11, 1, 23, 30, 1260931},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(testing::Message() << c.zone << " " << c.year << "-" << c.month << "-" << c.day);
        TimeZone zone(c.zone);
        GameClock::setFixed(local(c.year, c.month, c.day, c.hour, c.minute));
        EXPECT_EQ(rewards_->dailyReward_getTimestampYesterday(), c.yesterday);
    }
}

TEST_F(RewardsTest, ARecordedDayThatNamesNoDayCountsAsNeverCollected) {
    // In 1261100 the day is 0, in 1261132 it is 32, and in 1261220 the month is 12 where 11 is
    // December. The clock stands at 1261120, so 1261132 taken as a real later day would hold the
    // bonus back.
    const int stamps[] = {-5, 1261100, 1261132, 1261220, 99999999};
    for (int stamp : stamps) {
        SCOPED_TRACE(stamp);
        store_.restartGame();
        // A goal other than 1 shows that the broken day also starts the cycle afresh.
        vars_->setInt("rwrdD:goal", 3);
        vars_->setInt("rwrdD:time", stamp);
        EXPECT_TRUE(rewards_->dailyReward_isRewardAllowToday());
        EXPECT_EQ(rewards_->dailyReward_getGoalCompletedIndex(), 1);
    }
}

} // namespace
