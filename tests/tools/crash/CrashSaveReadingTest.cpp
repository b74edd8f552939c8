// The harness reads a save the way the game does: through the read-only store and the state layer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tools/crash/SaveReading.h"

namespace {

namespace fs = std::filesystem;

// Settings store, managers and coin keeper are global to the process, so the fixture points them
// at a save in its own folder and puts them back after each test.
class CrashSaveReading : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes running side by side apart. Tests within one process
        // share the path, so leftovers are removed before the folder is made.
        folder_ = fs::temp_directory_path() / ("crash-save-reading-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override {
        // The keeper is switched off while a store is still set, and the folder goes last, after
        // the store on it has been let go.
        CoinKeeper::setEnabled(false);
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        fs::remove_all(folder_);
    }
    // Plays the game's own writes into a save on disk, then closes it.
    void writeSave(int64_t balance) {
        eng::setSettingsStore(eng::SqliteSettingsStore::open((folder_ / "settings.sqlite").string()));
        // The managers are reset after the new store is in place, so that they start from this
        // save and not from the one before.
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        CoinKeeper::setEnabled(true);
        PlayerManager::manager()->setCoinsAmount(UserMoney(balance));
        // The owed bonus stays out of the balance, while the stake leaves it at once. From 25000
        // the save ends with 23800 in the balance, 5000 owed and 1200 staked. The order of these
        // two calls also fixes the order of the ledger entries.
        CoinKeeper::owe(CoinLedgerEntry::Kind::DailyBonus, UserMoney(5000));
        CoinKeeper::stakeDoubleUp(UserMoney(1200));
        UserVarsManager::manager()->setInt("Series:left", 7);
        UserVarsManager::manager()->setInt("Owed:lastRound", 1);
        // Saving and flushing must come before the store is detached below, as the tests read the
        // values back from the file.
        UserVarsManager::manager()->saveLowLevelDataNow();
        eng::settingsStore().flush();
        CoinKeeper::setEnabled(false);
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
    }
    std::string saveBytes() const {
        std::ifstream in(folder_ / "settings.sqlite", std::ios::binary);
        // Stream buffer iterators copy raw bytes without skipping whitespace. A file that cannot
        // be opened gives an empty string.
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path folder_;
};

TEST_F(CrashSaveReading, ReadsWhatTheGameStoredAndOwes) {
    // The second balance is 2^32 + 500, so taking off 1200 borrows from the upper 32 bits and
    // leaves 2^32 - 700. The third is 6 * 2^32, whose lower half is zero before the stake is
    // taken.
    for (int64_t const balance : {int64_t{25'000}, int64_t{4'294'967'796}, int64_t{3} << 33}) {
        writeSave(balance);
        crash::SaveState const state = crash::readSave(folder_);
        ASSERT_EQ(state.condition, crash::SaveState::Condition::Intact) << state.problem;
        EXPECT_EQ(state.balance, balance - 1200) << "both halves of the balance";
        EXPECT_EQ(state.owedCoins, 5000);
        EXPECT_EQ(state.doubleUp, 1200);
        EXPECT_TRUE(state.roundOpen);
        EXPECT_TRUE(state.pending());
        EXPECT_EQ(state.freeSpins, 7);
        EXPECT_EQ(state.ledgerCount, 2); // the bonus owed, the double-up's stake
        ASSERT_EQ(state.ledger.size(), 2u);
        EXPECT_EQ(state.ledger[0].kind, CoinLedgerEntry::Kind::DoubleUpIn) << "newest first";
        EXPECT_EQ(state.ledger[0].stake, 1200);
        EXPECT_EQ(state.ledger[1].kind, CoinLedgerEntry::Kind::DailyBonus);
        EXPECT_EQ(state.ledger[1].number, 1);
        // With 25000 this is 30000: the stored 23800, plus the 1200 still staked, plus the 5000
        // owed.
        EXPECT_EQ(state.settled(), balance + 5000);
        EXPECT_EQ(dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore()), nullptr) << "the save is closed again";
        // The next balance needs an empty folder, or the ledger count of 2 and the entry number 1
        // would not start over.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
}

TEST_F(CrashSaveReading, TellsAMissingSaveFromADamagedOneAndLeavesTheFileAsItWas) {
    EXPECT_EQ(crash::readSave(folder_).condition, crash::SaveState::Condition::Missing);

    std::string const text = "not a database, only text where the save belongs";
    { std::ofstream(folder_ / "settings.sqlite") << text; }
    crash::SaveState const damaged = crash::readSave(folder_);
    EXPECT_EQ(damaged.condition, crash::SaveState::Condition::Damaged);
    EXPECT_FALSE(damaged.readable());
    EXPECT_FALSE(damaged.problem.empty());
    EXPECT_EQ(saveBytes(), text) << "a damaged save is read, never moved aside, rebuilt or written";

    // The text has to go first, because writeSave opens its store at the same path.
    fs::remove(folder_ / "settings.sqlite");
    writeSave(25'000);
    std::string const stored = saveBytes();
    ASSERT_FALSE(stored.empty());
    EXPECT_EQ(crash::readSave(folder_).condition, crash::SaveState::Condition::Intact);
    // Compared inside EXPECT_TRUE so that a failure does not print the whole binary file, as
    // EXPECT_EQ would.
    EXPECT_TRUE(saveBytes() == stored) << "reading an intact save writes nothing to it";
}

} // namespace
