// "Reset progress": a new game in the same save file, after a copy of the old
// one was kept beside it.
//
// A round still owed is settled into the old save first (the coin keeper's
// settle()), then the copy is "<save>.before-reset-<YYYYmmdd-HHMMSS>" (taken
// by SQLite, so complete). Only when it exists is the save closed, removed and made anew;
// the player's options (sound, effects volume, turbo, reminders, loss limit,
// window place, the desktop's page settings) are written into the new one.
// On the in-memory store (tests, tools) a fresh in-memory store is installed
// and nothing is copied.
#pragma once

#include <cstdint>
#include <string>

namespace ProgressReset {

struct Result {
    bool done = false;
    std::string copyPath; // the kept copy; empty on the in-memory store
    std::string reason;   // why nothing was reset, when not done
};

// `now` names the copy (seconds since the epoch, local time).
Result run(int64_t now);

// How many resets this process completed (tools that keep books of the save
// start them afresh when it moves on).
int completedResets();

// The copy's file name for a save at `savePath` at `now`.
std::string copyPathFor(std::string const& savePath, int64_t now);

} // namespace ProgressReset
