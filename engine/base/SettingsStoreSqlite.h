// The settings store on disk: one SQLite database file.
//
// One table holds (type, key, value). Every setter is its own committed
// transaction in WAL mode, so a value survives the end of the process at once;
// flush() checkpoints the log with syncs, which makes it survive power loss.
// Only prepared statements touch the database. A transaction of the store is
// one SQLite transaction (BEGIN IMMEDIATE ... COMMIT); a flush asked for
// inside it runs after its commit. A transaction that cannot commit is rolled
// back and its writes join the unsaved values (below), retried together. A new
// file is created 0600 (it holds the player's id), its new folders 0700.
//
// Opening runs the full integrity check (the file is tiny). Two kinds of
// trouble are kept apart:
// - damage (SQLITE_CORRUPT, SQLITE_NOTADB, a failed integrity check): start-up
//   moves the file aside under a timestamped name and starts afresh;
// - access (no permission, a read-only file, folder or disk, a full disk, a file
//   of a newer game): the file is never renamed. The game plays on with its
//   values when it can read them (from defaults when it cannot) and keeps every
//   value it could not write: each later write tries again to save them all,
//   reopening the file once it can be written.
// Either is posted as a StoreReport for the game to show, and logged ("STORE: ...").
//
// A read that fails (the file busy past a short wait, because another program
// holds it locked; a disk error; damage found during play) is not taken as
// "no value": the getter answers its default, but the store becomes not
// readable. Until the failed reads work again nothing reaches the file: every
// write is kept in memory as an unsaved value. Each outermost commit, each flush
// and retryReading() read those keys again. When they read what the game was
// answered, the waiting values are saved as ever; when any of them differs, what
// the game changed since the first failed read was built on a wrong value and
// is left out, and the game must read its values afresh (mustReload()). A save
// that is busy at start is such a store with no connection yet.
// A value stored under another type (text where a number belongs, a real, a
// blob) is read when it converts exactly; otherwise the default is used and one
// report per key says so.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteSettingsStore : public SettingsStore {
public:
    // The type column of the table: one namespace of keys per value type
    // (readSettingsSnapshot reads the file by them too).
    static constexpr int kKindInteger = 1;
    static constexpr int kKindFloat = 2;
    static constexpr int kKindString = 3;

    // Why open() failed; decides what start-up does with the file.
    enum class OpenError {
        None,
        Busy,    // another connection holds the file
        Damaged, // moved aside by start-up
        Access,  // cannot be opened for writing (permissions, read-only, full disk)
        Newer,   // written by a newer game: its table has columns this game cannot fill
    };

    // Opens or creates the database for reading and writing; nullptr (with the
    // kind of failure and a reason in plain words) on failure.
    static std::unique_ptr<SqliteSettingsStore> open(std::string const& path, OpenError* error = nullptr,
                                                     std::string* reason = nullptr);
    // Opens an existing database read-only: its values read, its writes are kept unsaved.
    static std::unique_ptr<SqliteSettingsStore> openForReading(std::string const& path, OpenError* error = nullptr,
                                                               std::string* reason = nullptr);
    ~SqliteSettingsStore() override;

    int getIntegerForKey(std::string_view key, int defaultValue) override;
    float getFloatForKey(std::string_view key, float defaultValue) override;
    std::string getStringForKey(std::string_view key, std::string_view defaultValue) override;

    void setIntegerForKey(std::string_view key, int value) override;
    void setFloatForKey(std::string_view key, float value) override;
    void setStringForKey(std::string_view key, std::string_view value) override;

    int64_t getInteger64ForKey(std::string_view key, int64_t defaultValue) override;
    void setInteger64ForKey(std::string_view key, int64_t value) override;

    void flush() override;
    void beginTransaction() override;
    bool commitTransaction() override;

    std::string const& path() const { return path_; }
    // True while the file is open for writing.
    bool isWritable() const { return writable_; }
    // Values handed over that have not reached the file yet.
    size_t unsavedCount() const { return unsaved_.size(); }

    // The largest the file may grow, in pages (0 lifts the limit): tests stand
    // for a full disk with it.
    void setPageLimit(int pages);

    // How long a busy file is waited for, for the stores opened from now on
    // (2000 ms unless set; tests shorten it).
    static void setBusyWait(int milliseconds);

    // False from a failed read until the failed keys read again.
    bool isReadable() const { return readable_; }
    // Why the file cannot be read now, in plain words (empty while it can).
    std::string const& readProblem() const { return readProblem_; }
    // Reads the failed keys again and saves what waits; true when the file can be read.
    bool retryReading();
    // The file read again with values the game was not answered: what the game
    // holds in memory is stale, and changes are left out until reloadDone().
    bool mustReload() const { return mustReload_; }
    // The game dropped what it held and reads its values from the store again.
    void reloadDone() { mustReload_ = false; }

