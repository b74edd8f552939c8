/*
 * Keeps the settings in one SQLite table and lets the game play on while its file cannot be read
 * or written. openSettingsStoreFile() chooses between a writable store, one that just reads the
 * file, and one with no connection. A getter looks in unsaved_ first and then runs the prepared
 * read; a setter goes through write(), which hands the value to SQLite or parks it in unsaved_ for
 * a later write, commit or flush. A failed read clears readable_, stops saving and notes the
 * answers given, so that recoverReading() can later compare them with the file.
 */
#include "engine/base/SettingsStoreSqlite.h"

#include <fcntl.h>
#include <pwd.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/SettingsStorePaths.h"
#include "engine/base/StoreReports.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// The primary key pairs kind with key, so an integer and a string may share a key. `value` has no
// declared type, so SQLite keeps what is bound to it as it is; NOT NULL is what would refuse a
// NaN.
const char* const kCreateTable =
    "CREATE TABLE IF NOT EXISTS settings ("
    " kind INTEGER NOT NULL, key TEXT NOT NULL, value NOT NULL,"
    " PRIMARY KEY (kind, key)) WITHOUT ROWID";
const char* const kSelect = "SELECT value FROM settings WHERE kind = ?1 AND key = ?2";
// An update touches only the value, so columns a newer game added keep theirs.
const char* const kUpsert =
    "INSERT INTO settings (kind, key, value) VALUES (?1, ?2, ?3)"
    " ON CONFLICT (kind, key) DO UPDATE SET value = excluded.value";
const char* const kCheckpoint = "PRAGMA wal_checkpoint(FULL)";
// IMMEDIATE takes the write lock at the start, so a busy file shows at BEGIN and not halfway
// through the writes.
const char* const kBegin = "BEGIN IMMEDIATE";
const char* const kCommit = "COMMIT";

// SQLite's own limit on the pages of a file, which lifts setPageLimit().
constexpr int kNoPageLimit = 1073741823;

// How long a busy file is waited for (SqliteSettingsStore::setBusyWait).
int busyWaitMilliseconds = 2000;
// While the file cannot be read, each later try waits only this long, so play goes on smoothly.
constexpr int kRetryWaitMilliseconds = 100;

int retryWait() { return std::min(busyWaitMilliseconds, kRetryWaitMilliseconds); }

// The low byte is the primary code: SQLITE_BUSY_SNAPSHOT is 517, and 517 & 0xff is 5, SQLITE_BUSY.
// adopt() turns extended codes on, so comparisons here mask first.
bool isBusy(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

// Why a read failed, in the player's words.
std::string readFailureReason(int rc) {
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return "another program is using it";
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return "it is damaged";
    case SQLITE_IOERR:
        return "the disk could not read it";
    default:
        return sqlite3_errstr(rc);
    }
}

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

// The full check: every page, every key in order. `problem` gets its first
// complaint when it finds any.
int checkIntegrity(sqlite3* db, std::string* problem) {
    // SQLITE_OK only says that the check ran. Damage it found is in `problem`, so a caller has to
    // look at both; a healthy file gives the single row "ok" and leaves `problem` empty.
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(statement);
        return rc;
    }
    problem->clear();
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        std::string line = text ? reinterpret_cast<const char*>(text) : "";
        if (line != "ok" && problem->empty()) {
            *problem = line;
        }
    }
    sqlite3_finalize(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// The kind decides what becomes of the file: openSettingsStoreFile() moves it aside for Damaged
// alone, and waits or plays on for the others.
SqliteSettingsStore::OpenError kindOfFailure(int rc) {
    switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return SqliteSettingsStore::OpenError::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return SqliteSettingsStore::OpenError::Busy;
    default:
        // Whatever is not proven damage is left where it is.
        return SqliteSettingsStore::OpenError::Access;
    }
}

std::string userName(uid_t uid) {
    if (passwd const* entry = getpwuid(uid)) {
        return entry->pw_name;
    }
    return "user " + std::to_string(uid);
}

std::string folderOf(std::string const& path) {
    fs::path folder = fs::path(path).parent_path();
    return folder.empty() ? std::string(".") : folder.string();
}

// Why the file at `path` cannot be written, in the player's words.
std::string accessReason(std::string const& path, int rc, int systemError) {
    // The order matters. Disk trouble comes first, as the permissions may look fine then. The
    // folder's search right comes before the file, because without it stat() on the file fails and
    // the file would seem missing.
    if ((rc & 0xff) == SQLITE_FULL || systemError == ENOSPC || systemError == EDQUOT) {
        return "the disk is full";
    }
    if (systemError == EROFS) {
        return "the disk is read-only";
    }
    std::string folder = folderOf(path);
    struct stat info {};
    if (access(folder.c_str(), X_OK) != 0 && stat(folder.c_str(), &info) == 0) {
        return "its folder belongs to " + userName(info.st_uid);
    }
    bool exists = stat(path.c_str(), &info) == 0;
    if (exists && access(path.c_str(), R_OK | W_OK) != 0) {
        if (info.st_uid != geteuid()) {
            return "it belongs to " + userName(info.st_uid);
        }
        return access(path.c_str(), R_OK) != 0 ? "it may not be read (permission denied)" : "the file is read-only";
    }
    // Write access to the folder counts even for a writable file: in write-ahead logging SQLite
    // creates the -wal and -shm files beside it.
    if (access(folder.c_str(), W_OK) != 0) {
        if (stat(folder.c_str(), &info) == 0 && info.st_uid != geteuid()) {
            return "its folder belongs to " + userName(info.st_uid);
        }
        return "its folder is read-only";
    }
    if (systemError == EACCES || systemError == EPERM) {
        return "permission denied";
    }
    return sqlite3_errstr(rc);
}

// A new save is private from its first byte: it holds the player's id.
bool createPrivateFile(std::string const& path, int* systemError) {
    // O_EXCL makes a new file with mode 0600 or none at all. EEXIST counts as success, so true
    // means that a file is there, not that it can be opened.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) {
        ::close(fd);
        return true;
    }
    *systemError = errno;
    return errno == EEXIST;
}

