// The crash harness's command line.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace crash {

struct Options {
    int kills = 30;
    uint64_t seed = 1;
    int rounds = 7;
    std::string game;            // the game's program (default: slotgame beside this one)
    std::filesystem::path work;  // the work folder (default: under /dev/shm when there is one)
    bool keep = false;           // keep the work folder even when every check held
};

extern char const kUsage[];

// The options of `args` (the program's name not included); nothing, and in `error`
// what was wrong, for an unknown option, a missing value or a value out of range.
std::optional<Options> parseOptions(std::vector<std::string> const& args, std::string* error);

} // namespace crash
