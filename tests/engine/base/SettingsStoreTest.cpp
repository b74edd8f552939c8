// The settings store: both implementations, the file's recovery and its path.
#include <gtest/gtest.h>

#include <pwd.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsSnapshot.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreMemory.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "tests/engine/sdl/LogCapture.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;

namespace {

// Runs `write` on the store at `path` in a child process that dies right after
// it: no close, no destructors. Whether the child got to that end.
bool writeInAChildThatDies(std::string const& path, std::function<void(eng::SqliteSettingsStore&)> const& write) {
    // The write runs in another process because leaving a scope in this one would destroy the
    // store and close its database, which is the very step these tests must do without.
    pid_t const child = fork();
    if (child < 0) {
        return false;
    }
    if (child == 0) {
        // The child opens its own connection after the fork. SQLite connections must not be
        // carried from parent to child, so the callers open theirs only once this function has
        // returned.
        auto store = eng::SqliteSettingsStore::open(path);
        if (!store) {
            // Both ways out of the child are _exit: returning would run the rest of the test a
            // second time in the child. It also skips exit handlers and stdio flushing, so output
            // the child inherited in its buffers isn't printed twice. The 3 reaches the parent as
            // a plain false.
            _exit(3);
        }
        write(*store);
        _exit(0);
    }
    int status = 0;
    // The order matters, since WEXITSTATUS means something only after WIFEXITED. A child that
    // crashes inside `write` is ended by a signal, fails WIFEXITED and so counts as false, as does
    // one that could not open the store.
    return waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::string readFile(fs::path const& path) {
    // Binary mode keeps the bytes as they are on disk, which the comparisons with damaged content
    // need. A file that cannot be opened reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> brokenCopies(fs::path const& folder) {
    std::vector<fs::path> found;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // rfind with position 0 can match only at the start, so this is a prefix test. SQLite's
        // -wal and -shm side files are left out because they would otherwise count as further
        // copies of the same database.
        if (name.rfind("settings.sqlite.broken-", 0) == 0 && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

// ---- Both implementations behave alike --------------------------------------

enum class Kind { Memory, Sqlite };

// Runs the same test bodies once per Kind. They reach the store through the SettingsStore
// interface alone, so an expectation here binds both implementations.
class StoreContract : public ::testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        if (GetParam() == Kind::Memory) {
            store_ = std::make_unique<eng::MemorySettingsStore>();
        } else {
            store_ = eng::SqliteSettingsStore::open((folder_.path() / "settings.sqlite").string());
            // A fatal failure in SetUp makes gtest skip the test body, so no test dereferences a
            // null store_.
            ASSERT_NE(store_, nullptr);
        }
    }
    // Declared before store_ because members are destroyed in reverse order: the store closes its
    // file before the folder object is destroyed.
    TempDir folder_;
    std::unique_ptr<eng::SettingsStore> store_;
};

TEST_P(StoreContract, AbsentKeysAnswerTheDefault) {
    EXPECT_EQ(store_->getIntegerForKey("Player:lvl", 1), 1);
    EXPECT_EQ(store_->getFloatForKey("LCfg3f1", 0.33f), 0.33f);
    EXPECT_EQ(store_->getStringForKey("Player:ID", "none"), "none");
}

TEST_P(StoreContract, ValuesRoundTripExactly) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int, so the
    // literal -2147483648 would have a wider type.
    store_->setIntegerForKey("i", -2147483647 - 1);
    // 0.1f has no exact binary form, yet widening a float to double and narrowing it again gives
    // the same float. The read below can therefore ask for exact equality.
    store_->setFloatForKey("f", 0.1f);
    // The explicit length of 4 keeps the zero byte and what follows it; without it the string
    // would end after "a". The 0xff byte is not valid UTF-8, so the store must treat text as plain
    // bytes.
    std::string bytes("a\0b\xff", 4);
    store_->setStringForKey("s", bytes);
    store_->setStringForKey("empty", "");
    EXPECT_EQ(store_->getIntegerForKey("i", 0), -2147483647 - 1);
    EXPECT_EQ(store_->getFloatForKey("f", 0.0f), 0.1f);
    EXPECT_EQ(store_->getStringForKey("s", ""), bytes);
    // A stored empty string is a value, not an absent key, so the default must not come back.
    EXPECT_EQ(store_->getStringForKey("empty", "default"), "");
}

// Times beyond 2038 (and 2106) need 64 bits; they share the 32-bit integers' keys.
TEST_P(StoreContract, WideIntegersShareTheIntegersKeys) {
    struct Case {
        int64_t value;
        int narrowRead;  // what the 32-bit getter answers (default -1 when it does not fit)
    };
    const Case cases[] = {{0, 0},
                          {2147483647, 2147483647},
                          {-2147483647 - 1, -2147483647 - 1},
                          {2147483648, -1},       // 2038-01-19 03:14:08
                          {4294967296, -1},       // 2106-02-07 06:28:16
                          {-4294967296, -1},
                          {INT64_MAX, -1}};
    // The cases rewrite one key, and none of them holds 5 or -1, so a default is never mistaken
    // for a stored value. For 4294967296 the 32-bit getter must answer its default -1; merely
    // cutting off the upper half would give 0.
    for (auto const& c : cases) {
        SCOPED_TRACE(c.value);
        store_->setInteger64ForKey("t", c.value);
        EXPECT_EQ(store_->getInteger64ForKey("t", 5), c.value);
        EXPECT_EQ(store_->getIntegerForKey("t", -1), c.narrowRead);
    }
    store_->setIntegerForKey("old", 1767225600);  // an old 32-bit time still reads
    EXPECT_EQ(store_->getInteger64ForKey("old", 0), 1767225600);
    store_->setInteger64ForKey("old", 5000000000);
    store_->setIntegerForKey("old", 7);  // and a 32-bit write replaces a wide one
    EXPECT_EQ(store_->getInteger64ForKey("old", 0), 7);
    // The default must pass through at full width too: cut to 32 bits, 5000000000 would come back
    // as 705032704.
    EXPECT_EQ(store_->getInteger64ForKey("absent", 5000000000), 5000000000);
}

TEST_P(StoreContract, LaterWriteReplacesEarlier) {
    store_->setIntegerForKey("k", 1);
    store_->setIntegerForKey("k", 2);
    EXPECT_EQ(store_->getIntegerForKey("k", 0), 2);
}

TEST_P(StoreContract, TypesAreKeptApart) {
    store_->setIntegerForKey("key", 42);
    // The type is part of a value's identity. With only the integer 42 under "key", the float and
    // string getters answer their defaults, and the string written next leaves the 42 in place.
    EXPECT_EQ(store_->getFloatForKey("key", 1.5f), 1.5f);
    EXPECT_EQ(store_->getStringForKey("key", "d"), "d");
    store_->setStringForKey("key", "text");
    EXPECT_EQ(store_->getIntegerForKey("key", 0), 42);
    EXPECT_EQ(store_->getStringForKey("key", ""), "text");
}

TEST_P(StoreContract, SlotWritesAreWritesOfTheirKey) {
    // This writes the value and also hands back a slot, with which later writes need no key. The
    // slot has to stay usable after an ordinary write by key, as the 3 and then the 4 below show.
    eng::SettingsStore::IntegerSlot slot = store_->setIntegerForKeyKeepingSlot("k", 1);
    EXPECT_EQ(store_->getIntegerForKey("k", 0), 1);
    store_->setIntegerAt(slot, 2);
    EXPECT_EQ(store_->getIntegerForKey("k", 0), 2);
    // Writes by key and through the slot land on the same value.
    store_->setIntegerForKey("k", 3);
    EXPECT_EQ(store_->getIntegerForKey("k", 0), 3);
    store_->setIntegerAt(slot, 4);
    EXPECT_EQ(store_->getIntegerForKey("k", 0), 4);
    // Writes through the slot must touch neither another type under the same key nor another key.
    EXPECT_EQ(store_->getFloatForKey("k", 0.5f), 0.5f);
    EXPECT_EQ(store_->getIntegerForKey("other", 7), 7);
}

TEST_P(StoreContract, TransactionsNestAndReadTheirOwnWrites) {
    EXPECT_FALSE(store_->inTransaction());
    {
        // This transaction is never committed by hand. Its destructor ends it at the closing brace
        // and keeps the writes, as the read of "a" after the block shows.
        eng::SettingsTransaction outer(*store_);
        store_->setIntegerForKey("a", 1);
        {
            eng::SettingsTransaction inner(*store_);
            store_->setStringForKey("b", "two");
            // After an explicit commit the destructor of `inner` must not end a transaction again,
            // or it would close the outer one and the next check would fail.
            EXPECT_TRUE(inner.commit());
        }
        EXPECT_TRUE(store_->inTransaction()) << "an inner commit ends only the inner transaction";
        EXPECT_EQ(store_->getIntegerForKey("a", 0), 1);
        EXPECT_EQ(store_->getStringForKey("b", ""), "two");
        // Flushing while a transaction is open must not disturb it: the scope still ends normally
        // and "a" still reads 1 afterwards.
        store_->flush();
    }
    EXPECT_FALSE(store_->inTransaction());
    EXPECT_EQ(store_->getIntegerForKey("a", 0), 1);
    // An unmatched commit is harmless.
    EXPECT_TRUE(store_->commitTransaction());
    // The nesting count must not drop below zero, or a later begin would no longer open a real
    // transaction.
    EXPECT_FALSE(store_->inTransaction());
}

// The lambda supplies the suffix of the test names, such as
// Stores/StoreContract.TypesAreKeptApart/Sqlite. gtest needs these suffixes to be unique and free
// of spaces.
INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, ::testing::Values(Kind::Memory, Kind::Sqlite),
                         [](auto const& info) { return info.param == Kind::Memory ? "Memory" : "Sqlite"; });

