// The figures of a run as a table for the terminal and as JSON.
#pragma once

#include <cstdint>
#include <string>

#include "tools/slotgame-sim/SimOptions.h"
#include "tools/slotgame-sim/SimSums.h"

namespace sim {

// What was run, for the report's heading.
struct RunInfo {
    bool playerMode = false;
    int level = 1;
    int64_t bet = 0;
    int lines = 0;
    int64_t totalBet = 0;
    int64_t balance = 0;
    uint64_t players = 0;
    uint64_t seed = 1;
    int jobs = 1;
    uint64_t blockSize = 0;
    uint64_t spinsCap = 0; // player mode: spins a player may play at most
    int tuningOverrides = 0;
    double seconds = 0;
};

std::string formatTable(RunInfo const& info, RunSums const& sums);
std::string formatJson(RunInfo const& info, RunSums const& sums);

// Text of a histogram bin's range, e.g. "[2, 3)" or "0".
std::string histogramBinLabel(int bin);

} // namespace sim
