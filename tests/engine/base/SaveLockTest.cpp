// One game per save: the lock beside the save file, within one process and
// between processes, and that a killed holder's lock is gone at once.
#include <gtest/gtest.h>

#include <csignal>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/base/SaveLock.h"
#include "tests/support/TempDir.h"

namespace {

using eng::SaveLock;

TEST(SaveLock, SecondHolderIsRefusedUntilTheFirstLetsGo) {
    TempDir dir;
    std::string const folder = (dir.path() / "save").string(); // made by acquire()
    SaveLock first = SaveLock::acquire(folder);
    ASSERT_EQ(first.state(), SaveLock::State::Held) << first.reason();
    EXPECT_EQ(first.path(), folder + "/settings.sqlite.lock");

    // The refused SaveLock is a temporary that dies at the end of the statement. Its destructor
    // must not free the lock that `first` holds, or the next attempts would succeed.
    EXPECT_EQ(SaveLock::acquire(folder).state(), SaveLock::State::InUse);
    SaveLock moved = std::move(first); // moving keeps the one lock
    EXPECT_FALSE(first.held());
    EXPECT_EQ(SaveLock::acquire(folder).state(), SaveLock::State::InUse);

    moved.release();
    EXPECT_EQ(SaveLock::acquire(folder).state(), SaveLock::State::Held);
}

TEST(SaveLock, OtherFoldersAreNotLocked) {
    TempDir dir;
    SaveLock a = SaveLock::acquire((dir.path() / "a").string());
    SaveLock b = SaveLock::acquire((dir.path() / "b").string());
    EXPECT_TRUE(a.held());
    EXPECT_TRUE(b.held());
}

TEST(SaveLock, AFolderThatCannotBeMadeFailsWithAReason) {
    TempDir dir;
    // A plain file where a parent folder is needed stops even root, whom folder permissions would
    // not.
    std::ofstream((dir.path() / "file").string()) << "not a folder";
    SaveLock lock = SaveLock::acquire((dir.path() / "file" / "save").string());
    EXPECT_EQ(lock.state(), SaveLock::State::Failed);
    EXPECT_FALSE(lock.reason().empty());
}

TEST(SaveLock, AnotherProcessHoldsItUntilItIsKilled) {
    TempDir dir;
    std::string const folder = dir.path().string();
    // The child reports through this pipe once it has tried the lock; without it the parent could
    // get there first.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t const child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        SaveLock lock = SaveLock::acquire(folder);
        char const answer = lock.held() ? 'y' : 'n';
        (void)!write(ready[1], &answer, 1);
        // Staying here keeps `lock` alive and the child out of the test runner, so the kill ends
        // the hold without any destructor.
        for (;;) {
            pause(); // until killed
        }
    }
    // With the parent's write end closed, a child that dies without answering makes read() return
    // 0 instead of blocking.
    close(ready[1]);
    char answer = 0;
    ASSERT_EQ(read(ready[0], &answer, 1), 1);
    close(ready[0]);
    EXPECT_EQ(answer, 'y');
    EXPECT_EQ(SaveLock::acquire(folder).state(), SaveLock::State::InUse);

    ASSERT_EQ(kill(child, SIGKILL), 0);
    int status = 0;
    // kill() merely sends the signal; the wait makes sure that the holder is gone before the lock
    // is tried again.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(SaveLock::acquire(folder).state(), SaveLock::State::Held); // no waiting, no stale lock
}

} // namespace
