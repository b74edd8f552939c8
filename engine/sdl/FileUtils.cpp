// Search-path resolution with a cache of answers (cleared when paths change).
#include "engine/sdl/FileUtils.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "engine/base/Log.h"

#ifndef SLOTGAME_INSTALL_PREFIX
// Used only when the build does not define its own prefix.
#define SLOTGAME_INSTALL_PREFIX "/usr/local"
#endif

namespace fs = std::filesystem;

namespace eng {

// The object is built on the first call, and its constructor searches the disk for the asset root.
FileUtils& FileUtils::instance() {
    static FileUtils utils;
    return utils;
}

FileUtils::FileUtils() { setAssetRoot(findAssetRoot()); }

std::string FileUtils::findAssetRoot() {
#ifdef __EMSCRIPTEN__
    // A web page: the build preloads the assets into the page's file system.
    return "/assets";
#else
    // Passing an error code makes the file system calls report failure through it instead of
    // throwing, so a missing link or folder just moves the search on.
    std::error_code ec;
    fs::path const exe = fs::read_symlink("/proc/self/exe", ec);
    std::vector<fs::path> candidates;
    if (!ec) {
        // For /opt/game/bin/slotgame the three candidates are /opt/game/bin/assets,
        // /opt/game/assets and /opt/game/share/slotgame/assets.
        candidates.push_back(exe.parent_path() / "assets");
        candidates.push_back(exe.parent_path().parent_path() / "assets");
        // Installed: <prefix>/bin/slotgame beside <prefix>/share/slotgame/assets, wherever the prefix is.
        candidates.push_back(exe.parent_path().parent_path() / "share" / "slotgame" / "assets");
    }
    candidates.push_back(fs::path(SLOTGAME_INSTALL_PREFIX) / "share" / "slotgame" / "assets");
    for (fs::path const& candidate : candidates)
        if (fs::is_directory(candidate, ec)) return fs::weakly_canonical(candidate, ec).string();
    log("FILES: no asset folder next to the executable or under %s; using the current folder",
        SLOTGAME_INSTALL_PREFIX);
    return fs::current_path(ec).string();
#endif
}

void FileUtils::setAssetRoot(std::string const& root) {
    root_ = root;
    // Paths added earlier are dropped too, so addSearchPath has to be called again after a change
    // of root.
    searchPaths_ = {root};
    resolved_.clear();
}

void FileUtils::addSearchPath(std::string const& path) {
    fs::path const p(path);
    // A relative path is joined to the root as it is at this moment, so the root must be set
    // first.
    searchPaths_.push_back(p.is_absolute() ? p.string() : (fs::path(root_) / p).string());
    resolved_.clear();
}

std::string FileUtils::fullPathForFilename(std::string const& name) const {
    if (name.empty()) return {};
    auto const cached = resolved_.find(name);
    if (cached != resolved_.end()) return cached->second;
    std::error_code ec;
    std::string found;
    if (fs::path(name).is_absolute()) {
        if (fs::is_regular_file(name, ec)) found = name;
    } else {
        // Earlier paths win: the loop ends at the first regular file, and a folder of that name
        // does not count.
        for (auto it = searchPaths_.begin(); it != searchPaths_.end() && found.empty(); ++it) {
            fs::path const candidate = fs::path(*it) / name;
            if (fs::is_regular_file(candidate, ec)) found = candidate.string();
        }
    }
    // Misses are remembered as well, as an empty string. A file that appears after a failed lookup
    // is therefore found only once the search paths change and clear the cache. The map is mutable
    // so this const method can fill it.
    resolved_[name] = found;
    return found;
}

std::optional<std::vector<uint8_t>> FileUtils::readBytes(std::string const& name) const {
    std::string const path = fullPathForFilename(name);
    if (path.empty()) {
        log("FILES: %s not found in the search paths", name.c_str());
        return std::nullopt;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        log("FILES: cannot open %s", path.c_str());
        return std::nullopt;
    }
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

std::optional<std::string> FileUtils::readText(std::string const& name) const {
    // A failure has already been logged by readBytes, so it is only passed on.
    auto bytes = readBytes(name);
    if (!bytes) return std::nullopt;
    return std::string(bytes->begin(), bytes->end());
}

} // namespace eng
