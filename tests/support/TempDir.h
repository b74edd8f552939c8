// A fresh folder under the system's temp directory, removed with everything in
// it when the object goes. Each test gets its own, so test programs running at
// the same time (parallel ctest, two build flavours) never share files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

class TempDir {
public:
    explicit TempDir(std::string const& prefix = "slotgame-test") {
        std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TempDir() {
        if (!path_.empty()) {
            std::error_code ignored;
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TempDir(TempDir const&) = delete;
    TempDir& operator=(TempDir const&) = delete;

    // Empty when the folder could not be made.
    std::filesystem::path const& path() const { return path_; }

private:
    std::filesystem::path path_;
};
