// Files and resources: the asset root next to the executable, the ordered
// search paths a file name is looked up in, and reading whole files.
//
// The asset root is the first search path; the game appends its own folders
// ("slotgame", "main") after it. Relative search paths are relative to the root.
// Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace eng {

class FileUtils {
public:
    static FileUtils& instance();

    // "<exe dir>/assets", "<exe dir>/../assets", "<exe dir>/../share/slotgame/assets"
    // (an installed game) or "<build prefix>/share/slotgame/assets", the first that exists; the current folder when none does (logged).
    static std::string findAssetRoot();

    // Makes `root` the asset root and the only search path.
    void setAssetRoot(std::string const& root);
    std::string const& assetRoot() const { return root_; }

    // Appends a search path after those already set (never in front).
    void addSearchPath(std::string const& path);
    std::vector<std::string> const& getSearchPaths() const { return searchPaths_; }

    // The first existing "<search path>/<name>"; an absolute name that exists is
    // answered as is. Empty when the file is nowhere.
    std::string fullPathForFilename(std::string const& name) const;
    bool isFileExist(std::string const& name) const { return !fullPathForFilename(name).empty(); }

    // The whole file; nothing (logged with the tag "FILES:") when it cannot be read.
    std::optional<std::vector<uint8_t>> readBytes(std::string const& name) const;
    std::optional<std::string> readText(std::string const& name) const;

private:
    FileUtils();

    std::string root_;
    std::vector<std::string> searchPaths_;
    mutable std::unordered_map<std::string, std::string> resolved_;
};

} // namespace eng
