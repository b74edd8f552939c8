// slotgame --history with the real program on a real save: the ledger newest
// first (table and JSON), what the last game left owed settled first, and a
// save held by a running game only read.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/startup/HistoryCommand.h"
#include "core/GameClock.h"
#include "engine/base/SaveLock.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "state/CoinKeeper.h"
#include "state/CoinLedger.h"
#include "state/PlayerManager.h"
#include "state/UserVarsManager.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

namespace {

namespace fs = std::filesystem;

// Status starts at -1, so a run that was never filled in does not pass for success. The two
// streams are kept apart because the tests look for messages in err while out must hold nothing
// but the ledger.
struct GameRun {
    int status = -1;
    std::string out;
    std::string err;
};

// A file that is missing or cannot be opened reads as an empty string, with no error.
std::string contents(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `runAs` goes before the program (say, to run it as another user).
GameRun runGame(std::string const& args, fs::path const& scratch, std::string const& runAs = "") {
    // The shell opens this file before it starts the command, so a `runAs` user needs no right to
    // write in `scratch`. Every run truncates it, so err holds the messages of one run.
    fs::path const err = scratch / "stderr.txt";
    std::string const command = runAs + SLOTGAME_PROGRAM + " " + args + " 2>" + err.string();
    ProgramRun const program = runProgram(command);
    GameRun run;
    run.status = program.status;
    run.out = program.output;
    run.err = contents(err);
    return run;
}

// A line counts once its newline is there: "a\nb\n" gives a and b, "a\nb" gives just a, and empty
// text gives no lines.
std::vector<std::string> lines(std::string const& text) {
    std::vector<std::string> out;
    size_t start = 0;
    for (size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        out.push_back(text.substr(start, end - start));
    }
    return out;
}

// The value of `"name":` in a JSON line (numbers and strings, without quotes).
std::string json(std::string const& line, std::string const& name) {
    // Quotes and colon belong to the search, so "win" cannot match inside a longer name or a
    // value. A name that is absent gives "", the same as an empty value.
    size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) {
        return "";
    }
    // Skips the two quotes and the colon: for "win" that is 3 + 3 = 6 characters.
    at += name.size() + 3;
    // The value ends at the first comma or brace, so this suits flat fields whose text has
    // neither.
    size_t end = line.find_first_of(",}", at);
    std::string value = line.substr(at, end - at);
    if (!value.empty() && value.front() == '"') {
        value = value.substr(1, value.size() - 2);
    }
    return value;
}

// Builds the save inside the test process, then lets go of the file so that the program can open
// it. The coins run 25000 + 5000 = 30000, then 30000 - 2500 + 750 = 28250, and the 6000 still owed
// would make 34250.
class HistoryCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(dir_.path().empty());
        save_ = dir_.path() / "save";
        GameClock::setFixed(1798538400);
        // A game that paid a daily bonus and a spin, then owed a two-hour bonus when it was killed.
        eng::setSettingsStore(eng::openSettingsStoreFile((save_ / "settings.sqlite").string()));
        // The reset comes after the store is swapped, here and below, so the manager starts over
        // on the new store and not on values of the one before.
        UserVarsManager::manager()->resetForNewStore();
        CoinKeeper::setEnabled(true);
        PlayerManager::manager()->setCoinsAmount(UserMoney(25000));
        CoinKeeper::owe(CoinLedgerEntry::Kind::DailyBonus, UserMoney(5000));
        CoinKeeper::collect(UserMoney(5000));
        GameClock::advance(60);
        // The round is written by hand, so its fields have to agree with each other: 50 a line on
        // 50 lines is the stake of 2500, and 5 columns of 3 rows need the 15 characters of the
        // grid.
        CoinLedgerEntry round;
        round.kind = CoinLedgerEntry::Kind::Round;
        round.time = GameClock::nowSeconds();
        round.stake = 2500;
        round.win = 750;
        round.balance = 28250;
        round.betPerLine = 50;
        round.lines = 50;
        round.columns = 5;
        round.rows = 3;
        round.grid = "111234564578934";
        round.payingLines.push_back({1, 750, {0, 0, 0, 0, 0}});
        CoinLedger::append(round);
        // The ledger entry states a balance but the purse is set apart from it; both must say
        // 28250 or the bonus settled later would not end at 34250.
        PlayerManager::manager()->setCoinsAmount(UserMoney(28250));
        GameClock::advance(60);
        CoinKeeper::owe(CoinLedgerEntry::Kind::TwoHourBonus, UserMoney(6000)); // not collected
        // Save and flush must happen while the file is still the current store; after the swap
        // below they would go to memory.
        UserVarsManager::manager()->saveLowLevelDataNow();
        eng::settingsStore().flush();
        CoinKeeper::setEnabled(false);
        eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>()); // closes the file
        UserVarsManager::manager()->resetForNewStore();
    }

    // Needs a run that ends with status 0, so tests of failing runs call runGame themselves. Empty
    // flags give the table.
    std::string history(std::string const& flags = "--json") {
        GameRun run = runGame("--history " + flags + " --data-dir " + save_.string(), dir_.path());
        EXPECT_EQ(run.status, 0) << run.err;
        err_ = run.err;
        return run.out;
    }

    TempDir dir_;
    fs::path save_;
    // Messages of the latest history() call, replaced by the next one, so check them before
    // calling again.
    std::string err_;
};

