// What the settings store has to tell the player: a damaged save moved aside,
// a save that cannot be written, a write that failed, a value that could not
// be read, a save that cannot be read now.
//
// The store (and anything else below the screens) posts reports here; the
// application layer takes them and shows them in the game. Posting does not
// log: the poster writes its own "STORE: ..." line. The queue keeps the first
// kMaxQueued reports nobody has taken (tools that never show them lose nothing
// but memory). Main thread only.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace eng {

struct StoreReport {
    enum class Kind {
        Damaged,         // the save was damaged: moved aside to `movedTo`, the game starts afresh
        CannotSave,      // at start: the save cannot be written (`reason`); see `valuesKept`
        SaveFailed,      // a write failed after a good start (`reason`); every later write retries it
        SavingAgain,     // writes reach the save again after CannotSave or SaveFailed
        UnreadableValue, // `key` holds `reason` (e.g. "text 'abc'"), not a value of its type; its default is used
        NotReadable,     // the save cannot be read now (`reason`): nothing is saved until it can be
        ReadableAgain,   // the save reads again; see `reload`
    };
    Kind kind = Kind::SaveFailed;
    std::string path;    // the save file
    std::string reason;  // in plain words: "it belongs to root", "the disk is full", ...
    std::string movedTo; // Damaged: where the old file is now (empty when it could not be moved)
    std::string key;     // UnreadableValue
    // CannotSave: true when the game plays on with the saved values (a read-only
    // save), false when it starts from a new game because the save cannot be read.
    bool valuesKept = false;
    // ReadableAgain: the save held other values than the game was given while it
    // could not be read; the game goes on from the save (what it changed meanwhile is left out).
    bool reload = false;
};

inline constexpr size_t kMaxQueuedStoreReports = 32;

void postStoreReport(StoreReport report);
// Every report posted since the last call, oldest first.
std::vector<StoreReport> takeStoreReports();
bool hasStoreReports();

} // namespace eng
