// The settings file's faults: damage moved aside, access problems left alone
// and reported, failed writes kept and retried, values of another type, a file
// of a newer game, and the file's privacy.
//
// Permission cases need a user whom permissions bind: run as root, each such
// case runs in a forked child that drops to "nobody" first.
#include <gtest/gtest.h>

#include <grp.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsStore.h"
#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/StoreReports.h"
#include "tests/support/TempDir.h"

namespace fs = std::filesystem;
using Kind = eng::StoreReport::Kind;

namespace {

// Used as user id and as group id, both for the child and for the folders handed to it.
constexpr uid_t kNobody = 65534;
// Set in a child that gave up root: files of root are then another user's.
bool droppedFromRoot = false;

// While it lives, log lines are collected here instead of going to the usual sink. The sink holds
// `this`, so the destructor removes it before `lines` is destroyed. The lines are printed if the
// test has failed by then.
class LogCapture {
public:
    LogCapture() {
        eng::setLogSink([this](std::string const& line) { lines.push_back(line); });
    }
    ~LogCapture() {
        eng::setLogSink({});
        if (::testing::Test::HasFailure()) {
            for (auto const& line : lines) {
                std::printf("  logged: %s\n", line.c_str());
            }
        }
    }
    // Counts lines that contain `part`; two matches in one line count once.
    size_t count(std::string const& part) const {
        size_t n = 0;
        for (auto const& line : lines) {
            n += line.find(part) != std::string::npos ? 1 : 0;
        }
        return n;
    }
    std::vector<std::string> lines;
};

// A file that cannot be opened reads as an empty string, without an error.
std::string readFile(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<fs::path> brokenCopies(fs::path const& folder) {
    std::vector<fs::path> found;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string name = entry.path().filename().string();
        // SQLite's companion files may be moved along with the save; leaving them out makes one
        // moved save count as one copy.
        if (name.find(".broken-") != std::string::npos && name.find("-wal") == std::string::npos &&
            name.find("-shm") == std::string::npos) {
            found.push_back(entry.path());
        }
    }
    return found;
}

std::vector<eng::StoreReport> reportsOf(Kind kind, std::vector<eng::StoreReport> const& reports) {
    std::vector<eng::StoreReport> found;
    for (auto const& report : reports) {
        if (report.kind == kind) {
            found.push_back(report);
        }
    }
    return found;
}

// Runs SQL on the file with a plain connection, as an editor or another game would.
void runSql(fs::path const& path, std::string const& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be freed by it; with no error the pointer is
    // null, which sqlite3_free() accepts.
    sqlite3_free(error);
    sqlite3_close(db);
}

// A save of a player with 69,300 coins at level 3, checkpointed into the file itself.
void writeSave(fs::path const& path) {
    auto store = eng::SqliteSettingsStore::open(path.string());
    ASSERT_NE(store, nullptr);
    store->setIntegerForKey("Player:c1", 69300);
    store->setIntegerForKey("Player:c2", 0);
    store->setIntegerForKey("Player:lvl", 3);
    store->setIntegerForKey("Player:jp", 10500000);
    store->setStringForKey("Player:ID", "player-1234");
    // The damage cases edit the bytes of the main file, so the values have to be there and not in
    // the write-ahead log.
    store->flush();
}

// Runs `body` as a user whom permissions bind (as "nobody" in a child when the
// tests run as root) and fails the test when the body failed.
void asPlainUser(std::function<void()> const& body) {
    if (geteuid() != 0) {
        body();
        return;
    }
    // Output still in the buffer would be copied by fork() and printed by both processes.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    // Groups and group id are given up before the user id, because after setuid() the process no
    // longer has the right to change them.
    if (child == 0) {
        // The child owns the test folder; it keeps no root powers.
        if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
            // 90 tells a failed change of user apart from 1, a failed body.
            _exit(90);
        }
        droppedFromRoot = true;
        // Failures the parent had before the fork are not this body's.
        auto const* result = ::testing::UnitTest::GetInstance()->current_test_info()->result();
        int before = result->total_part_count();
        body();
        // _exit() does not flush stdio, so the messages of failed checks would be lost without
        // this.
        std::fflush(nullptr);
        // The parent cannot see checks that fail in the child, so the exit status carries the
        // result. _exit() also skips destructors and exit handlers; a normal exit could clean up
        // things that the parent still uses.
        _exit(result->total_part_count() != before ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // A child that crashed ended by a signal and has no exit status to look at.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the case failed as a plain user (see above)";
}

// The test folder, handed to the plain user when the tests run as root.
void handOver(fs::path const& path) {
    if (geteuid() == 0) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
}

class StoreFaults : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(folder_.path().empty());
        // Reports collect in one place for the whole process, so leftovers of an earlier test are
        // taken out first.
        eng::takeStoreReports();
        // Lets the plain user pass through this folder, which belongs to root when the tests run
        // as root.
        chmod(folder_.path().c_str(), 0755);
        save_ = folder_.path() / "slotgame" / "settings.sqlite";
        fs::create_directories(save_.parent_path());
    }
    void TearDown() override {
        // Whatever a case locked away, the folder goes.
        for (auto const& entry : fs::recursive_directory_iterator(folder_.path())) {
            // The iterator enters a folder after the loop body has run for it, so a locked folder
            // is opened up in time.
            chmod(entry.path().c_str(), 0700);
        }
        eng::takeStoreReports();
    }
    TempDir folder_{"slotgame-store-faults"};
    fs::path save_;
};

