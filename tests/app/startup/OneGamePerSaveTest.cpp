// One game per save, with the real program: a second slotgame on a save in use
// refuses (status 1, a console line and a dialog naming the folder) without
// touching the save, and a killed game's lock is gone at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

#include "engine/base/SaveLock.h"
#include "engine/sdl/ImageLoader.h"
#include "tests/support/RunProgram.h"
#include "tests/support/TempDir.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

using GameRun = ProgramRun;

GameRun runGame(std::string const& args) {
    return runProgram(std::string(SLOTGAME_PROGRAM) + " " + args + " 2>&1");
}

// A game left running headless on `folder` (a long run of frames); killed by the test.
pid_t startGame(std::string const& folder) {
    std::vector<std::string> args = {SLOTGAME_PROGRAM, "--headless", "--frames", "1000000", "--seed", "3",
                                     "--data-dir", folder};
    std::vector<char*> argv;
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

std::string contents(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the save with its bytes and time of change.
std::vector<std::pair<std::string, std::string>> snapshot(fs::path const& folder) {
    std::vector<std::pair<std::string, std::string>> files;
    for (auto const& entry : fs::directory_iterator(folder)) {
        std::string const name = entry.path().filename().string();
        if (name.rfind("settings.sqlite", 0) == 0 && name != "settings.sqlite.lock") {
            auto const changed = fs::last_write_time(entry.path()).time_since_epoch().count();
            files.emplace_back(name, contents(entry.path()) + "@" + std::to_string(changed));
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(OneGamePerSave, ASecondGameRefusesWithoutTouchingTheSave) {
    TempDir dir;
    fs::path const save = dir.path() / "save";
    fs::path const shots = dir.path() / "shots";
    // A save played once before.
    ASSERT_EQ(runGame("--headless --frames 30 --seed 1 --data-dir " + save.string()).status, 0);
    auto const before = snapshot(save);
    ASSERT_FALSE(before.empty());

    eng::SaveLock holder = eng::SaveLock::acquire(save.string()); // stands for a running game
    ASSERT_TRUE(holder.held());
    for (std::string const& mode : std::vector<std::string>{"--headless --frames 30", "--headless --screenshot-dir " + shots.string()}) {
        SCOPED_TRACE(mode);
        GameRun const second = runGame(mode + " --seed 1 --data-dir " + save.string());
        EXPECT_EQ(second.status, 1);
        EXPECT_NE(second.output.find("Another slotgame is playing the save in " + save.string()), std::string::npos)
            << second.output;
        EXPECT_EQ(snapshot(save), before);
    }
    // The dialog, drawn in the game's art: its purple panel, not the plain slate one.
    std::optional<eng::RgbaImage> shot = eng::loadImageFile((shots / "save-in-use.png").string());
    ASSERT_TRUE(shot.has_value());
    uint8_t const* panel = &shot->pixels[(size_t(shot->height) * 2 / 5 * size_t(shot->width) + size_t(shot->width) / 3) * 4];
    EXPECT_GT(int(panel[0]), int(panel[1]) + 20) << "r " << int(panel[0]) << " g " << int(panel[1]);

    holder.release();
    EXPECT_EQ(runGame("--headless --frames 30 --seed 1 --data-dir " + save.string()).status, 0);
}

TEST(OneGamePerSave, TwoGamesCannotBothPlayAndAKilledGamesLockIsGoneAtOnce) {
    TempDir dir;
    fs::path const save = dir.path() / "save";
    pid_t const first = startGame(save.string());
    ASSERT_GT(first, 0);
    // The save file appears once the first game holds the lock and has opened it.
    auto const deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!fs::exists(save / "settings.sqlite") && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(fs::exists(save / "settings.sqlite"));

    GameRun const second = runGame("--headless --frames 30 --data-dir " + save.string());
    EXPECT_EQ(second.status, 1) << second.output;

    ASSERT_EQ(kill(first, SIGKILL), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFSIGNALED(status)); // it was still playing
    GameRun const third = runGame("--headless --frames 30 --data-dir " + save.string());
    EXPECT_EQ(third.status, 0) << third.output;
}

} // namespace
