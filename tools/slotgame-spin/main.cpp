// slotgame-spin --seed S --spins N: a headless trace of the game's spin cycle.
#include <cstring>
#include <iostream>

#include "tools/slotgame-spin/SpinTrace.h"

int main(int argc, char** argv) {
    if (argc == 2 && (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0)) {
        printSpinTraceUsage(std::cout);
        return 0;
    }
    auto options = parseSpinTraceOptions(argc, argv);
    if (!options) {
        printSpinTraceUsage(std::cerr);
        return 2;
    }
    std::ios::sync_with_stdio(false);
    runSpinTrace(*options, std::cout);
    std::cout.flush();
    return std::cout ? 0 : 1;
}