TEST_F(HistoryCommandTest, SettlesWhatTheLastGameOwedThenPrintsTheLedgerNewestFirst) {
    std::vector<std::string> const entries = lines(history());
    // The fixture wrote two entries; the third is the owed bonus, paid by the program as it
    // looked.
    ASSERT_EQ(entries.size(), 3u);
    struct Expected {
        char const* kind;
        char const* stake;
        char const* win;
        char const* balance;
    };
    Expected const expected[] = {{"two-hour-bonus", "0", "6000", "34250"},
                                 {"round", "2500", "750", "28250"},
                                 {"daily-bonus", "0", "5000", "30000"}};
    for (size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i]);
        EXPECT_EQ(json(entries[i], "kind"), expected[i].kind);
        EXPECT_EQ(json(entries[i], "stake"), expected[i].stake);
        EXPECT_EQ(json(entries[i], "win"), expected[i].win);
        EXPECT_EQ(json(entries[i], "balance"), expected[i].balance);
        EXPECT_FALSE(json(entries[i], "time").empty());
    }
    EXPECT_EQ(json(entries[1], "grid"), "111234564578934");
    EXPECT_NE(err_.find("slotgame: the last game was completed: 6,000 coins paid"), std::string::npos) << err_;

    // Settled in the save: the balance is the newest entry's, nothing owed, and a second look settles nothing.
    std::vector<std::string> const again = lines(history());
    // Whole lines are compared, so the settled entry must also keep its time from one run to the
    // next.
    EXPECT_EQ(again, entries);
    EXPECT_EQ(err_.find("the last game was completed"), std::string::npos) << err_;
    eng::setSettingsStore(eng::openSettingsStoreFile((save_ / "settings.sqlite").string()));
    UserVarsManager::manager()->resetForNewStore();
    EXPECT_EQ(PlayerManager::manager()->getCoinsAmount().getAmount(), 34250);
    EXPECT_EQ(CoinKeeper::owedCoins(), UserMoney::ZERO);
    // Closes the file again and leaves later tests a store in memory.
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    UserVarsManager::manager()->resetForNewStore();
}

TEST_F(HistoryCommandTest, TheTableHasAHeaderAndOneRowPerEntry) {
    std::vector<std::string> const rows = lines(history(""));
    ASSERT_EQ(rows.size(), 4u);
    for (char const* column : {"time", "kind", "stake", "win", "balance"}) {
        EXPECT_NE(rows[0].find(column), std::string::npos) << column;
    }
    EXPECT_NE(rows[1].find("two-hour-bonus"), std::string::npos);
    // The table groups thousands, where JSON gives plain digits.
    EXPECT_NE(rows[1].find("34,250"), std::string::npos);
    EXPECT_NE(rows[2].find("bet 50 x 50 lines, 1 paying line"), std::string::npos) << rows[2];
    EXPECT_NE(rows[3].find("daily-bonus"), std::string::npos);
}

TEST_F(HistoryCommandTest, ASaveInUseIsOnlyRead) {
    // The write-ahead log is compared too, because SQLite can put a change there and leave the
    // main file as it was. If there is no log, it counts as empty.
    std::string const before = contents(save_ / "settings.sqlite") + contents(save_ / "settings.sqlite-wal");
    eng::SaveLock game = eng::SaveLock::acquire(save_.string()); // a running game
    ASSERT_TRUE(game.held());
    std::vector<std::string> const entries = lines(history());
    // The owed bonus is listed although it is not written to the save.
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(json(entries[0], "balance"), "34250"); // what the player has once the bonus is paid
    EXPECT_NE(err_.find("in use by a running game: read only, nothing settled"), std::string::npos) << err_;
    EXPECT_EQ(contents(save_ / "settings.sqlite") + contents(save_ / "settings.sqlite-wal"), before);
}

