// SDL must never reach for a real display or sound card in these tests: use
// its dummy drivers unless the environment already names others.
#include <cstdlib>

namespace {

struct DummyDrivers {
    DummyDrivers() {
        setenv("SDL_VIDEODRIVER", "dummy", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
    }
} const gDummyDrivers;

} // namespace