// An older save of this player's that others may read is made private too.
// The log and its index take the file's mode when they are made: those a
// read-only file left behind are made writable with it.
void makePrivate(std::string const& path) {
    struct stat save {};
    // Asked before the loop changes any mode: the log and index get the owner's read and write
    // bits back only beside a save this user can read and write.
    bool saveWritable = stat(path.c_str(), &save) == 0 && access(path.c_str(), R_OK | W_OK) == 0;
    for (std::string const& file : {path, path + "-wal", path + "-shm"}) {
        struct stat info {};
        if (stat(file.c_str(), &info) != 0 || info.st_uid != geteuid()) {
            continue;
        }
        mode_t mode = info.st_mode & 0777;
        if (file != path && saveWritable) {
            mode |= 0600;
        }
        // A log of mode 0444 beside a writable save becomes 0644 with the owner's bits and 0600
        // after the mask. The save itself gets no bits added: 0444 becomes 0400, and a read-only
        // save stays read-only.
        mode &= 0700;
        if (mode != (info.st_mode & 0777) && chmod(file.c_str(), mode) == 0 && (info.st_mode & 077) != 0) {
            eng::log("STORE: %s was readable by others; it is private now", file.c_str());
        }
    }
}

// True when the folder and the file could be written now.
bool mayWrite(std::string const& path) {
    std::string problem;
    std::string folder = folderOf(path);
    // This creates missing folders as a side effect. A file that is not there yet counts as
    // writable, since open() would create it.
    if (!makePrivateFolders(folder, &problem) || access(folder.c_str(), W_OK | X_OK) != 0) {
        return false;
    }
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), R_OK | W_OK) == 0;
}

// The columns this game writes must be there; a newer game may have added
// others, which new rows can only leave empty when they allow it.
bool tableIsWritable(sqlite3* db, std::string* reason) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA table_info(settings)", -1, &statement, nullptr) != SQLITE_OK) {
        sqlite3_finalize(statement);
        *reason = "its table cannot be read";
        return false;
    }
    int ours = 0;
    std::string blocking;
    while (sqlite3_step(statement) == SQLITE_ROW) {
        auto text = [&](int column) {
            const unsigned char* value = sqlite3_column_text(statement, column);
            return std::string(value ? reinterpret_cast<const char*>(value) : "");
        };
        std::string name = text(1);
        if (name == "kind" || name == "key" || name == "value") {
            ++ours;
        } else if (sqlite3_column_int(statement, 3) != 0 && sqlite3_column_type(statement, 4) == SQLITE_NULL &&
                   blocking.empty()) {
            blocking = name;
        }
    }
    sqlite3_finalize(statement);
    if (ours != 3) {
        *reason = "it was written by a newer version of the game (its table has another shape)";
        return false;
    }
    if (!blocking.empty()) {
        *reason = "it was written by a newer version of the game (it needs a value for \"" + blocking + "\")";
        return false;
    }
    return true;
}

// "file:" URI of a path, for the read-only opening modes.
std::string fileUri(std::string const& path, const char* query) {
    std::string uri = "file:";
    // The bytes are taken unsigned so that those from 0x7f up are caught by the test and print as
    // two hex digits. A "?" in a folder's name becomes %3F; left as it is, it would start the
    // query and cut the path short.
    for (unsigned char c : fs::absolute(path).string()) {
        if (c == '%' || c == '?' || c == '#' || c < 0x20 || c >= 0x7f) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            uri += escaped;
        } else {
            uri += static_cast<char>(c);
        }
    }
    return uri + "?" + query;
}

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
    std::error_code ec;
    std::string base = path + ".broken-" + timestampNow();
    std::string target = base;
    // Two moves within one second share a timestamp, so a free name is sought: base, base-1 and so
    // on up to base-999.
    for (int n = 1; fs::exists(target, ec) && n < 1000; ++n) {
        target = base + "-" + std::to_string(n);
    }
    fs::rename(path, target, ec);
    if (ec) {
        return false;
    }
    // The companions follow under the new name, so the log stays with its database and no old log
    // lies beside the file created next. Failing to move one does not undo the move.
    for (const char* suffix : {"-wal", "-shm"}) {
        std::error_code ignored;
        if (fs::exists(path + suffix, ignored)) {
            fs::rename(path + suffix, target + suffix, ignored);
        }
    }
    *movedTo = target;
    return true;
}

// A stored text that is exactly a number: "69300", "-5", "2.5", "1e3" (no spaces, no "+").
bool parseNumber(const char* text, int length, double* number, bool* whole, long long* wholeValue) {
    // The first character and the character set keep out what strtod() would also take: leading
    // spaces, "+5", "0x10", "inf", "nan".
    if (length == 0 || length > 64 || !(text[0] == '-' || (text[0] >= '0' && text[0] <= '9'))) {
        return false;
    }
    std::string copy(text, static_cast<size_t>(length));
    if (copy.find_first_not_of("0123456789.eE+-") != std::string::npos) {
        return false;
    }
    char* end = nullptr;
    errno = 0;
    // Whole numbers are tried first because a double loses digits above 2^53. For "2.5" strtoll()
    // stops at the point and strtod() takes over; a number too long for 64 bits sets errno and
    // ends up as a double too.
    long long asWhole = std::strtoll(copy.c_str(), &end, 10);
    if (end == copy.c_str() + copy.size() && errno == 0) {
        *whole = true;
        *wholeValue = asWhole;
        *number = static_cast<double>(asWhole);
        return true;
    }
    errno = 0;
    double asReal = std::strtod(copy.c_str(), &end);
    if (end != copy.c_str() + copy.size() || errno != 0 || !std::isfinite(asReal)) {
        return false;
    }
    *whole = false;
    *number = asReal;
    return true;
}

// False only when nothing is there (a folder that cannot be searched may hide a file).
bool mayExist(std::string const& path) {
    struct stat info {};
    if (stat(path.c_str(), &info) == 0) {
        return true;
    }
    return errno != ENOENT && errno != ENOTDIR;
}

// A whole number a 64-bit integer holds (2^63 itself does not).
bool fitsInt64(double value) {
    // NaN fails the comparisons, so the casts that follow this test stay within range.
    return value >= -9223372036854775808.0 && value < 9223372036854775808.0 && std::trunc(value) == value;
}

// Where an open tells why it failed: the caller's error and reason (either may
// be null), both cleared at the start.
class OpenAnswer {
    using OpenError = SqliteSettingsStore::OpenError;
    // What `failure` and `why` refer to when the caller passed null, so that the code can write to
    // them without asking.
    OpenError ignoredError_ = OpenError::None;
    std::string ignoredReason_;

public:
    OpenAnswer(OpenError* error, std::string* reason)
        : failure(error ? *error : ignoredError_), why(reason ? *reason : ignoredReason_) {
        failure = OpenError::None;
        why.clear();
    }
    OpenAnswer(OpenAnswer const&) = delete;
    OpenAnswer& operator=(OpenAnswer const&) = delete;

