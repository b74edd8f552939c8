// slotgame-sim-mpi: slotgame-sim over the ranks of an MPI job.
//
//     mpirun -np N slotgame-sim-mpi --spins S [--jobs J] ...
//
// Takes slotgame-sim's options. The paid spins are split over N ranks x J
// workers, each seeded as the one-machine run seeds the worker of that number,
// so the same seed and the same total of workers give the same figures, byte
// for byte, however the workers are spread over machines.
#include <string>
#include <vector>

#include "tools/slotgame-sim-mpi/MpiCluster.h"
#include "tools/slotgame-sim/SimProgram.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    sim::MpiCluster cluster;
    return sim::runSimProgram(args, cluster);
}
