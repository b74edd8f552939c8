// The games the harness starts, waits for and kills, and the files they leave.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace crash {

struct Child {
    pid_t pid = -1; // -1: it could not be started
    std::filesystem::path output;
};

// Starts `game` with `args`, its standard output into `output`, its errors dropped.
Child spawnGame(std::string const& game, std::vector<std::string> args, std::filesystem::path const& output);

// Waits for the child; its exit status, or 128 + the signal that ended it.
int waitFor(Child const& child);

// Ends the child at once (SIGKILL); false when it had already gone.
bool killNow(Child const& child);

struct Run {
    int status = -1; // -1: it could not be started
    std::string output;
};

// Plays `game` with `args` to its end.
Run runGame(std::string const& game, std::vector<std::string> const& args, std::filesystem::path const& output);

std::string readFile(std::filesystem::path const& path);

// A copy of the save in `from` (the database with its log) as the only content of `to`.
void copySave(std::filesystem::path const& from, std::filesystem::path const& to);

} // namespace crash
