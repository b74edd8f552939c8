#include "state/RewardsManager.h"

#include <algorithm>
#include <climits>
#include <ctime>
#include <string>

#include "core/GameClock.h"
#include "state/UserVarsManager.h"

namespace {

constexpr UserVarsKey kDailyGoal("rwrdD:goal");
constexpr UserVarsKey kDailyTime("rwrdD:time");

std::string shortTimeKey(int slot) { return "rwrdS:" + std::to_string(slot); }

int clampToInt(int64_t value) { return static_cast<int>(std::clamp<int64_t>(value, INT_MIN, INT_MAX)); }

// A day stamp names a real calendar day: month 0-11, day 1-31.
bool isDayStamp(int stamp) { return stamp > 0 && stamp % 100 >= 1 && stamp % 100 <= 31 && stamp / 100 % 100 <= 11; }

} // namespace

RewardsManager* RewardsManager::manager() {
    static RewardsManager* instance = new RewardsManager();
    return instance;
}

int RewardsManager::dayStampOf(int64_t secondsSinceEpoch) {
    std::time_t moment = static_cast<std::time_t>(secondsSinceEpoch);
    std::tm local{};
    if (localtime_r(&moment, &local) == nullptr) {
        return 0;
    }
    return local.tm_year * 10000 + local.tm_mon * 100 + local.tm_mday;
}

void RewardsManager::dailyReward_setGoalsCount(int count) { goalsCount_ = count > 0 ? count : 1; }

int RewardsManager::dailyReward_getTimestampToday() const { return dayStampOf(GameClock::nowSeconds()); }

int RewardsManager::dailyReward_getTimestampYesterday() const { return dayBefore(dailyReward_getTimestampToday()); }

int RewardsManager::dayBefore(int stamp) {
    // Calendar arithmetic on the date alone (noon, UTC rules): a day is a day
    // whatever the local clock does, 23 or 25 hours across a daylight-saving change.
    std::tm date{};
    date.tm_year = stamp / 10000;
    date.tm_mon = stamp / 100 % 100;
    date.tm_mday = stamp % 100 - 1;
    date.tm_hour = 12;
    std::time_t moment = timegm(&date);
    std::tm before{};
    if (gmtime_r(&moment, &before) == nullptr) {
        return 0;
    }
    return before.tm_year * 10000 + before.tm_mon * 100 + before.tm_mday;
}

int RewardsManager::fold(int64_t index) const {
    // Euclidean remainder: a damaged stored goal of 0 or below still lands inside the cycle.
    int64_t remainder = (index - 1) % goalsCount_;
    if (remainder < 0) {
        remainder += goalsCount_;
    }
    return static_cast<int>(remainder + 1);
}

int RewardsManager::dailyReward_getGoalCompletedIndex() {
    // Only this manager writes the goal, always inside the cycle: anything else
    // is damage, and it must not pay a later (larger) day's prize.
    int stored = UserVarsManager::manager()->getInt(kDailyGoal, 1);
    return stored >= 1 && stored <= goalsCount_ ? stored : 1;
}

void RewardsManager::dailyReward_setNewGoalIndexOnComplete(int index) {
    UserVarsManager::manager()->setInt(kDailyGoal, fold(index));
}

bool RewardsManager::dailyReward_isRewardAllowToday() {
    int last = UserVarsManager::manager()->getInt(kDailyTime, 0);
    int today = dailyReward_getTimestampToday();
    // Day stamps order like the days they name. A recorded day after today means
    // the clock was moved back: the reward waits until that day has passed again,
    // so moving the clock to and fro pays once per day. A stamp that names no day
    // is damage and counts as never collected.
    if (isDayStamp(last) && last >= today) {
        return false;
    }
    if (last != dayBefore(today)) {
        dailyReward_setNewGoalIndexOnComplete(1);
    }
    return true;
}

int RewardsManager::dailyReward_getCollectedDay() const { return UserVarsManager::manager()->getInt(kDailyTime, 0); }

void RewardsManager::dailyReward_fixUserGainRewardToday() {
    UserVarsManager::manager()->setInt(kDailyTime, dailyReward_getTimestampToday());
    dailyReward_setNewGoalIndexOnComplete(dailyReward_getGoalCompletedIndex() + 1);
}

int& RewardsManager::timeoutOf(int slot) { return timeouts_[slot]; }

void RewardsManager::shortTimeReward_setRewardTimeout(int slot, int seconds) { timeoutOf(slot) = seconds > 0 ? seconds : 1; }

int RewardsManager::shortTimeReward_getTimeUntilReward(int slot) {
    int64_t now = GameClock::nowSeconds();
    int64_t last = UserVarsManager::manager()->getInt64(UserVarsKey(shortTimeKey(slot)), 0);
    if (last == 0) {
        return 0;
    }
    // A last collection in the future (the clock was set back) waits the timeout,
    // never longer; the countdown resumes once the clock passes it again.
    int64_t timeout = timeoutOf(slot);
    int64_t elapsed = now - last;
    if (elapsed < 0) {
        return clampToInt(timeout);
    }
    return clampToInt(std::clamp<int64_t>(timeout - elapsed, 0, timeout));
}

void RewardsManager::shortTimeReward_setTimeUntilReward(int slot, int seconds) {
    int64_t last = GameClock::nowSeconds() + seconds - timeoutOf(slot);
    UserVarsManager::manager()->setInt64(UserVarsKey(shortTimeKey(slot)), last);
}

void RewardsManager::shortTimeReward_fixUserGainReward(int slot) {
    UserVarsManager::manager()->setInt64(UserVarsKey(shortTimeKey(slot)), GameClock::nowSeconds());
}
