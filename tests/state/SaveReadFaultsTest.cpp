// A save that cannot be read for a while: another program holds it locked, or
// the disk fails to read it. What the game was answered meanwhile is never
// written over the player's real coins, ledger and statistics; once the save
// reads again the game goes on from its real values.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/StoreReports.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayStats.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/support/FaultyDisk.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Kind = eng::StoreReport::Kind;

namespace {

constexpr int64_t kRealCoins = 69300;
constexpr int kRealLedgerCount = 57;
constexpr int64_t kRealSpins = 5000;
constexpr int kStake = 50;

// A plain connection of the real file system, as another program (or this test looking) has.
class OtherProgram {
public:
    explicit OtherProgram(fs::path const& path) {
        if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE, "unix") != SQLITE_OK) {
            ADD_FAILURE() << "cannot open " << path << ": " << sqlite3_errmsg(db_);
        }
    }
    ~OtherProgram() { sqlite3_close(db_); }
    OtherProgram(OtherProgram const&) = delete;
    OtherProgram& operator=(OtherProgram const&) = delete;

    void run(std::string const& sql) {
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": "
                                                                                      << (error ? error : "");
        sqlite3_free(error);
    }
    // The integer stored under `key`, or nothing.
    std::optional<int64_t> integer(std::string const& key) {
        sqlite3_stmt* row = nullptr;
        sqlite3_prepare_v2(db_, "SELECT value FROM settings WHERE kind = 1 AND key = ?1", -1, &row, nullptr);
        sqlite3_bind_text(row, 1, key.c_str(), -1, SQLITE_TRANSIENT);
        std::optional<int64_t> value;
        int const rc = sqlite3_step(row);
        EXPECT_TRUE(rc == SQLITE_ROW || rc == SQLITE_DONE) << sqlite3_errstr(rc);
        if (rc == SQLITE_ROW) {
            value = sqlite3_column_int64(row, 0);
        }
        sqlite3_finalize(row);
        return value;
    }

private:
    sqlite3* db_ = nullptr;
};

std::string contents(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The balance is kept as two 32-bit halves.
int lowHalf(int64_t coins) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(coins))); }
int highHalf(int64_t coins) { return static_cast<int>(static_cast<uint32_t>(static_cast<uint64_t>(coins) >> 32)); }

int64_t coinsOnDisk(OtherProgram& look) {
    uint64_t const low = static_cast<uint32_t>(look.integer("Player:c1").value_or(-1));
    uint64_t const high = static_cast<uint32_t>(look.integer("Player:c2").value_or(-1));
    return static_cast<int64_t>(high << 32 | low);
}

// A player's save: coins, and with `played` a ledger and statistics of 5,000 spins.
void writeSave(fs::path const& path, bool played, bool rollbackJournal) {
    {
        auto store = eng::SqliteSettingsStore::open(path.string());
        ASSERT_NE(store, nullptr);
        store->setIntegerForKey("Player:c1", lowHalf(kRealCoins));
        store->setIntegerForKey("Player:c2", highHalf(kRealCoins));
        store->setIntegerForKey("Player:lvl", 3);
        store->setStringForKey("Player:ID", "player-1234");
        if (played) {
            store->setIntegerForKey("Ledger:count", kRealLedgerCount);
            store->setInteger64ForKey("Stats:spins", kRealSpins);
        }
        store->flush();
    }
    if (rollbackJournal) {
        OtherProgram(path).run("PRAGMA journal_mode=DELETE");
    }
}

// The game as start-up leaves it, on the save at `path`.
eng::SqliteSettingsStore* startTheGame(fs::path const& path) {
    eng::setSettingsStore(eng::openSettingsStoreFile(path.string()));
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    PlayStats::startSession();
    CoinKeeper::setEnabled(true);
    return dynamic_cast<eng::SqliteSettingsStore*>(&eng::settingsStore());
}

// What the game does once the save reads again with other values: forget and read afresh.
void reloadTheGame(eng::SqliteSettingsStore& store) {
    store.reloadDone();
    UserVarsManager::manager()->resetForNewStore();
    PlayerManager::manager()->resetForNewStore();
    PlayStats::startSession();
}

// A lost round of 50 coins, saved as the game saves one: coins, ledger entry and statistics together.
void playARound() {
    PlayerManager* player = PlayerManager::manager();
    eng::SettingsTransaction round(eng::settingsStore());
    UserMoney coins = player->getCoinsAmount();
    coins.amount -= kStake;
    player->setCoinsAmount(coins);
    CoinLedgerEntry entry;
    entry.kind = CoinLedgerEntry::Kind::Round;
    entry.time = 1798000000;
    entry.stake = kStake;
    entry.balance = coins.getAmount();
    CoinLedger::append(entry);
}

