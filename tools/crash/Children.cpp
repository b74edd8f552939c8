/*
 * Runs the game as a child process and moves its files about. `spawnGame` returns at once, leaving
 * the caller free to kill the child before `waitFor` reaps it; `runGame` starts, waits and reads
 * in one call. Output goes to a file, so what a killed child wrote can still be read.
 */
#include "tools/crash/Children.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace crash {

namespace fs = std::filesystem;

Child spawnGame(std::string const& game, std::vector<std::string> args, fs::path const& output) {
    args.insert(args.begin(), game);
    std::vector<char*> argv;
    // The pointers lead into the strings of `args`, so it must not change from here until the
    // spawn.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND, 0644);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    Child child;
    child.output = output;
    if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        child.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

int waitFor(Child const& child) {
    int status = 0;
    while (waitpid(child.pid, &status, 0) < 0 && errno == EINTR) {
    }
    // A child ended by SIGKILL (9) gives 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Without the pid test, -1 would signal every process this user may signal. Call it before
// `waitFor`: a reaped pid may be reused.
bool killNow(Child const& child) { return child.pid > 0 && kill(child.pid, SIGKILL) == 0; }

Run runGame(std::string const& game, std::vector<std::string> const& args, fs::path const& output) {
    Child const child = spawnGame(game, args, output);
    if (child.pid < 0) {
        return {};
    }
    Run run;
    run.status = waitFor(child);
    run.output = readFile(output);
    return run;
}

// A file that cannot be opened reads as empty.
std::string readFile(fs::path const& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void copySave(fs::path const& from, fs::path const& to) {
    std::error_code ignored;
    fs::remove_all(to, ignored);
    fs::create_directories(to, ignored);
    // After a kill, committed changes may still be only in the -wal file, so the database alone
    // could be older. No game may write to `from` meanwhile.
    for (char const* name : {"settings.sqlite", "settings.sqlite-wal", "settings.sqlite-shm"}) {
        if (fs::exists(from / name, ignored)) {
            fs::copy_file(from / name, to / name, ignored);
        }
    }
}

} // namespace crash
