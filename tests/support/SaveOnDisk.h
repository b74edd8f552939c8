// The game's real SQLite save in a temporary folder, for tests of what a quit leaves.
//
// install() makes it the game's store with the coin keeper on, as start-up
// does. snapshot() copies the files as they are this moment: every write is
// committed the moment it is made, so the copy is exactly what a game killed
// now (SIGKILL, power loss after the sync) leaves behind. restartFrom() is the
// next start on such a copy: caches forgotten, the save settled; the game
// plays on the copy from then on.
#pragma once

#include <filesystem>
#include <string>

#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/support/TempDir.h"

class SaveOnDisk {
public:
    // The file the game plays on now.
    std::string const& path() const { return current_; }

    void install() { open((folder_.path() / "settings.sqlite").string()); }
    // A new player: an empty save of its own.
    void fresh() {
        std::filesystem::path file = folder_.path() / ("fresh-" + std::to_string(++snapshots_)) / "settings.sqlite";
        std::filesystem::create_directories(file.parent_path());
        open(file.string());
    }

    // The files of the save as a game killed now leaves them; answers the copy's path.
    std::string snapshot() {
        namespace fs = std::filesystem;
        ++snapshots_;
        fs::path copy = folder_.path() / ("killed-" + std::to_string(snapshots_));
        fs::create_directories(copy);
        for (const char* suffix : {"", "-wal"}) {
            std::error_code ignored;
            if (fs::exists(path() + suffix)) {
                fs::copy_file(path() + suffix, copy / (std::string("settings.sqlite") + suffix),
                              fs::copy_options::overwrite_existing, ignored);
            }
        }
        return (copy / "settings.sqlite").string();
    }

    // The next start of the game on the save at `file`.
    CoinKeeper::Settlement restartFrom(std::string const& file) {
        open(file);
        return CoinKeeper::settleAtStart();
    }

private:
    void open(std::string const& file) {
        current_ = file;
        eng::setSettingsStore(eng::openSettingsStoreFile(file));
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        CoinKeeper::setEnabled(true);
    }

    TempDir folder_{"slotgame-save"};
    std::string current_;
    int snapshots_ = 0;
};
