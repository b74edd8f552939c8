#include "engine/base/SettingsStoreSqlite.h"

#include <sqlite3.h>

#include <climits>
#include <ctime>
#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"
#include "engine/base/SettingsStoreMemory.h"

namespace eng {
namespace {

// The type column of the table: one namespace per value type.
constexpr int kKindInteger = 1;
constexpr int kKindFloat = 2;
constexpr int kKindString = 3;

const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " kind INTEGER NOT NULL, key TEXT NOT NULL, value NOT NULL,"
    " PRIMARY KEY (kind, key)) WITHOUT ROWID";
const char* const kSelect = "SELECT value FROM settings WHERE kind = ?1 AND key = ?2";
const char* const kUpsert = "INSERT OR REPLACE INTO settings (kind, key, value) VALUES (?1, ?2, ?3)";
const char* const kCheckpoint = "PRAGMA wal_checkpoint(FULL)";
const char* const kBegin = "BEGIN IMMEDIATE";
const char* const kCommit = "COMMIT";

// Runs one fixed statement to its end; the first text column of its first row goes to `answer`.
int runStatement(sqlite3* db, const char* sql, std::string* answer = nullptr) {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    bool first = true;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        if (first && answer) {
            const unsigned char* text = sqlite3_column_text(statement, 0);
            *answer = text ? reinterpret_cast<const char*>(text) : "";
        }
        first = false;
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

std::string timestampNow() {
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &parts);
    return text;
}

// Moves the file and its WAL companions to "<path>.broken-<timestamp>[-n]".
bool moveAside(std::string const& path, std::string* movedTo) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string base = path + ".broken-" + timestampNow();
    std::string target = base;
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        return false;
    }
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) {
            fs::rename(path + suffix, target + suffix, ignored);
        }
    }
    *movedTo = target;
    return true;
}

} // namespace

void SqliteSettingsStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

SqliteSettingsStore::~SqliteSettingsStore() {
    if (transactionDepth_ > 0) {
        // A store dropped inside a transaction still keeps what it was handed.
        transactionDepth_ = 1;
        commitTransaction();
    }
    read_.reset();
    write_.reset();
    checkpoint_.reset();
    begin_.reset();
    commit_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(std::string const& path, OpenError* error) {
    OpenError ignored;
    OpenError& reason = error ? *error : ignored;
    reason = OpenError::None;

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        eng::log("STORE: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        reason = isBusy(rc) ? OpenError::Busy : OpenError::Damaged;
        return nullptr;
    }
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, 2000);
    std::unique_ptr<SqliteSettingsStore> store(new SqliteSettingsStore(db, path));

    std::string mode;
    std::string check;
    rc = runStatement(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK) {
        rc = runStatement(db, "PRAGMA synchronous=NORMAL");
    }
    if (rc == SQLITE_OK) {
        rc = runStatement(db, "PRAGMA quick_check", &check);
        if (rc == SQLITE_OK && check != "ok") {
            rc = SQLITE_CORRUPT;
        }
    }
    if (rc == SQLITE_OK) {
        rc = runStatement(db, kCreateTable);
    }
    if (rc == SQLITE_OK && !store->prepareStatements()) {
        rc = SQLITE_CORRUPT;
    }
    if (rc != SQLITE_OK) {
        eng::log("STORE: cannot use %s: %s", path.c_str(), check.empty() || check == "ok" ? sqlite3_errstr(rc) : check.c_str());
        reason = isBusy(rc) ? OpenError::Busy : OpenError::Damaged;
        return nullptr;
    }
    if (mode != "wal") {
        eng::log("STORE: %s does not support write-ahead logging (journal mode %s)", path.c_str(), mode.c_str());
    }
    return store;
}

bool SqliteSettingsStore::prepareStatements() {
    auto prepare = [this](const char* sql, Statement& into) {
        sqlite3_stmt* statement = nullptr;
        int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
        into.reset(statement);
        return rc == SQLITE_OK;
    };
    return prepare(kSelect, read_) && prepare(kUpsert, write_) && prepare(kCheckpoint, checkpoint_) &&
           prepare(kBegin, begin_) && prepare(kCommit, commit_);
}

void SqliteSettingsStore::reportFailure(const char* what) {
    if (!failureReported_) {
        eng::log("STORE: %s failed on %s: %s", what, path_.c_str(), sqlite3_errmsg(db_));
        failureReported_ = true;
    }
}

bool SqliteSettingsStore::findValue(int kind, std::string_view key) {
    sqlite3_bind_int(read_.get(), 1, kind);
    sqlite3_bind_text(read_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(read_.get());
    if (rc == SQLITE_ROW) {
        return true;
    }
    if (rc != SQLITE_DONE) {
        reportFailure("a read");
    }
    finishRead();
    return false;
}

void SqliteSettingsStore::finishRead() {
    sqlite3_reset(read_.get());
    sqlite3_clear_bindings(read_.get());
}

int SqliteSettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    if (!findValue(kKindInteger, key)) {
        return defaultValue;
    }
    int result = defaultValue;
    // A value edited into another shape, or beyond 32 bits, is not an integer of the game.
    if (sqlite3_column_type(read_.get(), 0) == SQLITE_INTEGER) {
        sqlite3_int64 value = sqlite3_column_int64(read_.get(), 0);
        if (value >= INT_MIN && value <= INT_MAX) {
            result = static_cast<int>(value);
        }
    }
    finishRead();
    return result;
}