size_t countOf(Kind kind, std::vector<eng::StoreReport> const& reports) {
    size_t n = 0;
    for (auto const& report : reports) {
        n += report.kind == kind ? 1 : 0;
    }
    return n;
}

class SaveReads : public testing::Test {
protected:
    void SetUp() override {
        eng::setLogSink([this](std::string const& line) { log_.push_back(line); });
        eng::SqliteSettingsStore::setBusyWait(20);
        eng::takeStoreReports();
        ASSERT_FALSE(folder_.path().empty());
    }
    void TearDown() override {
        eng::setSettingsStore(nullptr);
        UserVarsManager::manager()->resetForNewStore();
        PlayerManager::manager()->resetForNewStore();
        CoinKeeper::setEnabled(false);
        eng::SqliteSettingsStore::setBusyWait(2000);
        eng::takeStoreReports();
        eng::setLogSink({});
        if (HasFailure()) {
            for (auto const& line : log_) {
                std::printf("  logged: %s\n", line.c_str());
            }
        }
    }
    fs::path save() const { return folder_.path() / "settings.sqlite"; }

    TempDir folder_{"slotgame-save-reads"};
    // Outlives the store TearDown closes (its connections use it).
    std::optional<FaultyDisk> disk_;
    std::vector<std::string> log_;
};

enum class Fault { Locked, DiskError };

struct MidGameCase {
    const char* name;
    Fault fault;
    bool played; // the save holds a ledger and statistics the failed reads never saw
};

void PrintTo(MidGameCase const& c, std::ostream* out) { *out << c.name; }

class SaveReadsDuringPlay : public SaveReads, public testing::WithParamInterface<MidGameCase> {};

// Coins read at start; then a round whose first reads of the ledger and the
// statistics fail; then the fault goes and the game saves again.
TEST_P(SaveReadsDuringPlay, NothingBuiltOnAFailedReadReachesTheSave) {
    MidGameCase const& c = GetParam();
    FaultyDisk& disk = disk_.emplace();
    ASSERT_TRUE(disk.ok());
    writeSave(save(), c.played, true);
    eng::SqliteSettingsStore* store = startTheGame(save());
    ASSERT_NE(store, nullptr);
    ASSERT_TRUE(store->isWritable());
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), kRealCoins); // read well: stays valid
    eng::takeStoreReports();

    std::unique_ptr<OtherProgram> holder;
    if (c.fault == Fault::Locked) {
        holder = std::make_unique<OtherProgram>(save());
        holder->run("BEGIN EXCLUSIVE");
    } else {
        disk.failReads(SQLITE_IOERR_READ);
    }
    playARound();
    UserVarsManager::manager()->saveLowLevelDataNow();
    EXPECT_FALSE(store->isReadable());
    EXPECT_GT(store->unsavedCount(), 0u) << "the round is kept in memory";
    EXPECT_FALSE(store->retryReading()) << "the fault is still there";
    std::vector<eng::StoreReport> reports = eng::takeStoreReports();
    EXPECT_EQ(countOf(Kind::NotReadable, reports), 1u);
    EXPECT_EQ(countOf(Kind::SaveFailed, reports), 0u);
    for (auto const& report : reports) {
        if (report.kind == Kind::NotReadable) {
            EXPECT_EQ(report.reason, c.fault == Fault::Locked ? "another program is using it"
                                                              : "the disk could not read it");
            EXPECT_EQ(report.path, save().string());
        }
    }

    if (holder) {
        holder->run("ROLLBACK");
    }
    holder.reset();
    disk.failReads(SQLITE_OK);
    {
        OtherProgram look(save());
        EXPECT_EQ(coinsOnDisk(look), kRealCoins) << "nothing was written while the save could not be read";
        EXPECT_EQ(look.integer("Stats:spins"), c.played ? std::optional<int64_t>(kRealSpins) : std::nullopt);
    }

    // The next commit reads the failed keys again.
    EXPECT_TRUE(eng::SettingsTransaction(eng::settingsStore()).commit());
    EXPECT_TRUE(store->isReadable());
    reports = eng::takeStoreReports();
    ASSERT_EQ(countOf(Kind::ReadableAgain, reports), 1u);
    EXPECT_EQ(store->mustReload(), c.played);
    OtherProgram look(save());
    if (c.played) {
        // The round rested on an empty ledger and no statistics: it is left out, the real values stay.
        EXPECT_EQ(coinsOnDisk(look), kRealCoins);
        EXPECT_EQ(look.integer("Ledger:count"), kRealLedgerCount);
        EXPECT_EQ(look.integer("Stats:spins"), kRealSpins);
        UserVarsManager::manager()->setInt("Player:lvl", 1); // stale: not saved before the game reads again
        EXPECT_EQ(look.integer("Player:lvl"), 3);
        reloadTheGame(*store);
        EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), kRealCoins);
        EXPECT_EQ(PlayStats::lifetime().spins, kRealSpins);
        playARound();
        UserVarsManager::manager()->saveLowLevelDataNow();
        EXPECT_EQ(coinsOnDisk(look), kRealCoins - kStake);
        EXPECT_EQ(look.integer("Ledger:count"), kRealLedgerCount + 1);
        EXPECT_EQ(look.integer("Stats:spins"), kRealSpins + 1);
    } else {
        // The reads that failed would have found nothing: the round was right and is saved whole.
        EXPECT_EQ(coinsOnDisk(look), kRealCoins - kStake);
        EXPECT_EQ(look.integer("Ledger:count"), 1);
        EXPECT_EQ(look.integer("Stats:spins"), 1);
    }
    EXPECT_EQ(store->unsavedCount(), 0u);
}

