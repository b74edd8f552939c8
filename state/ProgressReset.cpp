// Copy, close, remove, open anew, put the options back.
#include "state/ProgressReset.h"

#include <climits>
#include <ctime>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsBackup.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/PlayCare.h"
#include "state/PlaySettings.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"

namespace ProgressReset {

namespace {

// Raised at the end of startOverWith(), so a run() that refuses leaves it unchanged.
int resets = 0;

// The player's options, not progress: they survive a reset. The window's and the
// platform's keys belong to layers above this one, so they are named here.
constexpr char const* kKeptIntegers[] = {"optSound",
                                         "optEffectsVolume",
                                         PlayCare::kReminderKey,
                                         PlayCare::kLossLimitKey,
                                         PlaySettings::kTurboKey,
                                         PlaySettings::kAutoSpinCountKey,
                                         PlaySettings::kAutoSpinFeatureKey,
                                         PlaySettings::kAutoSpinWinKey,
                                         PlaySettings::kAutoSpinLossKey,
                                         PlaySettings::kAutoSpinGainKey,
                                         "Window:width",
                                         "Window:height",
                                         "Window:x",
                                         "Window:y",
                                         "Window:fullscreen",
                                         "Platform:adsInterstitialEvery"};
constexpr char const* kKeptStrings[] = {"Platform:storeDevPagePrefix", "Platform:storeAppPagePrefix"};

// Holds the options in memory while the old store is closed and its file removed. The strings are
// owned copies, so nothing here points into the old store.
struct Kept {
    std::vector<std::pair<std::string, int64_t>> integers;
    std::vector<std::pair<std::string, std::string>> strings;
};

Kept readOptions(eng::SettingsStore& store) {
    Kept kept;
    // The default doubles as the mark for a missing key. A stored 0, such as sound switched off,
    // is kept, while a key that was not stored stays missing in the new save too.
    constexpr int64_t kAbsent = INT64_MIN;
    for (char const* key : kKeptIntegers) {
        int64_t const value = store.getInteger64ForKey(key, kAbsent);
        if (value != kAbsent) {
            kept.integers.emplace_back(key, value);
        }
    }
    // The literal is split because a hex escape takes in every hex digit that follows: unsplit,
    // the "ab" of "absent" would become part of the character code.
    constexpr char kNoText[] = "\x01" "absent";
    for (char const* key : kKeptStrings) {
        std::string value = store.getStringForKey(key, kNoText);
        if (value != kNoText) {
            kept.strings.emplace_back(key, std::move(value));
        }
    }
    return kept;
}

void writeOptions(eng::SettingsStore& store, Kept const& kept) {
    eng::SettingsTransaction transaction(store);
    for (auto const& [key, value] : kept.integers) {
        store.setInteger64ForKey(key, value);
    }
    for (auto const& [key, value] : kept.strings) {
        store.setStringForKey(key, value);
    }
}

// Installs the store first, because writeOptions() is handed whatever settingsStore() then
// returns. A null `store` asks for a fresh in-memory one.
void startOverWith(std::unique_ptr<eng::SettingsStore> store, Kept const& kept) {
    eng::setSettingsStore(std::move(store));
    writeOptions(eng::settingsStore(), kept);
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    PlayStats::startSession();
    ++resets;
}

} // namespace

int completedResets() { return resets; }

std::string copyPathFor(std::string const& savePath, int64_t now) {
    std::time_t const time = static_cast<std::time_t>(now);
    std::tm parts{};
    char stamp[32] = "unknown";
    // When the time cannot be converted, the stamp stays "unknown". Otherwise "save.db" at
    // 03:04:05 on 2 January 2030 gives "save.db.before-reset-20300102-030405".
    if (localtime_r(&time, &parts) != nullptr) {
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &parts);
    }
    return savePath + ".before-reset-" + stamp;
}

Result run(int64_t now) {
    Result result;
    UserVarsManager::manager()->saveLowLevelDataNow();
    eng::SettingsStore& store = eng::settingsStore();
    // Refused while a transaction is open, such as the one spinActionStart() holds around a round,
    // since the store must not be swapped in the middle of it.
    if (store.inTransaction()) {
        result.reason = "a round is being saved";
        return result;
    }
    Kept const kept = readOptions(store);
    auto* file = dynamic_cast<eng::SqliteSettingsStore*>(&store);
    if (file == nullptr) {
        startOverWith(nullptr, kept);
        result.done = true;
        eng::log("STORE: progress reset (a save in memory, nothing copied)");
        return result;
    }
    // Reading and writing are both checked before settle(), so a refusal here comes before any
    // owed coins are moved.
    if (!file->isReadable() || file->mustReload()) {
        result.reason = "the save cannot be read now";
        return result;
    }
    if (!file->isWritable() || file->unsavedCount() > 0) {
        result.reason = "the save cannot be written now";
        return result;
    }
    // What the round on screen owes goes into the old save's balance first, so the copy holds every coin.
    if (CoinKeeper::isEnabled()) {
        CoinKeeper::settle();
        // Saved again because settle() changes the balance after the save at the top of run().
        UserVarsManager::manager()->saveLowLevelDataNow();
    }
    // Copied out because `file` and `store` must not be used once the store is replaced, yet the
    // path is still needed to remove and reopen the save.
    std::string const path = file->path();
    store.flush();
    std::string const copy = copyPathFor(path, now);
    std::string const problem = eng::backUpSettingsFile(path, copy);
    // An empty text means the copy succeeded. On failure the old store is still installed and its
    // file untouched by the removal below.
    if (!problem.empty()) {
        result.reason = "no copy of the save could be made (" + problem + ")";
        return result;
    }
    // Closes the file before it goes; an in-memory store stands in meanwhile.
    eng::setSettingsStore(nullptr);
    std::error_code error;
    // SQLite's write-ahead log and shared-memory files go too, since a log left behind does not
    // belong to the new database. A side file that does not exist is no error for remove().
    for (std::string const& part : {path, path + "-wal", path + "-shm"}) {
        std::filesystem::remove(part, error);
    }
    startOverWith(eng::openSettingsStoreFile(path), kept);
    result.done = true;
    result.copyPath = copy;
    eng::log("STORE: progress reset; the old save is kept as %s", copy.c_str());
    return result;
}

} // namespace ProgressReset