// ---- The file -----------------------------------------------------------------

TEST(SqliteStore, ValueSurvivesProcessEndWithoutFlush) {
    TempDir folder;
    std::string path = (folder.path() / "settings.sqlite").string();
    // No flush: the writes alone must reach the file.
    ASSERT_TRUE(writeInAChildThatDies(path, [](eng::SqliteSettingsStore& store) {
        store.setIntegerForKey("Player:c1", 123456);
        eng::SettingsStore::IntegerSlot slot = store.setIntegerForKeyKeepingSlot("Player:c2", 1);
        // The slot write has to reach the file as well. Reading back 1 instead of 654321 would
        // mean that only the keyed write before it was stored.
        store.setIntegerAt(slot, 654321);
        store.setFloatForKey("f", 2.5f);
        store.setStringForKey("Player:ID", "abc");
        store.setInteger64ForKey("rwrdS:1001", 4294967296);
    }));

    auto reopened = eng::SqliteSettingsStore::open(path);
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getIntegerForKey("Player:c1", 0), 123456);
    EXPECT_EQ(reopened->getIntegerForKey("Player:c2", 0), 654321);
    EXPECT_EQ(reopened->getFloatForKey("f", 0.0f), 2.5f);
    EXPECT_EQ(reopened->getStringForKey("Player:ID", ""), "abc");
    EXPECT_EQ(reopened->getInteger64ForKey("rwrdS:1001", 0), 4294967296);
}