    // Tells `kind` and `text`; the null store to return.
    std::nullptr_t fail(OpenError kind, std::string text) {
        failure = kind;
        why = std::move(text);
        return nullptr;
    }

    OpenError& failure;
    std::string& why;
};

} // namespace

void SqliteSettingsStore::StatementDeleter::operator()(sqlite3_stmt* statement) const {
    sqlite3_finalize(statement);
}

// `db` may be null for a store without a connection; its empty read_ tells findValue() so.
SqliteSettingsStore::SqliteSettingsStore(sqlite3* db, std::string path) : db_(db), path_(std::move(path)) {}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::adopt(sqlite3* db, std::string const& path) {
    // From here the store owns the connection: an early return in a caller drops the store, and
    // the destructor closes `db`.
    sqlite3_extended_result_codes(db, 1);
    sqlite3_busy_timeout(db, busyWaitMilliseconds);
    return std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(db, path));
}

SqliteSettingsStore::~SqliteSettingsStore() {
    // However deep the nesting, one commit has to do; from depth 3 commitTransaction() would count
    // down to 2 and return.
    if (transactionDepth_ > 0) {
        // A store dropped inside a transaction still keeps what it was handed.
        transactionDepth_ = 1;
        commitTransaction();
    }
    // The last chance for parked values. While a read is still failing, saveUnsaved() answers
    // false and they are lost with the store.
    if (!unsaved_.empty() && !saveUnsaved()) {
        eng::log("STORE: %zu changed values could not be saved to %s", unsaved_.size(), path_.c_str());
    }
    // sqlite3_close() refuses while prepared statements exist, and the members' own destructors
    // would run after it.
    read_.reset();
    write_.reset();
    checkpoint_.reset();
    begin_.reset();
    commit_.reset();
    sqlite3_close(db_);
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::open(std::string const& path, OpenError* error,
                                                               std::string* reason) {
    OpenAnswer answer(error, reason);
    auto fail = [&answer](OpenError kind, std::string text) { return answer.fail(kind, std::move(text)); };

    int systemError = 0;
    // Created before SQLite opens it, because SQLite would make a missing file with more open
    // permissions than 0600.
    if (!createPrivateFile(path, &systemError)) {
        return fail(OpenError::Access, accessReason(path, SQLITE_CANTOPEN, systemError));
    }
    makePrivate(path);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        int errnoOfOpen = db ? sqlite3_system_errno(db) : 0;
        eng::log("STORE: cannot open %s: %s", path.c_str(), db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        OpenError kind = kindOfFailure(rc);
        return fail(kind, kind == OpenError::Access ? accessReason(path, rc, errnoOfOpen) : sqlite3_errstr(rc));
    }
    std::unique_ptr<SqliteSettingsStore> store = adopt(db, path);
    // SQLite falls back to reading a file it may not write.
    if (sqlite3_db_readonly(db, "main") == 1) {
        return fail(OpenError::Access, accessReason(path, SQLITE_READONLY, EACCES));
    }

    std::string mode;
    std::string problem;
    rc = runStatement(db, "PRAGMA journal_mode=WAL", &mode);
    if (rc == SQLITE_OK) {
        // With NORMAL a commit in the log is not synced each time: it outlives a killed process,
        // while power loss is covered by the next flush().
        rc = runStatement(db, "PRAGMA synchronous=NORMAL");
    }
    if (rc == SQLITE_OK) {
        rc = checkIntegrity(db, &problem);
        if (rc == SQLITE_OK && !problem.empty()) {
            eng::log("STORE: %s failed its integrity check: %s", path.c_str(), problem.c_str());
            return fail(OpenError::Damaged, "it is damaged (" + problem + ")");
        }
    }
    if (rc == SQLITE_OK) {
        rc = runStatement(db, kCreateTable);
    }
    if (rc != SQLITE_OK) {
        int errnoOfStep = sqlite3_system_errno(db);
        eng::log("STORE: cannot use %s: %s", path.c_str(), sqlite3_errmsg(db));
        OpenError kind = kindOfFailure(rc);
        return fail(kind, kind == OpenError::Access ? accessReason(path, rc, errnoOfStep)
                                                    : "it is damaged (" + std::string(sqlite3_errstr(rc)) + ")");
    }
    std::string shape;
    // `shape` stays empty when the table passed and preparing the statements failed; SQLite's
    // message then fills it.
    if (!tableIsWritable(db, &shape) || !store->prepareStatements()) {
        if (shape.empty()) {
            shape = "it was written by a newer version of the game (" + std::string(sqlite3_errmsg(db)) + ")";
        }
        eng::log("STORE: cannot write %s: %s", path.c_str(), shape.c_str());
        return fail(OpenError::Newer, shape);
    }
    if (mode != "wal") {
        eng::log("STORE: %s does not support write-ahead logging (journal mode %s)", path.c_str(), mode.c_str());
    }
    // Raised last, after every check above has passed: write() sends values to the file on its
    // strength.
    store->writable_ = true;
    return store;
}

std::unique_ptr<SqliteSettingsStore> SqliteSettingsStore::openForReading(std::string const& path, OpenError* error,
                                                                         std::string* reason) {
    OpenAnswer answer(error, reason);
    OpenError& failure = answer.failure;
    std::string& why = answer.why;

    // Each try overwrites `failure` and `why` and clears them on success, so the caller hears of
    // the last try.
    auto attempt = [&](const char* query) -> std::unique_ptr<SqliteSettingsStore> {
        sqlite3* db = nullptr;
        int rc = sqlite3_open_v2(fileUri(path, query).c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
        if (rc != SQLITE_OK) {
            failure = kindOfFailure(rc);
            why = accessReason(path, rc, db ? sqlite3_system_errno(db) : 0);
            sqlite3_close(db);
            return nullptr;
        }
        std::unique_ptr<SqliteSettingsStore> store = adopt(db, path);
        std::string problem;
        rc = checkIntegrity(db, &problem);
        if (rc == SQLITE_OK && !problem.empty()) {
            failure = OpenError::Damaged;
            why = "it is damaged (" + problem + ")";
            return nullptr;
        }
        if (rc != SQLITE_OK || !store->prepareReadStatement()) {
            rc = rc != SQLITE_OK ? rc : sqlite3_errcode(db);
            failure = kindOfFailure(rc);
            why = failure == OpenError::Access ? accessReason(path, rc, sqlite3_system_errno(db)) : sqlite3_errstr(rc);
            return nullptr;
        }
        failure = OpenError::None;
        why.clear();
        return store;
    };

    if (auto store = attempt("mode=ro")) {
        return store;
    }
    // In a folder it may not write, SQLite cannot read a WAL file without its
    // index. Without a log there is nothing beyond the file itself to miss.
    // (Not a file another program holds: reading past its lock could meet half its writes.)
    struct stat log {};
    std::string logPath = path + "-wal";
    // An empty log counts as none. An error other than ENOENT leaves it unknown whether there is a
    // log, and then the immutable open, which ignores logs and takes no locks, is not tried.
    bool noLog = stat(logPath.c_str(), &log) == 0 ? log.st_size == 0 : errno == ENOENT;
    if (noLog && failure != OpenError::Damaged && failure != OpenError::Busy) {
        if (auto store = attempt("mode=ro&immutable=1")) {
            return store;
        }
    }
    return nullptr;
}

// The first failing prepare stops the chain, which leaves its message as the connection's last
// error for open() to report. PERSISTENT tells SQLite that the statements live long.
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

bool SqliteSettingsStore::prepareReadStatement() {
    sqlite3_stmt* statement = nullptr;
    int rc = sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &statement, nullptr);
    read_.reset(statement);
    return rc == SQLITE_OK;
}

// Statements work only on the connection that prepared them, so they move with it. Parked values,
// failure flags and noted reads stay; `other` ends up with the old connection and closes it when
// it is destroyed.
void SqliteSettingsStore::swapConnection(SqliteSettingsStore& other) {
    // Every connection-bound member: the database and each prepared statement.
    std::swap(db_, other.db_);
    read_.swap(other.read_);
    write_.swap(other.write_);
    checkpoint_.swap(other.checkpoint_);
    begin_.swap(other.begin_);
    commit_.swap(other.commit_);
    std::swap(writable_, other.writable_);
}

void SqliteSettingsStore::setBusyWait(int milliseconds) { busyWaitMilliseconds = milliseconds > 0 ? milliseconds : 0; }

void SqliteSettingsStore::setPageLimit(int pages) {
    if (db_ == nullptr) {
        return;
    }
    std::string sql = "PRAGMA max_page_count=" + std::to_string(pages > 0 ? pages : kNoPageLimit);
    runStatement(db_, sql.c_str());
}

void SqliteSettingsStore::reportFailure(const char* what) {
    if (!failureReported_) {
        eng::log("STORE: %s failed on %s: %s", what, path_.c_str(), db_ ? sqlite3_errmsg(db_) : "no file");
        failureReported_ = true;
    }
}

// ---- Reading ---------------------------------------------------------------------

bool SqliteSettingsStore::findValue(int kind, std::string_view key) {
    // Cleared for each lookup, as a getter uses it to tell a missing key (false) from a failed
    // read (true). When this method answers true, the row is still current, and the caller has to
    // take its value and then call finishRead().
    readFailed_ = false;
    if (!read_) {
        // No connection: a save busy at start has values this game has not seen yet.
        if (!readable_) {
            readFailed_ = true;
        }
        return false;
    }
    sqlite3_bind_int(read_.get(), 1, kind);
    sqlite3_bind_text(read_.get(), 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    int rc = sqlite3_step(read_.get());
    // The busy handler waited already (it tries again and again for the whole
    // wait); one more short try once the statement is reset.
    if (isBusy(rc) && readable_ && !rereading_) {
        // A statement has to be reset before it can run afresh. The short wait holds for this one
        // step; the full one is put back right after.
        sqlite3_reset(read_.get());
        sqlite3_busy_timeout(db_, retryWait());
        rc = sqlite3_step(read_.get());
        sqlite3_busy_timeout(db_, busyWaitMilliseconds);
    }
    if (rc == SQLITE_ROW) {
        return true;
    }
    finishRead();
    if (rc != SQLITE_DONE) {
        noteReadFailure(rc);
    }
    return false;
}

void SqliteSettingsStore::noteReadFailure(int rc) {
    readFailed_ = true;
    readProblem_ = readFailureReason(rc);
    // The first failure of a spell does the switch below; later ones, and those met while reading
    // again, refresh the reason alone.
    if (rereading_ || !readable_) {
        return;
    }
    // From here write() parks values and saveUnsaved() refuses, so nothing built on a default the
    // game was given can reach the file.
    readable_ = false;
    sqlite3_busy_timeout(db_, retryWait());
    // What the transaction wrote so far belongs with what it writes next: it all waits.
    unsavedBeforeFailure_ = transactionDepth_ > 0 ? unsavedAtBegin_ : unsaved_;
    if (sqliteTransaction_) {
        // This moves the transaction's writes to unsaved_, where getters find them; they would be
        // gone with the SQLite transaction otherwise.
        rollBackSqliteTransaction();
    }
    eng::log("STORE: cannot read %s: %s (%s); nothing is saved until it can be read again", path_.c_str(),
             readProblem_.c_str(), sqlite3_errstr(rc));
    StoreReport report;
    report.kind = StoreReport::Kind::NotReadable;
    report.path = path_;
    report.reason = readProblem_;
    postStoreReport(std::move(report));
}

void SqliteSettingsStore::noteIfUnread(Getter getter, std::string_view key, Value answered) {
    // While reading again nothing may be added: recoverReading() is walking failedReads_, and a
    // push_back could move its elements.
    if (!readFailed_ || rereading_) {
        return;
    }
    failedReads_.push_back(FailedRead{getter, std::string(key), std::move(answered)});
}

SqliteSettingsStore::Value SqliteSettingsStore::readAgain(FailedRead const& read) {
    // The old answer serves as the default. If the game was given 1000 and the save has no such
    // key, 1000 comes back and counts as the same; a stored 5000 shows the difference.
    switch (read.getter) {
    case Getter::Integer:
        return int64_t{getIntegerForKey(read.key, static_cast<int>(std::get<int64_t>(read.answered)))};
    case Getter::Integer64:
        return getInteger64ForKey(read.key, std::get<int64_t>(read.answered));
    case Getter::Float:
        return static_cast<double>(getFloatForKey(read.key, static_cast<float>(std::get<double>(read.answered))));
    case Getter::String:
        return getStringForKey(read.key, std::get<std::string>(read.answered));
    }
    return read.answered;
}

bool SqliteSettingsStore::openAfterBusyStart() {
    OpenError error = OpenError::None;
    std::string reason;
    // A short wait while the file is still held; the connection keeps the full one.
    int const fullWait = busyWaitMilliseconds;
    // open() takes its wait from this variable, so it is lowered for the call and put back before
    // either return.
    busyWaitMilliseconds = retryWait();
    std::unique_ptr<SqliteSettingsStore> fresh = open(path_, &error, &reason);
    bool writable = fresh != nullptr;
    if (!fresh && error != OpenError::Busy && error != OpenError::Damaged) {
        fresh = openForReading(path_, &error, &reason);
    }
    busyWaitMilliseconds = fullWait;
    if (!fresh) {
        readProblem_ = error == OpenError::Busy ? "another program is using it" : reason;
        return false;
    }
    swapConnection(*fresh);
    retryOpen_ = !writable;
    eng::log("STORE: %s can be read now%s", path_.c_str(), writable ? "" : " (not written)");
    return true;
}

bool SqliteSettingsStore::recoverReading() {
    if (readable_) {
        return true;
    }
    if (!read_ && !openAfterBusyStart()) {
        return false;
    }
    // Makes the getters below bypass unsaved_ and skip noting their answers, so each value comes
    // from the file itself.
    rereading_ = true;
    bool allRead = true;
    bool same = true;
    for (FailedRead const& read : failedReads_) {
        Value now = readAgain(read);
        // One more failure ends the try; readable_ stays false and failedReads_ whole for the next
        // one.
        if (readFailed_) {
            allRead = false;
            break;
        }
        same = same && now == read.answered;
    }
    rereading_ = false;
    if (!allRead) {
        return false;
    }
    readable_ = true;
    sqlite3_busy_timeout(db_, busyWaitMilliseconds);
    readProblem_.clear();
    failedReads_.clear();
    // Say a balance could not be read, the game was given 1000, bet 100 and set 900, while the
    // save holds 5000. Writing 900 would destroy the 5000, so unsaved_ goes back to what waited
    // before the failure, and write() drops values while mustReload_ is up.
    if (!same) {
        // Built on values the save did not hold: what changed since is left out.
        unsaved_ = std::move(unsavedBeforeFailure_);
        mustReload_ = true;
        droppedReported_ = false;
    }
    unsavedBeforeFailure_.clear();
    eng::log(same ? "STORE: %s can be read again; the game saves as before"
                  : "STORE: %s can be read again and holds other values than the game was given: the game goes on "
                    "from the save, leaving out what it changed meanwhile",
             path_.c_str());
    StoreReport report;
    report.kind = StoreReport::Kind::ReadableAgain;
    report.path = path_;
    report.reload = !same;
    postStoreReport(std::move(report));
    return true;
}

bool SqliteSettingsStore::retryReading() {
    // flush() reads again, saves what waited and syncs it. Inside a transaction it would only be
    // put off, so commitTransaction() is left to try.
    if (!readable_ && transactionDepth_ == 0) {
        flush();
    }
    return readable_;
}

void SqliteSettingsStore::finishRead() {
    // The reset ends the read and its lock, and makes pointers from sqlite3_column_text() invalid,
    // so a getter copies its value first.
    sqlite3_reset(read_.get());
    sqlite3_clear_bindings(read_.get());
}

std::string SqliteSettingsStore::describeReadValue() const {
    sqlite3_stmt* row = read_.get();
    // Looks at the current row of read_, hence the call before finishRead().
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER:
        return "the number " + std::to_string(sqlite3_column_int64(row, 0));
    case SQLITE_FLOAT: {
        char text[40];
        std::snprintf(text, sizeof text, "the number %.17g", sqlite3_column_double(row, 0));
        return text;
    }
    case SQLITE_TEXT: {
        const unsigned char* text = sqlite3_column_text(row, 0);
        int length = sqlite3_column_bytes(row, 0);
        std::string shown;
        // At most 40 bytes go to the log, with a "?" for each byte outside printable ASCII, so a
        // line break in a value cannot split the line.
        for (int i = 0; i < length && shown.size() < 40; ++i) {
            unsigned char c = text[i];
            shown += (c >= 0x20 && c < 0x7f) ? static_cast<char>(c) : '?';
        }
        return "the text '" + shown + (length > 40 ? "...'" : "'");
    }
    case SQLITE_BLOB:
        return "binary data of " + std::to_string(sqlite3_column_bytes(row, 0)) + " bytes";
    default:
        return "no value";
    }
}

void SqliteSettingsStore::warnUnreadable(int kind, std::string_view key, std::string const& held,
                                         std::string const& usedInstead) {
    if (!warned_.emplace(kind, std::string(key)).second) {
        return;
    }
    const char* type = kind == kKindInteger ? "a whole number" : kind == kKindFloat ? "a number" : "a text";
    std::string name(key);
    eng::log("STORE: %s in %s holds %s, not %s; the game uses %s instead", name.c_str(), path_.c_str(), held.c_str(),
             type, usedInstead.c_str());
    StoreReport report;
    report.kind = StoreReport::Kind::UnreadableValue;
    report.path = path_;
    report.key = name;
    report.reason = held;
    postStoreReport(std::move(report));
}

SqliteSettingsStore::Value const* SqliteSettingsStore::findUnsaved(int kind, std::string_view key) const {
    // Parked values are newer than the file and win, except while reading again, when the file's
    // own value is wanted. The pointer holds until unsaved_ changes.
    if (unsaved_.empty() || rereading_) {
        return nullptr;
    }
    auto it = unsaved_.find(std::pair<int, std::string_view>(kind, key));
    return it != unsaved_.end() ? &it->second : nullptr;
}

bool SqliteSettingsStore::readWhole(std::string_view key, int64_t* value, std::string const& usedInstead) {
    readFailed_ = false;
    if (Value const* unsaved = findUnsaved(kKindInteger, key)) {
        *value = std::get<int64_t>(*unsaved);
        return true;
    }
    if (!findValue(kKindInteger, key)) {
        return false;
    }
    sqlite3_stmt* row = read_.get();
    // Whole numbers, however they were stored: 69300, 69300.0, '69300'.
    bool exact = false;
    // 69300.5, a blob or the text "12 coins" gives no exact whole number and so the caller's
    // default with a warning. The text "1e3" passes: it parses as a double, 1000.0, which fits.
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_INTEGER:
        *value = sqlite3_column_int64(row, 0);
        exact = true;
        break;
    case SQLITE_FLOAT: {
        double number = sqlite3_column_double(row, 0);
        exact = fitsInt64(number);
        *value = exact ? static_cast<int64_t>(number) : 0;
        break;
    }
    case SQLITE_TEXT: {
        bool whole = false;
        long long wholeValue = 0;
        double number = 0;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        if (parseNumber(text, sqlite3_column_bytes(row, 0), &number, &whole, &wholeValue)) {
            exact = whole || fitsInt64(number);
            *value = whole ? wholeValue : exact ? static_cast<int64_t>(number) : 0;
        }
        break;
    }
    default:
        break;
    }
    if (!exact) {
        warnUnreadable(kKindInteger, key, describeReadValue(), usedInstead);
    }
    finishRead();
    return exact;
}