// ---- Damage: moved aside, and the game is told where ------------------------------

TEST_F(StoreFaults, DamageIsMovedAsideAndReported) {
    // `damage` leaves a damaged file at the path it gets; the first case writes one from nothing,
    // the others spoil a good save.
    struct Case {
        const char* name;
        std::function<void(fs::path const&)> damage;
    };
    const Case cases[] = {
        {"not a database", [](fs::path const& p) { std::ofstream(p, std::ios::binary) << "plain text, no database\n"; }},
        {"a byte changed in a key",
         [](fs::path const& p) {
             // The quick check finds nothing here: the keys are out of order.
             writeSave(p);
             std::string bytes = readFile(p);
             size_t at = bytes.find("Player:c1");
             ASSERT_NE(at, std::string::npos);
             // "Player:" has 7 characters, so this turns the `c` of "Player:c1" into `z`. The key
             // becomes "Player:z1" but keeps its old place in the tree.
             bytes[at + 7] = 'z';
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
         }},
        {"a damaged page header",
         [](fs::path const& p) {
             writeSave(p);
             std::string bytes = readFile(p);
             // Makes sure that there is a second page with room for its header. With pages of 4096
             // bytes, offset 4096 is the first byte of page 2, and 0x55 is none of SQLite's page
             // types.
             ASSERT_GT(bytes.size(), 4096u + 8u);
             bytes[4096] = '\x55'; // the table page's type byte
             std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
         }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts from an empty folder, since a copy moved aside by the case before would spoil the
        // count of one.
        fs::remove_all(save_.parent_path());
        fs::create_directories(save_.parent_path());
        c.damage(save_);
        // Read before the store is opened, because opening moves the file away.
        std::string damaged = readFile(save_);
        eng::takeStoreReports();

        LogCapture log;
        auto store = eng::openSettingsStoreFile(save_.string());
        // The store works in spite of the damage; the coins are lost with the old file, so the
        // default comes back.
        EXPECT_EQ(store->getIntegerForKey("Player:c1", 25000), 25000);

        auto copies = brokenCopies(save_.parent_path());
        ASSERT_EQ(copies.size(), 1u);
        EXPECT_TRUE(readFile(copies[0]) == damaged) << "the moved file is the damaged one";
        auto reports = eng::takeStoreReports();
        auto damage = reportsOf(Kind::Damaged, reports);
        ASSERT_EQ(damage.size(), 1u);
        EXPECT_EQ(damage[0].path, save_.string());
        EXPECT_EQ(damage[0].movedTo, copies[0].string());
        EXPECT_TRUE(reportsOf(Kind::CannotSave, reports).empty());
        // The fresh file saves.
        store->setIntegerForKey("Player:lvl", 4);
        // Closes the store, so that the value read next comes from the file and not from memory.
        store.reset();
        auto reopened = eng::SqliteSettingsStore::open(save_.string());
        ASSERT_NE(reopened, nullptr);
        EXPECT_EQ(reopened->getIntegerForKey("Player:lvl", 1), 4);
    }
}

// ---- Access: never renamed, told, retried ----------------------------------------

TEST_F(StoreFaults, AccessProblemsLeaveTheFileAndAreReported) {
    struct Case {
        const char* name;
        bool withSave;
        std::function<void(fs::path const&)> lock; // as root, before the plain user runs
        bool valuesKept;                           // the game plays on with 69,300 coins
        const char* reasonAsRoot;                  // part of the reason when the tests run as root
    };
    const Case cases[] = {
        {"a save of another user, mode 0600", true,
         [](fs::path const& p) {
             // Root can give the file to another user for real. A plain user cannot, so mode 0000
             // makes the file unreadable to its own owner instead.
             if (geteuid() == 0) {
                 ASSERT_EQ(chown(p.c_str(), 0, 0), 0); // as after one "sudo slotgame"
                 ASSERT_EQ(chmod(p.c_str(), 0600), 0);
             } else {
                 ASSERT_EQ(chmod(p.c_str(), 0000), 0);
             }
         },
         false, "belongs to root"},
        {"a read-only file", true, [](fs::path const& p) { ASSERT_EQ(chmod(p.c_str(), 0444), 0); }, true,
         "read-only"},
        {"a read-only folder", true, [](fs::path const& p) { ASSERT_EQ(chmod(p.parent_path().c_str(), 0555), 0); },
         true, "folder is read-only"},
        {"a read-only folder without a save", false,
         [](fs::path const& p) { ASSERT_EQ(chmod(p.parent_path().c_str(), 0555), 0); }, true,
         "folder is read-only"},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(save_.parent_path());
        fs::create_directories(save_.parent_path());
        handOver(save_.parent_path());
        if (c.withSave) {
            // Written by the plain user, who then owns the file, so that the lock below is all
            // that stands in the way.
            asPlainUser([&] { writeSave(save_); });
        }
        // Read before the lock is applied, since afterwards a run without root could not open the
        // first case's file.
        std::string before = c.withSave ? readFile(save_) : "";
        c.lock(save_);

        asPlainUser([&] {
            // The forked child starts with a copy of the parent's pending reports.
            eng::takeStoreReports();
            LogCapture log;
            auto store = eng::openSettingsStoreFile(save_.string());
            int coins = store->getIntegerForKey("Player:c1", 25000);
            // The save with mode 0600 cannot even be read, so the game starts with 25000.
            // Read-only saves still give 69300. Without a save the answer is 25000 as well,
            // although valuesKept is true: there was nothing to lose.
            EXPECT_EQ(coins, c.withSave && c.valuesKept ? 69300 : 25000);
            EXPECT_EQ(store->getIntegerForKey("Player:c1", 25000), coins) << "reads answer the same";

            auto reports = eng::takeStoreReports();
            auto cannot = reportsOf(Kind::CannotSave, reports);
            ASSERT_EQ(cannot.size(), 1u);
            EXPECT_EQ(cannot[0].path, save_.string());
            EXPECT_EQ(cannot[0].valuesKept, c.valuesKept);
            EXPECT_FALSE(cannot[0].reason.empty());
            // The wording depends on who owns the file, so it is checked just for the child that
            // came from root.
            if (droppedFromRoot) {
                EXPECT_NE(cannot[0].reason.find(c.reasonAsRoot), std::string::npos) << cannot[0].reason;
            }
            EXPECT_TRUE(reportsOf(Kind::Damaged, reports).empty());

            // Play on: every change is kept in the game, and no report repeats.
            for (int spin = 0; spin < 5; ++spin) {
                store->setIntegerForKey("Player:c1", coins - 2500 * (spin + 1));
            }
            store->flush();
            // Five spins of 2500 make 12500: from 69300 down to 56800, or from 25000 down to
            // 12500. None of it can be saved, so the answer comes from memory.
            EXPECT_EQ(store->getIntegerForKey("Player:c1", 0), coins - 12500);
            EXPECT_TRUE(eng::takeStoreReports().empty());
        });
        // Without root the parent is bound by the modes too, so folder and files are opened up
        // again before they are listed and compared.
        chmod(save_.parent_path().c_str(), 0755);
        EXPECT_TRUE(brokenCopies(save_.parent_path()).empty()) << "an access problem is no damage";
        if (c.withSave) {
            EXPECT_TRUE(fs::exists(save_));
            for (auto const& entry : fs::directory_iterator(save_.parent_path())) {
                chmod(entry.path().c_str(), 0600);
            }
            EXPECT_TRUE(readFile(save_) == before) << "the save was left as it was";
        }
    }
}

TEST_F(StoreFaults, WritesAreRetriedUntilTheFileCanBeWrittenAgain) {
    // `lock` applies before the store is opened and `unlock` while it is open, so the same store
    // has to notice the change.
    struct Case {
        const char* name;
        bool withSave;
        std::function<void(fs::path const&)> lock;
        std::function<void(fs::path const&)> unlock;
    };
    auto folderOf = [](fs::path const& p) { return p.parent_path(); };
    const Case cases[] = {
        {"a read-only file", true, [](fs::path const& p) { chmod(p.c_str(), 0400); },
         [](fs::path const& p) { chmod(p.c_str(), 0600); }},
        {"a read-only folder", true, [&](fs::path const& p) { chmod(folderOf(p).c_str(), 0555); },
         [&](fs::path const& p) { chmod(folderOf(p).c_str(), 0755); }},
        {"a read-only folder without a save", false, [&](fs::path const& p) { chmod(folderOf(p).c_str(), 0555); },
         [&](fs::path const& p) { chmod(folderOf(p).c_str(), 0755); }},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(save_.parent_path());
        fs::create_directories(save_.parent_path());
        handOver(save_.parent_path());
        // The whole case runs in one child: the plain user owns the files and may change their
        // modes, and the store with its waiting values lives in that process.
        asPlainUser([&] {
            if (c.withSave) {
                writeSave(save_);
            }
            c.lock(save_);
            eng::takeStoreReports();
            LogCapture log;
            auto store = eng::openSettingsStoreFile(save_.string());
            int coins = store->getIntegerForKey("Player:c1", 25000);
            store->setIntegerForKey("Player:c1", coins - 2500);
            store->setStringForKey("Player:ID", "player-5678");
            // Two changes are waiting by now, but the player is told once.
            EXPECT_EQ(reportsOf(Kind::CannotSave, eng::takeStoreReports()).size(), 1u);

            // The player fixes the permissions while playing: the next change saves everything.
            c.unlock(save_);
            // A write to another key sets off the retry; the coins and the ID were set while the
            // file was locked and must go along with it.
            store->setIntegerForKey("Player:lvl", 5);
            auto again = reportsOf(Kind::SavingAgain, eng::takeStoreReports());
            EXPECT_EQ(again.size(), 1u);
            store.reset();

            auto reopened = eng::SqliteSettingsStore::open(save_.string());
            ASSERT_NE(reopened, nullptr);
            // 69300 - 2500 = 66800 with a save, and 25000 - 2500 = 22500 without one.
            EXPECT_EQ(reopened->getIntegerForKey("Player:c1", 0), coins - 2500);
            EXPECT_EQ(reopened->getStringForKey("Player:ID", ""), "player-5678");
            EXPECT_EQ(reopened->getIntegerForKey("Player:lvl", 1), 5);
        });
    }
}

TEST_F(StoreFaults, AWriteFailureAfterStartIsReportedOnceAndRetried) {
    writeSave(save_);
    LogCapture log;
    auto opened = eng::openSettingsStoreFile(save_.string());
    // The page limit and the count of unsaved values are reached through the SQLite class, so the
    // opened store must be of that type.
    auto* store = dynamic_cast<eng::SqliteSettingsStore*>(opened.get());
    ASSERT_NE(store, nullptr);
    EXPECT_TRUE(eng::takeStoreReports().empty());

    // A full disk: the file may not grow by a page.
    sqlite3* probe = nullptr;
    // A second connection asks for the current size and is closed again before the limit is set on
    // the store.
    ASSERT_EQ(sqlite3_open(save_.c_str(), &probe), SQLITE_OK);
    sqlite3_stmt* count = nullptr;
    sqlite3_prepare_v2(probe, "PRAGMA page_count", -1, &count, nullptr);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    int pages = sqlite3_column_int(count, 0);
    sqlite3_finalize(count);
    sqlite3_close(probe);
    // With the limit at the present number of pages, updates within them still work, but anything
    // that needs a new page fails as on a full disk.
    store->setPageLimit(pages);

    // More than a page of 4096 bytes holds, so storing one needs new pages.
    std::string bulky(6000, 'x');
    store->setIntegerForKey("Player:c1", 66800); // fits the page it has
    for (int i = 0; i < 4; ++i) {
        store->setStringForKey("bulky" + std::to_string(i), bulky);
        // The last round, with i = 3, writes 64300 - 7500 = 56800, the value expected below.
        store->setIntegerForKey("Player:c1", 64300 - 2500 * i);
    }
    auto failed = reportsOf(Kind::SaveFailed, eng::takeStoreReports());
    ASSERT_EQ(failed.size(), 1u) << "told once, not on every write";
    EXPECT_EQ(failed[0].path, save_.string());
    EXPECT_EQ(failed[0].reason, "the disk is full");
    EXPECT_EQ(log.count("cannot save to"), 1u);
    EXPECT_GT(store->unsavedCount(), 0u);
    // Reads answer with the newest value even though it is still waiting to be written.
    EXPECT_EQ(store->getIntegerForKey("Player:c1", 0), 56800);
    EXPECT_EQ(store->getStringForKey("bulky3", ""), bulky);

    // Space again: the next write saves all that waited, at once.
    store->setPageLimit(0);
    // This one write must carry the four bulky values and the coins along, which leaves nothing
    // unsaved.
    store->setIntegerForKey("Player:lvl", 4);
    EXPECT_EQ(store->unsavedCount(), 0u);
    EXPECT_EQ(reportsOf(Kind::SavingAgain, eng::takeStoreReports()).size(), 1u);
    opened.reset();

    auto reopened = eng::SqliteSettingsStore::open(save_.string());
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->getIntegerForKey("Player:c1", 0), 56800);
    EXPECT_EQ(reopened->getIntegerForKey("Player:lvl", 0), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(reopened->getStringForKey("bulky" + std::to_string(i), ""), bulky);
    }
}

