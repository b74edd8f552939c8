// The two reward clocks: the daily reward and the short-time rewards.
//
// Daily: a cycle of goals, one collection per local calendar day; a missed day
// sends the cycle back to goal 1. Short-time: a slot may be collected again a
// fixed number of seconds after its last collection. Only dates, times and the
// goal index are stored; time comes from the game clock. Main thread only.
#pragma once

#include <cstdint>
#include <map>

class RewardsManager {
public:
    static RewardsManager* manager();

    void dailyReward_setGoalsCount(int count);
    int dailyReward_getGoalsCount() const { return goalsCount_; }
    // Day stamps: (years since 1900) x 10000 + month (0-11) x 100 + day of month, local time;
    // a later day has a larger stamp. Yesterday is the calendar day before today.
    int dailyReward_getTimestampToday() const;
    int dailyReward_getTimestampYesterday() const;
    // The goal the next collection pays, 1 .. goals count (a stored goal outside the cycle reads as 1).
    int dailyReward_getGoalCompletedIndex();
    void dailyReward_setNewGoalIndexOnComplete(int index);
    // May the reward be collected now: once per local calendar day after the recorded one.
    // After a missed day this also resets the cycle to goal 1.
    bool dailyReward_isRewardAllowToday();
    void dailyReward_fixUserGainRewardToday();
    // The day stamp of the last collection, 0 when it was never collected.
    int dailyReward_getCollectedDay() const;

    void shortTimeReward_setRewardTimeout(int slot, int seconds);
    // Seconds left until the slot may be collected, 0 .. timeout; 0 when it may be now.
    // Collection times are kept in 64 bits (an older 32-bit value still reads).
    int shortTimeReward_getTimeUntilReward(int slot);
    void shortTimeReward_setTimeUntilReward(int slot, int seconds);
    void shortTimeReward_fixUserGainReward(int slot);

    // The day stamp of a moment, in local time.
    static int dayStampOf(int64_t secondsSinceEpoch);
    // The stamp of the calendar day before the day a stamp names.
    static int dayBefore(int stamp);

private:
    RewardsManager() = default;
    int fold(int64_t index) const;
    int& timeoutOf(int slot);

    std::map<int, int> timeouts_;
    int goalsCount_ = 1;
};
