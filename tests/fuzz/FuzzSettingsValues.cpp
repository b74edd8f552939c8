// The settings store's value reader: rows of any type under any key, as an
// editor or another program could leave them in the save, read back through
// every getter of the SQLite store.
//
// The input is a list of rows: kind (1 byte: 1 integer, 2 float, 3 text, other
// values as they are), storage type (1 byte: integer, real, text, blob), key
// length (1 byte), key, value length (1 byte), value bytes (an integer or a
// real takes its 8 bytes from them).
#include <sqlite3.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/SettingsStoreSqlite.h"
#include "engine/base/StoreReports.h"
#include "tests/fuzz/FuzzSupport.h"

namespace {

std::string& savePath() {
    static std::string path;
    return path;
}

struct Row {
    int kind = 1;
    int type = 0;
    std::string key;
    std::string value;
};

std::vector<Row> rowsOf(uint8_t const* data, size_t size) {
    std::vector<Row> rows;
    size_t at = 0;
    auto byte = [&](uint8_t& out) {
        if (at >= size) return false;
        out = data[at++];
        return true;
    };
    while (rows.size() < 16) {
        uint8_t kind = 0, type = 0, keyLength = 0, valueLength = 0;
        if (!byte(kind) || !byte(type) || !byte(keyLength) || size - at < keyLength) break;
        Row row;
        row.kind = kind % 5;
        row.type = type % 4;
        row.key.assign(reinterpret_cast<char const*>(data + at), keyLength);
        at += keyLength;
        if (!byte(valueLength) || size - at < valueLength) break;
        row.value.assign(reinterpret_cast<char const*>(data + at), valueLength);
        at += valueLength;
        rows.push_back(std::move(row));
    }
    return rows;
}

sqlite3*& writer() {
    static sqlite3* db = nullptr;
    return db;
}

void writeRows(std::vector<Row> const& rows) {
    sqlite3* db = writer();
    sqlite3_exec(db, "BEGIN; DELETE FROM settings", nullptr, nullptr, nullptr);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db, "INSERT OR REPLACE INTO settings (kind, key, value) VALUES (?1, ?2, ?3)", -1, &insert,
                       nullptr);
    for (Row const& row : rows) {
        sqlite3_bind_int(insert, 1, row.kind);
        sqlite3_bind_text(insert, 2, row.key.data(), int(row.key.size()), SQLITE_TRANSIENT);
        char eight[8] = {};
        std::memcpy(eight, row.value.data(), std::min<size_t>(8, row.value.size()));
        switch (row.type) {
        case 0: {
            int64_t whole = 0;
            std::memcpy(&whole, eight, 8);
            sqlite3_bind_int64(insert, 3, whole);
            break;
        }
        case 1: {
            double real = 0;
            std::memcpy(&real, eight, 8);
            sqlite3_bind_double(insert, 3, real);
            break;
        }
        case 2: sqlite3_bind_text(insert, 3, row.value.data(), int(row.value.size()), SQLITE_TRANSIENT); break;
        default: sqlite3_bind_blob(insert, 3, row.value.data(), int(row.value.size()), SQLITE_TRANSIENT); break;
        }
        sqlite3_step(insert);
        sqlite3_reset(insert);
        sqlite3_clear_bindings(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

// The store stays open over many inputs (it is opened again now and then, so
// what it remembers of reported keys cannot grow without end); a second
// connection rewrites the rows before each input, as another program could.
std::unique_ptr<eng::SqliteSettingsStore>& store() {
    static std::unique_ptr<eng::SqliteSettingsStore> instance;
    return instance;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    silenceLog();
    std::filesystem::path base = std::filesystem::temp_directory_path();
    if (std::filesystem::is_directory("/dev/shm")) base = "/dev/shm";  // in memory: no disk syncs
    std::filesystem::path const folder = base / ("slotgame-fuzz-settings-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    savePath() = (folder / "settings.sqlite").string();
    store() = eng::SqliteSettingsStore::open(savePath());  // makes the table
    if (!store()) std::abort();
    if (sqlite3_open(savePath().c_str(), &writer()) != SQLITE_OK) std::abort();
    std::atexit([] {
        store().reset();
        sqlite3_close(writer());
        std::error_code ignored;
        std::filesystem::remove_all(std::filesystem::path(savePath()).parent_path(), ignored);
    });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    static unsigned inputs = 0;
    if (++inputs % 2000 == 0) {
        store().reset();
        store() = eng::SqliteSettingsStore::open(savePath());
        if (!store()) std::abort();  // the rows are values, not damage: the save must open
    }
    std::vector<Row> const rows = rowsOf(data, size);
    writeRows(rows);
    for (Row const& row : rows) {
        store()->getIntegerForKey(row.key, 7);
        store()->getInteger64ForKey(row.key, 7);
        store()->getFloatForKey(row.key, 0.5f);
        store()->getStringForKey(row.key, "default");
    }
    eng::takeStoreReports();
    return 0;
}
