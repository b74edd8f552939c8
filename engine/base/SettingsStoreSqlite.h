// The settings store on disk: one SQLite database file.
//
// One table holds (type, key, value). Every setter is its own committed
// transaction in WAL mode, so a value survives the end of the process at once;
// flush() checkpoints the log with syncs, which makes it survive power loss.
// Only prepared statements touch the database. A transaction of the store is
// one SQLite transaction (BEGIN IMMEDIATE ... COMMIT); a flush asked for
// inside it runs after its commit.
//
// openSettingsStoreFile() is what start-up calls: it never fails. A file that
// cannot be read or is damaged is moved aside under a name with a timestamp
// and a warning is logged ("STORE: ..."); the game then starts from a fresh
// file, or from an in-memory store when no file can be written at all.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "engine/base/SettingsStore.h"

struct sqlite3;
struct sqlite3_stmt;

namespace eng {

class SqliteSettingsStore : public SettingsStore {
public:
    // Why open() failed; decides whether the file is moved aside.
    enum class OpenError { None, Busy, Damaged };

    // Opens or creates the database; nullptr (and the reason) on failure.
    static std::unique_ptr<SqliteSettingsStore> open(std::string const& path, OpenError* error = nullptr);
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

private:
    struct StatementDeleter {
        void operator()(sqlite3_stmt* statement) const;
    };
    using Statement = std::unique_ptr<sqlite3_stmt, StatementDeleter>;

    SqliteSettingsStore(sqlite3* db, std::string path);
    bool prepareStatements();
    // Steps `read` for (kind, key): true with the row ready when a value of that kind exists.
    bool findValue(int kind, std::string_view key);
    void finishRead();
    void runWrite();
    void reportFailure(const char* what);

    sqlite3* db_ = nullptr;
    std::string path_;
    Statement read_;
    Statement write_;
    Statement checkpoint_;
    Statement begin_;
    Statement commit_;
    bool failureReported_ = false;
    bool flushAfterCommit_ = false;
};

// Opens the settings file at `path` (creating its folders), recovering from a
// damaged file as described above. Never null.
std::unique_ptr<SettingsStore> openSettingsStoreFile(std::string const& path);

} // namespace eng