TEST_F(StoreFaults, ATransactionThatCannotCommitIsKeptWholeAndRetried) {
    writeSave(save_);
    auto store = eng::SqliteSettingsStore::open(save_.string());
    ASSERT_NE(store, nullptr);
    // Two pages are too few for the record of 6000 characters below.
    store->setPageLimit(2);
    {
        eng::SettingsTransaction round(*store);
        store->setIntegerForKey("Player:c1", 66800);          // the stake
        store->setStringForKey("round", std::string(6000, 'r')); // the round record does not fit
        store->setIntegerForKey("Player:lvl", 4);
        EXPECT_FALSE(round.commit());
    }
    // All three keys wait, including the two numbers that would have fitted by themselves: a stake
    // must not reach the file without its round.
    EXPECT_EQ(store->unsavedCount(), 3u);
    EXPECT_EQ(store->getIntegerForKey("Player:c1", 0), 66800);
    EXPECT_EQ(reportsOf(Kind::SaveFailed, eng::takeStoreReports()).size(), 1u);
    {
        // Nothing of the round reached the file.
        auto reader = eng::SqliteSettingsStore::openForReading(save_.string());
        ASSERT_NE(reader, nullptr);
        EXPECT_EQ(reader->getIntegerForKey("Player:c1", 0), 69300);
        EXPECT_EQ(reader->getIntegerForKey("Player:lvl", 0), 3);
    }
    // A later transaction commits together with what waits.
    store->setPageLimit(0);
    {
        eng::SettingsTransaction next(*store);
        // The same key is already waiting with 66800; the newer value replaces it.
        store->setIntegerForKey("Player:c1", 64300);
        EXPECT_TRUE(next.commit());
    }
    EXPECT_EQ(store->unsavedCount(), 0u);
    store.reset();
    auto reader = eng::SqliteSettingsStore::openForReading(save_.string());
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->getIntegerForKey("Player:c1", 0), 64300);
    // The level and the round record were set in the failed transaction and were not set again, so
    // they show that it was carried over.
    EXPECT_EQ(reader->getIntegerForKey("Player:lvl", 0), 4);
    EXPECT_EQ(reader->getStringForKey("round", "").size(), 6000u);
}

