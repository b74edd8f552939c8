// Starting helper programs in a web page: a page starts none (its links open
// in a tab, WebPage.h). The web build compiles this file instead of ProcessSpawn.cpp.
#include "platform/ProcessSpawn.h"

#include "engine/base/Log.h"

namespace platform {

bool spawnDetached(std::vector<std::string> const& argv) {
    eng::log("SPAWN: a web page starts no program (%s)", argv.empty() ? "nothing asked" : argv.front().c_str());
    return false;
}

void reapFinishedChildren() {}

int pendingChildCount() { return 0; }

} // namespace platform