private:
    friend std::unique_ptr<SettingsStore> openSettingsStoreFile(std::string const& path);

    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    using Value = std::variant<int64_t, double, std::string>;
    struct UnsavedKey {
        int kind;
        std::string key;
    };
    struct UnsavedOrder {
        using is_transparent = void;
        static std::pair<int, std::string_view> view(UnsavedKey const& k) { return {k.kind, k.key}; }
        static std::pair<int, std::string_view> view(std::pair<int, std::string_view> k) { return k; }
        template <typename A, typename B>
        bool operator()(A const& a, B const& b) const { return view(a) < view(b); }
    };

    SqliteSettingsStore(sqlite3* db, std::string path);
    // A store over `db`, just opened: extended result codes, a wait of 2 s for a busy file.
    static std::unique_ptr<SqliteSettingsStore> adopt(sqlite3* db, std::string const& path);
    bool prepareStatements();
    bool prepareReadStatement();
    // Which getter asked a read that failed, so it can ask again the same way.
    enum class Getter { Integer, Integer64, Float, String };
    struct FailedRead {
        Getter getter;
        std::string key;
        Value answered; // the default the game was given
    };

    // Steps `read` for (kind, key): true with the row ready when a value of that kind exists.
    // A read that fails sets readFailed_ and makes the store not readable.
    bool findValue(int kind, std::string_view key);
    // After findValue() answered false: records a failed read answered with `answered`.
    void noteIfUnread(Getter getter, std::string_view key, Value answered);
    void noteReadFailure(int rc);
    // Reads every failed key again; see the file's comment.
    bool recoverReading();
    bool openAfterBusyStart();
    Value readAgain(FailedRead const& read);
    void finishRead();
    void reportFailure(const char* what);
    // One report (and log line) per key whose stored value cannot be read as its type.
    void warnUnreadable(int kind, std::string_view key, std::string const& held, std::string const& usedInstead);
    std::string describeReadValue() const;
    // A whole number under `key`, converted exactly from whatever it is stored as.
    bool readWhole(std::string_view key, int64_t* value, std::string const& usedInstead);

    // Writing: the value goes to the file at once when nothing waits; otherwise
    // it joins the unsaved values and all of them are tried together.
    void write(int kind, std::string_view key, Value value);
    int stepWrite(int kind, std::string_view key, Value const& value);
    Value const* findUnsaved(int kind, std::string_view key) const;
    bool saveUnsaved();
    void abandonSqliteTransaction(int rc);
    // Rolls the SQLite transaction back; what it wrote joins the unsaved values.
    void rollBackSqliteTransaction();
    bool reopenForWriting();
    void swapConnection(SqliteSettingsStore& other);
    void noteWriteFailure(int rc);
    void noteSaved();

    sqlite3* db_ = nullptr;
    std::string path_;
    Statement read_;
    Statement write_;
    Statement checkpoint_;
    Statement begin_;
    Statement commit_;
    bool failureReported_ = false;
    bool flushAfterCommit_ = false;
    // The outermost transaction is an SQLite one: its writes, for a rollback.
    bool sqliteTransaction_ = false;
    std::vector<std::pair<UnsavedKey, Value>> transactionWrites_;

    bool writable_ = false;
    bool retryOpen_ = false;       // a write may reopen the file once it can be written
    bool failing_ = false;         // saving fails and the player was told
    std::map<UnsavedKey, Value, UnsavedOrder> unsaved_;
    std::set<std::pair<int, std::string>> warned_;

    bool readable_ = true;
    bool mustReload_ = false;
    bool readFailed_ = false; // the last findValue() failed
    bool rereading_ = false;  // recoverReading() asks the file, not the unsaved values
    std::string readProblem_;
    std::vector<FailedRead> failedReads_;
    // The unsaved values as they were before the first failed read (at the
    // outermost begin when it failed inside a transaction), and that begin's.
    std::map<UnsavedKey, Value, UnsavedOrder> unsavedBeforeFailure_;
    std::map<UnsavedKey, Value, UnsavedOrder> unsavedAtBegin_;
    bool droppedReported_ = false;
};

// Opens the settings file at `path` (creating its folders), handling damage and
// access problems as described above. Never null.
std::unique_ptr<SettingsStore> openSettingsStoreFile(std::string const& path);

} // namespace eng
