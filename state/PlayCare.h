// What the player chose to keep an eye on their play: a reminder every so
// many minutes of play and a loss limit for one session. Both are off in a
// new game; both are kept in the save.
//
//   "Care:reminderMinutes"  0 (off), 30, 60 or 120
//   "Care:lossLimit"        coins a session may lose before auto-spin stops, 0 = off
#pragma once

#include <cstdint>
#include <vector>

namespace PlayCare {

inline constexpr char kReminderKey[] = "Care:reminderMinutes";
inline constexpr char kLossLimitKey[] = "Care:lossLimit";

// The choices the settings page steps through, "off" first.
std::vector<int> const& reminderChoices();     // 0, 30, 60, 120
std::vector<int64_t> const& lossLimitChoices(); // 0, 10,000 ... 1,000,000

// A stored value that is not one of the choices reads as off.
int reminderMinutes();
void setReminderMinutes(int minutes);
int64_t lossLimit();
void setLossLimit(int64_t coins);

// The choice after `current` in the list, wrapping to off after the last.
int nextReminderMinutes(int current);
int64_t nextLossLimit(int64_t current);

} // namespace PlayCare
