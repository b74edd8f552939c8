/*
 * Works out the folder and the file name of the saved data, and creates missing folders.
 * dataDirectory() takes the first source that gives a usable folder and falls back to
 * homeFolder(); settingsFilePath() adds the file name to its answer. The override lives in a
 * static string, so it has to be set before the path is asked for.
 */
#include "engine/base/SettingsStorePaths.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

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

std::string homeFolder() {
    std::string home = environment("HOME");
    if (!home.empty() && home.front() == '/') {
        return home;
    }
    long const size = sysconf(_SC_GETPW_R_SIZE_MAX);
    // sysconf() answers -1 when it has no limit to tell; 16384 bytes are used then.
    std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
    struct passwd entry {};
    struct passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
        found->pw_dir != nullptr && found->pw_dir[0] == '/') {
        return found->pw_dir;
    }
    // Last resort: a relative HOME as it stands, or the working folder.
    return home.empty() ? std::string(".") : home;
}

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
    return homeFolder() + "/.local/share/slotgame";
}

std::string settingsFilePath() { return dataDirectory() + "/settings.sqlite"; }

bool makePrivateFolders(std::string const& folder, std::string* problem) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // An empty folder is that of a bare file name: nothing to create.
    if (folder.empty() || fs::is_directory(folder, ec)) {
        return true;
    }
    fs::path partial;
    // For /a/b this tries /, /a and /a/b in turn; EEXIST is passed over, and the check after the
    // loop catches a file standing where the last folder should be.
    for (fs::path const& part : fs::path(folder)) {
        partial /= part;
        if (::mkdir(partial.c_str(), 0700) != 0 && errno != EEXIST) {
            *problem = "its folder " + partial.string() + " cannot be created (" + std::strerror(errno) + ")";
            return false;
        }
    }
    if (!fs::is_directory(folder, ec)) {
        *problem = "its folder " + folder + " cannot be created (a file is in the way)";
        return false;
    }
    return true;
}

} // namespace eng
