// PNG charts of a run, drawn with Cairo: the win-multiple histogram and the
// convergence of the return to player over the run.
#pragma once

#include <string>
#include <vector>

#include "tools/slotgame-sim/SimSums.h"

namespace sim {

// The chart folder (--plot): an existing folder, or a new one in an existing
// folder; only that last folder is ever made. Empty when it can be used, else why not.
std::string plotFolderProblem(std::string const& folder);

// Writes "win-histogram.png" and "rtp-convergence.png" into folder (made as
// plotFolderProblem allows). Answers false, with the reason, when a file cannot be written.
bool writePlots(std::string const& folder, RunSums const& sums, std::string& error);

// RTP by level with its 95 % band, one line per variant (--levels, --compare).
struct LevelPoint {
    int level = 1;
    double rtp = 0;
    double low = 0;
    double high = 0;
};
struct LevelSeries {
    std::string name;
    std::vector<LevelPoint> points;
};
// Writes "rtp-by-level.png" into folder (made as plotFolderProblem allows); answers the file's path in `path`.
bool writeLevelsPlot(std::string const& folder, std::vector<LevelSeries> const& series, std::string& path,
                     std::string& error);

} // namespace sim