int SqliteSettingsStore::getIntegerForKey(std::string_view key, int defaultValue) {
    int64_t value = 0;
    if (!readWhole(key, &value, std::to_string(defaultValue))) {
        // Noted only when the read failed; a missing key or an unusable value is a final answer.
        noteIfUnread(Getter::Integer, key, int64_t{defaultValue});
        return defaultValue;
    }
    // A wider value is a 64-bit one of the same key (read through getInteger64ForKey).
    if (value < INT_MIN || value > INT_MAX) {
        return defaultValue;
    }
    return static_cast<int>(value);
}

int64_t SqliteSettingsStore::getInteger64ForKey(std::string_view key, int64_t defaultValue) {
    int64_t value = 0;
    if (!readWhole(key, &value, std::to_string(defaultValue))) {
        noteIfUnread(Getter::Integer64, key, defaultValue);
        return defaultValue;
    }
    return value;
}

float SqliteSettingsStore::getFloatForKey(std::string_view key, float defaultValue) {
    if (Value const* unsaved = findUnsaved(kKindFloat, key)) {
        return static_cast<float>(std::get<double>(*unsaved));
    }
    if (!findValue(kKindFloat, key)) {
        noteIfUnread(Getter::Float, key, static_cast<double>(defaultValue));
        return defaultValue;
    }
    sqlite3_stmt* row = read_.get();
    bool exact = false;
    double number = 0;
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_FLOAT:
        number = sqlite3_column_double(row, 0);
        // 1e300 is too large for a float and would turn infinite, so it counts as unreadable.
        exact = std::isfinite(static_cast<float>(number));
        break;
    case SQLITE_INTEGER: {
        // Whole numbers a float holds exactly.
        sqlite3_int64 value = sqlite3_column_int64(row, 0);
        number = static_cast<double>(value);
        // Below 2^53 the step from integer to double is exact; the second test asks whether the
        // float keeps it. 16777216 passes, while 16777217 would come out as 16777216 and is
        // refused.
        exact = std::fabs(number) < 9007199254740992.0 && static_cast<double>(static_cast<float>(number)) == number;
        break;
    }
    case SQLITE_TEXT: {
        bool whole = false;
        long long wholeValue = 0;
        const char* text = reinterpret_cast<const char*>(sqlite3_column_text(row, 0));
        exact = parseNumber(text, sqlite3_column_bytes(row, 0), &number, &whole, &wholeValue) &&
                std::isfinite(static_cast<float>(number));
        break;
    }
    default:
        break;
    }
    float result = defaultValue;
    if (exact) {
        result = static_cast<float>(number);
    } else {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", static_cast<double>(defaultValue));
        warnUnreadable(kKindFloat, key, describeReadValue(), shown);
    }
    finishRead();
    return result;
}