TEST_F(HistoryCommandTest, ASaveThatCannotBeWrittenIsNotCalledSettledAndStaysOwedForTheNextGame) {
    // A save of a newer game (its table needs a value this game does not write): read, never written.
    fs::path const file = save_ / "settings.sqlite";
    // Copies the settings into a new table that takes the old one's name. With the extra column,
    // which is NOT NULL and has no default, an insert that does not name it fails while reads of
    // kind, key and value still work. Without it, the same steps bring the plain table back.
    auto rebuild = [&](char const* extraColumn, char const* extraValue) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
        std::string const sql =
            std::string("CREATE TABLE rebuilt (kind INTEGER NOT NULL, key TEXT NOT NULL, value NOT NULL") + extraColumn +
            ", PRIMARY KEY (kind, key)) WITHOUT ROWID;"
            "INSERT INTO rebuilt SELECT kind, key, value" + extraValue + " FROM settings;"
            "DROP TABLE settings; ALTER TABLE rebuilt RENAME TO settings;";
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        sqlite3_close(db);
    };
    rebuild(", updated INTEGER NOT NULL", ", 1");
    std::vector<std::string> const entries = lines(history());
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(json(entries[0], "balance"), "34250");
    EXPECT_EQ(err_.find("coins paid"), std::string::npos) << err_;
    EXPECT_NE(err_.find("cannot be written: nothing was settled"), std::string::npos) << err_;
    {
        // The block closes this reader before the table is rebuilt below.
        auto reader = eng::SqliteSettingsStore::openForReading(file.string());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getStringForKey("Owed:coins", ""), "6000");
    }
    // Once it can be written the bonus is paid, once.
    rebuild("", "");
    // Run for its messages in err_; the entries are not needed.
    lines(history());
    EXPECT_NE(err_.find("slotgame: the last game was completed: 6,000 coins paid"), std::string::npos) << err_;
    lines(history());
    EXPECT_EQ(err_.find("coins paid"), std::string::npos) << err_;
}

TEST_F(HistoryCommandTest, ASaveThatCannotBeReadIsAnErrorNotAnEmptyLedger) {
    fs::path const file = save_ / "settings.sqlite";
    // Root can open a file whatever its mode, so the case of another user needs a different setup
    // when the tests run as root.
    bool const root = geteuid() == 0;
    struct Case {
        char const* name;
        std::function<void()> spoil;
        std::string runAs; // a prefix to the command
        char const* said;
    };
    Case const cases[] = {
        {"damaged",
         [&] {
             // The log and its index go first, so SQLite has no pages left to recover from beside
             // the overwritten file.
             fs::remove(file.string() + "-wal");
             fs::remove(file.string() + "-shm");
             std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(4096, 'x');
         },
         "", "cannot read the save in"},
        // As after one "sudo slotgame": a save of another user, which a plain user cannot open.
        {"another user's",
         [&] {
             // The folders go to user 65534 but the file stays root's with mode 0600, so the
             // program, run as 65534, reaches the save and is refused at the file itself.
             if (root) {
                 ASSERT_EQ(chown(dir_.path().c_str(), 65534, 65534), 0);
                 ASSERT_EQ(chown(save_.c_str(), 65534, 65534), 0);
                 ASSERT_EQ(chmod(file.c_str(), 0600), 0);
             } else {
                 // Without any mode bits even the owner is refused.
                 ASSERT_EQ(chmod(file.c_str(), 0000), 0);
             }
         },
         root ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "", "cannot read the save in"},
    };
    for (Case const& c : cases) {
        SCOPED_TRACE(c.name);
        // The framework has already run SetUp once, so the old save is removed before it is built
        // again; otherwise new entries could join the old ones.
        fs::remove_all(save_);
        SetUp(); // the save with its three entries
        c.spoil();
        GameRun const run = runGame("--history --json --data-dir " + save_.string(), dir_.path(), c.runAs);
        EXPECT_EQ(run.status, 1) << run.err;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        EXPECT_EQ(run.out.find("no entries"), std::string::npos) << run.out;
        EXPECT_TRUE(run.out.empty()) << run.out;
        // Gives the owner access again after the case that took it away.
        chmod(file.c_str(), 0600);
        fs::remove_all(save_);
    }
}

TEST_F(HistoryCommandTest, AFolderWithoutASavePrintsNoEntriesAndMakesNone) {
    // A path that is never created: unlike an unreadable save, this ends with status 0, and
    // looking must not make the folder.
    fs::path const empty = dir_.path() / "none";
    GameRun run = runGame("--history --data-dir " + empty.string(), dir_.path());
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out.find("(no entries yet)"), std::string::npos);
    EXPECT_FALSE(fs::exists(empty));
}

} // namespace
