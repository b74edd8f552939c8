// VACUUM INTO on a connection of its own.
#include "engine/base/SettingsBackup.h"

#include <sqlite3.h>

#include <filesystem>
#include <system_error>

#include "engine/base/Log.h"

namespace eng {

std::string backUpSettingsFile(std::string const& from, std::string const& to) {
    std::error_code error;
    // Even an empty file at `to` is refused here, although VACUUM INTO would fill one. If the
    // check itself fails, exists() answers false and the copy is tried.
    if (std::filesystem::exists(to, error)) {
        log("STORE: no copy of %s made: %s already exists", from.c_str(), to.c_str());
        return "the copy's file already exists";
    }
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(from.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    std::string reason;
    if (rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, 2000);
        sqlite3_stmt* statement = nullptr;
        rc = sqlite3_prepare_v2(db, "VACUUM INTO ?1", -1, &statement, nullptr);
        if (rc == SQLITE_OK) {
            sqlite3_bind_text(statement, 1, to.c_str(), -1, SQLITE_TRANSIENT);
            rc = sqlite3_step(statement);
            if (rc == SQLITE_DONE) {
                rc = SQLITE_OK;
            }
        }
        // The reason is copied while the connection is open, since sqlite3_errmsg() points into
        // it. A failed prepare ends up here too, with `statement` null, which sqlite3_finalize()
        // ignores.
        if (rc != SQLITE_OK) {
            reason = sqlite3_errmsg(db);
        }
        sqlite3_finalize(statement);
    } else {
        reason = db != nullptr ? sqlite3_errmsg(db) : "it could not be opened";
    }
    // A failed open can still hand out a handle, so the close runs on both branches.
    sqlite3_close(db);
    if (!reason.empty()) {
        log("STORE: no copy of %s made in %s: %s", from.c_str(), to.c_str(), reason.c_str());
    }
    return reason;
}

} // namespace eng