std::string SqliteSettingsStore::getStringForKey(std::string_view key, std::string_view defaultValue) {
    if (Value const* unsaved = findUnsaved(kKindString, key)) {
        return std::get<std::string>(*unsaved);
    }
    if (!findValue(kKindString, key)) {
        noteIfUnread(Getter::String, key, std::string(defaultValue));
        return std::string(defaultValue);
    }
    sqlite3_stmt* row = read_.get();
    std::string result(defaultValue);
    switch (sqlite3_column_type(row, 0)) {
    case SQLITE_TEXT:
    case SQLITE_BLOB: {
        // Bytes are the text itself, whichever way they were stored.
        const void* bytes = sqlite3_column_type(row, 0) == SQLITE_TEXT ? sqlite3_column_text(row, 0)
                                                                        : sqlite3_column_blob(row, 0);
        int length = sqlite3_column_bytes(row, 0);
        result.assign(static_cast<const char*>(bytes), static_cast<size_t>(length));
        break;
    }
    case SQLITE_INTEGER:
        result = std::to_string(sqlite3_column_int64(row, 0));
        break;
    // A stored 42 reads as "42", but a stored 2.5 lands here and gives the default.
    default:
        warnUnreadable(kKindString, key, describeReadValue(), "'" + std::string(defaultValue) + "'");
        break;
    }
    finishRead();
    return result;
}

