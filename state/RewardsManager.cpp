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

int RewardsManager::dailyReward_getTimestampYesterday() const { return dayStampOf(GameClock::nowSeconds() - 86400); }

int RewardsManager::fold(int64_t index) const {
    // Euclidean remainder: a damaged stored goal of 0 or below still lands inside the cycle.
    int64_t remainder = (index - 1) % goalsCount_;
    if (remainder < 0) {
        remainder += goalsCount_;
    }
    return static_cast<int>(remainder + 1);
}

int RewardsManager::dailyReward_getGoalCompletedIndex() {
    return fold(UserVarsManager::manager()->getInt(kDailyGoal, 1));
}

void RewardsManager::dailyReward_setNewGoalIndexOnComplete(int index) {
    UserVarsManager::manager()->setInt(kDailyGoal, fold(index));
}

bool RewardsManager::dailyReward_isRewardAllowToday() {
    int last = UserVarsManager::manager()->getInt(kDailyTime, 0);
    if (last == dailyReward_getTimestampToday()) {
        return false;
    }
    if (last != dailyReward_getTimestampYesterday()) {
        dailyReward_setNewGoalIndexOnComplete(1);
    }
    return true;
}

void RewardsManager::dailyReward_fixUserGainRewardToday() {
    UserVarsManager::manager()->setInt(kDailyTime, dailyReward_getTimestampToday());
    dailyReward_setNewGoalIndexOnComplete(dailyReward_getGoalCompletedIndex() + 1);
}

int& RewardsManager::timeoutOf(int slot) { return timeouts_[slot]; }

void RewardsManager::shortTimeReward_setRewardTimeout(int slot, int seconds) { timeoutOf(slot) = seconds > 0 ? seconds : 1; }

int RewardsManager::shortTimeReward_getTimeUntilReward(int slot) {
    int64_t now = GameClock::nowSeconds();
    int64_t last = UserVarsManager::manager()->getInt(shortTimeKey(slot), 0);
    if (last == 0) {
        return 0;
    }
    int64_t left = static_cast<int64_t>(timeoutOf(slot)) - (now - last);
    return clampToInt(std::max<int64_t>(0, left));
}

void RewardsManager::shortTimeReward_setTimeUntilReward(int slot, int seconds) {
    int64_t last = GameClock::nowSeconds() + seconds - timeoutOf(slot);
    UserVarsManager::manager()->setInt(shortTimeKey(slot), clampToInt(last));
}

void RewardsManager::shortTimeReward_fixUserGainReward(int slot) {
    UserVarsManager::manager()->setInt(shortTimeKey(slot), clampToInt(GameClock::nowSeconds()));
}