// A child process writes inside a transaction, commits `committedTransactions`
// of them and dies inside the next one: what the file keeps afterwards.
TEST(SqliteStore, AKilledTransactionLeavesNoneOfItsWrites) {
    TempDir folder;
    std::string path = (folder.path() / "settings.sqlite").string();
    ASSERT_TRUE(writeInAChildThatDies(path, [](eng::SqliteSettingsStore& store) {
        // Two begins need two commits. The first commit ends just the inner level, and the second
        // puts 500, 1 and "paid" into the file together.
        store.beginTransaction();
        store.setIntegerForKey("Player:c1", 500);
        store.setIntegerForKey("Player:c2", 1);
        store.beginTransaction();
        store.setStringForKey("round", "paid");
        store.commitTransaction();
        store.commitTransaction();
        // This transaction overwrites the same three values by key, by slot and as text, and is
        // still open when the process dies.
        store.beginTransaction();
        store.setIntegerForKey("Player:c1", 600);
        eng::SettingsStore::IntegerSlot slot = store.setIntegerForKeyKeepingSlot("Player:c2", 0);
        store.setIntegerAt(slot, 7);
        store.setStringForKey("round", "half");
        // A flush must not commit the open transaction; if it did, the half-finished round would
        // be in the file.
        store.flush();
    }));

    auto reopened = eng::SqliteSettingsStore::open(path);
    ASSERT_NE(reopened, nullptr);
    // The three values must come from the first transaction together. A mix such as 600 with
    // "paid" would mean that a transaction can be kept in part.
    EXPECT_EQ(reopened->getIntegerForKey("Player:c1", 0), 500);
    EXPECT_EQ(reopened->getIntegerForKey("Player:c2", 0), 1);
    EXPECT_EQ(reopened->getStringForKey("round", ""), "paid");
}

