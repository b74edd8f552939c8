// slotgame-sim: plays the game's own spin cycle headless, in parallel worker
// processes, and prints the machine's par sheet.
#include <string>
#include <vector>

#include "tools/slotgame-sim/Cluster.h"
#include "tools/slotgame-sim/SimProgram.h"

int main(int argc, char** argv) {
    sim::LocalCluster cluster;
    return sim::runSimProgram(std::vector<std::string>(argv + 1, argv + argc), cluster);
}
