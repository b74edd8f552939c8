// The command line of slotgame-sim.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sim {

enum class ProgressMode { Auto, On, Off };

struct SimOptions {
    uint64_t seed = 1;
    uint64_t spins = 1000000;      // machine mode: paid spins of the whole run; player mode: cap per player
    bool spinsGiven = false;
    int level = 1;                 // machine mode
    int64_t bet = 0;               // 0: the level's largest stake
    int lines = 0;
    int64_t balance = 0;           // machine mode: balance held before every spin; 0: see usage
    uint64_t players = 0;          // > 0: player mode
    int jobs = 0;                  // 0: every core
    uint64_t blockSize = 0;        // --blocks M
    bool json = false;
    std::string plotDir;
    std::string tuningFile;
    bool writeStore = false;
    std::string dataDir;           // --data-dir for --write-store
    ProgressMode progress = ProgressMode::Auto;
    bool help = false;

    bool playerMode() const { return players > 0; }
};

struct ParsedOptions {
    SimOptions options;
    std::string error; // empty when the arguments are good
};

ParsedOptions parseOptions(std::vector<std::string> const& args);

std::string usageText();

} // namespace sim