// One save file open on two connections, as two games (or a game and
// `--history`) would hold it.
class TwoConnections : public ::testing::Test {
protected:
    void SetUp() override {
        std::string const path = (folder.path() / "settings.sqlite").string();
        store = eng::SqliteSettingsStore::open(path);
        other = eng::SqliteSettingsStore::open(path);
        ASSERT_NE(store, nullptr);
        ASSERT_NE(other, nullptr);
    }

    // Comes before the two stores so that both connections are closed before the folder object is
    // destroyed.
    TempDir folder;
    std::unique_ptr<eng::SqliteSettingsStore> store;
    std::unique_ptr<eng::SqliteSettingsStore> other;
};

TEST_F(TwoConnections, AnotherConnectionSeesATransactionOnlyAfterItsCommit) {
    store->beginTransaction();
    store->setIntegerForKey("k", 5);
    // The second connection reads the last committed state while the first holds its transaction
    // open: "k" is absent there, so the answer is the default 0.
    EXPECT_EQ(other->getIntegerForKey("k", 0), 0);
    EXPECT_TRUE(store->commitTransaction());
    EXPECT_EQ(other->getIntegerForKey("k", 0), 5);
}

// The commit listener (the web build copies the save out when it hears it):
// told once per commit of the file, only once the commit is readable by another
// connection, never inside a transaction; the in-memory store never tells it.
TEST_F(TwoConnections, TheCommitListenerHearsEachCommitOnceItIsInTheFile) {
    std::vector<int> seen; // what another connection reads for "k" at each call
    // Reading through `other` rather than `store` proves the commit is visible outside the writing
    // connection at the moment of the call. The length of `seen` also counts the calls.
    eng::setCommitListener([&] { seen.push_back(other->getIntegerForKey("k", 0)); });

    struct Case {
        char const* what;
        std::function<void()> act;
        std::vector<int> heard;
    };
    std::vector<Case> const cases = {
        {"a write outside a transaction", [&] { store->setIntegerForKey("k", 1); }, {1}},
        {"writes inside a nested transaction, told at the outermost commit",
         [&] {
             // "k" goes to 2 and then 3, but the one call comes at the second commit, so the
             // listener reads 3 and never 2.
             store->beginTransaction();
             store->setIntegerForKey("k", 2);
             store->beginTransaction();
             store->setIntegerForKey("k", 3);
             store->commitTransaction();
             EXPECT_TRUE(seen.empty()) << "nothing before the outermost commit";
             store->commitTransaction();
         },
         {3}},
        {"a flush", [&] { store->flush(); }, {3}},
        {"a flush inside a transaction, after its commit",
         [&] {
             // `t` is destroyed after the flush call, at the end of the lambda. Its commit is
             // heard first and the postponed flush second, both with "k" at 4, hence {4, 4}.
             eng::SettingsTransaction t(*store);
             store->setIntegerForKey("k", 4);
             store->flush();
         },
         {4, 4}},
    };
    // The cases depend on their order because they share "k": the plain flush expects the 3 left
    // by the case before it. `seen` is cleared first so that a case is judged by its own calls
    // alone.
    for (Case const& c : cases) {
        seen.clear();
        c.act();
        EXPECT_EQ(seen, c.heard) << c.what;
    }

    seen.clear();
    eng::MemorySettingsStore memory;
    memory.setIntegerForKey("k", 9);
    memory.beginTransaction();
    memory.setIntegerForKey("k", 10);
    memory.commitTransaction();
    memory.flush();
    EXPECT_TRUE(seen.empty()) << "the in-memory store has no file to copy";

    // The listener outlives this test unless it is removed, and it holds references to `seen` and
    // to the fixture. It has to go before they do, or a later commit would call into destroyed
    // objects.
    eng::setCommitListener({});
    store->setIntegerForKey("k", 5);
    EXPECT_TRUE(seen.empty()) << "an empty listener is removed";
}