// ---- A file of a newer game -----------------------------------------------------------

TEST_F(StoreFaults, AFileOfANewerGame) {
    // `extraColumn` is the SQL of a column that this game does not know. `writable` says whether a
    // row can be inserted without naming it.
    struct Case {
        const char* name;
        const char* extraColumn;
        bool writable;
    };
    const Case cases[] = {
        {"a NOT NULL column without a default", "updated INTEGER NOT NULL", false},
        {"a NOT NULL column with a default", "updated INTEGER NOT NULL DEFAULT 0", true},
        {"a column that may be empty", "note TEXT", true},
    };
    for (auto const& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(save_.parent_path());
        fs::create_directories(save_.parent_path());
        // The table is made by hand with the extra column. A NOT NULL column without a default
        // must be given a value in the INSERT, here 17; the store does not know the column and
        // could not add a row.
        runSql(save_, std::string("CREATE TABLE settings (kind INTEGER NOT NULL, key TEXT NOT NULL, value NOT NULL, ") +
                          c.extraColumn + ", PRIMARY KEY (kind, key)) WITHOUT ROWID;" +
                          "INSERT INTO settings (kind, key, value" + (c.writable ? "" : ", updated") +
                          ") VALUES (1, 'Player:c1', 69300" + (c.writable ? "" : ", 17") + ");");
        eng::takeStoreReports();
        LogCapture log;
        auto store = eng::openSettingsStoreFile(save_.string());
        EXPECT_EQ(store->getIntegerForKey("Player:c1", 25000), 69300);
        store->setIntegerForKey("Player:c1", 66800);
        store->setIntegerForKey("Player:lvl", 2);
        auto reports = eng::takeStoreReports();
        EXPECT_TRUE(brokenCopies(save_.parent_path()).empty());
        if (c.writable) {
            EXPECT_TRUE(reports.empty());
        } else {
            auto cannot = reportsOf(Kind::CannotSave, reports);
            ASSERT_EQ(cannot.size(), 1u);
            EXPECT_NE(cannot[0].reason.find("newer version"), std::string::npos) << cannot[0].reason;
            EXPECT_TRUE(cannot[0].valuesKept);
            EXPECT_EQ(reports.size(), 1u) << "no second report for each write";
        }
        // Closes the store first, so that the reader sees what reached the file.
        store.reset();
        auto reader = eng::SqliteSettingsStore::openForReading(save_.string());
        ASSERT_NE(reader, nullptr);
        // In the case that cannot be written, the file keeps 69300 and has no row for the level,
        // so the default 1 comes back.
        EXPECT_EQ(reader->getIntegerForKey("Player:c1", 0), c.writable ? 66800 : 69300);
        EXPECT_EQ(reader->getIntegerForKey("Player:lvl", 1), c.writable ? 2 : 1);
    }
    // An update keeps what the newer game wrote beside the value.
    sqlite3* db = nullptr;
    // Works on the file that the last case left, the one with the `note` column, so the order of
    // the cases matters.
    ASSERT_EQ(sqlite3_open(save_.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, "UPDATE settings SET note = 'kept' WHERE key = 'Player:c1'", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    {
        auto store = eng::openSettingsStoreFile(save_.string());
        // The row exists already. Replacing it as a whole would empty `note`; changing just the
        // value leaves it alone.
        store->setIntegerForKey("Player:c1", 64300);
    }
    ASSERT_EQ(sqlite3_open(save_.c_str(), &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, "SELECT value, note FROM settings WHERE key = 'Player:c1'", -1, &row, nullptr);
    ASSERT_EQ(sqlite3_step(row), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(row, 0), 64300);
    EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(row, 1)), "kept");
    sqlite3_finalize(row);
    sqlite3_close(db);
}

// ---- Values of another type -------------------------------------------------------------

TEST_F(StoreFaults, ValuesOfAnotherTypeReadWhenTheyConvertExactly) {
    // `warned` is apart from `expected` because a default can come back without a fault, as for a
    // number that is too big for the 32-bit read.
    struct Case {
        const char* key;
        int kind;             // 1 integer, 2 float, 3 string, 4 integer read as 64 bits
        const char* stored;   // an SQL literal
        const char* expected; // what the read answers, as text; the default is "D"
        bool warned;
    };
    // Text converts when all of it is a plain decimal number, so a leading space, a hex prefix or
    // a word gives the default. A real converts to an integer when it has no fraction. 5000000000
    // is above 2147483647, so the 32-bit read gives the default without a warning while the 64-bit
    // read returns it. 1e300 is beyond the range of a float.
    const Case cases[] = {
        {"coinsText", 1, "'69300'", "69300", false},
        {"coinsReal", 1, "69300.0", "69300", false},
        {"negativeText", 1, "'-12'", "-12", false},
        {"coinsFraction", 1, "69300.5", "D", true},
        {"coinsBlob", 1, "X'00010EEC'", "D", true},
        {"coinsWord", 1, "'abc'", "D", true},
        {"coinsSpaced", 1, "' 69300'", "D", true},
        {"coinsHex", 1, "'0x10EEC'", "D", true},
        {"coinsBig", 1, "5000000000", "D", false}, // a 64-bit value of the key: no fault
        {"wideBig", 4, "5000000000", "5000000000", false},
        {"wideText", 4, "'12'", "12", false},
        {"wideReal", 4, "4294967296.0", "4294967296", false},
        {"wideWord", 4, "'abc'", "D", true},
        {"coinsBigText", 1, "'5000000000'", "D", false},
        {"floatText", 2, "'0.25'", "0.25", false},
        {"floatWhole", 2, "3", "3", false},
        {"floatWord", 2, "'abc'", "D", true},
        {"floatBlob", 2, "X'01'", "D", true},
        {"floatHuge", 2, "1e300", "D", true},
        {"idNumber", 3, "7", "7", false},
        {"idBlob", 3, "X'616263'", "abc", false},
        {"idReal", 3, "2.5", "D", true},
    };
    ASSERT_NE(eng::SqliteSettingsStore::open(save_.string()), nullptr); // creates the table
    std::string rows;
    for (auto const& c : cases) {
        // Kind 4 exists just in this table: 32-bit and 64-bit integers share kind 1 in the file.
        // The first row becomes (1, 'coinsText', '69300').
        rows += std::string(rows.empty() ? "" : ",") + "(" + std::to_string(c.kind == 4 ? 1 : c.kind) + ", '" + c.key +
                "', " + c.stored +
                ")";
    }
    runSql(save_, "INSERT INTO settings (kind, key, value) VALUES " + rows);
    eng::takeStoreReports();
    LogCapture log;
    auto store = eng::SqliteSettingsStore::open(save_.string());
    ASSERT_NE(store, nullptr);
    // The second pass reads all keys again, so a warning given on each read would be counted twice
    // below.
    for (int pass = 0; pass < 2; ++pass) {
        for (auto const& c : cases) {
            SCOPED_TRACE(c.key);
            std::string got;
            if (c.kind == 1) {
                // No case stores -999, so getting it back means that the default was used.
                int value = store->getIntegerForKey(c.key, -999);
                got = value == -999 ? "D" : std::to_string(value);
            } else if (c.kind == 2) {
                float value = store->getFloatForKey(c.key, -999.0f);
                char text[32];
                // %g drops trailing zeros, so the results read "0.25" and "3" as in the table.
                std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
                got = value == -999.0f ? "D" : text;
            } else if (c.kind == 3) {
                got = store->getStringForKey(c.key, "D");
            } else {
                int64_t value = store->getInteger64ForKey(c.key, -999);
                got = value == -999 ? "D" : std::to_string(value);
            }
            EXPECT_EQ(got, c.expected);
        }
    }
    // One warning and one report per unreadable key, however often it is read.
    auto reports = eng::takeStoreReports();
    for (auto const& c : cases) {
        SCOPED_TRACE(c.key);
        // The space after the key keeps "coinsBig" from matching a line about "coinsBigText".
        size_t lines = log.count(std::string("STORE: ") + c.key + " ");
        size_t reported = 0;
        for (auto const& report : reports) {
            reported += report.kind == Kind::UnreadableValue && report.key == c.key ? 1 : 0;
        }
        EXPECT_EQ(lines, c.warned ? 1u : 0u);
        EXPECT_EQ(reported, c.warned ? 1u : 0u);
    }
}

// ---- Privacy ---------------------------------------------------------------------------

TEST_F(StoreFaults, TheSaveIsPrivate) {
    // Neither "new" nor the folder inside it exists yet, so the store has to create both, and both
    // must come out private.
    fs::path nested = folder_.path() / "new" / "slotgame" / "settings.sqlite";
    // With this mask new files would usually get 0644 and folders 0755, so the private modes have
    // to come from the store. The mask counts for the whole process and is put back afterwards.
    mode_t oldMask = umask(022);
    {
        auto store = eng::openSettingsStoreFile(nested.string());
        store->setStringForKey("Player:ID", "player-1234");
    }
    umask(oldMask);
    auto modeOf = [](fs::path const& p) {
        struct stat info {};
        EXPECT_EQ(stat(p.c_str(), &info), 0) << p;
        return info.st_mode & 0777;
    };
    EXPECT_EQ(modeOf(nested), 0600u);
    EXPECT_EQ(modeOf(nested.parent_path()), 0700u);
    EXPECT_EQ(modeOf(nested.parent_path().parent_path()), 0700u);
    for (const char* companion : {"-wal", "-shm"}) {
        fs::path file = nested.string() + companion;
        // SQLite may have removed its companion files on closing, so their modes are checked just
        // when they are there.
        if (fs::exists(file)) {
            EXPECT_EQ(modeOf(file), 0600u) << file;
        }
    }

    // An older save that others could read becomes private.
    writeSave(save_);
    chmod(save_.c_str(), 0644);
    // The store is a temporary, closed at once and without a write: opening alone must tighten the
    // mode.
    eng::openSettingsStoreFile(save_.string());
    EXPECT_EQ(modeOf(save_), 0600u);
}

} // namespace
