// slotgame-sim's program, shared by slotgame-sim (one process) and
// slotgame-sim-mpi (every rank of an MPI job runs it with its cluster).
#pragma once

#include <string>
#include <vector>

#include "tools/slotgame-sim/Cluster.h"

namespace sim {

// Runs the command line (without the program name); answers the exit status.
int runSimProgram(std::vector<std::string> const& args, Cluster& cluster);

} // namespace sim
