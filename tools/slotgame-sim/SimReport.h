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
    bool timing = true; // false: the report leaves the run time out
    // A run stopped early by a signal (Ctrl-C, SIGTERM): the signal and the
    // units (paid spins or players) asked for; the figures are of those played.
    int stoppedBy = 0;
    uint64_t unitsAsked = 0;
};

// The report's line on a run stopped early ("" for a whole run), and its JSON
// member with a trailing comma ("" likewise).
std::string stoppedEarlyLine(RunInfo const& info, uint64_t unitsPlayed);
std::string stoppedEarlyJson(RunInfo const& info);

std::string formatTable(RunInfo const& info, RunSums const& sums);
// extraMembers (may be empty): more members of the object, e.g. "\"combinations\":{...}".
std::string formatJson(RunInfo const& info, RunSums const& sums, std::string const& extraMembers = "");

// printf into a string (at most 511 characters), for the report's tables.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
// A whole number with thousands separators: 1,234,567.
std::string grouped(long double value);
// A JSON number (10 significant digits); non-finite values become null.
std::string jsonNumber(double v);

// Text of a histogram bin's range, e.g. "[2, 3)" or "0".
std::string histogramBinLabel(int bin);

} // namespace sim
