#include "engine/base/SettingsStorePaths.h"

#include <cstdlib>

namespace eng {
namespace {

std::string& overrideFolder() {
    static std::string folder;
    return folder;
}

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

void setDataDirOverride(std::string const& folder) { overrideFolder() = folder; }

std::string dataDirectory() {
    if (!overrideFolder().empty()) {
        return overrideFolder();
    }
    std::string folder = environment("SLOTGAME_DATA_DIR");
    if (!folder.empty()) {
        return folder;
    }
    // A relative XDG_DATA_HOME is invalid and must be ignored.
    std::string xdg = environment("XDG_DATA_HOME");
    if (!xdg.empty() && xdg.front() == '/') {
        return xdg + "/slotgame";
    }
    std::string home = environment("HOME");
    return (home.empty() ? std::string(".") : home) + "/.local/share/slotgame";
}

std::string settingsFilePath() { return dataDirectory() + "/settings.sqlite"; }

} // namespace eng