TEST(SqliteStore, FlushedValuesAreInTheDatabaseFileItself) {
    TempDir folder;
    fs::path path = folder.path() / "settings.sqlite";
    {
        auto store = eng::SqliteSettingsStore::open(path.string());
        ASSERT_NE(store, nullptr);
        store->setStringForKey("marker", "checkpointed-value");
        // The text is stored uncompressed, so a plain byte search of the main file finds it.
        // Before the flush it may still be only in the write-ahead log.
        store->flush();
        // Read while the connection is still open: the WAL must have been copied in.
        EXPECT_NE(readFile(path).find("checkpointed-value"), std::string::npos);
    }
}

TEST(SqliteStore, MissingFoldersAreCreated) {
    TempDir folder;
    fs::path path = folder.path() / "a" / "b" / "settings.sqlite";
    {
        auto store = eng::openSettingsStoreFile(path.string());
        store->setIntegerForKey("k", 7);
    }
    EXPECT_TRUE(fs::exists(path));
    auto reopened = eng::openSettingsStoreFile(path.string());
    // Reading 7 from a second store proves the first one really wrote a file; a store kept in
    // memory would have answered 0.
    EXPECT_EQ(reopened->getIntegerForKey("k", 0), 7);
}

TEST(SqliteStore, DamagedFileIsMovedAsideWithAWarning) {
    struct Case {
        const char* name;
        std::string content;
    };
    // The 15 letters and the zero byte form the 16-byte signature of an SQLite file, followed by
    // 200 bytes of rubbish. The file thus looks like a database at first glance and fails only on
    // what comes after, unlike the plain text case.
    std::string damagedHeader = std::string("SQLite format 3") + '\0' + std::string(200, '\x7f');
    std::vector<Case> cases = {
        {"garbage", "this is not a database, it is a text file\n"},
        {"damaged header", damagedHeader},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir folder;
        fs::path path = folder.path() / "settings.sqlite";
        // The temporary stream is closed at the end of this statement, so the content is on disk
        // before the store opens the file.
        std::ofstream(path, std::ios::binary) << c.content;

        // Capturing starts before the store is opened, since the warning is logged during the
        // opening.
        LogCapture log;
        auto store = eng::openSettingsStoreFile(path.string());
        EXPECT_EQ(store->getIntegerForKey("Player:lvl", 1), 1);

        auto copies = brokenCopies(folder.path());
        // Exactly one copy, and a fatal check because copies[0] is read next. The copy must match
        // the damaged content byte for byte, so that nothing is lost for a later rescue.
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_EQ(readFile(copies[0]), c.content);
        bool warned = false;
        for (auto const& line : log.lines) {
            // The warning has to name the full path of the copy, which tells the user where the
            // old save went.
            warned = warned || (line.rfind("STORE: ", 0) == 0 && line.find(copies[0].string()) != std::string::npos);
        }
        EXPECT_TRUE(warned);

        // The fresh file is a working database again.
        store->setIntegerForKey("Player:lvl", 4);
        // Closes the first connection so that the next read comes from the file. Reopening with
        // SqliteSettingsStore::open and checking for null means a fallback to memory cannot pass
        // for a repaired file.
        store.reset();
        auto reopened = eng::SqliteSettingsStore::open(path.string());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->getIntegerForKey("Player:lvl", 1), 4);
    }
}

TEST(SqliteStore, UnusableFolderFallsBackToMemory) {
    TempDir folder;
    fs::path blocker = folder.path() / "file";
    std::ofstream(blocker) << "x";
    LogCapture log;
    // A folder below a plain file can never be created.
    auto store = eng::openSettingsStoreFile((blocker / "sub" / "settings.sqlite").string());
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("k", 3);
    EXPECT_EQ(store->getIntegerForKey("k", 0), 3);
    // Fatal, because front() on an empty list is undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front().rfind("STORE: ", 0), 0u);
}

