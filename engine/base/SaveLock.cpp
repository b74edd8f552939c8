/*
 * Takes the lock in three steps, any of which can end the attempt: make the folder, open the lock
 * file, flock it without waiting. The returned object carries the outcome. Its descriptor is set
 * only while the lock is held, and that is how release() knows whether there is a file to close.
 */
#include "engine/base/SaveLock.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>    // open()
#include <filesystem>
#include <sys/file.h> // flock()
#include <unistd.h>   // close()
#include <utility>

#include "engine/base/SettingsStorePaths.h" // makePrivateFolders()

namespace eng {

std::string SaveLock::lockFilePath(std::string const& folder) { return folder + "/settings.sqlite.lock"; }

SaveLock SaveLock::acquire(std::string const& folder) {
    // Starts out as Failed, so the early returns below need only a reason.
    SaveLock lock;
    lock.path_ = lockFilePath(folder);
    std::string problem;
    if (!makePrivateFolders(folder, &problem)) {
        lock.reason_ = problem;
        return lock;
    }
    int fd = -1;
    // A signal may interrupt the call; EINTR means try again, not failure.
    do {
        fd = ::open(lock.path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        lock.reason_ = std::strerror(errno);
        return lock;
    }
    int status = -1;
    do {
        status = ::flock(fd, LOCK_EX | LOCK_NB);
    } while (status != 0 && errno == EINTR);
    if (status != 0) {
        // Saved first, because close() may overwrite errno.
        int const why = errno;
        ::close(fd);
        if (why == EWOULDBLOCK) {
            lock.state_ = State::InUse;
        } else {
            lock.reason_ = std::strerror(why);
        }
        return lock;
    }
    lock.fd_ = fd;
    lock.state_ = State::Held;
    return lock;
}

// The source is left with -1, so its destructor closes nothing and the lock keeps a single owner.
SaveLock::SaveLock(SaveLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)), state_(std::exchange(other.state_, State::Failed)),
      path_(std::move(other.path_)), reason_(std::move(other.reason_)) {}

SaveLock& SaveLock::operator=(SaveLock&& other) noexcept {
    if (this != &other) {
        // Closes a descriptor already held here, which the next line would otherwise overwrite and
        // leak.
        release();
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Failed);
        path_ = std::move(other.path_);
        reason_ = std::move(other.reason_);
    }
    return *this;
}

SaveLock::~SaveLock() { release(); }

void SaveLock::release() {
    if (fd_ >= 0) {
        ::close(fd_); // closing the only descriptor drops the flock
        fd_ = -1;
        state_ = State::Failed;
        reason_ = "released";
    }
}

} // namespace eng
