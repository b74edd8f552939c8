// PNG charts of a run, drawn with Cairo: the win-multiple histogram and the
// convergence of the return to player over the run.
#pragma once

#include <string>

#include "tools/slotgame-sim/SimSums.h"

namespace sim {

// Writes "win-histogram.png" and "rtp-convergence.png" into folder (created
// when missing). Answers false, with the reason, when a file cannot be written.
bool writePlots(std::string const& folder, RunSums const& sums, std::string& error);

} // namespace sim