TEST(SqliteStore, NotANumberIsNotKeptAcrossRuns) {
    // SQLite keeps no NaN; the game's cache still holds it for the rest of the run.
    TempDir folder;
    auto store = eng::SqliteSettingsStore::open((folder.path() / "settings.sqlite").string());
    ASSERT_NE(store, nullptr);
    store->setFloatForKey("nan", std::nanf(""));
    // SQLite turns a NaN into NULL, so the read finds no number and answers the default.
    EXPECT_EQ(store->getFloatForKey("nan", 0.5f), 0.5f);
}

// ---- Where the file lives ----------------------------------------------------------

class DataDirectory : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* name : {"SLOTGAME_DATA_DIR", "XDG_DATA_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            // The value is copied because a later setenv may invalidate the pointer from getenv.
            // nullopt keeps an unset variable apart from an empty one, so TearDown can restore
            // either state.
            saved_.push_back({name, value ? std::optional<std::string>(value) : std::nullopt});
        }
    }
    void TearDown() override {
        for (auto const& [name, value] : saved_) {
            if (value) {
                setenv(name.c_str(), value->c_str(), 1);
            } else {
                unsetenv(name.c_str());
            }
        }
        // The override is process-wide, so it is cleared here to keep it from deciding the path in
        // later tests.
        eng::setDataDirOverride("");
    }
    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(DataDirectory, ChoosesTheFirstSetSource) {
    struct Case {
        const char* override;
        const char* env;
        const char* xdg;
        const char* expected;
    };
    const Case cases[] = {
        {"/opt/override", "/env/dir", "/xdg", "/opt/override"},
        {"", "/env/dir", "/xdg", "/env/dir"},
        {"", "", "/xdg", "/xdg/slotgame"},
        {"", "", "relative/xdg", "/home/player/.local/share/slotgame"},
        {"", "", "", "/home/player/.local/share/slotgame"},
    };
    // HOME stays fixed so that the last two rows have a known fallback. An empty variable counts
    // as unset, and a relative XDG_DATA_HOME is passed over. The override and SLOTGAME_DATA_DIR
    // are used as they stand, while the other two sources get a subfolder appended.
    setenv("HOME", "/home/player", 1);
    for (auto const& c : cases) {
        SCOPED_TRACE(c.expected);
        eng::setDataDirOverride(c.override);
        setenv("SLOTGAME_DATA_DIR", c.env, 1);
        setenv("XDG_DATA_HOME", c.xdg, 1);
        EXPECT_EQ(eng::dataDirectory(), c.expected);
        EXPECT_EQ(eng::settingsFilePath(), std::string(c.expected) + "/settings.sqlite");
    }
}

// Without a usable HOME the save is still in the user's home, never in the working folder.
TEST_F(DataDirectory, WithoutAUsableHomeTheUsersHomeFromTheUserDatabase) {
    struct passwd const* user = getpwuid(getuid());
    if (user == nullptr || user->pw_dir == nullptr || user->pw_dir[0] != '/') {
        GTEST_SKIP() << "this user has no home in the user database";
    }
    // Copied into a string at once: getpwuid returns static storage that a later call, possibly
    // one made by dataDirectory, may overwrite.
    std::string const expected = std::string(user->pw_dir) + "/.local/share/slotgame";
    eng::setDataDirOverride("");
    unsetenv("SLOTGAME_DATA_DIR");
    unsetenv("XDG_DATA_HOME");
    // The cast is needed because a bare nullptr has its own type, and the list's element type
    // could not be deduced from it and the literals together.
    for (const char* home : {static_cast<const char*>(nullptr), "", "relative/home"}) {
        SCOPED_TRACE(home == nullptr ? "HOME unset" : home);
        if (home == nullptr) {
            unsetenv("HOME");
        } else {
            setenv("HOME", home, 1);
        }
        EXPECT_EQ(eng::dataDirectory(), expected);
    }
}

// A store that watches its integer writes, as test stores do.
class WatchingStore : public eng::MemorySettingsStore {
public:
    void setIntegerForKey(std::string_view key, int value) override {
        // The pair makes its own string from the view, so the record stays valid after the
        // caller's key is gone. Recording comes first and the base call then stores the value.
        writes.emplace_back(key, value);
        MemorySettingsStore::setIntegerForKey(key, value);
    }
    std::vector<std::pair<std::string, int>> writes;
};

