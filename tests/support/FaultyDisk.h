// A disk that fails on purpose, for tests of a save that cannot be read.
//
// While a FaultyDisk lives it is SQLite's default file system: every file goes
// to the real one ("unix"), with two differences:
// - it offers no shared memory, so a save on it keeps a rollback journal
//   instead of a write-ahead log (as on a disk that cannot map memory), and
//   another connection's exclusive lock then stops its reads;
// - failReads(code) makes every read of a main database file answer `code`
//   (SQLITE_IOERR_READ: the disk cannot read it) until failReads(SQLITE_OK).
// Connections that must not see the faults (the test's own, "another
// program") open with the "unix" file system by name.
#pragma once

#include <sqlite3.h>

#include <atomic>
#include <cstring>

class FaultyDisk {
public:
    FaultyDisk() {
        real_ = sqlite3_vfs_find("unix");
        if (real_ == nullptr) {
            return;
        }
        vfs_ = *real_;
        vfs_.pNext = nullptr;
        vfs_.zName = "faulty-disk";
        vfs_.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
        vfs_.xOpen = &FaultyDisk::open;
        vfs_.pAppData = this;
        instance() = this;
        sqlite3_vfs_register(&vfs_, 1);
    }
    ~FaultyDisk() {
        if (real_ != nullptr) {
            sqlite3_vfs_unregister(&vfs_);
            sqlite3_vfs_register(real_, 1);
        }
        instance() = nullptr;
    }
    FaultyDisk(FaultyDisk const&) = delete;
    FaultyDisk& operator=(FaultyDisk const&) = delete;

    bool ok() const { return real_ != nullptr; }
    void failReads(int code) { failReadsWith_ = code; }

private:
    struct File {
        sqlite3_file base;
        sqlite3_file* real; // right behind this struct
        bool mainDatabase;
    };

    static FaultyDisk*& instance() {
        static FaultyDisk* disk = nullptr;
        return disk;
    }
    static sqlite3_file* real(sqlite3_file* file) { return reinterpret_cast<File*>(file)->real; }

    static int open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
        auto* disk = static_cast<FaultyDisk*>(vfs->pAppData);
        auto* ours = reinterpret_cast<File*>(file);
        ours->real = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(File));
        ours->mainDatabase = (flags & SQLITE_OPEN_MAIN_DB) != 0;
        ours->base.pMethods = nullptr;
        int rc = disk->real_->xOpen(disk->real_, name, ours->real, flags, outFlags);
        if (ours->real->pMethods != nullptr) {
            ours->base.pMethods = &kMethods;
        }
        return rc;
    }

    static int close(sqlite3_file* f) { return real(f)->pMethods->xClose(real(f)); }
    static int read(sqlite3_file* f, void* into, int amount, sqlite3_int64 offset) {
        FaultyDisk* disk = instance();
        int const fault = disk != nullptr ? disk->failReadsWith_.load() : SQLITE_OK;
        if (fault != SQLITE_OK && reinterpret_cast<File*>(f)->mainDatabase) {
            return fault;
        }
        return real(f)->pMethods->xRead(real(f), into, amount, offset);
    }
    static int write(sqlite3_file* f, const void* from, int amount, sqlite3_int64 offset) {
        return real(f)->pMethods->xWrite(real(f), from, amount, offset);
    }
    static int truncate(sqlite3_file* f, sqlite3_int64 size) { return real(f)->pMethods->xTruncate(real(f), size); }
    static int sync(sqlite3_file* f, int flags) { return real(f)->pMethods->xSync(real(f), flags); }
    static int fileSize(sqlite3_file* f, sqlite3_int64* size) { return real(f)->pMethods->xFileSize(real(f), size); }
    static int lock(sqlite3_file* f, int level) { return real(f)->pMethods->xLock(real(f), level); }
    static int unlock(sqlite3_file* f, int level) { return real(f)->pMethods->xUnlock(real(f), level); }
    static int checkReserved(sqlite3_file* f, int* out) { return real(f)->pMethods->xCheckReservedLock(real(f), out); }
    static int control(sqlite3_file* f, int op, void* arg) { return real(f)->pMethods->xFileControl(real(f), op, arg); }
    static int sectorSize(sqlite3_file* f) { return real(f)->pMethods->xSectorSize(real(f)); }
    static int device(sqlite3_file* f) { return real(f)->pMethods->xDeviceCharacteristics(real(f)); }

    // Version 1: no shared memory, so no write-ahead log.
    static constexpr sqlite3_io_methods kMethods = {
        1,       &close,   &read,    &write,   &truncate, &sync,    &fileSize, &lock,  &unlock, &checkReserved,
        &control, &sectorSize, &device, nullptr, nullptr,  nullptr,  nullptr,   nullptr, nullptr};

    sqlite3_vfs* real_ = nullptr;
    sqlite3_vfs vfs_{};
    std::atomic<int> failReadsWith_{SQLITE_OK};
};