const MidGameCase kMidGameCases[] = {
    {"locked-by-another-program", Fault::Locked, true},
    {"locked-reads-found-nothing", Fault::Locked, false},
    {"disk-error", Fault::DiskError, true},
    {"disk-error-reads-found-nothing", Fault::DiskError, false},
};

INSTANTIATE_TEST_SUITE_P(Faults, SaveReadsDuringPlay, testing::ValuesIn(kMidGameCases), [](auto const& info) {
    std::string name = info.param.name;
    for (char& ch : name) {
        ch = ch == '-' ? '_' : ch;
    }
    return name;
});

// Another program holds the save (a backup tool, the sqlite3 shell) as the game starts.
TEST_F(SaveReads, ASaveBusyAtStartIsNeitherDamagedNorANewGame) {
    writeSave(save(), true, false);
    auto holder = std::make_unique<OtherProgram>(save());
    holder->run("PRAGMA locking_mode=EXCLUSIVE");
    holder->run("BEGIN EXCLUSIVE");
    holder->run("SELECT count(*) FROM settings");
    std::string const before = contents(save());

    eng::SqliteSettingsStore* store = startTheGame(save());
    ASSERT_NE(store, nullptr);
    std::vector<eng::StoreReport> reports = eng::takeStoreReports();
    EXPECT_EQ(countOf(Kind::NotReadable, reports), 1u);
    EXPECT_EQ(countOf(Kind::Damaged, reports), 0u);
    EXPECT_EQ(countOf(Kind::CannotSave, reports), 0u);
    EXPECT_FALSE(store->isReadable());
    // The game plays on what it was answered; none of it is saved.
    UserMoney coins = PlayerManager::manager()->getCoinsAmount();
    coins.amount += 100;
    PlayerManager::manager()->setCoinsAmount(coins);
    UserVarsManager::manager()->setString("Player:ID", "a-new-player");
    UserVarsManager::manager()->saveLowLevelDataNow();
    EXPECT_FALSE(store->retryReading());
    EXPECT_EQ(contents(save()), before) << "the file is left as it is";
    for (auto const& entry : fs::directory_iterator(folder_.path())) {
        EXPECT_EQ(entry.path().filename().string().find(".broken-"), std::string::npos) << entry.path();
    }

    holder->run("COMMIT");
    holder.reset();
    EXPECT_TRUE(store->retryReading());
    EXPECT_TRUE(store->isWritable());
    EXPECT_TRUE(store->mustReload());
    reloadTheGame(*store);
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), kRealCoins);
    EXPECT_EQ(UserVarsManager::manager()->getString("Player:ID", ""), "player-1234");
    coins = PlayerManager::manager()->getCoinsAmount();
    coins.amount += 100;
    PlayerManager::manager()->setCoinsAmount(coins);
    UserVarsManager::manager()->saveLowLevelDataNow();
    OtherProgram look(save());
    EXPECT_EQ(coinsOnDisk(look), kRealCoins + 100);
    EXPECT_EQ(look.integer("Stats:spins"), kRealSpins);
}

} // namespace