TEST(MemoryStore, ASubclassSeesTheWritesThroughItsSlots) {
    WatchingStore store;
    eng::SettingsStore::IntegerSlot slot = store.setIntegerForKeyKeepingSlot("k", 1);
    store.setIntegerAt(slot, 2);
    // Both slot functions must go through the virtual setIntegerForKey, the second with the key
    // found again from the slot. A subclass then sees these writes by overriding that one
    // function.
    EXPECT_EQ(store.writes, (std::vector<std::pair<std::string, int>>{{"k", 1}, {"k", 2}}));
    EXPECT_EQ(store.getIntegerForKey("k", 0), 2);
}

TEST(ProcessStore, EveryInstalledStoreHasItsOwnGeneration) {
    uint64_t const before = eng::settingsStoreGeneration();
    // Installing null counts as a change of store too and gives a new generation, so code that
    // keeps slots or values can compare generations to notice that they belong to a former store.
    eng::setSettingsStore(nullptr);
    uint64_t const fresh = eng::settingsStoreGeneration();
    EXPECT_NE(fresh, before);
    eng::settingsStore().setIntegerForKey("k", 1);
    EXPECT_EQ(eng::settingsStoreGeneration(), fresh) << "using the store is no new store";
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    EXPECT_NE(eng::settingsStoreGeneration(), fresh);
}

TEST(ProcessStore, DefaultsToMemoryAndCanBeReplaced) {
    eng::setSettingsStore(nullptr);
    eng::settingsStore().setIntegerForKey("k", 9);
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("k", 0), 9);
    eng::setSettingsStore(std::make_unique<eng::MemorySettingsStore>());
    // The new store starts empty: the 9 went with the store it replaced.
    EXPECT_EQ(eng::settingsStore().getIntegerForKey("k", 0), 0);
}

// The snapshot reads the file the store writes: every type under its own kind,
// so one key may hold a number and a text at once.
TEST(SettingsSnapshot, ReadsEveryValueTheStoreWrote) {
    TempDir dir;
    std::string const path = (dir.path() / "settings.sqlite").string();
    {
        // The block closes the store before the snapshot is read, so the file is complete and no
        // longer in use.
        auto store = eng::SqliteSettingsStore::open(path);
        ASSERT_NE(store, nullptr);
        store->setInteger64ForKey("coins", int64_t{5'000'000'000});
        store->setIntegerForKey("level", 7);
        store->setFloatForKey("volume", 0.25f);
        store->setStringForKey("name", "Lucky");
        store->setIntegerForKey("both", 3);
        store->setStringForKey("both", "three");
    }
    std::string error;
    std::unique_ptr<eng::MemorySettingsStore> snapshot = eng::readSettingsSnapshot(path, &error);
    ASSERT_NE(snapshot, nullptr) << error;
    EXPECT_EQ(snapshot->getInteger64ForKey("coins", 0), int64_t{5'000'000'000});
    EXPECT_EQ(snapshot->getIntegerForKey("level", 0), 7);
    EXPECT_EQ(snapshot->getFloatForKey("volume", 0), 0.25f);
    EXPECT_EQ(snapshot->getStringForKey("name", ""), "Lucky");
    EXPECT_EQ(snapshot->getIntegerForKey("both", 0), 3);
    EXPECT_EQ(snapshot->getStringForKey("both", ""), "three");
    // The integer 7 under "level" must not be converted: the float getter finds no value of its
    // own kind and answers -1.
    EXPECT_EQ(snapshot->getFloatForKey("level", -1), -1) << "a number is no real";
}

TEST(SettingsSnapshot, AMissingFileIsAnErrorAndIsNotCreated) {
    TempDir dir;
    fs::path const path = dir.path() / "settings.sqlite";
    std::string error;
    EXPECT_EQ(eng::readSettingsSnapshot(path.string(), &error), nullptr);
    EXPECT_FALSE(error.empty());
    // SQLite's default way of opening creates a missing file, so reading a snapshot must ask for
    // an existing one and leave the folder as it was.
    EXPECT_FALSE(fs::exists(path));
}

} // namespace
