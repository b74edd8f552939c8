/*
 * Copies the integers, floats and strings of a settings database into a fresh MemorySettingsStore
 * through a read-only connection. One SELECT walks the table, and the kind of a row picks the
 * setter that takes its value. The store is handed over once the walk has reached its end; an
 * error on the way gives nullptr and a reason instead of a partial copy.
 */
#include "engine/base/SettingsSnapshot.h"

#include <sqlite3.h>

#include "engine/base/SettingsStoreSqlite.h"

namespace eng {
namespace {

struct Closer {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

} // namespace

std::unique_ptr<MemorySettingsStore> readSettingsSnapshot(std::string const& path, std::string* error) {
    auto fail = [error](std::string const& why) {
        if (error != nullptr) {
            *error = why;
        }
        return std::unique_ptr<MemorySettingsStore>();
    };
    sqlite3* raw = nullptr;
    int const opened = sqlite3_open_v2(path.c_str(), &raw, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the result is checked, because a failed open may still leave a handle to close.
    // `statement` is declared later and so finalized first: sqlite3_close() refuses while a
    // statement is open.
    std::unique_ptr<sqlite3, Closer> db(raw);
    if (opened != SQLITE_OK) {
        return fail(raw != nullptr ? sqlite3_errmsg(raw) : sqlite3_errstr(opened));
    }
    sqlite3_busy_timeout(db.get(), 2000); // the other game may be committing
    sqlite3_stmt* rawStatement = nullptr;
    if (sqlite3_prepare_v2(db.get(), "SELECT kind, key, value FROM settings", -1, &rawStatement, nullptr) !=
        SQLITE_OK) {
        return fail(sqlite3_errmsg(db.get()));
    }
    std::unique_ptr<sqlite3_stmt, Closer> statement(rawStatement);
    auto store = std::make_unique<MemorySettingsStore>();
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(statement.get())) == SQLITE_ROW) {
        auto const* key = reinterpret_cast<char const*>(sqlite3_column_text(statement.get(), 1));
        if (key == nullptr) {
            continue;
        }
        switch (sqlite3_column_int(statement.get(), 0)) {
        case SqliteSettingsStore::kKindInteger:
            store->setInteger64ForKey(key, sqlite3_column_int64(statement.get(), 2));
            break;
        case SqliteSettingsStore::kKindFloat:
            store->setFloatForKey(key, static_cast<float>(sqlite3_column_double(statement.get(), 2)));
            break;
        case SqliteSettingsStore::kKindString: {
            auto const* text = reinterpret_cast<char const*>(sqlite3_column_text(statement.get(), 2));
            store->setStringForKey(key, text != nullptr ? text : "");
            break;
        }
        default: break; // a kind of a later version: not ours to read
        }
    }
    // The loop ends on an error as well as after the last row; only SQLITE_DONE means the copy is
    // whole.
    if (step != SQLITE_DONE) {
        return fail(sqlite3_errmsg(db.get()));
    }
    return store;
}

} // namespace eng
