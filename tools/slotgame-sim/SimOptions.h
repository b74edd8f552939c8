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
    std::vector<int> levels;        // --levels: machine mode at each, at its largest stake
    std::string compareFiles[2];    // --compare FILE_A FILE_B
    std::string csvFile;            // --csv FILE: the per-combination table
    bool timing = true;             // --no-timing leaves the run time out of the report

    bool compareMode() const { return !compareFiles[0].empty(); }

    bool playerMode() const { return players > 0; }
};

struct ParsedOptions {
    SimOptions options;
    std::string error; // empty when the arguments are good
};

ParsedOptions parseOptions(std::vector<std::string> const& args);

// "1-50", "1,5,10" or "1-10,20": ascending, without repeats. Empty on a bad list.
std::vector<int> parseLevelList(std::string const& text);

std::string usageText();

} // namespace sim
