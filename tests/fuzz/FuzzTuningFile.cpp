// The simulator's tuning file ("level name value" lines) on arbitrary bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "tools/slotgame-sim/TuningFile.h"

extern "C" int LLVMFuzzerTestOneInput(uint8_t const* data, size_t size) {
    sim::parseTuning(std::string(reinterpret_cast<char const*>(data), size));
    return 0;
}
