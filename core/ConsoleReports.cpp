// The WARNING and CRASH console reports, written through the engine log.
#include "core/ConsoleReports.h"

#include <cstdlib>

#include "engine/base/Log.h"

namespace {

// The message is passed as an argument, never as the format, so a percent sign in it is printed as
// it stands.
void writeReport(char const* kind, std::string const& location, std::string const& message) {
    static char const kRule[] = "---------------------------------------------------------";
    eng::log("%s", kRule);
    eng::log("!!!");
    eng::log("!!! %s @ [%s] !!!", kind, location.c_str());
    eng::log("!!!");
    eng::log("%s", message.c_str());
    eng::log("!!!");
    eng::log("%s", kRule);
}

} // namespace

void WARNING(std::string const& location, std::string const& message) { writeReport("WARNING", location, message); }

// The report goes first because exit does not return. Static objects are still destroyed, but the
// callers' locals are not.
void CRASH(std::string const& location, std::string const& message) {
    writeReport("CRASH-ERROR", location, message);
    std::exit(1);
}
