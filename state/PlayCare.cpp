// The reminder and loss-limit choices and their keys.
#include "state/PlayCare.h"

#include <algorithm>

#include "state/UserVarsManager.h"

namespace PlayCare {

namespace {

// Linear search by exact equality; both setters and getters use it, so a value between two choices
// is rejected rather than rounded.
template <class T>
bool isChoice(std::vector<T> const& list, T value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

template <class T>
T nextOf(std::vector<T> const& list, T current) {
    // The end test comes first because stepping past end() is undefined. A value missing from the
    // list starts over like the last one does: 30 leads to 60, while 120 and 45 both lead to 0.
    // The list must not be empty, since front() is then undefined.
    auto found = std::find(list.begin(), list.end(), current);
    if (found == list.end() || found + 1 == list.end()) {
        return list.front();
    }
    return *(found + 1);
}

} // namespace

std::vector<int> const& reminderChoices() {
    static std::vector<int> const choices{0, 30, 60, 120};
    return choices;
}

std::vector<int64_t> const& lossLimitChoices() {
    static std::vector<int64_t> const choices{0, 10000, 50000, 100000, 500000, 1000000};
    return choices;
}

int reminderMinutes() {
    int const stored = UserVarsManager::manager()->getInt(kReminderKey, 0);
    return isChoice(reminderChoices(), stored) ? stored : 0;
}

void setReminderMinutes(int minutes) {
    // An unlisted value is stored as 0, so 45 turns the reminder off.
    UserVarsManager::manager()->setInt(kReminderKey, isChoice(reminderChoices(), minutes) ? minutes : 0);
}

int64_t lossLimit() {
    int64_t const stored = UserVarsManager::manager()->getInt64(UserVarsKey(kLossLimitKey), 0);
    return isChoice(lossLimitChoices(), stored) ? stored : 0;
}

void setLossLimit(int64_t coins) {
    UserVarsManager::manager()->setInt64(UserVarsKey(kLossLimitKey), isChoice(lossLimitChoices(), coins) ? coins : 0);
}

int nextReminderMinutes(int current) { return nextOf(reminderChoices(), current); }

int64_t nextLossLimit(int64_t current) { return nextOf(lossLimitChoices(), current); }

} // namespace PlayCare