int64_t SqliteSettingsStore::getInteger64ForKey(std::string_view key, int64_t defaultValue) {
    if (!findValue(kKindInteger, key)) {
        return defaultValue;
    }
    int64_t result = defaultValue;
    if (sqlite3_column_type(read_.get(), 0) == SQLITE_INTEGER) {
        result = sqlite3_column_int64(read_.get(), 0);
    }
    finishRead();
    return result;
}

float SqliteSettingsStore::getFloatForKey(std::string_view key, float defaultValue) {
    if (!findValue(kKindFloat, key)) {
        return defaultValue;
    }
    float result = defaultValue;
    int type = sqlite3_column_type(read_.get(), 0);
    if (type == SQLITE_FLOAT || type == SQLITE_INTEGER) {
        result = static_cast<float>(sqlite3_column_double(read_.get(), 0));
    }
    finishRead();
    return result;
}

std::string SqliteSettingsStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    if (!findValue(kKindString, key)) {
        return std::string(defaultValue);
    }
    std::string result(defaultValue);
    if (sqlite3_column_type(read_.get(), 0) == SQLITE_TEXT) {
        const unsigned char* text = sqlite3_column_text(read_.get(), 0);
        int length = sqlite3_column_bytes(read_.get(), 0);
        result.assign(reinterpret_cast<const char*>(text), static_cast<size_t>(length));
    }
    finishRead();
    return result;
}

void SqliteSettingsStore::runWrite() {
    int rc = sqlite3_step(write_.get());
    if (rc != SQLITE_DONE) {
        reportFailure("a write");
    }
    sqlite3_reset(write_.get());
    sqlite3_clear_bindings(write_.get());
}

void SqliteSettingsStore::setIntegerForKey(std::string_view key, int value) {
    sqlite3_bind_int(write_.get(), 1, kKindInteger);
    sqlite3_bind_text(write_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int(write_.get(), 3, value);
    runWrite();
}

void SqliteSettingsStore::setInteger64ForKey(std::string_view key, int64_t value) {
    sqlite3_bind_int(write_.get(), 1, kKindInteger);
    sqlite3_bind_text(write_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_int64(write_.get(), 3, value);
    runWrite();
}

void SqliteSettingsStore::setFloatForKey(std::string_view key, float value) {
    sqlite3_bind_int(write_.get(), 1, kKindFloat);
    sqlite3_bind_text(write_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_double(write_.get(), 3, static_cast<double>(value));
    runWrite();
}

void SqliteSettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    sqlite3_bind_int(write_.get(), 1, kKindString);
    sqlite3_bind_text(write_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    sqlite3_bind_text(write_.get(), 3, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
    runWrite();
}

void SqliteSettingsStore::beginTransaction() {
    if (transactionDepth_++ > 0) {
        return;
    }
    // Without a transaction every write still commits on its own, as outside one.
    if (sqlite3_step(begin_.get()) != SQLITE_DONE) {
        reportFailure("a transaction's begin");
    }
    sqlite3_reset(begin_.get());
}

bool SqliteSettingsStore::commitTransaction() {
    if (transactionDepth_ == 0 || --transactionDepth_ > 0) {
        return true;
    }
    bool committed = true;
    if (sqlite3_get_autocommit(db_) == 0) {
        committed = sqlite3_step(commit_.get()) == SQLITE_DONE;
        sqlite3_reset(commit_.get());
        if (!committed) {
            reportFailure("a transaction's commit");
        }
    }
    if (flushAfterCommit_) {
        flushAfterCommit_ = false;
        flush();
    }
    return committed;
}

void SqliteSettingsStore::flush() {
    if (transactionDepth_ > 0) {
        flushAfterCommit_ = true;
        return;
    }
    // With synchronous=NORMAL a checkpoint syncs the log, copies it in and syncs the database.
    int rc;
    while ((rc = sqlite3_step(checkpoint_.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        reportFailure("a flush");
    }
    sqlite3_reset(checkpoint_.get());
}

std::unique_ptr<SettingsStore> openSettingsStoreFile(std::string const& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path folder = fs::path(path).parent_path();
    if (!folder.empty()) {
        fs::create_directories(folder, ec);
        if (ec) {
            eng::log("STORE: cannot create the folder %s (%s); progress will not be saved", folder.c_str(),
                     ec.message().c_str());
            return std::make_unique<MemorySettingsStore>();
        }
    }

    SqliteSettingsStore::OpenError reason;
    if (auto store = SqliteSettingsStore::open(path, &reason)) {
        return store;
    }
    if (reason == SqliteSettingsStore::OpenError::Damaged && fs::exists(path, ec)) {
        std::string movedTo;
        if (moveAside(path, &movedTo)) {
            eng::log("STORE: the settings file %s could not be read; it was kept as %s and the game starts from defaults",
                     path.c_str(), movedTo.c_str());
            if (auto store = SqliteSettingsStore::open(path)) {
                return store;
            }
        } else {
            eng::log("STORE: the settings file %s could not be read nor moved aside", path.c_str());
        }
    }
    eng::log("STORE: playing without saving: %s is not usable", path.c_str());
    return std::make_unique<MemorySettingsStore>();
}

} // namespace eng
