// One game per save: an exclusive lock on a small file beside the settings file.
//
// The lock is flock(2) on "<folder>/settings.sqlite.lock", taken without waiting.
// The kernel drops it when the holder's file is closed or the process ends in any
// way (a SIGKILL included), so a game that died never leaves its save locked. The
// lock file itself holds nothing and is never removed; its descriptor is closed on
// exec, so a program the game starts (a browser for a link) does not inherit it.
#pragma once

#include <string>

namespace eng {

class SaveLock {
public:
    enum class State {
        Held,   // this process holds the save
        InUse,  // another process holds it
        Failed, // the lock file cannot be made or locked (a read-only folder)
    };

    // Tries to lock the save in `folder` (creating the folder if it is missing).
    static SaveLock acquire(std::string const& folder);

    SaveLock() = default;
    SaveLock(SaveLock&& other) noexcept;
    SaveLock& operator=(SaveLock&& other) noexcept;
    SaveLock(SaveLock const&) = delete;
    SaveLock& operator=(SaveLock const&) = delete;
    ~SaveLock();

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    std::string const& path() const { return path_; }
    // Why Failed (the system's message); empty otherwise.
    std::string const& reason() const { return reason_; }

    // Lets go of the lock now (also done by the destructor).
    void release();

    // The lock file's path for the save in `folder`.
    static std::string lockFilePath(std::string const& folder);

private:
    int fd_ = -1;
    State state_ = State::Failed;
    std::string path_;
    std::string reason_;
};

} // namespace eng