// ---- Writing ---------------------------------------------------------------------

int SqliteSettingsStore::stepWrite(int kind, std::string_view key, Value const& value) {
    sqlite3_stmt* statement = write_.get();
    sqlite3_bind_int(statement, 1, kind);
    sqlite3_bind_text(statement, 2, key.data(), static_cast<int>(key.size()), SQLITE_TRANSIENT);
    if (auto const* whole = std::get_if<int64_t>(&value)) {
        sqlite3_bind_int64(statement, 3, *whole);
    } else if (auto const* real = std::get_if<double>(&value)) {
        sqlite3_bind_double(statement, 3, *real);
    } else {
        auto const& text = std::get<std::string>(value);
        sqlite3_bind_text(statement, 3, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
    }
    int rc = sqlite3_step(statement);
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// A value takes one of five ways: it is dropped while mustReload_ is up, parked while the file
// cannot be read, written inside the running SQLite transaction, written by itself when nothing
// waits, or added to unsaved_. The last one retries the whole queue unless a transaction is open.
void SqliteSettingsStore::write(int kind, std::string_view key, Value value) {
    if (mustReload_) {
        // Built on what the game held before it read the save again.
        if (!droppedReported_) {
            droppedReported_ = true;
            std::string name(key);
            eng::log("STORE: %s is not saved: the game reads its values from %s again first", name.c_str(),
                     path_.c_str());
        }
        return;
    }
    if (!readable_) {
        unsaved_.insert_or_assign(UnsavedKey{kind, std::string(key)}, std::move(value));
        return;
    }
    if (sqliteTransaction_) {
        int rc = stepWrite(kind, key, value);
        // Kept beside the file write because a rollback undoes the rows;
        // rollBackSqliteTransaction() puts these copies into unsaved_. The value goes in before
        // `rc` is checked, so the one that failed is kept as well.
        transactionWrites_.emplace_back(UnsavedKey{kind, std::string(key)}, std::move(value));
        if (rc != SQLITE_OK) {
            // The rest of the transaction waits with its start for the commit.
            abandonSqliteTransaction(rc);
        }
        return;
    }
    // With older values waiting, a direct write would reach the file ahead of them, although they
    // may belong together.
    if (unsaved_.empty() && writable_ && transactionDepth_ == 0) {
        int rc = stepWrite(kind, key, value);
        if (rc == SQLITE_OK) {
            changesCommitted();
            return;
        }
        unsaved_.insert_or_assign(UnsavedKey{kind, std::string(key)}, std::move(value));
        noteWriteFailure(rc);
        return;
    }
    auto it = unsaved_.find(std::pair<int, std::string_view>(kind, key));
    if (it != unsaved_.end()) {
        // Only the latest value of a key waits: 900 and then 850 leaves 850.
        it->second = std::move(value);
    } else {
        unsaved_.emplace(UnsavedKey{kind, std::string(key)}, std::move(value));
    }
    // Inside a transaction the commit saves them all.
    if (transactionDepth_ == 0) {
        saveUnsaved();
    }
}

void SqliteSettingsStore::abandonSqliteTransaction(int rc) {
    // sqliteTransaction_ is false after this, so the later writes of the transaction queue in
    // unsaved_ and commitTransaction() saves the lot through saveUnsaved().
    rollBackSqliteTransaction();
    noteWriteFailure(rc);
}

void SqliteSettingsStore::rollBackSqliteTransaction() {
    // SQLite ends a transaction by itself after some errors, such as a full disk; autocommit is
    // then back on and a ROLLBACK would fail.
    if (sqlite3_get_autocommit(db_) == 0) {
        runStatement(db_, "ROLLBACK");
    }
    sqliteTransaction_ = false;
    // The writes are walked in their order, so the last one of a key wins, also over a value that
    // waited before.
    for (auto& [key, value] : transactionWrites_) {
        unsaved_.insert_or_assign(std::move(key), std::move(value));
    }
    transactionWrites_.clear();
}

bool SqliteSettingsStore::saveUnsaved() {
    if (unsaved_.empty()) {
        return true;
    }
    if (!readable_) {
        return false; // values that may rest on a failed read wait for it
    }
    if (!writable_ && !reopenForWriting()) {
        noteWriteFailure(SQLITE_READONLY);
        return false;
    }
    // All of them or none: they may belong together (a debit and its round).
    bool single = unsaved_.size() == 1;
    // A single value commits by itself and needs no BEGIN. Two or more share one transaction: a
    // failure at the second value rolls the first back and leaves both in unsaved_.
    int rc = single ? SQLITE_OK : runStatement(db_, "BEGIN IMMEDIATE");
    for (auto it = unsaved_.begin(); rc == SQLITE_OK && it != unsaved_.end(); ++it) {
        rc = stepWrite(it->first.kind, it->first.key, it->second);
    }
    if (!single && rc == SQLITE_OK) {
        rc = runStatement(db_, "COMMIT");
    }
    if (rc != SQLITE_OK) {
        if (sqlite3_get_autocommit(db_) == 0) {
            runStatement(db_, "ROLLBACK");
        }
        noteWriteFailure(rc);
        return false;
    }
    // Emptied after success alone: the error paths above return with every value still waiting.
    unsaved_.clear();
    noteSaved();
    changesCommitted();
    return true;
}

bool SqliteSettingsStore::reopenForWriting() {
    // open() runs the full integrity check, and this can be called on every change while saving
    // fails, so the permissions are asked first.
    if (!retryOpen_ || !mayWrite(path_)) {
        return false;
    }
    auto fresh = open(path_);
    if (!fresh) {
        return false;
    }
    swapConnection(*fresh);
    eng::log("STORE: %s can be written again", path_.c_str());
    return true;
}

void SqliteSettingsStore::noteWriteFailure(int rc) {
    // One report for a spell of failures: failing_ stays up until noteSaved().
    // openSettingsStoreFile() raises it itself where it has already told that nothing is saved.
    if (failing_) {
        return;
    }
    failing_ = true;
    std::string reason = (rc & 0xff) == SQLITE_CORRUPT || (rc & 0xff) == SQLITE_NOTADB
                             ? std::string("it is damaged")
                             : accessReason(path_, rc, db_ ? sqlite3_system_errno(db_) : 0);
    eng::log("STORE: cannot save to %s: %s (%s); the game keeps the changes and tries again on every change",
             path_.c_str(), reason.c_str(), sqlite3_errstr(rc));
    StoreReport report;
    report.kind = StoreReport::Kind::SaveFailed;
    report.path = path_;
    report.reason = reason;
    postStoreReport(std::move(report));
}

void SqliteSettingsStore::noteSaved() {
    if (!failing_) {
        return;
    }
    failing_ = false;
    eng::log("STORE: the game is saved to %s again", path_.c_str());
    StoreReport report;
    report.kind = StoreReport::Kind::SavingAgain;
    report.path = path_;
    postStoreReport(std::move(report));
}

void SqliteSettingsStore::setIntegerForKey(std::string_view key, int value) {
    write(kKindInteger, key, int64_t{value});
}

void SqliteSettingsStore::setInteger64ForKey(std::string_view key, int64_t value) { write(kKindInteger, key, value); }

void SqliteSettingsStore::setFloatForKey(std::string_view key, float value) {
    // SQLite holds no NaN (it would be a NULL the table refuses): the file keeps what it had.
    if (std::isnan(value)) {
        if (!warned_.emplace(0, std::string(key)).second) {
            return;
        }
        std::string name(key);
        eng::log("STORE: %s is not a number; it is not saved", name.c_str());
        return;
    }
    write(kKindFloat, key, static_cast<double>(value));
}

void SqliteSettingsStore::setStringForKey(std::string_view key, std::string_view value) {
    write(kKindString, key, std::string(value));
}

void SqliteSettingsStore::beginTransaction() {
    if (transactionDepth_++ > 0) {
        return;
    }
    // What waited before it, should a read inside it fail.
    unsavedAtBegin_ = unsaved_;
    // With values waiting (or no file to write or read) the writes join them,
    // and the commit saves everything in one SQLite transaction.
    if (!writable_ || !unsaved_.empty() || !readable_ || mustReload_) {
        return;
    }
    int rc = sqlite3_step(begin_.get());
    sqlite3_reset(begin_.get());
    // When BEGIN fails, for example on a busy file, sqliteTransaction_ stays false: the writes
    // gather in unsaved_ and commitTransaction() saves them together.
    if (rc == SQLITE_DONE) {
        sqliteTransaction_ = true;
    } else {
        reportFailure("a transaction's begin");
    }
}

bool SqliteSettingsStore::commitTransaction() {
    // An unmatched commit and an inner one both answer true; whether the values were saved is
    // known at the outermost commit.
    if (transactionDepth_ == 0 || --transactionDepth_ > 0) {
        return true;
    }
    bool committed = true;
    unsavedAtBegin_.clear();
    // A transaction that met a failed read was rolled back into unsaved_. When reading works
    // again, sqliteTransaction_ is false and the last branch saves what is left.
    if (!readable_ && !recoverReading()) {
        committed = false;
    } else if (sqliteTransaction_) {
        int rc = sqlite3_step(commit_.get());
        sqlite3_reset(commit_.get());
        if (rc == SQLITE_DONE) {
            sqliteTransaction_ = false;
            transactionWrites_.clear();
            changesCommitted();
        } else {
            reportFailure("a transaction's commit");
            // The values go to unsaved_ and are tried again with the next write or flush, although
            // this commit answers false.
            abandonSqliteTransaction(rc);
            committed = false;
        }
    } else if (!unsaved_.empty()) {
        committed = saveUnsaved();
    }
    if (flushAfterCommit_) {
        // Lowered first, since flush() now runs at depth 0 and does its work. `committed` keeps
        // the answer of the commit itself.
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
    // A flush is another chance for what could not be read or saved.
    if (!recoverReading()) {
        return;
    }
    saveUnsaved();
    // saveUnsaved()'s answer is not needed: values still waiting show that it failed, and a
    // checkpoint would not cover them.
    if (!writable_ || !unsaved_.empty()) {
        return;
    }
    // With synchronous=NORMAL a checkpoint syncs the log, copies it in and syncs the database.
    int rc;
    while ((rc = sqlite3_step(checkpoint_.get())) == SQLITE_ROW) {
    }
    if (rc != SQLITE_DONE) {
        reportFailure("a flush");
    } else {
        changesCommitted();
    }
    sqlite3_reset(checkpoint_.get());
}

// ---- Start-up ----------------------------------------------------------------------

std::unique_ptr<SettingsStore> openSettingsStoreFile(std::string const& path) {
    using OpenError = SqliteSettingsStore::OpenError;
    std::string reason;
    // Starts at Access because a failure of makePrivateFolders() sets a reason but no kind; the
    // file is then handled as one that cannot be written.
    OpenError failure = OpenError::Access;

    if (makePrivateFolders(fs::path(path).parent_path().string(), &reason)) {
        if (auto store = SqliteSettingsStore::open(path, &failure, &reason)) {
            return store;
        }
    }
    if (failure == OpenError::Damaged) {
        std::string movedTo;
        StoreReport report;
        report.kind = StoreReport::Kind::Damaged;
        report.path = path;
        report.reason = reason;
        // The report goes out in both cases, with movedTo filled only after a move. Should the
        // fresh file fail to open too, `failure` and `reason` tell of that second try and the code
        // below carries on with them.
        if (moveAside(path, &movedTo)) {
            eng::log("STORE: the settings file %s could not be read (%s); it was kept as %s and the game starts from "
                     "defaults",
                     path.c_str(), reason.c_str(), movedTo.c_str());
            report.movedTo = movedTo;
            postStoreReport(report);
            if (auto store = SqliteSettingsStore::open(path, &failure, &reason)) {
                return store;
            }
        } else {
            eng::log("STORE: the settings file %s is damaged (%s) and cannot be moved aside; this game is not saved",
                     path.c_str(), reason.c_str());
            postStoreReport(report);
            // A store without a connection, which plays from defaults. failing_ is raised because
            // the report has already told of the trouble.
            auto store = std::unique_ptr<SqliteSettingsStore>(new SqliteSettingsStore(nullptr, path));
            store->failing_ = true;
            return store;
        }
    }

    // Not damaged: the file stays exactly where and as it is.
    bool exists = mayExist(path);
    std::unique_ptr<SqliteSettingsStore> store;
    OpenError readFailure = OpenError::None;
    if (exists) {
        store = SqliteSettingsStore::openForReading(path, &readFailure);
    }
    // A file held by another program is neither damaged nor a new game: the
    // game waits for its values and saves nothing until it can read them.
    if (!store && (failure == OpenError::Busy || readFailure == OpenError::Busy)) {
        store.reset(new SqliteSettingsStore(nullptr, path));
        // With no connection and readable_ false, each lookup in the file is noted as failed;
        // flush(), a commit or retryReading() later opens the file through recoverReading().
        store->readable_ = false;
        store->readProblem_ = "another program is using it";
        eng::log("STORE: cannot read %s: another program is using it; nothing is saved until it can be read",
                 path.c_str());
        StoreReport report;
        report.kind = StoreReport::Kind::NotReadable;
        report.path = path;
        report.reason = store->readProblem_;
        postStoreReport(std::move(report));
        return store;
    }
    // Its values are kept when it can be read; a new game is as good as a save
    // that does not exist yet. A save that cannot be read is never written over.
    bool valuesKept = store != nullptr || !exists;
    if (!store) {
        store.reset(new SqliteSettingsStore(nullptr, path));
    }
    // Trying again is for causes that can pass, not for Newer or Damaged. With unread values it
    // stays off, or a later write could lay defaults over them.
    store->retryOpen_ = (failure == OpenError::Access || failure == OpenError::Busy) && valuesKept;
    // The CannotSave report below tells the player, so noteWriteFailure() keeps quiet, and the
    // first save that works brings SavingAgain.
    store->failing_ = true;
    if (failure == OpenError::Busy) {
        reason = "another program is using it";
    }
    eng::log("STORE: cannot save to %s: %s; %s", path.c_str(), reason.c_str(),
             !valuesKept             ? "the game starts from defaults and leaves the file as it is"
             : store->retryOpen_     ? "the game plays on and tries again on every change"
                                     : "the game plays on with its values without saving");
    StoreReport report;
    report.kind = StoreReport::Kind::CannotSave;
    report.path = path;
    report.reason = reason;
    report.valuesKept = valuesKept;
    postStoreReport(std::move(report));
    return store;
}

} // namespace eng
